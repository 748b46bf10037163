/*
 * Tests how LoadPrefs reads the program's settings from a TStringIni into TProgramSettings, and
 * how SavePrefs writes them back. Each test builds an in-memory store and loads it with a
 * temporary folder as the documents folder. It then checks the fields, the process's current
 * folder, and the encoding id that defaultEncodingId derives from the group and encoding display
 * texts through the character set table. The fixture restores the current folder after every test,
 * because loading moves it to the default folder. Parameterised suites cover pairings of group and
 * encoding and the texts ServerConnect accepts, and the last test feeds a saved store back through
 * a load.
 */
#include "googletest.h"

#include "clsCharsets.h"
#include "clsStringIni.h"
#include "libPrefs.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using tl::TProgramSettings;
using tl::TStringIni;

// Keeps the process's current folder as it was.
class PrefsTest : public ::testing::Test
{
protected:
    // The folder is recorded before the test body runs, so TearDown can return to it even when
    // LoadPrefs or the save test has moved the process elsewhere.
    void SetUp() override { sBefore = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(sBefore); }

    // Passed to LoadPrefs as the documents folder; it becomes the default and current folder
    // whenever the store names no usable folder.
    QTemporaryDir docs;
    // Table that LoadPrefs and defaultEncodingId look group and encoding display texts up in.
    tl::tCharsets charsets;
    QString sBefore;
};

// The store holds Font and Recent values but no Options UserName, so LoadPrefs refuses the whole
// store.
TEST_F(PrefsTest, WithoutUserNameNothingIsRead)
{
    TStringIni store;
    store.WriteString(u"Font"_s, u"SourceFont"_s, u"Courier"_s);
    store.WriteInteger(u"Font"_s, u"TargetSize"_s, 14);
    store.WriteString(u"Recent"_s, u"0"_s, u"/a.htm"_s);
    TProgramSettings settings;
    // Even the Font and Recent values written above are left unread: fonts, sizes and the eight
    // recent entries keep their built-in values, and the current folder is not changed.
    EXPECT_FALSE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_EQ(settings.sUserName, u"NewUser"_s);
    EXPECT_EQ(settings.sSourceFont, u"Tahoma"_s);
    EXPECT_EQ(settings.iTargetSize, 10);
    EXPECT_EQ(settings.tsRecent, QStringList(8));
    EXPECT_EQ(QDir::currentPath(), sBefore);
}

TEST_F(PrefsTest, EveryKeyIsRead)
{
    QTemporaryDir folder;
    TStringIni store;
    // The text has CRLF line ends like a file on disk; the Recent section lists only indexes 0, 3
    // and 7, so the load must leave the gaps empty.
    store.LoadFromString(
        u"[Options]\r\nUserName=Ann\r\nDefaultFolder="_s + folder.path() +
        u"\r\nUpdateCheck=0\r\nServerConnect=1\r\n"
        u"[Font]\r\nSourceFont=Courier\r\nTargetFont=Serif\r\nSourceSize=12\r\n"
        u"TargetSize=14\r\n"
        u"[Encoding]\r\nDefaultGroup=Cyrillic\r\nDefaultEncoding=KOI8-R / CP878\r\n"
        u"[Spellcheck]\r\nDictionary=English (US)\r\n"
        u"[Recent]\r\n0=/p/zero.htm\r\n3=/p/three.htm\r\n7=/p/seven.htm\r\n"
        u"[Web]\r\nSite=https://example.org/\r\n"_s);
    TProgramSettings settings;
    ASSERT_TRUE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_EQ(settings.sUserName, u"Ann"_s);
    EXPECT_EQ(settings.sDefaultFolder, folder.path());
    // The current folder is compared in canonical form, because the temporary folder's path may
    // differ in form from the path the process reports.
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    EXPECT_FALSE(settings.bUpdateCheck);
    EXPECT_TRUE(settings.bServerConnect);
    EXPECT_EQ(settings.sSourceFont, u"Courier"_s);
    EXPECT_EQ(settings.sTargetFont, u"Serif"_s);
    EXPECT_EQ(settings.iSourceSize, 12);
    EXPECT_EQ(settings.iTargetSize, 14);
    EXPECT_EQ(settings.sDefaultGroup, u"Cyrillic"_s);
    EXPECT_EQ(settings.sDefaultEncoding, u"KOI8-R / CP878"_s);
    // The display text "KOI8-R / CP878" is looked up in the table and yields the id koi8_r.
    EXPECT_EQ(tl::defaultEncodingId(settings, charsets), u"koi8_r"_s);
    EXPECT_EQ(settings.sDictionary, u"English (US)"_s);
    const QStringList recent = {u"/p/zero.htm"_s, QString(), QString(), u"/p/three.htm"_s,
                                QString(),        QString(), QString(), u"/p/seven.htm"_s};
    EXPECT_EQ(settings.tsRecent, recent);
    EXPECT_EQ(settings.sWebSite, u"https://example.org/"_s);
    // The store has no helpdesk key, so the field stays empty.
    EXPECT_TRUE(settings.sHelpdesk.isEmpty());
}

