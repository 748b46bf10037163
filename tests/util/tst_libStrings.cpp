/*
 * Tests the text helpers of libStrings, mostly through parameterised tables whose rows carry a
 * case name that becomes the test name. Word counting is checked three ways: WordCount on decoded
 * text, WordCountAscii on bytes and WordCountUtf8 on UTF-8. Where the byte counters accept their
 * input they must equal WordCount, and where they refuse it they must return -1. The CSV field
 * helpers are held to one rule for text and bytes and to round trips through CsvQuote. The
 * remaining tables pin the edge cases of bracket fields, whitespace and punctuation trimming,
 * padding, dot-decimal parsing and line-break escaping.
 */
#include "googletest.h"

#include "libStrings.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Reads up to the terminating null, so it suits only null-terminated literals.
QString u16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Each parameterised test is named after its row's sCase, so every case name must be unique within
// a table and usable as a googletest name.
const auto caseName = [](const auto &paramInfo) { return std::string(paramInfo.param.sCase); };

// Table rows print as their case name.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.sCase, os)
{
    // The decltype in the return type drops this operator for any type without an sCase member, so
    // it catches only the table rows when googletest prints a parameter.
    return os << row.sCase;
}

// A printable test name for a single character.
std::string charName(char16_t c)
{
    // Four hex digits from the high nibble down, for example 0x00A9 gives U00A9, which keeps names
    // to letters and digits even for a space or a control character.
    static const char hex[] = "0123456789ABCDEF";
    return std::string("U") + hex[(c >> 12) & 15] + hex[(c >> 8) & 15] + hex[(c >> 4) & 15] +
           hex[c & 15];
}

// ---------------------------------------------------------------------------------------------
// WordCount

// The 30 word separators.
const char16_t wordSeparators[] = {u' ', u'.',      u',', u'~',  u'!',  u'"', u'^', u'*',
                                   u'(', u')',      u'[', u']',  u'{',  u'}', u'_', u'-',
                                   u'+', u'=',      u'`', u'|',  u':',  u'@', u'?', u'<',
                                   u'>', u'\u00A9', u'/', u'\r', u'\n', u'\t'};

// Characters that look like separators but belong to words.
const char16_t wordCharacters[] = {u'\'',     u';',      u'#',  u'$',      u'%',      u'&',
                                   u'\\',     u'0',      u'9',  u'\u00A0', u'\u2019', u'\u00AB',
                                   u'\u00BB', u'\u2013', u'\f', u'\v',     u'\u0001'};

class WordSeparatorTest : public ::testing::TestWithParam<char16_t>
{
};

TEST_P(WordSeparatorTest, SplitsWords)
{
    // Each separator is placed between two letters, doubled and at both ends, and alone; a run of
    // separators never makes an empty word.
    const QString sep{QChar(GetParam())};
    EXPECT_EQ(tl::WordCount(QString(QStringLiteral("a") + sep + QStringLiteral("b"))), 2);
    EXPECT_EQ(
        tl::WordCount(QString(sep + QStringLiteral("a") + sep + sep + QStringLiteral("b") + sep)),
        2);
    EXPECT_EQ(tl::WordCount(sep), 0);
}

// Names come from charName because a raw space, quote or control character cannot appear in a test
// name.
INSTANTIATE_TEST_SUITE_P(libStrings, WordSeparatorTest, ::testing::ValuesIn(wordSeparators),
                         [](const auto &paramInfo) { return charName(paramInfo.param); });

class WordCharacterTest : public ::testing::TestWithParam<char16_t>
{
};

TEST_P(WordCharacterTest, JoinsWords)
{
    const QString c{QChar(GetParam())};
    // A word character joins its neighbours into one word, and on its own it is already a word.
    EXPECT_EQ(tl::WordCount(QString(QStringLiteral("a") + c + QStringLiteral("b"))), 1);
    EXPECT_EQ(tl::WordCount(c), 1);
}

INSTANTIATE_TEST_SUITE_P(libStrings, WordCharacterTest, ::testing::ValuesIn(wordCharacters),
                         [](const auto &paramInfo) { return charName(paramInfo.param); });

TEST(libStrings, ExactlyThirtyWordSeparators)
{
    // The count keeps the table honest: a separator added to or removed from WordCount has to show
    // up here as well.
    EXPECT_EQ(std::size(wordSeparators), 30u);
    // Every other character below U+0100 belongs to a word.
    const QSet<char16_t> seps(std::begin(wordSeparators), std::end(wordSeparators));
    // Every code point from U+0000 to U+00FF outside the table must count as one word; separators
    // above that range are covered only by the table cases.
    for (char16_t c = 0; c < 0x100; ++c) {
        if (!seps.contains(c)) {
            EXPECT_EQ(tl::WordCount(QString(QChar(c))), 1) << charName(c);
        }
    }
}

struct TCountCase
{
    const char *sCase;
    QString sText;
    int iExpected;
};

class WordCountTest : public ::testing::TestWithParam<TCountCase>
{
};

TEST_P(WordCountTest, Result)
{
    EXPECT_EQ(tl::WordCount(GetParam().sText), GetParam().iExpected);
}

