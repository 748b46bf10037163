#include "libHtml.h"

#include <QStringList>

namespace tl {

namespace {

// Each block-level name in three forms: "<name ", "<name>" and "</name>". meta is an empty
// element and has no end form. Tags are looked up as substrings of this one string.
const QString &blockTagList()
{
    static const QString list = [] {
        static const char16_t *const names[] = {
            u"address",  u"blockquote", u"body",     u"center", u"dir",     u"div",   u"dl",
            u"fieldset", u"form",       u"h1",       u"h2",     u"h3",      u"h4",    u"h5",
            u"h6",       u"hr",         u"head",     u"html",   u"isindex", u"menu",  u"meta",
            u"noframes", u"noscript",   u"ol",       u"p",      u"pre",     u"table", u"ul",
            u"dd",       u"dt",         u"frameset", u"li",     u"tbody",   u"td",    u"tfoot",
            u"th",       u"thead",      u"tr",       u"applet", u"button",  u"del",   u"iframe",
            u"ins",      u"map",        u"object",   u"script", u"style"};
        QString s;
        for (const char16_t *n : names) {
            const QString name = QString::fromUtf16(n);
            s += u'<' + name + u' ';
            s += u'<' + name + u'>';
            if (name != u"meta")
                s += u"</" + name + u'>';
        }
        return s;
    }();
    return list;
}

} // namespace

QString HtmlEscapeBasic(const QString &text)
{
    QString s = text;
    // The ampersand goes first, so the references made below are not escaped twice.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return s;
}

QString ExtractTagName(const QString &text)
{
    qsizetype p = text.indexOf(u'<');
    if (p < 0)
        return QString();
    if (text.indexOf(u"</") == p)
        ++p;
    const qsizetype gt = text.indexOf(u'>', p + 1);
    if (gt < 0)
        return QString();
    const qsizetype space = text.indexOf(u' ', p + 1);
    const qsizetype end = (space >= 0 && space < gt) ? space : gt;
    return text.sliced(p + 1, end - p - 1);
}

bool IsBlockTag(const QString &text)
{
    if (!text.startsWith(u'<'))
        return false;
    QString tag = text.toLower();
    const qsizetype space = tag.indexOf(u' ');
    if (space >= 0)
        tag.truncate(space + 1);
    return blockTagList().contains(tag);
}

} // namespace tl
