#include "googletest.h"

#include "libBytes.h"

#include <random>
#include <string_view>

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

// The searches try sixteen places at a time by the needle's first and last byte; the byte-wise
// search compares every place. Haystacks of every length up to 80 bytes, so that each match
// stands at every place of a block and in the rest after the blocks, with letters in both cases,
// the non-letters whose bit 0x20 differs ("@" and "`"), and bytes above 0x7F whose low seven
// bits are letters.
struct TSearchRow
{
    std::string name;
    QByteArray sNeedle; // lower case, as indexOfNoCase takes it
};

class SearchAgrees : public ::testing::TestWithParam<TSearchRow>
{
};

qsizetype byteWiseNoCase(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    for (qsizetype at = std::max<qsizetype>(from, 0); at + needle.size() <= hay.size(); ++at) {
        qsizetype k = 0;
        while (k < needle.size() && lower(hay[at + k]) == needle[k])
            ++k;
        if (k == needle.size())
            return at;
    }
    return -1;
}

qsizetype byteWise(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    const size_t at = std::string_view(hay.data(), size_t(hay.size()))
                          .find(std::string_view(needle.data(), size_t(needle.size())),
                                size_t(std::max<qsizetype>(from, 0)));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

TEST_P(SearchAgrees, WithTheByteWiseSearch)
{
    const QByteArray needle = GetParam().sNeedle;
    const QByteArray alphabet("aAxXmMlL<?/@` \xC1\xE1hHeEdD&;[");
    std::mt19937 random(20261214);
    for (qsizetype length = 0; length <= 80; ++length) {
        for (int round = 0; round < 40; ++round) {
            QByteArray hay(length, Qt::Uninitialized);
            for (char &c : hay)
                c = alphabet[qsizetype(random() % size_t(alphabet.size()))];
            // Most rounds plant the needle in mixed case somewhere.
            if (round % 4 != 0 && length >= needle.size()) {
                const qsizetype at = qsizetype(random() % size_t(length - needle.size() + 1));
                for (qsizetype k = 0; k < needle.size(); ++k) {
                    const char c = needle[k];
                    hay[at + k] = (random() % 2 && c >= 'a' && c <= 'z') ? char(c - 32) : c;
                }
            }
            for (qsizetype from = -1; from <= length + 1; ++from) {
                ASSERT_EQ(tl::indexOfNoCase(hay, needle.constData(), from),
                          byteWiseNoCase(hay, needle, from))
                    << hay.toPercentEncoding().toStdString() << " from " << from;
                ASSERT_EQ(tl::indexOfBytes(hay, needle, from), byteWise(hay, needle, from))
                    << hay.toPercentEncoding().toStdString() << " from " << from;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SearchAgrees,
    ::testing::Values(TSearchRow{"OneLetter", "a"}, TSearchRow{"OneSign", "<"},
                      TSearchRow{"TwoLetters", "xm"}, TSearchRow{"Declaration", "<?xml"},
                      TSearchRow{"HeadEnd", "</head"}, TSearchRow{"SignsAroundLetters", "<a>"},
                      TSearchRow{"BacktickIsNotAt", "`x`"}, TSearchRow{"AtSign", "@l"},
                      TSearchRow{"LongerThanABlock", "<?xml lamed head <?xml"},
                      TSearchRow{"RareBytesInside", "a[x;e"}, TSearchRow{"Entity", "&nbsp;"},
                      TSearchRow{"AllCommon", "he<l"}),
    tltest::TRowName());

TEST(SearchNoCase, AnEmptyNeedleStandsWhereTheSearchStarts)
{
    EXPECT_EQ(tl::indexOfNoCase("abc", "", 2), 2);
    EXPECT_EQ(tl::indexOfNoCase("abc", "", 3), 3);
    EXPECT_EQ(tl::indexOfNoCase("abc", "", 4), -1);
}

} // namespace
