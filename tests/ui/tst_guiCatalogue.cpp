// The Project Manager in the real window: listing a generated project (nested folders, a page
// that cannot be opened, a CSV document, files the editor does not take, a symbolic link to a
// folder), the filters, the word count with its total, Cancel and colours, the count after a
// save, Open, the CSV export and the question before a whole file system is listed.

#include "googletest.h"
#include "pdfText.h"

#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTransDoc.h"
#include "clsWideTextGrid.h"
#include "clsWordCounter.h"
#include "guiCatalogue.h"
#include "guiMain.h"
#include "guiPrint.h"
#include "guiPrintDialog.h"
#include "guiProjectTools.h"
#include "libCsv.h"
#include "projToolsTestUtil.h"
#include "uiTestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using tl::TfrmCatalogue;
using uitest::TRunningProgram;

using uitest::TChoosingDesktop;

class ProjectManager : public ::testing::Test
{
protected:
    // The mount table given here has a single root mount at "/", so no folder under the work area
    // counts as a whole file system until a test sets a table with more mounts.
    void SetUp() override
    {
        tl::setDesktop(&desktop);
        catalogue().setMountInfo(u"1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"_s);
    }
    // TearDown closes the catalogue if a test left it shown, then gives the program back its own
    // desktop, because the fixture's desktop member is destroyed right after this.
    void TearDown() override
    {
        if (catalogue().isVisible())
            catalogue().done(0);
        tl::setDesktop(&run.desktop);
    }

    tl::TfrmMain &m() { return run.main(); }
    // The window is reached through the wiring object named projectToolsWiring under the main
    // window, so tests drive the same catalogue the menus open.
    TfrmCatalogue &catalogue()
    {
        return m().findChild<tl::TProjectToolsWiring *>(u"projectToolsWiring"_s)->catalogue();
    }
    tl::TWideTextGrid &grid() { return *catalogue().xtgFiles; }
    // Names are relative to the running program's work folder; the full path written is returned
    // so callers can compare against it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return uitest::writeFile(run.work(name), bytes);
    }

    // A project: pages at three levels, a CSV document, one that cannot be opened, files the
    // editor does not take, and a folder reached through a symbolic link (not listed).
    QString makeProject()
    {
        // With the default filter the list is the four pages about.aspx, index.htm, guide.php4 and
        // last.html, worth 2+3+4+1 = 10 words. All files adds page.h, README, logo.png and both
        // CSVs, making 9.
        write(u"proj/index.htm"_s, "<html><body><p>One two three.</p></body></html>");
        write(u"proj/about.aspx"_s, "<html><body><p>Four five.</p></body></html>");
        write(u"proj/page.h"_s, "int x;");
        write(u"proj/README"_s, "read me");
        write(u"proj/logo.png"_s, "\x89PNG");
        write(u"proj/docs/guide.php4"_s, "<html><body><p>Six seven eight nine.</p></body></html>");
        write(u"proj/docs/memory.csv"_s, "Hello world,Hallo Welt\r\nGood day,Guten Tag\r\n");
        write(u"proj/docs/broken.csv"_s, "only one column\r\n");
        write(u"proj/docs/deep/last.html"_s, "<html><body><p>Ten.</p></body></html>");
        write(u"elsewhere/far.htm"_s, "<html><body><p>Not in the project.</p></body></html>");
        // far.htm can be reached only through this link, so any row or FileList entry containing
        // "linked" would show a followed link.
        EXPECT_TRUE(QFile::link(run.work(u"elsewhere"_s), run.work(u"proj/linked"_s)));
        return run.work(u"proj"_s);
    }

    // Folder and filter are set before the window is shown, then RefreshList fills the grid at
    // once. Index 0 is the default page filter, 4 the CSV filter and 5 All files.
    void showOn(const QString &folder, int filter = 0)
    {
        catalogue().setProjectFolder(folder);
        catalogue().xcbxFilter->setCurrentIndex(filter);
        catalogue().show();
        catalogue().RefreshList(true);
    }

    // Row 0 is the totals header and folder rows carry paths, so both are skipped. The -1 return
    // for an unlisted name is what the filter tests assert on.
    int rowNamed(const QString &name)
    {
        for (int row = 1; row < grid().RowCount(); ++row)
            if (!catalogue().isFolderRow(row) && grid().Cell(0, row) == name)
                return row;
        return -1;
    }
    // Collects every row of a column, header row 0 included, so a whole layout can be compared in
    // one expectation.
    QStringList column(int col)
    {
        QStringList cells;
        for (int row = 0; row < grid().RowCount(); ++row)
            cells << grid().Cell(col, row);
        return cells;
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    TRunningProgram run;
    TChoosingDesktop desktop;
};

