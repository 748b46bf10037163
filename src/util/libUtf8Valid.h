#pragma once

#include <QByteArrayView>

namespace tl {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF); `nonAscii` tells whether any byte is above 0x7F. Sixteen bytes at a time where the
// processor can.
bool isValidUtf8(QByteArrayView bytes, bool *nonAscii = nullptr);

// The same judgement a byte at a time: the reference the block-wise one is tested against.
bool isValidUtf8Scalar(QByteArrayView bytes, bool *nonAscii = nullptr);

} // namespace tl
