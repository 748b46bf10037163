/*
 * Checks an in-memory INI store that parses text into sections and entries, answers lookups
 * without regard to case, and writes itself back as CRLF text. Table-driven suites cover the
 * reading rules, what serialisation keeps, and how integers and booleans are parsed. The remaining
 * tests change the store with writes and deletions, list sections and entries, round-trip through
 * string lists, and load and save files. Most tests build a store through loaded and compare
 * SaveToString output, so the exact saved text fixes layout, order and spelling.
 */
#include "googletest.h"

#include "clsStringIni.h"
#include "libErrors.h"
#include "googletest.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using tltest::PrintTo;

using tl::TStringIni;

// Builds a store from text in one step; LoadFromString replaces whatever the store held, which
// here is nothing.
TStringIni loaded(const QString &text)
{
    TStringIni ini;
    ini.LoadFromString(text);
    return ini;
}

// ---- Reading rules: one text, one lookup -------------------------------------------------------

struct TReadRow
{
    const char *name;
    const char *text;
    const char *section;
    const char *key;
    const char *expected; // the default is "<def>"
};

class StringIniRead : public ::testing::TestWithParam<TReadRow>
{
};

TEST_P(StringIniRead, ReadStringFollowsTheReadingRules)
{
    const TReadRow &row = GetParam();
    const TStringIni ini = loaded(QString::fromUtf8(row.text));
    // A missing section or key shows up as the <def> default, which no row uses as a real value.
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(row.section), QString::fromUtf8(row.key),
                             QStringLiteral("<def>")),
              QString::fromUtf8(row.expected));
}

