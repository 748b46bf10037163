/*
 * Tests tCharsets against a fixed catalogue of charsets: its lookup queries, decoding bytes to
 * text, encoding text to bytes, remapping bytes from one charset to another, and the code-page
 * tables shared across threads. Each table-driven suite pairs a row struct with a TEST_P and names
 * its instances after a field of the row. UTF-8 in both directions is checked against Qt's own
 * converter on fixed and pseudo-random input. Calls report failed characters through an int
 * out-parameter, which the tests preset to -1 so that a call which never sets it cannot pass.
 */
#include "googletest.h"

#include "clsCharsets.h"
#include "libErrors.h"
#include "libResources.h"

#include <QStringDecoder>

#include <cstdint>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using tl::tCharsets;

// Test rows print as their names in test listings.
template <typename Row>
requires requires(const Row &r)
{
    // Any row type with a name member uses this PrintTo, so gtest lists it by its name rather than
    // as raw bytes.
    r.name;
}
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// Builds the array byte by byte, so an embedded zero is kept where a string literal would end.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray b;
    for (unsigned char c : list)
        b.append(char(c));
    return b;
}

// Builds a string from raw UTF-16 units, so NUL and lone surrogates can be written.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s.append(QChar(c));
    return s;
}

// ---------------------------------------------------------------------------------------------
// The catalogue, row by row: group, id, info, font charset, web ids.

struct CatalogueRow
{
    const char *group;
    const char *id;
    const char *info;
    // -1 where the row has no font charset.
    int fontCharset;
    // An empty string stands for a row whose list yields no web ids.
    const char *webIds; // comma-separated, as GetWebIds lists them
};

// The rows must stay grouped and in this order: GroupsAndIdsComeInCatalogueOrder rebuilds the
// group list and the id order from this table.
const CatalogueRow kCatalogue[] = {
    {"Unicode", "utf_8", "UTF-8", -1, "utf-8"},
    {"Arabic", "8859_6", "ISO-8859-6", -1, "iso-8859-6,arabic"},
    {"Arabic", "cp1256", "Windows (CP1256)", 178, "windows-1256,cp1256"},
    {"Arabic", "mac_arabic", "Mac (Arabic)", -1, "x-mac-arabic"},
    {"Arabic", "mac_farsi", "Mac (Farsi)", -1, "x-mac-farsi"},
    {"Baltic", "8859_13", "Latin 7 / Windows (ISO-8859-13 / CP1257)", 186,
     "iso-8859-13,windows-1257,cp1257"},
    {"Baltic", "mac_iceland", "Mac (Iceland)", -1, "x-mac-icelandic"},
    {"Baltic", "8859_4", "Latin 4 (ISO-8859-4)", -1, "iso-8859-4,latin4"},
    {"Baltic", "8859_10", "Latin 6 (ISO-8859-10)", -1, "iso-8859-10,latin6"},
    {"Celtic", "8859_14", "Latin 8 (ISO-8859-14)", -1, "iso-8859-14,latin8"},
    {"Central-European", "8859_2", "Latin 2 (ISO-8859-2)", -1, "iso-8859-2,latin2"},
    {"Central-European", "cp1250", "Windows (CP1250)", 238, "windows-1250,cp1250"},
    {"Central-European", "mac_centeuro", "Mac (Central European)", -1, "x-mac-centraleurroman"},
    {"Central-European", "mac_croatian", "Mac (Croatian)", -1, "x-mac-croatian"},
    {"Central-European", "mac_romanian", "Mac (Romanian)", -1, "x-mac-romanian"},
    {"Chinese", "gb2312", "Simplified / Windows (GB2312 / CP936)", 134,
     "gb2312,gb2312-80,hz-gb-2312,cn-gb,euc-cn,x-euc-cn,iso-2022-cn,windows-936,cp936"},
    {"Chinese", "big5", "Traditional / Windows (BIG5 / CP950)", 136,
     "big5,windows-950,cp950,cn-big5"},
    {"Cyrillic", "cp1251", "Windows (CP1251)", 204, "windows-1251,cp1251"},
    {"Cyrillic", "koi8_r", "KOI8-R / CP878", -1, "koi8-r,koi8r,cskoi8r,koi,koi8"},
    {"Cyrillic", "mac_cyrillic", "Mac (Cyrillic)", -1, "x-mac-cyrillic,x-mac-ukrainian"},
    {"Cyrillic", "8859_5", "ISO-8859-5", -1, "iso-8859-5,cyrillic"},
    {"Greek", "8859_7", "ISO-8859-7", -1, "iso-8859-7,greek"},
    {"Greek", "cp1253", "Windows (CP1253)", 161, "windows-1253,cp1253"},
    {"Greek", "mac_greek", "Mac (Greek)", -1, "x-mac-greek"},
    {"Greek", "cp737", "DOS (CP737)", -1, "cp737"},
    {"Hebrew", "8859_8", "Windows (ISO-8859-8 / CP1255)", 177,
     "iso-8859-8,iso-8859-8-i,windows-1255,cp1255,hebrew"},
    {"Hebrew", "mac_hebrew", "Mac (Hebrew)", -1, "x-mac-hebrew"},
    {"Japanese", "shiftjis", "ShiftJIS / Windows (CP932)", 128,
     "shift_jis,windows-932,cp932,sjis,x-sjis,x-shift-jis,iso-2022-jp,euc-jp,x-euc-jp"},
    {"Korean", "hangul", "Hangeul / Wansung / Windows (KSC5601 / CP949)", 129,
     "ks_c_5601-1987,windows-949,cp949,ks_c_5861-1992,euc-kr,iso-2022-kr"},
    {"Korean", "johab", "Johab", 130, "johab"},
    {"Thai", "cp874", "DOS / Windows (CP874)", 222, "windows-874,cp874,x-mac-thai"},
    {"Thai", "mac_thai", "Mac (Thai)", -1, ""}, // its web-id field has no angle brackets
    {"Turkish", "8859_9", "Latin 5 (ISO-8859-9)", -1, "iso-8859-9,latin5"},
    {"Turkish", "cp1254", "Windows (CP1254)", 162, "windows-1254,cp1254"},
    {"Turkish", "mac_turkish", "Mac (Turkish)", -1, "x-mac-turkish"},
    {"Turkish", "8859_3", "Latin 3 Incl. Maltese/Esperanto (ISO-8859-3)", -1, "iso-8859-3"},
    {"Vietnamese", "cp1258", "Windows (CP1258)", 163, "windows-1258,cp1258"},
    {"Western", "8859_1", "Latin 1 (ISO-8859-1)", -1, "iso-8859-1,latin1,x-mac-latin1"},
    {"Western", "cp1252", "Windows (CP1252)", 0, "windows-1252,cp1252"},
    {"Western", "8859_15", "Latin 9 (ISO-8859-15)", -1, "iso-8859-15,latin9"},
    {"Western", "mac_roman", "Mac (Roman)", 77, "macintosh,x-mac-roman,mac"},
    {"Western", "cp437", "DOS (CP437)", -1, "cp437"},
};

