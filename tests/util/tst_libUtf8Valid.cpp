#include "libUtf8Valid.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct TVerdict
{
    bool bValid;
    bool bNonAscii;
    bool operator==(const TVerdict &other) const = default;
};

TVerdict blockWise(const QByteArray &bytes)
{
    bool nonAscii = false;
    const bool valid = tl::isValidUtf8(bytes, &nonAscii);
    return {valid, valid && nonAscii};
}

TVerdict byteWise(const QByteArray &bytes)
{
    bool nonAscii = false;
    const bool valid = tl::isValidUtf8Scalar(bytes, &nonAscii);
    return {valid, valid && nonAscii};
}

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// Bytes around which the rules change: ASCII, the continuation ranges' edges, each kind of lead.
const QByteArray kEdges = QByteArray::fromHex("00417f808f909fa0bfc0c1c2dfe0edeff0f4f5ff");

// Every lead byte with every second byte and the edge values after it, placed at a moving
// offset in ASCII so that it falls inside a block, across a block boundary and into the rest
// that is judged byte by byte.
TEST(Utf8Validity, EverySequenceStartJudgedAsByteByByte)
{
    qsizetype checked = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (char third : kEdges) {
                for (char fourth : kEdges) {
                    const qsizetype at = 8 + checked % 41;
                    QByteArray page(at, 'a');
                    page += char(lead);
                    page += char(second);
                    page += third;
                    page += fourth;
                    page += QByteArray(checked % 7 == 0 ? 0 : 70 - page.size() % 16, 'b');
                    ++checked;
                    ASSERT_EQ(blockWise(page), byteWise(page)) << hex(page).constData();
                }
            }
        }
    }
}

// A character cut off by the end of the text, ending at every place of a block.
TEST(Utf8Validity, CharacterCutOffAtTheEnd)
{
    const QList<QByteArray> characters = {
        QByteArray("\xC3\xA9"),         QByteArray("\xE2\x82\xAC"),     QByteArray("\xED\x9F\xBF"),
        QByteArray("\xF0\x9F\x98\x80"), QByteArray("\xF4\x8F\xBF\xBF"),
    };
    for (const QByteArray &character : characters) {
        for (qsizetype keep = 1; keep <= character.size(); ++keep) {
            for (qsizetype lead = 64; lead < 64 + 20; ++lead) {
                const QByteArray page = QByteArray(lead, 'x') + character.first(keep);
                const TVerdict verdict = blockWise(page);
                EXPECT_EQ(verdict, byteWise(page)) << hex(page).constData();
                EXPECT_EQ(verdict.bValid, keep == character.size()) << hex(page).constData();
            }
        }
    }
}

// Real text in several scripts, then the same with single bytes changed at random.
TEST(Utf8Validity, TextWithRandomFaults)
{
    const QString sample = QStringLiteral("Grüße aus Zürich — Привет, мир! 日本語のテキスト، عربي "
                                          "‏עברית 😀 ✓ ABC abc 123\n");
    QByteArray text;
    while (text.size() < 4096)
        text += sample.toUtf8();
    ASSERT_EQ(blockWise(text), (TVerdict{true, true}));
    ASSERT_EQ(blockWise(QByteArray(4096, 'q')), (TVerdict{true, false}));

    QRandomGenerator random(20261214);
    for (int round = 0; round < 4000; ++round) {
        QByteArray page = text.first(64 + random.bounded(400));
        const int changes = 1 + random.bounded(3);
        for (int k = 0; k < changes; ++k)
            page[random.bounded(int(page.size()))] = char(random.bounded(256));
        ASSERT_EQ(blockWise(page), byteWise(page)) << hex(page).constData();
    }
}

} // namespace