TEST_F(ProjectManager, ListsPagesByFolderWithDatesAndNeverFollowsALinkedFolder)
{
    const QString proj = makeProject();
    showOn(proj);
    const QString sep = QDir::separator();
    // The layout is the header, then per folder a heading row (native path with trailing
    // separator) and its files by name. An empty row separates each folder block from the next
    // heading, but none comes before the first.
    EXPECT_EQ(
        column(0),
        (QStringList{u"4 Files"_s, QDir::toNativeSeparators(proj) + sep, u"about.aspx"_s,
                     u"index.htm"_s, QString(), QDir::toNativeSeparators(proj + u"/docs"_s) + sep,
                     u"guide.php4"_s, QString(),
                     QDir::toNativeSeparators(proj + u"/docs/deep"_s) + sep, u"last.html"_s}));
    EXPECT_TRUE(catalogue().isFolderRow(1));
    EXPECT_EQ(grid().GetCellColor(0, 1), int(TfrmCatalogue::folderColour));
    EXPECT_EQ(grid().GetCellColor(0, 2), int(TfrmCatalogue::listedColour));
    EXPECT_FALSE(grid().Cell(1, rowNamed(u"index.htm"_s)).isEmpty());
    // Nothing has been counted yet, so the header's total reads 0 Words.
    EXPECT_EQ(grid().Cell(2, 0), u"0 Words"_s);
    // The cursor starts on the first file, row 2, not on the folder heading in row 1.
    EXPECT_EQ(grid().Row(), 2);
    // FileList is checked as well as the grid, so the linked folder is not walked even where the
    // list does not show it.
    for (const QString &file : catalogue().FileList())
        EXPECT_FALSE(file.contains(u"linked"_s)) << file.toStdString();
}

TEST_F(ProjectManager, ADeepFolderKeepsItsRootAndItsOwnNameInViewOnItsButton)
{
    QString deep = run.work(u"proj"_s);
    for (int i = 0; i < 8; ++i)
        deep += u"/a-rather-long-folder-name-number-%1"_s.arg(i);
    deep += u"/last-folder"_s;
    uitest::writeFile(deep + u"/page.htm"_s, "<p>Words.</p>");
    const QString whole = QDir::toNativeSeparators(deep) + QDir::separator();
    // The size is set before the window is shown, so the button's text is elided for a 640-pixel
    // window.
    catalogue().resize(640, 480);
    showOn(deep);
    QApplication::processEvents();
    QPushButton *folder = catalogue().xbtnChooseFolder;
    EXPECT_EQ(folder->toolTip(), whole);
    // The path is too long for the button: it is cut in the middle with an ellipsis, keeps its
    // first characters and the last folder name, and fits the button's width. The full path stays
    // in the tooltip.
    EXPECT_TRUE(folder->text().contains(QChar(0x2026))) << folder->text().toStdString();
    EXPECT_TRUE(folder->text().endsWith(u"last-folder/"_s)) << folder->text().toStdString();
    EXPECT_TRUE(folder->text().startsWith(whole.left(4))) << folder->text().toStdString();
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()), folder->width());
    EXPECT_LE(catalogue().width(), 640) << "the window keeps its size";

    // Wider, the button shows more of it.
    const QString narrow = folder->text();
    catalogue().resize(1500, 480);
    QApplication::processEvents();
    // Resizing alone re-elides the text; the wider window leaves room for more characters.
    EXPECT_GT(folder->text().size(), narrow.size());
}

