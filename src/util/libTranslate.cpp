/*
 * Every user-facing text passes through one process-wide handler held in a function-local static,
 * and SetTranslateHandler replaces it. An empty handler makes Translate fall back to the English
 * key with backslash-"r" expanded. translateFormat translates the text first and then fills in its
 * placeholders.
 */
#include "libTranslate.h"

#include <algorithm>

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

QString translateFormat(const QString &english, const QStringList &args)
{
    QString text = Translate(english);
    // Filled left to right, so that a placeholder inside a value is never filled in turn.
    qsizetype from = 0;
    for (const QString &arg : args) {
        const qsizetype s = text.indexOf(QLatin1String("%s"), from);
        const qsizetype d = text.indexOf(QLatin1String("%d"), from);
        // Whichever of "%s" and "%d" comes first is filled; when only one is found, the other's -1
        // is passed over.
        const qsizetype at = s < 0 ? d : (d < 0 ? s : std::min(s, d));
        // Surplus arguments are dropped, and with too few arguments the later placeholders stay as
        // written.
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    return text;
}

void SetTranslateHandler(TTranslateHandler h)
{
    handler() = std::move(h);
}

} // namespace tl
