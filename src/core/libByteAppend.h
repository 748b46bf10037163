#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

namespace tl {

// Appends bytes to an array that has room for them without Qt's general insert, which allows
// for a shared array and for bytes from inside the array at every call: a page is written in
// tens of thousands of small appends. Otherwise, the general append. The array stays
// NUL-terminated: a QByteArray's block holds a byte beyond its capacity for that.
inline void appendBytes(QByteArray &out, const char *bytes, qsizetype size)
{
    QByteArray::DataPointer &d = out.data_ptr();
    if (size > 0 && !d.needsDetach() && d.freeSpaceAtEnd() >= size) {
        // The end is beyond every byte of the array: bytes from inside it do not overlap it.
        std::memcpy(d.data() + d.size, bytes, size_t(size));
        d.size += size;
        d.data()[d.size] = '\0';
        return;
    }
    out.append(bytes, size);
}

inline void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    appendBytes(out, bytes.data(), bytes.size());
}

inline void appendByte(QByteArray &out, char c)
{
    appendBytes(out, &c, 1);
}

} // namespace tl
