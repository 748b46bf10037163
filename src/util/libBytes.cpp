#include "libBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>

namespace tl {

namespace {
inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
} // namespace

bool stripUtf8Bom(QByteArray &bytes)
{
    if (!hasUtf8Bom(bytes))
        return false;
    bytes.remove(0, kUtf8Bom.size());
    return true;
}

namespace {

// One rule for bytes and for text; `Out` is QByteArray or QString.
template <typename Out, typename View> Out lineBreaksAs(View in, View lineBreak)
{
    using Char = std::remove_cv_t<std::remove_reference_t<decltype(in[0])>>;
    const Char cr(u'\r');
    const Char lf(u'\n');
    Out out;
    if (in.isEmpty())
        return out;
    out.resize(in.size() * lineBreak.size() + lineBreak.size());
    adviseHugePages(out.data(), out.size() * qsizetype(sizeof(Char)));
    auto *o = out.data();
    const auto put = [&o](View part) {
        std::copy(part.begin(), part.end(), o);
        o += part.size();
    };
    qsizetype at = 0;
    const qsizetype n = in.size();
    while (at < n) {
        qsizetype stop = at;
        while (stop < n && in[stop] != cr && in[stop] != lf)
            ++stop;
        put(in.sliced(at, stop - at));
        if (stop == n)
            break;
        put(lineBreak);
        at = stop + ((in[stop] == cr && stop + 1 < n && in[stop + 1] == lf) ? 2 : 1);
    }
    out.truncate(o - out.data());
    if (!out.endsWith(lineBreak))
        out.append(lineBreak);
    return out;
}

} // namespace

QByteArray setLineBreaks(QByteArrayView bytes, QByteArrayView lineBreak)
{
    return lineBreaksAs<QByteArray>(bytes, lineBreak);
}

QString setLineBreaks(QStringView text, QStringView lineBreak)
{
    return lineBreaksAs<QString>(text, lineBreak);
}

QByteArray normaliseLineBreaks(QByteArrayView bytes)
{
    return setLineBreaks(bytes, QByteArrayView("\r\n"));
}

QString normaliseLineBreaks(QStringView text)
{
    return setLineBreaks(text, QStringView(u"\r\n"));
}

bool hasNormalLineBreaks(QByteArrayView in)
{
    if (in.isEmpty())
        return true;
    if (!in.endsWith("\r\n"))
        return false;
    // Every line feed follows a carriage return and every carriage return is followed by a line
    // feed: each found by memchr, a page having a line break every few dozen bytes.
    const char *data = in.data();
    const char *end = data + in.size();
    for (const char *at = data;
         (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))) != nullptr;
         ++at) {
        if (at == data || at[-1] != '\r')
            return false;
    }
    for (const char *at = data;
         (at = static_cast<const char *>(std::memchr(at, '\r', size_t(end - at)))) != nullptr;
         ++at) {
        if (at + 1 == end || at[1] != '\n')
            return false;
    }
    return true;
}

QByteArray asciiLower(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const char *src = bytes.constData();
    char *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = lowerAscii(src[i]);
    return out;
}

bool startsWithNoCase(const QByteArray &hay, qsizetype pos, const char *lowerNeedle)
{
    const qsizetype len = qsizetype(std::strlen(lowerNeedle));
    if (pos < 0 || pos + len > hay.size())
        return false;
    const char *h = hay.constData() + pos;
    for (qsizetype i = 0; i < len; ++i) {
        if (lowerAscii(h[i]) != lowerNeedle[i])
            return false;
    }
    return true;
}

namespace {

// How seldom a byte stands in a page, roughly: markup signs, white space and the most frequent
// letters of running text are common (0), other lower-case letters, digits, "-" and "." less so
// (1), the rest rare (2).
constexpr std::array<quint8, 256> kRarity = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = 2;
    for (int c = 'a'; c <= 'z'; ++c)
        table[size_t(c)] = 1;
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = 1;
    table['-'] = table['.'] = 1;
    for (const char c : std::string_view(" <>\"=/\r\netaoinsrhl"))
        table[uchar(c)] = 0;
    return table;
}();

int rarity(char c)
{
    return kRarity[uchar(c)];
}

// Two places of the needle whose bytes are tried first: the rarest ones, so that few places of
// the page pass that test.
struct TProbe
{
    qsizetype iFirst = 0;
    qsizetype iSecond = 0;
};

TProbe probeOf(const char *needle, qsizetype len)
{
    // The first of the rarest bytes, and the last of the rarest of the others.
    TProbe probe;
    int first = -1;
    int second = -1;
    for (qsizetype k = 0; k < len; ++k) {
        const int r = rarity(needle[k]);
        if (r > first) {
            if (first >= second && k > 0) {
                second = first;
                probe.iSecond = probe.iFirst;
            }
            first = r;
            probe.iFirst = k;
        } else if (r >= second) {
            second = r;
            probe.iSecond = k;
        }
    }
    if (len == 1)
        probe.iSecond = 0;
    return probe;
}