// Ideographs and kana count one word each, and a Latin run among them counts once, so 我用Qt编程 gives
// 2 + 1 + 2 = 5. The length mark joins the kana before it, so コーヒー gives 2, and CJK punctuation
// adds nothing. ';', '&' and the apostrophe are word characters, so " .,;" gives 1 and a&nbsp;b
// gives 1, while '.' and ',' separate, so 3,5 gives 2.
INSTANTIATE_TEST_SUITE_P(
    libStrings, WordCountTest,
    ::testing::Values(
        TCountCase{"Empty", QString(), 0},
        TCountCase{"TwoLettersSpaced", QStringLiteral(" a b "), 2},
        TCountCase{"HyphenAndLowLine", QStringLiteral("a-b_c"), 3},
        TCountCase{"ChineseIdeographs", QStringLiteral("我爱北京"), 4},
        TCountCase{"ChinesePunctuationCountsNothing", QStringLiteral("你好，世界。「好」"), 5},
        TCountCase{"JapaneseKanjiAndKana", QStringLiteral("日本語のテキスト"), 8},
        TCountCase{"KanaLengthMarkBelongsToItsKana", QStringLiteral("コーヒー"), 2},
        TCountCase{"LatinWordInsideChinese", QStringLiteral("我用Qt编程"), 5},
        TCountCase{"LatinWordsAroundJapanese", QStringLiteral("Transloom は便利です。"), 6},
        TCountCase{"HanBeyondTheBasicPlane", QStringLiteral("\U0002000B\U00020B9F"), 2},
        TCountCase{"KoreanKeepsItsSpaces", QStringLiteral("한국어 텍스트"), 2},
        TCountCase{"ThaiDictionaryWords", QStringLiteral("ภาษาไทย"), 2},
        TCountCase{"ThaiWithALatinWord", QStringLiteral("ภาษาไทย Qt"), 3},
        TCountCase{"FrenchElision", u16(u"l'été"), 1},
        TCountCase{"DecimalComma", QStringLiteral("3,5"), 2},
        TCountCase{"DecimalPoint", QStringLiteral("pi is 3.14"), 4},
        TCountCase{"NbspEntity", QStringLiteral("a&nbsp;b"), 1},
        TCountCase{"NoBreakSpace", u16(u"a\u00A0b"), 1},
        TCountCase{"Sentence", QStringLiteral("Hello, world! How are you?"), 5},
        TCountCase{"Lines", QStringLiteral("one\r\ntwo\tthree\n"), 3},
        TCountCase{"Markup", QStringLiteral("<b>bold</b>"), 3},
        TCountCase{"OnlySeparators", QStringLiteral(" .,;"), 1},
        TCountCase{"NonLatin", u16(u"Привет мир"), 2}),
    caseName);

// Counting ASCII bytes without decoding them gives the count of the decoded text.
TEST_P(WordCountTest, AsciiBytesCountAsTheirText)
{
    // The expected value applies only to all-ASCII rows; every other row has to be refused with
    // -1, since a single byte above 0x7F makes WordCountAscii give up.
    const QString &text = GetParam().sText;
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    EXPECT_EQ(tl::WordCountAscii(text.toUtf8()), ascii ? GetParam().iExpected : -1);
}

TEST(libStrings, AsciiCountOfEveryPairOfAsciiCharacters)
{
    // Every character next to a letter, a separator and itself, at both ends and inside.
    for (int code = 0; code < 0x80; ++code) {
        // Each of the 128 codes is paired with a letter, a space, a hyphen and itself, and tried
        // alone, first, between two copies of its partner and between two letters.
        const char a = char(code);
        for (const char b : {'x', ' ', '-', a}) {
            const QByteArray texts[] = {QByteArray(1, a), QByteArray(1, a) + b,
                                        QByteArray(1, b) + a + b, "w" + QByteArray(1, a) + "w"};
            for (const QByteArray &text : texts) {
                // fromLatin1 maps each byte to the code point of the same value, so the decoded
                // text is exactly the bytes that were counted.
                EXPECT_EQ(tl::WordCountAscii(text), tl::WordCount(QString::fromLatin1(text)))
                    << charName(char16_t(uchar(a))) << " beside " << charName(char16_t(uchar(b)));
            }
        }
    }
}

// Texts longer than the eight bytes counted at once: words and separators of every length at
// every place of a block, against the count of the decoded text.
struct TLongAsciiCase
{
    const char *sCase;
    const char *sUnit; // repeated with one more byte each time
};

class AsciiCountOfLongTexts : public ::testing::TestWithParam<TLongAsciiCase>
{
};

TEST_P(AsciiCountOfLongTexts, SameAsTheCountOfTheText)
{
    // The unit is repeated, shifted and cut to every length up to 40. For the unit "a " and length
    // 5, shift 0 gives "a a a" and shift 1 gives " a a ". After a shift the text can come out a
    // byte or so shorter than the length, and shift 0 still covers every length.
    const QByteArray unit(GetParam().sUnit);
    for (int length = 0; length <= 40; ++length) {
        for (int shift = 0; shift < unit.size(); ++shift) {
            QByteArray text;
            while (text.size() < length)
                text += unit;
            text = text.mid(shift).left(length);
            EXPECT_EQ(tl::WordCountAscii(text), tl::WordCount(QString::fromLatin1(text)))
                << text.toStdString();
        }
    }
}

// The units of 8 and 9 bytes move a separator one place further along each time they repeat. The
// controls unit is split into two literals because a C++ hex escape would otherwise take in the
// following d as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AsciiCountOfLongTexts,
    ::testing::Values(TLongAsciiCase{"letters", "abcdefghijklmnopqrstuvwxyz"},
                      TLongAsciiCase{"separators", " .,~!^*()-+=`|:@?<>/"},
                      TLongAsciiCase{"alternating", "a "},
                      TLongAsciiCase{"seven_and_one", "abcdefg "},
                      TLongAsciiCase{"eight_and_one", "abcdefgh-"},
                      TLongAsciiCase{"nine_and_two", "123456789\r\n"},
                      TLongAsciiCase{"prose", "It's 2 o'clock, e.g. tea & coffee! Yes? [1]"},
                      TLongAsciiCase{"controls", "a\tb\x01\x7F c\x1F"
                                                 "d"}),
    caseName);

