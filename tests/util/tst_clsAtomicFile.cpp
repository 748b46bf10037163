/*
 * Tests that TAtomicFile replaces a file's content in one step. New content is staged in a
 * temporary file beside the target and put in place only on commit, keeping the old file's mode
 * bits and owner. The fixture gives each test a fresh temporary folder, and `entries` lists it
 * with hidden files included, so a test can check that a failed or discarded stage leaves nothing
 * behind. Content is staged either by one `stage` call or by `begin`, `append` and `finish` before
 * `commit`. `commitTogether` puts several staged files in place, or none of them.
 */
#include "googletest.h"

#include "clsAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using tl::TAtomicFile;

namespace {

// Only the permission bits count: the 07777 mask drops the file-type bits. A failed stat reads as
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// uid_t(-1) marks a failed stat, so a missing file does not match the test user's own uid.
uid_t ownerOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// Sets the bits with chmod directly, so the test controls the exact mode, such as 0640 or 0444;
// true on success.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Every entry of the folder, hidden ones too: a failed write leaves no temporary file.
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

class AtomicFile : public ::testing::Test
{
protected:
    // Writes `content` into the test's folder and returns the path, for targets that must already
    // exist before the write.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        tltest::writeFile(path, content);
        return path;
    }
    // Removed with its content when the test ends, so every test starts with an empty folder.
    QTemporaryDir dir;
};

TEST_F(AtomicFile, ReplacesTheContentAndKeepsTheModeBits)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    // 0640 differs from the 0644 a new file gets under umask 022, so finding 0640 afterwards shows
    // the mode was carried over from the old file.
    ASSERT_TRUE(setMode(path, 0640));
    QString error;
    ASSERT_TRUE(TAtomicFile::write(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(tltest::readFile(path), QByteArray("new content"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    // Only the target is listed, so the staged temporary file went onto it and was not left beside
    // it.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});
}

TEST_F(AtomicFile, NewFileGetsTheUsualMode)
{
    // With umask 022 a newly created file is expected at 0644. The old mask is restored before the
    // check so later tests see it unchanged.
    const mode_t mask = ::umask(022);
    const QString path = dir.filePath(QStringLiteral("new.csv"));
    EXPECT_TRUE(TAtomicFile::write(path, "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(path), mode_t(0644));
}

// Root may write any file; the rename would give another user's page to root.
TEST_F(AtomicFile, KeepsTheOwner)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    // Under root the file is first given to another uid, so a replacement that ends up owned by
    // root would show. Any other user simply expects to stay the owner.
    const uid_t owner = ::geteuid() == 0 ? uid_t(65534) : ::geteuid();
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, gid_t(-1)), 0);
    }
    ASSERT_TRUE(TAtomicFile::write(path, "new"));
    EXPECT_EQ(ownerOf(path), owner);
}

// Without any write bit a page stays as it is, even for root, whom no permission stops.
TEST_F(AtomicFile, RefusesAFileWithoutWriteBits)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    ASSERT_TRUE(setMode(path, 0444));
    // The staged form is used so the kind of failure can be checked: `stage` must refuse at once
    // with ReadOnly, and `isReadOnly` must agree.
    TAtomicFile target(path);
    EXPECT_FALSE(target.stage("new"));
    EXPECT_EQ(target.failure(), TAtomicFile::TFailure::ReadOnly);
    EXPECT_TRUE(TAtomicFile::isReadOnly(path));
    EXPECT_EQ(tltest::readFile(path), QByteArray("old"));
    EXPECT_EQ(modeOf(path), mode_t(0444));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});
}

TEST_F(AtomicFile, FullDiskKeepsTheOldFileAndLeavesNothingBehind)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    TAtomicFile target(path);
    {
        // The limit holds only in this block. 8192 bytes cannot be written past 2048, so the write
        // fails with EFBIG, and the limit is lifted again before the checks.
        const tltest::TFileSizeLimit limit(2048);
        EXPECT_FALSE(target.stage(QByteArray(8192, 'x')));
    }
    // The kind is Failed, not ReadOnly, and the error text must name the target's path.
    EXPECT_EQ(target.failure(), TAtomicFile::TFailure::Failed);
    EXPECT_TRUE(target.error().contains(path)) << target.error().toStdString();
    EXPECT_EQ(tltest::readFile(path), QByteArray("old"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});
}

TEST_F(AtomicFile, DiscardedOrDestroyedStageLeavesTheTargetAlone)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    {
        // The scope ends without a commit, so destroying a staged object must remove its temporary
        // file.
        TAtomicFile target(path);
        ASSERT_TRUE(target.stage("new"));
        // While staged, two entries exist: the target and the temporary file.
        EXPECT_EQ(entries(dir).size(), 2);
    }
    EXPECT_EQ(tltest::readFile(path), QByteArray("old"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});
}

