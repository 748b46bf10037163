#include "libLineBreaks.h"

#include "libByteAppend.h"
#include "libBytes.h"

#include <cstring>

namespace tl {

void TLineBreakNormaliser::normaliseFrom(QByteArray &out, qsizetype from)
{
    const qsizetype n = out.size() - from;
    if (n <= 0)
        return;
    const char *const p = out.constData() + from;
    const char *const end = p + n;
    const bool crAtEnd = end[-1] == '\r';
    // A LF that ends the line break of the last stretch's final CR is dropped.
    const bool skipLf = bCrBefore && p[0] == '\n';
    // Most stretches hold no line break, or CR LF ones only, and stay as they are: the first
    // break that is not already right is looked for from one break to the next.
    const char *wrong = skipLf ? p : nullptr;
    for (const char *at = wrong ? end : findLineBreak(p, end); at < end;
         at = findLineBreak(at, end)) {
        if (bLfOnly ? *at == '\n' : (*at == '\r' && at + 1 < end && at[1] == '\n')) {
            at += bLfOnly ? 1 : 2;
            continue;
        }
        wrong = at;
        break;
    }
    if (!wrong) {
        bCrBefore = false;
        return;
    }
    // Only the rest from the first wrong break is made again; the bytes before it stay.
    const qsizetype keep = wrong - out.constData();
    const qsizetype total = out.size();
    if (bLfOnly) {
        // A break becomes one byte, never more: made in place.
        char *const d = out.data();
        qsizetype w = keep;
        qsizetype r = skipLf ? keep + 1 : keep;
        while (r < total) {
            const qsizetype stop = findLineBreak(d + r, d + total) - d;
            std::memmove(d + w, d + r, size_t(stop - r));
            w += stop - r;
            if (stop == total)
                break;
            // Read before the LF is written: it may take the CR's place.
            r = stop + ((d[stop] == '\r' && stop + 1 < total && d[stop + 1] == '\n') ? 2 : 1);
            d[w++] = '\n';
        }
        out.truncate(w);
        bCrBefore = crAtEnd;
        return;
    }
    sSpare = QByteArray(wrong, total - keep);
    out.truncate(keep);
    const char *const in = sSpare.constData();
    const char *const inEnd = in + sSpare.size();
    const char *at = skipLf ? in + 1 : in;
    while (at < inEnd) {
        const char *const stop = findLineBreak(at, inEnd);
        appendBytes(out, at, stop - at);
        if (stop == inEnd)
            break;
        appendBytes(out, lineBreak());
        at = stop + ((*stop == '\r' && stop + 1 < inEnd && stop[1] == '\n') ? 2 : 1);
    }
    bCrBefore = crAtEnd;
}

void TLineBreakNormaliser::finish(QByteArray &out, qsizetype emptyUpTo) const
{
    if (out.size() > emptyUpTo && !out.endsWith(lineBreak()))
        out.append(lineBreak());
}

} // namespace tl