TEST(libStrings, AsciiCountRefusesABytePastAsciiAnywhere)
{
    for (int length = 1; length <= 24; ++length) {
        for (int at = 0; at < length; ++at) {
            // A single 0x80 byte at every position of texts up to 24 bytes long, so refusal cannot
            // depend on where in a block the byte sits.
            QByteArray text(length, 'a');
            text[at] = '\x80';
            EXPECT_EQ(tl::WordCountAscii(text), -1) << length << " " << at;
        }
    }
}

// UTF-8 counted in its bytes: the count of the decoded text, or -1 where only the decoded text
// can tell (Thai) or the bytes are not well-formed.
struct TUtf8CountCase
{
    const char *sCase;
    QByteArray sBytes;
    bool bCounted; // false: refused
};

class Utf8Count : public ::testing::TestWithParam<TUtf8CountCase>
{
};

TEST_P(Utf8Count, SameAsTheCountOfTheDecodedText)
{
    // For refused rows the expectation is -1 whatever WordCount would give for the decoded text.
    const QByteArray &bytes = GetParam().sBytes;
    EXPECT_EQ(tl::WordCountUtf8(bytes),
              GetParam().bCounted ? tl::WordCount(QString::fromUtf8(bytes)) : -1);
}

// Literals are split wherever a hex escape is followed by a letter or digit, so that the escape
// does not absorb it. The refused rows are the malformed sequences their case names describe, plus
// Thai, which is well formed but refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Count,
    ::testing::Values(
        TUtf8CountCase{"ascii", "It's 2 o'clock, e.g. tea", true},
        TUtf8CountCase{"accents", "\xC3\xA9t\xC3\xA9 \xC3\xA9l\xC3\xA8ve", true},
        TUtf8CountCase{"copyright_separates",
                       "a\xC2\xA9"
                       "b",
                       true},
        TUtf8CountCase{"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8 \xD0\xB2\xD0\xB5\xD1\x82", true},
        TUtf8CountCase{"ideographs", "\xE6\x88\x91\xE7\x88\xB1Qt \xE4\xBD\xA0", true},
        TUtf8CountCase{"kana_and_length_mark", "\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC",
                       true},
        TUtf8CountCase{"cjk_punctuation",
                       "a\xE3\x80\x82"
                       "b\xE3\x80\x81 c",
                       true},
        TUtf8CountCase{"bopomofo_tone_mark",
                       "a\xCB\xAA"
                       "b",
                       true},
        TUtf8CountCase{"hangul", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ok", true},
        TUtf8CountCase{"emoji", "x\xF0\x9F\x98\x80y \xF0\x9F\x98\x80", true},
        TUtf8CountCase{"supplementary_ideograph",
                       "a\xF0\xA0\x80\x80"
                       "b",
                       true},
        TUtf8CountCase{"byte_order_marks", "\xEF\xBB\xBF\xEF\xBB\xBF a \xEF\xBB\xBF", true},
        TUtf8CountCase{"largest", "a \xF4\x8F\xBF\xBF \xEF\xBF\xBF", true},
        TUtf8CountCase{"thai", "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2 Qt", false},
        TUtf8CountCase{"overlong_two", "a\xC0\x80", false},
        TUtf8CountCase{"overlong_three", "a\xE0\x80\x80", false},
        TUtf8CountCase{"surrogate", "a\xED\xA0\x80", false},
        TUtf8CountCase{"beyond_unicode", "a\xF4\x90\x80\x80", false},
        TUtf8CountCase{"overlong_four", "a\xF0\x80\x80\x80", false},
        TUtf8CountCase{"cut_off", "ab\xE6\x88", false},
        TUtf8CountCase{"lone_continuation", "a\x80 b", false},
        TUtf8CountCase{"invalid_lead", "ab\xFF\xFE cd", false}),
    caseName);

TEST(libStrings, Utf8CountOfEveryCharacterOfTheBasicPlane)
{
    // Each character beside a letter, a separator and itself.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        // Surrogate code units are skipped, since alone they are not characters and have no UTF-8
        // form.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString ch = QString(QChar(char16_t(c)));
        const QString texts[] = {QStringLiteral("x") + ch + QStringLiteral("y"), ch + ch,
                                 QStringLiteral(" ") + ch + QStringLiteral(" ")};
        for (const QString &text : texts) {
            // Thai, U+0E00 to U+0E7F, is the one block WordCountUtf8 must refuse; every other
            // character of the plane must count as WordCount counts it.
            const bool thai = c >= 0x0E00 && c <= 0x0E7F;
            // ASSERT ends the test at the first mismatch, so a broken rule reports one character
            // rather than tens of thousands.
            ASSERT_EQ(tl::WordCountUtf8(text.toUtf8()), thai ? -1 : tl::WordCount(text))
                << charName(char16_t(c));
        }
    }
}

TEST(libStrings, AsciiCountRefusesOtherBytes)
{
    for (const char *text : {"caf\xC3\xA9", "\x80", "a b \xFF", "\xE4\xBD\xA0"})
        EXPECT_EQ(tl::WordCountAscii(QByteArray(text)), -1) << text;
    // Empty input is accepted and counts zero words, unlike the refusals above.
    EXPECT_EQ(tl::WordCountAscii(QByteArray()), 0);
}

// ---------------------------------------------------------------------------------------------
// CsvField