TEST_F(ProjectManager, FiltersComeFromTheListOfFileKinds)
{
    const QString proj = makeProject();
    showOn(proj);
    catalogue().xcbxFilter->setCurrentIndex(4); // TM & Glossaries (csv)
    // Only memory.csv and broken.csv pass the CSV filter.
    EXPECT_EQ(grid().Cell(0, 0), u"2 Files"_s);
    EXPECT_GE(rowNamed(u"memory.csv"_s), 0);
    catalogue().xcbxFilter->setCurrentIndex(5); // All files
    EXPECT_EQ(grid().Cell(0, 0), u"9 Files"_s);
    EXPECT_GE(rowNamed(u"README"_s), 0);
    EXPECT_GE(rowNamed(u"page.h"_s), 0);
    catalogue().xcbxFilter->setCurrentIndex(0);
    EXPECT_EQ(rowNamed(u"page.h"_s), -1);
    EXPECT_EQ(rowNamed(u"logo.png"_s), -1);

    // Without sub-folders only the project's own files.
    QTest::mouseClick(catalogue().chkSubfolders, Qt::LeftButton);
    EXPECT_FALSE(catalogue().includeSubfolders());
    // At the top level only index.htm and about.aspx pass the default filter.
    EXPECT_EQ(grid().Cell(0, 0), u"2 Files"_s);
}

TEST_F(ProjectManager, AnEmptyFolderShowsNoFilesAndNoWords)
{
    QDir().mkpath(run.work(u"empty"_s));
    showOn(run.work(u"empty"_s));
    // An empty folder still gives two rows, the header and an empty row 1, with no folder heading.
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().Cell(0, 0), u"0 Files"_s);
    EXPECT_EQ(grid().Cell(2, 0), u"0 Words"_s);
    EXPECT_TRUE(grid().Cell(0, 1).isEmpty());
}

TEST_F(ProjectManager, CountsEveryFileAsTheCommandLineDoes)
{
    const QString proj = makeProject();
    showOn(proj, 5);
    // The click returns only after the count has ended, so the results can be read straight away.
    click(catalogue().btnCatalog);
    EXPECT_FALSE(catalogue().isBusy());
    EXPECT_EQ(grid().Cell(2, rowNamed(u"index.htm"_s)), u"3"_s);
    // Only the first column counts: "Hello world" and "Good day" give 2+2 = 4. Counting "Hallo
    // Welt" and "Guten Tag" as well would give 8.
    EXPECT_EQ(grid().Cell(2, rowNamed(u"memory.csv"_s)), u"4"_s);
    // A CSV with one column cannot be read as a page; its cell shows the error text in the error
    // colour instead of a number.
    EXPECT_EQ(grid().Cell(2, rowNamed(u"broken.csv"_s)), u"error in page"_s);
    EXPECT_EQ(grid().GetCellColor(2, rowNamed(u"broken.csv"_s)), int(TfrmCatalogue::errorColour));
    // Files the editor does not take are listed but never counted: the cell stays empty in the
    // plain listed colour.
    EXPECT_TRUE(grid().Cell(2, rowNamed(u"README"_s)).isEmpty());
    EXPECT_EQ(grid().GetCellColor(2, rowNamed(u"README"_s)), int(TfrmCatalogue::listedColour));
    // No page was saved yet: none names a backup.
    EXPECT_EQ(grid().GetCellColor(2, rowNamed(u"index.htm"_s)), int(TfrmCatalogue::listedColour));

    QProcess cli;
    cli.start(QStringLiteral(TL_CLI_PATH), {u"count"_s, proj});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
    // The CLI prints a line "total<TAB>n". If no such line exists, value(0) yields an empty string
    // and the comparison fails instead of crashing.
    const QString total = lines.filter(u"total\t"_s).value(0).section(u'\t', 1);
    // 3 (index) + 2 (about) + 4 (guide) + 1 (last) + 4 (memory.csv) = 14, with broken.csv adding
    // nothing.
    EXPECT_EQ(total, u"14"_s);
    EXPECT_EQ(grid().Cell(2, 0), total + u" Words"_s);
    EXPECT_EQ(catalogue().TotalWords(), total.toInt());
}

