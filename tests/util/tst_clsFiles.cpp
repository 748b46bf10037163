/*
 * Tests the TFiles helpers: folders derived from the environment, path pieces, loading and saving
 * text with CR LF breaks, loading raw bytes, renaming, copying and deleting, wildcard listings,
 * date and version texts, and key store lookups. Most path and text cases are tables of rows. Each
 * row type has a `name` that tltest::TRowName turns into the test's name and PrintTo prints on a
 * failure. Files are made in a per-test QTemporaryDir through makeFile, which also creates missing
 * parent folders.
 */
#include "googletest.h"

#include "buildinfo.h"
#include "clsFiles.h"
#include "clsKeyStore.h"
#include "libErrors.h"
#include "googletest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

namespace {

using tltest::PrintTo;

using tl::TFiles;

// Test literals are UTF-8, so non-ASCII text in rows and build info converts without loss.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Parent folders are created first, so a test can name a file several levels deep, such as
// "a/deep/d.htm".
void makeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    tltest::writeFile(path, data);
}

// ---- Folders ----------------------------------------------------------------------------------

// The process runs with a temporary HOME and XDG folders (tst_utilEnvironment.cpp).
TEST(Files, FoldersFollowTheUserEnvironment)
{
    const QString home = QDir::homePath();
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(dataHome.isEmpty());
    // Every folder text ends in a slash. The user data folder is the data home, then the company,
    // then "transloom".
    const TFiles f;
    EXPECT_EQ(f.sExeStem, QStringLiteral("transloom"));
    EXPECT_EQ(f.sExeFolder, QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(f.sCompany, s(tl::buildinfo::sCompanyName));
    EXPECT_EQ(f.sUserDesktop, home + QStringLiteral("/Desktop/"));
    EXPECT_EQ(f.sUserDocumentsFolder, home + QStringLiteral("/Documents/"));
    EXPECT_EQ(f.sUserDataRoot, dataHome + u'/');
    EXPECT_EQ(f.sAppDataRoot, f.sUserDataRoot);
    EXPECT_EQ(f.sUserDataFolder,
              dataHome + u'/' + s(tl::buildinfo::sCompanyName) + QStringLiteral("/transloom/"));
}

TEST(Files, CreationMakesNothingOnDisk)
{
    QTemporaryDir dir;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points to a folder that does not exist only while TFiles is built, then is
    // restored at once. The path must be computed without the folder being created.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const TFiles f;
    qputenv("XDG_DATA_HOME", oldDataHome);
    EXPECT_EQ(f.sUserDataRoot, dir.filePath(QStringLiteral("data/")));
    EXPECT_FALSE(QFileInfo::exists(f.sUserDataRoot));
}

TEST(Files, OneInstancePerProcess)
{
    // Each call returns the same object.
    EXPECT_EQ(&tl::Files(), &tl::Files());
}

// ---- Path pieces ------------------------------------------------------------------------------

struct TPathRow
{
    // Shared by the three path tables; `expected` is the result for `path`.
    const char *name;
    const char *path;
    const char *expected;
};

class FilesExtractFileStem : public ::testing::TestWithParam<TPathRow>
{
};

TEST_P(FilesExtractFileStem, GivesTheNameWithoutFolderAndExtension)
{
    // The stem is the last path item without its last dot and what follows it.
    EXPECT_EQ(TFiles::ExtractFileStem(s(GetParam().path)), s(GetParam().expected));
}

// "index.en" shows that only the last dot is cut, and ".bashrc" gives empty because its only dot
// starts the name. A trailing slash leaves an empty last item, and a colon stays part of the name.
const TPathRow stemRows[] = {
    {"LastDotOnly", "/pages/index.en.htm", "index.en"},
    {"NoExtension", "/pages/readme", "readme"},
    {"OnlyDotAtStart", "/home/u/.bashrc", ""},
    {"TrailingSlash", "/pages/sub/", ""},
    {"NoFolder", "name.txt", "name"},
    {"Empty", "", ""},
    {"DotInFolderOnly", "/a.b/c", "c"},
    {"ColonBelongsToTheName", "/x/C:name.txt", "C:name"},
    {"DotAtEnd", "/x/name.", "name"},
};

INSTANTIATE_TEST_SUITE_P(Paths, FilesExtractFileStem, ::testing::ValuesIn(stemRows),
                         tltest::TRowName());

class FilesRemovePathEnd : public ::testing::TestWithParam<TPathRow>
{
};

TEST_P(FilesRemovePathEnd, CutsTheLastItem)
{
    // A single trailing slash is dropped, then everything after the last slash. "/a/b/" becomes
    // "/a/b", then "/a/". "a/b//" becomes "a/b/", then stays "a/b/". "/" becomes empty.
    EXPECT_EQ(TFiles::RemovePathEnd(s(GetParam().path)), s(GetParam().expected));
}

const TPathRow removeRows[] = {
    {"WithTrailingSlash", "/a/b/", "/a/"},
    {"WithoutTrailingSlash", "/a/b", "/a/"},
    {"OneTrailingSlashOnly", "a/b//", "a/b/"},
    {"ItemBelowRoot", "/a", "/"},
    {"Root", "/", ""},
    {"NoSlash", "abc", ""},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FilesRemovePathEnd, ::testing::ValuesIn(removeRows),
                         tltest::TRowName());

class FilesEnsureTrailingSlash : public ::testing::TestWithParam<TPathRow>
{
};

TEST_P(FilesEnsureTrailingSlash, AppendsOneSlash)
{
    // Works in place, adding a slash only when one is missing. An empty path stays empty and does
    // not become "/".
    QString p = s(GetParam().path);
    TFiles::EnsureTrailingSlash(p);
    EXPECT_EQ(p, s(GetParam().expected));
}

const TPathRow slashRows[] = {
    {"Empty", "", ""},
    {"Missing", "/a", "/a/"},
    {"Present", "/a/", "/a/"},
    {"Root", "/", "/"},
};

INSTANTIATE_TEST_SUITE_P(Paths, FilesEnsureTrailingSlash, ::testing::ValuesIn(slashRows),
                         tltest::TRowName());

// ---- Text and bytes ---------------------------------------------------------------------------

struct TLoadRow
{
    const char *name;
    QByteArray bytes;
    QStringConverter::Encoding encoding;
    QString expected;
};

class FilesLoadString : public ::testing::TestWithParam<TLoadRow>
{
};

TEST_P(FilesLoadString, ReadsLinesEndingInCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    makeFile(file, GetParam().bytes);
    // Every line, the last one included, comes back ending in CR LF, whatever break the file used.
    EXPECT_EQ(TFiles::LoadString(file, GetParam().encoding), GetParam().expected);
}

// The UTF-16 row gives its length, 8, because it contains zero bytes: a 2-byte mark plus three
// 2-byte characters. An empty file gives a null string, while a lone "\n" gives one empty line.
const TLoadRow loadRows[] = {
    {"Empty", "", QStringConverter::Utf8, QString()},
    {"LfBreaks", "a\nb", QStringConverter::Utf8, QStringLiteral("a\r\nb\r\n")},
    {"CrLfBreaks", "a\r\nb\r\n", QStringConverter::Utf8, QStringLiteral("a\r\nb\r\n")},
    {"LoneCrBreaks", "a\rb\r", QStringConverter::Utf8, QStringLiteral("a\r\nb\r\n")},
    {"EmptyLinesKept", "a\n\nb", QStringConverter::Utf8, QStringLiteral("a\r\n\r\nb\r\n")},
    {"OnlyABreak", "\n", QStringConverter::Utf8, QStringLiteral("\r\n")},
    {"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBFx\xC3\xA9", QStringConverter::Utf8,
     QStringLiteral("x\u00E9\r\n")},
    {"Latin1", "\xE9t\xE9", QStringConverter::Latin1, QStringLiteral("\u00E9t\u00E9\r\n")},
    {"Utf16ByteOrderMarkSkipped",
     QByteArray("\xFF\xFE"
                "A\0\n\0B\0",
                8),
     QStringConverter::Utf16LE, QStringLiteral("A\r\nB\r\n")},
};

INSTANTIATE_TEST_SUITE_P(Text, FilesLoadString, ::testing::ValuesIn(loadRows), tltest::TRowName());

TEST(Files, LoadStringOfAMissingFileThrows)
{
    QTemporaryDir dir;
    // A missing file throws TFileError instead of returning empty text.
    EXPECT_THROW(TFiles::LoadString(dir.filePath(QStringLiteral("none.txt"))), tl::TFileError);
}

struct TSaveRow
{
    const char *name;
    QString text;
    bool bWithBOM;
    QByteArray expected;
};

class FilesSaveString : public ::testing::TestWithParam<TSaveRow>
{
};

TEST_P(FilesSaveString, WritesUtf8WithCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    // The longer earlier content checks that saving truncates: the "Empty" row must come out as
    // zero bytes.
    makeFile(file, "previous content that is longer");
    TFiles::SaveString(GetParam().text, file, GetParam().bWithBOM);
    EXPECT_EQ(tltest::readFile(file), GetParam().expected);
}

// Lone LF, lone CR and CR LF all become CR LF, and a final break is added. The UTF-8 mark is
// written when asked, even for empty text.
const TSaveRow saveRows[] = {
    {"Empty", QString(), false, QByteArray()},
    {"EmptyWithMark", QString(), true, QByteArray("\xEF\xBB\xBF")},
    {"FinalBreakAdded", QStringLiteral("a"), false, QByteArray("a\r\n")},
    {"WithMark", QStringLiteral("a"), true,
     QByteArray("\xEF\xBB\xBF"
                "a\r\n")},
    {"MixedBreaks", QStringLiteral("a\nb\rc\r\nd"), false, QByteArray("a\r\nb\r\nc\r\nd\r\n")},
    {"Utf8", QStringLiteral("\u00E9\u4E2D"), false, QByteArray("\xC3\xA9\xE4\xB8\xAD\r\n")},
};

INSTANTIATE_TEST_SUITE_P(Text, FilesSaveString, ::testing::ValuesIn(saveRows), tltest::TRowName());

TEST(Files, SaveStringRoundTripsThroughLoadString)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    // The text already ends in CR LF, so the break LoadString adds changes nothing. The mark
    // written here must be skipped on loading.
    const QString text = QStringLiteral("Zeile \u00FC\r\n\r\n\u05E9\u05DC\u05D5\u05DD\r\n");
    TFiles::SaveString(text, file, true);
    EXPECT_EQ(TFiles::LoadString(file), text);
}

