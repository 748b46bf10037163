/*
 * Inflates and deflates the payload's zlib streams. InflateExact drives one z_stream over an input
 * view, feeding it in slices small enough for zlib's 32-bit counts and draining output through a
 * fixed buffer whose contents go to the sink piece by piece. It stops as soon as the output would
 * pass the promised size. InflateToBytes wraps it with a sink that collects the pieces, and
 * DeflateBest compresses a whole buffer in one call.
 */
#include "libZStream.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace tl::zstream {

namespace {

// Size of the output buffer; one inflate call hands at most this many bytes to the sink.
constexpr qsizetype iOutChunk = 256 * 1024;
// zlib counts input in 32-bit units; larger inputs are fed in slices.
constexpr qsizetype iInSlice = qsizetype(1) << 30;

// Owns one inflation z_stream; bReady records whether inflateInit succeeded, and the destructor
// calls inflateEnd on it.
class TInflater
{
public:
    TInflater() { bReady = inflateInit(&zs) == Z_OK; }
    ~TInflater() { inflateEnd(&zs); }
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;

    // Value-initialised so zalloc, zfree, opaque and the input fields are zero before inflateInit,
    // which makes zlib use its default allocators.
    z_stream zs{};
    bool bReady = false;
};

} // namespace

TInflated InflateExact(QByteArrayView data, qsizetype offset, qint64 size, const TSink &sink)
{
    TInflated result;
    if (offset < 0 || offset > data.size() || size < 0)
        return result;
    TInflater inflater;
    if (!inflater.bReady)
        return result;
    z_stream &zs = inflater.zs;
    std::array<Bytef, iOutChunk> out;
    qsizetype pos = offset;
    for (;;) {
        // Refills only once zlib has used up the previous slice; pos is the first byte not yet
        // given to zlib.
        if (zs.avail_in == 0 && pos < data.size()) {
            const qsizetype n = std::min(data.size() - pos, iInSlice);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data() + pos));
            zs.avail_in = uInt(n);
            pos += n;
        }
        zs.next_out = out.data();
        zs.avail_out = uInt(out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = qint64(out.size()) - zs.avail_out;
        if (got > 0) {
            // Checked before the sink sees the piece: with size 10 and 8 already produced, a piece
            // of 4 returns with bOk false and none of those bytes are delivered.
            if (got > size - result.iProduced)
                return result; // more than the entry promised
            if (!sink(QByteArrayView(reinterpret_cast<const char *>(out.data()), got)))
                return result;
            result.iProduced += got;
        }
        if (rc == Z_STREAM_END) {
            result.bEnded = true;
            // The bytes of the slice that zlib did not consume lie past the trailer, so pos minus
            // avail_in is the offset right after the stream.
            result.iEnd = pos - zs.avail_in;
            result.bOk = result.iProduced == size;
            return result;
        }
        // With no input left and nothing more to feed, the stream is cut short; with input still
        // to come, a buffer error only means the loop must refill.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && pos == data.size())
            return result; // the data ends inside the stream
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return result; // corrupt data or a wrong trailer
    }
}

QByteArray InflateToBytes(QByteArrayView data, qsizetype offset, qint64 size, qint64 maxSize,
                          TInflated &result)
{
    QByteArray bytes;
    // A stream over maxSize is still inflated to check it, but nothing is kept and the result
    // counts as failed.
    const bool keep = size <= maxSize;
    if (keep)
        bytes.reserve(qsizetype(std::min<qint64>(size, iOutChunk * 4)));
    result = InflateExact(data, offset, size, [&](QByteArrayView piece) {
        if (keep)
            bytes.append(piece);
        return true;
    });
    if (!result.bOk || !keep) {
        result.bOk = false;
        return {};
    }
    return bytes;
}

QByteArray DeflateBest(QByteArrayView data)
{
    // compressBound is the worst-case output length; compress2 replaces it with the real length,
    // to which the buffer is then cut. On failure the result is empty.
    uLong bound = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &bound,
                  reinterpret_cast<const Bytef *>(data.data()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.truncate(qsizetype(bound));
    return out;
}

} // namespace tl::zstream