// CatalogueRow has no name member, so this overload prints its id instead.
void PrintTo(const CatalogueRow &row, std::ostream *os)
{
    *os << row.id;
}

class CatalogueRows : public ::testing::TestWithParam<CatalogueRow>
{
protected:
    tCharsets cs;
};

TEST_P(CatalogueRows, QueriesGiveTheRow)
{
    const CatalogueRow &row = GetParam();
    const QString id = QLatin1String(row.id);
    EXPECT_EQ(cs.GetGroup(id), QLatin1String(row.group));
    EXPECT_EQ(cs.GetInfo(id), QLatin1String(row.info));
    // SkipEmptyParts turns an empty list into no ids at all. For mac_thai, GetWebIds is then
    // expected to be empty and GetWebId, through value(0), to be the empty string.
    const QStringList webIds = QString::fromLatin1(row.webIds).split(u',', Qt::SkipEmptyParts);
    EXPECT_EQ(cs.GetWebIds(id), webIds);
    EXPECT_EQ(cs.GetWebId(id), webIds.value(0));
    EXPECT_TRUE(cs.GetCsetList(QLatin1String(row.group)).contains(QLatin1String(row.info)));
    // Font charsets other than -1 are unique, so they lead back to the row.
    if (row.fontCharset >= 0) {
        EXPECT_EQ(cs.GetIdFromFontCharset(row.fontCharset), id);
    }
    // Every catalogue row must also have its code-page table.
    EXPECT_TRUE(tl::HasCharsetTable(id));
}

// The id names each instance. Every id is letters, digits and underscores, so it is a valid test
// name.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueRows, ::testing::ValuesIn(kCatalogue),
                         [](const auto &row) { return std::string(row.param.id); });

// Groups are expected in order of first appearance. Joining GetIdList over those groups must give
// back every id in table order, which holds only if each group's rows are contiguous.
TEST(Catalogue, GroupsAndIdsComeInCatalogueOrder)
{
    tCharsets cs;
    QStringList groups;
    QStringList ids;
    for (const CatalogueRow &row : kCatalogue) {
        if (!groups.contains(QLatin1String(row.group)))
            groups << QLatin1String(row.group);
        ids << QLatin1String(row.id);
    }
    EXPECT_EQ(cs.GetLangList(), groups);
    QStringList listed;
    for (const QString &group : cs.GetLangList())
        listed << cs.GetIdList(group);
    EXPECT_EQ(listed, ids);
}

TEST(Catalogue, ResourceIsAsciiWithCrLfLineBreaks)
{
    const QByteArray text = tl::LoadResource(QStringLiteral("ALPHABETS"));
    ASSERT_FALSE(text.isEmpty());
    // Checks every byte: all are ASCII, every LF follows a CR, and every CR is followed by an LF,
    // with a bare CR at the very end also caught.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = uchar(text[i]);
        ASSERT_LT(c, 0x80) << "at " << i;
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    // Both ends of the resource are pinned: it opens with the [Main] section listing groups and
    // closes with the cp437 entry and its line break.
    EXPECT_TRUE(text.startsWith("[Main]\r\nGroups=[Unicode][Arabic]"));
    EXPECT_TRUE(text.endsWith("cp437=[DOS (CP437)][-1][<cp437>]\r\n"));
}

