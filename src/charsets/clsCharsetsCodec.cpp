// Conversion between byte strings and text: the code-page tables, UTF-8, and the entity pass
// of page conversions.

#include "clsCharsets.h"

#include "charsetsShared.h"
#include "clsEntityStream.h"
#include "clsHtmlEntities.h"
#include "libBytes.h"
#include "libCancel.h"
#include "libErrors.h"
#include "libResources.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace tl {

namespace {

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
    // Case folding keeps the length: only a five-character id can be this one.
    return id.size() == 5 && id.compare(u"utf_8", Qt::CaseInsensitive) == 0;
}

TByteMode byteModeOf(QStringView id)
{
    // Asked for every text decoded: an id whose first letter (an ASCII one) starts none of the
    // double-byte names is a single-byte one without comparing it with each.
    if (id.isEmpty())
        return TByteMode::Single;
    const char16_t first = id[0].unicode();
    if (first < 0x80) {
        const char16_t lower = (first >= u'A' && first <= u'Z') ? char16_t(first + 32) : first;
        if (lower != u'b' && lower != u'h' && lower != u'g' && lower != u'j' && lower != u'k' &&
            lower != u's')
            return TByteMode::Single;
    }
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

// Qt's decoder, the fastest there is on mostly-ASCII text and as fast as a hand-written loop on
// the rest: each malformed sequence, and one cut off at the end, becomes U+FFFD. It takes a
// byte-order mark at the very start for a signature and drops it; here a mark is content
// (ConvertFile drops it), so marks at the start are put back.
QString decodeUtf8(QByteArrayView src)
{
    qsizetype marks = 0;
    while (src.sliced(marks * kUtf8Bom.size()).startsWith(kUtf8Bom))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(src);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(src.sliced(marks * kUtf8Bom.size()));
}

} // namespace

qsizetype utf8BlockEnd(QByteArrayView src)
{
    for (qsizetype at = src.size() - 1; at >= 0 && at >= src.size() - 4; --at) {
        const auto b = uchar(src[at]);
        if (b < 0x80)
            return src.size();
        if (b >= 0xC0)
            return at;
    }
    return src.size();
}

qsizetype appendUtf8(QStringView text, QByteArray &out)
{
    // One loop for every character, without a call per character; runs of one script go
    // through one branch.
    const qsizetype from = out.size();
    out.resize(from + text.size() * 3);
    auto *o = reinterpret_cast<uchar *>(out.data()) + from;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    qsizetype fails = 0;
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = uchar(c);
        } else if (c < 0x800) {
            o[0] = uchar(0xC0 | (c >> 6));
            o[1] = uchar(0x80 | (c & 0x3F));
            o += 2;
        } else if (!QChar::isSurrogate(c)) {
            o[0] = uchar(0xE0 | (c >> 12));
            o[1] = uchar(0x80 | ((c >> 6) & 0x3F));
            o[2] = uchar(0x80 | (c & 0x3F));
            o += 3;
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            o[0] = uchar(0xF0 | (u >> 18));
            o[1] = uchar(0x80 | ((u >> 12) & 0x3F));
            o[2] = uchar(0x80 | ((u >> 6) & 0x3F));
            o[3] = uchar(0x80 | (u & 0x3F));
            o += 4;
        } else {
            // A surrogate without its partner stands for no character: "?", and a failure, as
            // in every other charset.
            *o++ = '?';
            ++fails;
        }
    }
    out.truncate(o - reinterpret_cast<uchar *>(out.data()));
    return fails;
}

namespace {

// The characters of a table's bytes, each given to `put` ("?" for a code without one, counted in
// `fails`); returns the number of bytes read. With `atEnd` false a lead byte at the end is left
// for the next block.
template <typename Put>
qsizetype walkCodes(QByteArrayView src, TByteMode mode, const char16_t *map, bool atEnd,
                    qsizetype &fails, Put put)
{
    const auto *const begin = reinterpret_cast<const uchar *>(src.data());
    const auto *p = begin;
    const auto *const end = p + src.size();
    if (mode == TByteMode::Single) {
        for (; p < end; ++p) {
            const char16_t u = map[*p];
            fails += u == 0;
            put(u ? u : kFailChar);
        }
        return p - begin;
    }
    const std::array<bool, 256> lead = leadBytes(mode);
    while (p < end) {
        unsigned code = *p;
        if (lead[code]) {
            if (p + 1 == end) {
                if (!atEnd)
                    break;
                // A lead byte at the very end stands for a character cut off: kept as one
                // failure, so that no byte goes without a trace.
                put(kFailChar);
                ++fails;
                ++p;
                break;
            }
            code = (code << 8) | p[1];
            ++p;
        }
        ++p;
        const char16_t u = map[code];
        fails += u == 0;
        put(u ? u : kFailChar);
    }
    return p - begin;
}

QByteArray encodeUtf8(const QString &text, int &iFailCount)
{
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    adviseHugePages(out.data(), out.size());
    out.truncate(0);
    iFailCount = int(appendUtf8(text, out));
    return out;
}

} // namespace