struct TCsvCase
{
    const char *sCase;
    QString sLine;
    // The field number is 1-based; the rows show that 0 and negative numbers give the first field.
    int iField;
    char cSep;
    QString sExpected;
};

class CsvFieldTest : public ::testing::TestWithParam<TCsvCase>
{
};

TEST_P(CsvFieldTest, Text)
{
    const TCsvCase &row = GetParam();
    EXPECT_EQ(tl::CsvField(row.sLine, row.iField, QChar::fromLatin1(row.cSep)), row.sExpected);
}

TEST_P(CsvFieldTest, BytesFollowTheSameRule)
{
    const TCsvCase &row = GetParam();
    // Line and expected field both become UTF-8, so the byte overload must split and unquote
    // exactly as the text overload does.
    EXPECT_EQ(tl::CsvField(row.sLine.toUtf8(), row.iField, row.cSep), row.sExpected.toUtf8());
}

// The quoted empty text in TextAfterQuotedEmptyKept is followed by word and a quote pair outside
// any quotes, which are kept as written, giving word"". Inside the quotes of
// QuotePairsEachGiveOneQuote there are two pairs, giving a, two quotes and b. In LoneQuote the
// quote never closes, so it is a field of its own and field 3 is b. A quote in the middle of an
// unquoted field is kept too.
INSTANTIATE_TEST_SUITE_P(
    libStrings, CsvFieldTest,
    ::testing::Values(
        TCsvCase{"First", QStringLiteral("a;b;c"), 1, ';', QStringLiteral("a")},
        TCsvCase{"FieldZeroIsFirst", QStringLiteral("a;b;c"), 0, ';', QStringLiteral("a")},
        TCsvCase{"NegativeIsFirst", QStringLiteral("a;b;c"), -3, ';', QStringLiteral("a")},
        TCsvCase{"Middle", QStringLiteral("a;b;c"), 2, ';', QStringLiteral("b")},
        TCsvCase{"Last", QStringLiteral("a;b;c"), 3, ';', QStringLiteral("c")},
        TCsvCase{"BeyondLast", QStringLiteral("a;b;c"), 4, ';', QString()},
        TCsvCase{"TrailingSeparator", QStringLiteral("a;b;"), 3, ';', QString()},
        TCsvCase{"BeforeTrailingSeparator", QStringLiteral("a;b;"), 2, ';', QStringLiteral("b")},
        TCsvCase{"EmptyMiddle", QStringLiteral("a;;c"), 2, ';', QString()},
        TCsvCase{"AfterEmptyMiddle", QStringLiteral("a;;c"), 3, ';', QStringLiteral("c")},
        TCsvCase{"EmptyLine", QString(), 1, ',', QString()},
        TCsvCase{"OtherSeparatorIgnored", QStringLiteral("a;b,c"), 2, ',', QStringLiteral("c")},
        TCsvCase{"QuotedWithSeparator", QStringLiteral("x,\"a, b\",\"say \"\"hi\"\"\""), 2, ',',
                 QStringLiteral("a, b")},
        TCsvCase{"QuotedWithDoubledQuotes", QStringLiteral("x,\"a, b\",\"say \"\"hi\"\"\""), 3, ',',
                 QStringLiteral("say \"hi\"")},
        TCsvCase{"StepsOverQuotedSeparators", QStringLiteral("\"a,b\",\"c,d\",e"), 3, ',',
                 QStringLiteral("e")},
        // A quoted empty text followed by more text: nothing is lost.
        TCsvCase{"TextAfterQuotedEmptyKept", QStringLiteral("\"\"word\"\""), 1, ',',
                 QStringLiteral("word\"\"")},
        // A quote never closed is an ordinary character.
        TCsvCase{"LoneQuote", QStringLiteral("a,\",b"), 3, ',', QStringLiteral("b")},
        TCsvCase{"SingleQuoteField", QStringLiteral("\""), 1, ',', QStringLiteral("\"")},
        // The quoted empty text, as CsvQuote writes it, reads back as the empty text.
        TCsvCase{"TwoQuotesField", QStringLiteral("a,\"\""), 2, ',', QString()},
        TCsvCase{"TwoQuotesFieldFirst", QStringLiteral("\"\",b"), 1, ',', QString()},
        TCsvCase{"QuotedSingleQuote", QStringLiteral("\"\"\"\",b"), 1, ',', QStringLiteral("\"")},
        TCsvCase{"ThreeQuotes", QStringLiteral("\"\"\""), 1, ',', QStringLiteral("\"\"\"")},
        TCsvCase{"OpenQuoteEndsAtTheSeparator", QStringLiteral("a,\"b,c"), 2, ',',
                 QStringLiteral("\"b")},
        TCsvCase{"LoneQuoteInUnquotedFieldStays", QStringLiteral("ab\",c"), 1, ',',
                 QStringLiteral("ab\"")},
        TCsvCase{"QuoteInsideUnquoted", QStringLiteral("a\"b\"c,d"), 1, ',',
                 QStringLiteral("a\"b\"c")},
        TCsvCase{"QuotePairsEachGiveOneQuote", QStringLiteral("\"a\"\"\"\"b\""), 1, ',',
                 QStringLiteral("a\"\"b")},
        TCsvCase{"TabSeparated", QStringLiteral("src\ttgt\tnote"), 2, '\t', QStringLiteral("tgt")},
        TCsvCase{"SpacesKept", QStringLiteral(" a , b "), 2, ',', QStringLiteral(" b ")}),
    caseName);

TEST(libStrings, CsvFieldKeepsNonAsciiText)
{
    EXPECT_EQ(tl::CsvField(u16(u"\"été\";\"日本\""), 2, u';'), u16(u"日本"));
    EXPECT_EQ(tl::CsvField(u16(u"\"été\";\"日本\"").toUtf8(), 1, ';'), u16(u"été").toUtf8());
}