// Keys and section names are trimmed and matched without regard to case, and the value is
// everything after the first equals sign, trimmed. When names repeat, the later one hides the
// earlier: the second k wins, and with sections [A] and [a] a lookup by either spelling sees only
// [a], so k from [A] is out of reach while k2 is found.
const TReadRow readRows[] = {
    {"TrimmedAroundEquals", "[S]\r\n  key  =  value  \r\n", "S", "key", "value"},
    {"TabsTrimmed", "[S]\r\n\tkey\t=\tvalue\t\r\n", "S", "key", "value"},
    {"ValueAfterFirstEquals", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"EmptyValueIsNotTheDefault", "[S]\r\nk=\r\n", "S", "k", ""},
    {"MissingKey", "[S]\r\nk=v\r\n", "S", "other", "<def>"},
    {"MissingSection", "[S]\r\nk=v\r\n", "T", "k", "<def>"},
    {"CommentSkipped", "[S]\r\n;k=v\r\n", "S", "k", "<def>"},
    {"IndentedCommentSkipped", "[S]\r\n   ;k=v\r\n", "S", "k", "<def>"},
    {"LinesBeforeFirstSectionIgnored", "k=v\r\n[S]\r\n", "S", "k", "<def>"},
    {"LineWithoutEqualsHasNoValue", "[S]\r\nx\r\n", "S", "x", "<def>"},
    {"DuplicateKeyLastWins", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "2"},
    {"DuplicateKeyOtherCaseLastWins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "2"},
    {"SectionNameCaseIgnored", "[Spellcheck]\r\nDictionary=en\r\n", "SpellCheck", "dictionary",
     "en"},
    {"SectionNameTrimmed", "[  S  ]\r\nk=v\r\n", "S", "k", "v"},
    {"DuplicateSectionUpperFindsLast", "[A]\r\nk = v \r\n[a]\r\nk2=w\r\n", "A", "k", "<def>"},
    {"DuplicateSectionLowerFindsLast", "[A]\r\nk = v \r\n[a]\r\nk2=w\r\n", "a", "k", "<def>"},
    {"DuplicateSectionUpperReachesSecond", "[A]\r\nk = v \r\n[a]\r\nk2=w\r\n", "A", "k2", "w"},
    {"DuplicateSectionLowerReachesSecond", "[A]\r\nk = v \r\n[a]\r\nk2=w\r\n", "a", "k2", "w"},
    {"LfLineBreaks", "[S]\nk=v\nj=w\n", "S", "j", "w"},
    {"LoneCrLineBreaks", "[S]\rk=v\rj=w", "S", "j", "w"},
    {"NoFinalLineBreak", "[S]\r\nk=v", "S", "k", "v"},
    {"BracketsInsideValue", "[S]\r\nk=[x]\r\n", "S", "k", "[x]"},
    {"Utf8Text", "[Ü]\r\nschlüssel=wert ä\r\n", "ü", "SCHLÜSSEL", "wert ä"},
};

INSTANTIATE_TEST_SUITE_P(Rules, StringIniRead, ::testing::ValuesIn(readRows), tltest::TRowName());

// ---- Serialisation: what loading keeps --------------------------------------------------------

struct TSerialRow
{
    const char *name;
    const char *text;
    const char *saved;
};

class StringIniSerialise : public ::testing::TestWithParam<TSerialRow>
{
};

// Saving drops comments, blank lines and anything before the first section, and writes each entry
// as name=value with no spaces.
TEST_P(StringIniSerialise, SaveToStringWritesTheLoadedStore)
{
    const TSerialRow &row = GetParam();
    EXPECT_EQ(loaded(QString::fromUtf8(row.text)).SaveToString(), QString::fromUtf8(row.saved));
}

// Each section is written as its header, its lines and one blank line, all ending in CRLF, and
// keeps the spelling it was loaded with. An empty store saves as an empty string, and a line
// without an equals sign survives trimmed.
const TSerialRow serialRows[] = {
    {"Empty", "", ""},
    {"OnlyComments", "; nothing\r\n\r\n", ""},
    {"ShapeOfTheFile", "[Options]\nUserName=NewUser\nUpdateCheck=1\n[Recent]\n0=/pages/index.htm",
     "[Options]\r\nUserName=NewUser\r\nUpdateCheck=1\r\n\r\n[Recent]\r\n0=/pages/"
     "index.htm\r\n\r\n"},
    {"TrimmedAndNormalised", "  [ S ]  \r\n  k  =  v  \r\n\r\n", "[S]\r\nk=v\r\n\r\n"},
    {"DuplicateSectionsKept", "[A]\r\nk = v \r\n[a]\r\nk2=w\r\n",
     "[A]\r\nk=v\r\n\r\n[a]\r\nk2=w\r\n\r\n"},
    {"LineWithoutEqualsKept", "[S]\r\n x \r\nk=v\r\n", "[S]\r\nx\r\nk=v\r\n\r\n"},
    {"EmptySection", "[S]\r\n[T]\r\nk=v\r\n", "[S]\r\n\r\n[T]\r\nk=v\r\n\r\n"},
    {"CommentsAndStrayLinesDropped", "stray=1\r\n[S]\r\n;c\r\nk=v\r\n", "[S]\r\nk=v\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Rules, StringIniSerialise, ::testing::ValuesIn(serialRows),
                         tltest::TRowName());

// ---- Value forms ------------------------------------------------------------------------------

struct TIntRow
{
    const char *name;
    const char *value;
    int expected; // with default 7
};

class StringIniInteger : public ::testing::TestWithParam<TIntRow>
{
};

TEST_P(StringIniInteger, ReadIntegerAcceptsDecimalAndHex)
{
    TStringIni ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QString::fromUtf8(GetParam().value));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 7), GetParam().expected);
}

// Hex values are taken as 32 bits, so 0xFFFFFFFF reads as -1 while 0x100000000 no longer fits and
// falls back to 7. Anything that is not a whole decimal or 0x hex number within range, including a
// sign after 0x, gives the default.
const TIntRow intRows[] = {
    {"Decimal", "12", 12},
    {"Negative", "-3", -3},
    {"Zero", "0", 0},
    {"HexLower", "0x1f", 31},
    {"HexUpperPrefix", "0X1F", 31},
    {"HexAllBitsIsMinusOne", "0xFFFFFFFF", -1},
    {"HexTooLarge", "0x100000000", 7},
    {"HexWithoutDigits", "0x", 7},
    {"HexBadDigit", "0xg1", 7},
    {"HexSigned", "0x-1", 7},
    {"Word", "yes", 7},
    {"Empty", "", 7},
    {"TrailingLetters", "12abc", 7},
    {"TooLarge", "99999999999", 7},
    {"Fraction", "1.5", 7},
};

INSTANTIATE_TEST_SUITE_P(Forms, StringIniInteger, ::testing::ValuesIn(intRows), tltest::TRowName());

struct TBoolRow
{
    const char *name;
    const char *value; // nullptr: the key is missing
    bool def;
    bool expected;
};

class StringIniBool : public ::testing::TestWithParam<TBoolRow>
{
};