TEST_F(ProjectManager, CancelStopsTheCountAndKeepsWhatWasCounted)
{
    for (int i = 0; i < 40; ++i)
        write(u"many/p%1.htm"_s.arg(i, 3, 10, QChar(u'0')),
              "<html><body><p>Alpha beta.</p></body></html>");
    showOn(run.work(u"many"_s));
    // Pressed while the count runs: the window's events go on being handled meanwhile.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // An interval of 0 fires on each pass of the event loop. Any tick seen while btnCatalog's
    // click is running proves events were handled during the count.
    ticker.start(0);
    // The posted click can only run inside the count's own event handling, because the Catalog
    // click below does not return until the count stops.
    QTimer::singleShot(0, catalogue().btnCancel, [this] { click(catalogue().btnCancel); });
    click(catalogue().btnCatalog);
    ticker.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(catalogue().isBusy());
    EXPECT_TRUE(catalogue().isVisible()) << "Cancel during a count only stops the count";
    int counted = 0;
    int sum = 0;
    // All 40 pages lie in one folder, so rows 0 and 1 are the header and the folder heading.
    for (int row = 2; row < grid().RowCount(); ++row) {
        if (!grid().Cell(2, row).isEmpty()) {
            ++counted;
            sum += grid().Cell(2, row).toInt();
        }
    }
    EXPECT_LT(counted, 40);
    // The total after Cancel is exactly the sum of the rows already counted; nothing uncounted
    // adds to it.
    EXPECT_EQ(catalogue().TotalWords(), sum);
    EXPECT_TRUE(catalogue().btnCatalog->isEnabled());
    // Cancel when idle closes the window.
    click(catalogue().btnCancel);
    EXPECT_FALSE(catalogue().isVisible());
}

TEST_F(ProjectManager, ASavedPageChangesItsCountAndTheTotalByTheDifference)
{
    const QString proj = makeProject();
    showOn(proj);
    click(catalogue().btnCatalog);
    // The default filter leaves the CSVs out: index 3, about 2, guide 4, last 1.
    ASSERT_EQ(catalogue().TotalWords(), 3 + 2 + 4 + 1);
    // The window is closed, but its grid keeps the list, which the save below updates.
    catalogue().done(0);

    // Stands ready to answer the program's HTML-error prompt, so OpenDocument does not wait on a
    // person.
    uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), true, true);
    m().OpenDocument(proj + u"/index.htm"_s);
    ASSERT_TRUE(m().session().hasDocument());
    m().SetTargetCell(3, 1, u"Eins zwei drei vier fünf."_s, true);
    m().SaveDocument(m().session().pagePath(), false);
    EXPECT_EQ(grid().Cell(2, rowNamed(u"index.htm"_s)), u"5"_s);
    // The new text has five words: index goes from 3 to 5, and the total from 10 to 12 by the
    // difference alone.
    EXPECT_EQ(catalogue().TotalWords(), 5 + 2 + 4 + 1);
    EXPECT_EQ(grid().Cell(2, 0), u"12 Words"_s);
    // Saved, the page has its backup.
    EXPECT_EQ(grid().GetCellColor(2, rowNamed(u"index.htm"_s)), int(TfrmCatalogue::folderColour));
}

TEST_F(ProjectManager, OpensPagesInTheEditorAndOtherFilesWithTheirProgram)
{
    const QString proj = makeProject();
    showOn(proj, 5);
    grid().SetCurrentCell(0, rowNamed(u"README"_s));
    // README is not a page, so Open hands it to the desktop and the window stays open.
    click(catalogue().btnOpen);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), proj + u"/README"_s);
    EXPECT_TRUE(catalogue().isVisible());

    // A date or a count cannot be selected: the file's name is.
    const int guide = rowNamed(u"guide.php4"_s);
    // The click lands on the date cell of guide.php4; the selection moves to the name column in
    // the same row.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(1, guide).center());
    QTest::qWait(1);
    EXPECT_EQ(grid().Row(), guide);
    EXPECT_EQ(grid().Col(), 0);
    uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), true, true);
    // Double-clicking a page opens it in the editor and closes the window.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(0, guide).center());
    EXPECT_FALSE(catalogue().isVisible());
    EXPECT_EQ(m().session().pagePath(), proj + u"/docs/guide.php4"_s);
}