// Quoting every field and reading it back gives the fields, quote runs included.
TEST(libStrings, CsvQuoteAndCsvFieldRoundTrip)
{
    const QStringList fields = {QStringLiteral("plain"),
                                QString(),
                                QStringLiteral("a, b; c"),
                                QStringLiteral("say \"hi\" now"),
                                QStringLiteral("\"edge\""),
                                QStringLiteral("Set x = \"\" here"),
                                QStringLiteral("\"\"\""),
                                QStringLiteral(" padded "),
                                u16(u"тест\t»")};
    // Each separator is tried in turn; fields holding ',' or ';' survive only through their
    // quotes, and CsvQuote wraps every field in quotes, as its own table shows.
    for (QChar sep : {u',', u';', u'\t'}) {
        QStringList quoted;
        QList<QByteArray> quotedBytes;
        for (const QString &f : fields) {
            quoted << tl::CsvQuote(f);
            quotedBytes << tl::CsvQuote(f.toUtf8());
        }
        const QString line = quoted.join(sep);
        // Narrowing the separator to one char holds for the three ASCII separators used here.
        const QByteArray bytes = quotedBytes.join(char(sep.unicode()));
        for (int i = 0; i < fields.size(); ++i) {
            // Fields are counted from 1, hence i + 1.
            EXPECT_EQ(tl::CsvField(line, i + 1, sep), fields[i]) << i;
            EXPECT_EQ(tl::CsvField(bytes, i + 1, char(sep.unicode())), fields[i].toUtf8()) << i;
        }
    }
}

struct TQuoteCase
{
    const char *sCase;
    QString sText;
    QString sExpected;
};

class CsvQuoteTest : public ::testing::TestWithParam<TQuoteCase>
{
};

TEST_P(CsvQuoteTest, TextAndBytes)
{
    EXPECT_EQ(tl::CsvQuote(GetParam().sText), GetParam().sExpected);
    EXPECT_EQ(tl::CsvQuote(GetParam().sText.toUtf8()), GetParam().sExpected.toUtf8());
}

