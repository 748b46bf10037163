#include "libLineBreaks.h"

#include "libBytes.h"


namespace tl {

void TLineBreakNormaliser::normaliseFrom(QByteArray &out, qsizetype from)
{
    const qsizetype n = out.size() - from;
    if (n <= 0)
        return;
    const char *p = out.constData() + from;
    // Most stretches hold no line break, or CR LF ones only, and stay as they are.
    bool normal = !(bCrBefore && p[0] == '\n');
    for (qsizetype i = findLineBreak(p, p + n) - p; normal && i < n; ++i) {
        const char c = p[i];
        if (c == '\r') {
            if (bLfOnly || i + 1 == n || p[i + 1] != '\n')
                normal = false;
            else
                ++i;
        } else if (c == '\n' && !bLfOnly) {
            normal = false;
        }
    }
    if (normal) {
        bCrBefore = false;
        return;
    }
    sSpare = QByteArray(p, n);
    out.truncate(from);
    const char *in = sSpare.constData();
    qsizetype at = bCrBefore && in[0] == '\n' ? 1 : 0;
    while (at < n) {
        qsizetype stop = at;
        while (stop < n && in[stop] != '\r' && in[stop] != '\n')
            ++stop;
        out.append(in + at, stop - at);
        if (stop == n)
            break;
        out.append(lineBreak());
        at = stop + ((in[stop] == '\r' && stop + 1 < n && in[stop + 1] == '\n') ? 2 : 1);
    }
    bCrBefore = in[n - 1] == '\r';
}

void TLineBreakNormaliser::finish(QByteArray &out, qsizetype emptyUpTo) const
{
    if (out.size() > emptyUpTo && !out.endsWith(lineBreak()))
        out.append(lineBreak());
}

} // namespace tl