TEST_F(ProjectManager, RefusesToOpenAPageFromTheBackupFolder)
{
    const QString backup = write(u"backup/kept.htm"_s, "<p>x</p>");
    catalogue().setBackupFolder(run.work(u"backup"_s));
    showOn(run.work(u"backup"_s));
    // The single Ok answers the refusal message; a second question would find no answer left.
    run.ask.answers = {QMessageBox::Ok};
    click(catalogue().btnOpen);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"Can not open a page directly from backup folder"_s);
    EXPECT_FALSE(m().session().hasDocument());
    EXPECT_EQ(backup, run.work(u"backup/kept.htm"_s));
}

TEST_F(ProjectManager, PrintsItsListThroughThePrintDialog)
{
    showOn(makeProject());
    ASSERT_TRUE(catalogue().btnPrint->isEnabled());
    auto *printing = m().findChild<tl::TPrintWiring *>();
    ASSERT_NE(printing, nullptr);
    const QString pdf = run.work(u"catalogue.pdf"_s);
    printing->printer().setOutputFormat(QPrinter::PdfFormat);
    printing->printer().setOutputFileName(pdf);
    int chosen = -1;
    // Runs when the print dialog opens modally: it records the preselected choice and prints, so
    // btnPrint returns with the PDF written.
    uitest::whenModalShows([&chosen](QWidget *window) {
        auto *dialog = qobject_cast<tl::TfrmPrintDialog *>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        chosen = dialog->cbxPrint->currentIndex();
        QTest::mouseClick(dialog->btnPrint, Qt::LeftButton);
    });
    click(catalogue().btnPrint);
    EXPECT_EQ(chosen, int(tl::TfrmPrintDialog::pcCatalogue));

    // Pages are joined with form feeds so one search covers them all.
    const QString printed = tltest::pdfPages(pdf).join(u'\f');
    EXPECT_TRUE(printed.contains(u"Transloom Catalogue - Page: 1"_s)) << printed.toStdString();
    for (const QString &file : {u"index.htm"_s, u"about.aspx"_s, u"guide.php4"_s, u"last.html"_s})
        EXPECT_TRUE(printed.contains(file)) << file.toStdString();
    // The main window's hidden print grid holds the same list.
    auto *printGrid = uitest::child<tl::TStringGrid>(m(), u"stCatalogue"_s);
    EXPECT_EQ(printGrid->RowCount(), grid().RowCount());
    EXPECT_EQ(printGrid->Cell(0, rowNamed(u"index.htm"_s)), u"index.htm"_s);
}

TEST_F(ProjectManager, ExportsTheListAsCsv)
{
    // "One, two." and "Three "four"." give 2 words each, 4 in all. The space, the comma and the
    // quotes exercise CSV quoting.
    write(u"two/a file.htm"_s, "<p>One, two.</p>");
    write(u"two/b.htm"_s, "<p>Three \"four\".</p>");
    showOn(run.work(u"two"_s));
    click(catalogue().btnCatalog);
    const QString out = run.work(u"list.csv"_s);
    // The save dialog's answer comes from this list instead of a person.
    run.ask.files = {out};
    click(catalogue().btnExport);
    const QByteArray bytes = uitest::readFile(out);
    // The file starts with the UTF-8 byte order mark, which is cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    const QStringList lines = text.split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4); // header, folder, two files: no separator before the first
    // Text cells are quoted, the header's empty date cell is left empty, and counts are written
    // unquoted.
    EXPECT_EQ(lines[0], u"\"2 Files\",,\"4 Words\""_s);
    EXPECT_TRUE(lines[2].startsWith(u"\"a file.htm\","_s));
    EXPECT_TRUE(lines[2].endsWith(u",2"_s));
    const QList<QStringList> records = tl::readCsvRecords(QStringView(text));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[1][0], QDir::toNativeSeparators(run.work(u"two"_s)) + QDir::separator());
    // Read back with the program's own CSV reader, the file row holds name, the grid's date text
    // and count.
    EXPECT_EQ(records[3], (QStringList{u"b.htm"_s, grid().Cell(1, 3), u"2"_s}));
}