// Every quote is doubled inside one outer pair, so a"b"" has three quotes becoming six, plus the
// two outer ones. The empty text becomes two quotes, which CsvField reads back as empty.
INSTANTIATE_TEST_SUITE_P(
    libStrings, CsvQuoteTest,
    ::testing::Values(TQuoteCase{"Empty", QString(), QStringLiteral("\"\"")},
                      TQuoteCase{"Plain", QStringLiteral("abc"), QStringLiteral("\"abc\"")},
                      TQuoteCase{"Separator", QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
                      TQuoteCase{"Quotes", QStringLiteral("a\"b\"\""),
                                 QStringLiteral("\"a\"\"b\"\"\"\"\"")},
                      TQuoteCase{"OnlyQuote", QStringLiteral("\""), QStringLiteral("\"\"\"\"")}),
    caseName);

// ---------------------------------------------------------------------------------------------
// DelimitedField, BracketField, AngleField

struct TFieldCase
{
    const char *sCase;
    QString sText;
    int iField;
    QString sExpected;
};

class BracketFieldTest : public ::testing::TestWithParam<TFieldCase>
{
};

TEST_P(BracketFieldTest, Result)
{
    const TFieldCase &row = GetParam();
    EXPECT_EQ(tl::BracketField(row.sText, row.iField), row.sExpected);
    // BracketField must give the same result as DelimitedField with square brackets.
    EXPECT_EQ(tl::DelimitedField(row.sText, row.iField, u'[', u']'), row.sExpected);
    // The same text in angle brackets gives the same fields.
    QString angled = row.sText;
    // No row holds angle brackets, so swapping bracket kinds turns every row into the same case
    // for AngleField.
    angled.replace(u'[', u'<').replace(u']', u'>');
    QString expected = row.sExpected;
    expected.replace(u'[', u'<').replace(u']', u'>');
    EXPECT_EQ(tl::AngleField(angled, row.iField), expected);
}

// Fields are 1-based and trimmed, and text outside the brackets is ignored. There is no nesting:
// in [a[b]c] field 1 runs from the first [ to the first ], giving a[b, while the inner [ also
// starts field 2, giving b. A field that is never closed, or field 0, gives the empty text.
INSTANTIATE_TEST_SUITE_P(
    libStrings, BracketFieldTest,
    ::testing::Values(
        TFieldCase{"First", QStringLiteral("[a][ b ][]"), 1, QStringLiteral("a")},
        TFieldCase{"Trimmed", QStringLiteral("[a][ b ][]"), 2, QStringLiteral("b")},
        TFieldCase{"EmptyField", QStringLiteral("[a][ b ][]"), 3, QString()},
        TFieldCase{"BeyondLast", QStringLiteral("[a][ b ][]"), 4, QString()},
        TFieldCase{"NoBrackets", QStringLiteral("abc"), 1, QString()},
        TFieldCase{"NoBracketsSecond", QStringLiteral("abc"), 2, QString()},
        TFieldCase{"FieldZero", QStringLiteral("[a]"), 0, QString()},
        TFieldCase{"OpenAtEnd", QStringLiteral("[a]["), 2, QString()},
        TFieldCase{"Unclosed", QStringLiteral("[a][b"), 2, QString()},
        TFieldCase{"OnlyWhiteInside", QStringLiteral("[ \t]"), 1, QString()},
        TFieldCase{"TextBetweenFields", QStringLiteral("x[a] y [b c] z"), 2, QStringLiteral("b c")},
        TFieldCase{"NoNesting", QStringLiteral("[a[b]c]"), 1, QStringLiteral("a[b")},
        TFieldCase{"InnerOpenStartsNextField", QStringLiteral("[a[b]c]"), 2, QStringLiteral("b")},
        TFieldCase{"CharsetEntry", QStringLiteral("[Western][8859_1][iso-8859-1]"), 3,
                   QStringLiteral("iso-8859-1")}),
    caseName);

TEST(libStrings, DelimitedFieldWithOtherPair)
{
    // Any pair of delimiters works the same way, trimming included.
    EXPECT_EQ(tl::DelimitedField(QStringLiteral("(1)( 22 )"), 2, u'(', u')'), QStringLiteral("22"));
}

// ---------------------------------------------------------------------------------------------
// SplitOuterWhitespace, TrimBoth

struct TSplitCase
{
    const char *sCase;
    QString sText;
    QString sLeading;
    QString sCore;
    QString sTrailing;
};

class SplitOuterWhitespaceTest : public ::testing::TestWithParam<TSplitCase>
{
};

TEST_P(SplitOuterWhitespaceTest, PartsAndTrim)
{
    const TSplitCase &row = GetParam();
    // Leading, core and trailing parts must rebuild the input exactly, and TrimBoth must return
    // the core.
    const tl::TOuterWhitespace parts = tl::SplitOuterWhitespace(row.sText);
    EXPECT_EQ(parts.sLeading, row.sLeading);
    EXPECT_EQ(parts.sCore, row.sCore);
    EXPECT_EQ(parts.sTrailing, row.sTrailing);
    EXPECT_EQ(parts.sLeading + parts.sCore + parts.sTrailing, row.sText);
    EXPECT_EQ(tl::TrimBoth(row.sText), row.sCore);
}

// Control characters such as U+0001 and U+001F are split off like spaces, tabs and line breaks,
// while the no-break space counts as text. Text made only of whitespace is all leading, with an
// empty core and an empty trailing part.
INSTANTIATE_TEST_SUITE_P(
    libStrings, SplitOuterWhitespaceTest,
    ::testing::Values(
        TSplitCase{"Empty", QString(), QString(), QString(), QString()},
        TSplitCase{"None", QStringLiteral("a b"), QString(), QStringLiteral("a b"), QString()},
        TSplitCase{"Both", QStringLiteral(" \t&File \r\n"), QStringLiteral(" \t"),
                   QStringLiteral("&File"), QStringLiteral(" \r\n")},
        TSplitCase{"OnlyWhite", QStringLiteral(" \t "), QStringLiteral(" \t "), QString(),
                   QString()},
        TSplitCase{"ControlCharacters", QStringLiteral("\x01x\x1f"), QStringLiteral("\x01"),
                   QStringLiteral("x"), QStringLiteral("\x1f")},
        TSplitCase{"NoBreakSpaceIsNotWhite", u16(u"\u00A0x\u00A0"), QString(),
                   u16(u"\u00A0x\u00A0"), QString()},
        TSplitCase{"LeadingOnly", QStringLiteral("  ok"), QStringLiteral("  "),
                   QStringLiteral("ok"), QString()}),
    caseName);

// ---------------------------------------------------------------------------------------------
// TrimPunctuation

// The 26 characters TrimPunctuation strips.
const char16_t punctuation[] = {u' ',  u'!', u'"', u'(', u')', u'*', u'+', u',', u'-',
                                u'.',  u'/', u':', u';', u'<', u'=', u'>', u'@', u'[',
                                u'\\', u']', u'^', u'_', u'{', u'|', u'}', u'~'};

class TrimPunctuationCharTest : public ::testing::TestWithParam<char16_t>
{
};

TEST_P(TrimPunctuationCharTest, StrippedFromBothEnds)
{
    // Each character is stripped from both ends however often it repeats, kept between letters,
    // and a text made only of it trims to empty.
    const QString c{QChar(GetParam())};
    EXPECT_EQ(tl::TrimPunctuation(c + QStringLiteral("ab") + c + c), QStringLiteral("ab"));
    EXPECT_EQ(tl::TrimPunctuation(QString(QStringLiteral("a") + c + QStringLiteral("b"))),
              QString(QStringLiteral("a") + c + QStringLiteral("b")));
    EXPECT_EQ(tl::TrimPunctuation(c), QString());
}

INSTANTIATE_TEST_SUITE_P(libStrings, TrimPunctuationCharTest, ::testing::ValuesIn(punctuation),
                         [](const auto &paramInfo) { return charName(paramInfo.param); });

TEST(libStrings, TrimPunctuationSetHasTwentySixCharacters)
{
    EXPECT_EQ(std::size(punctuation), 26u);
    const QSet<char16_t> set(std::begin(punctuation), std::end(punctuation));
    // Every other printable ASCII character from 0x20 to 0x7E must survive at both ends, among
    // them ?, ', #, $, %, & and the backtick.
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const QString s = QString(QChar(c)) + QStringLiteral("x") + QChar(c);
        if (!set.contains(c)) {
            EXPECT_EQ(tl::TrimPunctuation(s), s) << charName(c);
        }
    }
}

struct TTextCase
{
    const char *sCase;
    QString sText;
    QString sExpected;
};

class TrimPunctuationTest : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(TrimPunctuationTest, Result)
{
    EXPECT_EQ(tl::TrimPunctuation(GetParam().sText), GetParam().sExpected);
}

