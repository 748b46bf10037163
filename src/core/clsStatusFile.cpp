#include "clsStatusFile.h"

#include "libBytes.h"
#include "libCsv.h"
#include "libHash.h"
#include "libStrings.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tl {

namespace {

const QByteArray kHeader = QByteArrayLiteral("\"status\",\"src\",\"tgt\",\"text\"");
const QLatin1StringView kPageHashKey("page-sha256=");
const QLatin1StringView kDefaultKey("default=");

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

} // namespace

bool TStatusFile::read(const QString &filename)
{
    rows.clear();
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = f.readAll();
    stripUtf8Bom(content);
    TCsvReader reader(content);
    QList<QByteArray> fields;
    if (!reader.readRecord(fields) || fields.value(0) != "status")
        return false;
    bTextForm = fields.value(3) == "text";
    sPageHash.clear();
    sDefaultEncoding.clear();
    for (qsizetype i = 4; i < fields.size(); ++i) {
        const QString setting = QString::fromUtf8(fields[i]);
        if (setting.startsWith(kPageHashKey))
            sPageHash = setting.sliced(kPageHashKey.size()).toLatin1();
        else if (setting.startsWith(kDefaultKey))
            sDefaultEncoding = setting.sliced(kDefaultKey.size());
    }
    while (reader.readRecord(fields)) {
        TRow row;
        bool ok = false;
        const int status = fields.value(0).toInt(&ok);
        row.iStatus = ok && status >= 0 && status <= 3 ? status : 0;
        row.sSrc = QString::fromUtf8(fields.value(1));
        row.sTgt = QString::fromUtf8(fields.value(2));
        if (bTextForm) {
            row.sSrc = UnescapeLineBreaks(row.sSrc);
            row.sTgt = UnescapeLineBreaks(row.sTgt);
        }
        rows.append(row);
    }
    return true;
}

QByteArray TStatusFile::content() const
{
    QByteArray out = kUtf8Bom.toByteArray() + kHeader;
    if (!sPageHash.isEmpty())
        out += ",\"" + QByteArray(kPageHashKey.data(), kPageHashKey.size()) + sPageHash + '"';
    if (!sDefaultEncoding.isEmpty())
        out += ',' + CsvQuote(QString(kDefaultKey + sDefaultEncoding)).toUtf8();
    out += "\r\n";
    qsizetype size = out.size();
    for (const TRow &row : rows)
        size += 12 + (row.sSrc.size() + row.sTgt.size()) * 3 / 2;
    out.reserve(size);
    for (const TRow &row : rows)
        appendRow(out, row.iStatus, row.sSrc.toUtf8(), row.sTgt.toUtf8());
    return out;
}

namespace {

// What each byte of a text becomes in a field: 0 for itself, else the letter that follows the
// backslash ('"' is doubled instead).
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    table[uchar('\\')] = '\\';
    table[uchar('\r')] = 'r';
    table[uchar('\n')] = 'n';
    table[uchar('"')] = '"';
    return table;
}();

// The bytes of `word` that are escaped, each marked by its high bit: a zero byte in the word
// XORed with each of them (exact per byte: no borrow runs from one byte into the next).
quint64 escapedBytes(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 lows = 0x7F7F7F7F7F7F7F7FULL;
    const auto zeros = [](quint64 v) { return ~(((v & lows) + lows) | v) & ~lows; };
    return zeros(word ^ (ones * uchar('\\'))) | zeros(word ^ (ones * uchar('\r'))) |
           zeros(word ^ (ones * uchar('\n'))) | zeros(word ^ (ones * uchar('"')));
}

char *writeEscaped(char *o, char c)
{
    const char escape = kEscapes[uchar(c)];
    *o++ = escape == '"' ? '"' : '\\';
    *o++ = escape;
    return o;
}

// A field written at `o`, which has room for twice its bytes and the quotes. Texts rarely hold
// a byte to escape: eight bytes at a time are copied as they stand, up to the next such byte.
char *writeField(char *o, QByteArrayView text)
{
    *o++ = '"';
    const char *p = text.data();
    const char *const end = p + text.size();
#if defined(__SSE2__)
    // Sixteen at a time where the processor compares them at once.
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Sixteen bytes in, at most thirty-two out: the room holds them.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), bytes);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, cr)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, quote)));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (!mask) {
            o += 16;
            p += 16;
            continue;
        }
        const int at = std::countr_zero(mask);
        o = writeEscaped(o + at, p[at]);
        p += at + 1;
    }
