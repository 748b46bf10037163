/*
 * Splits a unit's text into the inline parts of an XLIFF source or target. inlineParts walks the
 * text one code point at a time: ordinary characters merge into text runs, each TAB becomes a
 * numbered placeholder, and each character XML 1.0 cannot carry becomes a numbered character part.
 * hexCode and codeFromHex convert such a character's code point to its hex name and back.
 */
#include "libXliffInline.h"

namespace tl {

bool isXmlChar(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString hexCode(char32_t code)
{
    return QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

char32_t codeFromHex(QStringView hex)
{
    bool ok = false;
    const uint code = hex.toUInt(&ok, 16);
    // Only non-empty hex up to 0x10FFFF counts: "1F600" gives 0x1F600, while "110000" or "zz"
    // gives 0.
    return ok && code <= 0x10FFFF && !hex.isEmpty() ? char32_t(code) : 0;
}

QList<TInlinePart> inlineParts(const QString &text)
{
    QList<TInlinePart> parts;
    int placeholders = 0;
    int characters = 0;
    const auto appendText = [&parts](QStringView run) {
        if (run.isEmpty())
            return;
        // A run joins the last part only when that part is text, so text split by a placeholder
        // becomes two text parts.
        if (parts.isEmpty() || parts.last().iKind != TInlinePart::TKind::Text)
            parts.append({TInlinePart::TKind::Text, QString(), 0, 0});
        parts.last().sText += run;
    };
    for (qsizetype at = 0; at < text.size();) {
        char32_t code = text[at].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[at], text[at + 1]);
            length = 2;
        }
        // A lone surrogate is kept as itself, and is no XML character either.
        if (code == u'\t')
            parts.append({TInlinePart::TKind::Placeholder, QString(), ++placeholders, 0});
        else if (!isXmlChar(code) || QChar::isSurrogate(code))
            parts.append({TInlinePart::TKind::Character, QString(), ++characters, code});
        else
            appendText(QStringView(text).mid(at, length));
        at += length;
    }
    return parts;
}

} // namespace tl