// '?' is kept while '!' is stripped, so "Why?" loses only its quotes. Tab and the guillemets are
// outside the set and stay. Trimming stops at the first kept character, so the inner comma in "-
// a, b -" survives.
INSTANTIATE_TEST_SUITE_P(
    libStrings, TrimPunctuationTest,
    ::testing::Values(
        TTextCase{"Parenthesised", QStringLiteral("(Hello!)"), QStringLiteral("Hello")},
        TTextCase{"ThreeStops", QStringLiteral("..."), QString()},
        TTextCase{"LoneQuestionMark", QStringLiteral("?"), QStringLiteral("?")},
        TTextCase{"LoneExclamation", QStringLiteral("!"), QString()},
        TTextCase{"LoneLetter", QStringLiteral("a"), QStringLiteral("a")},
        TTextCase{"Empty", QString(), QString()},
        TTextCase{"QuestionMarkKept", QStringLiteral("\"Why?\""), QStringLiteral("Why?")},
        TTextCase{"ApostropheKept", QStringLiteral("'quoted'."), QStringLiteral("'quoted'")},
        TTextCase{"InnerKept", QStringLiteral("- a, b -"), QStringLiteral("a, b")},
        TTextCase{"LetterAndStop", QStringLiteral("a."), QStringLiteral("a")},
        TTextCase{"StopAndLetter", QStringLiteral(".a"), QStringLiteral("a")},
        TTextCase{"TwoStops", QStringLiteral(".."), QString()},
        TTextCase{"TabNotStripped", QStringLiteral("\tx\t"), QStringLiteral("\tx\t")},
        TTextCase{"NonAscii", u16(u"«é»"), u16(u"«é»")}),
    caseName);

// ---------------------------------------------------------------------------------------------
// ReplaceChar, CountCharsIn

TEST(libStrings, ReplaceCharReplacesEveryOccurrenceInPlace)
{
    QString text = QStringLiteral("a\tb\t\tc");
    // ReplaceChar changes the string it is given rather than returning a copy.
    tl::ReplaceChar(text, u'\t', u' ');
    EXPECT_EQ(text, QStringLiteral("a b  c"));
    tl::ReplaceChar(text, u'x', u'y');
    EXPECT_EQ(text, QStringLiteral("a b  c"));
    QString empty;
    tl::ReplaceChar(empty, u'a', u'b');
    EXPECT_EQ(empty, QString());
}

struct TCharsInCase
{
    const char *sCase;
    QString sText;
    QString sSet;
    int iExpected;
};

class CountCharsInTest : public ::testing::TestWithParam<TCharsInCase>
{
};

TEST_P(CountCharsInTest, Result)
{
    EXPECT_EQ(tl::CountCharsIn(GetParam().sText, GetParam().sSet), GetParam().iExpected);
}

// Each character of the text counts once if it appears anywhere in the set, so abcabc with the set
// ca gives 4; matching is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    libStrings, CountCharsInTest,
    ::testing::Values(
        TCharsInCase{"EachOccurrence", QStringLiteral("a\tb\t\tc"), QStringLiteral("\t"), 3},
        TCharsInCase{"SeveralInSet", QStringLiteral("abcabc"), QStringLiteral("ca"), 4},
        TCharsInCase{"EmptySet", QStringLiteral("abc"), QString(), 0},
        TCharsInCase{"EmptyText", QString(), QStringLiteral("abc"), 0},
        TCharsInCase{"CaseSensitive", QStringLiteral("aAa"), QStringLiteral("A"), 1},
        TCharsInCase{"NonAscii", u16(u"ééa"), u16(u"é"), 2}),
    caseName);

// ---------------------------------------------------------------------------------------------
// RandomLetters

TEST(libStrings, RandomLettersLengthAndAlphabet)
{
    // Zero and negative lengths both give the empty text.
    EXPECT_EQ(tl::RandomLetters(0), QString());
    EXPECT_EQ(tl::RandomLetters(-4), QString());
    EXPECT_EQ(tl::RandomLetters(1).size(), 1);
    EXPECT_EQ(tl::RandomLetters(8).size(), 8);

    // 25 upper-case letters without X plus 26 lower-case letters, hence 51.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWYZabcdefghijklmnopqrstuvwxyz");
    ASSERT_EQ(alphabet.size(), 51);
    // 20,000 draws: a letter that never shows up has a probability of about e^-390.
    const QString drawn = tl::RandomLetters(20000);
    ASSERT_EQ(drawn.size(), 20000);
    QSet<QChar> seen;
    for (QChar c : drawn) {
        ASSERT_TRUE(alphabet.contains(c))
            << "unexpected character U+" << std::hex << int(c.unicode());
        seen.insert(c);
    }
    // All 51 letters must appear, so a smaller alphabet fails here just as a foreign character
    // fails above.
    EXPECT_EQ(seen.size(), 51);
    EXPECT_FALSE(drawn.contains(u'X'));
}

TEST(libStrings, RandomLettersDifferBetweenCalls)
{
    // Two 32-letter draws are equal with a probability of 51^-32.
    EXPECT_NE(tl::RandomLetters(32), tl::RandomLetters(32));
}

// ---------------------------------------------------------------------------------------------
// ZeroPad

struct TPadCase
{
    const char *sCase;
    qint64 iNumber;
    int iWidth;
    QString sExpected;
};

class ZeroPadTest : public ::testing::TestWithParam<TPadCase>
{
};

TEST_P(ZeroPadTest, Result)
{
    EXPECT_EQ(tl::ZeroPad(GetParam().iNumber, GetParam().iWidth), GetParam().sExpected);
}