TEST(Files, SaveStringIntoAMissingFolderThrows)
{
    QTemporaryDir dir;
    EXPECT_THROW(
        TFiles::SaveString(QStringLiteral("x"), dir.filePath(QStringLiteral("no/t.txt")), false),
        tl::TFileError);
}

TEST(Files, FailedSaveStringKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    makeFile(file, "old\r\n");
    {
        // 4096 characters cannot fit under 256 bytes. The old content must stay, and t.txt must be
        // the only file, so no temporary file is left behind.
        const tltest::TFileSizeLimit limit(256);
        EXPECT_THROW(TFiles::SaveString(QString(4096, u'x'), file, false), tl::TFileError);
    }
    EXPECT_EQ(tltest::readFile(file), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.txt")});
}

struct TBytesRow
{
    const char *name;
    QByteArray bytes;
    QByteArray expected;
};

class FilesLoadDataToStr : public ::testing::TestWithParam<TBytesRow>
{
};

// Raw bytes are returned up to the first end-mark byte 0x1A, without decoding or any line-break
// change.
TEST_P(FilesLoadDataToStr, ReadsBytesUpToTheEndMark)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.bin"));
    makeFile(file, GetParam().bytes);
    EXPECT_EQ(TFiles::LoadDataToStr(file), GetParam().expected);
}

