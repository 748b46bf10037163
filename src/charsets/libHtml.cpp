#include "libHtml.h"

#include <QSet>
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

// The entries of the list one by one, for looking up a tag that is exactly one entry.
const QSet<QByteArray> &blockTagEntries()
{
    static const QSet<QByteArray> entries = [] {
        QSet<QByteArray> set;
        const QByteArray list = blockTagList().toLatin1();
        qsizetype start = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i] == ' ' || list[i] == '>') {
                set.insert(list.mid(start, i + 1 - start));
                start = i + 1;
            }
        }
        return set;
    }();
    return entries;
}

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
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

QByteArray ExtractTagName(QByteArrayView text)
{
    qsizetype p = text.indexOf('<');
    if (p < 0)
        return QByteArray();
    if (text.indexOf("</") == p)
        ++p;
    const qsizetype gt = text.indexOf('>', p + 1);
    if (gt < 0)
        return QByteArray();
    const qsizetype space = text.indexOf(' ', p + 1);
    const qsizetype end = (space >= 0 && space < gt) ? space : gt;
    return text.sliced(p + 1, end - p - 1).toByteArray();
}

namespace {

// Lower-cased and cut after the first space, the tag is usually "<", a name and one closing
// space or ">": such a text can only occur in the list as a whole entry, so a set lookup gives
// the same answer as the substring test. Anything else takes the substring test.
bool isBlockTagStart(QByteArrayView lowerStart, QByteArrayView text)
{
    const char last = lowerStart.back();
    const QByteArrayView body =
        lowerStart.sliced(1, lowerStart.size() > 1 ? lowerStart.size() - 2 : 0);
    const bool plain = lowerStart.size() > 1 && (last == ' ' || last == '>') &&
                       !body.contains('<') && !body.contains('>') && !body.contains(' ');
    if (plain)
        return blockTagEntries().contains(
            QByteArray::fromRawData(lowerStart.data(), lowerStart.size()));
    return IsBlockTag(QString::fromLatin1(text));
}

} // namespace

bool IsBlockTag(QByteArrayView text)
{
    if (!text.startsWith('<'))
        return false;
    // Asked for every tag of a page: the usual short start ("<p>", "<div ") is collected on the
    // stack, a longer one in a byte array.
    char start[16];
    qsizetype length = 0;
    for (const char c : text) {
        if (length == qsizetype(sizeof start)) {
            QByteArray tag;
            for (const char d : text) {
                tag += lowerAscii(d);
                if (d == ' ')
                    break;
            }
            return isBlockTagStart(tag, text);
        }
        start[length++] = lowerAscii(c);
        if (c == ' ')
            break;
    }
    return isBlockTagStart(QByteArrayView(start, length), text);
}

} // namespace tl