// Zeros are added in front of the whole text, sign included, so -5 at width 4 gives 00-5. A width
// that is zero, negative or no larger than the text leaves the number unchanged.
INSTANTIATE_TEST_SUITE_P(
    libStrings, ZeroPadTest,
    ::testing::Values(TPadCase{"Padded", 7, 4, QStringLiteral("0007")},
                      TPadCase{"ExactWidth", 1234, 4, QStringLiteral("1234")},
                      TPadCase{"WiderThanWidth", 123, 2, QStringLiteral("123")},
                      TPadCase{"Zero", 0, 3, QStringLiteral("000")},
                      TPadCase{"ZeroWidth", 5, 0, QStringLiteral("5")},
                      TPadCase{"NegativeWidth", 5, -2, QStringLiteral("5")},
                      TPadCase{"NegativeNumber", -5, 4, QStringLiteral("00-5")},
                      TPadCase{"Large", 9876543210LL, 12, QStringLiteral("009876543210")}),
    caseName);

// ---------------------------------------------------------------------------------------------
// StrToFloatDot

struct TFloatCase
{
    const char *sCase;
    QString sText;
    double dExpected;
};

class StrToFloatDotTest : public ::testing::TestWithParam<TFloatCase>
{
};

// No valid row of the table parses to this value, so a failed parse is told apart from a real
// result.
constexpr double dDefault = -99.5;

TEST_P(StrToFloatDotTest, Result)
{
    EXPECT_DOUBLE_EQ(tl::StrToFloatDot(GetParam().sText, dDefault), GetParam().dExpected);
}

TEST_P(StrToFloatDotTest, SameUnderACommaLocale)
{
    // The default locale becomes German, whose decimal separator is a comma, and it is restored
    // before the check, so later tests run under the saved locale even when this one fails.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double value = tl::StrToFloatDot(GetParam().sText, dDefault);
    QLocale::setDefault(saved);
    EXPECT_DOUBLE_EQ(value, GetParam().dExpected);
}

// Only the dot is a decimal point, and the whole text apart from outer spaces must be one finite
// number. A comma, a group separator, trailing text, inf, nan and a value beyond the double range
// all give the default.
INSTANTIATE_TEST_SUITE_P(
    libStrings, StrToFloatDotTest,
    ::testing::Values(TFloatCase{"Integer", QStringLiteral("3"), 3.0},
                      TFloatCase{"Decimal", QStringLiteral("2.75"), 2.75},
                      TFloatCase{"Negative", QStringLiteral("-0.5"), -0.5},
                      TFloatCase{"Exponent", QStringLiteral("1.5E3"), 1500.0},
                      TFloatCase{"SurroundingSpaces", QStringLiteral(" 4.25 "), 4.25},
                      TFloatCase{"Comma", QStringLiteral("2,75"), dDefault},
                      TFloatCase{"GroupSeparator", QStringLiteral("1,000.5"), dDefault},
                      TFloatCase{"Empty", QString(), dDefault},
                      TFloatCase{"Text", QStringLiteral("abc"), dDefault},
                      TFloatCase{"TrailingText", QStringLiteral("1.2.3"), dDefault},
                      TFloatCase{"Version", QStringLiteral("1.0 beta"), dDefault},
                      TFloatCase{"Infinity", QStringLiteral("inf"), dDefault},
                      TFloatCase{"NotANumber", QStringLiteral("nan"), dDefault},
                      TFloatCase{"Overflow", QStringLiteral("1e999"), dDefault}),
    caseName);

// ---------------------------------------------------------------------------------------------
// EscapeLineBreaks / UnescapeLineBreaks

struct TEscapeCase
{
    const char *sCase;
    QString sText;
    QString sEscaped;
};

class EscapeLineBreaksTest : public ::testing::TestWithParam<TEscapeCase>
{
};

TEST_P(EscapeLineBreaksTest, EscapesToOneLineAndBack)
{
    // The escaped text must hold no CR or LF and must unescape back to the original.
    const QString escaped = tl::EscapeLineBreaks(GetParam().sText);
    EXPECT_EQ(escaped, GetParam().sEscaped);
    EXPECT_FALSE(escaped.contains(QLatin1Char('\n')) || escaped.contains(QLatin1Char('\r')));
    EXPECT_EQ(tl::UnescapeLineBreaks(escaped), GetParam().sText);
}

// Backslashes are doubled so that a literal backslash followed by n can be told apart from an
// escaped line feed when unescaping.
INSTANTIATE_TEST_SUITE_P(
    libStrings, EscapeLineBreaksTest,
    ::testing::Values(
        TEscapeCase{"Plain", QStringLiteral("Hola, mundo."), QStringLiteral("Hola, mundo.")},
        TEscapeCase{"Empty", QString(), QString()},
        TEscapeCase{"LineFeed", QStringLiteral("a\nb"), QStringLiteral("a\\nb")},
        TEscapeCase{"CrLf", QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb")},
        TEscapeCase{"Backslash", QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        // Escaped-looking text written by the translator must come back literally.
        TEscapeCase{"LiteralBackslashN", QStringLiteral("\\n"), QStringLiteral("\\\\n")},
        TEscapeCase{"TrailingBackslash", QStringLiteral("end\\"), QStringLiteral("end\\\\")},
        TEscapeCase{"OnlyBreaks", QStringLiteral("\n\n"), QStringLiteral("\\n\\n")}),
    caseName);

TEST(libStrings, UnescapeLineBreaksKeepsALoneFinalBackslash)
{
    // A single final backslash has nothing after it to escape, so it is kept rather than dropped.
    EXPECT_EQ(tl::UnescapeLineBreaks(QStringLiteral("end\\")), QStringLiteral("end\\"));
}

} // namespace
