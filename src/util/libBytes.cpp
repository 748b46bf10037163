#include "libBytes.h"

#include <cstring>

namespace tl {

namespace {
inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
} // namespace

QByteArray SetLineBreaks(const QByteArray &bytes, const QByteArray &lineBreak)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        out.append(p, stop - p);
        if (stop == end)
            break;
        out.append(lineBreak);
        p = stop + ((*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
    }
    if (!bytes.isEmpty() && !out.endsWith(lineBreak))
        out.append(lineBreak);
    return out;
}

QByteArray NormaliseLineBreaks(const QByteArray &bytes)
{
    return SetLineBreaks(bytes, QByteArrayLiteral("\r\n"));
}

QByteArray AsciiLower(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const char *src = bytes.constData();
    char *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = lowerAscii(src[i]);
    return out;
}

bool StartsWithNoCase(const QByteArray &hay, qsizetype pos, const char *lowerNeedle)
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

qsizetype IndexOfNoCase(const QByteArray &hay, const char *lowerNeedle, qsizetype from)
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
        if (StartsWithNoCase(hay, i, lowerNeedle))
            return i;
    }
    return -1;
}

bool IsValidUtf8(const QByteArray &bytes, bool *nonAscii)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    bool high = false;
    while (p < end) {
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

} // namespace tl
