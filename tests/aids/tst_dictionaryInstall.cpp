// Installing dictionaries from archives built here: zip (and its .oxt and .xpi names), tar.gz,
// and archives that are damaged or try to write where they should not.

#include "aidsTestUtil.h"
#include "clsHunSpellcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::readFile;
using aidstest::TMember;
using aidstest::writeArchive;
using aidstest::writeFile;

namespace {

using aidstest::english;
using aidstest::german;

// Checks THunSpellcheck::InstallDictionary on archives written by aidstest::writeArchive in the
// scratch folder. Each test builds an engine through make(), with root() as the folder
// dictionaries are installed into and system() as its one system folder, installs an archive, and
// then inspects folders with filesIn. A good archive must be copied flat into a lowercase language
// folder under root, its language returned, and no Temp folder left. Member names or links that
// would write outside are kept inside or dropped. Damaged or non-archive files must throw
// EHunspellError and leave an earlier install as it was.
class install : public aidstest::TAidsTest
{
protected:
    QString root() const { return path(u"root"_s); }
    QString system() const { return path(u"system"_s); }
    THunSpellcheck make() const
    {
        return THunSpellcheck(root(), QStringList{system()}, path(u"personal"_s));
    }
    QStringList filesIn(const QString &folder) const
    {
        // Hidden and system entries are listed too, so a leftover dot file or broken link is
        // caught. Name order keeps the comparisons stable.
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                          QDir::System | QDir::Hidden,
                                      QDir::Name);
    }
    // The dictionary as the office suites ship it: in a folder, with a read-me, a hyphenation
    // file and a manifest.
    QList<TMember> englishMembers() const
    {
        // Each member is a name, its bytes and a link target. Only the aff and dic pair, the
        // read-me and the hyphenation file are expected to be installed.
        return {
            {u"META-INF/manifest.xml"_s, "<manifest/>", {}},
            {u"dictionaries/en_US/README_en_US.txt"_s, "Read me", {}},
            {u"dictionaries/en_US/hyph_en_US.dic"_s, "ISO8859-1\n", {}},
            {u"dictionaries/en_US/en_US.aff"_s, aidstest::systemFile(u"en_US.aff"_s), {}},
            {u"dictionaries/en_US/en_US.dic"_s, aidstest::systemFile(u"en_US.dic"_s), {}},
            {u"description.xml"_s, "<description/>", {}},
        };
    }
};

class installKinds : public install, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(installKinds, InstallsFlatIntoTheLanguageFolder)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString archive = path(u"dictionary."_s + name);
    // Only tar.gz is written as a tar; the zip, oxt and xpi rows are all zip archives under
    // different extensions.
    writeArchive(archive, name == u"tar.gz"_s ? "tar.gz" : "zip", englishMembers());
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.InstallDictionary(archive), english);
    EXPECT_EQ(filesIn(root()), QStringList{u"en-us"_s}) << "no Temp left behind";
    // The folder is named en-us and the dictionaries/en_US path is flattened, while the manifest
    // and description at the archive's top are left out.
    EXPECT_EQ(filesIn(root() + u"/en-us"_s), (QStringList{u"README_en_US.txt"_s, u"en_US.aff"_s,
                                                          u"en_US.dic"_s, u"hyph_en_US.dic"_s}));
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_TRUE(engine.IsCorrect(u"dictionary"_s));
    QStringList listed;
    engine.ListDictionaries(listed);
    // The installed dictionary is listed once, under the english name.
    EXPECT_EQ(listed, QStringList{english});
}

INSTANTIATE_TEST_SUITE_P(archives, installKinds, ::testing::Values("zip", "oxt", "xpi", "tar.gz"),
                         [](const auto &row) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot in tar.gz is replaced.
                             return std::string(row.param) == "tar.gz" ? std::string("tar_gz")
                                                                       : std::string(row.param);
                         });