// The zero-bytes row gives its length, 5, because its first byte is zero.
const TBytesRow bytesRows[] = {
    {"StopsAtEndMark", QByteArray("\x41\x1A\x42"), QByteArray("\x41")},
    {"EndMarkFirst", QByteArray("\x1A\x41"), QByteArray()},
    {"Empty", QByteArray(), QByteArray()},
    {"ZeroBytesKept", QByteArray("\x00\x41\r\n\xFF", 5), QByteArray("\x00\x41\r\n\xFF", 5)},
    {"NoLineBreakChange", QByteArray("a\nb\r"), QByteArray("a\nb\r")},
};

INSTANTIATE_TEST_SUITE_P(Bytes, FilesLoadDataToStr, ::testing::ValuesIn(bytesRows),
                         tltest::TRowName());

TEST(Files, LoadDataToStrOfAMissingFileThrows)
{
    QTemporaryDir dir;
    EXPECT_THROW(TFiles::LoadDataToStr(dir.filePath(QStringLiteral("none"))), tl::TFileError);
}

// ---- Renaming, copying, deleting --------------------------------------------------------------

TEST(FilesRename, MovesTheFile)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.txt"));
    const QString to = dir.filePath(QStringLiteral("b.txt"));
    makeFile(from, "A");
    EXPECT_TRUE(TFiles::FileRename(from, to, false));
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(tltest::readFile(to), QByteArray("A"));
}

