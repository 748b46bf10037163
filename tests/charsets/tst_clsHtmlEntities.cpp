/*
 * Checks THtmlEntities in three groups. The first covers its embedded entity lists: sizes, order,
 * uniqueness, the byte layout of the resources, and byte-for-byte agreement with what the Python
 * generator writes. The second feeds tables of input and expected output through UnEscape and
 * Escape. The third runs round trips over several combinations of entity sets. Each test builds
 * its own THtmlEntities from a THtmlEntitySet. entities() gives a name list whose swChars string
 * holds the matching character at the same index, and most checks rely on that parallel indexing.
 */
#include "googletest.h"

#include "clsHtmlEntities.h"
#include "libResources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

namespace {

using tl::esBasic;
using tl::esExtended;
using tl::esLatin1;
using tl::THtmlEntities;
using tl::THtmlEntitySet;

// The size test expects this union to load 4 + 96 + 152 = 252 entries, so the three sets share no
// entry.
const THtmlEntitySet esAll = esBasic | esLatin1 | esExtended;

// Lets expected strings be written as UTF-16 literals, including characters above the basic plane,
// which arrive as surrogate pairs.
QString u16(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// A name for a set combination, usable in test names.
std::string setName(THtmlEntitySet set)
{
    // An empty set gives "none"; otherwise the flag names are appended in a fixed order, so
    // esBasic | esExtended gives "BasicExtended" and every combination gets its own test-name
    // suffix.
    if (set == THtmlEntitySet())
        return "none";
    std::string s;
    if (set & esBasic)
        s += "Basic";
    if (set & esLatin1)
        s += "Latin1";
    if (set & esExtended)
        s += "Extended";
    return s;
}

// Name generator for the table-driven suites; gtest accepts only letters, digits and underscores
// in parameter names, so each sCase must be such a name and unique within its suite.
const auto caseName = [](const auto &paramInfo) { return std::string(paramInfo.param.sCase); };

// Table rows print as their case name.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.sCase, os)
{
    return os << row.sCase;
}

// ---------------------------------------------------------------------------------------------
// The embedded lists

TEST(EntityLists, SizesFollowTheLoadedSets)
{
    // Expected per-set sizes: 4 basic names, 96 Latin-1 names (one per code 0xA0 to 0xFF), 152
    // extended names; with no set loaded the list is empty.
    EXPECT_EQ(THtmlEntities(esBasic).entities().size(), 4);
    EXPECT_EQ(THtmlEntities(esLatin1).entities().size(), 96);
    EXPECT_EQ(THtmlEntities(esExtended).entities().size(), 152);
    EXPECT_EQ(THtmlEntities(esAll).entities().size(), 252);
    EXPECT_EQ(THtmlEntities(THtmlEntitySet()).entities().size(), 0);
    // Names and characters are matched by index, so the character string must be exactly as long
    // as the name list for every set.
    for (THtmlEntitySet set : {THtmlEntitySet(esBasic), THtmlEntitySet(esLatin1), esAll}) {
        const THtmlEntities e(set);
        EXPECT_EQ(e.entities().swChars.size(), e.entities().size()) << setName(set);
    }
}

TEST(EntityLists, BasicListIsAmpQuotLtGtInThisOrder)
{
    const THtmlEntities e(esBasic);
    // The basic list must be amp, quot, lt, gt in that order, and swChars must carry the same four
    // characters at the same indexes.
    EXPECT_EQ(e.entities(), QStringList({QStringLiteral("amp"), QStringLiteral("quot"),
                                         QStringLiteral("lt"), QStringLiteral("gt")}));
    EXPECT_EQ(e.entities().swChars, QStringLiteral("&\"<>"));
}

TEST(EntityLists, Latin1ListCoversA0ToFfInCodeOrder)
{
    const THtmlEntities e(esLatin1);
    ASSERT_EQ(e.entities().swChars.size(), 96);
    // Entry k must hold code 0xA0 + k, so a name's index is its code minus 0xA0: é (0xE9) is at 73
    // and É (0xC9) at 41.
    for (int k = 0; k < 96; ++k)
        EXPECT_EQ(e.entities().swChars.at(k).unicode(), 0xA0 + k) << "entry " << k;
    EXPECT_EQ(e.entities().first(), QStringLiteral("nbsp"));
    EXPECT_EQ(e.entities().at(0xE9 - 0xA0), QStringLiteral("eacute"));
    EXPECT_EQ(e.entities().at(0xC9 - 0xA0), QStringLiteral("Eacute"));
    EXPECT_EQ(e.entities().last(), QStringLiteral("yuml"));
}

TEST(EntityLists, NoNameAndNoCharacterOccursTwice)
{
    const THtmlEntities e(esAll);
    const QStringList &names = e.entities();
    // Building a set drops duplicates, so equal sizes mean no name repeats; the same count over
    // swChars shows each character belongs to exactly one name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QSet<QChar> chars;
    for (QChar c : e.entities().swChars)
        chars.insert(c);
    EXPECT_EQ(chars.size(), names.size());
}

TEST(EntityLists, SetsLoadInTheirFixedOrder)
{
    // Whatever the flags' order, the basic list comes first, then Latin-1, then extended.
    const THtmlEntities e(esExtended | esBasic | esLatin1);
    // With 4 basic and 96 Latin-1 entries, index 4 is the first Latin-1 name and index 100 the
    // first extended one.
    EXPECT_EQ(e.entities().at(0), QStringLiteral("amp"));
    EXPECT_EQ(e.entities().at(4), QStringLiteral("nbsp"));
    EXPECT_EQ(e.entities().at(100), QStringLiteral("fnof"));
    EXPECT_EQ(e.entities().last(), QStringLiteral("euro"));
}

// One landmark of the extended list: sCase names the generated test, iIndex is the position when
// only esExtended is loaded, and sName and iCode are the name and character expected there.
struct TEntityAt
{
    const char *sCase;
    int iIndex;
    const char *sName;
    char32_t iCode;
};

class ExtendedEntryTest : public ::testing::TestWithParam<TEntityAt>
{
};

TEST_P(ExtendedEntryTest, NameAndCharacterAtIndex)
{
    const TEntityAt &row = GetParam();
    const THtmlEntities e(esExtended);
    // Stops before at() so that an index past the end fails cleanly instead of reading out of
    // range.
    ASSERT_LT(row.iIndex, e.entities().size());
    EXPECT_EQ(e.entities().at(row.iIndex), QString::fromLatin1(row.sName));
    // swChars holds single UTF-16 units, so a code compared here must lie in the basic plane;
    // every code in the table does.
    EXPECT_EQ(char32_t(e.entities().swChars.at(row.iIndex).unicode()), row.iCode);
}

// Landmarks of the HTML 4.01 symbol order followed by the special entities.
INSTANTIATE_TEST_SUITE_P(
    EntityLists, ExtendedEntryTest,
    ::testing::Values(
        TEntityAt{"fnof", 0, "fnof", 0x0192}, TEntityAt{"Alpha", 1, "Alpha", 0x0391},
        TEntityAt{"Sigma", 18, "Sigma", 0x03A3}, TEntityAt{"Omega", 24, "Omega", 0x03A9},
        TEntityAt{"alpha", 25, "alpha", 0x03B1}, TEntityAt{"sigmaf", 42, "sigmaf", 0x03C2},
        TEntityAt{"omega", 49, "omega", 0x03C9}, TEntityAt{"thetasym", 50, "thetasym", 0x03D1},
        TEntityAt{"upsih", 51, "upsih", 0x03D2}, TEntityAt{"piv", 52, "piv", 0x03D6},
        TEntityAt{"bull", 53, "bull", 0x2022}, TEntityAt{"frasl", 58, "frasl", 0x2044},
        TEntityAt{"weierp", 59, "weierp", 0x2118}, TEntityAt{"image", 60, "image", 0x2111},
        TEntityAt{"alefsym", 63, "alefsym", 0x2135}, TEntityAt{"larr", 64, "larr", 0x2190},
        TEntityAt{"hArr", 74, "hArr", 0x21D4}, TEntityAt{"forall", 75, "forall", 0x2200},
        TEntityAt{"sdot", 112, "sdot", 0x22C5}, TEntityAt{"lceil", 113, "lceil", 0x2308},
        TEntityAt{"lang", 117, "lang", 0x2329}, TEntityAt{"rang", 118, "rang", 0x232A},
        TEntityAt{"loz", 119, "loz", 0x25CA}, TEntityAt{"spades", 120, "spades", 0x2660},
        TEntityAt{"diams", 123, "diams", 0x2666}, TEntityAt{"OElig", 124, "OElig", 0x0152},
        TEntityAt{"Yuml", 128, "Yuml", 0x0178}, TEntityAt{"circ", 129, "circ", 0x02C6},
        TEntityAt{"ensp", 131, "ensp", 0x2002}, TEntityAt{"ndash", 138, "ndash", 0x2013},
        TEntityAt{"permil", 148, "permil", 0x2030}, TEntityAt{"euro", 151, "euro", 0x20AC}),
    [](const ::testing::TestParamInfo<TEntityAt> &paramInfo) {
        // Same naming as caseName, written out for this suite.
        return std::string(paramInfo.param.sCase);
    });

TEST(EntityLists, ResourcesAreUtf16LeWithBomAndCrLf)
{
    for (const char *name : {"entities_basic", "entities_general", "entities_xtended"}) {
        // Each of the three list resources is checked as raw bytes.
        const QByteArray data = tl::LoadResource(QString::fromLatin1(name));
        // Needs two bytes before the byte-order-mark check; the data must then start with the
        // UTF-16LE mark FF FE, have an even length and end with CR LF as 16-bit units.
        ASSERT_GE(data.size(), 2) << name;
        EXPECT_EQ(data.left(2), QByteArray("\xFF\xFE", 2)) << name;
        EXPECT_EQ(data.size() % 2, 0) << name;
        EXPECT_TRUE(data.endsWith(QByteArray("\r\0\n\0", 4))) << name;
    }
    // The first line of the basic list is "amp=&".
    EXPECT_EQ(tl::LoadResource(QStringLiteral("entities_basic")).mid(2, 14),
              QByteArray("a\0m\0p\0=\0&\0\r\0\n\0", 14));
}

// The committed lists are exactly what the generator writes, and they are what is embedded.
TEST(EntityLists, GeneratorReproducesCommittedAndEmbeddedLists)
{
    // The generator writes into a temporary directory that is deleted when the test ends.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString source = QString::fromUtf8(TL_SOURCE_DIR);
    QProcess gen;
    // Needs python3 on the PATH; the script gets the output directory as its only argument.
    gen.start(QStringLiteral("python3"),
              {source + QStringLiteral("/devtools/gen_entities.py"), out.path()});
    // A generator that cannot start fails here rather than at the wait, and the wait is capped at
    // 60 seconds.
    ASSERT_TRUE(gen.waitForStarted()) << "python3 could not be started";
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    // On a non-zero exit, the generator's standard error becomes the failure message.
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    for (const char *name : {"entities_basic", "entities_general", "entities_xtended"}) {
        const QString file = QString::fromLatin1(name);
        // A result equal to "<unreadable>" stops the test before the comparisons below.
        const QByteArray bytes = tltest::readFile(out.path() + u'/' + file);
        ASSERT_NE(bytes, "<unreadable>") << name;
        // Generated file, committed file and embedded resource must all be equal, so changing one
        // of them without the others fails.
        EXPECT_EQ(bytes, tltest::readFile(source + QStringLiteral("/src/charsets/data/") + file))
            << name;
        EXPECT_EQ(bytes, tl::LoadResource(file)) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// UnEscape

struct TEntityCase
{
    // Test name for the row; must suit gtest naming.
    const char *sCase;
    // The sets loaded before the call; an empty set loads no names.
    THtmlEntitySet esSet;
    QString sInput;
    QString sExpected;
};

class UnEscapeTest : public ::testing::TestWithParam<TEntityCase>
{
};

TEST_P(UnEscapeTest, Result)
{
    const TEntityCase &row = GetParam();
    // Each row builds its own object, so no row can affect another.
    EXPECT_EQ(THtmlEntities(row.esSet).UnEscape(row.sInput), row.sExpected);
}

// The rows pin down UnEscape's rules. Names are case-sensitive. A name ends at the first character
// that is not a letter or digit, with or without ';'. Text that a reference produces is never read
// again. A decimal reference needs at least two digits, and hex needs a lowercase x and at most
// eight significant digits. Values beyond 0x10FFFF or int32 stay untouched, and so does a
// reference whose digits reach the last character. Numeric references are decoded even when no set
// is loaded.
INSTANTIATE_TEST_SUITE_P(
    HtmlEntities, UnEscapeTest,
    ::testing::Values(
        TEntityCase{"MixedNamedAndNumeric", esAll,
                    QStringLiteral("caf&eacute; &amp; th&#233; &#x41;&#66;"),
                    u16(u"café & thé AB")},
        TEntityCase{"NamesAreCaseSensitive", esAll, QStringLiteral("&Eacute;"), u16(u"É")},
        TEntityCase{"UpperCaseNameUnknown", esAll, QStringLiteral("&EACUTE;"),
                    QStringLiteral("&EACUTE;")},
        TEntityCase{"SmallAndCapitalAgrave", esAll, QStringLiteral("&agrave;&Agrave;"), u16(u"àÀ")},
        TEntityCase{"NameEndsAtSpace", esAll, QStringLiteral("&amp x"), QStringLiteral("& x")},
        TEntityCase{"NameWithoutSemicolonAtEnd", esAll, QStringLiteral("a &copy"), u16(u"a ©")},
        TEntityCase{"NameEndsAtPunctuation", esAll, QStringLiteral("&lt,&gt."),
                    QStringLiteral("<,>.")},
        TEntityCase{"DigitsBelongToName", esAll, QStringLiteral("&copy2024"),
                    QStringLiteral("&copy2024")},
        TEntityCase{"AngleBracketsBelongToName", esAll, QStringLiteral("&lt<b>"),
                    QStringLiteral("&lt<b>")},
        TEntityCase{"LoneAmpersand", esAll, QStringLiteral("a & b &"), QStringLiteral("a & b &")},
        TEntityCase{"EmptyName", esAll, QStringLiteral("&;"), QStringLiteral("&;")},
        TEntityCase{"ProducedAmpersandNotReread", esAll, QStringLiteral("&amp;lt;"),
                    QStringLiteral("&lt;")},
        TEntityCase{"DoubleEscapedAmp", esAll, QStringLiteral("&amp;amp;"),
                    QStringLiteral("&amp;")},
        TEntityCase{"NumericAmpersandNotReread", esAll, QStringLiteral("&#38;amp;"),
                    QStringLiteral("&amp;")},
        TEntityCase{"HexAmpersandNotReread", esAll, QStringLiteral("&#x26;#65;"),
                    QStringLiteral("&#65;")},
        TEntityCase{"SingleDigitDecimalKept", esAll, QStringLiteral("&#9;"),
                    QStringLiteral("&#9;")},
        TEntityCase{"TwoDigitDecimal", esAll, QStringLiteral("&#65;"), QStringLiteral("A")},
        TEntityCase{"LeadingZerosDecimal", esAll, QStringLiteral("&#0065;"), QStringLiteral("A")},
        TEntityCase{"DecimalWithoutSemicolon", esAll, QStringLiteral("&#65 x"),
                    QStringLiteral("A x")},
        TEntityCase{"UpperCaseXNotHex", esAll, QStringLiteral("&#X41;"), QStringLiteral("&#X41;")},
        TEntityCase{"DecimalWithLetters", esAll, QStringLiteral("&#12a;"),
                    QStringLiteral("&#12a;")},
        TEntityCase{"SingleHexDigit", esAll, QStringLiteral("&#x9;."), QStringLiteral("\t.")},
        TEntityCase{"HexUpperAndLowerDigits", esAll, QStringLiteral("&#x00e9;&#x00C9;"),
                    u16(u"éÉ")},
        TEntityCase{"HexWithoutDigits", esAll, QStringLiteral("&#x; &#xg;"),
                    QStringLiteral("&#x; &#xg;")},
        TEntityCase{"NoDigits", esAll, QStringLiteral("&#; x"), QStringLiteral("&#; x")},
        TEntityCase{"HexEightSignificantDigits", esAll, QStringLiteral("&#x0000000041;"),
                    QStringLiteral("A")},
        TEntityCase{"HexNineSignificantDigits", esAll, QStringLiteral("&#x100000041;"),
                    QStringLiteral("&#x100000041;")},
        TEntityCase{"DecimalAboveInt32", esAll, QStringLiteral("&#2147483648;"),
                    QStringLiteral("&#2147483648;")},
        TEntityCase{"LastOriginalCharNeverADigit", esAll, QStringLiteral("x &#65"),
                    QStringLiteral("x &#65")},
        TEntityCase{"TooCloseToEnd", esAll, QStringLiteral("&#6"), QStringLiteral("&#6")},
        // A reference whose digits run into the last character is not cut short.
        TEntityCase{"HexCutByEndStays", esAll, QStringLiteral("&#x41"), QStringLiteral("&#x41")},
        TEntityCase{"DecimalCutByEndStays", esAll, QStringLiteral("&#123"),
                    QStringLiteral("&#123")},
        TEntityCase{"SemicolonAfterDigitsAtEnd", esAll, QStringLiteral("&#65;"),
                    QStringLiteral("A")},
        TEntityCase{"AmpersandAtEndAfterShrinking", esAll, QStringLiteral("&amp;&"),
                    QStringLiteral("&&")},
        TEntityCase{"HashAtEndAfterShrinking", esAll, QStringLiteral("&amp;&amp;&#"),
                    QStringLiteral("&&&#")},
        // Characters outside the basic plane become their surrogate pair.
        TEntityCase{"DecimalAboveBmp", esAll, QStringLiteral("&#128512;"), u16(u"\U0001F600")},
        TEntityCase{"HexAboveBmp", esAll, QStringLiteral("a&#x1F600;b"), u16(u"a\U0001F600b")},
        TEntityCase{"TwoPairsInARow", esAll, QStringLiteral("&#128512;&#x1F601;&amp;"),
                    u16(u"\U0001F600\U0001F601&")},
        TEntityCase{"LastCodePoint", esAll, QStringLiteral("&#x10FFFF;"), u16(u"\U0010FFFF")},
        TEntityCase{"FirstCodePointAboveBmp", esAll, QStringLiteral("&#65536;"),
                    u16(u"\U00010000")},
        TEntityCase{"LastBmpCodePoint", esAll, QStringLiteral("&#xFFFF;"), u16(u"\uFFFF")},
        TEntityCase{"BeyondUnicodeDecimal", esAll, QStringLiteral("&#1114112;"),
                    QStringLiteral("&#1114112;")},
        TEntityCase{"BeyondUnicodeHex", esAll, QStringLiteral("&#x110000;"),
                    QStringLiteral("&#x110000;")},
        TEntityCase{"LargestDecimal", esAll, QStringLiteral("&#2147483647;"),
                    QStringLiteral("&#2147483647;")},
        TEntityCase{"BasicNotLoaded", esLatin1 | esExtended,
                    QStringLiteral("&amp; &lt; &gt; &quot;"),
                    QStringLiteral("&amp; &lt; &gt; &quot;")},
        TEntityCase{"NumericWithoutAnySet", THtmlEntitySet(), QStringLiteral("&#65;&eacute;"),
                    QStringLiteral("A&eacute;")},
        TEntityCase{"ExtendedOnly", esExtended, QStringLiteral("&euro;&eacute;&lang;"),
                    u16(u"€&eacute;\u2329")},
        TEntityCase{"Empty", esAll, QString(), QString()}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Escape

class EscapeTest : public ::testing::TestWithParam<TEntityCase>
{
};

// Same row type as UnEscapeTest, with sInput fed to Escape instead.
TEST_P(EscapeTest, Result)
{
    const TEntityCase &row = GetParam();
    EXPECT_EQ(THtmlEntities(row.esSet).Escape(row.sInput), row.sExpected);
}

// The rows pin down Escape's rules. Only characters of the loaded sets become &name;. With the
// basic set, an & is written as &amp; unless a # follows it, so numeric references survive. An
// existing named reference gets its & escaped again. Produced references are not rescanned.
// Characters outside every loaded set, including surrogate pairs, pass through.
INSTANTIATE_TEST_SUITE_P(
    HtmlEntities, EscapeTest,
    ::testing::Values(
        TEntityCase{"WithoutBasicMarkupStays", esLatin1 | esExtended, u16(u"é · € < &"),
                    QStringLiteral("&eacute; &middot; &euro; < &")},
        TEntityCase{"BasicKeepsNumericReferences", esBasic, QStringLiteral("a < b & c &#169;"),
                    QStringLiteral("a &lt; b &amp; c &#169;")},
        TEntityCase{"NamedReferenceEscapedAgain", esAll, QStringLiteral("&eacute;"),
                    QStringLiteral("&amp;eacute;")},
        TEntityCase{"AmpersandBeforeHashOnly", esAll, QStringLiteral("&&#&"),
                    QStringLiteral("&amp;&#&amp;")},
        TEntityCase{"ProducedReferencesNotEscaped", esAll, u16(u"\"é\""),
                    QStringLiteral("&quot;&eacute;&quot;")},
        TEntityCase{"EveryOccurrence", esAll, u16(u"ééé<<"),
                    QStringLiteral("&eacute;&eacute;&eacute;&lt;&lt;")},
        TEntityCase{"CaseOfName", esLatin1, u16(u"Éé"), QStringLiteral("&Eacute;&eacute;")},
        TEntityCase{"CharacterOutsideSetsStays", esAll, u16(u"a\u0101\U0001F600"),
                    u16(u"a\u0101\U0001F600")},
        TEntityCase{"NoSets", THtmlEntitySet(), u16(u"<é&>"), u16(u"<é&>")},
        TEntityCase{"Empty", esAll, QString(), QString()}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Round trips over every entity of each combination of sets

class EntityRoundTripTest : public ::testing::TestWithParam<THtmlEntitySet>
{
};

// For every index k of the loaded list, character swChars[k] must escape to &name; and come back.
TEST_P(EntityRoundTripTest, EachEntityEscapesToItsNameAndBack)
{
    const THtmlEntities e(GetParam());
    const tl::TEntities &list = e.entities();
    ASSERT_FALSE(list.isEmpty());
    for (qsizetype k = 0; k < list.size(); ++k) {
        const QString c(list.swChars.at(k));
        const QString ref = u'&' + list.at(k) + u';';
        EXPECT_EQ(e.Escape(c), ref) << list.at(k).toStdString();
        EXPECT_EQ(e.UnEscape(ref), c) << list.at(k).toStdString();
        // The x and y neighbours check that decoding a reference leaves the text around it alone.
        EXPECT_EQ(e.UnEscape(u'x' + ref + u'y'), u'x' + c + u'y') << list.at(k).toStdString();
    }
}

TEST_P(EntityRoundTripTest, WholeTextSurvivesEscapeAndUnEscape)
{
    const THtmlEntities e(GetParam());
    // Every entity character between words, plus characters no set holds.
    QString text = QStringLiteral("start ");
    for (QChar c : e.entities().swChars)
        text += c + QStringLiteral(" w;");
    // U+0101 and the emoji belong to no set, so Escape must pass them through unchanged.
    text += u16(u"\u0101 \U0001F600 end");
    const QString escaped = e.Escape(text);
    // Only the ampersands that start references remain.
    for (QChar c : e.entities().swChars) {
        if (c != u'&') {
            EXPECT_FALSE(escaped.contains(c)) << "U+" << std::hex << int(c.unicode());
        }
    }
    // A single UnEscape must restore the exact original, semicolons and unlisted characters
    // included.
    EXPECT_EQ(e.UnEscape(escaped), text);
}

TEST_P(EntityRoundTripTest, SetEntitiesReplacesTheLoadedSets)
{
    // Starting from esAll makes the replacement visible: any leftover entry would make the lists
    // below differ from a fresh object's.
    THtmlEntities e(esAll);
    e.SetEntities(GetParam());
    const THtmlEntities fresh(GetParam());
    EXPECT_EQ(e.entities(), fresh.entities());
    EXPECT_EQ(e.entities().swChars, fresh.entities().swChars);
    // Both objects must also decode the same way, whichever of amp, eacute and euro the new sets
    // hold.
    EXPECT_EQ(e.UnEscape(QStringLiteral("&amp;&eacute;&euro;")),
              fresh.UnEscape(QStringLiteral("&amp;&eacute;&euro;")));
}

// Five set combinations, each named through setName.
INSTANTIATE_TEST_SUITE_P(HtmlEntities, EntityRoundTripTest,
                         ::testing::Values(THtmlEntitySet(esBasic), THtmlEntitySet(esLatin1),
                                           THtmlEntitySet(esExtended), esLatin1 | esExtended,
                                           esAll),
                         [](const ::testing::TestParamInfo<THtmlEntitySet> &paramInfo) {
                             return setName(paramInfo.param);
                         });

// With amp escaped first, a text holding ampersands and named references round-trips.
TEST(HtmlEntities, DoubleEscapingRoundTrips)
{
    // Escape writes the & of every existing reference as &amp;, and UnEscape does not reread the &
    // it produces, so a single UnEscape brings back the text with its references intact.
    const THtmlEntities e(esAll);
    const QString text = QStringLiteral("&amp; &eacute; R&D &lt;b&gt;");
    const QString escaped = e.Escape(text);
    EXPECT_EQ(escaped, QStringLiteral("&amp;amp; &amp;eacute; R&amp;D &amp;lt;b&amp;gt;"));
    EXPECT_EQ(e.UnEscape(escaped), text);
}

} // namespace
