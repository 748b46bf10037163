#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tl {

// Makes the line breaks of a page CR LF (or LF) while it is appended to, stretch by stretch:
// the page that results is what setLineBreaks makes of the whole, without a copy of the whole.
// A CR at the end of one stretch and a LF at the start of the next are one line break, as they
// are in the whole.
class TLineBreakNormaliser
{
public:
    explicit TLineBreakNormaliser(bool lfOnly) : bLfOnly(lfOnly) {}

    QByteArrayView lineBreak() const
    {
        return bLfOnly ? QByteArrayView("\n") : QByteArrayView("\r\n");
    }
    // The line breaks of out[from..], the stretch appended since the last call, made so.
    void normaliseFrom(QByteArray &out, qsizetype from);
    // The final line break setLineBreaks gives content that does not end with one; content up
    // to `emptyUpTo` bytes (a byte-order mark) counts as empty and gets none.
    void finish(QByteArray &out, qsizetype emptyUpTo = 0) const;

private:
    bool bLfOnly;
    bool bCrBefore = false; // the stretches so far ended with a CR, made a line break already
    QByteArray sSpare;
};

} // namespace tl