TEST(FilesRename, ReplacesAReadOnlyTarget)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.txt"));
    const QString to = dir.filePath(QStringLiteral("b.txt"));
    makeFile(from, "A");
    makeFile(to, "B");
    // The target is readable by its owner only, and the rename must still replace it.
    QFile::setPermissions(to, QFile::ReadOwner);
    EXPECT_TRUE(TFiles::FileRename(from, to, false));
    EXPECT_EQ(tltest::readFile(to), QByteArray("A"));
}

TEST(FilesRename, MissingSourceLeavesTheTarget)
{
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("b.txt"));
    makeFile(to, "B");
    // A missing source returns false and leaves the existing target unchanged.
    EXPECT_FALSE(TFiles::FileRename(dir.filePath(QStringLiteral("none.txt")), to, true));
    EXPECT_EQ(tltest::readFile(to), QByteArray("B"));
}

TEST(FilesRename, OntoItselfKeepsTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    makeFile(file, "A");
    // "/./a.txt" names the same file, so the rename must not lose it.
    EXPECT_TRUE(TFiles::FileRename(file, dir.path() + QStringLiteral("/./a.txt"), true));
    EXPECT_EQ(tltest::readFile(file), QByteArray("A"));
}

TEST(FilesRename, RenamesAFolder)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("Temp/en_GB.dic")), "dic");
    // Folders are renamed too, with their content.
    EXPECT_TRUE(TFiles::FileRename(dir.filePath(QStringLiteral("Temp")),
                                   dir.filePath(QStringLiteral("en-gb")), false));
    EXPECT_EQ(tltest::readFile(dir.filePath(QStringLiteral("en-gb/en_GB.dic"))), QByteArray("dic"));
}

