// Conversion in blocks takes shortcuts past the UTF-16 text: well-formed UTF-8 goes straight
// into the target's table (or through as it is, to UTF-8), and a single-byte charset goes
// straight to UTF-8 with the entity pass made on the bytes. Every shortcut must give the bytes
// and the failure count that decoding, the entity pass and encoding give (the whole way), on
// every character a table maps, on characters it lacks, on malformed UTF-8 wherever blocks end,
// and on the pages of the shared corpus.

#include "convertTestUtil.h"
#include "libBytes.h"

#include <QByteArrayList>

#include <iterator>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using tl::TConvertRequest;

using tltest::PrintTo;

using converttest::TResult;

class DirectConversion : public converttest::TConversionTest
{
protected:
    // The block way, wherever blocks end, against the whole way; returns how many block sizes
    // went in blocks.
    int compareBlocks(const QString &file, const QString &from, const QString &to, bool readId,
                      std::initializer_list<qsizetype> blockSizes)
    {
        const TConvertRequest r{file, path(u"out"_s), from, to, readId, false};
        const TResult expected = whole(r);
        int byBlocks = 0;
        for (const qsizetype block : blockSizes) {
            for (const qsizetype prefix : {qsizetype(1), qsizetype(1 << 20)}) {
                const std::optional<TResult> got = inBlocks(r, {block, prefix});
                if (!got)
                    continue;
                ++byBlocks;
                EXPECT_EQ(*got, expected) << "blocks of " << block << ", start up to " << prefix;
                if (*got != expected)
                    return byBlocks;
            }
        }
        return byBlocks;
    }
};

// ---------------------------------------------------------------------------------------------
// The validity rule of the shortcuts is the decoder's: what it reads without a replacement.

struct TUtf8Case
{
    const char *name;
    const char *bytes;
};

const TUtf8Case kMalformed[] = {
    {"LoneContinuation", "a\x80z"},
    {"OverlongTwoBytes", "\xC0\xAF"},
    {"OverlongTwoBytesHighest", "\xC1\xBF"},
    {"OverlongThreeBytes", "\xE0\x9F\xBF"},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF"},
    {"HighSurrogate", "\xED\xA0\x80"},
    {"LowSurrogate", "\xED\xBF\xBF"},
    {"BeyondUnicode", "\xF4\x90\x80\x80"},
    {"LeadF5", "\xF5\x80\x80\x80"},
    {"LeadFF", "\xFF"},
    {"CutAfterLead", "\xE6\x97"},
    {"CutFourBytes", "\xF0\x9F\x98"},
    {"LeadThenAscii", "\xC3("},
    {"AsciiRunThenCut", "abcdefghijklmnop\xE6"},
};

class Utf8Validity : public ::testing::TestWithParam<TUtf8Case>
{
};

TEST_P(Utf8Validity, MalformedIsWhatTheDecoderReplaces)
{
    const QByteArray bytes(GetParam().bytes);
    EXPECT_FALSE(tl::isValidUtf8(bytes));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QChar(0xFFFD)));
}

INSTANTIATE_TEST_SUITE_P(Charsets, Utf8Validity, ::testing::ValuesIn(kMalformed),
                         tltest::TRowName());

// Every code point, noncharacters included, is well-formed and read unchanged.
TEST(Utf8ValidityAll, EveryCharacterIsReadUnchanged)
{
    for (char32_t u = 1; u <= 0x10FFFF; u += (u < 0x10000 ? 1 : 97)) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&u, 1);
        const QByteArray bytes = text.toUtf8();
        ASSERT_TRUE(tl::isValidUtf8(bytes)) << "U+" << std::hex << unsigned(u);
        ASSERT_EQ(QString::fromUtf8(bytes), text) << "U+" << std::hex << unsigned(u);
    }
    for (const char32_t u : {char32_t(0xFFFE), char32_t(0xFFFF), char32_t(0xFDD0),
                             char32_t(0x10FFFF), char32_t(0x1FFFE)})
        EXPECT_EQ(QString::fromUtf8(QString::fromUcs4(&u, 1).toUtf8()).toUcs4().value(0), u);
}

// ---------------------------------------------------------------------------------------------
// Every character a table maps, and more it lacks.

struct TTableCase
{
    const char *name;
    const char16_t *id;
};

const TTableCase kTables[] = {
    {"ShiftJis", u"shiftjis"}, {"Big5", u"big5"},     {"Gb2312", u"gb2312"},
    {"Hangul", u"hangul"},     {"Johab", u"johab"},   {"Cp1251", u"cp1251"},
    {"Cp1252", u"cp1252"},     {"Latin1", u"8859_1"}, {"Koi8R", u"koi8_r"},
};
const TTableCase kUtf8 = {"Utf8", u"utf_8"};

