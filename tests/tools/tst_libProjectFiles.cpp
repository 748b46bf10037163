/*
 * Tests the project-file helpers: the fixed list of file filters and which paths each one accepts
 * by extension, the order and content of a folder listing, the parsing of mount information into
 * file-system roots, and the backup name the word counter reports for a page. ProjectFiles is the
 * scratch-folder fixture, whose write and path helpers place files below a folder of its own for
 * each test. The parameter rows name their filter by caption, and filterNamed resolves those
 * captions against the same list whose order the first test pins down.
 */
#include "googletest.h"

#include "clsWordCounter.h"
#include "libFileKinds.h"
#include "libProjectFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using namespace Qt::StringLiterals;
using tl::TProjectFilter;

using ProjectFiles = tltest::TScratchFolder;

// Scans the filters for an exact caption match; on no match it records a non-fatal failure and
// returns a default filter, so a renamed caption shows up as a failure and not as a test silently
// run against an empty filter.
TProjectFilter filterNamed(const QString &caption)
{
    for (const TProjectFilter &filter : tl::projectFilters())
        if (filter.sCaption == caption)
            return filter;
    ADD_FAILURE() << "no filter " << caption.toStdString();
    return {};
}

TEST(ProjectFilters, OfferTheSixEntriesInOrder)
{
    QStringList captions;
    for (const TProjectFilter &filter : tl::projectFilters())
        captions << filter.sCaption;
    EXPECT_EQ(captions,
              (QStringList{u"Web pages (html php xml..)"_s, u"Help contents & index (hhc hhk)"_s,
                           u"Graphics (jpg gif png swf)"_s, u"Web pages & graphics"_s,
                           u"TM & Glossaries (csv)"_s, u"All files (*.*)"_s}));
}

struct TFilterRow
{
    const char *name;
    QString sCaption;
    QString sFile;
    // Whether passes() is expected to accept sFile under the filter named by sCaption.
    bool bListed;
};

class FilterPasses : public ::testing::TestWithParam<TFilterRow>
{
};

TEST_P(FilterPasses, ByTheExactExtension)
{
    EXPECT_EQ(filterNamed(GetParam().sCaption).passes(GetParam().sFile), GetParam().bListed);
}

// These must equal the captions in the order test character for character, because filterNamed
// compares whole captions.
const QString web = u"Web pages (html php xml..)"_s;
const QString help = u"Help contents & index (hhc hhk)"_s;
const QString graphics = u"Graphics (jpg gif png swf)"_s;
const QString webAndGraphics = u"Web pages & graphics"_s;
const QString csv = u"TM & Glossaries (csv)"_s;
const QString all = u"All files (*.*)"_s;

// The rows cover upper-case extensions (INDEX.HTM, a.JPEG), variant page extensions, a page name
// ending in .bak, a file without extension and a two-letter extension; only "All files" accepts
// the last two.
INSTANTIATE_TEST_SUITE_P(
    Rows, FilterPasses,
    ::testing::Values(TFilterRow{"htm", web, u"/p/INDEX.HTM"_s, true},
                      TFilterRow{"aspx", web, u"/p/a.aspx"_s, true},
                      TFilterRow{"php4", web, u"/p/a.php4"_s, true},
                      TFilterRow{"xml", web, u"/p/a.xml"_s, true},
                      TFilterRow{"headerIsNoPage", web, u"/p/page.h"_s, false},
                      TFilterRow{"script", web, u"/p/a.js"_s, false},
                      TFilterRow{"noExtension", web, u"/p/README"_s, false},
                      TFilterRow{"backupOfAPage", web, u"/p/page.htm.bak"_s, false},
                      TFilterRow{"twoLetters", web, u"/p/x.ht"_s, false},
                      TFilterRow{"helpIsNotWeb", web, u"/p/toc.hhc"_s, false},
                      TFilterRow{"hhk", help, u"/p/index.hhk"_s, true},
                      TFilterRow{"pageIsNotHelp", help, u"/p/a.htm"_s, false},
                      TFilterRow{"jpeg", graphics, u"/p/a.JPEG"_s, true},
                      TFilterRow{"pageAmongGraphics", webAndGraphics, u"/p/a.php"_s, true},
                      TFilterRow{"png", webAndGraphics, u"/p/a.png"_s, true},
                      TFilterRow{"csv", csv, u"/p/memory.csv"_s, true},
                      TFilterRow{"pageIsNoCsv", csv, u"/p/a.htm"_s, false},
                      TFilterRow{"allTakesNoExtension", all, u"/p/README"_s, true},
                      TFilterRow{"allTakesTwoLetters", all, u"/p/x.ht"_s, true}),
    tltest::TRowName());