TEST(FilesFolderCopy, CopiesTheFolderIntoTheTarget)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("src/a.txt")), "A");
    makeFile(dir.filePath(QStringLiteral("src/sub/b.txt")), "B");
    makeFile(dir.filePath(QStringLiteral("src/.hidden")), "H");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("src/empty")));
    makeFile(dir.filePath(QStringLiteral("dst/src/a.txt")), "old");

    // The source folder's own name becomes a folder inside the target. Hidden files and empty
    // folders are copied, the existing a.txt is overwritten, and the source stays.
    EXPECT_TRUE(TFiles::FolderCopy(dir.filePath(QStringLiteral("src/")),
                                   dir.filePath(QStringLiteral("dst")), true));
    EXPECT_EQ(tltest::readFile(dir.filePath(QStringLiteral("dst/src/a.txt"))), QByteArray("A"));
    EXPECT_EQ(tltest::readFile(dir.filePath(QStringLiteral("dst/src/sub/b.txt"))), QByteArray("B"));
    EXPECT_EQ(tltest::readFile(dir.filePath(QStringLiteral("dst/src/.hidden"))), QByteArray("H"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("dst/src/empty"))).isDir());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("src/sub/b.txt"))));
}

TEST(FilesFolderCopy, CreatesAMissingTarget)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("src/a.txt")), "A");
    EXPECT_TRUE(TFiles::FolderCopy(dir.filePath(QStringLiteral("src")),
                                   dir.filePath(QStringLiteral("new/deep")), false));
    EXPECT_EQ(tltest::readFile(dir.filePath(QStringLiteral("new/deep/src/a.txt"))),
              QByteArray("A"));
}

TEST(FilesFolderCopy, RefusesMissingSourcesAndCopiesIntoItself)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("src/a.txt")), "A");
    // The function refuses a missing source, a file as source, a folder onto itself and a folder
    // into its own subfolder. In the last case nothing is created.
    EXPECT_FALSE(TFiles::FolderCopy(dir.filePath(QStringLiteral("none")), dir.path(), true));
    EXPECT_FALSE(TFiles::FolderCopy(dir.filePath(QStringLiteral("src/a.txt")), dir.path(), true));
    EXPECT_FALSE(TFiles::FolderCopy(dir.filePath(QStringLiteral("src")),
                                    dir.filePath(QStringLiteral("src")), true));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("src/inner")));
    EXPECT_FALSE(TFiles::FolderCopy(dir.filePath(QStringLiteral("src")),
                                    dir.filePath(QStringLiteral("src/inner")), true));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("src/inner/src"))));
}

TEST(FilesFolderDelete, DeletesTheTree)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("gone/a.txt")), "A");
    makeFile(dir.filePath(QStringLiteral("gone/sub/.b")), "B");
    makeFile(dir.filePath(QStringLiteral("kept.txt")), "K");
    // A trailing slash is accepted. Only the named tree goes; its sibling stays.
    EXPECT_TRUE(TFiles::FolderDelete(dir.filePath(QStringLiteral("gone/"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept.txt"))));
}

TEST(FilesFolderDelete, RefusesWhatIsNotAFolder)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("a.txt")), "A");
    EXPECT_FALSE(TFiles::FolderDelete(dir.filePath(QStringLiteral("none"))));
    EXPECT_FALSE(TFiles::FolderDelete(dir.filePath(QStringLiteral("a.txt"))));
    // An empty path and the root folder are refused as well.
    EXPECT_FALSE(TFiles::FolderDelete(QString()));
    EXPECT_FALSE(TFiles::FolderDelete(QStringLiteral("/")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
}

TEST(FilesFolderDelete, SymbolicLinkIsRemovedNotFollowed)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(QStringLiteral("real/a.txt")), "A");
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
    // The link itself goes, while the folder it pointed to and its file stay.
    EXPECT_TRUE(TFiles::FolderDelete(dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("link"))).isSymLink());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("real/a.txt"))));
}

// ---- Listings ---------------------------------------------------------------------------------