// The search of indexOfNoCase and indexOfBytes: `fits(at)` tells whether the needle stands at
// `at`; a place is tried only where the bytes at the probe's two places could be the needle's
// (ORed with 0x20 first when the needle has a letter there, which may stand in either case).
template <typename Fits>
qsizetype findCandidates(QByteArrayView hay, const char *needle, qsizetype len, bool noCase,
                         qsizetype from, Fits fits)
{
    const qsizetype n = hay.size();
    qsizetype i = std::max<qsizetype>(from, 0);
    if (len > n - i)
        return -1;
    const char *data = hay.data();
    const auto findByteWise = [n, len, &fits](qsizetype at) -> qsizetype {
        for (; at <= n - len; ++at) {
            if (fits(at))
                return at;
        }
        return -1;
    };
#if defined(__SSE2__)
    if (n - i < 16 + len - 1)
        return findByteWise(i);
    // A short text is searched by the needle's ends, without choosing.
    const TProbe probe = n - i < 256 ? TProbe{0, len - 1} : probeOf(needle, len);
    const auto foldOf = [noCase](char c) {
        return _mm_set1_epi8(noCase && c >= 'a' && c <= 'z' ? 0x20 : 0);
    };
    const char first = needle[probe.iFirst];
    const char second = needle[probe.iSecond];
    const __m128i firstFold = foldOf(first);
    const __m128i secondFold = foldOf(second);
    const __m128i firstByte = _mm_set1_epi8(first);
    const __m128i secondByte = _mm_set1_epi8(second);
    // The places of a block: those whose probe bytes could be the needle's.
    const auto candidates = [&](qsizetype at) {
        const __m128i a = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + probe.iFirst)),
            firstFold);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + probe.iSecond)),
            secondFold);
        return unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, firstByte), _mm_cmpeq_epi8(b, secondByte))));
    };
    // Places i to i + 15 need the bytes up to i + 15 + len - 1. The last block ends at the
    // last place and leaves out the places tried already.
    const qsizetype lastBlock = n - (16 + len - 1);
    for (;;) {
        const bool last = i >= lastBlock;
        const qsizetype at = last ? lastBlock : i;
        auto hits = candidates(at) & (~0u << (i - at));
        while (hits != 0) {
            const qsizetype place = at + std::countr_zero(hits);
            if (fits(place))
                return place;
            hits &= hits - 1;
        }
        if (last)
            return -1;
        i += 16;
    }
#else
    Q_UNUSED(needle);
    Q_UNUSED(noCase);
    Q_UNUSED(data);
#endif
    return findByteWise(i);
}

} // namespace

qsizetype indexOfNoCase(QByteArrayView hay, const char *lowerNeedle, qsizetype from)
{
    const qsizetype len = qsizetype(std::strlen(lowerNeedle));
    if (len == 0)
        return from <= hay.size() ? from : -1;
    const char *data = hay.data();
    return findCandidates(hay, lowerNeedle, len, true, from,
                          [data, len, lowerNeedle](qsizetype at) {
                              for (qsizetype k = 0; k < len; ++k) {
                                  if (lowerAscii(data[at + k]) != lowerNeedle[k])
                                      return false;
                              }
                              return true;
                          });
}

qsizetype indexOfBytes(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    const qsizetype len = needle.size();
    if (len == 0)
        return from <= hay.size() ? std::max<qsizetype>(from, 0) : -1;
    const char *data = hay.data();
    return findCandidates(hay, needle.data(), len, false, from, [data, needle](qsizetype at) {
        return std::memcmp(data + at, needle.data(), size_t(needle.size())) == 0;
    });
}

const char *findLineBreak(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (hits != 0)
            return p + std::countr_zero(unsigned(hits));
        p += 16;
    }
#else
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](quint64 w) { return (w - kOnes) & ~w & kHighs; };
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        if (hasZeroByte(w ^ (kOnes * '\n')) | hasZeroByte(w ^ (kOnes * '\r')))
            break;
        p += 8;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

namespace {

void adviseWholeHugePages(void *data, qsizetype bytes, qsizetype minBytes, int advice)
{
#if defined(MADV_HUGEPAGE)
    constexpr auto huge = std::uintptr_t(kHugePageBytes);
    if (bytes < std::max(minBytes, kHugePageBytes))
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (at + std::uintptr_t(bytes)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, advice);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    Q_UNUSED(minBytes);
    Q_UNUSED(advice);
#endif
}

} // namespace

void adviseHugePages(void *data, qsizetype bytes, qsizetype minBytes)
{
#if defined(MADV_HUGEPAGE)
    adviseWholeHugePages(data, bytes, minBytes, MADV_HUGEPAGE);
#else
    adviseWholeHugePages(data, bytes, minBytes, 0);
#endif
}

void endHugePages(void *data, qsizetype bytes, qsizetype minBytes)
{
#if defined(MADV_NOHUGEPAGE)
    adviseWholeHugePages(data, bytes, minBytes, MADV_NOHUGEPAGE);
#else
    adviseWholeHugePages(data, bytes, minBytes, 0);
#endif
}

} // namespace tl