TEST_F(ProjectManager, AsksBeforeListingAWholeFileSystem)
{
    const QString proj = makeProject();
    showOn(proj);
    // The second mount makes proj/docs a file system root in its own right.
    catalogue().setMountInfo(u"1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 8:2 / "_s + proj +
                             u"/docs rw - ext4 /dev/sdb1 rw\n"_s);
    // The folder chooser returns this folder.
    desktop.folders = {proj + u"/docs"_s};
    run.ask.answers = {QMessageBox::No};
    click(catalogue().xbtnChooseFolder);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"Catalogue entire of drive "_s +
                                          QDir::toNativeSeparators(proj + u"/docs"_s) + u" ?"_s);
    // Answering No keeps the previous project folder.
    EXPECT_EQ(catalogue().ProjectFolder(), proj);

    desktop.folders = {proj + u"/docs"_s};
    run.ask.answers = {QMessageBox::Yes};
    click(catalogue().xbtnChooseFolder);
    EXPECT_EQ(catalogue().ProjectFolder(), proj + u"/docs"_s);
    // With sub-folders docs lists guide.php4 and deep/last.html; its CSVs do not pass the default
    // filter.
    EXPECT_EQ(grid().Cell(0, 0), u"2 Files"_s);

    // Without sub-folders a root is listed without a question; turning them on asks again.
    QTest::mouseClick(catalogue().chkSubfolders, Qt::LeftButton);
    run.ask.answers = {QMessageBox::No};
    QTest::mouseClick(catalogue().chkSubfolders, Qt::LeftButton);
    // Three questions in all: the No, the Yes, and the one when sub-folders are turned back on.
    // The No leaves them off.
    EXPECT_EQ(run.ask.asked.size(), 3);
    EXPECT_FALSE(catalogue().includeSubfolders());
}

TEST_F(ProjectManager, TheMenuOpensItAndAThousandPagesAreCountedWithTheWindowAlive)
{
    for (int i = 0; i < 1000; ++i)
        write(u"big/d%1/p%2.htm"_s.arg(i / 100).arg(i),
              "<html><body><p>Word one. Word two.</p></body></html>");
    // The folder is only set; the menu action below shows the window modally and starts the count.
    catalogue().setProjectFolder(run.work(u"big"_s));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    QTimer finished;
    uitest::whenModalShows([&](QWidget *window) {
        EXPECT_EQ(window, &catalogue());
        // Polled: the count runs below this call, so nothing here may wait for it.
        QObject::connect(&finished, &QTimer::timeout, [&] {
            // Not busy with a zero total means the count has not started yet, so polling goes on.
            if (catalogue().isBusy() || catalogue().TotalWords() == 0)
                return;
            finished.stop();
            catalogue().grab().save(tltest::buildDir() + u"/projectmanager.png"_s);
            catalogue().done(0);
        });
        finished.start(10);
    });
    ticker.start(1);
    // trigger returns only when the modal window is closed by the poll above.
    uitest::action(m(), u"mnuWordCount"_s)->trigger();
    ticker.stop();
    EXPECT_EQ(catalogue().TotalWords(), 4000);
    EXPECT_EQ(grid().Cell(0, 0), u"1000 Files"_s);
    // At a 1 ms interval, more than 100 ticks means the loop ran freely through the count.
    EXPECT_GT(ticks, 100) << "the window handled its events during the count";
}

} // namespace

// --- The count at start-up ---------------------------------------------------------------------