// root/ top.htm(4) z.txt(1) noext(2) a/a.htm(2) a/deep/d.htm(1) b/B.HTM(3) c%d/skip.htm
//       c%d/below/skip2.htm x.htm/inner.htm(5)
class FilesListing : public ::testing::Test
{
protected:
    // The numbers in parentheses in the layout are file sizes. FolderDir and FolderDirSub return
    // the sum of the sizes of the files they list.
    void SetUp() override
    {
        root = dir.path();
        makeFile(at("top.htm"), "1234");
        makeFile(at("z.txt"), "z");
        makeFile(at("noext"), "ne");
        makeFile(at("a/a.htm"), "aa");
        makeFile(at("a/deep/d.htm"), "d");
        makeFile(at("b/B.HTM"), "bbb");
        makeFile(at("c%d/skip.htm"), "skip");
        makeFile(at("c%d/below/skip2.htm"), "skip2");
        makeFile(at("x.htm/inner.htm"), "inner");
    }
    // Absolute path of an item under the root, without a trailing slash.
    QString at(const char *rel) const { return root + u'/' + s(rel); }

    QTemporaryDir dir;
    QString root;
};

TEST_F(FilesListing, FoldersGetListAppendsTheSubFolders)
{
    // The sub folders are appended after the existing "kept" item, by name and without a trailing
    // slash. A root given with a slash yields the same paths.
    QStringList list{QStringLiteral("kept")};
    TFiles::FoldersGetList(root, list);
    EXPECT_EQ(list,
              (QStringList{QStringLiteral("kept"), at("a"), at("b"), at("c%d"), at("x.htm")}));
    QStringList again;
    TFiles::FoldersGetList(root + u'/', again);
    EXPECT_EQ(again, list.mid(1));
}

TEST_F(FilesListing, FolderDirListsMatchingFilesAndFolders)
{
    QStringList list{QStringLiteral("kept")};
    // The result 4 is top.htm's size only. The folder x.htm matches "*.htm" and is listed, but
    // adds nothing to the sum.
    EXPECT_EQ(TFiles::FolderDir(root + u'/', list, QStringLiteral("*.htm")), 4);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), at("top.htm"), at("x.htm")}));
}

TEST_F(FilesListing, FolderDirStarDotStarListsEverything)
{
    QStringList list;
    // "*.*" also matches names without a dot (a, b, noext). The sum is 4 + 1 + 2 for top.htm,
    // z.txt and noext.
    EXPECT_EQ(TFiles::FolderDir(root, list, QStringLiteral("*.*")), 4 + 1 + 2);
    EXPECT_EQ(list, (QStringList{at("a"), at("b"), at("c%d"), at("noext"), at("top.htm"),
                                 at("x.htm"), at("z.txt")}));
}

TEST_F(FilesListing, FolderDirMatchesWithoutRegardToCase)
{
    QStringList list;
    // "*.htm" matches B.HTM regardless of case, giving its 3 bytes.
    EXPECT_EQ(TFiles::FolderDir(at("b"), list, QStringLiteral("*.htm")), 3);
    EXPECT_EQ(list, QStringList{at("b/B.HTM")});
}

TEST_F(FilesListing, FolderDirSubGoesBreadthFirstAndSkipsPercentFolders)
{
    // The list is cleared first, unlike with FolderDir, and only files are listed. Level by level
    // the order is top.htm, then a/, b/ and x.htm/, then a/deep/. c%d and everything below it is
    // skipped, leaving 4+3+5+2+1 = 15 bytes.
    QStringList list{QStringLiteral("cleared")};
    EXPECT_EQ(TFiles::FolderDirSub(root + u'/', list, QStringLiteral("*.htm")), 4 + 3 + 5 + 2 + 1);
    EXPECT_EQ(list, (QStringList{at("top.htm"), at("a/a.htm"), at("b/B.HTM"), at("x.htm/inner.htm"),
                                 at("a/deep/d.htm")}));
}

