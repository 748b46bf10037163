// THunSpellcheck with Debian's dictionaries and small ones written here: loading, encodings,
// suggestions, the dictionary list, the personal word list.

#include "aidsTestUtil.h"
#include "clsHunSpellcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::writeFile;

namespace {

using aidstest::english;
using aidstest::german;
// French display name in the language catalogue.
const QString french = QStringLiteral("French, Français");

// Each test gets its own root and personal folders inside its temporary folder.
class hunspell : public aidstest::TAidsTest
{
protected:
    QString root() const { return path(u"root"_s); }
    QString personal() const { return path(u"personal"_s); }
    // An engine that sees the system's dictionaries, or only the ones of this test.
    THunSpellcheck make(bool withSystem = true) const
    {
        // With withSystem false, only dictionaries written under root() are seen.
        return THunSpellcheck(
            root(), withSystem ? QStringList{aidstest::systemDictionaries()} : QStringList{},
            personal());
    }
    // A dictionary written into `folder` under the root.
    void writeDictionary(const QString &folder, const QString &stem, const QByteArray &aff,
                         const QByteArray &dic)
    {
        // The folder name becomes the dictionary's code (sCode "en-us") and the stem names the
        // .aff/.dic pair.
        QDir().mkpath(root() + u'/' + folder);
        writeFile(root() + u'/' + folder + u'/' + stem + u".aff"_s, aff);
        writeFile(root() + u'/' + folder + u'/' + stem + u".dic"_s, dic);
    }
};

TEST_F(hunspell, ChecksEnglishWithSuggestions)
{
    THunSpellcheck engine = make();
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_EQ(engine.GetDictionary(), english);
    EXPECT_EQ(engine.WordCharset(), u"utf_8"_s);
    EXPECT_TRUE(engine.IsCorrect(u"translation"_s));
    EXPECT_FALSE(engine.IsCorrect(u"translaton"_s));
    QStringList suggestions;
    engine.GetSuggestions(u"translaton"_s, suggestions);
    EXPECT_TRUE(suggestions.contains(u"translation"_s)) << suggestions.join(u", "_s).toStdString();
}

TEST_F(hunspell, ChecksGermanAndFrenchWithTheirLetters)
{
    THunSpellcheck engine = make();
    ASSERT_TRUE(engine.SetDictionary(german));
    EXPECT_TRUE(engine.IsCorrect(u"Übersetzung"_s));
    EXPECT_TRUE(engine.IsCorrect(u"Straße"_s));
    EXPECT_FALSE(engine.IsCorrect(u"Übersetzng"_s));
    ASSERT_TRUE(engine.SetDictionary(french));
    EXPECT_EQ(engine.GetDictionary(), french);
    EXPECT_TRUE(engine.IsCorrect(u"français"_s));
    EXPECT_TRUE(engine.IsCorrect(u"être"_s));
    EXPECT_FALSE(engine.IsCorrect(u"etre"_s));
}

// Latin-1 dictionaries are still about: words are converted to the charset of the SET line,
// suggestions come back from it, and a word the charset cannot hold is simply misspelled.
TEST_F(hunspell, LegacyDictionaryInItsOwnCharset)
{
    // The SET line names ISO8859-1, which the engine reports as "8859_1".
    writeDictionary(u"fr-ca"_s, u"fr_CA"_s, "SET ISO8859-1\nTRY e\xE9\x61iounrtscl\n",
                    "3\ncaf\xE9\nna\xEFve\nbonjour\n");
    THunSpellcheck engine = make(false);
    ASSERT_TRUE(engine.SetDictionary(u"French, Français (Canada)"_s));
    EXPECT_EQ(engine.WordCharset(), u"8859_1"_s);
    EXPECT_TRUE(engine.IsCorrect(u"café"_s));
    EXPECT_TRUE(engine.IsCorrect(u"naïve"_s));
    EXPECT_FALSE(engine.IsCorrect(u"cafe"_s));
    QStringList suggestions;
    engine.GetSuggestions(u"cafe"_s, suggestions);
    EXPECT_TRUE(suggestions.contains(u"café"_s)) << suggestions.join(u", "_s).toStdString();

    // "Łódź" has letters Latin-1 cannot hold, so it is misspelled, gets no suggestions, and cannot
    // be added.
    EXPECT_FALSE(engine.IsCorrect(u"Łódź"_s));
    engine.GetSuggestions(u"Łódź"_s, suggestions);
    EXPECT_TRUE(suggestions.isEmpty());
    EXPECT_FALSE(engine.AddWord(u"Łódź"_s));
}

struct TCharsetRow
{
    const char *set;
    const char *id;
};

class dictionaryCharsets : public ::testing::TestWithParam<TCharsetRow>
{
};

TEST_P(dictionaryCharsets, MapToTheProgramsCharsets)
{
    EXPECT_EQ(THunSpellcheck::CharsetForDictionary(QString::fromLatin1(GetParam().set)),
              QString::fromLatin1(GetParam().id));
}

// The charset names map to the program's own ids. "KOI8-U" maps to "koi8_r", "TIS620" to "cp874",
// and "ISCII-DEVANAGARI" to "utf_8".
const TCharsetRow charsetRows[] = {
    {"UTF-8", "utf_8"},         {"utf8", "utf_8"},         {"ISO8859-1", "8859_1"},
    {"ISO-8859-2", "8859_2"},   {"ISO8859-15", "8859_15"}, {"ISO8859-13", "8859_13"},
    {"KOI8-R", "koi8_r"},       {"KOI8-U", "koi8_r"},      {"microsoft-cp1251", "cp1251"},
    {"windows-1250", "cp1250"}, {"TIS620", "cp874"},       {"ISCII-DEVANAGARI", "utf_8"},
};

INSTANTIATE_TEST_SUITE_P(spell, dictionaryCharsets, ::testing::ValuesIn(charsetRows),
                         [](const auto &row) {
                             // googletest parameter names may hold only letters, digits and
                             // underscores, so every other character becomes '_'.
                             std::string name = row.param.set;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Until a dictionary is loaded, IsCorrect, GetSuggestions and AddWord all throw EHunspellError,
// and GetDictionary is empty.
TEST_F(hunspell, WithoutADictionaryEveryCheckThrows)
{
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.GetDictionary(), QString());
    try {
        engine.IsCorrect(u"word"_s);
        FAIL() << "no error";
    } catch (const EHunspellError &e) {
        EXPECT_EQ(e.message(), u"<<Operation requires a dictionary to be loaded first>>"_s);
    }
    QStringList list;
    EXPECT_THROW(engine.GetSuggestions(u"word"_s, list), EHunspellError);
    EXPECT_THROW(engine.AddWord(u"word"_s), EHunspellError);
}

TEST_F(hunspell, UnknownLanguageOrHyphenationOnlyKeepsThePreviousDictionary)
{
    QDir().mkpath(root() + u"/de"_s);
    // The German folder holds only a hyphenation file.
    writeFile(root() + u"/de/hyph_de_DE.dic"_s, "ISO8859-1\n");
    // The engine is made before en-us is written and still finds it, so SetDictionary looks at the
    // root when it is called.
    THunSpellcheck engine = make(false);
    writeDictionary(u"en-us"_s, u"en_US"_s, "SET UTF-8\n", "1\nhello\n");
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_FALSE(engine.SetDictionary(u"Klingon"_s));
    EXPECT_FALSE(engine.SetDictionary(german)) << "hyphenation patterns are no dictionary";
    // An empty name is refused as well. Each failure leaves English loaded.
    EXPECT_FALSE(engine.SetDictionary(QString()));
    EXPECT_EQ(engine.GetDictionary(), english);
    EXPECT_TRUE(engine.IsCorrect(u"hello"_s));
}

struct TBrokenRow
{
    const char *name;
    QByteArray aff; // empty: no .aff file
    QByteArray dic;
};

// hunspell is a plain fixture, so WithParamInterface adds the parameter that TEST_P needs.
class brokenDictionary : public hunspell, public ::testing::WithParamInterface<TBrokenRow>
{
};

TEST_P(brokenDictionary, GivesAClearErrorAndKeepsThePreviousOne)
{
    writeDictionary(u"en-us"_s, u"en_US"_s, "SET UTF-8\n", "1\nhello\n");
    QDir().mkpath(root() + u"/de"_s);
    // An empty aff means no .aff file is written at all.
    if (!GetParam().aff.isEmpty())
        writeFile(root() + u"/de/de_DE.aff"_s, GetParam().aff);
    writeFile(root() + u"/de/de_DE.dic"_s, GetParam().dic);
    THunSpellcheck engine = make(false);
    ASSERT_TRUE(engine.SetDictionary(english));
    try {
        engine.SetDictionary(german);
        FAIL() << "no error";
    } catch (const EHunspellError &e) {
        // The failure message begins with the marked "could not be loaded" text and a blank line,
        // and a detail follows.
        EXPECT_TRUE(e.message().startsWith(
            u"<<The dictionary German, Deutsch could not be loaded.>>\n\n"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(engine.GetDictionary(), english);
    EXPECT_TRUE(engine.IsCorrect(u"hello"_s));
}

const TBrokenRow brokenRows[] = {
    {"no_affix_file", {}, "1\nHaus\n"},
    {"empty_word_list", "SET UTF-8\n", ""},
    {"not_a_word_list", "SET UTF-8\n", "\x89PNG\r\n\x1A\n"},
};

INSTANTIATE_TEST_SUITE_P(spell, brokenDictionary, ::testing::ValuesIn(brokenRows),
                         aidstest::TRowName());

TEST_F(hunspell, ListsSystemDictionariesOnceEach)
{
    THunSpellcheck engine = make();
    // Every entry found with only the system folders is marked bSystem and points at an existing
    // .dic file.
    const QList<TDictionaryInfo> infos = engine.Dictionaries();
    QStringList names;
    for (const TDictionaryInfo &info : infos) {
        names.append(info.sName);
        EXPECT_TRUE(info.bSystem);
        EXPECT_TRUE(QFile::exists(info.sDicPath));
    }
    EXPECT_TRUE(names.contains(english));
    EXPECT_TRUE(names.contains(german));
    EXPECT_TRUE(names.contains(french));
    // de_BE and de_LU are links to de_DE, fr_* to fr: one entry each.
    EXPECT_FALSE(names.contains(u"German, Deutsch (Luxembourg)"_s));
    EXPECT_FALSE(names.contains(u"French, Français (Canada)"_s));
    // removeDuplicates returns how many it removed, so 0 means each name appears once.
    EXPECT_EQ(names.removeDuplicates(), 0);
    QStringList listed;
    engine.ListDictionaries(listed);
    // ListDictionaries gives the same names in the same order.
    EXPECT_EQ(listed, names);
    // A linked name still loads.
    EXPECT_TRUE(engine.SetDictionary(u"German, Deutsch (Luxembourg)"_s));
    EXPECT_TRUE(engine.IsCorrect(u"Haus"_s));
}

TEST_F(hunspell, UserDictionaryWinsOverTheSystemOne)
{
    // The user's en-us dictionary holds only "zyxxy".
    writeDictionary(u"en-us"_s, u"en_US"_s, "SET UTF-8\n", "1\nzyxxy\n");
    QDir().mkpath(root() + u"/Temp"_s); // a scratch folder left by an interrupted install
    THunSpellcheck engine = make();
    const QList<TDictionaryInfo> infos = engine.Dictionaries();
    ASSERT_FALSE(infos.isEmpty());
    // The user's English is listed first, is not bSystem, and carries the folder's code.
    EXPECT_EQ(infos.front().sName, english);
    EXPECT_FALSE(infos.front().bSystem);
    EXPECT_EQ(infos.front().sCode, u"en-us"_s);
    int englishEntries = 0;
    for (const TDictionaryInfo &info : infos) {
        englishEntries += info.sName == english ? 1 : 0;
        // The Temp folder must not show up as a language entry.
        EXPECT_NE(info.sName, u"Telugu"_s) << "the scratch folder is no language";
    }
    EXPECT_EQ(englishEntries, 1);
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_TRUE(engine.IsCorrect(u"zyxxy"_s));
    // "hello" fails, so the user's dictionary is used in place of the system one.
    EXPECT_FALSE(engine.IsCorrect(u"hello"_s));
}

TEST_F(hunspell, AddedWordsAreKeptForTheNextRun)
{
    {
        THunSpellcheck engine = make();
        ASSERT_TRUE(engine.SetDictionary(english));
        ASSERT_FALSE(engine.IsCorrect(u"Transloomish"_s));
        EXPECT_TRUE(engine.AddWord(u"Transloomish"_s));
        // Adding the same word twice still succeeds, and the file holds it once.
        EXPECT_TRUE(engine.AddWord(u"Transloomish"_s));
        EXPECT_TRUE(engine.IsCorrect(u"Transloomish"_s));
        ASSERT_TRUE(engine.SetDictionary(german));
        // Added words belong to the language they were added under.
        EXPECT_FALSE(engine.IsCorrect(u"Transloomish"_s)) << "a list per language";
    }
    // The file is read only after the first engine's scope has ended.
    EXPECT_EQ(aidstest::readFile(personal() + u"/en-us.txt"_s), "Transloomish\n");
    THunSpellcheck next = make();
    ASSERT_TRUE(next.SetDictionary(english));
    EXPECT_TRUE(next.IsCorrect(u"Transloomish"_s));
}

TEST_F(hunspell, AWordListThatCannotBeWrittenIsReportedNotReplaced)
{
    // A folder stands where the English word list file would go.
    QDir().mkpath(personal() + u"/en-us.txt"_s); // a folder where the list should be
    THunSpellcheck engine = make();
    // log is a fixture member, so it outlives this engine.
    engine.vWarnings = &log;
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_TRUE(engine.AddWord(u"Transloomish"_s));
    EXPECT_TRUE(engine.IsCorrect(u"Transloomish"_s)) << "it still passes in this run";
    ASSERT_EQ(log.tsTexts.size(), 1);
    EXPECT_TRUE(log.tsTexts[0].startsWith(u"<<The word Transloomish could not be kept"_s));
    // One warning is given, and the folder is left in place.
    EXPECT_TRUE(QFileInfo(personal() + u"/en-us.txt"_s).isDir());
}

TEST_F(hunspell, DefaultFoldersLieInTheUsersDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The default root lies under the generic data location and ends with "/Dictionaries/".
    EXPECT_TRUE(THunSpellcheck::DefaultRoot().startsWith(data));
    EXPECT_TRUE(THunSpellcheck::DefaultRoot().endsWith(u"/Dictionaries/"_s));
    EXPECT_TRUE(THunSpellcheck::DefaultPersonalFolder().startsWith(data));
    // The only default system folder is "/usr/share/hunspell".
    EXPECT_EQ(THunSpellcheck::DefaultSystemFolders(), QStringList{u"/usr/share/hunspell"_s});
}

} // namespace