#endif
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        // Eight bytes in, at most sixteen out: the room holds the whole word.
        std::memcpy(o, &word, sizeof word);
        const quint64 escaped = escapedBytes(word);
        if (!escaped) {
            o += 8;
            p += 8;
            continue;
        }
        const int at = std::countr_zero(escaped) / 8; // the bytes are in memory order
        o = writeEscaped(o + at, p[at]);
        p += at + 1;
    }
    // The last bytes, fewer than eight, read into a word of zeros (a zero is not escaped).
    quint64 word = 0;
    if (p < end)
        std::memcpy(&word, p, size_t(end - p));
    if (!escapedBytes(word)) {
        if (p < end)
            std::memcpy(o, p, size_t(end - p));
        o += end - p;
        p = end;
    }
    for (; p < end; ++p) {
        if (kEscapes[uchar(*p)])
            o = writeEscaped(o, *p);
        else
            *o++ = *p;
    }
    *o++ = '"';
    return o;
}

} // namespace

void TStatusFile::appendRow(QByteArray &out, int status, QByteArrayView srcUtf8,
                            QByteArrayView tgtUtf8)
{
    // Escaped and quoted in the UTF-8 bytes: the characters concerned are ASCII, so this is the
    // UTF-8 form of the escaped, quoted text. Written through a pointer into room made once,
    // which rows of a few bytes each make worth it.
    const char digit = char('0' + status);
    const QByteArray number = status >= 0 && status <= 9 ? QByteArray::fromRawData(&digit, 1)
                                                         : QByteArray::number(status);
    const qsizetype most = number.size() + 2 * (srcUtf8.size() + tgtUtf8.size()) + 12;
    QByteArray::DataPointer &d = out.data_ptr();
    if (d.needsDetach() || d.freeSpaceAtEnd() < most)
        out.reserve(std::max(out.size() + most, out.capacity() + out.capacity() / 2));
    char *const start = d.data() + d.size;
    char *o = start;
    *o++ = '"';
    std::memcpy(o, number.constData(), size_t(number.size()));
    o += number.size();
    *o++ = '"';
    *o++ = ',';
    o = writeField(o, srcUtf8);
    *o++ = ',';
    o = writeField(o, tgtUtf8);
    *o++ = '\r';
    *o++ = '\n';
    // Written into the room beyond the array's end (a QByteArray's block holds one more byte for
    // its NUL), then taken in.
    d.size += o - start;
    d.data()[d.size] = '\0';
}

QByteArray TStatusFile::pageHash(const QByteArray &pageBytes)
{
    return sha256(pageBytes).toHex();
}

QByteArray normalisedUnitText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char c : text) {
        if (isBlank(c)) {
            pendingSpace = true;
            continue;
        }
        if (c == '\t') {
            pendingSpace = false;
            out += c;
            continue;
        }
        if (pendingSpace && !out.isEmpty() && !out.endsWith('\t'))
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

QList<QPair<int, int>> alignInOrder(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    // Hunt and Szymanski: for each element of a, the places in b that hold the same key, taken
    // from the last to the first, extend the increasing chains of matches; a chain ending at
    // the smallest possible place in b is kept for each length.
    QHash<QByteArray, QList<int>> places;
    for (int j = 0; j < b.size(); ++j)
        places[b[j]].append(j);

    struct TLink
    {
        int i;
        int j;
        int previous;
    };
    QList<TLink> links;
    QList<int> tailPlace; // per chain length - 1: the place in b that ends the best chain
    QList<int> tailLink;  // and the link that ends it
    for (int i = 0; i < a.size(); ++i) {
        const auto found = places.constFind(a[i]);
        if (found == places.cend())
            continue;
        for (auto it = found->crbegin(); it != found->crend(); ++it) {
            const int j = *it;
            const qsizetype k =
                std::lower_bound(tailPlace.cbegin(), tailPlace.cend(), j) - tailPlace.cbegin();
            const int previous = k > 0 ? tailLink[k - 1] : -1;
            links.append({i, j, previous});
            if (k == tailPlace.size()) {
                tailPlace.append(j);
                tailLink.append(int(links.size() - 1));
            } else {
                tailPlace[k] = j;
                tailLink[k] = int(links.size() - 1);
            }
        }
    }
    QList<QPair<int, int>> pairs;
    for (int at = tailLink.isEmpty() ? -1 : tailLink.last(); at >= 0; at = links[at].previous)
        pairs.prepend({links[at].i, links[at].j});
    return pairs;
}

} // namespace tl