// Only the user name is given, so every other key takes the default used while reading, which need
// not match the built-in value.
TEST_F(PrefsTest, MissingKeysTakeTheirReadDefaults)
{
    TStringIni store;
    store.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
    TProgramSettings settings;
    ASSERT_TRUE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_TRUE(settings.bUpdateCheck); // read default true, built-in false
    EXPECT_FALSE(settings.bServerConnect);
    EXPECT_EQ(settings.sSourceFont, u"Tahoma"_s);
    EXPECT_EQ(settings.iSourceSize, 10);
    EXPECT_EQ(settings.sDictionary, u"-"_s);
    // Without DefaultFolder, the documents folder becomes both the default folder and the current
    // folder.
    EXPECT_EQ(settings.sDefaultFolder, docs.path());
    EXPECT_EQ(QDir::currentPath(), QDir(docs.path()).canonicalPath());
    // With neither group nor encoding in the store, the id comes out as 8859_1.
    EXPECT_EQ(tl::defaultEncodingId(settings, charsets), u"8859_1"_s);
}

TEST_F(PrefsTest, UnusableDefaultFolderFallsBackToDocuments)
{
    TStringIni store;
    store.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
    // The named folder does not exist, so the load falls back to the documents folder as the
    // current folder.
    store.WriteString(u"Options"_s, u"DefaultFolder"_s, docs.filePath(u"no/such/folder"_s));
    TProgramSettings settings;
    ASSERT_TRUE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_EQ(QDir::currentPath(), QDir(docs.path()).canonicalPath());
}

// One row: the group and encoding texts written to the store, the group the load should keep, and
// the id defaultEncodingId should then give.
struct TEncodingCase
{
    const char *name;
    QString group;
    QString encoding;
    QString expectedGroup;
    QString expectedId;
};