class EveryCharacter : public DirectConversion, public ::testing::WithParamInterface<TTableCase>
{
};
// The codes of each table; UTF-8 has none to walk through.
class EveryTableCode : public DirectConversion, public ::testing::WithParamInterface<TTableCase>
{
};

// Every BMP character (a NUL, line breaks and the noncharacters among them), then characters
// outside the BMP, as UTF-8 text, into each table.
TEST_P(EveryCharacter, FromUtf8AsDecodingAndEncoding)
{
    QString text;
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (!QChar::isSurrogate(u))
            text += QChar(char16_t(u));
        if (u % 64 == 0)
            text += u' ';
    }
    for (const char32_t u : {char32_t(0x1F600), char32_t(0x20000), char32_t(0x10FFFF)})
        text += QString::fromUcs4(&u, 1);
    const QString file = write(u"every.txt"_s, text.toUtf8());
    EXPECT_EQ(
        compareBlocks(file, u"utf_8"_s, QString::fromUtf16(GetParam().id), false, {5, 61, 4096}),
        6);
}

// Every byte, and every pair of a byte above 0x7F and another (every code of a double-byte
// table, and lead bytes before markup), in text and in a page with references between, to
// UTF-8.
TEST_P(EveryTableCode, ToUtf8AsDecodingAndEncoding)
{
    const QString id = QString::fromUtf16(GetParam().id);
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0x20; trail < 0x100; ++trail)
            every += char(lead), every += char(trail);
    }
    QByteArray page = "<html><head><title>t</title></head><body>\n";
    for (qsizetype at = 0; at < every.size(); at += 997)
        page += every.mid(at, 997) + "&eacute;&#233;&#38;&nbsp &amp";
    page += "</body></html>";
    const QString pageFile = write(u"every.htm"_s, page);
    const QString textFile = write(u"every.txt"_s, every);
    EXPECT_GT(compareBlocks(pageFile, id, u"utf_8"_s, false, {3, 64, 4096}), 0);
    EXPECT_GT(compareBlocks(textFile, id, u"utf_8"_s, false, {3, 64, 4096}), 0);
}

std::vector<TTableCase> tablesAndUtf8()
{
    std::vector<TTableCase> targets(std::begin(kTables), std::end(kTables));
    targets.push_back(kUtf8);
    return targets;
}

INSTANTIATE_TEST_SUITE_P(Charsets, EveryCharacter, ::testing::ValuesIn(tablesAndUtf8()),
                         tltest::TRowName());
INSTANTIATE_TEST_SUITE_P(Charsets, EveryTableCode, ::testing::ValuesIn(kTables),
                         tltest::TRowName());

// ---------------------------------------------------------------------------------------------
// Random pages of pieces that try the shortcuts' edges.

const QByteArrayList kHead = {"<html>", "<head>", "</head>", "<meta charset=\"utf-8\">",
                              "<title>x</title>"};
const QByteArrayList kPieces = {
    " ", "\n", "\r", "\r\n", "\t", ";", "&", "&#", "&amp;", "&eacute;", "&nbsp", "&#38;", "&#x26;",
    "&#233;", "&#116;", "&#x1F600;", "&#55357;", "&#1234567;", "a&b=c&d", "<b>", "</b>", "<p>",
    "<\x81head>", "words and more words", "x",
    // UTF-8, well-formed and malformed, and codes of double-byte and single-byte tables.
    "caf\xC3\xA9", "\xD0\x9F\xD1\x80", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80",
    "\xEF\xBB\xBF", "\xEF\xBF\xBF", "\xE6\x97", "\xF0\x9F", "\xC0\xAF", "\xED\xA0\x80", "\x80",
    "\xFF", "\x81", "\x98", "\x82\xA0", "\xA4\x40", "\xE9t\xE9", "NUL"};
// Rarer, since each sends the page the whole way: markup that only the entity pass makes, markup
// around a code without a character, the noncharacter the entity pass marks with.
const QByteArrayList kRarePieces = {"<he&#97;d>", "</he&#x61;d>", "<h&#116;ml>",
                                    "<\x98xml version=\"1.0\"?>", "\xEF\xB7\x90"};

// A page with its head, with only "<html>", or a text without markup, then random pieces.
QByteArray randomPage(std::mt19937 &random, int pieces, int kind)
{
    const auto pick = [&random](const QByteArrayList &from) {
        return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
    };
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray page;
    if (kind == 0) {
        for (const QByteArray &markup : kHead)
            page += markup;
    } else if (kind == 1) {
        page += "<html>";
    }
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece = pick(percent(random) == 0 ? kRarePieces : kPieces);
        page += piece == "NUL" ? QByteArray(1, '\0') : piece;
    }
    return page;
}

