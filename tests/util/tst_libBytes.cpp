#include "googletest.h"

#include "libBytes.h"

namespace {

// Every text of up to seven bytes made of a letter, CR and LF: the quick test agrees with the
// normaliser, which is what it stands in for.
TEST(LineBreaks, NormalExactlyWhenTheNormaliserLeavesTheBytesAlone)
{
    const char alphabet[] = {'a', '\r', '\n'};
    for (int length = 0; length <= 7; ++length) {
        int combinations = 1;
        for (int k = 0; k < length; ++k)
            combinations *= 3;
        for (int n = 0; n < combinations; ++n) {
            QByteArray bytes;
            for (int k = 0, rest = n; k < length; ++k, rest /= 3)
                bytes += alphabet[rest % 3];
            EXPECT_EQ(tl::hasNormalLineBreaks(bytes), tl::normaliseLineBreaks(bytes) == bytes)
                << bytes.toPercentEncoding().toStdString();
        }
    }
}

} // namespace
