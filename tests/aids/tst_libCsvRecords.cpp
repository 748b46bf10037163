// The RFC 4180 reading of glossary and memory files.

#include "aidsTestUtil.h"
#include "libCsvRecords.h"

using namespace tl;
using namespace Qt::StringLiterals;

namespace {

// One case: the input text and separator, with the fields each record must yield and the line on
// which each record begins.
struct TRecordsRow
{
    const char *name;
    QString text;
    QChar sep;
    QList<QStringList> fields; // per record
    QList<int> lines;          // first line of each record
};

class csvRecords : public ::testing::TestWithParam<TRecordsRow>
{
};

TEST_P(csvRecords, ReadsFieldsAndLines)
{
    TCsvRecordReader reader(GetParam().text, GetParam().sep);
    QList<QStringList> fields;
    QList<int> lines;
    QStringList record;
    while (reader.ReadRecord(record)) {
        fields.append(record);
        lines.append(reader.LineNumber());
    }
    EXPECT_EQ(fields, GetParam().fields);
    EXPECT_EQ(lines, GetParam().lines);
}

const TRecordsRow recordRows[] = {
    {"plain", u"Hello,Hallo"_s, u',', {{u"Hello"_s, u"Hallo"_s}}, {1}},
    {"quoted_separator",
     u"\"Hello, world\",\"Hallo, Welt\""_s,
     u',',
     {{u"Hello, world"_s, u"Hallo, Welt"_s}},
     {1}},
    {"doubled_quotes", u"\"He said \"\"hi\"\"\",x"_s, u',', {{u"He said \"hi\""_s, u"x"_s}}, {1}},
    {"quote_runs_not_collapsed",
     u"\"Set x = \"\"\"\" here\",y"_s,
     u',',
     {{u"Set x = \"\" here"_s, u"y"_s}},
     {1}},
    {"lone_quote_in_plain_field",
     u"5\" disk,5\" Diskette"_s,
     u',',
     {{u"5\" disk"_s, u"5\" Diskette"_s}},
     {1}},
    {"not_trimmed", u"a, b"_s, u',', {{u"a"_s, u" b"_s}}, {1}},
    {"third_field", u"a;b;c"_s, u';', {{u"a"_s, u"b"_s, u"c"_s}}, {1}},
    {"other_separator_is_text", u"Hello;Hallo"_s, u',', {{u"Hello;Hallo"_s}}, {1}},
    {"line_breaks_inside_quotes",
     u"\"one\r\ntwo\",\"eins\rzwei\"\nnext,x\r\n"_s,
     u',',
     {{u"one\r\ntwo"_s, u"eins\rzwei"_s}, {u"next"_s, u"x"_s}},
     {1, 4}},
    {"empty_lines_skipped",
     u"\r\n\r\na,b\n\n\rc,d"_s,
     u',',
     {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}},
     {3, 6}},
    {"trailing_separator", u"a,\r\nb,c"_s, u',', {{u"a"_s, QString()}, {u"b"_s, u"c"_s}}, {1, 2}},
    {"text_after_closing_quote", u"\"ab\"cd,e"_s, u',', {{u"abcd"_s, u"e"_s}}, {1}},
    {"unclosed_quote_ends_with_its_line",
     u"\"open,x\r\nb,c"_s,
     u',',
     {{u"\"open"_s, u"x"_s}, {u"b"_s, u"c"_s}},
     {1, 2}},
    {"empty_quoted_fields", u"\"\",\"\""_s, u',', {{QString(), QString()}}, {1}},
};

INSTANTIATE_TEST_SUITE_P(csv, csvRecords, ::testing::ValuesIn(recordRows), aidstest::TRowName());

// RecordText is the current record's line as written, without its line break. With ';' as the
// separator, a line without one still becomes a one-field record.
TEST(csvRecords, RecordTextIsTheLineAsWritten)
{
    TCsvRecordReader reader(u"x,y\r\nno separator here\r\n"_s, u';');
    QStringList record;
    ASSERT_TRUE(reader.ReadRecord(record));
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(reader.RecordText(), u"no separator here"_s);
    EXPECT_EQ(reader.LineNumber(), 2);
    EXPECT_FALSE(reader.ReadRecord(record));
}

} // namespace
