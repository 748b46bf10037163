/*
 * Tests TPieceTable, which holds a page as an ordered list of byte pieces, each with a type named
 * by text such as "code-3" or "tag-img". It also tests the sharedSlice helpers. Pieces are added
 * by appendPiece and grown by appendToLast, or are given at once as lists of texts and types;
 * setText replaces a piece and can mark it translated. After setSource, pieces whose bytes lie in
 * the page and follow on are kept as views into it rather than copied. Parameterized tables check
 * that this pointing path, and a table preallocated with reserve and adviseHugeRoom, hold the same
 * texts as a plain copying table.
 */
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
    // idOfTagType("img") gives the type named "tag-img", as the type(2) check below confirms.
    table.appendPiece("v", table.idOfTagType("img"));
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0], QByteArray("<p>"));
    EXPECT_EQ(table[1], QByteArray("Hello world"));
    EXPECT_EQ(table.type(0), QStringLiteral("code-3"));
    EXPECT_EQ(table.type(1), QStringLiteral("text-2"));
    EXPECT_EQ(table.type(2), QStringLiteral("tag-img"));
    EXPECT_EQ(table.idOfType(QStringLiteral("tag-img")), table.typeId(2));
    // A tag type marks its piece as an attribute value.
    EXPECT_TRUE(table.kind(2).isAttributeValue());
}

TEST(PieceTable, ListsRoundTrip)
{
    // An empty piece and a non-ASCII byte must both come back unchanged.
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
    // A QByteArray taken before setText must keep the old bytes.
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
    // 4999 % 26 is 7, so the last text is 40 'h' bytes.
    EXPECT_EQ(table[1], QByteArray(40, char('a' + 4999 % 26)));
}

TEST(PieceTable, SlicesOutliveTheTable)
{
    QByteArray slice;
    {
        TPieceTable table;
        table.appendPiece("first", TPieceTable::ptText2);
        table.appendPiece("second", TPieceTable::ptText2);
        // The slice must stay readable and writable after the table is destroyed at the closing
        // brace.
        slice = table[1];
    }
    EXPECT_EQ(slice, QByteArray("second"));
    slice += '!';
    EXPECT_EQ(slice, QByteArray("second!"));
}

TEST(PieceTable, SharedSliceWritesDetach)
{
    const QByteArray whole("abcdef");
    // Three bytes from offset 1: "bcd".
    QByteArray part = tl::sharedSlice(whole, 1, 3);
    EXPECT_EQ(part, QByteArray("bcd"));
    // Writing to the slice must leave `whole` untouched.
    part[0] = 'X';
    EXPECT_EQ(part, QByteArray("Xcd"));
    EXPECT_EQ(whole, QByteArray("abcdef"));
    // A zero length gives an empty array.
    EXPECT_TRUE(tl::sharedSlice(whole, 2, 0).isEmpty());
}

TEST(PieceTable, ASliceGrowsInABufferOfItsOwnSize)
{
    // A 1 MiB page: a grown slice that kept the page's buffer would show a capacity far above
    // 1024.
    const QByteArray page(1 << 20, 'x');
    QByteArray part = tl::sharedSlice(page, 10, 5);
    // appendToSlice grows the 5-byte slice to 8 bytes in a buffer sized for itself, not for the
    // whole page.
    tl::appendToSlice(part, "yz");
    tl::appendToSlice(part, '!');
    EXPECT_EQ(part, QByteArray("xxxxxyz!"));
    EXPECT_LT(part.capacity(), 1024);
    QByteArray other = tl::sharedSlice(page, 0, 3);
    // detachSlice gives the 3 bytes their own small buffer before the write below.
    tl::detachSlice(other);
    other[0] = 'a';
    EXPECT_EQ(other, QByteArray("axx"));
    EXPECT_LT(other.capacity(), 1024);
    // Neither slice wrote through to the page.
    EXPECT_EQ(page.count('x'), page.size());
}

} // namespace

