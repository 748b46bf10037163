#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// zlib streams (RFC 1950, with their Adler-32 trailer) as the installer payload holds them, one
// after the other with nothing in between.
namespace tl::zstream {

// Receives the inflated bytes piece by piece; false stops the inflation (a write failed).
using TSink = std::function<bool(QByteArrayView)>;

struct TInflated
{
    bool bOk = false;     // the stream ended with a valid trailer after exactly the size asked
    qsizetype iEnd = 0;   // offset of the byte after the stream, when it ended
    bool bEnded = false;  // the stream reached its end (even if its size was wrong)
    qint64 iProduced = 0; // bytes handed to the sink
};

// Inflates the stream that begins at `offset` of `data`, which must give exactly `size` bytes.
// Inflation stops as soon as the stream would give more, so a damaged size cannot make it
// produce more than it promised.
TInflated InflateExact(QByteArrayView data, qsizetype offset, qint64 size, const TSink &sink);

// The bytes of the stream at `offset`, which must inflate to exactly `size` bytes, or nothing
// (`ok` false) when it does not or when `size` exceeds `maxSize`.
QByteArray InflateToBytes(QByteArrayView data, qsizetype offset, qint64 size, qint64 maxSize,
                          TInflated &result);

// One zlib stream at the best compression (header bytes 78 DA).
QByteArray DeflateBest(QByteArrayView data);

} // namespace tl::zstream