TEST_P(StringIniBool, ReadBoolReadsAnInteger)
{
    const TBoolRow &row = GetParam();
    TStringIni ini;
    // A null value leaves the key unwritten, which tests the missing case.
    if (row.value)
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QString::fromUtf8(row.value));
    EXPECT_EQ(ini.ReadBool(QStringLiteral("S"), QStringLiteral("k"), row.def), row.expected);
}

// Any non-zero integer is true and zero is false, hex included. Text that is no integer, like yes,
// and a missing key both give the default rather than false.
const TBoolRow boolRows[] = {
    {"YesGivesDefaultTrue", "yes", true, true},
    {"YesGivesDefaultFalse", "yes", false, false},
    {"TwoIsTrue", "2", false, true},
    {"MinusOneIsTrue", "-1", false, true},
    {"OneIsTrue", "1", false, true},
    {"ZeroIsFalse", "0", true, false},
    {"HexZeroIsFalse", "0x0", true, false},
    {"MissingGivesDefaultTrue", nullptr, true, true},
    {"MissingGivesDefaultFalse", nullptr, false, false},
};

INSTANTIATE_TEST_SUITE_P(Forms, StringIniBool, ::testing::ValuesIn(boolRows), tltest::TRowName());

TEST(StringIni, IntegersAndBooleansAreWrittenAsDecimal)
{
    TStringIni ini;
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("i"), -42);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("t"), true);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("f"), false);
    // Booleans are stored as 1 and 0, and entries keep the order they were written in.
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[S]\r\ni=-42\r\nt=1\r\nf=0\r\n\r\n"));
}

// ---- Changing the store -----------------------------------------------------------------------

TEST(StringIni, WriteStringInAnotherCaseReplacesTheEntryWithTheNewSpelling)
{
    TStringIni ini = loaded(QStringLiteral("[Sec]\r\nKey=1\r\nother=2\r\n"));
    ini.WriteString(QStringLiteral("SEC"), QStringLiteral("kEY"), QStringLiteral("3"));
    // A write that matches an entry in another case replaces that line in place with the new key
    // spelling, but the section header keeps its loaded spelling Sec.
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[Sec]\r\nkEY=3\r\nother=2\r\n\r\n"));
}

