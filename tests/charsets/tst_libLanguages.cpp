/*
 * Checks the language catalogue embedded as the "languages" resource and the lookups tl builds
 * from it. The expectedLanguages table states every language, attribute and region in resource
 * order. One test walks the parsed XML in step with that table, and others look each table entry
 * up by code and by name. Fixtures derived from LanguageCatalogue load the catalogue once per
 * suite, while the lifetime test runs in a child process so that it sees the lookups before any
 * load. Parameter tables cover the edge inputs of the three lookups and of tl::ReadResourceLines,
 * which splits and decodes resource text.
 */
#include "googletest.h"

#include "libErrors.h"
#include "libLanguages.h"
#include "libResources.h"

#include <QDomDocument>
#include <QDomElement>

#include <cstdlib>

namespace {

// One expected language element: its tag, its attributes and its child regions, in the order the
// resource must hold them.
struct TLangRow
{
    // The element's tag and the key of every lookup; it is lowercase and two letters in each row
    // of the table.
    const char *code;
    // The name attribute, which also begins every display name the lookups return.
    const char16_t *name;
    // The encoding attribute, which LanguageGroupFromCode returns as it stands.
    const char *encoding;
    // When set, display names read "name, display", as EveryEntryOfTheTableIsFound composes them.
    const char16_t *display; // nullptr: no display attribute
    // Empty when the language has no region elements. Only the first space of an item splits the
    // code from the name, so a name such as "South Africa" keeps its space.
    const char *regions;     // "code name; code name"
};

// The catalogue as it must be embedded: every language in this order, with its regions.
const TLangRow expectedLanguages[] = {
    {"af", u"Afrikaans", "western", nullptr, ""},
    {"sq", u"Albanian", "western", u"Shqip", ""},
    {"ar", u"Arabic", "arabic", u"ةيبرعلا",
     "sa Saudi Arabia; iq Iraq; eg Egypt; ly Libya; dz Algeria; ma Morocco; tn Tunisia; om Oman; "
     "ye Yemen; sy Syria; jo Jordan; lb Lebanon; kw Kuwait; ae UAE; bh Bahrain; qa Qatar"},
    {"eu", u"Basque", "western", nullptr, ""},
    {"be", u"Belarusian", "cyrillic", u"Беларуская мова", ""},
    {"bg", u"Bulgarian", "cyrillic", u"Български", ""},
    {"ca", u"Catalan", "western", nullptr, ""},
    {"zh", u"Chinese", "chinese", u"中文", "tw Taiwan; cn PRC; hk Hong Kong SAR; sg Singapore"},
    {"hr", u"Croatian", "central-european", u"hrvatski", ""},
    {"cs", u"Czech", "central-european", u"čeština", ""},
    {"da", u"Danish", "western", u"Dansk", ""},
    {"nl", u"Dutch", "western", u"Nederlands", "be Belgium"},
    {"en", u"English", "western", nullptr,
     "us United States; gb United Kingdom; au Australia; ca Canada; nz New Zealand; ie Ireland; za "
     "South Africa; jm Jamaica; bz Belize; tt Trinidad"},
    {"et", u"Estonian", "baltic", u"Eesti", ""},
    {"fo", u"Faeroese", "western", nullptr, ""},
    {"fa", u"Farsi", "arabic", u"یسراف", ""},
    {"fi", u"Finnish", "baltic", u"Suomi", ""},
    {"fr", u"French", "western", u"Français",
     "be Belgium; ca Canada; ch Switzerland; lu Luxembourg"},
    {"gd", u"Gaelic", "western", nullptr, "gd Scotland; ie Ireland"},
    {"de", u"German", "western", u"Deutsch",
     "ch Switzerland; at Austria; lu Luxembourg; li Liechtenstein"},
    {"el", u"Greek", "greek", u"Ελληνικά", ""},
    {"he", u"Hebrew", "hebrew", u"תירבע", ""},
    {"hi", u"Hindi", "unicode", u"हिन्दी", ""},
    {"hu", u"Hungarian", "baltic", u"Magyar", ""},
    {"is", u"Icelandic", "western", u"Íslensk", ""},
    {"id", u"Indonesian", "western", u"Bahasa Indonesia", ""},
    {"it", u"Italian", "western", u"Italiano", "ch Switzerland"},
    {"ja", u"Japanese", "japanese", u"日本語", ""},
    {"ko", u"Korean", "korean", u"한국어", ""},
    {"lv", u"Latvian", "baltic", u"Latviešu valoda", ""},
    {"lt", u"Lithuanian", "baltic", u"Lietuvių kalba", ""},
    {"mk", u"FYRO Macedonian", "cyrillic", u"Македонски", ""},
    {"ms", u"Malaysian", "western", nullptr, ""},
    {"mt", u"Maltese", "baltic", nullptr, ""},
    {"no", u"Norwegian", "western", u"Norsk", ""},
    {"pl", u"Polish", "central-european", u"Polski", ""},
    {"pt", u"Portuguese", "western", u"Português", "br Brazil"},
    {"rm", u"Rhaeto-Romanic", "western", nullptr, ""},
    {"ro", u"Romanian", "central-european", u"Română", "mo Moldavia"},
    {"ru", u"Russian", "cyrillic", u"Русский", "mo Moldavia"},
    {"sz", u"Sami Lappish", "baltic", u"Saami", ""},
    {"sr", u"Serbian", "cyrillic", u"српски", ""},
    {"sk", u"Slovak", "central-european", u"Slovenčina", ""},
    {"sl", u"Slovenian", "central-european", u"slovenščina", ""},
    {"sb", u"Sorbian", "central-european", nullptr, ""},
    {"es", u"Spanish", "western", u"Español",
     "mx Mexico; gt Guatemala; cr Costa Rica; pa Panama; do Dominican Republic; ve Venezuela; co "
     "Colombia; pe Peru; ar Argentina; ec Ecuador; cl Chile; uy Uruguay; py Paraguay; bo Bolivia; "
     "sv El Salvador; hn Honduras; ni Nicaragua; pr Puerto Rico"},
    {"sx", u"Sutu", "western", nullptr, ""},
    {"sv", u"Swedish", "western", u"Svenska", "fi Finland"},
    {"th", u"Thai", "thai", u"ภาษาไทย", ""},
    {"ts", u"Tsonga", "western", nullptr, ""},
    {"tn", u"Tswana", "western", nullptr, ""},
    {"tr", u"Turkish", "turkish", u"Türkçe", ""},
    {"uk", u"Ukrainian", "cyrillic", u"українська мова", ""},
    {"ur", u"Urdu", "arabic", u"ودرا", ""},
    {"ve", u"Venda", "western", nullptr, ""},
    {"vi", u"Vietnamese", "vietnamese", u"Tiếng Việt", ""},
    {"cy", u"Welsh", "western", u"Cymraeg", ""},
    {"xh", u"Xhosa", "western", nullptr, ""},
    {"ji", u"Yiddish", "hebrew", u"שידִיי", ""},
    {"zu", u"Zulu", "western", nullptr, ""},
};

// One expected region element: its tag in sCode and its name attribute in sName.
struct TRegion
{
    QString sCode;
    QString sName;
};

// Splits a row's region string in table order; for example "tw Taiwan; hk Hong Kong SAR" gives
// {tw, Taiwan} and {hk, Hong Kong SAR}.
std::vector<TRegion> regionsOf(const TLangRow &row)
{
    std::vector<TRegion> regions;
    const QStringList items =
        QString::fromUtf8(row.regions).split(QStringLiteral("; "), Qt::SkipEmptyParts);
    for (const QString &item : items)
        regions.push_back({item.section(u' ', 0, 0), item.section(u' ', 1)});
    return regions;
}

// A null pointer gives a null QString, which compares equal to the empty default that
// QDomElement::attribute returns for a missing attribute.
QString text(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// SetUpTestSuite runs once before the first test of each suite built on this fixture, so lookups
// in those suites see a loaded catalogue.
class LanguageCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { tl::LoadLanguageCatalogue(); }
};

// ---- The embedded resource --------------------------------------------------------------------

TEST(LanguageResource, IsUtf8WithByteOrderMarkAndCrLfLines)
{
    const QByteArray data = tl::LoadResource(QStringLiteral("languages"));
    // The UTF-8 byte-order mark must open the resource.
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(data.endsWith("\r\n"));
    // Together with the next check: each LF has a CR before it and each CR has an LF after it, so
    // no lone break of either kind remains.
    EXPECT_EQ(data.count('\n'), data.count("\r\n"));
    EXPECT_EQ(data.count('\r'), data.count("\r\n"));
    // The three mark bytes are cut off before the UTF-8 check.
    const QByteArray body = data.mid(3);
    // fromUtf8 replaces invalid sequences, so the bytes come back unchanged only when every
    // sequence in them is valid.
    EXPECT_EQ(QString::fromUtf8(body).toUtf8(), body); // valid UTF-8 throughout
}

TEST(LanguageResource, HoldsEveryLanguageAndRegionInOrder)
{
    QDomDocument doc;
    // ASSERT, since every check below needs the parsed document.
    ASSERT_TRUE(doc.setContent(tl::LoadResource(QStringLiteral("languages"))));
    const QDomElement root = doc.documentElement();
    // The root is an element named "xml" that holds exactly one element, "languages".
    EXPECT_EQ(root.tagName(), QStringLiteral("xml"));
    const QDomElement languages = root.firstChildElement();
    EXPECT_EQ(languages.tagName(), QStringLiteral("languages"));
    EXPECT_TRUE(languages.nextSiblingElement().isNull());

    // The walk goes through sibling elements in step with the table, so a language out of order
    // fails on its tag.
    QDomElement lang = languages.firstChildElement();
    for (const TLangRow &row : expectedLanguages) {
        // ASSERT ends the test at the first missing language, because the walk cannot go on from a
        // null element.
        ASSERT_FALSE(lang.isNull()) << "missing " << row.code;
        SCOPED_TRACE(row.code);
        EXPECT_EQ(lang.tagName(), u8(row.code));
        EXPECT_EQ(lang.attribute(QStringLiteral("name")), text(row.name));
        EXPECT_EQ(lang.attribute(QStringLiteral("encoding")), u8(row.encoding));
        // hasAttribute tells an absent display from an empty one, which the text comparison below
        // cannot do, since both give an empty string.
        EXPECT_EQ(lang.hasAttribute(QStringLiteral("display")), row.display != nullptr);
        EXPECT_EQ(lang.attribute(QStringLiteral("display")), text(row.display));
        // The count rules out any attribute beyond name, encoding and display.
        EXPECT_EQ(lang.attributes().count(), row.display ? 3 : 2);

        // Regions are walked in step with the row's list in the same way, so their order is
        // checked too.
        QDomElement region = lang.firstChildElement();
        for (const TRegion &r : regionsOf(row)) {
            ASSERT_FALSE(region.isNull()) << "missing region " << r.sCode.toStdString();
            EXPECT_EQ(region.tagName(), r.sCode);
            EXPECT_EQ(region.attribute(QStringLiteral("name")), r.sName);
            EXPECT_EQ(region.attributes().count(), 1);
            // A region has only its name attribute and no child elements.
            EXPECT_TRUE(region.firstChildElement().isNull());
            region = region.nextSiblingElement();
        }
        // A non-null element left after the list is a region that the table does not name.
        EXPECT_TRUE(region.isNull()) << "extra region " << region.tagName().toStdString();
        lang = lang.nextSiblingElement();
    }
    // The same check for languages after the last table row.
    EXPECT_TRUE(lang.isNull()) << "extra language " << lang.tagName().toStdString();
}

// ---- Lookups ----------------------------------------------------------------------------------

TEST(LanguageCatalogueLifetime, LookupsBeforeLoadingFindNothing)
{
    // A fresh process, so that no other test has loaded the catalogue yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT runs the block in a child process. The threadsafe style starts that process
    // afresh, so the catalogue there is unloaded even when other tests of this run have loaded it,
    // and the block's loading does not reach them. Exit code 0 means all three lookups were empty
    // before loading and that "en" resolved after two loads. The empty pattern accepts any output.
    EXPECT_EXIT(
        {
            const bool emptyBefore =
                tl::LanguageNameFromCode(QStringLiteral("en")).isEmpty() &&
                tl::LanguageCodeFromName(QStringLiteral("English")).isEmpty() &&
                tl::LanguageGroupFromCode(QStringLiteral("en")).isEmpty();
            tl::LoadLanguageCatalogue();
            tl::LoadLanguageCatalogue(); // a second call changes nothing
            const bool foundAfter =
                tl::LanguageNameFromCode(QStringLiteral("en")) == QStringLiteral("English");
            std::exit(emptyBefore && foundAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// One lookup: `lookup` applied to `input` gives `expected`.
struct TLookupRow
{
    // Printed by PrintTo in failure messages, in place of the row's texts.
    const char *name;
    const char16_t *input;
    const char16_t *expected;
};

// GoogleTest finds this overload by argument-dependent lookup in TLookupRow's namespace and uses
// it to print a parameter.
void PrintTo(const TLookupRow &row, std::ostream *os)
{
    *os << row.name;
}

using TLookup = QString (*)(const QString &);

// The lookup is a template argument, so each of the three functions gets its own fixture type and
// its own parameterised suite while all of them share check(). Each function must take and return
// QString, as TLookup states.
template <TLookup lookup>
class LanguageLookup : public LanguageCatalogue, public ::testing::WithParamInterface<TLookupRow>
{
protected:
    // text() turns both sides into QStrings, so rows write input and expected as UTF-16 literals.
    void check() const { EXPECT_EQ(lookup(text(GetParam().input)), text(GetParam().expected)); }
};

using LanguageNameFromCode = LanguageLookup<tl::LanguageNameFromCode>;
using LanguageCodeFromName = LanguageLookup<tl::LanguageCodeFromName>;
using LanguageGroupFromCode = LanguageLookup<tl::LanguageGroupFromCode>;

TEST_P(LanguageNameFromCode, GivesTheDisplayName)
{
    check();
}

TEST_P(LanguageCodeFromName, GivesTheCode)
{
    check();
}

// The group is the language's encoding attribute; a region part in the code does not change it.
TEST_P(LanguageGroupFromCode, GivesTheStoredGroup)
{
    check();
}

// Rows show the forms accepted: any case and any separator ("en_GB", "nl.be"), and a trailing part
// after the region ("pt-br-x"). An unknown region ("xx") or a one-letter one ("g") falls back to
// the language alone. "fr-ca" gives "French" + ", Français" + " (Canada)". A region is found only
// under its own language: "be-be" gets no region, although Dutch and French list "be". "ru-mo"
// finds Moldavia under Russian as well as under Romanian.
const TLookupRow nameRows[] = {
    {"Plain", u"en", u"English"},
    {"WithNativeName", u"sq", u"Albanian, Shqip"},
    {"Region", u"en-gb", u"English (United Kingdom)"},
    {"RegionUnderscoreUpper", u"en_GB", u"English (United Kingdom)"},
    {"NativeNameAndRegion", u"fr-ca", u"French, Fran\u00E7ais (Canada)"},
    {"UpperRegion", u"de-CH", u"German, Deutsch (Switzerland)"},
    {"ChineseTaiwan", u"zh-tw", u"Chinese, \u4E2D\u6587 (Taiwan)"},
    {"Portuguese", u"pt", u"Portuguese, Portugu\u00EAs"},
    {"UnknownRegion", u"en-xx", u"English"},
    {"UpperLanguage", u"EN", u"English"},
    {"FourCharacters", u"en-g", u"English"},
    {"LongerCode", u"pt-br-x", u"Portuguese, Portugu\u00EAs (Brazil)"},
    {"AnySeparator", u"nl.be", u"Dutch, Nederlands (Belgium)"},
    {"ReversedNativeName", u"ar-sa",
     u"Arabic, \u0629\u064A\u0628\u0631\u0639\u0644\u0627 (Saudi Arabia)"},
    {"RegionNamedLikeItsLanguage", u"gd-gd", u"Gaelic (Scotland)"},
    {"RegionOnlyUnderItsLanguage", u"be-be",
     u"Belarusian, \u0411\u0435\u043B\u0430\u0440\u0443"
     u"\u0441\u043A\u0430\u044F \u043C\u043E\u0432\u0430"},
    {"MoldaviaUnderRussian", u"ru-mo",
     u"Russian, \u0420\u0443\u0441\u0441\u043A\u0438\u0439"
     u" (Moldavia)"},
    {"OneCharacter", u"e", u""},
    {"Empty", u"", u""},
    {"Unknown", u"xx", u""},
};

INSTANTIATE_TEST_SUITE_P(Lookups, LanguageNameFromCode, ::testing::ValuesIn(nameRows),
                         tltest::TRowName());

// The reverse lookup ignores case and lets the English name begin a longer text ("English
// dictionary"). A native name alone matches, but not with a region. An unknown region still gives
// the language, and an unclosed parenthesis still finds the region. Results are lowercase codes
// joined by "-", e.g. "Spanish (Argentina)" gives "es-ar".
const TLookupRow codeRows[] = {
    {"Plain", u"English", u"en"},
    {"Region", u"English (United Kingdom)", u"en-gb"},
    {"NativeNameAndRegion", u"French, Fran\u00E7ais (Canada)", u"fr-ca"},
    {"NativeNameAndRegionGerman", u"German, Deutsch (Switzerland)", u"de-ch"},
    {"WithNativeName", u"Albanian, Shqip", u"sq"},
    {"UnknownRegion", u"Spanish (Nowhere)", u"es"},
    {"Unknown", u"Klingon", u""},
    {"NativeNameAlone", u"Deutsch", u"de"},
    {"NativeNameAloneOtherCase", u"DEUTSCH", u"de"},
    {"NativeNameWithRegionIsNotFound", u"Deutsch (Switzerland)", u""},
    {"EnglishNameAsPrefix", u"English dictionary", u"en"},
    {"CaseIgnored", u"ENGLISH (UNITED STATES)", u"en-us"},
    {"UnclosedRegion", u"English (United Kingdom", u"en-gb"},
    {"NativeChinese", u"\u4E2D\u6587", u"zh"},
    {"ChineseTaiwan", u"Chinese, \u4E2D\u6587 (Taiwan)", u"zh-tw"},
    {"RegionCodeRepeatsLanguageCode", u"Gaelic (Scotland)", u"gd-gd"},
    {"SpanishArgentina", u"Spanish (Argentina)", u"es-ar"},
    {"Empty", u"", u""},
    {"OnlyRegion", u"(United Kingdom)", u""},
};

INSTANTIATE_TEST_SUITE_P(Lookups, LanguageCodeFromName, ::testing::ValuesIn(codeRows),
                         tltest::TRowName());

// Unlike LanguageNameFromCode, this lookup needs a lowercase code: "EN" finds nothing, while
// "en-gb" finds "western".
const TLookupRow groupRows[] = {
    {"Russian", u"ru", u"cyrillic"},
    {"HungarianIsBaltic", u"hu", u"baltic"},
    {"HindiIsUnicode", u"hi", u"unicode"},
    {"WithRegion", u"en-gb", u"western"},
    {"CentralEuropean", u"cs", u"central-european"},
    {"UpperCaseFindsNothing", u"EN", u""},
    {"OneCharacter", u"x", u""},
    {"Unknown", u"xx", u""},
    {"Empty", u"", u""},
};

INSTANTIATE_TEST_SUITE_P(Lookups, LanguageGroupFromCode, ::testing::ValuesIn(groupRows),
                         tltest::TRowName());

// Every language and region of the table, looked up both ways. Display names are composed from
// the table above, not by the code under test.
TEST_F(LanguageCatalogue, EveryEntryOfTheTableIsFound)
{
    // Expected display names are built from the table, not from the code under test, so a wrong
    // catalogue entry cannot make both sides agree.
    for (const TLangRow &row : expectedLanguages) {
        const QString code = u8(row.code);
        SCOPED_TRACE(row.code);
        QString display = text(row.name);
        if (row.display)
            display += QStringLiteral(", ") + text(row.display);
        EXPECT_EQ(tl::LanguageNameFromCode(code), display);
        EXPECT_EQ(tl::LanguageGroupFromCode(code), u8(row.encoding));
        for (const TRegion &r : regionsOf(row)) {
            const QString withRegion = display + QStringLiteral(" (") + r.sName + u')';
            // Every region is asked for in underscore and uppercase form, e.g. "en_GB" expecting
            // "English (United Kingdom)". This covers the case- and separator-insensitive path for
            // each region.
            EXPECT_EQ(tl::LanguageNameFromCode(code + u'_' + r.sCode.toUpper()), withRegion);
        }
    }
}

// Names map back to their codes, except where an earlier language's English name is a prefix
// of a later one's.
TEST_F(LanguageCatalogue, DisplayNamesMapBackToTheirCodes)
{
    for (const TLangRow &row : expectedLanguages) {
        const QString code = u8(row.code);
        SCOPED_TRACE(row.code);
        // Going from code to display name and back must give the same code.
        EXPECT_EQ(tl::LanguageCodeFromName(tl::LanguageNameFromCode(code)), code);
        // The English name alone and the native name alone must each find the code.
        EXPECT_EQ(tl::LanguageCodeFromName(text(row.name)), code);
        if (row.display) {
            EXPECT_EQ(tl::LanguageCodeFromName(text(row.display)), code);
        }
        // The hyphen and lowercase region form is what LanguageCodeFromName returns, e.g. "de-ch".
        for (const TRegion &r : regionsOf(row))
            EXPECT_EQ(tl::LanguageCodeFromName(tl::LanguageNameFromCode(code + u'-' + r.sCode)),
                      code + u'-' + r.sCode);
    }
}

// ---- Text resources ---------------------------------------------------------------------------

struct TLinesRow
{
    const char *name;
    // The raw resource bytes given to ReadResourceLines.
    QByteArray bytes;
    // The lines it must append, in order.
    QStringList expected;
};

void PrintTo(const TLinesRow &row, std::ostream *os)
{
    *os << row.name;
}

class ReadResourceLines : public ::testing::TestWithParam<TLinesRow>
{
};

TEST_P(ReadResourceLines, SplitsAndDecodesEachLine)
{
    // The list starts with one entry to show that lines are appended after it, not put in its
    // place.
    QStringList list{QStringLiteral("kept")};
    // 1252 is the code page for lines that are not valid UTF-8, as the LoneE9IsCp1252 and
    // Cp1252Specials rows show.
    tl::ReadResourceLines(list, GetParam().bytes, 1252);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")} + GetParam().expected);
}

// CR LF, LF and a lone CR each end a line. A break at the very end adds no empty line, but
// consecutive breaks do: "a\r\n\r\n\nb\r\n" gives a, "", "", b, and "\r\r\n" is a lone CR then CR
// LF, so one empty line. Each line is decoded on its own. In DecidedPerLine the first line is
// valid UTF-8, while the second mixes UTF-8 with a lone 0xE9 and is decoded wholly by code page
// 1252. A backslash followed by "r" stays two plain characters.
const TLinesRow linesRows[] = {
    {"CrLf",
     "@@@[languages]\r\naf\r\nnl\r\n",
     {QStringLiteral("@@@[languages]"), QStringLiteral("af"), QStringLiteral("nl")}},
    {"Lf", "a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
    {"LoneCr", "a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
    {"EmptyLinesKept",
     "a\r\n\r\n\nb\r\n",
     {QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}},
    {"CrBeforeCrLf", "a\r\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    {"Empty", "", {}},
    {"OnlyABreak", "\r\n", {QString()}},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFx\r\n", {QStringLiteral("x")}},
    {"ValidUtf8StaysUtf8", "caf\xC3\xA9", {QStringLiteral("caf\u00E9")}},
    {"LoneE9IsCp1252", "\xE9", {QStringLiteral("\u00E9")}},
    {"Cp1252Specials", "\x80 \x93q\x94", {QStringLiteral("\u20AC \u201Cq\u201D")}},
    {"DecidedPerLine",
     "\xC3\xA9\r\n\xC3\xA9\xE9\r\n",
     {QStringLiteral("\u00E9"), QStringLiteral("\u00C3\u00A9\u00E9")}},
    {"TabsAndBackslashRKept", "a\tb\\rc", {QStringLiteral("a\tb\\rc")}},
};

INSTANTIATE_TEST_SUITE_P(Resources, ReadResourceLines, ::testing::ValuesIn(linesRows),
                         tltest::TRowName());

TEST(ReadResourceLinesCodePage, TheGivenCodePageDecodesInvalidLines)
{
    QStringList list;
    // 0xE9 is "é" in code page 1252 and "й" in code page 1251.
    tl::ReadResourceLines(list, QByteArray("\xE9"), 1251);
    EXPECT_EQ(list, QStringList{QStringLiteral("\u0439")});
}

} // namespace