// Content made piece by piece: nothing is in place before the commit, and a file given up half
// way leaves the target and the folder as they were.
TEST_F(AtomicFile, StagedInStepsLikeInOne)
{
    const QString path = file(QStringLiteral("page.htm"), "old");
    ASSERT_TRUE(setMode(path, 0640));
    {
        TAtomicFile target(path);
        // This round stops before finish(). Commit must refuse, and leaving the scope must drop
        // the pieces.
        ASSERT_TRUE(target.begin());
        ASSERT_TRUE(target.append("first "));
        ASSERT_TRUE(target.append("second"));
        EXPECT_FALSE(target.commit()) << "nothing is staged before finish()";
    }
    EXPECT_EQ(tltest::readFile(path), QByteArray("old"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});

    TAtomicFile target(path);
    ASSERT_TRUE(target.begin());
    // The empty piece in the middle must be accepted and add nothing.
    for (const char *piece : {"first ", "", "second"})
        ASSERT_TRUE(target.append(piece));
    ASSERT_TRUE(target.finish());
    // After finish() the content is complete but not yet in place; the target still reads "old"
    // until commit.
    EXPECT_EQ(tltest::readFile(path), QByteArray("old"));
    ASSERT_TRUE(target.commit()) << target.error().toStdString();
    EXPECT_EQ(tltest::readFile(path), QByteArray("first second"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("page.htm")});
}

TEST_F(AtomicFile, FollowsALinkToThePage)
{
    const QString real = file(QStringLiteral("real.htm"), "old");
    const QString link = dir.filePath(QStringLiteral("link.htm"));
    // By default the write follows the link: the real file gets the content and the link stays a
    // link.
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(TAtomicFile::write(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(tltest::readFile(real), QByteArray("new"));
}

TEST_F(AtomicFile, ReplacesALinkWhenToldNotToFollow)
{
    const QString elsewhere = file(QStringLiteral("elsewhere.txt"), "keep");
    const QString link = dir.filePath(QStringLiteral("status.bak"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    // With TLinks::Replace a regular file takes the link's place, and the file it pointed to keeps
    // "keep".
    ASSERT_TRUE(TAtomicFile::write(link, "new", nullptr, TAtomicFile::TLinks::Replace));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(tltest::readFile(link), QByteArray("new"));
    EXPECT_EQ(tltest::readFile(elsewhere), QByteArray("keep"));
}

TEST_F(AtomicFile, NeverReplacesAFolderOrADevice)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QString error;
    EXPECT_FALSE(TAtomicFile::write(dir.filePath(QStringLiteral("folder")), "x", &error));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    // /dev/null exists but is a device; the write must fail and leave it a non-regular file.
    EXPECT_FALSE(TAtomicFile::write(QStringLiteral("/dev/null"), "x", &error));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}

TEST_F(AtomicFile, MissingFolderFailsWithTheReason)
{
    QString error;
    EXPECT_FALSE(TAtomicFile::write(dir.filePath(QStringLiteral("no/such/file")), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no/such/file"))) << error.toStdString();
}

// Two files replaced together: when the second cannot be replaced, the first gets its old
// content back.
TEST_F(AtomicFile, CommitTogetherIsAllOrNothing)
{
    const QString status = file(QStringLiteral("page.bak"), "old status");
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    // The first target is an existing file; the second does not exist yet.
    TAtomicFile first(status, TAtomicFile::TLinks::Replace);
    TAtomicFile second(page);
    ASSERT_TRUE(first.stage("new status"));
    ASSERT_TRUE(second.stage("new page"));
    // Something takes the page's name meanwhile: the rename onto it fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("page.htm")));
    QString error;
    EXPECT_FALSE(tl::commitTogether({&first, &second}, &error));
    EXPECT_FALSE(error.isEmpty());
    // Besides the restored status file, only the two names remain, so no temporary file is left
    // after the rollback.
    EXPECT_EQ(tltest::readFile(status), QByteArray("old status"));
    EXPECT_EQ(entries(dir), (QStringList{QStringLiteral("page.bak"), QStringLiteral("page.htm")}));

    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("page.htm")));
    // The same objects can stage again after a failed commit; with the folder gone, both commit.
    ASSERT_TRUE(first.stage("new status"));
    ASSERT_TRUE(second.stage("new page"));
    EXPECT_TRUE(tl::commitTogether({&first, &second}, &error));
    EXPECT_EQ(tltest::readFile(status), QByteArray("new status"));
    EXPECT_EQ(tltest::readFile(page), QByteArray("new page"));
}

} // namespace
