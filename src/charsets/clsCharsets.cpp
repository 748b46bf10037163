#include "clsCharsets.h"

#include "clsAtomicFile.h"
#include "clsHtmlEntities.h"
#include "libPageEncodings.h"
#include "libErrors.h"
#include "libResources.h"
#include "libStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tl {

namespace {

constexpr qsizetype kMapSize = 0x10000;
constexpr char16_t kFailChar = u'?';

// Where code-page tables live among the embedded data; other resources are never tables.
constexpr QLatin1StringView kTableFolder(":/tl/codepages/");

enum class TByteMode {
    Single,      // every byte is a code
    LeadAbove80, // a byte above 0x80 leads a two-byte code (0x80 itself stands alone)
    ShiftJis,    // 0x81-0x9F and 0xE0-0xFC lead; 0xA1-0xDF are half-width katakana
};

bool isUtf8Id(QStringView id)
{
    return id.compare(u"utf_8", Qt::CaseInsensitive) == 0;
}

TByteMode byteModeOf(QStringView id)
{
    for (const char16_t *lead : {u"big5", u"hangul", u"gb2312", u"johab", u"ksc5601"}) {
        if (id.compare(QStringView(lead), Qt::CaseInsensitive) == 0)
            return TByteMode::LeadAbove80;
    }
    if (id.compare(u"shiftjis", Qt::CaseInsensitive) == 0)
        return TByteMode::ShiftJis;
    return TByteMode::Single;
}

// Which bytes open a two-byte code in the given mode.
std::array<bool, 256> leadBytes(TByteMode mode)
{
    std::array<bool, 256> lead{};
    for (int b = 0; b < 256; ++b) {
        if (mode == TByteMode::LeadAbove80)
            lead[b] = b > 0x80;
        else if (mode == TByteMode::ShiftJis)
            lead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
    return lead;
}

QString tablePath(const QString &id)
{
    if (id.isEmpty())
        return {};
    const QString path = ResourcePath(id);
    return path.startsWith(kTableFolder) ? path : QString();
}

[[noreturn]] void throwNoTable(const QString &id)
{
    throw TResourceNotFound(QStringLiteral("Resource %1 not found").arg(id));
}

QByteArray readTable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Calls fn(code, unit) for every record of a table: a 4-byte header, then 8-byte records
// (zero, code, zero, unit; little-endian), read until fewer than 8 bytes remain.
template <typename Fn> void forEachRecord(const QByteArray &table, Fn fn)
{
    const auto *p = reinterpret_cast<const uchar *>(table.constData());
    for (qsizetype at = 4; at + 8 <= table.size(); at += 8) {
        const char16_t code = char16_t(p[at + 2] | (p[at + 3] << 8));
        const char16_t unit = char16_t(p[at + 6] | (p[at + 7] << 8));
        fn(code, unit);
    }
}

// Codes and units below 0x80 always stand for themselves, except 0, which never converts. Writing
// that into the maps lets the conversion loops read every code through the map alone.
void setAsciiIdentity(std::vector<char16_t> &map)
{
    map[0] = 0;
    for (char16_t c = 1; c < 0x80; ++c)
        map[c] = c;
}

// A large output buffer is written once from start to end. Backing it with huge pages saves a
// page fault per 4 KiB, which otherwise costs more than the conversion itself on systems with
// expensive faults (virtual machines). A hint only: nothing changes where it is not honoured.
void adviseHugePages(void *data, qsizetype bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (bytes < qsizetype(4 * huge))
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (at + std::uintptr_t(bytes)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QStringView lineName(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.left(eq);
}

QStringView lineValue(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.mid(eq + 1);
}

qsizetype indexOfName(const QStringList &lines, QStringView name)
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lineName(lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype indexOfLine(const QStringList &lines, QStringView text)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (QStringView(lines[i]).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Name of the first line whose lower-cased text contains `needle` (already lower case).
QString nameOfLineContaining(const QStringList &lines, const QString &needle)
{
    for (const QString &line : lines) {
        if (line.toLower().contains(needle))
            return lineName(line).toString();
    }
    return {};
}

// Lower case one UTF-16 unit at a time, so that positions in the copy are positions in the
// original (full case mapping can change the length, e.g. for U+0130). `View` is QStringView, or
// QLatin1StringView for markup read straight from bytes.
template <typename View> QString lowerSameLength(View text)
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
qsizetype indexOfLowered(View text, QLatin1StringView needle, qsizetype from = 0)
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

// Where a document declares its charset, and the web id it names (as written, lower case).
struct TDeclaration
{
    qsizetype iStart = -1; // index of the span; -1: none
    qsizetype iLength = 0;
    QString sWebId;
};

// Positions and lengths count UTF-16 units, or bytes for markup read as Latin-1.
template <typename View> TDeclaration findDeclaration(View doc)
{
    TDeclaration d;
    const qsizetype xml = indexOfLowered(doc, QLatin1StringView("<?xml"));
    if (xml >= 0) {
        d.iStart = xml;
        const qsizetype close = doc.indexOf(QChar(u'>'), xml);
        if (close < 0)
            return d;
        d.iLength = close - xml;
        const QString span = lowerSameLength(doc.sliced(xml, d.iLength));
        d.sWebId = extractValue(u"encoding", span, u"=", true);
        if (d.sWebId.isEmpty())
            d.sWebId = QStringLiteral("utf-8");
        return d;
    }

    const qsizetype h = indexOfLowered(doc, QLatin1StringView("<head"));
    if (h < 0)
        return d;
    const qsizetype e = indexOfLowered(doc, QLatin1StringView("</head"));
    if (e <= h)
        return d;
    const QString head = lowerSameLength(doc.sliced(h, e - h));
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

// Every CR LF, LF and lone CR becomes CR LF, and non-empty content ends with CR LF. Returns a
// null array when the content is already so (the common case for pages made on Windows).
QByteArray normaliseLineBreaks(QByteArrayView in)
{
    if (in.isEmpty())
        return {};
    qsizetype lineFeeds = 0;
    bool normal = in.endsWith("\r\n");
    for (qsizetype at = in.indexOf('\n'); normal && at >= 0; at = in.indexOf('\n', at + 1)) {
        normal = at > 0 && in[at - 1] == '\r';
        ++lineFeeds;
    }
    if (normal && in.count('\r') == lineFeeds)
        return {};

    QByteArray out(in.size() * 2 + 2, Qt::Uninitialized);
    adviseHugePages(out.data(), out.size());
    char *o = out.data();
    const char *p = in.data();
    const char *end = p + in.size();
    while (p < end) {
        const char *brk = p;
        while (brk < end && *brk != '\n' && *brk != '\r')
            ++brk;
        std::memcpy(o, p, size_t(brk - p));
        o += brk - p;
        if (brk == end)
            break;
        *o++ = '\r';
        *o++ = '\n';
        p = brk + ((*brk == '\r' && brk + 1 < end && brk[1] == '\n') ? 2 : 1);
    }
    if (o - out.constData() < 2 || o[-2] != '\r' || o[-1] != '\n') {
        *o++ = '\r';
        *o++ = '\n';
    }
    out.truncate(o - out.constData());
    return out;
}

// The whole file, in a buffer backed by huge pages where that helps.
QByteArray readWholeFile(const QString &path)
{
    QFile in(path);
    const auto fail = [&] {
        return TFileError(
            QStringLiteral("Cannot read \"%1\": %2").arg(nativePath(path), in.errorString()));
    };
    if (!in.open(QIODevice::ReadOnly))
        throw fail();
    QByteArray bytes(in.size(), Qt::Uninitialized);
    adviseHugePages(bytes.data(), bytes.size());
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 n = in.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw fail();
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew meanwhile, or one whose size is unknown (a pipe), is read to its end.
    const QByteArray rest = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw fail();
    bytes += rest;
    return bytes;
}

// Un-escaping turns numeric references into characters. One that would not stand for itself
// as a raw character in a page - a markup character, a control, a noncharacter, anything beyond
// one UTF-16 unit - keeps its reference: its "&" is swapped for `mark` (a character the text does
// not hold) while entities are handled, and swapped back afterwards.
bool keepsReference(char32_t value)
{
    return value < 0x20 || value > 0xFFFF || value == u'&' || value == u'<' || value == u'>' ||
           value == u'"' || value == u'\'' || (value >= 0xD800 && value <= 0xDFFF) ||
           (value >= 0xFDD0 && value <= 0xFDEF) || value >= 0xFFFE;
}

// Positions of the "&" of numeric references that must keep their reference.
std::vector<qsizetype> referencesToKeep(const QString &text)
{
    std::vector<qsizetype> keep;
    const qsizetype n = text.size();
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', i + 1)) {
        if (i + 1 >= n || text[i + 1] != u'#')
            continue;
        qsizetype j = i + 2;
        const bool hex = j < n && text[j] == u'x';
        if (hex)
            ++j;
        char32_t value = 0;
        qsizetype digits = 0;
        for (; j < n; ++j, ++digits) {
            const char16_t c = text[j].unicode();
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0)
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(d), 0x110000);
        }
        if (digits > 0 && keepsReference(value))
            keep.push_back(i);
    }
    return keep;
}

// Well-formed UTF-8 is decoded here, a character at a time ; from the
// first malformed sequence on, Qt's decoder takes over (each malformed sequence becomes
// U+FFFD, a sequence cut off at the end too). Starting it there gives what it would give for the
// whole input, as the fast loop stops at a character boundary. A byte-order mark is content
// here (ConvertFile drops it).
QString decodeUtf8(QByteArrayView src)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    QString out(utf8.requiredSpace(src.size()), Qt::Uninitialized);
    adviseHugePages(out.data(), out.size() * 2);
    auto *o = reinterpret_cast<char16_t *>(out.data());
    const auto *p = reinterpret_cast<const uchar *>(src.data());
    const auto *end = p + src.size();
    const auto cont = [](uchar b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && cont(p[1])) {
            *o++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if ((b & 0xF0) == 0xE0 && end - p >= 3 && cont(p[1]) && cont(p[2])) {
            const char16_t c = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            if (c < 0x800 || QChar::isSurrogate(c))
                break;
            *o++ = c;
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && end - p >= 4 && cont(p[1]) && cont(p[2]) &&
                   cont(p[3])) {
            const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                               (char32_t(p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                break;
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
            p += 4;
        } else {
            break;
        }
    }
    QChar *tail = reinterpret_cast<QChar *>(o);
    if (p < end)
        tail = utf8.appendToBuffer(tail, QByteArrayView(p, end - p));
    out.truncate(tail - out.constData());
    return out;
}

// A surrogate without its partner stands for no character: it becomes "?" and counts as a
// failure, as in every other charset (Qt's encoder would write U+FFFD without a word).
QByteArray encodeUtf8(const QString &text, int &iFailCount)
{
    QStringEncoder utf8(QStringConverter::Utf8);
    QByteArray out(utf8.requiredSpace(text.size()), Qt::Uninitialized);
    adviseHugePages(out.data(), out.size());
    char *o = out.data();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    const char16_t *from = p;
    int fails = 0;
    while (p < end) {
        if (!QChar::isSurrogate(*p)) {
            ++p;
            continue;
        }
        if (QChar::isHighSurrogate(*p) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            p += 2;
            continue;
        }
        o = utf8.appendToBuffer(o, QStringView(from, p - from));
        *o++ = '?';
        ++fails;
        from = ++p;
    }
    o = utf8.appendToBuffer(o, QStringView(from, end - from));
    out.truncate(o - out.constData());
    iFailCount = fails;
    return out;
}

// Fields 1, 2, 3 ... of a value, up to the first empty one.
QStringList leadingFields(QStringView value, QString (*field)(QStringView, int))
{
    QStringList fields;
    for (int n = 1;; ++n) {
        QString text = field(value, n);
        if (text.isEmpty())
            return fields;
        fields << text;
    }
}

// Calls fn(line) for each charset line of a group's section, in catalogue order.
template <typename Fn>
void forEachGroupLine(const QStringList &lines, const QString &langGroup, Fn fn)
{
    const qsizetype header = indexOfLine(lines, QString(u'[' + langGroup.trimmed() + u']'));
    if (header < 0)
        return;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i].startsWith(u'['))
            break;
        fn(lines[i]);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and catalogue

bool HasCharsetTable(const QString &id)
{
    return isUtf8Id(id) || !tablePath(id).isEmpty();
}

tCharsets::tCharsets()
    : vHtmlEntities(std::make_unique<THtmlEntities>(esLatin1 | esExtended)),
      aSrcCharmap(kMapSize, 0), aTgtCharmap(kMapSize, 0)
{
    const QByteArray text = LoadResource(QStringLiteral("alphabets"));
    tsAlphabets = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    // The file ends with a line break; that is not an extra empty line.
    if (!tsAlphabets.isEmpty() && tsAlphabets.last().isEmpty())
        tsAlphabets.removeLast();
}

tCharsets::~tCharsets() = default;

QString tCharsets::GetInfo(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    return i < 0 ? QString() : BracketField(lineValue(tsAlphabets[i]), 1);
}

QString tCharsets::GetWebId(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    return i < 0 ? QString() : AngleField(BracketField(lineValue(tsAlphabets[i]), 3), 1);
}

QString tCharsets::GetGroup(const QString &id) const
{
    for (qsizetype i = indexOfName(tsAlphabets, id); i >= 0; --i) {
        if (tsAlphabets[i].startsWith(u'['))
            return BracketField(tsAlphabets[i], 1);
    }
    return {};
}

QString tCharsets::GetIdFromInfo(const QString &info) const
{
    return nameOfLineContaining(tsAlphabets, u'[' + info.trimmed().toLower() + u']');
}

QString tCharsets::GetIdFromWebId(const QString &webId) const
{
    return nameOfLineContaining(tsAlphabets, u'<' + webId.trimmed().toLower() + u'>');
}

int tCharsets::GetFontCharsetForGroup(const QString &group) const
{
    const qsizetype header = indexOfLine(tsAlphabets, QString(u'[' + group + u']'));
    if (header < 0)
        return -1;
    for (qsizetype i = header + 1; i < tsAlphabets.size() && !tsAlphabets[i].isEmpty(); ++i) {
        bool ok = false;
        const int value = BracketField(tsAlphabets[i], 2).toInt(&ok);
        if (ok && value >= 0)
            return value;
    }
    return -1;
}

QString tCharsets::GetIdFromFontCharset(int fontCharset) const
{
    return nameOfLineContaining(tsAlphabets, u'[' + QString::number(fontCharset) + u']');
}

QStringList tCharsets::GetLangList() const
{
    const qsizetype i = indexOfName(tsAlphabets, u"Groups");
    if (i < 0)
        return {};
    return leadingFields(lineValue(tsAlphabets[i]), BracketField);
}

QStringList tCharsets::GetCsetList(const QString &langGroup) const
{
    QStringList infos;
    forEachGroupLine(tsAlphabets, langGroup,
                     [&](const QString &line) { infos << BracketField(line, 1); });
    return infos;
}

QStringList tCharsets::GetIdList(const QString &langGroup) const
{
    QStringList ids;
    forEachGroupLine(tsAlphabets, langGroup,
                     [&](const QString &line) { ids << lineName(line).toString(); });
    return ids;
}

QStringList tCharsets::GetWebIds(const QString &id) const
{
    const qsizetype i = indexOfName(tsAlphabets, id);
    if (i < 0)
        return {};
    return leadingFields(BracketField(lineValue(tsAlphabets[i]), 3), AngleField);
}

// ---------------------------------------------------------------------------------------------
// Conversion

void tCharsets::loadSrcMap(const QString &charsetID)
{
    if (charsetID == sSrcCharmap && !sSrcCharmap.isEmpty())
        return;
    QString path = tablePath(charsetID);
    if (path.isEmpty())
        path = tablePath(QStringLiteral("8859_1"));
    const QByteArray table = readTable(path);
    std::fill(aSrcCharmap.begin(), aSrcCharmap.end(), char16_t(0));
    forEachRecord(table, [this](char16_t code, char16_t unit) { aSrcCharmap[code] = unit; });
    setAsciiIdentity(aSrcCharmap);
    sSrcCharmap = charsetID;
}

void tCharsets::loadTgtMap(const QString &charsetID)
{
    if (charsetID == sTgtCharmap && !sTgtCharmap.isEmpty())
        return;
    const QString path = tablePath(charsetID);
    if (path.isEmpty())
        throwNoTable(charsetID);
    const QByteArray table = readTable(path);
    if (table.isEmpty())
        throwNoTable(charsetID);
    std::fill(aTgtCharmap.begin(), aTgtCharmap.end(), char16_t(0));
    bTgtDoubleByte = false;
    // Records are sorted by code, so where several codes give one character the highest wins.
    forEachRecord(table, [this](char16_t code, char16_t unit) {
        aTgtCharmap[unit] = code;
        bTgtDoubleByte = bTgtDoubleByte || code > 0xFF;
    });
    setAsciiIdentity(aTgtCharmap);
    sTgtCharmap = charsetID;
}

QString tCharsets::DecodeCharset(const QByteArray &src, const QString &charsetID, int &iFailCount)
{
    iFailCount = 0;
    if (isUtf8Id(charsetID))
        return decodeUtf8(src);

    loadSrcMap(charsetID);
    const TByteMode mode = byteModeOf(charsetID);
    const char16_t *map = aSrcCharmap.data();
    const auto *p = reinterpret_cast<const uchar *>(src.constData());
    const auto *end = p + src.size();
    QString out(src.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<char16_t *>(out.data());
    adviseHugePages(o, out.size() * 2);
    qsizetype fails = 0;

    if (mode == TByteMode::Single) {
        for (; p < end; ++p) {
            const char16_t u = map[*p];
            fails += u == 0;
            *o++ = u ? u : kFailChar;
        }
    } else {
        const std::array<bool, 256> lead = leadBytes(mode);
        while (p < end) {
            unsigned code = *p++;
            if (lead[code]) {
                if (p == end) {
                    // A lead byte at the very end stands for a character cut off: kept as one
                    // failure, so that no byte goes without a trace.
                    *o++ = kFailChar;
                    ++fails;
                    break;
                }
                code = (code << 8) | *p++;
            }
            const char16_t u = map[code];
            fails += u == 0;
            *o++ = u ? u : kFailChar;
        }
    }
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    iFailCount = int(fails);
    return out;
}

QByteArray tCharsets::EncodeCharset(const QString &strUnicode, const QString &charsetID,
                                    int &iFailCount)
{
    iFailCount = 0;
    if (isUtf8Id(charsetID))
        return encodeUtf8(strUnicode, iFailCount);

    loadTgtMap(charsetID);
    const char16_t *map = aTgtCharmap.data();
    const char16_t *p = reinterpret_cast<const char16_t *>(strUnicode.constData());
    const char16_t *end = p + strUnicode.size();
    QByteArray out(strUnicode.size() * (bTgtDoubleByte ? 2 : 1), Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar *>(out.data());
    adviseHugePages(o, out.size());
    qsizetype fails = 0;

    for (; p < end; ++p) {
        const char16_t v = map[*p];
        if (v == 0) {
            // A character outside the Basic Multilingual Plane is one character: one "?".
            if (QChar::isHighSurrogate(*p) && p + 1 < end && QChar::isLowSurrogate(p[1]))
                ++p;
            *o++ = uchar(kFailChar);
            ++fails;
        } else if (v <= 0xFF) {
            *o++ = uchar(v);
        } else {
            *o++ = uchar(v >> 8);
            *o++ = uchar(v & 0xFF);
        }
    }
    out.truncate(o - reinterpret_cast<uchar *>(out.data()));
    iFailCount = int(fails);
    return out;
}

QByteArray tCharsets::Remap(const QByteArray &str, const QString &id, const QString &newid,
                            int &iFailedChars)
{
    return RemapEx(str, id, newid, iFailedChars, false, false);
}

QByteArray tCharsets::RemapEx(const QByteArray &str, const QString &id, const QString &newid,
                              int &iFailedChars, bool bIsHtml, bool bOutputLegacyEntities)
{
    int decodeFails = 0;
    int encodeFails = 0;
    const QString text =
        entityPass(DecodeCharset(str, id, decodeFails), bIsHtml, bOutputLegacyEntities);
    QByteArray out = EncodeCharset(text, newid, encodeFails);
    iFailedChars = decodeFails + encodeFails;
    return out;
}

// Named Latin-1 and extended references become characters so that they survive in a charset
// that has them; with legacy entities every such character is written as a reference again.
QString tCharsets::entityPass(QString text, bool bIsHtml, bool bOutputLegacyEntities) const
{
    if (!bIsHtml || (!bOutputLegacyEntities && !text.contains(u'&')))
        return text;

    QChar mark;
    const std::vector<qsizetype> keep = referencesToKeep(text);
    if (!keep.empty()) {
        for (char16_t candidate = 0xFDD0; candidate <= 0xFDEF && mark.isNull(); ++candidate) {
            if (!text.contains(QChar(candidate)))
                mark = QChar(candidate);
        }
        for (qsizetype at : keep) {
            if (!mark.isNull())
                text[at] = mark;
        }
    }

    QString out;
    out.reserve(text.size() + (bOutputLegacyEntities ? text.size() / 4 : 0));
    adviseHugePages(out.data(), out.capacity() * 2);
    // Escaping goes character by character, so any split is safe; short pieces stay in cache.
    const auto append = [&](QStringView part) {
        if (!bOutputLegacyEntities) {
            out += part;
            return;
        }
        constexpr qsizetype kPiece = 4096;
        for (qsizetype at = 0; at < part.size(); at += kPiece)
            out += vHtmlEntities->Escape(part.mid(at, kPiece).toString());
    };
    // Un-escaping rewrites its text in place, moving the rest of it for every reference, so a
    // page goes in short pieces: each runs from an "&" to just after the next blank or ";",
    // where no reference can go on, and so comes out as it would within the whole page.
    const qsizetype n = text.size();
    QHash<QString, QString> unescaped;
    for (qsizetype at = 0; at < n;) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            append(QStringView(text).sliced(at));
            break;
        }
        append(QStringView(text).sliced(at, amp - at));
        qsizetype end = amp + 1;
        while (end < n && text[end] > u' ' && text[end] != u';')
            ++end;
        end = std::min(end + 1, n);
        // Pages use a handful of references over and over; each piece is un-escaped once.
        QString piece = text.sliced(amp, end - amp);
        auto known = unescaped.constFind(piece);
        if (known == unescaped.cend()) {
            if (unescaped.size() >= 4096)
                unescaped.clear();
            known = unescaped.insert(piece, vHtmlEntities->UnEscape(piece));
        }
        append(*known);
        at = end;
    }
    if (!mark.isNull())
        out.replace(mark, u'&');
    return out;
}

// ---------------------------------------------------------------------------------------------
// Declarations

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

namespace {

template <typename View> QString markupKind(View text)
{
    if (indexOfLowered(text, QLatin1StringView("<?xml")) >= 0)
        return QStringLiteral("xml");
    if (indexOfLowered(text, QLatin1StringView("<html")) >= 0)
        return QStringLiteral("html");
    if (indexOfLowered(text, QLatin1StringView("<xhtml")) >= 0)
        return QStringLiteral("xhtml");
    return {};
}

} // namespace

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

// ---------------------------------------------------------------------------------------------
// Whole files

namespace {

// Every HTML5 meta charset value in the head of the page made `webId`, as saving a page does.
void setHtml5Charset(QString &doc, const QString &webId)
{
    if (webId.isEmpty())
        return;
    const qsizetype head = indexOfLowered(QStringView(doc), QLatin1StringView("<head"));
    const qsizetype headEnd = indexOfLowered(QStringView(doc), QLatin1StringView("</head"));
    if (head < 0 || headEnd <= head)
        return;
    const QByteArray lower =
        lowerSameLength(QStringView(doc).sliced(head, headEnd - head)).toLatin1();
    // Right to left, so that earlier positions stay valid as values change length.
    QList<QPair<qsizetype, qsizetype>> values;
    for (qsizetype m = lower.indexOf("<meta"); m >= 0; m = lower.indexOf("<meta", m + 5)) {
        const qsizetype close = lower.indexOf('>', m);
        const QByteArrayView tag =
            QByteArrayView(lower).sliced(m, (close < 0 ? lower.size() : close) - m);
        qsizetype start = 0;
        qsizetype length = 0;
        if (FindHtml5CharsetValue(tag, start, length))
            values.append({head + m + start, length});
    }
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        doc.replace(it->first, it->second, webId);
}

} // namespace

int tCharsets::ConvertFile(const QString &srcFile, const QString &tgtFile, const QString &srcId,
                           const QString &tgtId, bool readId, bool legacyEntities)
{
    // Nothing is read or written for a target charset that cannot be written.
    if (!HasCharsetTable(tgtId))
        throwNoTable(tgtId);

    // A pipe or a device would be read without end.
    const QFileInfo source(srcFile);
    if (source.exists() && !source.isFile()) {
        throw TFileError(
            QStringLiteral("Cannot read \"%1\": not a regular file").arg(nativePath(srcFile)));
    }
    QByteArray raw = readWholeFile(srcFile);
    QByteArrayView bytes(raw);
    QString fromId;
    bool hadUtf8Mark = false;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with a byte-order mark is unambiguous whatever the caller or a declaration
        // says: it is read as UTF-16 and carried on as UTF-8.
        QStringDecoder utf16(QStringConverter::Utf16);
        raw = QString(utf16.decode(bytes)).toUtf8();
        bytes = raw;
        fromId = QStringLiteral("utf_8");
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        hadUtf8Mark = true;
    }
    QByteArray normalised = normaliseLineBreaks(bytes);
    if (!normalised.isNull()) {
        raw.clear();
        bytes = normalised;
    }
    const QByteArray content = QByteArray::fromRawData(bytes.data(), bytes.size());

    // Markup is ASCII, so the declaration and the document kind are read from the bytes. When
    // the page's own declaration decides, the page is read as browsers read it: a UTF-8 mark
    // wins over a declaration, and Latin 1 is windows-1252.
    const QLatin1StringView markup(bytes.data(), bytes.size());
    bool byDeclaration = false;
    if (fromId.isEmpty() && readId && QFileInfo(srcFile).suffix().toLower() != u"txt") {
        QString webId = findDeclaration(markup).sWebId;
        if (webId.isEmpty())
            webId = Html5MetaCharset(content);
        if (hadUtf8Mark)
            fromId = QStringLiteral("utf_8");
        else if (!webId.isEmpty())
            fromId = IsWindows1252Label(webId) ? QStringLiteral("cp1252") : GetIdFromWebId(webId);
        byDeclaration = !fromId.isEmpty();
    }
    if (fromId.isEmpty())
        fromId = srcId;
    const QString kind = markupKind(markup);
    const bool bIsHtml = kind == u"html" || kind == u"xhtml";

    // RemapEx with the declaration rewritten on the text between decoding and encoding: the
    // declaration is ASCII, so this gives the bytes a rewrite of the encoded page would.
    int decodeFails = 0;
    int encodeFails = 0;
    QString text = byDeclaration ? DecodeAsBrowsers(*this, content, fromId, decodeFails)
                                 : DecodeCharset(content, fromId, decodeFails);
    raw = normalised = QByteArray();
    text = entityPass(std::move(text), bIsHtml, legacyEntities);
    SetDocEncodingTag(text, tgtId);
    setHtml5Charset(text, GetWebId(tgtId));
    const QByteArray out = EncodeCharset(text, tgtId, encodeFails);
    text = QString();

    TAtomicFile save(tgtFile);
    if (!(save.Stage(out) && save.Commit()))
        throw TFileError(save.Error());
    return decodeFails + encodeFails;
}

} // namespace tl
