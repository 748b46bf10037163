/*
 * Checks the CSV reading and quoting helpers on bytes and on decoded text. One table of byte
 * inputs runs through both the byte and the text entry points, so the two must split fields alike.
 * The incremental readers are also checked for the record number, the line where each record
 * begins, and the raw text of each record, all read after every readRecord call. The rows cover
 * quoted separators and line breaks, doubled quotes, empty lines and fields, and inputs that break
 * the quoting rules, where every byte must survive as text.
 */
#include "googletest.h"

#include "libCsv.h"
#include "libStrings.h"

#include <gmock/gmock.h>

#include <QList>
#include <QStringList>

namespace {

using Records = QList<QList<QByteArray>>;

// One row of the shared table: the raw input and the records it has to split into.
struct TRecordsRow
{
    const char *name;
    QByteArray data;
    Records records;
};

class CsvRecords : public ::testing::TestWithParam<TRecordsRow>
{
};

TEST_P(CsvRecords, ReadAsRfc4180)
{
    EXPECT_EQ(tl::readCsvRecords(GetParam().data), GetParam().records);
}

// Text and bytes follow one rule.
TEST_P(CsvRecords, TextReadsLikeBytes)
{
    // Builds the expected text records by decoding each expected byte field as UTF-8, so the text
    // reader is held to the byte table.
    QList<QStringList> expected;
    for (const QList<QByteArray> &record : GetParam().records) {
        QStringList fields;
        for (const QByteArray &field : record)
            fields << QString::fromUtf8(field);
        expected << fields;
    }
    // The input goes through the same UTF-8 decoding as the expected fields, so bytes that are not
    // valid UTF-8 still compare alike on both sides.
    EXPECT_EQ(tl::readCsvRecords(QString::fromUtf8(GetParam().data)), expected);
}

// Inside quotes each pair of quotes gives exactly one quote and no more: eight quotes in a row are
// the opening quote, three pairs and the closing quote, giving three quotes. A quote that opens a
// field but never closes stays in the field as text, and the line break still ends the record, so
// x,"a,b then c gives the fields x, "a and b, then a record c.
INSTANTIATE_TEST_SUITE_P(
    libCsv, CsvRecords,
    ::testing::Values(
        TRecordsRow{"Plain", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        TRecordsRow{"LastLineWithoutBreak", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        TRecordsRow{"EveryLineBreakEndsARecord", "a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        TRecordsRow{"EmptyLinesAreNoRecords", "\r\na\r\n\r\n\nb\r\n\r\n", {{"a"}, {"b"}}},
        TRecordsRow{"EmptyFields", "a,,\r\n,b", {{"a", "", ""}, {"", "b"}}},
        TRecordsRow{
            "DoubledQuoteIsOneQuote", "\"He said \"\"hi\"\"\",x", {{"He said \"hi\"", "x"}}},
        // No run of quotes is collapsed further than pairs.
        TRecordsRow{"QuoteRunsStayPairs", "\"Set x = \"\"\"\" here\"", {{"Set x = \"\" here"}}},
        TRecordsRow{"ThreePairs", "\"\"\"\"\"\"\"\"", {{"\"\"\""}}},
        TRecordsRow{"QuotedEmpty", "\"\",\"\"", {{"", ""}}},
        TRecordsRow{"QuotedSeparator", "\"a, b\",c", {{"a, b", "c"}}},
        TRecordsRow{
            "QuotedLineFeed", "\"one\ntwo\",x\r\nnext,y", {{"one\ntwo", "x"}, {"next", "y"}}},
        TRecordsRow{"QuotedCarriageReturn", "\"one\rtwo\",x", {{"one\rtwo", "x"}}},
        TRecordsRow{"QuotedCrLf", "\"one\r\ntwo\",x\r\n", {{"one\r\ntwo", "x"}}},
        TRecordsRow{"QuotedEmptyLine", "\"a\r\n\r\nb\"", {{"a\r\n\r\nb"}}},
        TRecordsRow{"LoneQuoteInUnquotedFieldStays", "5\" disk,x", {{"5\" disk", "x"}}},
        TRecordsRow{"QuotesInsideUnquotedFieldStay", "a\"b\"\"c,d", {{"a\"b\"\"c", "d"}}},
        TRecordsRow{"SpaceBeforeQuoteMakesItText", " \"a\",b", {{" \"a\"", "b"}}},
        // Files that break the rules lose nothing.
        TRecordsRow{"TextAfterClosingQuoteJoinsTheField", "\"a\"b,c", {{"ab", "c"}}},
        TRecordsRow{"UnclosedQuoteEndsWithItsLine", "x,\"a,b\r\nc", {{"x", "\"a", "b"}, {"c"}}},
        TRecordsRow{"OtherBytesUntouched",
                    "\xEF\xBB\xBFx,\xC3\xA9\xFF",
                    {{"\xEF\xBB\xBFx", "\xC3\xA9\xFF"}}}),
    tltest::TRowName());

TEST(libCsv, OtherSeparators)
{
    // A quoted separator is kept whatever the separator is, and a comma is plain text when the
    // separator is a tab.
    EXPECT_EQ(tl::readCsvRecords(QByteArray("a;\"b;c\";d"), ';'), (Records{{"a", "b;c", "d"}}));
    EXPECT_EQ(tl::readCsvRecords(QByteArray("a\tb,c"), '\t'), (Records{{"a", "b,c"}}));
}

// Error messages name the record and the line where it begins.
TEST(libCsv, ReaderCountsRecordsAndLines)
{
    const QByteArray data = "a,b\r\n\r\n\"multi\r\nline\",x\nlast\r\n";
    tl::TCsvReader reader(data);
    QList<QByteArray> fields;
    QList<QPair<int, int>> seen;
    QList<QByteArray> texts;
    while (reader.readRecord(fields)) {
        seen.append({reader.recordNumber(), reader.lineNumber()});
        // The record text is the record as written, with its quotes and inner line break, but
        // without the line break that ends it.
        texts.append(reader.recordText().toByteArray());
    }
    EXPECT_EQ(seen, (QList<QPair<int, int>>{{1, 1}, {2, 3}, {3, 5}}));
    EXPECT_EQ(texts, (QList<QByteArray>{"a,b", "\"multi\r\nline\",x", "last"}));
}

// Whatever CsvQuote writes, the reader gives back, line breaks and quote runs included.
TEST(libCsv, QuotedFieldsReadBackExactly)
{
    // The fields include a lone quote, runs of quotes, every kind of line break, outer spaces, a
    // tab and high bytes, which are all things that quoting has to protect.
    const QList<QByteArray> fields = {"plain",
                                      "",
                                      "a, b",
                                      "\"",
                                      "\"\"",
                                      "say \"\"hi\"\"\" now",
                                      "one\r\ntwo\rthree\nfour",
                                      " padded ",
                                      "\t",
                                      "\xC3\xA9\xFF"};
    QByteArray data;
    for (const QByteArray &field : fields)
        data += tl::CsvQuote(field) + ',';
    // The last field is followed by CRLF rather than a comma, so the record ends there and no
    // trailing empty field appears.
    data += tl::CsvQuote(QByteArray("end")) + "\r\n";
    QList<QByteArray> expected = fields;
    expected << "end";
    EXPECT_EQ(tl::readCsvRecords(data), Records{expected});
}

// Glossary and memory files: decoded text, the separator the translator chose, and the line
// where each record begins.
struct TTextRecordsRow
{
    const char *name;
    QString text;
    // The separator given to the reader; any other separator character in the text is ordinary
    // text.
    QChar sep;
    QList<QStringList> fields; // per record
    QList<int> lines;          // first line of each record
};

class CsvTextRecords : public ::testing::TestWithParam<TTextRecordsRow>
{
};

TEST_P(CsvTextRecords, ReadsFieldsAndLines)
{
    // The line number is read after each record, so it must report where that record began and not
    // where reading stopped.
    tl::TCsvTextReader reader(GetParam().text, GetParam().sep);
    QList<QStringList> fields;
    QList<int> lines;
    QStringList record;
    while (reader.readRecord(record)) {
        fields.append(record);
        lines.append(reader.lineNumber());
    }
    EXPECT_EQ(fields, GetParam().fields);
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    libCsv, CsvTextRecords,
    ::testing::Values(
        TTextRecordsRow{"plain",
                        QStringLiteral("Hello,Hallo"),
                        u',',
                        {{QStringLiteral("Hello"), QStringLiteral("Hallo")}},
                        {1}},
        TTextRecordsRow{"quoted_separator",
                        QStringLiteral("\"Hello, world\",\"Hallo, Welt\""),
                        u',',
                        {{QStringLiteral("Hello, world"), QStringLiteral("Hallo, Welt")}},
                        {1}},
        TTextRecordsRow{"doubled_quotes",
                        QStringLiteral("\"He said \"\"hi\"\"\",x"),
                        u',',
                        {{QStringLiteral("He said \"hi\""), QStringLiteral("x")}},
                        {1}},
        TTextRecordsRow{"quote_runs_not_collapsed",
                        QStringLiteral("\"Set x = \"\"\"\" here\",y"),
                        u',',
                        {{QStringLiteral("Set x = \"\" here"), QStringLiteral("y")}},
                        {1}},
        TTextRecordsRow{"lone_quote_in_plain_field",
                        QStringLiteral("5\" disk,5\" Diskette"),
                        u',',
                        {{QStringLiteral("5\" disk"), QStringLiteral("5\" Diskette")}},
                        {1}},
        TTextRecordsRow{"not_trimmed",
                        QStringLiteral("a, b"),
                        u',',
                        {{QStringLiteral("a"), QStringLiteral(" b")}},
                        {1}},
        TTextRecordsRow{"third_field",
                        QStringLiteral("a;b;c"),
                        u';',
                        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                        {1}},
        TTextRecordsRow{"other_separator_is_text",
                        QStringLiteral("Hello;Hallo"),
                        u',',
                        {{QStringLiteral("Hello;Hallo")}},
                        {1}},
        TTextRecordsRow{"line_breaks_inside_quotes",
                        QStringLiteral("\"one\r\ntwo\",\"eins\rzwei\"\nnext,x\r\n"),
                        u',',
                        {{QStringLiteral("one\r\ntwo"), QStringLiteral("eins\rzwei")},
                         {QStringLiteral("next"), QStringLiteral("x")}},
                        {1, 4}},
        TTextRecordsRow{"empty_lines_skipped",
                        QStringLiteral("\r\n\r\na,b\n\n\rc,d"),
                        u',',
                        {{QStringLiteral("a"), QStringLiteral("b")},
                         {QStringLiteral("c"), QStringLiteral("d")}},
                        {3, 6}},
        TTextRecordsRow{
            "trailing_separator",
            QStringLiteral("a,\r\nb,c"),
            u',',
            {{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QStringLiteral("c")}},
            {1, 2}},
        TTextRecordsRow{"text_after_closing_quote",
                        QStringLiteral("\"ab\"cd,e"),
                        u',',
                        {{QStringLiteral("abcd"), QStringLiteral("e")}},
                        {1}},
        TTextRecordsRow{"unclosed_quote_ends_with_its_line",
                        QStringLiteral("\"open,x\r\nb,c"),
                        u',',
                        {{QStringLiteral("\"open"), QStringLiteral("x")},
                         {QStringLiteral("b"), QStringLiteral("c")}},
                        {1, 2}},
        TTextRecordsRow{"empty_quoted_fields",
                        QStringLiteral("\"\",\"\""),
                        u',',
                        {{QString(), QString()}},
                        {1}}),
    tltest::TRowName());

TEST(libCsv, RecordTextIsTheLineAsWritten)
{
    // With ';' as separator the first line stays a single field, and the second line holds no
    // separator at all.
    tl::TCsvTextReader reader(QStringLiteral("x,y\r\nno separator here\r\n"), u';');
    QStringList record;
    ASSERT_TRUE(reader.readRecord(record));
    ASSERT_TRUE(reader.readRecord(record));
    // The record text is the line without its CRLF.
    EXPECT_EQ(reader.recordText(), QStringLiteral("no separator here"));
    EXPECT_EQ(reader.lineNumber(), 2);
    // The final CRLF ends the input without starting another record.
    EXPECT_FALSE(reader.readRecord(record));
}

} // namespace