struct TPageCase
{
    const char *name;
    const char16_t *from;
    const char16_t *to;
    const char16_t *file;
};

const TPageCase kPages[] = {
    {"Cp1251ToUtf8Page", u"cp1251", u"utf_8", u"page.htm"},
    {"Cp1252ToUtf8Page", u"cp1252", u"utf_8", u"page.htm"},
    {"Latin7ToUtf8Page", u"8859_7", u"utf_8", u"page.htm"},
    {"Cp1251ToUtf8Text", u"cp1251", u"utf_8", u"page.txt"},
    {"Utf8ToShiftJisPage", u"utf_8", u"shiftjis", u"page.htm"},
    {"Utf8ToBig5Text", u"utf_8", u"big5", u"page.txt"},
    {"Utf8ToCp1251Text", u"utf_8", u"cp1251", u"page.txt"},
    {"Utf8ToUtf8Text", u"utf_8", u"utf_8", u"page.txt"},
    {"Utf8ToUtf8Page", u"utf_8", u"utf_8", u"page.html"},
    {"ShiftJisToUtf8Page", u"shiftjis", u"utf_8", u"page.htm"},
    {"Big5ToUtf8Text", u"big5", u"utf_8", u"page.txt"},
    {"HangulToUtf8Page", u"hangul", u"utf_8", u"page.htm"},
};

class DirectPages : public DirectConversion, public ::testing::WithParamInterface<TPageCase>
{
};

TEST_P(DirectPages, GiveWhatTheWholeFileGives)
{
    const TPageCase &c = GetParam();
    std::mt19937 random(20261214);
    int byBlocks = 0;
    for (int page = 0; page < 25; ++page) {
        const QByteArray bytes = randomPage(random, 10 + page * 8,
                                            page % 4 == 3   ? 1
                                            : page % 8 == 5 ? 2
                                                            : 0);
        const QString file = write(QString::fromUtf16(c.file), bytes);
        const int pageBlocks = compareBlocks(file, QString::fromUtf16(c.from),
                                             QString::fromUtf16(c.to), false, {1, 3, 7, 64});
        ASSERT_FALSE(HasFailure())
            << "page " << page << ": " << bytes.toPercentEncoding().constData();
        byBlocks += pageBlocks;
    }
    // Most pages keep their head in the first block: the block way was taken.
    EXPECT_GT(byBlocks, 25 * 4 * 2 / 4);
}

INSTANTIATE_TEST_SUITE_P(Charsets, DirectPages, ::testing::ValuesIn(kPages), tltest::TRowName());

// A code without a character decodes as "?": beyond the first block, "<", such a code and
// "xml" make an XML declaration in the text that the bytes do not show, and the page must go
// the way the whole page goes.
TEST_F(DirectConversion, UnmappedCodeCompletingMarkupLaterOn)
{
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1251\"></head><body>";
    for (int i = 0; i < 50; ++i)
        page += "<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>\n";
    page += "<\x98xml version=\"1.0\" encoding=\"koi8-r\"?></body></html>";
    const QString file = write(u"late.htm"_s, page);
    compareBlocks(file, u"cp1251"_s, u"utf_8"_s, true, {16, 64, 4096});
    const TResult expected = whole({file, path(u"out"_s), u"cp1251"_s, u"utf_8"_s, true, false});
    EXPECT_TRUE(expected.bytes.contains("<?xml version=\"1.0\" encoding=\"utf-8\"?>"))
        << expected.bytes.right(80).constData();
}

// ---------------------------------------------------------------------------------------------
// The pages of the shared corpus, read by their declarations, into UTF-8 and a double-byte table.

TEST_F(DirectConversion, CorpusPagesGiveWhatTheWholeFileGives)
{
    const QList<QJsonObject> manifest = tltest::corpusManifest();
    if (manifest.isEmpty())
        GTEST_SKIP() << "the shared corpus (../shared/corpus or $TL_CORPUS) is not available";
    int byBlocks = 0;
    for (const QJsonObject &entry : manifest) {
        const QString file = tltest::corpusDir() + u'/' + entry.value(u"file").toString();
        for (const QString &to : {u"utf_8"_s, u"shiftjis"_s}) {
            byBlocks += compareBlocks(file, u"8859_1"_s, to, true, {4096});
            ASSERT_FALSE(HasFailure())
                << entry.value(u"file").toString().toStdString() << " to " << to.toStdString();
        }
    }
    EXPECT_GT(byBlocks, manifest.size() * 2);
}

} // namespace