// Lookups by name, info, web id and font charset, including the catalogue's irregular entries.
struct LookupCase
{
    const char *name;
    // Each case holds its own query, so one suite can cover lookups of different kinds.
    std::function<QString(const tCharsets &)> query;
    const char *expected;
};

class CatalogueLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(CatalogueLookup, Gives)
{
    tCharsets cs;
    EXPECT_EQ(GetParam().query(cs), QLatin1String(GetParam().expected));
}

// Among these, x-mac-thai sits in the cp874 row, which comes before mac_thai, so the earlier row
// wins. windows-1255 belongs to the 8859_8 row. ksc5601 has a table but no row, so its group is
// empty. Font charset -1 gives utf_8, the first row with -1.
const LookupCase kLookups[] = {
    {"WebIdOfMacThaiIsEmpty", [](const tCharsets &c) { return c.GetWebId(u"mac_thai"_s); }, ""},
    {"WebIdOfHangul", [](const tCharsets &c) { return c.GetWebId(u"hangul"_s); }, "ks_c_5601-1987"},
    {"WebIdOfUnknownId", [](const tCharsets &c) { return c.GetWebId(u"nope"_s); }, ""},
    {"IdFromWebIdTrimsAndIgnoresCase",
     [](const tCharsets &c) { return c.GetIdFromWebId(u" ISO-8859-1 "_s); }, "8859_1"},
    {"IdFromWebIdFirstRowWins",
     [](const tCharsets &c) { return c.GetIdFromWebId(u"x-mac-thai"_s); }, "cp874"},
    {"IdFromWebIdUtf8WithoutHyphen", [](const tCharsets &c) { return c.GetIdFromWebId(u"utf8"_s); },
     ""},
    {"IdFromWebIdEmpty", [](const tCharsets &c) { return c.GetIdFromWebId(QString()); }, ""},
    {"IdFromWebIdShiftJis", [](const tCharsets &c) { return c.GetIdFromWebId(u"Shift_JIS"_s); },
     "shiftjis"},
    {"IdFromWebIdIrregularKorean",
     [](const tCharsets &c) { return c.GetIdFromWebId(u"ks_c_5861-1992"_s); }, "hangul"},
    {"IdFromWebIdCp1255IsHebrewIso",
     [](const tCharsets &c) { return c.GetIdFromWebId(u"windows-1255"_s); }, "8859_8"},
    {"GroupOfKoi8r", [](const tCharsets &c) { return c.GetGroup(u"koi8_r"_s); }, "Cyrillic"},
    {"GroupIgnoresCase", [](const tCharsets &c) { return c.GetGroup(u"KOI8_R"_s); }, "Cyrillic"},
    {"GroupOfKsc5601IsEmpty", [](const tCharsets &c) { return c.GetGroup(u"ksc5601"_s); }, ""},
    {"GroupOfEmptyId", [](const tCharsets &c) { return c.GetGroup(QString()); }, ""},
    {"InfoIgnoresCase", [](const tCharsets &c) { return c.GetInfo(u"CP1252"_s); },
     "Windows (CP1252)"},
    {"IdFromInfo", [](const tCharsets &c) { return c.GetIdFromInfo(u"Latin 1 (ISO-8859-1)"_s); },
     "8859_1"},
    {"IdFromInfoTrimsAndIgnoresCase",
     [](const tCharsets &c) { return c.GetIdFromInfo(u" mac (thai) "_s); }, "mac_thai"},
    {"IdFromFontCharset204", [](const tCharsets &c) { return c.GetIdFromFontCharset(204); },
     "cp1251"},
    {"IdFromFontCharset0", [](const tCharsets &c) { return c.GetIdFromFontCharset(0); }, "cp1252"},
    {"IdFromFontCharsetMinus1", [](const tCharsets &c) { return c.GetIdFromFontCharset(-1); },
     "utf_8"},
    {"IdFromFontCharset77", [](const tCharsets &c) { return c.GetIdFromFontCharset(77); },
     "mac_roman"},
    {"IdFromFontCharsetUnknown", [](const tCharsets &c) { return c.GetIdFromFontCharset(999); },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueLookup, ::testing::ValuesIn(kLookups),
                         tltest::TRowName());

struct FontCase
{
    const char *group;
    int expected;
};

void PrintTo(const FontCase &row, std::ostream *os)
{
    *os << row.group;
}

class FontCharsetForGroup : public ::testing::TestWithParam<FontCase>
{
};

// The group lookup ignores case: "korean" finds Korean's 129. A group whose rows all lack a font
// charset, like Celtic, gives -1, as does an unknown group.
TEST_P(FontCharsetForGroup, Gives)
{
    tCharsets cs;
    EXPECT_EQ(cs.GetFontCharsetForGroup(QLatin1String(GetParam().group)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FontCharsetForGroup,
                         ::testing::Values(FontCase{"Western", 0}, FontCase{"Arabic", 178},
                                           FontCase{"Baltic", 186}, FontCase{"Greek", 161},
                                           FontCase{"Unicode", -1}, FontCase{"Celtic", -1},
                                           FontCase{"korean", 129}, FontCase{"Nowhere", -1}),
                         [](const auto &row) {
                             // Only the lower-case Korean row is renamed, so its test name tells
                             // it apart as the case-insensitive check.
                             return std::string(row.param.group) == "korean"
                                        ? std::string("koreanLowerCase")
                                        : std::string(row.param.group);
                         });

TEST(Catalogue, CsetListOfKorean)
{
    tCharsets cs;
    // Spaces around the group name are trimmed, and the infos come back in catalogue order.
    EXPECT_EQ(cs.GetCsetList(u" Korean "_s),
              QStringList({u"Hangeul / Wansung / Windows (KSC5601 / CP949)"_s, u"Johab"_s}));
    EXPECT_TRUE(cs.GetCsetList(u"Nowhere"_s).isEmpty());
    EXPECT_EQ(cs.GetIdList(u"Korean"_s), QStringList({u"hangul"_s, u"johab"_s}));
}

TEST(Catalogue, TablesWithoutCatalogueRowsCanBeNamed)
{
    // 8859_16 and KSC5601 have tables without catalogue rows. An empty name, an unknown name and
    // another embedded resource have none.
    EXPECT_TRUE(tl::HasCharsetTable(u"8859_16"_s));
    EXPECT_TRUE(tl::HasCharsetTable(u"KSC5601"_s));
    EXPECT_FALSE(tl::HasCharsetTable(u"xyz"_s));
    EXPECT_FALSE(tl::HasCharsetTable(QString()));
    // Other embedded data is not a code-page table.
    EXPECT_FALSE(tl::HasCharsetTable(u"alphabets"_s));
}

// ---------------------------------------------------------------------------------------------
// Decoding

struct DecodeCase
{
    const char *name;
    QByteArray src;
    const char *id;
    QString expected;
    int fails;
};

class Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Decode, Gives)
{
    const DecodeCase &c = GetParam();
    tCharsets cs;
    // Preset to -1 so the check on fails below proves the call set it.
    int fails = -1;
    EXPECT_EQ(cs.DecodeCharset(c.src, QLatin1String(c.id), fails), c.expected);
    EXPECT_EQ(fails, c.fails);
}

// A table charset writes "?" with a failure for each byte sequence it cannot read. UTF-8 instead
// writes U+FFFD and counts no failure. An unknown or empty id reads every byte as Latin-1 with no
// failure. A big5 lead byte takes an ASCII trail byte as its second byte.
const DecodeCase kDecodeCases[] = {
    {"Latin1Cafe", "caf\xE9", "8859_1", units({u'c', u'a', u'f', 0xE9}), 0},
    {"Cp1252Cafe", "caf\xE9", "cp1252", units({u'c', u'a', u'f', 0xE9}), 0},
    {"Cp1252Undefined81", "\x81", "cp1252", u"?"_s, 1},
    {"Cp1252Euro", "\x80", "cp1252", units({0x20AC}), 0},
    {"IdIgnoresCase", "\x80", "CP1252", units({0x20AC}), 0},
    {"UnknownIdIsLatin1", "\x80\xFF", "xyz", units({0x80, 0xFF}), 0},
    {"EmptyIdIsLatin1", "\x81\x9F", "", units({0x81, 0x9F}), 0},
    {"OtherResourceIsNoTable", "\xE9", "alphabets", units({0xE9}), 0},
    {"NulIsAFailure", bytes({'a', 0, 'b'}), "8859_1", u"a?b"_s, 1},
    {"NulIsAFailureInDoubleByteMode", bytes({0}), "big5", u"?"_s, 1},
    {"ShiftJisHiragana", "\x82\xA0", "shiftjis", units({0x3042}), 0},
    {"ShiftJisHalfWidthKatakana", "\xB1", "shiftjis", units({0xFF71}), 0},
    // A lead byte cut off at the end is a character lost: "?" and a failure, never nothing.
    {"ShiftJisLoneFinalLeadIsAFailure", "a\x82", "shiftjis", u"a?"_s, 1},
    {"ShiftJisNihon", "\x93\xFA\x96\x7B", "shiftjis", units({0x65E5, 0x672C}), 0},
    {"Big5Yi", "\xA4\x40", "big5", units({0x4E00}), 0},
    {"Big5SingleByte80",
     "\x80"
     "A",
     "big5", u"?A"_s, 1},
    {"Big5LoneFinalLeadIsAFailure", "\xA4", "big5", u"?"_s, 1},
    {"Big5LeadTakesAnAsciiTrail",
     "\xA4"
     "A",
     "big5", units({0x4E59}), 0},
    {"Gb2312Euro", "\x80", "gb2312", units({0x20AC}), 0},
    {"Gb2312Zhong", "\xD6\xD0", "gb2312", units({0x4E2D}), 0},
    {"HangulGa", "\xB0\xA1", "hangul", units({0xAC00}), 0},
    {"HangulEuro", "\xA2\xE6", "hangul", units({0x20AC}), 0},
    {"Ksc5601HasNoEuro", "\xA2\xE6", "ksc5601", u"?"_s, 1},
    {"JohabGa", "\x88\x61", "johab", units({0xAC00}), 0},
    {"Koi8rA", "\xC1", "koi8_r", units({0x0430}), 0},
    {"Iso8859_7In1987FormHasNoEuro", "\xA4", "8859_7", u"?"_s, 1},
    {"MacGreekSoftHyphen", "\x9C\xFF", "mac_greek", units({0x00AD, 0xF8A0}), 0},
    {"MacRomanianPlainLetters", "\xAF\xBF\xDE\xDF", "mac_romanian", u"SsTt"_s, 0},
    {"Iso8859_16", "\xAA", "8859_16", units({0x0218}), 0},
    {"Utf8", "caf\xC3\xA9", "utf_8", units({u'c', u'a', u'f', 0xE9}), 0},
    {"Utf8MalformedIsReplacementNotFailure",
     "a\xFF"
     "b",
     "utf_8", units({u'a', 0xFFFD, u'b'}), 0},
    {"Utf8IdIgnoresCase", "\xC3\xA9", "UTF_8", units({0xE9}), 0},
    // A sequence cut off at the end of a text is a replacement character, not nothing.
    {"Utf8CutOffAtTheEnd", "ij\xC3", "utf_8", units({u'i', u'j', 0xFFFD}), 0},
};

INSTANTIATE_TEST_SUITE_P(Charsets, Decode, ::testing::ValuesIn(kDecodeCases), tltest::TRowName());

// UTF-8 against Qt's own decoder: well-formed text and every kind of malformed sequence.
struct Utf8Case
{
    const char *name;
    QByteArray bytes;
};

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

// Each text is decoded on its own: a sequence cut off at its end is malformed too.
QString qtUtf8(const QByteArray &bytes)
{
    // Stateless keeps the decoder from holding back a sequence cut off at the end, so it gives
    // U+FFFD there. ConvertInitialBom keeps a leading byte order mark as a character, which the
    // ByteOrderMarkKept row relies on.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    return utf8.decode(bytes);
}

TEST_P(DecodeUtf8, AgreesWithQt)
{
    tCharsets cs;
    int fails = -1;
    // Both results must be the same string, and malformed UTF-8 still counts no failures.
    EXPECT_EQ(cs.DecodeCharset(GetParam().bytes, u"utf_8"_s, fails), qtUtf8(GetParam().bytes));
    EXPECT_EQ(fails, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeUtf8,
    ::testing::Values(Utf8Case{"Ascii", "plain text\r\n"},
                      Utf8Case{"TwoByte", "caf\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80"},
                      Utf8Case{"ThreeByte", "\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"},
                      Utf8Case{"FourByte", "a\xF0\x9F\x98\x80"
                                           "b\xF4\x8F\xBF\xBF"},
                      Utf8Case{"ByteOrderMarkKept", "\xEF\xBB\xBFx"},
                      Utf8Case{"TruncatedAtEnd", "ok\xE6\x97"},
                      Utf8Case{"TruncatedFourByte", "ok\xF0\x9F\x98"},
                      Utf8Case{"TruncatedInTheMiddle", "\xE6\x97x\xC3"},
                      Utf8Case{"StrayContinuation", "a\x80\xBF"
                                                    "b"},
                      Utf8Case{"OverlongTwoByte", "\xC0\x80\xC1\xBF"},
                      Utf8Case{"OverlongThreeByte", "\xE0\x80\x80\xE0\x9F\xBF"},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80\xED\xBF\xBF"},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80\xF5\x80\x80\x80"},
                      Utf8Case{"InvalidBytes", "\xFE\xFF\xF8"},
                      Utf8Case{"GoodAfterBad", "\xFF\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"}),
    tltest::TRowName());

// 5000 strings from a fixed seed, so every run checks the same inputs. Only the decoded text is
// compared here.
TEST(DecodeUtf8, RandomBytesAgreeWithQt)
{
    // Byte strings drawn mostly from UTF-8 lead and continuation bytes, so that well-formed
    // and malformed sequences alternate.
    const unsigned char pool[] = {'a',  ' ',  0x80, 0x8F, 0xBF, 0xC2, 0xC3, 0xDF, 0xE0, 0xE6,
                                  0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xA0, 0x9F, 0x90, 0xC0, 0xFF};
    std::uint32_t seed = 12345;
    tCharsets cs;
    for (int n = 0; n < 5000; ++n) {
        QByteArray bytes;
        // Lengths cycle from 1 to 12 as n runs.
        const int length = 1 + n % 12;
        for (int i = 0; i < length; ++i) {
            // A linear congruential step. The bits above 16 pick a byte of the pool.
            seed = seed * 1103515245u + 12345u;
            bytes.append(char(pool[(seed >> 16) % sizeof pool]));
        }
        int fails = -1;
        // PrintToString shows the bytes that disagreed.
        ASSERT_EQ(cs.DecodeCharset(bytes, u"utf_8"_s, fails), qtUtf8(bytes))
            << ::testing::PrintToString(bytes);
    }
}

TEST(Decode, UnknownIdReadsEveryHighByteAsLatin1)
{
    QByteArray high;
    QString latin1;
    // All 128 high bytes, each expected back as the code point of the same value.
    for (int b = 0x80; b <= 0xFF; ++b) {
        high.append(char(b));
        latin1.append(QChar(b));
    }
    tCharsets cs;
    int fails = -1;
    EXPECT_EQ(cs.DecodeCharset(high, u"xyz"_s, fails), latin1);
    EXPECT_EQ(fails, 0);
}

TEST(Decode, SwitchingTablesReloadsEachTime)
{
    tCharsets cs;
    // Each call sets fails anew rather than adding to it. The big5 call fails once, but the final
    // cp1252 call leaves 0.
    int fails = 0;
    const QByteArray euro("\x80");
    // One object switches tables on every call, and each result must come from the table just
    // named. The last call shows cp1252 read correctly again after gb2312 and big5.
    EXPECT_EQ(cs.DecodeCharset(euro, u"cp1252"_s, fails), units({0x20AC}));
    EXPECT_EQ(cs.DecodeCharset(euro, u"8859_1"_s, fails), units({0x80}));
    EXPECT_EQ(cs.DecodeCharset(euro, u"gb2312"_s, fails), units({0x20AC}));
    EXPECT_EQ(cs.DecodeCharset(euro, u"big5"_s, fails), u"?"_s);
    EXPECT_EQ(cs.DecodeCharset(euro, u"cp1252"_s, fails), units({0x20AC}));
    EXPECT_EQ(fails, 0);
}

// ---------------------------------------------------------------------------------------------
// Encoding

struct EncodeCase
{
    const char *name;
    QString text;
    const char *id;
    QByteArray expected;
    int fails;
};

class Encode : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(Encode, Gives)
{
    const EncodeCase &c = GetParam();
    tCharsets cs;
    int fails = -1;
    EXPECT_EQ(cs.EncodeCharset(c.text, QLatin1String(c.id), fails), c.expected);
    EXPECT_EQ(fails, c.fails);
}

// Characters outside the BMP count as one "?" and one failure per surrogate pair. A lone surrogate
// is a failure even in UTF-8. ASCII is written as itself, before any table code that also decodes
// to it. Where several codes decode to one character, the highest code is written.
const EncodeCase kEncodeCases[] = {
    {"EuroToLatin1", units({0x20AC}), "8859_1", "?", 1},
    {"EuroToCp1252", units({0x20AC}), "cp1252", "\x80", 0},
    {"EuroToUtf8", units({0x20AC}), "utf_8", "\xE2\x82\xAC", 0},
    {"NihonToShiftJis", units({0x65E5, 0x672C}), "shiftjis", "\x93\xFA\x96\x7B", 0},
    {"NulIsAFailure", units({u'a', 0, u'b'}), "cp1252", "a?b", 1},
    {"AsciiStaysAscii", u"Hello, World!"_s, "big5", "Hello, World!", 0},
    // Outside the Basic Multilingual Plane a character is one character: one "?".
    {"EmojiIsOneFailure", units({u'a', 0xD83D, 0xDE00, u'b'}), "cp1252", "a?b", 1},
    {"TwoEmojisAreTwoFailures", units({0xD83D, 0xDE00, 0xD83D, 0xDE01}), "shiftjis", "??", 2},
    {"LoneHighSurrogate", units({0xD83D, u'x'}), "cp1252", "?x", 1},
    {"LoneLowSurrogate", units({0xDE00}), "cp1252", "?", 1},
    {"EmojiToUtf8", units({0xD83D, 0xDE00}), "utf_8", "\xF0\x9F\x98\x80", 0},
    // A surrogate without its partner is no character, in UTF-8 as in every charset.
    {"LoneHighSurrogateToUtf8", units({u'a', 0xD83D, u'x'}), "utf_8", "a?x", 1},
    {"LoneLowSurrogateToUtf8", units({0xDE00, 0xD83D}), "utf_8", "??", 2},
    {"PairAfterLoneSurrogateToUtf8", units({0xDE00, 0xD83D, 0xDE00}), "utf_8", "?\xF0\x9F\x98\x80",
     1},
    // ASCII wins over a table code that also decodes to it.
    {"MacRomanianPlainS", u"S"_s, "mac_romanian", "S", 0},
    {"MacRomanianHasNoCedillaS", units({0x015E}), "mac_romanian", "?", 1},
    // Where several codes decode to one character, the highest code is written.
    {"MacThaiToneMarkHighestCode", units({0x0E48}), "mac_thai", "\xE8", 0},
    {"Big5DuplicateHighestCode", units({0x2550}), "big5", "\xF9\xF9", 0},
    {"ShiftJisDuplicateHighestCode", units({0x2252}), "shiftjis", "\x87\x90", 0},
    {"JohabGa", units({0xAC00}), "johab", "\x88\x61", 0},
    {"HalfWidthKatakana", units({0xFF71}), "shiftjis", "\xB1", 0},
    {"Gb2312EuroSingleByte", units({0x20AC}), "gb2312", "\x80", 0},
    {"IdIgnoresCase", units({0x20AC}), "CP1252", "\x80", 0},
};

INSTANTIATE_TEST_SUITE_P(Charsets, Encode, ::testing::ValuesIn(kEncodeCases), tltest::TRowName());

// Unlike decoding, which falls back to Latin-1, encoding with an unknown id throws
// TResourceNotFound, and the message names the id.
TEST(Encode, UnknownIdRaisesResourceNotFound)
{
    tCharsets cs;
    int fails = 0;
    try {
        cs.EncodeCharset(u"x"_s, u"xyz"_s, fails);
        FAIL() << "expected TResourceNotFound";
    } catch (const tl::TResourceNotFound &e) {
        EXPECT_EQ(e.message(), u"Resource xyz not found"_s);
    }
    // An empty id and a resource that is not a code-page table throw the same way.
    EXPECT_THROW(cs.EncodeCharset(u"x"_s, QString(), fails), tl::TResourceNotFound);
    EXPECT_THROW(cs.EncodeCharset(u"x"_s, u"alphabets"_s, fails), tl::TResourceNotFound);
}

TEST(Encode, FailedLoadKeepsThePreviousTable)
{
    tCharsets cs;
    int fails = 0;
    // Loads cp1252, then the failed load of xyz throws. The next cp1252 call must still encode
    // both the euro sign and U+201E, with fails back at 0.
    EXPECT_EQ(cs.EncodeCharset(units({0x20AC}), u"cp1252"_s, fails), QByteArray("\x80"));
    EXPECT_THROW(cs.EncodeCharset(units({0x20AC}), u"xyz"_s, fails), tl::TResourceNotFound);
    EXPECT_EQ(cs.EncodeCharset(units({0x20AC, 0x201E}), u"cp1252"_s, fails),
              QByteArray("\x80\x84"));
    EXPECT_EQ(fails, 0);
}

// ---------------------------------------------------------------------------------------------
// Remapping

QString cyrillicLetters()
{
    QString s;
    // The 64 basic Cyrillic capital and small letters, then Ё and ё, which lie outside that range.
    for (char16_t c = 0x0410; c <= 0x044F; ++c)
        s.append(QChar(c));
    s.append(QChar(0x0401)).append(QChar(0x0451));
    return s;
}

TEST(Remap, Cp1251ToKoi8rKeepsEveryCyrillicLetter)
{
    tCharsets cs;
    int fails = -1;
    // All 66 letters must exist in cp1251 first, or the remap checks below would prove nothing.
    const QByteArray cp1251 = cs.EncodeCharset(cyrillicLetters(), u"cp1251"_s, fails);
    ASSERT_EQ(fails, 0);
    // Going through koi8_r and back must give the same letters and the same cp1251 bytes, with no
    // failures either way.
    const QByteArray koi8 = cs.Remap(cp1251, u"cp1251"_s, u"koi8_r"_s, fails);
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(cs.DecodeCharset(koi8, u"koi8_r"_s, fails), cyrillicLetters());
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(cs.Remap(koi8, u"koi8_r"_s, u"cp1251"_s, fails), cp1251);
}

TEST(Remap, CountsDecodeAndEncodeFailures)
{
    tCharsets cs;
    int fails = -1;
    // 0x81 is undefined in cp1252; the euro sign has no ISO-8859-1 code.
    EXPECT_EQ(cs.Remap("a\x81\x80", u"cp1252"_s, u"8859_1"_s, fails), QByteArray("a??"));
    // One failure from decoding 0x81 and one from encoding the euro sign, added together by Remap.
    EXPECT_EQ(fails, 2);
}

struct RemapExCase
{
    const char *name;
    QByteArray src;
    const char *from;
    const char *to;
    // html turns on the handling of character references. legacy writes named references in place
    // of characters.
    bool html;
    bool legacy;
    QByteArray expected;
    int fails;
};

class RemapEx : public ::testing::TestWithParam<RemapExCase>
{
};

TEST_P(RemapEx, Gives)
{
    const RemapExCase &c = GetParam();
    tCharsets cs;
    int fails = -1;
    EXPECT_EQ(
        cs.RemapEx(c.src, QLatin1String(c.from), QLatin1String(c.to), fails, c.html, c.legacy),
        c.expected);
    EXPECT_EQ(fails, c.fails);
}

// With html off, references are copied as plain bytes. With html on, a reference becomes its
// character where the target charset has a code for it, and otherwise "?" and a failure. Markup
// references, control characters and characters beyond the BMP stay as references. Legacy writes
// named references even for characters the target charset has.
const RemapExCase kRemapExCases[] = {
    {"NotHtmlKeepsReferences", "caf&eacute;", "8859_1", "koi8_r", false, false, "caf&eacute;", 0},
    {"HtmlReferenceBecomesCharacter", "caf&eacute;", "8859_1", "cp1252", true, false, "caf\xE9", 0},
    {"HtmlReferenceWithoutCodeFails", "caf&eacute;", "8859_1", "koi8_r", true, false, "caf?", 1},
    {"LegacyEntitiesWriteReferences", "caf&eacute; \xE9", "8859_1", "koi8_r", true, true,
     "caf&eacute; &eacute;", 0},
    {"LegacyEntitiesEvenWhereTheCharsetHasIt", "\xE9", "8859_1", "8859_1", true, true, "&eacute;",
     0},
    {"MarkupReferencesStay", "&amp; &lt; &gt; &quot;", "8859_1", "utf_8", true, false,
     "&amp; &lt; &gt; &quot;", 0},
    {"EuroReferenceToCp1252", "&euro;", "8859_1", "cp1252", true, false, "\x80", 0},
    {"NumericReferenceBecomesCharacter", "&#233;", "8859_1", "cp1252", true, false, "\xE9", 0},
    // Numeric references that would turn into markup, controls or a wrong character stay.
    {"NumericMarkupReferencesStay", "&#60;b&#62; &#38;amp; &#x22; &#39;", "8859_1", "utf_8", true,
     false, "&#60;b&#62; &#38;amp; &#x22; &#39;", 0},
    {"NumericControlReferencesStay", "a&#10;b&#13;", "8859_1", "utf_8", true, false, "a&#10;b&#13;",
     0},
    {"NumericReferenceBeyondBmpStays", "&#128512;", "8859_1", "utf_8", true, false, "&#128512;", 0},
    {"NumericMarkupReferencesStayWithLegacy", "&#60;\xE9", "8859_1", "koi8_r", true, true,
     "&#60;&eacute;", 0},
};

INSTANTIATE_TEST_SUITE_P(Charsets, RemapEx, ::testing::ValuesIn(kRemapExCases), tltest::TRowName());

// UTF-8 written by the converter is standard UTF-8 (as Qt writes it) for every character, with
// "?" and a failure for each surrogate without its partner, on text of every mix of lengths.
TEST(EncodeUtf8, MatchesQtWithLoneSurrogatesAsFailures)
{
    // The pool holds boundary values of one, two and three UTF-8 bytes and both halves of
    // surrogate pairs, so random draws mix whole pairs with lone halves.
    const char16_t units[] = {u'a',   u'<',   0x7F,   0x80,   0xE9,   0x7FF,  0x800,
                              0x4E2D, 0xFFFD, 0xFFFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00};
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, std::size(units) - 1);
    tCharsets cs;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Lengths run from 0 to 22, the empty string included.
        for (int i = round % 23; i > 0; --i)
            text += QChar(units[pick(random)]);
        QString expected;
        int lone = 0;
        // The expected text keeps a high surrogate followed by a low one as a pair and turns every
        // other surrogate into "?". For {0xDE00, 0xD83D, 0xDE00} that gives "?" and one pair, with
        // lone at 1.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                expected += text.mid(i, 2);
                ++i;
            } else if (text[i].isSurrogate()) {
                expected += u'?';
                ++lone;
            } else {
                expected += text[i];
            }
        }
        int fails = -1;
        ASSERT_EQ(cs.EncodeCharset(text, u"utf_8"_s, fails), expected.toUtf8()) << round;
        ASSERT_EQ(fails, lone) << round;
    }
}

// The code-page maps are built once for the program and shared by every charset object: objects
// made and used on several threads at once all read with the same tables.
TEST(SharedTables, ManyObjectsOnManyThreads)
{
    const QByteArray bytes("\xcf\xf0\xe8\xe2\xe5\xf2 \x82\xa0 \x81");
    const char16_t *ids[] = {u"cp1251", u"shiftjis", u"big5", u"koi8_r"};
    std::vector<QString> expected;
    // Expected results are computed on one thread before any worker starts.
    for (const char16_t *id : ids) {
        tCharsets cs;
        int fails = 0;
        expected.push_back(cs.DecodeCharset(bytes, QString::fromUtf16(id), fails));
    }
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread makes 50 objects of its own. In any round the four threads use four
        // different ids, because (t + round) % 4 differs for each t.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                tCharsets cs;
                const size_t k = size_t((t + round) % 4);
                int fails = 0;
                const QString text = cs.DecodeCharset(bytes, QString::fromUtf16(ids[k]), fails);
                const QByteArray back = cs.EncodeCharset(text, QString::fromUtf16(ids[k]), fails);
                // Any mismatch or empty encoding is counted in an atomic, and checked only once
                // every thread has joined.
                if (text != expected[k] || back.isEmpty())
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