TEST_F(FilesListing, FolderDirSubOfAnEmptyPathLeavesTheList)
{
    QStringList list{QStringLiteral("kept")};
    // An empty path returns 0 and, in this case, leaves the list as it was.
    EXPECT_EQ(TFiles::FolderDirSub(QString(), list, QStringLiteral("*.*")), 0);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

TEST_F(FilesListing, FolderDirSubVisitsALinkedLoopOnce)
{
    // a/deep/loop leads back to the root. The walk must still end, with d.htm listed once.
    ASSERT_TRUE(QFile::link(root, at("a/deep/loop")));
    QStringList list;
    TFiles::FolderDirSub(root, list, QStringLiteral("d.htm"));
    EXPECT_EQ(list, QStringList{at("a/deep/d.htm")});
}

// ---- Dates and versions -----------------------------------------------------------------------

TEST(Files, FileGetDateGivesTheShortDateOfTheLastChange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    makeFile(file, "x");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 13:45 is chosen so a minute of 45 would show if the time were included.
    const QDateTime when(QDate(2021, 11, 28), QTime(13, 45));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    const QString text = TFiles::FileGetDate(file);
    EXPECT_EQ(text, QLocale::system().toString(QDate(2021, 11, 28), QLocale::ShortFormat));
    EXPECT_FALSE(text.contains(QStringLiteral("45")));
}

TEST(Files, FileGetDateOfWhatCannotBeOpenedIsEmpty)
{
    QTemporaryDir dir;
    EXPECT_EQ(TFiles::FileGetDate(dir.filePath(QStringLiteral("none"))), QString());
    // A folder also gives empty text.
    EXPECT_EQ(TFiles::FileGetDate(dir.path()), QString());
}

struct TVersionRow
{
    const char *name;
    int major, minor, release, build;
    const char *productVersion;
    bool bIncludeBetaRC;
    const char *version, *buildText, *result;
};

class FilesAppVersion : public ::testing::TestWithParam<TVersionRow>
{
};

TEST_P(FilesAppVersion, ComposesTheVersionTexts)
{
    const TVersionRow &row = GetParam();
    QString version, build;
    // `version` is major.minor plus the mark, `build` is the build number, and the result is all
    // four numbers plus the mark. The mark comes from productVersion only when bIncludeBetaRC is
    // true.
    const QString result =
        TFiles::ComposeAppVersion(row.major, row.minor, row.release, row.build,
                                  s(row.productVersion), version, build, row.bIncludeBetaRC);
    EXPECT_EQ(version, s(row.version));
    EXPECT_EQ(build, s(row.buildText));
    EXPECT_EQ(result, s(row.result));
}

// "RC2" gives "RC" without its digit, and BETA wins when RC and BETA both appear. A mark counts
// only in upper case after a space.
const TVersionRow versionRows[] = {
    {"Release", 2, 5, 0, 317, "2.5.0", true, "2.5", "317", "2.5.0.317"},
    {"Beta", 2, 5, 0, 317, "2.5 BETA", true, "2.5 BETA", "317", "2.5.0.317 BETA"},
    {"BetaNotAsked", 2, 5, 0, 317, "2.5 BETA", false, "2.5", "317", "2.5.0.317"},
    {"ReleaseCandidate", 1, 10, 3, 4, "1.10 RC2", true, "1.10 RC", "4", "1.10.3.4 RC"},
    {"BetaBeforeRC", 1, 0, 0, 1, "1.0 RC BETA", true, "1.0 BETA", "1", "1.0.0.1 BETA"},
    {"MarkNeedsTheSpace", 1, 0, 0, 1, "1.0BETA", true, "1.0", "1", "1.0.0.1"},
    {"LowerCaseIsNoMark", 1, 0, 0, 1, "1.0 beta", true, "1.0", "1", "1.0.0.1"},
    {"ZerosWithoutPadding", 0, 0, 0, 0, "", true, "0.0", "0", "0.0.0.0"},
};

INSTANTIATE_TEST_SUITE_P(Version, FilesAppVersion, ::testing::ValuesIn(versionRows),
                         tltest::TRowName());

TEST(Files, GetAppVersionUsesTheCompiledInNumbers)
{
    namespace bi = tl::buildinfo;
    QString version, build;
    // With false, no BETA or RC mark is added.
    const QString result = tl::Files().GetAppVersion(version, build, false);
    EXPECT_EQ(result, QStringLiteral("%1.%2.%3.%4")
                          .arg(bi::iMajor)
                          .arg(bi::iMinor)
                          .arg(bi::iRelease)
                          .arg(bi::iBuild));
    EXPECT_EQ(version, QStringLiteral("%1.%2").arg(bi::iMajor).arg(bi::iMinor));
    EXPECT_EQ(build, QString::number(bi::iBuild));
}

TEST(Files, CopyrightNamesTheCompany)
{
    EXPECT_EQ(tl::Files().GetAppCopyright(), s(tl::buildinfo::sLegalCopyright));
    EXPECT_TRUE(tl::Files().GetAppCopyright().contains(tl::Files().sCompany));
}

TEST(Files, UniversalNameIsThePathItself)
{
    // The universal name is the path unchanged.
    EXPECT_EQ(TFiles::GetUniversalName(QStringLiteral("/mnt/share/a.htm")),
              QStringLiteral("/mnt/share/a.htm"));
}

// ---- Key store lookups ------------------------------------------------------------------------

class FilesRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder comes first among the machine configuration folders, followed by a
        // path that does not exist, so the machine file lies in the temporary folder.
        sOldDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(machine.path()) + ":/nowhere");
    }
    void TearDown() override
    {
        // The user file is removed so the next test starts without a user value. isNull tells an
        // unset variable from an empty one, and an unset one is unset again.
        QFile::remove(tl::TKeyStore::DefaultUserFile());
        if (sOldDirs.isNull())
            qunsetenv("XDG_CONFIG_DIRS");
        else
            qputenv("XDG_CONFIG_DIRS", sOldDirs);
    }
    static bool write(tl::TKeyStore::THive hive, const char *value)
    {
        // Writes the "Path" value under `key` in the chosen hive through a fresh TKeyStore.
        return tl::TKeyStore().WriteString(hive, key, QStringLiteral("Path"), s(value));
    }

    static inline const QString key = QStringLiteral("Software\\Quillmarsh\\Transloom");
    QTemporaryDir machine;
    QByteArray sOldDirs;
};