TEST(StringIni, NewKeysAndSectionsGoToTheEnd)
{
    TStringIni ini = loaded(QStringLiteral("[A]\r\nk=1\r\n[B]\r\nk=2\r\n"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("y"));
    // A new key goes to the end of the matching section, found here without regard to case, and a
    // new section is added after all the others.
    EXPECT_EQ(ini.SaveToString(),
              QStringLiteral("[A]\r\nk=1\r\nnew=x\r\n\r\n[B]\r\nk=2\r\n\r\n[C]\r\nk=y\r\n\r\n"));
}

TEST(StringIni, WritesReachTheLastDuplicate)
{
    TStringIni ini = loaded(QStringLiteral("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nk=4\r\n"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("5"));
    // Like reads, writes go to the last [a] section and, within it, the last k, leaving the three
    // earlier k lines as they were.
    EXPECT_EQ(ini.SaveToString(),
              QStringLiteral("[A]\r\nk=1\r\nk=2\r\n\r\n[a]\r\nk=3\r\nk=5\r\n\r\n"));
}

TEST(StringIni, LineWithoutEqualsStaysBesideAKeyOfTheSameName)
{
    TStringIni ini = loaded(QStringLiteral("[S]\r\nx\r\n"));
    // The bare line x is kept but is no value, so writing x appends a real entry after it rather
    // than replacing it.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("x")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[S]\r\nx\r\nx=1\r\n\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("x"), QString()),
              QStringLiteral("1"));
}

TEST(StringIni, LineBreaksInWrittenTextCannotStartNewLines)
{
    TStringIni ini;
    ini.WriteString(QStringLiteral("Recent"), QStringLiteral("0"),
                    QStringLiteral("/tmp/a\r\n[Gui]\nLanguage=xx\rz"));
    const QString saved = ini.SaveToString();
    // A CRLF pair and a lone LF or CR each turn into one space, so the written text stays on one
    // line and cannot open a Gui section when read back.
    EXPECT_EQ(saved, QStringLiteral("[Recent]\r\n0=/tmp/a [Gui] Language=xx z\r\n\r\n"));
    TStringIni back = loaded(saved);
    EXPECT_FALSE(back.SectionExists(QStringLiteral("Gui")));
}

TEST(StringIni, DeleteKeyRemovesEveryEntryOfTheKey)
{
    TStringIni ini = loaded(QStringLiteral("[S]\r\nk=1\r\nj=2\r\nK=3\r\n"));
    // Section and key match without regard to case, and every k line goes, K=3 included.
    ini.DeleteKey(QStringLiteral("s"), QStringLiteral("k"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("k")));
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[S]\r\nj=2\r\n\r\n"));
    // Deleting from a missing section, or deleting a missing key, changes nothing.
    ini.DeleteKey(QStringLiteral("missing"), QStringLiteral("k"));
    ini.DeleteKey(QStringLiteral("S"), QStringLiteral("missing"));
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[S]\r\nj=2\r\n\r\n"));
}

TEST(StringIni, EraseSectionRemovesEverySectionOfTheName)
{
    TStringIni ini = loaded(QStringLiteral("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n"));
    // Both [A] and [a] are removed, not only the last one that lookups see.
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("a")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[B]\r\nk=2\r\n\r\n"));
}

TEST(StringIni, ListingsOfSectionsKeysAndEntries)
{
    const TStringIni ini =
        loaded(QStringLiteral("[One]\r\nk1=v1\r\nraw\r\nk2=\r\n[Two]\r\n[one]\r\nk3=v3\r\n"));
    // The list starts with a stale entry to show that each listing call replaces the list's
    // content rather than adding to it.
    QStringList list{QStringLiteral("stale")};
    ini.ReadSections(list);
    // Sections are listed in file order with their loaded spelling, duplicates included.
    EXPECT_EQ(list,
              (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("one")}));
    ini.ReadSection(QStringLiteral("two"), list);
    EXPECT_TRUE(list.isEmpty());
    // ONE reaches only the last section spelled one, so the keys of the first One are not listed.
    ini.ReadSection(QStringLiteral("ONE"), list);
    EXPECT_EQ(list, QStringList{QStringLiteral("k3")});

    const TStringIni first = loaded(QStringLiteral("[One]\r\nk1=v1\r\nraw\r\nk2=\r\n"));
    // ReadSection lists key names only, so the bare line raw is left out, while a key with an
    // empty value still counts.
    first.ReadSection(QStringLiteral("one"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
    // ReadSectionValues gives the section's lines as they would be saved, bare line and empty
    // value included.
    first.ReadSectionValues(QStringLiteral("one"), list);
    EXPECT_EQ(list,
              (QStringList{QStringLiteral("k1=v1"), QStringLiteral("raw"), QStringLiteral("k2=")}));
    first.ReadSectionValues(QStringLiteral("missing"), list);
    EXPECT_TRUE(list.isEmpty());

    EXPECT_TRUE(first.SectionExists(QStringLiteral("ONE")));
    EXPECT_FALSE(first.SectionExists(QStringLiteral("Two")));
    EXPECT_TRUE(first.ValueExists(QStringLiteral("one"), QStringLiteral("K2")));
    // A bare line is no value, even though ReadSectionValues lists it.
    EXPECT_FALSE(first.ValueExists(QStringLiteral("one"), QStringLiteral("raw")));
}

TEST(StringIni, LoadingReplacesTheWholeStore)
{
    TStringIni ini = loaded(QStringLiteral("[A]\r\nk=1\r\n"));
    ini.LoadFromString(QStringLiteral("[B]\r\nj=2\r\n"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    // A string list loads like text, one line per item, with the same trimming.
    ini.LoadFromStringlist({QStringLiteral("[C]"), QStringLiteral(" m = 3 ")});
    EXPECT_EQ(ini.SaveToString(), QStringLiteral("[C]\r\nm=3\r\n\r\n"));
    ini.Clear();
    EXPECT_EQ(ini.SaveToString(), QString());
}

TEST(StringIni, SaveToStringlistAppendsTheLines)
{
    const TStringIni ini = loaded(QStringLiteral("[A]\r\nk=1\r\n[B]\r\n"));
    QStringList lines{QStringLiteral("kept")};
    // Unlike the listing calls, saving to a list appends after what the list holds, and each
    // section ends with an empty item in place of the blank line.
    ini.SaveToStringlist(lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("kept"), QStringLiteral("[A]"), QStringLiteral("k=1"),
                           QString(), QStringLiteral("[B]"), QString()}));
    TStringIni copy;
    // Loading these lines back ignores kept because it comes before the first section, so the copy
    // saves the same text.
    copy.SetStrings(lines);
    EXPECT_EQ(copy.SaveToString(), ini.SaveToString());
}

TEST(StringIni, PasswordIsKeptButNeverApplied)
{
    TStringIni ini = loaded(QStringLiteral("[S]\r\nk=v\r\n"));
    const QString plain = ini.SaveToString();
    ini.SetPassword(QStringLiteral("secret"));
    EXPECT_EQ(ini.GetPassword(), QStringLiteral("secret"));
    // Setting a password changes neither the saved text nor how that text loads.
    EXPECT_EQ(ini.SaveToString(), plain);
    ini.LoadFromString(plain);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()),
              QStringLiteral("v"));
    ini.ClearPassword();
    EXPECT_TRUE(ini.GetPassword().isEmpty());
}

