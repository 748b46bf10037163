/*
 * Converts a single-byte charset straight to UTF-8 through 256-entry tables built once from the
 * charset's own decoder: the UTF-8 bytes and length of each byte, the UTF-16 unit each byte
 * decodes to, and whether it fails. `of` probes the decoder and hands the byte map to the
 * constructor, which fills the tables and decides whether the charset is usable. `append` and
 * `appendAll` turn bytes into UTF-8, eight ASCII bytes at a time where possible. `appendHtml`
 * walks a block for "&" the way TEntityStream::feed does and sends each reference piece through
 * `decoded`, the entity stream and a per-reference cache, so the result matches decoding, the
 * entity pass and encoding done in turn.
 */
#include "clsDirectUtf8.h"

#include "charsetsShared.h"
#include "clsCharsets.h"
#include "clsEntityStream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace tl {

TDirectUtf8 TDirectUtf8::of(tCharsets &charsets, const QString &charsetId)
{
    int fails = 0;
    // A charset with lead bytes joins this two-byte probe into fewer than two characters, so it
    // gets the unusable default table.
    if (charsets.DecodeCharset(QByteArray("\x81\x41"), charsetId, fails).size() != 2)
        return {};
    QByteArray every(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        every[b] = char(b);
    const QString text = charsets.DecodeCharset(every, charsetId, fails);
    // Decoding all 256 bytes at once must give one character per byte, or some byte is not a code
    // by itself.
    if (text.size() != 256)
        return {};
    std::array<char16_t, 256> map{};
    // A code without a character decodes as "?", as only "?" itself does otherwise.
    for (int b = 0; b < 256; ++b)
        map[size_t(b)] = text[b] == u'?' && b != '?' ? 0 : text[b].unicode();
    return TDirectUtf8(map);
}

TDirectUtf8::TDirectUtf8(const std::array<char16_t, 256> &map)
{
    bUsable = true;
    for (size_t b = 0; b < 256; ++b) {
        const char16_t u = map[b];
        // Unusable if a byte of 0x80 or above reads as ASCII, if any byte reads as a surrogate, or
        // if an ASCII byte other than NUL changes. Any of these would let the byte-level search
        // for "&" and markup miss or invent characters.
        if ((b >= 0x80 && u != 0 && u < 0x80) || QChar::isSurrogate(u) ||
            (b < 0x80 && b != 0 && u != b))
            bUsable = false;
        aText[b] = u == 0 ? u'?' : u;
        const char16_t c = u == 0 ? u'?' : u;
        // Only BMP units occur here, so one to three UTF-8 bytes are enough. For example, 0xE9
        // gives length 2 and bytes C3 A9, packed as 0x0200A9C3.
        const quint32 length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        const quint32 bytes =
            c < 0x80    ? c
            : c < 0x800 ? quint32(0xC0 | (c >> 6)) | quint32(0x80 | (c & 0x3F)) << 8
                        : quint32(0xE0 | (c >> 12)) | quint32(0x80 | ((c >> 6) & 0x3F)) << 8 |
                              quint32(0x80 | (c & 0x3F)) << 16;
        aPacked[b] = bytes | length << 24;
        aFails[b] = u == 0 ? 1 : 0;
        // This flag picks the `appendAll` instance that adds up `aFails`; tables without failures
        // skip the count.
        bFails = bFails || u == 0;
    }
}

template <bool countFails>
qsizetype TDirectUtf8::appendAll(const uchar *in, const uchar *end, uchar *&o) const
{
    qsizetype fails = 0;
    while (in != end) {
        // Runs of ASCII, which every usable table keeps as it is, eight bytes at a time; but
        // NUL, which the tables read as "?".
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        constexpr quint64 kHighs = 0x8080808080808080ULL;
        quint64 word;
        while (end - in >= 8 &&
               (std::memcpy(&word, in, 8), ((word | ((word - kOnes) & ~word)) & kHighs) == 0)) {
            std::memcpy(o, &word, 8);
            in += 8;
            o += 8;
        }
        // Once the fast test fails, at most the next eight bytes go through the table one at a
        // time before the fast test is tried again.
        const uchar *const run = std::min(end, in + 8);
        for (; in != run; ++in) {
            // All four bytes are stored; the length in the top one says how many count.
            const quint32 packed = aPacked[*in];
            // Little-endian order puts the first UTF-8 byte at the lowest address, whatever the
            // host's byte order.
            const quint32 bytes = qToLittleEndian(packed);
            std::memcpy(o, &bytes, sizeof bytes);
            o += packed >> 24;
            if constexpr (countFails)
                fails += aFails[*in];
        }
    }
    return fails;
}

qsizetype TDirectUtf8::append(QByteArrayView in, QByteArray &out) const
{
    const qsizetype from = out.size();
    // Four bytes are stored for every code, of which its length count; eight for ASCII runs.
    out.resize(from + in.size() * 3 + 8);
    auto *o = reinterpret_cast<uchar *>(out.data()) + from;
    const auto *p = reinterpret_cast<const uchar *>(in.data());
    const qsizetype fails =
        bFails ? appendAll<true>(p, p + in.size(), o) : appendAll<false>(p, p + in.size(), o);
    out.truncate(o - reinterpret_cast<uchar *>(out.data()));
    return fails;
}

QString TDirectUtf8::decoded(QByteArrayView in, qsizetype &fails) const
{
    // One unit per byte, because usable tables map every byte to a single non-surrogate unit.
    // Failures are added to the caller's count, which is not reset here.
    QString text(in.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(text.data());
    for (const char c : in) {
        const auto b = uchar(c);
        fails += aFails[b];
        *o++ = aText[b];
    }
    return text;
}

qsizetype TDirectUtf8::appendPiece(QByteArrayView piece, TEntityStream &entities, QByteArray &out)
{
    // The lookup wraps the piece without copying it; only a new entry copies the key.
    auto known = hPieces.constFind(QByteArray::fromRawData(piece.data(), piece.size()));
    if (known == hPieces.cend()) {
        // Emptying the cache when it is full keeps memory bounded on pages with many distinct
        // references.
        if (hPieces.size() >= 4096)
            hPieces.clear();
        TPiece made;
        const QString text = decoded(piece, made.fails);
        sUnescaped.resize(0);
        entities.appendPiece(text, sUnescaped);
        // The un-escaped text is encoded to UTF-8, and the failures reported for it are added to
        // those of decoding the piece.
        made.fails += appendUtf8(sUnescaped, made.utf8);
        known = hPieces.insert(piece.toByteArray(), made);
    }
    out += known->utf8;
    return known->fails;
}

qsizetype TDirectUtf8::appendHtml(QByteArrayView in, bool atEnd, TEntityStream &entities,
                                  QByteArray &out)
{
    // TEntityStream::feed, walking the bytes as the characters they stand for.
    const auto *const bytes = reinterpret_cast<const uchar *>(in.data());
    const qsizetype n = in.size();
    const auto at = [this, bytes](qsizetype i) { return aText[bytes[i]]; };
    // With a null mark no reference is kept, so `keepsAt` is not consulted, as in `feed`.
    const bool marks = !entities.mark().isNull();
    qsizetype fails = 0;
    qsizetype done = 0; // what is before has been appended
    qsizetype from = 0; // where to look for the next "&"
    for (;;) {
        entities.poll();
        // Searching the raw bytes for "&" is valid because a usable table reads "&" only from the
        // byte "&".
        const void *found = from < n ? std::memchr(bytes + from, '&', size_t(n - from)) : nullptr;
        if (!found)
            return fails + append(in.sliced(done), out);
        const qsizetype amp = static_cast<const uchar *>(found) - bytes;
        const int keeps = marks ? TEntityStream::keepsAt(at, n, amp, atEnd) : 0;
        if (keeps > 0) {
            from = amp + 1;
            continue;
        }
        qsizetype end = amp + 1;
        // The piece runs to the first blank, control or ";" (for example, "&amp; x" stops at the
        // ";"). It then gets that terminator, so the piece becomes "&amp;".
        while (end < n && at(end) > u' ' && at(end) != u';')
            ++end;
        fails += append(in.sliced(done, amp - done), out);
        if (keeps < 0 || (end == n && !atEnd)) {
            // The held part is decoded now, so its failures are counted in this block, and `feed`
            // will take it up as carried text.
            entities.hold(decoded(in.sliced(amp), fails));
            return fails;
        }
        end = std::min(end + 1, n);
        fails += appendPiece(in.sliced(amp, end - amp), entities, out);
        done = from = end;
    }
}

} // namespace tl
