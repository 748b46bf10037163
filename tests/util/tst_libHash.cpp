#include "googletest.h"

#include "libHash.h"

#include <QCryptographicHash>

namespace {

using tltest::PrintTo;

struct THashCase
{
    const char *name;
    qsizetype size;
};

// SHA-256 works in blocks of 64 bytes, and the last block holds the length after a padding byte:
// the sizes around 56 and 64 take each way through the padding.
const THashCase kHashCases[] = {
    {"Empty", 0},
    {"OneByte", 1},
    {"LastBlockFull", 55},
    {"PaddingOverflows", 56},
    {"OneBelowBlock", 63},
    {"OneBlock", 64},
    {"OneAboveBlock", 65},
    {"TwoBlocks", 128},
    {"OneMegabyte", 1024 * 1024},
};

class Sha256 : public ::testing::TestWithParam<THashCase>
{
};

TEST_P(Sha256, GivesWhatQtGives)
{
    QByteArray bytes(GetParam().size, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xFF);
    const QByteArray ours = tl::sha256(bytes);
    EXPECT_EQ(ours.size(), 32);
    EXPECT_EQ(ours, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

// In steps of every size from 1 to 70 bytes (of a few sizes for large input), the digest of the
// whole.
TEST_P(Sha256, InStepsGivesTheDigestOfTheWhole)
{
    QByteArray bytes(GetParam().size, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xFF);
    const bool large = bytes.size() > 4096;
    for (qsizetype step = large ? 61 : 1; step <= (large ? 70000 : 70); step += large ? 7013 : 1) {
        tl::TSha256 hash;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            hash.add(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
        ASSERT_EQ(hash.result(), tl::sha256(bytes)) << "steps of " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Hash, Sha256, ::testing::ValuesIn(kHashCases), tltest::TRowName());

// The standard's own example, so that both sides cannot be wrong the same way.
TEST(Sha256, StandardExample)
{
    EXPECT_EQ(tl::sha256("abc").toHex(),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