// ---- Files ------------------------------------------------------------------------------------

TEST(StringIniFile, ByteOrderMarkAcceptedAndNotWritten)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.ini"));
    // The file starts with a UTF-8 byte order mark and holds a UTF-8 value; the mark is skipped
    // and the value decodes to é.
    tltest::writeFile(in, QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n"));
    TStringIni ini;
    ini.LoadFromFile(in);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()),
              QStringLiteral("\u00E9"));
    const QString out = dir.filePath(QStringLiteral("out.ini"));
    ini.SaveToFile(out);
    // The saved file is UTF-8 without the mark.
    EXPECT_EQ(tltest::readFile(out), QByteArray("[S]\r\nk=\xC3\xA9\r\n\r\n"));
}

TEST(StringIniFile, MissingFileLeavesTheStoreUnchanged)
{
    QTemporaryDir dir;
    TStringIni ini = loaded(QStringLiteral("[S]\r\nk=v\r\n"));
    // A file that does not exist leaves the earlier content in place instead of clearing it.
    ini.LoadFromFile(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()),
              QStringLiteral("v"));
}

TEST(StringIniFile, SavingCreatesTheFolderChainAndRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a/b/c/settings.ini"));
    TStringIni ini;
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("UserName"),
                    QStringLiteral("Zoë Ünal"));
    ini.WriteInteger(QStringLiteral("Font"), QStringLiteral("SourceSize"), 10);
    ini.WriteBool(QStringLiteral("Options"), QStringLiteral("UpdateCheck"), true);
    // The folders a, b and c do not exist yet and are made by the save.
    ini.SaveToFile(file);
    ASSERT_TRUE(QFile::exists(file));
    // Options comes first because it was written first, and UpdateCheck joins it even though Font
    // was created in between.
    EXPECT_EQ(tltest::readFile(file),
              QStringLiteral("[Options]\r\nUserName=Zoë Ünal\r\nUpdateCheck=1\r\n\r\n"
                             "[Font]\r\nSourceSize=10\r\n\r\n")
                  .toUtf8());

    TStringIni back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.SaveToString(), ini.SaveToString());
}

TEST(StringIniFile, EmptyStoreWritesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.ini"));
    tltest::writeFile(file, "old");
    // An empty store still writes: the old content is replaced by a zero-byte file.
    TStringIni().SaveToFile(file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(tltest::readFile(file), QByteArray());
}

TEST(StringIniFile, UnwritablePlaceThrowsFileError)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    tltest::writeFile(blocker, "x");
    const TStringIni ini = loaded(QStringLiteral("[S]\r\nk=v\r\n"));
    // A path below a plain file and a path that is a folder both throw TFileError.
    EXPECT_THROW(ini.SaveToFile(blocker + QStringLiteral("/sub/s.ini")), tl::TFileError);
    EXPECT_THROW(ini.SaveToFile(dir.path()), tl::TFileError);
}

TEST(StringIniFile, FailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    const QByteArray previous("[Gui]\r\nLanguage=de\r\n\r\n");
    tltest::writeFile(file, previous);
    TStringIni ini;
    ini.WriteString(QStringLiteral("Big"), QStringLiteral("k"), QString(4096, u'x'));
    {
        // While the limit object lives, saving the 4096-character value throws TFileError.
        const tltest::TFileSizeLimit limit(256);
        EXPECT_THROW(ini.SaveToFile(file), tl::TFileError);
    }
    // The failed save leaves the old bytes untouched and no extra file behind in the folder.
    EXPECT_EQ(tltest::readFile(file), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.ini")});
}

} // namespace