namespace {

struct TExamplesRow
{
    const char *name;
    // inside is what liesInExamples must return for this folder with program folder "/opt/tl".
    const char *folder; // below the program folder "/opt/tl" unless absolute
    bool inside;
};

class StartupCountFolder : public ::testing::TestWithParam<TExamplesRow>
{
};

TEST_P(StartupCountFolder, IsTheProgramsExamplesFolderOrBelowIt)
{
    const TExamplesRow &row = GetParam();
    EXPECT_EQ(tl::TProjectToolsWiring::liesInExamples(QString::fromUtf8(row.folder), u"/opt/tl"_s),
              row.inside);
}

// Letter case, a trailing separator, a relative path and ".." that stays inside all count as
// inside. A sibling sharing the prefix, the program folder itself, a copy elsewhere, a path merely
// containing the program path, ".." that leaves, and an empty path do not.
INSTANTIATE_TEST_SUITE_P(
    Folders, StartupCountFolder,
    ::testing::Values(TExamplesRow{"theFolderItself", "/opt/tl/Examples", true},
                      TExamplesRow{"withTrailingSeparator", "/opt/tl/Examples/", true},
                      TExamplesRow{"aSubFolder", "/opt/tl/Examples/images", true},
                      TExamplesRow{"otherLetterCase", "/OPT/TL/examples/Images", true},
                      TExamplesRow{"relativeToTheProgram", "Examples/images", true},
                      TExamplesRow{"withDotDot", "/opt/tl/Examples/../Examples/x", true},
                      TExamplesRow{"aSiblingWithTheSameStart", "/opt/tl/Examples2", false},
                      TExamplesRow{"theProgramFolder", "/opt/tl", false},
                      TExamplesRow{"theUsersCopy", "/home/u/Documents/Transloom/Examples", false},
                      TExamplesRow{"aCopyWhosePathHoldsTheProgramsPath", "/home/u/opt/tl/Examples",
                                   false},
                      TExamplesRow{"leftByDotDot", "/opt/tl/Examples/../help", false},
                      TExamplesRow{"none", "", false}),
    tltest::TRowName());

// The window tests' program with the shipped examples beside it: a start whose default folder
// lies in them counts them at once.
class StartupCount : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The temporary folders go with the test; the process must not stay inside them.
        QDir::setCurrent(QDir::tempPath());
    }

    TfrmCatalogue &catalogue()
    {
        return run.main()
            .findChild<tl::TProjectToolsWiring *>(u"projectToolsWiring"_s)
            ->catalogue();
    }
    QString shipped(const QString &name = {}) const
    {
        // cleanPath drops the trailing separator, so with no name this returns the examples folder
        // itself.
        return QDir::cleanPath(run.exeDir.filePath(u"Examples/"_s + name));
    }
    // File > Exit keeps the current folder as the default folder of the next start.
    void restartIn(const QString &folder)
    {
        ASSERT_TRUE(QDir::setCurrent(folder));
        // The restart takes the current folder as its default folder, which decides whether a
        // start-up count runs.
        run.restart();
    }
    // What the counting engine says of each file the list shows.
    static int engineCount(const QString &file) { return tl::TWordCounter().count(file).iWords; }

    TRunningProgram run;
};

TEST_F(StartupCount, CountsTheExamplesWhenTheDefaultFolderIsInThemAndNothingElsewhere)
{
    // The default folder of these settings is the documents folder: taken, not listed.
    EXPECT_EQ(catalogue().ProjectFolder(), QDir::cleanPath(tl::Files().sUserDocumentsFolder));
    // A default folder outside the examples is taken but not listed, and no count starts.
    EXPECT_TRUE(catalogue().FileList().isEmpty());
    EXPECT_FALSE(catalogue().isBusy());

    restartIn(shipped());
    EXPECT_EQ(catalogue().ProjectFolder(), shipped());
    // The count runs in the background after start-up, so the test waits for it to end.
    ASSERT_TRUE(uitest::waitFor([this] { return !catalogue().isBusy(); }));
    EXPECT_FALSE(catalogue().isVisible()) << "the count runs unseen";
    tl::TWideTextGrid &grid = *catalogue().xtgFiles;
    int pages = 0;
    int sum = 0;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString file = catalogue().rowPath(row);
        // Folder headings and empty rows do not pass this test, so only pages are compared.
        if (!tl::TTransDoc::SupportsFileType(file))
            continue;
        ++pages;
        const int words = engineCount(file);
        EXPECT_EQ(grid.Cell(2, row), QString::number(words)) << file.toStdString();
        sum += words;
    }
    EXPECT_EQ(pages, 4) << "the shipped example pages";
    EXPECT_GT(sum, 0);
    EXPECT_EQ(catalogue().TotalWords(), sum);
    EXPECT_EQ(grid.Cell(2, 0), QString::number(sum) + u" Words"_s);

    // The window shows the counted list as it is, without counting again.
    uitest::whenModalShows([this](QWidget *window) {
        EXPECT_EQ(window, &catalogue());
        EXPECT_EQ(catalogue().xtgFiles->Cell(2, 0),
                  QString::number(catalogue().TotalWords()) + u" Words"_s);
        catalogue().done(0);
    });
    uitest::action(run.main(), u"mnuProjectManager"_s)->trigger();
    EXPECT_EQ(catalogue().TotalWords(), sum);

    // Back in a folder outside the examples (their pictures' parent's sibling): no count.
    QDir().mkpath(run.exeDir.filePath(u"Examples2"_s));
    restartIn(run.exeDir.filePath(u"Examples2"_s));
    // Examples2 only shares a prefix with Examples, so this start neither lists nor counts.
    EXPECT_FALSE(catalogue().isBusy());
    EXPECT_TRUE(catalogue().FileList().isEmpty());
}

