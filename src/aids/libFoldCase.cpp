#include "libFoldCase.h"

#include <QChar>

namespace tl {

char16_t FoldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    // Surrogate halves have no case of their own and stay as they are; no unit of the basic
    // plane lower-cases to one outside it, the check only keeps the promise of one unit.
    const char32_t lower = QChar::toLower(char32_t(c));
    return lower <= 0xFFFF ? char16_t(lower) : c;
}

void FoldCaseInto(QStringView text, QString &out)
{
    out.resize(text.size());
    const char16_t *src = text.utf16();
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = FoldUnit(src[i]);
}

QString FoldCase(QStringView text)
{
    QString out;
    FoldCaseInto(text, out);
    return out;
}

} // namespace tl