// Expected order: the site folder's own files first (a.txt before b.htm), then one and zother at
// the next depth, and last one/two/deep.htm. The listing includes a.txt, so it does not filter by
// kind; hidden entries, both symlinked folders and the fifo are left out.
TEST_F(ProjectFiles, FolderFirstThenSubFoldersBreadthFirstWithoutSymlinkedFolders)
{
    const QString b = write(u"site/b.htm"_s, "<p>b</p>");
    const QString a = write(u"site/a.txt"_s, "a");
    const QString deep = write(u"site/one/two/deep.htm"_s, "<p>d</p>");
    const QString one = write(u"site/one/x.csv"_s, "a,b\r\n");
    const QString other = write(u"site/zother/y.htm"_s, "<p>y</p>");
    write(u"site/.hidden/h.htm"_s, "<p>h</p>");
    write(u"site/.h.htm"_s, "<p>h</p>");
    write(u"outside/o.htm"_s, "<p>o</p>");
    // Links to a folder outside the site, whose o.htm must not be listed.
    ASSERT_TRUE(QFile::link(path(u"outside"_s), path(u"site/linked"_s)));
    // Links back to the site itself, so following it would recurse without end.
    ASSERT_TRUE(QFile::link(path(u"site"_s), path(u"site/one/loop"_s)));
    // A named pipe that carries a page extension; it is no regular file and must not be listed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"site/fifo.htm"_s)).constData(), 0600), 0);

    EXPECT_EQ(tl::listProjectFiles(path(u"site"_s), true), (QStringList{a, b, one, other, deep}));
    EXPECT_EQ(tl::listProjectFiles(path(u"site"_s), false), (QStringList{a, b}));
    // The command line counts the same files (those it translates).
    QStringList translatable;
    for (const QString &file : tl::listProjectFiles(path(u"site"_s), true))
        if (tl::isTranslatableFile(file))
            translatable << file;
    // The counter must pick exactly the translatable files of the full listing.
    QStringList counted = tl::TWordCounter::filesBelow(path(u"site"_s));
    // The listing is breadth-first, so sort it before comparing it with the counter's list.
    translatable.sort();
    EXPECT_EQ(translatable, counted);
}

TEST(MountRoots, AreReadFromMountInfoWithTheirEscapes)
{
    // Mount-info lines: the fifth field is the mount point, with a space written as the octal
    // escape \040; the line with too few fields must be skipped without error.
    const QString info = u"22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "40 22 0:35 / /proc rw - proc proc rw\n"
                         "41 22 8:17 / /media/My\\040Disk rw - vfat /dev/sdb1 rw\n"
                         "broken line\n"_s;
    EXPECT_EQ(tl::mountRoots(info), (QStringList{u"/"_s, u"/proc"_s, u"/media/My Disk"_s}));
    // Each mount point counts as a root, even with a trailing slash; a folder above a mount point
    // or below one does not.
    EXPECT_TRUE(tl::isFileSystemRoot(u"/"_s, info));
    EXPECT_TRUE(tl::isFileSystemRoot(u"/media/My Disk/"_s, info));
    EXPECT_FALSE(tl::isFileSystemRoot(u"/media"_s, info));
    EXPECT_FALSE(tl::isFileSystemRoot(u"/media/My Disk/sub"_s, info));
}

// Reads the mount information of the running system; a path that does not exist below the
// temporary folder must not count as a root.
TEST(MountRoots, TheRunningSystemsRootIsOne)
{
    EXPECT_TRUE(tl::isFileSystemRoot(u"/"_s));
    EXPECT_FALSE(tl::isFileSystemRoot(QDir::tempPath() + u"/surely-no-mount-point-here"_s));
}

} // namespace

namespace {

TEST_F(ProjectFiles, APageNeverSavedNamesNoBackup)
{
    // "One two." gives the count of two words checked below.
    const QString page = write(u"p.htm"_s, "<html><body><p>One two.</p></body></html>");
    tl::TWordCounter counter;
    const tl::TWordCount count = counter.count(page);
    ASSERT_TRUE(count.bOk);
    EXPECT_EQ(count.iWords, 2);
    // A page read straight from disk, never saved by the counter, names no backup file.
    EXPECT_TRUE(count.sBackupFile.isEmpty());
}

} // namespace
