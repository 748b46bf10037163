// Saving never costs the page, its backup or its status file: a failed save leaves the old pair
// and no new backup, a read-only page stays as it is, and the backup folder writes nowhere else.

#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"
#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using tl::TTransDoc;
using tltest::readFile;
using tltest::writeFile;

namespace {

// Table rows print as their names.
using tltest::PrintTo;

const QByteArray kPage = coretest::welcomePage("<p>" + QByteArray(4000, 'x') + ".</p>\r\n");

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList backupFiles(const TTransDoc &doc)
{
    return QDir(doc.sBackupFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class Saving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = writeFile(dir.filePath(QStringLiteral("page.htm")), kPage);
        doc.sBackupFolder = dir.filePath(QStringLiteral("Backup"));
    }
    void load()
    {
        doc.LoadFromFile(path);
        doc.sBackupFolder = dir.filePath(QStringLiteral("Backup"));
        if (!doc.sBackupFileName.isEmpty())
            doc.sBackupFileName =
                doc.sBackupFolder + QLatin1Char('/') + QFileInfo(doc.sBackupFileName).fileName();
    }
    QTemporaryDir dir;
    QString path;
    TTransDoc doc;
};

// Root could write the page anyway; without a write bit it is meant to stay as it is.
TEST_F(Saving, PageWithoutWriteBitsIsRefusedAndGetsNoBackup)
{
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_FALSE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(doc.LastError().endsWith(QStringLiteral("The file 'read-only' attribute is set")))
        << doc.LastError().toStdString();
    EXPECT_EQ(readFile(path), kPage);
    EXPECT_TRUE(backupFiles(doc).isEmpty());
    EXPECT_TRUE(doc.sBackupFileName.isEmpty());
}

// A full disk (here a file size limit) at the first save: the page as it was, no orphan backup.
TEST_F(Saving, FailedFirstSaveLeavesThePageAndNoBackup)
{
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    {
        const tltest::TFileSizeLimit limit(2048);
        EXPECT_FALSE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    }
    EXPECT_FALSE(doc.LastError().isEmpty());
    EXPECT_EQ(readFile(path), kPage);
    EXPECT_TRUE(backupFiles(doc).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.htm")});
}

// At a later save the page and its status file stay the old pair.
TEST_F(Saving, FailedLaterSaveKeepsTheOldPair)
{
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false))
        << doc.LastError().toStdString();
    const QByteArray page = readFile(path);
    const QString status = doc.sBackupFileName + QStringLiteral(".bak");
    const QByteArray statusBytes = readFile(status);
    const QByteArray backup = readFile(doc.sBackupFileName);

    doc.EditTgtText(1, QString(3000, u'y'));
    {
        const tltest::TFileSizeLimit limit(2048);
        EXPECT_FALSE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    }
    EXPECT_EQ(readFile(path), page);
    EXPECT_EQ(readFile(status), statusBytes);
    EXPECT_EQ(readFile(doc.sBackupFileName), backup);
    EXPECT_EQ(backupFiles(doc).size(), 2);
}

// A link in place of the backup folder was made by someone else: nothing is written through it.
TEST_F(Saving, BackupFolderThatIsALinkIsNotFollowed)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(QStringLiteral("Backup"))));
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    EXPECT_FALSE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(readFile(path), kPage);
}

// A link planted at the status file's name is replaced, never written through.
TEST_F(Saving, LinkAtTheStatusFileNameIsReplaced)
{
    load();
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QString status = doc.sBackupFileName + QStringLiteral(".bak");
    const QString victim = writeFile(dir.filePath(QStringLiteral("victim.txt")), "keep");
    ASSERT_TRUE(QFile::remove(status));
    ASSERT_TRUE(QFile::link(victim, status));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_EQ(readFile(victim), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(status).isSymLink());
}

TEST_F(Saving, PermissionBitsOfThePageStay)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_EQ(modeOf(path), mode_t(0640));
}

// Whoever opens a page may choose where its backups go before reading it (a page of a shared
// project keeps them in the project); reading the page keeps that choice.
TEST_F(Saving, BackupFolderChosenBeforeReadingIsKept)
{
    const QString project = dir.filePath(QStringLiteral("project/%System/Backup"));
    doc.sBackupFolder = project;
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_EQ(doc.sBackupFolder, project);
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    doc.WriteSegStatus(0, tl::statProtected);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_EQ(QFileInfo(doc.sBackupFileName).absolutePath(), QFileInfo(project).absoluteFilePath());
    EXPECT_EQ(QDir(project).entryList(QDir::Files).size(), 2) << "backup and status file";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Backup"))));

    // Read again, the page finds its status beside the backup in the same folder.
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statProtected);
}

TEST_F(Saving, RecoverOriginalKeepsTheModeAndRefusesAReadOnlyPage)
{
    load();
    doc.EditTgtText(0, QStringLiteral("Willkommen"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_FALSE(doc.RecoverOriginalFromBackup());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(doc.RecoverOriginalFromBackup());
    EXPECT_EQ(readFile(path), kPage);
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

// A source id made from an awkward file name still names the backup and survives the comment.
struct TNameRow
{
    const char *name;
    QString fileName;
};

class AwkwardNames : public ::testing::TestWithParam<TNameRow>
{
protected:
    QTemporaryDir dir;
};

TEST_P(AwkwardNames, KeepTheirStatuses)
{
    const QString path = writeFile(dir.filePath(GetParam().fileName), kPage);
    QString id;
    {
        TTransDoc doc;
        doc.LoadFromFile(path);
        id = doc.webText()->sSourceId;
        EXPECT_TRUE(tl::IsUsableSourceId(id)) << id.toStdString();
        doc.WriteSegStatus(1, tl::statProtected);
        doc.EditTgtText(2, QStringLiteral("Zweiter Satz."));
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false))
            << doc.LastError().toStdString();
    }
    const QByteArray saved = readFile(path);
    EXPECT_EQ(saved.count("-->"), 1 + kPage.count("-->")) << saved.toStdString();
    TTransDoc doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.webText()->sSourceId, id);
    EXPECT_EQ(doc.ReadSegStatus(1), tl::statProtected);
    EXPECT_EQ(doc.ReadSegStatus(2), tl::statTranslated);
    EXPECT_EQ(doc.DisplaySrcText(2), QStringLiteral("Second sentence."));
}

INSTANTIATE_TEST_SUITE_P(
    Names, AwkwardNames,
    ::testing::Values(TNameRow{"Brackets", QStringLiteral("page[1].htm")},
                      TNameRow{"CommentEnd", QStringLiteral("x-->y.htm")},
                      TNameRow{"LineBreak", QStringLiteral("two\nlines.htm")},
                      TNameRow{"Spaces", QStringLiteral("unicode utf8.htm")},
                      TNameRow{
                          "NonLatin",
                          QStringLiteral("\u0441\u0442\u0440\u0430\u043D\u0438\u0446\u0430.htm")}),
    tltest::TRowName());

} // namespace