void throwNoTable(const QString &id)
{
    throw TResourceNotFound(QStringLiteral("Resource %1 not found").arg(id));
}

bool HasCharsetTable(const QString &id)
{
    return isUtf8Id(id) || !tablePath(id).isEmpty();
}

// A code-page table as one of the flat maps, built once per table and direction for the whole
// program: documents make charset objects of their own, and each would otherwise fill 256 KB.
struct tCharsets::TCodeMap
{
    std::vector<char16_t> aMap = std::vector<char16_t>(kCodeMapSize, 0);
    bool bDoubleByte = false; // some code takes two bytes
};

std::shared_ptr<const tCharsets::TCodeMap> tCharsets::sharedMap(const QString &path, bool encode)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const TCodeMap>> maps[2];
    const QMutexLocker lock(&mutex);
    std::shared_ptr<const TCodeMap> &slot = maps[encode ? 1 : 0][path];
    if (slot)
        return slot;
    const QByteArray table = readTable(path);
    // A table that cannot be written in is no table (reading falls back on an empty map).
    if (encode && table.isEmpty())
        return nullptr;
    auto map = std::make_shared<TCodeMap>();
    if (encode) {
        // Records are sorted by code, so where several codes give one character the highest
        // wins.
        forEachRecord(table, [&map](char16_t code, char16_t unit) {
            map->aMap[unit] = code;
            map->bDoubleByte = map->bDoubleByte || code > 0xFF;
        });
    } else {
        forEachRecord(table, [&map](char16_t code, char16_t unit) { map->aMap[code] = unit; });
    }
    setAsciiIdentity(map->aMap);
    slot = std::move(map);
    return slot;
}

void tCharsets::loadSrcMap(const QString &charsetID)
{
    if (charsetID == sSrcCharmap && !sSrcCharmap.isEmpty())
        return;
    QString path = tablePath(charsetID);
    if (path.isEmpty())
        path = tablePath(QStringLiteral("8859_1"));
    vSrcMap = sharedMap(path, false);
    sSrcCharmap = charsetID;
}

void tCharsets::loadTgtMap(const QString &charsetID)
{
    if (charsetID == sTgtCharmap && !sTgtCharmap.isEmpty())
        return;
    const QString path = tablePath(charsetID);
    if (path.isEmpty())
        throwNoTable(charsetID);
    std::shared_ptr<const TCodeMap> map = sharedMap(path, true);
    if (!map)
        throwNoTable(charsetID);
    vTgtMap = std::move(map);
    sTgtCharmap = charsetID;
}

QString tCharsets::DecodeCharset(const QByteArray &src, const QString &charsetID, int &iFailCount)
{
    iFailCount = 0;
    if (isUtf8Id(charsetID))
        return decodeUtf8(src);
    QString out;
    decodeBlock(src, charsetID, out, iFailCount, true);
    return out;
}

qsizetype tCharsets::decodeBlock(QByteArrayView src, const QString &charsetID, QString &out,
                                 int &iFailCount, bool atEnd)
{
    iFailCount = 0;
    const qsizetype from = out.size();
    if (isUtf8Id(charsetID)) {
        const qsizetype use = atEnd ? src.size() : utf8BlockEnd(src);
        // Byte-order marks are content here: ConvertFile drops the leading one itself.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
        out.resize(from + utf8.requiredSpace(use));
        const QChar *end = utf8.appendToBuffer(out.data() + from, src.first(use));
        out.truncate(end - out.constData());
        return use;
    }

    loadSrcMap(charsetID);
    out.resize(from + src.size());
    auto *o = reinterpret_cast<char16_t *>(out.data()) + from;
    if (from == 0)
        adviseHugePages(o, out.size() * 2);
    qsizetype fails = 0;
    const qsizetype used = walkCodes(src, byteModeOf(charsetID), vSrcMap->aMap.data(), atEnd, fails,
                                     [&o](char16_t u) { *o++ = u; });
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    iFailCount = int(fails);
    return used;
}

