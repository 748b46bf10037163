#include "libUnitUtf8.h"

#include "clsCharsets.h"
#include "clsDirectUtf8.h"
#include "libBytes.h"
#include "libSentences.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tl {

namespace {

// ASCII other than NUL: what every table that goes byte by byte reads as itself (NUL is a code
// without a character in most tables).
bool isPlainAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor tests them at once: a byte with its high bit
    // set, or a zero one, marks its lane.
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, zero))))
            return false;
    }
#endif
    // Eight bytes at a time: none with its high bit set, none zero.
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if ((word & highs) || ((word - ones) & ~word & highs))
            return false;
    }
    for (; p < end; ++p) {
        if (uchar(*p) - 1u >= 0x7Fu)
            return false;
    }
    return true;
}

} // namespace

struct TUnitUtf8::TCharsetWay
{
    TWay way = TWay::Decode;
    TDirectUtf8 table;
};

TUnitUtf8::TUnitUtf8(tCharsets &charsets) : vCharsets(charsets) {}

TUnitUtf8::~TUnitUtf8() = default;

const TUnitUtf8::TCharsetWay &TUnitUtf8::findWay(TInternedName charset)
{
    if (size_t(charset.id()) >= ways.size())
        ways.resize(size_t(charset.id()) + 1);
    std::unique_ptr<TCharsetWay> &slot = ways[charset.id()];
    if (!slot) {
        slot = std::make_unique<TCharsetWay>();
        const QString &id = charset.toString();
        // The decoder takes the id in any letter case.
        if (id.compare(QLatin1String("utf_8"), Qt::CaseInsensitive) == 0) {
            slot->way = TWay::Utf8;
        } else {
            slot->table = TDirectUtf8::of(vCharsets, id);
            if (slot->table.usable())
                slot->way = TWay::Table;
        }
    }
    iLastId = charset.id();
    vLastWay = slot.get();
    return *slot;
}

TUnitUtf8::TForm TUnitUtf8::form(QByteArrayView bytes, TInternedName charset)
{
    const TCharsetWay &way = wayOf(charset);
    switch (way.way) {
    case TWay::Utf8:
        return isValidUtf8(bytes) ? TForm::Own : TForm::Whole;
    case TWay::Table:
        return isPlainAscii(bytes) ? TForm::Own : TForm::ByByte;
    case TWay::Decode:
        break;
    }
    return IsAsciiIn(bytes, charset) ? TForm::Own : TForm::Whole;
}

QByteArrayView TUnitUtf8::view(const QByteArray &bytes, TInternedName charset, QByteArray &scratch)
{
    const TForm how = form(bytes, charset);
    if (how == TForm::Own)
        return bytes;
    scratch.resize(0);
    if (how == TForm::ByByte)
        wayOf(charset).table.append(bytes, scratch);
    else
        scratch = UnitTextUtf8(bytes, charset.toString(), vCharsets);
    return scratch;
}

void TUnitUtf8::append(QByteArray &out, const QByteArray &bytes, TInternedName charset)
{
    const TForm how = form(bytes, charset);
    if (how == TForm::Own)
        out.append(bytes);
    else if (how == TForm::ByByte)
        wayOf(charset).table.append(bytes, out);
    else
        out.append(UnitTextUtf8(bytes, charset.toString(), vCharsets));
}

void TUnitUtf8::appendStretch(QByteArray &out, QByteArrayView bytes, TInternedName charset)
{
    const TCharsetWay &way = wayOf(charset);
    if (way.way == TWay::Table && !isPlainAscii(bytes))
        way.table.append(bytes, out);
    else
        out.append(bytes);
}

} // namespace tl
