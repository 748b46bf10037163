// Encoding declarations in pages: where a page names its charset, reading that name and
// rewriting it.

#include "clsCharsets.h"

#include "charsetsShared.h"

namespace tl {

namespace {

// Lower case one UTF-16 unit at a time, so that positions in the copy are positions in the
// original (full case mapping can change the length, e.g. for U+0130). `View` is QStringView, or
// QLatin1StringView for markup read straight from bytes.
template <typename View> QString lowerSameLengthOf(View text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        *o++ = QChar(text[i]).toLower();
    return out;
}

// Index of `needle` (lower case, starting with a character that has no case) in text as if the
// text were lower-cased with lowerSameLength, from index `from`; -1 if absent. Saves copying a
// whole page to find a few markup tokens.
template <typename View>
qsizetype indexOfLoweredIn(View text, QLatin1StringView needle, qsizetype from = 0)
{
    const QChar first(needle.front());
    const qsizetype last = text.size() - needle.size();
    for (qsizetype at = text.indexOf(first, from); at >= 0 && at <= last;
         at = text.indexOf(first, at + 1)) {
        qsizetype k = 1;
        while (k < needle.size() && QChar(text[at + k]).toLower() == QChar(needle[k]))
            ++k;
        if (k == needle.size())
            return at;
    }
    return -1;
}

// A double quote always delimits an attribute value; with `singleQuotes` a single quote does
// too (the declaration code reads 'value' as XML and HTML do).
QString extractValue(QStringView name, QStringView text, QStringView separator, bool singleQuotes)
{
    QString result;
    if (name.isEmpty())
        return result;
    const qsizetype len = text.size();
    // Skips white space and controls; false when the walk comes to the last character.
    auto skipBlanks = [&](qsizetype &p) {
        while (p < len && text[p] < u'!') {
            ++p;
            if (p >= len - 1)
                return false;
        }
        return true;
    };
    qsizetype p = 0;
    for (;;) {
        const qsizetype found = text.indexOf(name, p);
        if (found < 0)
            return result;
        p = found + name.size();
        if (!skipBlanks(p))
            return result;
        if (!text.mid(p).startsWith(separator))
            continue;
        p += separator.size();
        if (p >= len)
            return result;
        if (!skipBlanks(p))
            return result;
        const QChar quote = text[p];
        qsizetype end = p;
        if (quote == u'"' || (singleQuotes && quote == u'\'')) {
            ++p;
            end = p;
            while (end < len && text[end] != quote && text[end] != u'>')
                ++end;
        } else {
            while (end < len && text[end] != u'>' && text[end] != u'"' && text[end] != u' ')
                ++end;
        }
        result += text.mid(p, end - p);
        p = end;
    }
}

// Where the value of attribute `name` (followed by "=", blanks allowed around it) stands in
// `tag`: the index of the name, the value's first index and end, and its quote (0 when
// unquoted). `tag` is lower case.
struct TAttrValue
{
    qsizetype iName = -1;
    qsizetype iStart = -1;
    qsizetype iEnd = -1;
    char16_t cQuote = 0;
};

TAttrValue findAttribute(QStringView tag, QStringView name)
{
    const auto blank = [&](qsizetype i) { return i < tag.size() && tag[i] < u'!'; };
    for (qsizetype at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
        // An attribute name follows a blank or the previous value's quote ("http-equiv" is
        // not "equiv").
        if (at > 0 && !blank(at - 1) && tag[at - 1] != u'"' && tag[at - 1] != u'\'')
            continue;
        qsizetype p = at + name.size();
        while (blank(p))
            ++p;
        if (p >= tag.size() || tag[p] != u'=')
            continue;
        ++p;
        while (blank(p))
            ++p;
        TAttrValue v;
        v.iName = at;
        if (p < tag.size() && (tag[p] == u'"' || tag[p] == u'\'')) {
            v.cQuote = tag[p].unicode();
            v.iStart = p + 1;
            v.iEnd = tag.indexOf(QChar(v.cQuote), v.iStart);
            if (v.iEnd < 0)
                v.iEnd = tag.size();
        } else {
            v.iStart = p;
            v.iEnd = p;
            while (v.iEnd < tag.size() && !blank(v.iEnd) && tag[v.iEnd] != u'>')
                ++v.iEnd;
            // The "?" that closes an XML declaration is not part of an unquoted value.
            if (v.iEnd == tag.size() && v.iEnd > v.iStart && tag.endsWith(u'?'))
                --v.iEnd;
        }
        return v;
    }
    return {};
}

// Sets the value of an attribute of a lower-case declaration span in place, keeping its quotes;
// an unquoted value gets double quotes. Returns false when the attribute is not there.
bool setAttribute(QString &span, QStringView name, const QString &value)
{
    const TAttrValue v = findAttribute(span, name);
    if (v.iStart < 0)
        return false;
    if (v.cQuote) {
        const bool closed = v.iEnd < span.size();
        span = span.left(v.iStart) + value + (closed ? span.mid(v.iEnd) : QString(QChar(v.cQuote)));
    } else {
        span = span.left(v.iStart) + u'"' + value + u'"' + span.mid(v.iEnd);
    }
    return true;
}

// An XML declaration without an encoding gets one where the grammar wants it: before
// "standalone", else before the closing "?".
void addEncoding(QString &span, const QString &webId)
{
    const QString attribute = QStringLiteral("encoding=\"") + webId + u'"';
    const TAttrValue standalone = findAttribute(span, u"standalone");
    if (standalone.iName >= 0) {
        span.insert(standalone.iName, attribute + u' ');
        return;
    }
    qsizetype at = span.size();
    if (span.endsWith(u'?'))
        --at;
    while (at > 0 && span[at - 1] < u'!')
        --at;
    span.insert(at, u' ' + attribute);
}

// Positions and lengths count UTF-16 units, or bytes for markup read as Latin-1.
template <typename View> TDeclaration findDeclarationIn(View doc)
{
    TDeclaration d;
    const qsizetype xml = indexOfLoweredIn(doc, QLatin1StringView("<?xml"));
    if (xml >= 0) {
        d.iStart = xml;
        const qsizetype close = doc.indexOf(QChar(u'>'), xml);
        if (close < 0)
            return d;
        d.iLength = close - xml;
        const QString span = lowerSameLengthOf(doc.sliced(xml, d.iLength));
        d.sWebId = extractValue(u"encoding", span, u"=", true);
        if (d.sWebId.isEmpty())
            d.sWebId = QStringLiteral("utf-8");
        return d;
    }

    const qsizetype h = indexOfLoweredIn(doc, QLatin1StringView("<head"));
    if (h < 0)
        return d;
    const qsizetype e = indexOfLoweredIn(doc, QLatin1StringView("</head"));
    if (e <= h)
        return d;
    const QString head = lowerSameLengthOf(doc.sliced(h, e - h));
    for (qsizetype p = head.indexOf(u"<meta", 4); p >= 0; p = head.indexOf(u"<meta", p + 4)) {
        const qsizetype g = head.indexOf(u'>', p);
        if (g < 0)
            continue;
        const QStringView tag = QStringView(head).sliced(p, g - p);
        const QString content = extractValue(u"content", tag, u"=", true);
        if (content.isEmpty())
            continue;
        QString charset = extractValue(u"charset", content, u"=", true);
        if (charset.isEmpty())
            continue;
        // The span starts after the "<" and runs through the ">"; the last such META wins.
        d.iStart = h + p + 1;
        d.iLength = g - p;
        d.sWebId = std::move(charset);
    }
    return d;
}

template <typename View> QString markupKindOf(View text)
{
    if (indexOfLoweredIn(text, QLatin1StringView("<?xml")) >= 0)
        return QStringLiteral("xml");
    if (indexOfLoweredIn(text, QLatin1StringView("<html")) >= 0)
        return QStringLiteral("html");
    if (indexOfLoweredIn(text, QLatin1StringView("<xhtml")) >= 0)
        return QStringLiteral("xhtml");
    return {};
}

} // namespace

QString lowerSameLength(QStringView text)
{
    return lowerSameLengthOf(text);
}

QString lowerSameLength(QLatin1StringView text)
{
    return lowerSameLengthOf(text);
}

qsizetype indexOfLowered(QStringView text, QLatin1StringView needle, qsizetype from)
{
    return indexOfLoweredIn(text, needle, from);
}

qsizetype indexOfLowered(QLatin1StringView text, QLatin1StringView needle, qsizetype from)
{
    return indexOfLoweredIn(text, needle, from);
}

TDeclaration findDeclaration(QStringView doc)
{
    return findDeclarationIn(doc);
}

TDeclaration findDeclaration(QLatin1StringView doc)
{
    return findDeclarationIn(doc);
}

QString markupKind(QStringView text)
{
    return markupKindOf(text);
}

QString markupKind(QLatin1StringView text)
{
    return markupKindOf(text);
}

QString ExtractAttributeValue(const QString &name, const QString &text, const QString &separator)
{
    return extractValue(name, text, separator, false);
}

void ReplaceAttributeValue(QString &tag, const QString &name, const QString &value)
{
    const QString lowerTag = lowerSameLength(tag);
    const QString lowerName = lowerSameLength(name);
    const qsizetype at = lowerTag.indexOf(lowerName + QStringLiteral("=\""));
    if (at < 0) {
        tag += u' ' + name + QStringLiteral("=\"") + value + u'"';
        return;
    }
    const qsizetype valueStart = at + lowerName.size() + 2;
    const qsizetype close = lowerTag.indexOf(u'"', valueStart);
    const QString rest = close < 0 ? QStringLiteral("\"") : tag.mid(close);
    tag = tag.left(valueStart) + value + rest;
}

QString DetectMarkupKind(const QString &text)
{
    return markupKind(QStringView(text));
}

QString tCharsets::LocateDocEncodingId(const QString &doc, int &start, int &length) const
{
    const TDeclaration d = findDeclaration(QStringView(doc));
    start = int(d.iStart + 1);
    length = int(d.iLength);
    return d.sWebId.isEmpty() ? QString() : GetIdFromWebId(d.sWebId);
}

QString tCharsets::GetIdFromDocEncodingTag(const QString &doc) const
{
    int start = 0;
    int length = 0;
    return LocateDocEncodingId(doc, start, length);
}

bool tCharsets::SetDocEncodingTag(QString &doc, const QString &id) const
{
    const TDeclaration d = findDeclaration(QStringView(doc));
    // "<?xml" without a closing ">" has no declaration to rewrite: the page stays as it is.
    if (d.iStart < 0 || d.iLength == 0)
        return false;

    const QString webId = GetWebId(id);
    QString span = lowerSameLength(QStringView(doc).sliced(d.iStart, d.iLength));
    if (span.startsWith(u"<?xml")) {
        if (!setAttribute(span, u"encoding", webId))
            addEncoding(span, webId);
    } else if (!setAttribute(span, u"content", QStringLiteral("text/html; charset=") + webId)) {
        ReplaceAttributeValue(span, QStringLiteral("content"),
                              QStringLiteral("text/html; charset=") + webId);
    }
    doc.replace(d.iStart, d.iLength, span);
    return true;
}

} // namespace tl