qsizetype tCharsets::decodeToUtf8(QByteArrayView src, const QString &charsetID, QByteArray &out,
                                  qsizetype &iFailCount, bool atEnd)
{
    if (isUtf8Id(charsetID))
        return -1;
    loadSrcMap(charsetID);
    const qsizetype from = out.size();
    out.resize(from + src.size() * 3);
    auto *o = reinterpret_cast<uchar *>(out.data()) + from;
    bool surrogate = false;
    qsizetype fails = 0;
    const qsizetype used = walkCodes(src, byteModeOf(charsetID), vSrcMap->aMap.data(), atEnd, fails,
                                     [&o, &surrogate](char16_t u) {
                                         if (u < 0x80) {
                                             *o++ = uchar(u);
                                         } else if (u < 0x800) {
                                             o[0] = uchar(0xC0 | (u >> 6));
                                             o[1] = uchar(0x80 | (u & 0x3F));
                                             o += 2;
                                         } else {
                                             surrogate = surrogate || QChar::isSurrogate(u);
                                             o[0] = uchar(0xE0 | (u >> 12));
                                             o[1] = uchar(0x80 | ((u >> 6) & 0x3F));
                                             o[2] = uchar(0x80 | (u & 0x3F));
                                             o += 3;
                                         }
                                     });
    if (surrogate) {
        out.truncate(from);
        return -1;
    }
    out.truncate(o - reinterpret_cast<uchar *>(out.data()));
    iFailCount += fails;
    return used;
}

bool tCharsets::decodesInto(const QString &charsetID, char16_t first, char16_t last)
{
    if (isUtf8Id(charsetID))
        return true;
    loadSrcMap(charsetID);
    return std::any_of(vSrcMap->aMap.cbegin(), vSrcMap->aMap.cend(),
                       [&](char16_t u) { return u >= first && u <= last; });
}

QByteArray tCharsets::EncodeCharset(const QString &strUnicode, const QString &charsetID,
                                    int &iFailCount)
{
    iFailCount = 0;
    if (isUtf8Id(charsetID))
        return encodeUtf8(strUnicode, iFailCount);

    loadTgtMap(charsetID);
    const char16_t *map = vTgtMap->aMap.data();
    const char16_t *p = reinterpret_cast<const char16_t *>(strUnicode.constData());
    const char16_t *end = p + strUnicode.size();
    QByteArray out(strUnicode.size() * (vTgtMap->bDoubleByte ? 2 : 1), Qt::Uninitialized);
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

bool tCharsets::encodeFromUtf8(QByteArrayView src, const QString &charsetID, QByteArray &out,
                               qsizetype &iFailCount)
{
    if (isUtf8Id(charsetID)) {
        if (!isValidUtf8(src))
            return false;
        out.append(src);
        return true;
    }
    const auto continues = [](uchar b) { return (b & 0xC0) == 0x80; };
    loadTgtMap(charsetID);
    const char16_t *const map = vTgtMap->aMap.data();
    const qsizetype from = out.size();
    // No sequence gives more bytes than it has: a character takes at most two, one outside the
    // Basic Multilingual Plane (four bytes) at most two per surrogate.
    out.resize(from + src.size());
    auto *o = reinterpret_cast<uchar *>(out.data()) + from;
    const auto *p = reinterpret_cast<const uchar *>(src.data());
    const auto *const end = p + src.size();
    qsizetype fails = 0;
    // One UTF-16 unit as EncodeCharset writes it.
    const auto put = [&](char16_t unit) {
        const char16_t v = map[unit];
        if (v == 0) {
            *o++ = '?';
            ++fails;
        } else if (v <= 0xFF) {
            *o++ = uchar(v);
        } else {
            *o++ = uchar(v >> 8);
            *o++ = uchar(v & 0xFF);
        }
    };
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            put(c);
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !continues(p[1]))
                break;
            put(char16_t((c & 0x1F) << 6 | (p[1] & 0x3F)));
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - p < 3 || !continues(p[1]) || !continues(p[2]))
                break;
            const char16_t u = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            if (u < 0x800 || QChar::isSurrogate(u))
                break;
            put(u);
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - p < 4 || !continues(p[1]) || !continues(p[2]) || !continues(p[3]))
                break;
            const char32_t u = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                               char32_t(p[2] & 0x3F) << 6 | char32_t(p[3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                break;
            // A character outside the Basic Multilingual Plane that the table lacks is one "?".
            if (map[QChar::highSurrogate(u)] == 0) {
                *o++ = '?';
                ++fails;
            } else {
                put(QChar::highSurrogate(u));
                put(QChar::lowSurrogate(u));
            }
            p += 4;
        } else {
            break;
        }
    }
    if (p < end) {
        out.truncate(from);
        return false;
    }
    out.truncate(o - reinterpret_cast<uchar *>(out.data()));
    iFailCount += fails;
    return true;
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
QString tCharsets::entityPass(QString text, bool bIsHtml, bool bOutputLegacyEntities,
                              ICancelCheck *cancelCheck) const
{
    if (!bIsHtml || (!bOutputLegacyEntities && !text.contains(u'&')))
        return text;
    TEntityStream entities(*vHtmlEntities, bOutputLegacyEntities, TEntityStream::markFor(text),
                           cancelCheck);
    QString out;
    out.reserve(text.size() + (bOutputLegacyEntities ? text.size() / 4 : 0));
    adviseHugePages(out.data(), out.capacity() * 2);
    entities.feed(text, true, out);
    return out;
}

} // namespace tl