TEST_F(install, ReplacesAnInstalledDictionaryOfTheSameLanguage)
{
    QDir().mkpath(root() + u"/en-us"_s);
    // A file the archive does not hold shows whether the old language folder is replaced or merged
    // into.
    writeFile(root() + u"/en-us/old.txt"_s, "old");
    const QString archive = path(u"d.zip"_s);
    writeArchive(archive, "zip", englishMembers());
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.InstallDictionary(archive), english);
    EXPECT_FALSE(QFile::exists(root() + u"/en-us/old.txt"_s));
    EXPECT_TRUE(QFile::exists(root() + u"/en-us/en_US.dic"_s));
}

TEST_F(install, NeverTouchesASystemDictionary)
{
    QDir().mkpath(system());
    writeFile(system() + u"/en_US.aff"_s, "SET UTF-8\n");
    // The system dictionary knows systemword. After the install the engine must reject it, which
    // shows the installed en_US files are the ones loaded.
    writeFile(system() + u"/en_US.dic"_s, "1\nsystemword\n");
    const QString archive = path(u"d.tar.gz"_s);
    writeArchive(archive, "tar.gz", englishMembers());
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.InstallDictionary(archive), english);
    EXPECT_EQ(readFile(system() + u"/en_US.dic"_s), "1\nsystemword\n");
    ASSERT_TRUE(engine.SetDictionary(english));
    EXPECT_FALSE(engine.IsCorrect(u"systemword"_s)) << "the installed one is used";
}

struct TNothingRow
{
    const char *name;
    QList<TMember> members;
};

class installsNothing : public install, public ::testing::WithParamInterface<TNothingRow>
{
};

TEST_P(installsNothing, AndLeavesNoTemp)
{
    const QString archive = path(u"d.zip"_s);
    writeArchive(archive, "zip", GetParam().members);
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.InstallDictionary(archive), QString());
    EXPECT_TRUE(filesIn(root()).isEmpty()) << filesIn(root()).join(u' ').toStdString();
}

// No row holds a usable dictionary: a hyphenation file alone, a pair whose stem names no language,
// no dic at all, or a dic given only as a link.
const TNothingRow nothingRows[] = {
    {"only_hyphenation", {{u"hyph_de_DE.dic"_s, "ISO8859-1\n", {}}, {u"README.txt"_s, "x", {}}}},
    {"stem_is_no_language", {{u"dictionary.dic"_s, "1\nx\n", {}}, {u"dictionary.aff"_s, "", {}}}},
    {"no_dictionary_at_all", {{u"readme.txt"_s, "x", {}}}},
    {"dictionary_only_as_link", {{u"en_US.dic"_s, {}, u"/usr/share/hunspell/en_US.dic"_s}}},
};

INSTANTIATE_TEST_SUITE_P(archives, installsNothing, ::testing::ValuesIn(nothingRows),
                         aidstest::TRowName());

// Members named to climb out of the scratch folder, or to write somewhere absolute, land in it
// under their last name; links are never made.
TEST_F(install, HostileMemberNamesStayInside)
{
    const QString outside = path(u"outside"_s);
    QDir().mkpath(outside);
    QList<TMember> members = englishMembers();
    // The hostile members are a relative climb, an absolute path into outside, a link to outside,
    // and a climb hidden behind a sub folder.
    members.append({u"../../outside/evil.txt"_s, "climbed", {}});
    members.append({outside + u"/absolute.txt"_s, "absolute", {}});
    members.append({u"link.txt"_s, {}, outside + u"/target.txt"_s});
    members.append({u"sub/../../dots.aff"_s, "dots", {}});
    // Both formats install into one root, so the second install also replaces the first.
    for (const char *kind : {"zip", "tar.gz"}) {
        const QString archive = path(u"hostile."_s + QString::fromLatin1(kind));
        writeArchive(archive, kind, members);
        THunSpellcheck engine = make();
        EXPECT_EQ(engine.InstallDictionary(archive), english) << kind;
        EXPECT_TRUE(filesIn(outside).isEmpty())
            << kind << ": " << filesIn(outside).join(u' ').toStdString();
        const QString installed = root() + u"/en-us"_s;
        EXPECT_EQ(readFile(installed + u"/evil.txt"_s), "climbed");
        EXPECT_EQ(readFile(installed + u"/absolute.txt"_s), "absolute");
        EXPECT_EQ(readFile(installed + u"/dots.aff"_s), "dots");
        // Both checks are needed: exists follows links and is false for a dangling one, so
        // isSymLink catches a link that was made anyway.
        EXPECT_FALSE(QFileInfo::exists(installed + u"/link.txt"_s)) << kind;
        EXPECT_FALSE(QFileInfo(installed + u"/link.txt"_s).isSymLink()) << kind;
    }
}

