#include "googletest.h"

#include "libPieceTable.h"

namespace {

using tl::TPieceTable;

TEST(PieceTable, BuildsAtTheEndAndKeepsTypes)
{
    TPieceTable table;
    table.appendPiece("<p>", TPieceTable::ptCode3);
    table.appendPiece("Hello", TPieceTable::ptText2);
    table.appendToLast(' ');
    table.appendToLast("world");
    table.appendPiece("v", table.idOfTagType("img"));
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0], QByteArray("<p>"));
    EXPECT_EQ(table[1], QByteArray("Hello world"));
    EXPECT_EQ(table.type(0), QStringLiteral("code-3"));
    EXPECT_EQ(table.type(1), QStringLiteral("text-2"));
    EXPECT_EQ(table.type(2), QStringLiteral("tag-img"));
    EXPECT_EQ(table.idOfType(QStringLiteral("tag-img")), table.typeId(2));
    EXPECT_TRUE(table.kind(2).isAttributeValue());
}

TEST(PieceTable, ListsRoundTrip)
{
    const QList<QByteArray> texts = {"<b>", "", "x", "\xE9t\xE9"};
    const QStringList types = {QStringLiteral("code-inline-3"), QString(), QStringLiteral("text-1"),
                               QStringLiteral("tag-custom")};
    const TPieceTable table(texts, types);
    EXPECT_EQ(table.texts(), texts);
    EXPECT_EQ(table.types(), types);
}

TEST(PieceTable, APieceSetAgainLeavesEarlierCopiesAlone)
{
    TPieceTable table;
    table.appendPiece("one", TPieceTable::ptText2);
    table.appendPiece("two", TPieceTable::ptText2);
    const QByteArray before = table[0];
    table.setText(0, "uno", true);
    EXPECT_EQ(before, QByteArray("one"));
    EXPECT_EQ(table[0], QByteArray("uno"));
    EXPECT_TRUE(table.isTranslated(0));
    EXPECT_FALSE(table.isTranslated(1));
    // Many saves set the same pieces again and again: the texts stay right after the old ones
    // are dropped.
    for (int round = 0; round < 5000; ++round)
        table.setText(1, QByteArray(40, char('a' + round % 26)), true);
    EXPECT_EQ(table[0], QByteArray("uno"));
    EXPECT_EQ(table[1], QByteArray(40, char('a' + 4999 % 26)));
}

TEST(PieceTable, SlicesOutliveTheTable)
{
    QByteArray slice;
    {
        TPieceTable table;
        table.appendPiece("first", TPieceTable::ptText2);
        table.appendPiece("second", TPieceTable::ptText2);
        slice = table[1];
    }
    EXPECT_EQ(slice, QByteArray("second"));
    slice += '!';
    EXPECT_EQ(slice, QByteArray("second!"));
}

TEST(PieceTable, SharedSliceWritesDetach)
{
    const QByteArray whole("abcdef");
    QByteArray part = tl::sharedSlice(whole, 1, 3);
    EXPECT_EQ(part, QByteArray("bcd"));
    part[0] = 'X';
    EXPECT_EQ(part, QByteArray("Xcd"));
    EXPECT_EQ(whole, QByteArray("abcdef"));
    EXPECT_TRUE(tl::sharedSlice(whole, 2, 0).isEmpty());
}

TEST(PieceTable, ASliceGrowsInABufferOfItsOwnSize)
{
    const QByteArray page(1 << 20, 'x');
    QByteArray part = tl::sharedSlice(page, 10, 5);
    tl::appendToSlice(part, "yz");
    tl::appendToSlice(part, '!');
    EXPECT_EQ(part, QByteArray("xxxxxyz!"));
    EXPECT_LT(part.capacity(), 1024);
    QByteArray other = tl::sharedSlice(page, 0, 3);
    tl::detachSlice(other);
    other[0] = 'a';
    EXPECT_EQ(other, QByteArray("axx"));
    EXPECT_LT(other.capacity(), 1024);
    EXPECT_EQ(page.count('x'), page.size());
}

} // namespace