TEST_F(FilesRegistry, MachineValueWhenTheUserHasNone)
{
    ASSERT_TRUE(write(tl::TKeyStore::THive::Machine, "/opt/machine"));
    EXPECT_TRUE(tl::TKeyStore::DefaultMachineFile().startsWith(machine.path()));
    // The lower-case "path" finds "Path", so value names match regardless of case.
    EXPECT_EQ(TFiles::ReadRegistryString(key, QStringLiteral("path")),
              QStringLiteral("/opt/machine"));
}

TEST_F(FilesRegistry, UserValueFirst)
{
    ASSERT_TRUE(write(tl::TKeyStore::THive::Machine, "/opt/machine"));
    ASSERT_TRUE(write(tl::TKeyStore::THive::User, "/home/user"));
    EXPECT_EQ(TFiles::ReadRegistryString(key, QStringLiteral("Path")),
              QStringLiteral("/home/user"));
}

TEST_F(FilesRegistry, EmptyUserValueFallsBackToTheMachine)
{
    ASSERT_TRUE(write(tl::TKeyStore::THive::Machine, "/opt/machine"));
    ASSERT_TRUE(write(tl::TKeyStore::THive::User, ""));
    // An empty user value counts as missing, so the machine value is used.
    EXPECT_EQ(TFiles::ReadRegistryString(key, QStringLiteral("Path")),
              QStringLiteral("/opt/machine"));
}

TEST_F(FilesRegistry, MissingValueIsEmpty)
{
    // With no value in either hive, the result is an empty string.
    EXPECT_EQ(TFiles::ReadRegistryString(key, QStringLiteral("Path")), QString());
}

} // namespace