TEST_F(install, ScratchFolderThatIsALinkIsRemovedNotFollowed)
{
    const QString outside = path(u"outside"_s);
    QDir().mkpath(outside);
    writeFile(outside + u"/keep.txt"_s, "keep");
    QDir().mkpath(root());
    // Temp under root is made a link to outside before the install, so a scratch step that
    // followed it would write into outside or empty it.
    ASSERT_TRUE(QFile::link(outside, root() + u"/Temp"_s));
    const QString archive = path(u"d.zip"_s);
    writeArchive(archive, "zip", englishMembers());
    THunSpellcheck engine = make();
    EXPECT_EQ(engine.InstallDictionary(archive), english);
    EXPECT_EQ(filesIn(outside), QStringList{u"keep.txt"_s});
}

struct TDamagedRow
{
    const char *name;
    const char *kind;
    double keep; // the part of the archive that is kept
};

class installDamaged : public install, public ::testing::WithParamInterface<TDamagedRow>
{
};

TEST_P(installDamaged, ThrowsLeavesNoTempAndKeepsWhatWasInstalled)
{
    QDir().mkpath(root() + u"/en-us"_s);
    // An earlier install whose dic holds the word earlier; it must survive the failed install.
    writeFile(root() + u"/en-us/en_US.dic"_s, "1\nearlier\n");
    const QString whole = path(u"whole"_s);
    writeArchive(whole, GetParam().kind, englishMembers());
    const QByteArray bytes = readFile(whole);
    // The first keep part of the archive's bytes is saved as cut.zip for every row, which is why
    // the expected message names cut.zip even for tar.gz. A keep of 0.0 gives an empty file.
    const QString archive = writeFile(
        path(u"cut.zip"_s), bytes.left(qsizetype(double(bytes.size()) * GetParam().keep)));
    THunSpellcheck engine = make();
    try {
        engine.InstallDictionary(archive);
        // Reaching this line means no exception was thrown.
        FAIL() << "no error";
    } catch (const EHunspellError &e) {
        EXPECT_TRUE(e.message().startsWith(u"<<The archive cut.zip could not be read.>>"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(filesIn(root()), QStringList{u"en-us"_s});
    EXPECT_EQ(readFile(root() + u"/en-us/en_US.dic"_s), "1\nearlier\n");
}

// 0.97 keeps almost all of a zip but loses its end, where the directory of members is stored.
const TDamagedRow damagedRows[] = {
    {"zip_cut_in_the_middle", "zip", 0.6},
    {"zip_without_directory", "zip", 0.97},
    {"tar_gz_cut", "tar.gz", 0.5},
    {"empty_file", "zip", 0.0},
};

INSTANTIATE_TEST_SUITE_P(archives, installDamaged, ::testing::ValuesIn(damagedRows),
                         aidstest::TRowName());

TEST_F(install, NotAnArchiveIsAnError)
{
    const QString file = writeFile(path(u"words.zip"_s), "just some text, not an archive\n");
    THunSpellcheck engine = make();
    EXPECT_THROW(engine.InstallDictionary(file), EHunspellError);
    // A path with no file throws just as a file that is not an archive does, and neither creates
    // anything under root.
    EXPECT_THROW(engine.InstallDictionary(path(u"missing.zip"_s)), EHunspellError);
    EXPECT_TRUE(filesIn(root()).isEmpty());
}

} // namespace
