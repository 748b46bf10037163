#include "libUtf8Valid.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TL_UTF8_VECTOR 1
#endif

namespace tl {

bool isValidUtf8Scalar(QByteArrayView bytes, bool *nonAscii)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    bool high = false;
    while (p < end) {
        // Most text is runs of ASCII: eight bytes at a time while no high bit is set.
        quint64 word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
            p += 8;
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        high = true;
        int extra;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    if (nonAscii)
        *nonAscii = high;
    return true;
}

#if defined(TL_UTF8_VECTOR)
namespace {

// Each byte is judged together with the one before it: the high and low halves of the earlier
// byte and the high half of the later one each look up a set of the faults that pair could be,
// and a fault stands where all three lookups agree. One bit per fault:
constexpr quint8 kTooShort = 1 << 0;  // a lead byte not followed by a continuation
constexpr quint8 kTooLong = 1 << 1;   // a continuation after an ASCII byte
constexpr quint8 kOverlong3 = 1 << 2; // E0 80..9F
constexpr quint8 kTooLarge = 1 << 3;  // F4 90..BF, F5..FF 80..BF
constexpr quint8 kSurrogate = 1 << 4; // ED A0..BF
constexpr quint8 kOverlong2 = 1 << 5; // C0..C1 80..BF
constexpr quint8 kOver1000 = 1 << 6;  // F0 80..8F (overlong) or F5..FF 80..8F (too large)
constexpr quint8 kTwoConts = 1 << 7;  // a continuation after a continuation
// The faults the low half of the earlier byte cannot rule out.
constexpr quint8 kCarry = kTooShort | kTooLong | kTwoConts;

// Whether two continuations in a row are right is decided apart: they are where the byte two
// back starts a sequence of three or four, or the byte three back one of four. kTwoConts is the
// sign bit, so that rule and the lookups meet in one exclusive or.
static_assert(kTwoConts == 0x80);

__attribute__((target("ssse3"))) inline __m128i lookup16(__m128i index, const quint8 (&table)[16])
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table)), index);
}

__attribute__((target("ssse3"))) bool isValidUtf8Ssse3(QByteArrayView bytes, bool *nonAscii)
{
    // clang-format off
    // By the high half of the earlier byte: 0-7 ASCII, 8-B continuations, C-F leads.
    static constexpr quint8 firstHigh[16] = {
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
        kTwoConts, kTwoConts, kTwoConts, kTwoConts,
        kTooShort | kOverlong2,                 // C
        kTooShort,                              // D
        kTooShort | kOverlong3 | kSurrogate,    // E
        kTooShort | kTooLarge | kOver1000,      // F
    };
    // By its low half: which lead of a kind (C0, C1, E0, ED, F0, F4, F5...) it is.
    static constexpr quint8 firstLow[16] = {
        kCarry | kOverlong3 | kOverlong2 | kOver1000,       // 0
        kCarry | kOverlong2,                                // 1
        kCarry, kCarry,                                     // 2, 3
        kCarry | kTooLarge,                                 // 4
        kCarry | kTooLarge | kOver1000, kCarry | kTooLarge | kOver1000,     // 5, 6
        kCarry | kTooLarge | kOver1000, kCarry | kTooLarge | kOver1000,     // 7, 8
        kCarry | kTooLarge | kOver1000, kCarry | kTooLarge | kOver1000,     // 9, A
        kCarry | kTooLarge | kOver1000, kCarry | kTooLarge | kOver1000,     // B, C
        kCarry | kTooLarge | kOver1000 | kSurrogate,                        // D
        kCarry | kTooLarge | kOver1000, kCarry | kTooLarge | kOver1000,     // E, F
    };
    // By the high half of the later byte: 8-B continuations, the rest not.
    static constexpr quint8 secondHigh[16] = {
        kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kOver1000,         // 8
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,         // 9
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,         // A
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,         // B
        kTooShort, kTooShort, kTooShort, kTooShort,
    };
    // clang-format on

    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    __m128i previous = _mm_setzero_si128(); // as if ASCII came before
    __m128i faults = _mm_setzero_si128();
    __m128i highSeen = _mm_setzero_si128();
    qsizetype at = 0;
    for (; at + 16 <= size; at += 16) {
        const __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        highSeen = _mm_or_si128(highSeen, input);
        // A block of ASCII after a complete character: nothing to look at.
        if (_mm_movemask_epi8(_mm_or_si128(input, previous)) == 0) {
            previous = input;
            continue;
        }
        const __m128i prev1 = _mm_alignr_epi8(input, previous, 15);
        const __m128i prev2 = _mm_alignr_epi8(input, previous, 14);
        const __m128i prev3 = _mm_alignr_epi8(input, previous, 13);
        const __m128i judged = _mm_and_si128(
            _mm_and_si128(lookup16(_mm_and_si128(_mm_srli_epi16(prev1, 4), lowNibble), firstHigh),
                          lookup16(_mm_and_si128(prev1, lowNibble), firstLow)),
            lookup16(_mm_and_si128(_mm_srli_epi16(input, 4), lowNibble), secondHigh));
        // Sign bit set where the byte must continue a sequence of three or four.
        const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 0x80)));
        const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 0x80)));
        const __m128i mustContinue =
            _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(char(0x80)));
        faults = _mm_or_si128(faults, _mm_xor_si128(judged, mustContinue));
        previous = input;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(faults, _mm_setzero_si128())) != 0xFFFF)
        return false;

    // The rest, from the start of the last character the blocks reached into, byte by byte;
    // the blocks never judge whether a sequence ends before the text does.
    qsizetype from = at;
    while (from > 0 && from > at - 3 && (quint8(data[from - 1]) & 0xC0) == 0x80)
        --from;
    if (from > 0 && from > at - 4 && quint8(data[from - 1]) >= 0xC0)
        --from;
    bool tailHigh = false;
    if (!isValidUtf8Scalar(bytes.sliced(from), &tailHigh))
        return false;
    if (nonAscii)
        *nonAscii = tailHigh || _mm_movemask_epi8(highSeen) != 0;
    return true;
}

bool haveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

} // namespace
#endif

bool isValidUtf8(QByteArrayView bytes, bool *nonAscii)
{
#if defined(TL_UTF8_VECTOR)
    if (bytes.size() >= 64 && haveSsse3())
        return isValidUtf8Ssse3(bytes, nonAscii);
#endif
    return isValidUtf8Scalar(bytes, nonAscii);
}

} // namespace tl
