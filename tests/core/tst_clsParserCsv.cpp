/*
 * Tests tl::TParserCsv on files written to temporary folders. Single-row cases cover field
 * splitting and quoting; a ragged file has mixed line breaks; another case writes back with the
 * UTF-8 mark; the last uses an unreadable path. Items are indexed as ReadItem(column, row).
 */
#include "coreTestUtil.h"

#include "clsParserCsv.h"
#include "libErrors.h"

#include <QTemporaryDir>

namespace {

// Table rows print as their names.
using tltest::PrintTo;

struct LineCase
{
    const char *name;
    QByteArray line;
    QList<QByteArray> fields;
};

class CsvLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CsvLines, ReadsFieldsOfOneRow)
{
    QTemporaryDir dir;
    tl::TParserCsv csv;
    // "\r\n" is appended so that each case is a complete row.
    csv.LoadFromFile(
        tltest::writeFile(dir.filePath(QStringLiteral("l.csv")), GetParam().line + "\r\n"));
    ASSERT_EQ(csv.iRowCount, 1);
    ASSERT_EQ(csv.iColCount, GetParam().fields.size());
    for (int c = 0; c < csv.iColCount; ++c)
        EXPECT_EQ(csv.ReadItem(c, 0), GetParam().fields[c]) << "column " << c;
}

// Quoted commas stay inside a field, doubled quotes read as one, spaces after a comma are kept,
// and a trailing comma makes an empty last column.
INSTANTIATE_TEST_SUITE_P(Table, CsvLines,
                         ::testing::Values(LineCase{"plain", "Hello,Hallo", {"Hello", "Hallo"}},
                                           LineCase{"quoted_commas",
                                                    "\"Hello, world\",\"Hallo, Welt\"",
                                                    {"Hello, world", "Hallo, Welt"}},
                                           LineCase{"doubled_quotes",
                                                    "\"He said \"\"hi\"\"\",x",
                                                    {"He said \"hi\"", "x"}},
                                           LineCase{"third_column", "a,b,c", {"a", "b", "c"}},
                                           LineCase{"not_trimmed", "a, b", {"a", " b"}},
                                           LineCase{"empty_middle", "a,,c", {"a", "", "c"}},
                                           LineCase{"empty_last", "a,", {"a", ""}}),
                         tltest::TRowName());

TEST(ParserCsv, EveryColumnKeepsOneEntryPerRow)
{
    QTemporaryDir dir;
    tl::TParserCsv csv;
    // The blank line is not a row, and LF and a lone CR also end rows, which gives four rows. The
    // widest row has three columns, and shorter rows are padded, so each column holds four
    // entries.
    csv.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("e.csv")),
                                       "one,\r\n\r\ntwo,zwei,2\nthree,,drei\rfour,vier\r\n"));
    ASSERT_EQ(csv.iRowCount, 4);
    ASSERT_EQ(csv.iColCount, 3);
    for (const auto &column : std::as_const(csv.items))
        EXPECT_EQ(column.size(), 4);
    EXPECT_EQ(csv.ReadItem(1, 0), QByteArray());
    EXPECT_EQ(csv.ReadItem(1, 1), QByteArray("zwei"));
    EXPECT_EQ(csv.ReadItem(2, 0), QByteArray());
    EXPECT_EQ(csv.ReadItem(2, 2), QByteArray("drei"));
    EXPECT_EQ(csv.ReadItem(1, 3), QByteArray("vier"));
    EXPECT_EQ(csv.ReadItem(3, 0), QByteArray());
    // A row or column outside the table reads as empty bytes.
    EXPECT_EQ(csv.ReadItem(0, 4), QByteArray());
    EXPECT_EQ(csv.ReadItem(-1, 0), QByteArray());
}

TEST(ParserCsv, WritesEveryFieldQuotedWithTheMark)
{
    QTemporaryDir dir;
    const QString path = tltest::writeFile(dir.filePath(QStringLiteral("w.csv")),
                                           "\xEF\xBB\xBF\"Hello, world\",\"Hallo, Welt\"\n");
    tl::TParserCsv csv;
    csv.LoadFromFile(path);
    EXPECT_TRUE(csv.bHasUtf8Marker);
    csv.WriteItem(1, 0, "Say \"hi\"");
    // Row 5 does not exist, so this write leaves the table unchanged.
    csv.WriteItem(1, 5, "ignored");
    ASSERT_TRUE(csv.SaveToFile(path));
    // The mark is kept and every field is quoted, with its quotes doubled. Rows end in CR LF,
    // though the input ended in LF.
    EXPECT_EQ(tltest::readFile(path),
              QByteArray("\xEF\xBB\xBF\"Hello, world\",\"Say \"\"hi\"\"\"\r\n"));
}

TEST(ParserCsv, UnreadableFileRaises)
{
    tl::TParserCsv csv;
    // Loading a path that cannot be read must throw rather than leave an empty table.
    EXPECT_THROW(csv.LoadFromFile(QStringLiteral("/nonexistent/x.csv")), tl::TFileError);
}

} // namespace