// googletest prints a parameter through PrintTo; printing only the row's name keeps failure
// messages short.
void PrintTo(const TEncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrefsEncoding : public PrefsTest, public ::testing::WithParamInterface<TEncodingCase>
{
};

TEST_P(PrefsEncoding, DisplayTextsMapToTheDocumentsDefault)
{
    const TEncodingCase &c = GetParam();
    TStringIni store;
    store.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
    store.WriteString(u"Encoding"_s, u"DefaultGroup"_s, c.group);
    store.WriteString(u"Encoding"_s, u"DefaultEncoding"_s, c.encoding);
    TProgramSettings settings;
    ASSERT_TRUE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_EQ(settings.sDefaultGroup, c.expectedGroup);
    EXPECT_EQ(tl::defaultEncodingId(settings, charsets), c.expectedId);
}

// Rows traced: Greek with CP1253 gives cp1253; an empty group becomes Western with cp1252; an
// unknown encoding in Cyrillic takes that group's first, cp1251; the unknown group Martian leaves
// Western and 8859_1; a Cyrillic encoding under Western is ignored, leaving 8859_1.
INSTANTIATE_TEST_SUITE_P(
    Lists, PrefsEncoding,
    ::testing::Values(TEncodingCase{"GroupAndEncoding", u"Greek"_s, u"Windows (CP1253)"_s,
                                    u"Greek"_s, u"cp1253"_s},
                      TEncodingCase{"EncodingOfTheDefaultGroup", QString(), u"Windows (CP1252)"_s,
                                    u"Western"_s, u"cp1252"_s},
                      TEncodingCase{"UnknownEncodingTakesTheGroupsFirst", u"Cyrillic"_s,
                                    u"Klingon"_s, u"Cyrillic"_s, u"cp1251"_s},
                      TEncodingCase{"UnknownGroupChangesNothing", u"Martian"_s,
                                    u"Windows (CP1251)"_s, u"Western"_s, u"8859_1"_s},
                      TEncodingCase{"EncodingOfAnotherGroupIsNotTaken", u"Western"_s,
                                    u"Windows (CP1251)"_s, u"Western"_s, u"8859_1"_s}),
    tltest::TRowName());

struct TBoolCase
{
    const char *name;
    QString text;
    bool expected;
};

void PrintTo(const TBoolCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrefsServerConnect : public PrefsTest, public ::testing::WithParamInterface<TBoolCase>
{
};

// ServerConnect is read from its text: "1" and "True" give true, while "0", "false" and an
// unrecognised word like "maybe" give false.
TEST_P(PrefsServerConnect, IsReadAsText)
{
    TStringIni store;
    store.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
    store.WriteString(u"Options"_s, u"ServerConnect"_s, GetParam().text);
    TProgramSettings settings;
    ASSERT_TRUE(tl::LoadPrefs(store, settings, charsets, docs.path()));
    EXPECT_EQ(settings.bServerConnect, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, PrefsServerConnect,
                         ::testing::Values(TBoolCase{"One", u"1"_s, true},
                                           TBoolCase{"Zero", u"0"_s, false},
                                           TBoolCase{"True", u"True"_s, true},
                                           TBoolCase{"False", u"false"_s, false},
                                           TBoolCase{"Garbage", u"maybe"_s, false}),
                         tltest::TRowName());

TEST_F(PrefsTest, SaveWritesEveryKeyAndTheCurrentFolder)
{
    QTemporaryDir folder;
    // SavePrefs records the current folder as the default folder, so the test first moves into a
    // known one.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    TProgramSettings settings;
    settings.sUserName = u"User"_s;
    settings.bServerConnect = true;
    settings.sTargetFont = u"Serif"_s;
    settings.iTargetSize = 16;
    settings.sDefaultGroup = u"Cyrillic"_s;
    settings.sDefaultEncoding = u"Windows (CP1251)"_s;
    settings.tsRecent[0] = u"/p/first.htm"_s;
    settings.tsRecent[2] = u"/p/third.htm"_s;
    TStringIni store;
    // Besides filling the store, the save also copies the current folder into
    // settings.sDefaultFolder.
    tl::SavePrefs(store, settings);

    EXPECT_EQ(settings.sDefaultFolder, QDir::currentPath());
    EXPECT_EQ(store.ReadString(u"Options"_s, u"DefaultFolder"_s, {}), QDir::currentPath());
    EXPECT_EQ(store.ReadString(u"Options"_s, u"UserName"_s, {}), u"User"_s);
    // Fields the test did not set are written with their built-in values, such as UpdateCheck as
    // "0", the source font, size 10 and the dictionary "-".
    EXPECT_EQ(store.ReadString(u"Options"_s, u"UpdateCheck"_s, {}), u"0"_s);
    EXPECT_EQ(store.ReadString(u"Options"_s, u"ServerConnect"_s, {}), u"1"_s);
    EXPECT_EQ(store.ReadString(u"Font"_s, u"SourceFont"_s, {}), u"Tahoma"_s);
    EXPECT_EQ(store.ReadString(u"Font"_s, u"TargetFont"_s, {}), u"Serif"_s);
    EXPECT_EQ(store.ReadString(u"Font"_s, u"SourceSize"_s, {}), u"10"_s);
    EXPECT_EQ(store.ReadString(u"Font"_s, u"TargetSize"_s, {}), u"16"_s);
    EXPECT_EQ(store.ReadString(u"Encoding"_s, u"DefaultGroup"_s, {}), u"Cyrillic"_s);
    EXPECT_EQ(store.ReadString(u"Encoding"_s, u"DefaultEncoding"_s, {}), u"Windows (CP1251)"_s);
    EXPECT_EQ(store.ReadString(u"Spellcheck"_s, u"Dictionary"_s, {}), u"-"_s);
    EXPECT_EQ(store.ReadString(u"Recent"_s, u"0"_s, u"?"_s), u"/p/first.htm"_s);
    // Empty recent entries are still written as keys, so indexes 1 and 7 exist even though no file
    // was set there.
    EXPECT_TRUE(store.ValueExists(u"Recent"_s, u"1"_s));
    EXPECT_EQ(store.ReadString(u"Recent"_s, u"2"_s, u"?"_s), u"/p/third.htm"_s);
    EXPECT_TRUE(store.ValueExists(u"Recent"_s, u"7"_s));
    // The addresses are configuration, not settings the program writes.
    EXPECT_FALSE(store.SectionExists(u"Web"_s));

    // Loading the saved store gives the same recent list, target size and encoding id, so each key
    // written is read back under the same name.
    TProgramSettings again;
    ASSERT_TRUE(tl::LoadPrefs(store, again, charsets, docs.path()));
    EXPECT_EQ(again.tsRecent, settings.tsRecent);
    EXPECT_EQ(again.iTargetSize, 16);
    EXPECT_EQ(tl::defaultEncodingId(again, charsets), u"cp1251"_s);
}

} // namespace
