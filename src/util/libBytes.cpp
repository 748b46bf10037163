#include "libBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

qsizetype indexOfNoCase(const QByteArray &hay, const char *lowerNeedle, qsizetype from)
{
    const qsizetype len = qsizetype(std::strlen(lowerNeedle));
    if (len == 0)
        return from <= hay.size() ? from : -1;
    const char first = lowerNeedle[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - 32) : first;
    const char *data = hay.constData();
    const qsizetype last = hay.size() - len;
    for (qsizetype i = std::max<qsizetype>(from, 0); i <= last; ++i) {
        // Jump to the next possible first byte in either case.
        const char *a =
            static_cast<const char *>(std::memchr(data + i, first, size_t(last - i + 1)));
        const char *b = first == firstUpper ? nullptr
                                            : static_cast<const char *>(std::memchr(
                                                  data + i, firstUpper, size_t(last - i + 1)));
        const char *hit = !a ? b : (!b ? a : std::min(a, b));
        if (!hit)
            return -1;
        i = hit - data;
        if (startsWithNoCase(hay, i, lowerNeedle))
            return i;
    }
    return -1;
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

} // namespace tl
