#include "libTranslate.h"

namespace tl {

namespace {
TTranslateHandler &handler()
{
    static TTranslateHandler h;
    return h;
}
} // namespace

QString ExpandLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\\r"), QStringLiteral("\n"));
}

QString Translate(const QString &english)
{
    const TTranslateHandler &h = handler();
    return h ? h(english) : ExpandLineBreaks(english);
}

void SetTranslateHandler(TTranslateHandler h)
{
    handler() = std::move(h);
}

} // namespace tl
