/*
 * Tests for TUserPrefs, a settings store tied to one ini file. The constructor joins a folder and
 * a file name and loads that file. Reads and writes work on the store in memory, and the whole
 * store reaches the disk either through SaveNow or when the object is destroyed. Several cases
 * close a scope on purpose so that the destructor's write has happened before the file is
 * inspected. Failed saves must throw TFileError from SaveNow, stay silent in the destructor, and
 * leave the earlier file untouched.
 */
#include "googletest.h"

#include "clsFiles.h"
#include "clsUserPrefs.h"
#include "libErrors.h"
#include "googletest.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using tl::TUserPrefs;

// The process runs with a temporary HOME (tst_utilEnvironment.cpp), so the default place is
// inside it.
TEST(UserPrefs, DefaultsToTheStemIniInTheUserDataFolder)
{
    // XDG_DATA_HOME must be set and lie under the home folder; otherwise the expected folder would
    // not describe the temporary home that the process runs with.
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(dataHome.isEmpty());
    ASSERT_TRUE(dataHome.startsWith(QDir::homePath()));
    // The expected folder ends with a slash, so the file name is appended to it directly when the
    // path is checked below.
    const QString expectedFolder = dataHome + QStringLiteral("/Quillmarsh/transloom/");
    EXPECT_EQ(tl::Files().sUserDataFolder, expectedFolder);
    {
        // The inner scope ends before the file is read, because the store is written when prefs is
        // destroyed.
        TUserPrefs prefs;
        EXPECT_EQ(prefs.path(), expectedFolder + QStringLiteral("transloom.ini"));
        prefs.WriteString(QStringLiteral("Gui"), QStringLiteral("Language"), QStringLiteral("de"));
    }
    // CRLF line ends and a blank line after each section are part of the written format.
    EXPECT_EQ(tltest::readFile(expectedFolder + QStringLiteral("transloom.ini")),
              QByteArray("[Gui]\r\nLanguage=de\r\n\r\n"));
    TUserPrefs again;
    // Section and key are given in a different case from the one used when writing, so this read
    // checks that lookups ignore case.
    EXPECT_EQ(again.ReadString(QStringLiteral("gui"), QStringLiteral("language"), QString()),
              QStringLiteral("de"));
}

TEST(UserPrefs, FolderAndFilenameAreJoined)
{
    QTemporaryDir dir;
    EXPECT_EQ(TUserPrefs(dir.path(), QStringLiteral("p.ini")).path(),
              dir.path() + QStringLiteral("/p.ini"));
    // A trailing slash on the folder must not give a doubled separator, and an empty file name
    // falls back to transloom.ini.
    EXPECT_EQ(TUserPrefs(dir.path() + u'/', QStringLiteral("p.ini")).path(),
              dir.path() + QStringLiteral("/p.ini"));
    EXPECT_EQ(TUserPrefs(dir.path(), QString()).path(),
              dir.path() + QStringLiteral("/transloom.ini"));
}

TEST(UserPrefs, LoadsTheFileOnCreation)
{
    QTemporaryDir dir;
    // The file starts with three bytes before the section header; reading UserName back shows they
    // do not hide the first section.
    tltest::writeFile(dir.filePath(QStringLiteral("p.ini")),
                      "\xEF\xBB\xBF[Options]\r\nUserName=Ann\r\n");
    // The third argument is the password, which GetPassword must return unchanged.
    TUserPrefs prefs(dir.path(), QStringLiteral("p.ini"), QStringLiteral("pw"));
    EXPECT_EQ(prefs.ReadString(QStringLiteral("Options"), QStringLiteral("UserName"), QString()),
              QStringLiteral("Ann"));
    EXPECT_EQ(prefs.GetPassword(), QStringLiteral("pw"));
}

TEST(UserPrefs, MissingFileMeansEmptySettingsAndIsWrittenAtTheEnd)
{
    QTemporaryDir dir;
    // Neither folder level exists yet, so the save at destruction has to create both.
    const QString folder = dir.filePath(QStringLiteral("not/yet"));
    const QString file = folder + QStringLiteral("/p.ini");
    {
        TUserPrefs prefs(folder, QStringLiteral("p.ini"));
        QStringList sections;
        prefs.ReadSections(sections);
        EXPECT_TRUE(sections.isEmpty());
        // Reading alone creates nothing; the file appears only once prefs goes out of scope.
        EXPECT_FALSE(QFile::exists(file));
    }
    // Written even though nothing changed.
    EXPECT_TRUE(QFile::exists(file));
    // An empty store is still written, as a file of zero bytes.
    EXPECT_EQ(tltest::readFile(file), QByteArray());
}

TEST(UserPrefs, SaveNowWritesTheWholeStore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    tltest::writeFile(file, "[Recent]\r\n0=/a.htm\r\n");
    TUserPrefs prefs(dir.path(), QStringLiteral("p.ini"));
    prefs.WriteString(QStringLiteral("Recent"), QStringLiteral("1"), QStringLiteral("/b.htm"));
    prefs.SaveNow();
    // Both the loaded key 0 and the new key 1 are present, so SaveNow writes the whole store and
    // not only the change.
    EXPECT_EQ(tltest::readFile(file), QByteArray("[Recent]\r\n0=/a.htm\r\n1=/b.htm\r\n\r\n"));
}

TEST(UserPrefs, FailedSaveNowThrowsAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    const QByteArray previous("[Gui]\r\nLanguage=fr\r\n\r\n");
    tltest::writeFile(file, previous);
    TUserPrefs prefs(dir.path(), QStringLiteral("p.ini"));
    // An 8192-character value makes the saved file far larger than the 512-byte limit set below,
    // so the write must fail.
    prefs.WriteString(QStringLiteral("Options"), QStringLiteral("UserName"), QString(8192, u'n'));
    {
        // The limit holds only within this block; the comparison after it runs without the limit.
        const tltest::TFileSizeLimit limit(512);
        EXPECT_THROW(prefs.SaveNow(), tl::TFileError);
    }
    EXPECT_EQ(tltest::readFile(file), previous);
    // Erasing the section leaves only what the file already held, so the save in the destructor
    // writes the same settings back.
    prefs.EraseSection(QStringLiteral("Options"));
}

TEST(UserPrefs, DestructorSwallowsWriteErrors)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    tltest::writeFile(blocker, "x");
    {
        // The folder would lie under an ordinary file, so it can never be created and every save
        // fails.
        TUserPrefs prefs(blocker + QStringLiteral("/sub"), QStringLiteral("p.ini"));
        prefs.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_THROW(prefs.SaveNow(), tl::TFileError);
    } // must not throw (the test would terminate)
    // The blocking file still holds its single byte, so no failed save overwrote it.
    EXPECT_EQ(tltest::readFile(blocker), QByteArray("x"));
}

TEST(UserPrefs, UnreadableFileGivesEmptySettingsAndIsLeftAlone)
{
    QTemporaryDir dir;
    // A folder in place of the file: it exists but cannot be read as one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("p.ini")));
    {
        // A directory where the file should be cannot be read as settings, so the store starts
        // empty.
        TUserPrefs prefs(dir.path(), QStringLiteral("p.ini"));
        EXPECT_FALSE(prefs.SectionExists(QStringLiteral("Gui")));
    }
    // Even after the destructor has run, the path is still a directory: an unreadable file is not
    // replaced.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("p.ini"))).isDir());
}

} // namespace