TEST_F(StartupCount, NeitherHoldsTheProgramNorOutlivesIt)
{
    // Enough work (seconds even on a fast machine) that the count is still running when the
    // program has started, and when it is ended.
    QStringList paragraphs;
    for (int i = 0; i < 100; ++i)
        paragraphs << u"Word one of %1. Word two."_s.arg(i);
    const QByteArray page = uitest::pageOf(paragraphs);
    // 2000 pages of 100 paragraphs each keep the count busy well after start-up.
    constexpr int pages = 2000;
    for (int i = 0; i < pages; ++i)
        uitest::writeFile(shipped(u"many/d%1/p%2.htm"_s.arg(i / 100).arg(i)), page);
    restartIn(shipped());
    ASSERT_TRUE(catalogue().isBusy());
    // The program waits for nothing: no hourglass, and the events of the moment are handled.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    bool handled = false;
    // A queued call on the main window runs while the count is busy, so the event loop is not
    // blocked.
    QTimer::singleShot(0, &run.main(), [&handled] { handled = true; });
    EXPECT_TRUE(uitest::waitFor([&handled] { return handled; }));
    EXPECT_TRUE(catalogue().isBusy());
    // The total rises while the test waits, so the count is not stalled.
    const int soFar = catalogue().TotalWords();
    EXPECT_TRUE(uitest::waitFor([&] { return catalogue().TotalWords() > soFar; }))
        << "the count goes on while the program works";

    // Opened meanwhile, the window shows the count going on; Cancel stops it and keeps what was
    // counted.
    uitest::whenModalShows([this](QWidget *) {
        // Opened mid-count, the window shows it running with Catalog disabled. Cancel ends the
        // count, and Catalog is enabled again.
        EXPECT_TRUE(catalogue().isBusy());
        EXPECT_FALSE(catalogue().btnCatalog->isEnabled());
        QTest::mouseClick(catalogue().btnCancel, Qt::LeftButton);
        EXPECT_TRUE(uitest::waitFor([this] { return !catalogue().isBusy(); }));
        EXPECT_TRUE(catalogue().btnCatalog->isEnabled());
        catalogue().done(0);
    });
    uitest::action(run.main(), u"mnuProjectManager"_s)->trigger();
    int sum = 0;
    int counted = 0;
    // Row 0 is the header; rows whose count cell is empty were never counted.
    for (int row = 1; row < catalogue().xtgFiles->RowCount(); ++row)
        if (const QString cell = catalogue().xtgFiles->Cell(2, row); !cell.isEmpty()) {
            sum += cell.toInt();
            ++counted;
        }
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, pages);
    EXPECT_EQ(catalogue().TotalWords(), sum);

    // A count still running when the program ends goes with it.
    restartIn(shipped());
    ASSERT_TRUE(catalogue().isBusy());
    // Restarting while busy must not wait for the old count; the new start finds the examples
    // folder again and begins its own count.
    run.restart();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(catalogue().isBusy()) << "the default folder is still the examples";
}

} // namespace