namespace {

// One step of building a table: a piece or an append, of bytes from the page (`at`, `length`)
// or of bytes of their own (`text`).
struct TBuildStep
{
    // True starts a piece with appendPiece; false grows the last one with appendToLast.
    bool bNewPiece;
    qsizetype at;
    qsizetype length;
    // When non-null, these bytes are used and `at`/`length` are ignored.
    const char *text;
};

struct TBuildCase
{
    const char *name;
    QList<TBuildStep> steps;
};

// Prints the row by its name in gtest output.
void PrintTo(const TBuildCase &c, std::ostream *os)
{
    *os << c.name;
}

// The same steps on a table that knows the page and on one that copies everything.
void build(TPieceTable &table, const QByteArray &page, const QList<TBuildStep> &steps)
{
    for (const TBuildStep &step : steps) {
        // A null text takes bytes from the page itself, so a table given setSource can point at
        // them.
        const QByteArrayView bytes = step.text ? QByteArrayView(step.text)
                                               : QByteArrayView(page).sliced(step.at, step.length);
        if (step.bNewPiece)
            table.appendPiece(bytes, TPieceTable::ptText2);
        else
            table.appendToLast(bytes);
    }
}

class PiecesOfThePage : public ::testing::TestWithParam<TBuildCase>
{
};

TEST_P(PiecesOfThePage, HoldTheSameBytesAsCopiedPieces)
{
    const QByteArray page("<p class=\"x\">Hello  world.</p>\r\n<img alt=\"A\">");
    // The case offsets assume 45 bytes; for example, up_to_the_last_byte reads bytes 43 and 44.
    ASSERT_EQ(page.size(), 45);
    TPieceTable pointing;
    pointing.setSource(page);
    // Without setSource, this table copies every step's bytes.
    TPieceTable copying;
    build(pointing, page, GetParam().steps);
    build(copying, page, GetParam().steps);
    EXPECT_EQ(pointing.texts(), copying.texts());
    // Set again, the texts go their own way; a piece grown after that still reads right.
    pointing.setText(0, "set");
    copying.setText(0, "set");
    pointing.appendToLast("!");
    copying.appendToLast("!");
    EXPECT_EQ(pointing.texts(), copying.texts());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PiecesOfThePage,
    ::testing::Values(
        TBuildCase{"one_piece_in_steps_that_follow_on",
                   {{true, 0, 3, nullptr}, {false, 3, 10, nullptr}, {false, 13, 5, nullptr}}},
        TBuildCase{"steps_that_do_not_follow_on",
                   {{true, 0, 3, nullptr}, {false, 20, 4, nullptr}, {false, 24, 2, nullptr}}},
        TBuildCase{"bytes_of_their_own_between",
                   {{true, 0, 12, nullptr},
                    {false, 0, 0, "\""},
                    {false, 12, 1, nullptr},
                    {true, 13, 5, nullptr},
                    {true, 0, 0, "  "},
                    {false, 18, 2, nullptr}}},
        TBuildCase{"empty_pieces_and_appends",
                   {{true, 0, 0, nullptr},
                    {false, 0, 0, nullptr},
                    {false, 5, 3, nullptr},
                    {true, 0, 0, ""},
                    {true, 30, 0, nullptr},
                    {false, 30, 4, nullptr}}},
        TBuildCase{"the_same_bytes_twice",
                   {{true, 0, 4, nullptr}, {false, 0, 4, nullptr}, {true, 0, 4, nullptr}}},
        TBuildCase{"up_to_the_last_byte",
                   {{true, 40, 3, nullptr}, {false, 43, 2, nullptr}, {true, 0, 45, nullptr}}}),
    tltest::TRowName());

TEST(PieceTable, PiecesThatFollowOnInThePageAreNotCopied)
{
    const QByteArray page("<b>bold</b> and more");
    TPieceTable table;
    table.setSource(page);
    // "<b>" becomes piece 0, pointing at the start of the page.
    table.appendPiece(QByteArrayView(page).first(3), TPieceTable::ptInline3);
    table.appendPiece(QByteArrayView(page).sliced(3, 2), TPieceTable::ptText2);
    // Bytes 5 and 6 follow on from bytes 3 and 4, so piece 1 grows in place to "bold" and still
    // points at page + 3.
    table.appendToLast(QByteArrayView(page).sliced(5, 2));
    // A quote that is not taken from the page must be copied, so view(2) lies elsewhere.
    table.appendPiece("\"", TPieceTable::ptInline3);
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.view(0).data(), page.constData());
    EXPECT_EQ(table.view(1).data(), page.constData() + 3);
    EXPECT_EQ(table[1], QByteArray("bold"));
    EXPECT_EQ(table[2], QByteArray("\""));
    EXPECT_NE(table.view(2).data(), page.constData());
}

} // namespace

namespace {

// A table whose room is reserved for many pieces (a room of its own that starts a little before a
// huge page's boundary, partly advised for huge pages) holds what a table grown on the ordinary
// heap holds, also when it outgrows that room.
struct TRoomRow
{
    std::string name;
    // Pieces reserved up front in `roomy`.
    qsizetype iReserved;
    // Pieces appended to each table.
    qsizetype iPieces;
};

class PieceRoom : public ::testing::TestWithParam<TRoomRow>
{
};

TEST_P(PieceRoom, HoldsWhatAGrownTableHolds)
{
    const TRoomRow &row = GetParam();
    QByteArray page;
    // Each chunk "<b>n</b>" is at least 8 bytes, so the loop stops once the page passes iPieces *
    // 4 bytes.
    for (int n = 0; page.size() < row.iPieces * 4; ++n)
        page += "<b>" + QByteArray::number(n) + "</b>";
    TPieceTable roomy;
    TPieceTable grown;
    roomy.setSource(page);
    grown.setSource(page);
    // In OutgrowsALargeRoom, 450000 pieces exceed the 200000 reserved, so the table must grow past
    // its room.
    roomy.reserve(row.iReserved, 0);
    for (qsizetype i = 0; i < row.iPieces; ++i) {
        // Offsets wrap below size - 8, so each 3-byte view lies inside the page. Views start 4
        // bytes apart and never follow on, so each one is a new piece.
        const QByteArrayView bytes = QByteArrayView(page).sliced(i * 4 % (page.size() - 8), 3);
        const quint16 type = i % 2 ? TPieceTable::ptText2 : TPieceTable::ptCode3;
        roomy.appendPiece(bytes, type);
        grown.appendPiece(bytes, type);
        // adviseHugeRoom comes part way through: for 900 pieces, after 113 have been appended.
        if (i == row.iPieces / 8)
            roomy.adviseHugeRoom(row.iPieces);
    }
    ASSERT_EQ(roomy.size(), grown.size());
    EXPECT_EQ(roomy.types(), grown.types());
    // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print lists of up to 450000 texts.
    EXPECT_TRUE(roomy.texts() == grown.texts());
}

INSTANTIATE_TEST_SUITE_P(PieceTable, PieceRoom,
                         ::testing::Values(TRoomRow{"SmallRoom", 1000, 900},
                                           TRoomRow{"LargeRoom", 400000, 350000},
                                           TRoomRow{"OutgrowsALargeRoom", 200000, 450000}),
                         tltest::TRowName());

} // namespace
