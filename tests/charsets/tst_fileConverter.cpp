// A file converted in blocks must come out byte for byte as the whole file in memory does,
// wherever the blocks end: the block way is checked against the whole way on generated pages cut
// into blocks of every small size.

#include "convertTestUtil.h"

#include <QByteArrayList>

#include <random>

using namespace Qt::StringLiterals;

namespace {

using tl::TConvertRequest;

using tltest::PrintTo;

using converttest::TResult;

class FileConverter : public converttest::TConversionTest
{
protected:
    TConvertRequest request(const QString &file, const QString &from, const QString &to,
                            bool readId = true, bool legacy = false)
    {
        return {file, path(u"out"_s), from, to, readId, legacy};
    }
};

// Pieces a page is made of: markup that decides the kind and the declaration, references of
// every sort (kept, un-escaped, cut off), line breaks of every sort, byte-order marks, and bytes
// that are malformed in the charsets of the test.
const QByteArrayList kMarkup = {
    "<html>",
    "<head>",
    "</head>",
    "<?xml version=\"1.0\"?>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
    "<meta charset=\"utf-8\">",
    "<META CHARSET=shift_jis>"};
const QByteArrayList kText = {"<body>",
                              "&amp;",
                              "&eacute;",
                              "&#38;",
                              "&#x26;",
                              "&#233;",
                              "&#1234567;",
                              "&#x1F600;",
                              "&nbsp",
                              "&#",
                              "&",
                              ";",
                              " ",
                              "\t",
                              "\r",
                              "\n",
                              "\r\n",
                              "\xEF\xBB\xBF",
                              "caf\xC3\xA9",
                              "\xE6\x97\xA5\xE6\x9C\xAC",
                              "\xF0\x9F\x98\x80",
                              "\xE6\x97",
                              "\x81",
                              "\x82\xA0",
                              "\xA4\x40",
                              "\xC0\xAF",
                              "\xFF",
                              "words and more words",
                              "a&b=c&d",
                              "&lt;head&gt;",
                              "\xE9t\xE9",
                              "x"};

// A head of random markup and text, then text with now and then more markup.
QByteArray randomPage(std::mt19937 &random, int pieces)
{
    const auto pick = [&random](const QByteArrayList &from) {
        return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
    };
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray page;
    for (int i = 0; i < 3; ++i)
        page += pick(percent(random) < 50 ? kMarkup : kText);
    for (int i = 0; i < pieces; ++i)
        page += pick(percent(random) < 2 ? kMarkup : kText);
    return page;
}

struct TConversion
{
    const char *name;
    const char16_t *from;
    const char16_t *to;
    const char16_t *file;
    bool readId;
    bool legacy;
};

const TConversion kConversions[] = {
    {"Utf8ToCp1251Page", u"utf_8", u"cp1251", u"page.htm", true, false},
    {"Cp1251ToUtf8Page", u"cp1251", u"utf_8", u"page.htm", true, false},
    {"Cp1251ToUtf8Text", u"cp1251", u"utf_8", u"page.txt", false, false},
    {"Koi8ToUtf8PageWithoutDeclaration", u"koi8_r", u"utf_8", u"page.htm", false, false},
    {"Latin1ToKoi8LegacyEntities", u"8859_1", u"koi8_r", u"page.htm", false, true},
    {"ShiftJisToUtf8Page", u"shiftjis", u"utf_8", u"page.htm", false, false},
    {"Big5ToUtf8Text", u"big5", u"utf_8", u"page.txt", true, false},
    {"Utf8ToShiftJisText", u"utf_8", u"shiftjis", u"page.txt", false, false},
    {"Utf8ToUtf8Page", u"utf_8", u"utf_8", u"page.html", true, false},
    {"Utf8ToUtf8LegacyEntities", u"utf_8", u"utf_8", u"page.html", false, true},
};

class FileConverterBlocks : public FileConverter, public ::testing::WithParamInterface<TConversion>
{
};

TEST_P(FileConverterBlocks, GiveWhatTheWholeFileGives)
{
    const TConversion &c = GetParam();
    std::mt19937 random(20261214);
    int byBlocks = 0;
    for (int page = 0; page < 40; ++page) {
        const QByteArray bytes = randomPage(random, 5 + page * 4);
        const QString file = write(QString::fromUtf16(c.file), bytes);
        const TConvertRequest r =
            request(file, QString::fromUtf16(c.from), QString::fromUtf16(c.to), c.readId, c.legacy);
        const TResult expected = whole(r);
        for (const qsizetype block : {1, 2, 3, 7, 64}) {
            for (const qsizetype prefix : {qsizetype(1), qsizetype(40), qsizetype(1 << 20)}) {
                const std::optional<TResult> got = inBlocks(r, {block, prefix});
                if (!got)
                    continue;
                ++byBlocks;
                ASSERT_EQ(*got, expected)
                    << "page " << page << ", blocks of " << block << ", start up to " << prefix
                    << ": " << bytes.toPercentEncoding().constData();
            }
        }
    }
    // Most of these pages hold their head in the first block: the block way was taken.
    EXPECT_GT(byBlocks, 40 * 5 * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(Charsets, FileConverterBlocks, ::testing::ValuesIn(kConversions),
                         tltest::TRowName());

// Files whose result depends on more than a block shows: they go the whole way, and the
// conversion as a whole gives the same bytes.
struct TWholeCase
{
    const char *name;
    const char *bytes;
    const char16_t *file;
};

const TWholeCase kWholeCases[] = {
    {"Utf16WithMark", "\xFF\xFE<\0h\0t\0m\0l\0>\0", u"page.htm"},
    {"OwnDecoderDeclared",
     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-jp\">"
     "</head><body>\xA4\xA2</body></html>",
     u"page.htm"},
    {"HeadBeyondTheStart",
     "<html>                                                                            "
     "<head><meta charset=\"koi8-r\"></head><body>x</body></html>",
     u"page.htm"},
    {"XmlDeclarationLaterOn",
     "<html><head></head><body>                                                         "
     "<?xml version=\"1.0\" encoding=\"utf-8\"?></body></html>",
     u"page.htm"},
    {"XmlDeclarationAfterAPlainStart",
     "plain words without any markup, then more words and  "
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
     u"page.xml"},
    {"UnclosedXmlDeclaration", "<?xml version=\"1.0\"", u"page.xml"},
    {"NoncharacterInTheText", "<html><body>\xEF\xB7\x90&#38;&amp;</body></html>", u"page.htm"},
};

class FileConverterWhole : public FileConverter, public ::testing::WithParamInterface<TWholeCase>
{
};

TEST_P(FileConverterWhole, GoesWholeWithTheSameResult)
{
    const TWholeCase &c = GetParam();
    const QByteArray bytes(c.bytes,
                           qsizetype(std::char_traits<char>::length(c.bytes) +
                                     (QByteArrayView(c.bytes).startsWith("\xFF\xFE") ? 13 : 0)));
    const QString file = write(QString::fromUtf16(c.file), bytes);
    const TConvertRequest r = request(file, u"utf_8"_s, u"utf_8"_s);
    EXPECT_EQ(inBlocks(r, {16, 32}), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(r.sTgtFile));
    const TResult expected = whole(r);
    EXPECT_EQ(cs.ConvertFile(file, path(u"again"_s), u"utf_8"_s, u"utf_8"_s, true, false),
              expected.fails);
    EXPECT_EQ(read(path(u"again"_s)), expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(Charsets, FileConverterWhole, ::testing::ValuesIn(kWholeCases),
                         tltest::TRowName());

// A page of several megabytes goes in blocks of the default size and keeps its declaration
// rewritten, its references resolved and its line breaks made CR LF throughout.
TEST_F(FileConverter, LargePageInDefaultBlocks)
{
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1251\"></head>\n<body>\n";
    for (int i = 0; i < 60000; ++i)
        page += "<p>\xcf\xf0\xe8\xe2\xe5\xf2 &amp; caf&eacute;&nbsp;&#233; " +
                QByteArray::number(i) + "</p>\n";
    page += "</body></html>";
    const QString file = write(u"big.htm"_s, page);
    const TConvertRequest r = request(file, u"8859_1"_s, u"utf_8"_s);
    const TResult expected = whole(r);
    EXPECT_TRUE(expected.bytes.startsWith(
        "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"));
    EXPECT_TRUE(expected.bytes.contains("<p>\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 "
                                        "&amp; caf\xc3\xa9\xc2\xa0\xc3\xa9 59999</p>\r\n"));
    EXPECT_EQ(inBlocks(r, {}), expected);
}

} // namespace
