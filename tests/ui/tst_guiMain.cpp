/*
 * Drives the running main window through start-up, its menus, help commands, language switching
 * and screenshots, checking what a translator sees on screen. Nearly every test builds a
 * uitest::TRunningProgram, which holds the program, a scripted question answerer (ask) that
 * records every question, and a recording desktop (desktop) that keeps each URL it is asked to
 * open. Widgets are reached by object name through uitest::child, action and button. Start-up
 * tests cover the examples copy, the recent-files list and a page named on the command line.
 * Language tests switch through clickLanguage and compare captions against the translation files
 * by line index. Screenshot tests save window images into the build folder, or into the temp
 * folder when there is none.
 */
#include "googletest.h"

#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "guiMain.h"
#include "guiQuickGuide.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

// The segment grid of a main window, found by its object name "stGrid"; the column and cell checks
// below read it through this helper.
tl::TStringGrid *grid(const tl::TfrmMain &m)
{
    return uitest::child<tl::TStringGrid>(m, u"stGrid"_s);
}

// Line i of a language's section is the translation of English line i.
QString translationOf(const QString &code, const QString &english)
{
    const QStringList en = uitest::englishLines();
    const QStringList lines = uitest::localiseLines(code);
    // indexOf gives -1 for an English line that is not in the list, and a language section shorter
    // than the English one has no line at that index; both cases yield an empty string instead of
    // an out-of-range read.
    const qsizetype i = en.indexOf(english);
    return i >= 0 && i < lines.size() ? lines.at(i) : QString();
}

// TRunningProgram(true) starts with no earlier settings. The test expects the shipped examples to
// be copied under the user's documents, that folder to become the working folder, and the default
// user name to be written. It also expects the quick guide to be shown and the first three
// examples to be put into the recent list, with no question asked.
TEST(MainWindowStartup, FirstStartCopiesExamplesShowsGuideAndSeedsRecentList)
{
    TRunningProgram run(true);
    tl::TfrmMain &m = run.main();
    const QString examples = tl::Files().sUserDocumentsFolder + u"Transloom/Examples/"_s;

    // Everything shipped beside the program is copied.
    QStringList shipped;
    // FolderDirSub fills shipped with the files under the examples folder that match *.*; with an
    // empty list the loop below would check nothing, hence the ASSERT.
    tl::TFiles::FolderDirSub(uitest::examplesDir(), shipped, u"*.*"_s);
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString &file : std::as_const(shipped)) {
        // Each shipped file is looked for at the same relative path under the copy, so files in
        // subfolders must be copied with their folders.
        const QString relative = QDir(uitest::examplesDir()).relativeFilePath(file);
        EXPECT_TRUE(QFileInfo::exists(examples + relative)) << relative.toStdString();
    }
    // canonicalPath resolves the copied folder as the file system has it, so the trailing slash of
    // examples does not make the comparison fail.
    EXPECT_EQ(QDir::currentPath(), QDir(examples).canonicalPath());
    EXPECT_EQ(m.settings().sUserName, u"User"_s);
    EXPECT_EQ(run.program().prefs().ReadString(u"Options"_s, u"UserName"_s, {}), u"User"_s);
    EXPECT_TRUE(run.program().quickGuide().isVisible());

    const QStringList expected = {examples + u"example1.htm"_s, examples + u"example2.htm"_s,
                                  examples + u"unicode utf8.htm"_s};
    // Only the first three entries are compared; mid(0, 3) leaves any later entry out of the
    // comparison.
    EXPECT_EQ(m.session().recentFiles().list().mid(0, 3), expected);
    EXPECT_EQ(uitest::action(m, u"outMnuRecent0"_s)->text(), u"example1.htm"_s);
    EXPECT_EQ(uitest::action(m, u"outMnuRecent1"_s)->text(), u"example2.htm"_s);
    EXPECT_EQ(uitest::action(m, u"outMnuRecent2"_s)->text(), u"unicode utf8.htm"_s);
    // The fourth recent item exists as an action but stays hidden, since only three files were put
    // into the list.
    EXPECT_FALSE(uitest::action(m, u"outMnuRecent3"_s)->isVisible());
    EXPECT_TRUE(run.ask.asked.isEmpty());
}

// The ini written here stands for an earlier run, with a user name and one recent page. The
// program must show that stored list, leave the quick guide closed, and copy no examples.
TEST(MainWindowStartup, LaterStartKeepsTheStoredRecentList)
{
    // The final check that no Examples folder exists relies on the user folders starting without
    // one.
    uitest::clearUserFolders();
    QTemporaryDir pages;
    const QString page =
        uitest::writeFile(pages.filePath(u"mine.htm"_s), uitest::pageOf({u"One."_s}));
    {
        tl::TStringIni ini;
        ini.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
        ini.WriteString(u"Recent"_s, u"0"_s, page);
        ini.SaveToFile(tl::Files().sUserDataFolder + u"transloom.ini"_s);
    }
    // The program is built by hand so that the options can turn the splash off. The scripted ask
    // is also set before FormShow, so any question asked while showing is recorded rather than
    // shown in a real box.
    tl::TStartupOptions options;
    options.bSplash = false;
    tl::TProgram program(options);
    uitest::TScriptedAsk ask;
    program.mainWindow().setAsk(&ask);
    program.mainWindow().FormShow();
    EXPECT_EQ(program.mainWindow().session().recentFiles().entry(0), page);
    // The recent item must be enabled, not only labelled, because the stored file exists.
    EXPECT_TRUE(uitest::action(program.mainWindow(), u"outMnuRecent0"_s)->isEnabled());
    EXPECT_FALSE(program.quickGuide().isVisible());
    EXPECT_FALSE(QFileInfo::exists(tl::Files().sUserDocumentsFolder + u"Transloom/Examples"_s));
}

// A page named on the command line is opened during start-up. Its name appears in the session, in
// brackets in the window title, and at the head of the recent list.
TEST(MainWindowStartup, CommandLinePageIsOpened)
{
    QTemporaryDir pages;
    const QString page =
        uitest::writeFile(pages.filePath(u"start.htm"_s), uitest::pageOf({u"First sentence."_s}));
    TRunningProgram run(false, {page});
    EXPECT_EQ(run.main().session().docName(), u"start.htm"_s);
    EXPECT_EQ(run.main().windowTitle(), u"Transloom (start.htm)"_s);
    EXPECT_EQ(run.main().session().recentFiles().entry(0), page);
}

// What the main window looks like the moment it is first shown: its grid columns, recorded from
// the show event itself, before any later adjustment could hide a squeezed first picture.
class TFirstShowWatcher : public QObject
{
public:
    // Widths of the grid's columns in column order, filled at the first Show of frmMain only.
    QList<int> columnWidths;
    // Size of the main window at its first Show; while it is still empty, the window has not been
    // seen, and that is what limits the recording to one Show.
    QSize windowSize;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The windowSize.isEmpty() test keeps later Show events from overwriting the first
        // picture; Show events of other widgets fail the object-name check.
        if (event->type() == QEvent::Show && windowSize.isEmpty() &&
            watched->objectName() == u"frmMain"_s) {
            const auto *window = static_cast<QWidget *>(watched);
            windowSize = window->size();
            if (auto *grid = window->findChild<tl::TStringGrid *>(u"stGrid"_s))
                for (int col = 0; col < grid->ColCount(); ++col)
                    columnWidths << grid->ColWidth(col);
        }
        // Returning false lets every event go on to its receiver; the watcher only records.
        return false;
    }
};

// The filter is installed on the whole application before the program is built, so the main
// window's very first Show is caught. After 300 ms of events, the settled window size and column
// widths must match that first picture within frameSlack.
TEST(MainWindowStartup, FirstShownAtItsFinalLayout)
{
    QTemporaryDir pages;
    const QString page =
        uitest::writeFile(pages.filePath(u"start.htm"_s), uitest::pageOf({u"First sentence."_s}));
    TFirstShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    TRunningProgram run(false, {page});
    // Removed as soon as start-up is done, so the later checks read the grid directly and not
    // through the watcher.
    qApp->removeEventFilter(&watcher);
    QTest::qWait(300);

    auto *grid = uitest::child<tl::TStringGrid>(run.main(), u"stGrid"_s);
    QList<int> settled;
    for (int col = 0; col < grid->ColCount(); ++col)
        settled << grid->ColWidth(col);
    // Four columns are expected: number, type, source and target. The ASSERT stops the test if the
    // watcher never saw the window, since indexing columnWidths would then be out of range.
    ASSERT_EQ(watcher.columnWidths.size(), 4);
    // Once shown, the window may still give way to its frame by a few pixels; nothing more.
    constexpr int frameSlack = 10;
    EXPECT_NEAR(watcher.windowSize.width(), run.main().width(), frameSlack);
    EXPECT_NEAR(watcher.windowSize.height(), run.main().height(), frameSlack);
    for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(watcher.columnWidths[col], settled[col], frameSlack) << "column " << col;
    // The text columns share what the number and type columns leave.
    EXPECT_GT(watcher.columnWidths[2], grid->width() / 4) << grid->width();
    EXPECT_GT(watcher.columnWidths[3], grid->width() / 4) << grid->width();
}

// A missing file is given as the command-line page, and one Ok is queued for the scripted ask.
// Exactly one question must come: an Error whose first line names the failure. The window stays
// without a document and keeps its plain title.
TEST(MainWindowStartup, FailingCommandLinePageLeavesAnEmptyWindow)
{
    QTemporaryDir pages;
    // The open procedure reports the failure itself; nothing escapes start-up.
    TRunningProgram run(false, {pages.filePath(u"missing.htm"_s)}, {QMessageBox::Ok});
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Error);
    // section(u'\n', 0, 0) keeps only the first line of the message, so whatever follows it is not
    // compared.
    EXPECT_EQ(run.ask.texts().value(0).section(u'\n', 0, 0), u"Could not open HTML file"_s);
    EXPECT_TRUE(run.main().session().docName().isEmpty());
    EXPECT_EQ(run.main().windowTitle(), u"Transloom"_s);
}

// With no page open, the commands that need a page are disabled, and the grid and the target
// editor are disabled too. The grid still shows 50 rows, the source caption reads 0 of 0, and tab
// 0 of PageControl1 is current.
TEST(MainWindow, NoDocumentStateDisablesDocumentCommands)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    EXPECT_EQ(m.windowTitle(), u"Transloom"_s);
    EXPECT_TRUE(uitest::action(m, u"MnuOpen"_s)->isEnabled());
    EXPECT_TRUE(uitest::button(m, u"btnOpen"_s)->isEnabled());
    EXPECT_FALSE(uitest::action(m, u"MnuSave"_s)->isEnabled());
    EXPECT_FALSE(uitest::action(m, u"MnuSaveACopy"_s)->isEnabled());
    EXPECT_FALSE(uitest::button(m, u"btnSaveOnly"_s)->isEnabled());
    EXPECT_FALSE(uitest::button(m, u"btnSaveAndPreview"_s)->isEnabled());
    EXPECT_FALSE(uitest::button(m, u"btnPreviewO"_s)->isEnabled());
    EXPECT_FALSE(uitest::child<QMenu>(m, u"mnuEdit"_s)->isEnabled());
    EXPECT_FALSE(grid(m)->isEnabled());
    EXPECT_FALSE(uitest::child<tl::TTargetEditor>(m, u"memTarget"_s)->isEnabled());
    EXPECT_FALSE(uitest::child<tl::TTargetEditor>(m, u"xmemInplace"_s)->isVisible());
    EXPECT_EQ(grid(m)->RowCount(), 50);
    EXPECT_EQ(uitest::child<QGroupBox>(m, u"gbxSource"_s)->title(), u"Source Text 0 of 0"_s);
    EXPECT_TRUE(uitest::button(m, u"btnPreviewT"_s)->isHidden());
    EXPECT_FALSE(uitest::child<QWidget>(m, u"panRealtime"_s)->isVisible());
    EXPECT_EQ(uitest::child<QTabWidget>(m, u"PageControl1"_s)->currentWidget(),
              uitest::child<QWidget>(m, u"tabWebPageEditor"_s));
    // Starts at 1 because tab 0 is the web page editor checked just above; every other tab must be
    // hidden.
    for (int i = 1; i < uitest::child<QTabWidget>(m, u"PageControl1"_s)->count(); ++i)
        EXPECT_FALSE(uitest::child<QTabWidget>(m, u"PageControl1"_s)->isTabVisible(i)) << i;
}

// The first list must be disabled and the second enabled, both with no document open; on failure,
// the item's object name is printed to tell which one it was.
TEST(MainWindow, CommandsOfLaterWindowsAreDisabled)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    for (QAction *item :
         {uitest::action(m, u"mnuActivate"_s),
          uitest::action(m, u"mnuCopySelected"_s), uitest::action(m, u"mnuMerge"_s),
          uitest::action(m, u"mnuApply"_s), uitest::action(m, u"mnuUpdateBlue"_s),
          uitest::action(m, u"mnuImportTmx"_s), uitest::action(m, u"mnuExportTmx"_s)})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    for (QAction *item :
         {uitest::action(m, u"MnuOpen"_s), uitest::action(m, u"mnuExit"_s),
          uitest::action(m, u"mnuQuickGuide"_s), uitest::action(m, u"MnuUsing"_s),
          uitest::action(m, u"mnuHelpdesk"_s), uitest::action(m, u"mnuWebSite"_s),
          uitest::action(m, u"mnuAbout"_s), uitest::action(m, u"mnuOptions"_s),
          uitest::action(m, u"mnuSpellCheck"_s), uitest::action(m, u"mnuGlossaryNew"_s),
          uitest::action(m, u"mnuGlossaryOpen"_s), uitest::action(m, u"mnuMemoryNew"_s),
          uitest::action(m, u"mnuMemoryOpen"_s),
          // The project tools.
          uitest::action(m, u"mnuProjectManager"_s), uitest::action(m, u"mnuWordCount"_s),
          uitest::action(m, u"mnuConverter"_s),
          // The live view's items.
          uitest::action(m, u"mnuStandardTable"_s), uitest::action(m, u"mnuRealtime"_s),
          uitest::action(m, u"mnuOffline"_s),
          // The update check.
          uitest::action(m, u"mnuCheckUpdates"_s),
          // Printing: its dialog says what there is to print.
          uitest::action(m, u"mnuPrint"_s),
          // Search: reached through the Edit menu, which is off without a page.
          uitest::action(m, u"Findtext1"_s)})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

// QKeySequence is built from portable strings, so "Ctrl" here maps to the platform's control key
// as Qt defines it.
TEST(MainWindow, ShortcutsOfTheMenus)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    EXPECT_EQ(uitest::action(m, u"MnuOpen"_s)->shortcut(), QKeySequence(u"Ctrl+O"_s));
    EXPECT_EQ(uitest::action(m, u"MnuSave"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(uitest::action(m, u"mnuProjectManager"_s)->shortcut(), QKeySequence(u"Ctrl+L"_s));
    EXPECT_EQ(uitest::action(m, u"Findtext1"_s)->shortcut(), QKeySequence(u"Ctrl+F"_s));
    EXPECT_EQ(uitest::action(m, u"mnuSpellCheck"_s)->shortcut(), QKeySequence(u"Ctrl+E"_s));
    EXPECT_EQ(uitest::action(m, u"MnuUsing"_s)->shortcut(), QKeySequence(u"Ctrl+F1"_s));
}

// originalCtrls and originalText are parallel lists: each control's key and the English text
// recorded from it. Each text must be found among the English lines, ignoring case, either as
// written or with the line's accelerator removed. A failure prints the key and the text.
TEST(MainWindow, EveryRecordedInterfaceTextIsATranslatableLine)
{
    TRunningProgram run;
    const QStringList english = uitest::englishLines();
    QStringList languageNames;
    run.program().language().ListAvailableGuiLanguages(languageNames);
    const QStringList &keys = run.program().language().originalCtrls();
    const QStringList &texts = run.program().language().originalText();
    ASSERT_FALSE(texts.isEmpty());
    for (int i = 0; i < texts.size(); ++i) {
        QString text = texts.at(i);
        // Line breaks are turned into the literal two characters backslash and r before the
        // comparison, the form this test expects the English lines to hold them in.
        text.replace(u'\n', u"\\r"_s);
        // Language names and the program's own name are not looked up.
        if (languageNames.contains(text) || text == u"Transloom")
            continue;
        // Captions of features built before the accelerators came find their line too.
        const bool known =
            english.contains(text, Qt::CaseInsensitive) ||
            std::any_of(english.cbegin(), english.cend(), [&text](const QString &l) {
                // WithoutAccelerator is applied to the English line, not to the recorded text, so
                // a caption recorded without its accelerator can still match a line that has one.
                return tl::WithoutAccelerator(l).compare(text, Qt::CaseInsensitive) == 0;
            });
        EXPECT_TRUE(known) << keys.at(i).toStdString() << " = " << text.toStdString();
    }
}

// The recording desktop keeps opened URLs in call order: first the help file under exeDir, then
// the default web site, then the default helpdesk. A changed settings().sWebSite is used by the
// next trigger, without a restart.
TEST(MainWindow, HelpCommandsOpenHelpFileAndAddresses)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    uitest::action(m, u"MnuUsing"_s)->trigger();
    uitest::action(m, u"mnuWebSite"_s)->trigger();
    uitest::action(m, u"mnuHelpdesk"_s)->trigger();
    ASSERT_EQ(run.desktop.opened.size(), 3);
    EXPECT_EQ(run.desktop.opened[0],
              QUrl::fromLocalFile(run.exeDir.path() + u"/help/transloom.htm"_s));
    EXPECT_EQ(run.desktop.opened[1], QUrl(tl::defaultWebSiteAddress()));
    EXPECT_EQ(run.desktop.opened[2], QUrl(tl::defaultHelpdeskAddress()));

    m.settings().sWebSite = u"https://example.org/site"_s;
    uitest::action(m, u"mnuWebSite"_s)->trigger();
    // value(3) returns an empty URL if no fourth open happened, so a missing call fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(run.desktop.opened.value(3), QUrl(u"https://example.org/site"_s));
}

// The guide starts hidden on a later start, and the menu item is what shows it.
TEST(MainWindow, QuickGuideMenuShowsTheGuide)
{
    TRunningProgram run;
    EXPECT_FALSE(run.program().quickGuide().isVisible());
    uitest::action(run.main(), u"mnuQuickGuide"_s)->trigger();
    EXPECT_TRUE(run.program().quickGuide().isVisible());
}

// outPanel1 is given a text first, and popping up the Help menu must already have emptied it. The
// menu is hidden again at the end.
TEST(MainWindow, OpeningAMenuClearsTheStatusHint)
{
    TRunningProgram run;
    uitest::child<QLabel>(run.main(), u"outPanel1"_s)->setText(u"hint"_s);
    uitest::child<QMenu>(run.main(), u"mnuHelp"_s)->popup(run.main().mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(uitest::child<QLabel>(run.main(), u"outPanel1"_s)->text().isEmpty());
    uitest::child<QMenu>(run.main(), u"mnuHelp"_s)->hide();
}

// At 1000 x 700 the number and type columns keep 45 and 67 pixels, and the two text columns share
// the rest, less 137. For example, a grid 900 wide gives (900 - 137) / 2 = 381.5, which qRound
// makes 382 for each text column.
TEST(MainWindow, ResizeSharesTheTextColumnsAndHalvesPanel1)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    m.resize(1000, 700);
    // qWait lets the resize and the relayout it causes run before any width is read.
    QTest::qWait(50);
    // 137 is 45 + 67 + 25, the same sum the long-page test subtracts from the grid width.
    const int expected = qRound((grid(m)->width() - 137) / 2.0);
    EXPECT_EQ(grid(m)->ColWidth(0), 45);
    EXPECT_EQ(grid(m)->ColWidth(1), 67);
    EXPECT_EQ(grid(m)->ColWidth(2), expected);
    EXPECT_EQ(grid(m)->ColWidth(3), expected);
    EXPECT_EQ(uitest::child<QGroupBox>(m, u"gbxSource"_s)->height(),
              uitest::child<QWidget>(m, u"Panel1"_s)->height() / 2);
}

using uitest::clickLanguage;

// Each caption is compared with the German line at the index of its English line, so the check
// follows the language file rather than fixed German words. The choice is stored under
// Gui/Language, and switching back restores the English texts and the header cell.
TEST(MainWindowLanguage, GermanMenusAndBackToEnglish)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    clickLanguage(m, u"Deutsch"_s);
    EXPECT_EQ(run.program().language().currentLangCode(), u"de"_s);
    EXPECT_EQ(uitest::child<QMenu>(m, u"mnuFile"_s)->title(), translationOf(u"de"_s, u"&File"_s));
    EXPECT_EQ(uitest::action(m, u"MnuOpen"_s)->text(), translationOf(u"de"_s, u"&Open Web Page"_s));
    EXPECT_EQ(uitest::button(m, u"btnOpen"_s)->text(), translationOf(u"de"_s, u"&Open"_s));
    EXPECT_EQ(grid(m)->Cell(0, 0), translationOf(u"de"_s, u"No."_s));
    // Makes sure the switch changed the caption at all; the comparison above would still pass if
    // the German line read the same as the English one.
    EXPECT_NE(uitest::child<QMenu>(m, u"mnuFile"_s)->title(), u"&File"_s);
    // Remembered for the next start.
    EXPECT_EQ(run.program().prefs().ReadString(u"Gui"_s, u"Language"_s, {}), u"de"_s);

    clickLanguage(m, u"English"_s);
    EXPECT_EQ(uitest::child<QMenu>(m, u"mnuFile"_s)->title(), u"&File"_s);
    EXPECT_EQ(grid(m)->Cell(0, 0), u"No."_s);
}

TEST(MainWindowScreenshot, ExamplePageInEnglishAndGerman)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    QString page = QDir(uitest::examplesDir()).filePath(u"example1.htm"_s);
    // If the shipped example1.htm is missing, a three-sentence page is written into the work
    // folder instead, so the shot can still be taken.
    if (!QFileInfo::exists(page))
        page = uitest::writeFile(run.work(u"example1.htm"_s),
                                 uitest::pageOf({u"Welcome to our <b>small</b> shop."_s,
                                                 u"Prices include tax."_s, u"Contact us!"_s}));
    m.resize(1180, 780);
    m.OpenDocument(page);
    ASSERT_FALSE(m.session().docName().isEmpty());
    // A row translated and one marked safe, so that the statuses show.
    m.segmentEditor().gotoRow(2);
    QTest::keyClicks(uitest::child<tl::TTargetEditor>(m, u"xmemInplace"_s), u"Willkommen!"_s);
    // cycleStatus is called twice on row 3, so that row ends safe, as the comment above asks.
    m.segmentEditor().cycleStatus(3);
    m.segmentEditor().cycleStatus(3);
    // Row 2 is opened again so that the open row in the shot is the translated one, with the
    // in-place editor over it.
    m.segmentEditor().gotoRow(2);
    // qWait lets painting finish before grab reads the window.
    QTest::qWait(300);

    // Images go to tltest::buildDir when it names a folder, and to the system temp folder
    // otherwise.
    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    EXPECT_TRUE(m.grab().save(folder + u"/transloom-main-en.png"_s));
    clickLanguage(m, u"Deutsch"_s);
    QTest::qWait(300);
    EXPECT_TRUE(m.grab().save(folder + u"/transloom-main-de.png"_s));
    // The Save button's caption confirms that the second shot really shows the German interface.
    EXPECT_EQ(uitest::button(m, u"btnSaveOnly"_s)->text(), translationOf(u"de"_s, u"&Save"_s));
}

} // namespace

namespace {

// The key a caption's accelerator names ("&Open" and "開く(&O)": o), or 0 when it has none.
QChar acceleratorOf(const QString &caption)
{
    // i + 1 < size stops before the last character, so a trailing & names no key. For example,
    // "A&&B &C" skips the "&&" pair and returns c.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        // "&&" is a literal ampersand: both characters are skipped and the search goes on after
        // them.
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        // Lowered so that &O and &o count as the same key in the sets below.
        return caption[i + 1].toLower();
    }
    // A null QChar, which callers test with isNull.
    return {};
}

// Every item of a menu has an accelerator, and no two share one.
void expectAccelerators(QMenu *menu, const QString &language)
{
    QSet<QChar> keys;
    for (QAction *item : menu->actions()) {
        // Language items carry language names and recent items carry file names, so they are not
        // held to the accelerator rule; separators and hidden items are skipped too.
        if (item->isSeparator() || !item->isVisible() ||
            item->objectName().startsWith(u"mnuLanguage") ||
            item->objectName().startsWith(u"outMnuRecent"))
            continue;
        const QChar key = acceleratorOf(item->text());
        EXPECT_FALSE(key.isNull()) << language.toStdString() << ": " << item->text().toStdString();
        EXPECT_FALSE(keys.contains(key))
            << language.toStdString() << ": " << item->text().toStdString() << " shares its key";
        // A null key is inserted too, so a second item without an accelerator is reported both as
        // missing and as shared.
        keys.insert(key);
    }
}

} // namespace

// The language items are read from the View menu, and at least 14 are expected. For each language,
// the menu-bar titles and the four buttons below the grid must each have a key unique across the
// window. Each menu's items, and those of the recent-files and cell pop-up menus, must have keys
// unique within their menu.
TEST(MainWindowLanguage, EveryMenuAndButtonAnswersItsKeyInEveryLanguage)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    QStringList languages;
    for (QAction *item : uitest::child<QMenu>(m, u"mnuView"_s)->actions())
        if (item->objectName().startsWith(u"mnuLanguage"))
            languages.append(item->text());
    ASSERT_GE(languages.size(), 14);
    for (const QString &language : std::as_const(languages)) {
        clickLanguage(m, language);
        QList<QAction *> bar = m.menuBar()->actions();
        QList<QWidget *> buttons;
        for (const char *name : {"btnPreviewO", "btnOpen", "btnSaveOnly", "btnSaveAndPreview"})
            buttons.append(uitest::button(m, QString::fromLatin1(name)));
        // Menu titles and the buttons below the grid share the window's Alt keys.
        QSet<QChar> windowKeys;
        // Checks one window-level caption: it must have a key, and no earlier title or button may
        // use that key.
        auto addKey = [&](const QString &caption) {
            const QChar key = acceleratorOf(caption);
            EXPECT_FALSE(key.isNull()) << language.toStdString() << ": " << caption.toStdString();
            EXPECT_FALSE(windowKeys.contains(key))
                << language.toStdString() << ": " << caption.toStdString() << " shares its key";
            windowKeys.insert(key);
        };
        for (QAction *title : bar) {
            addKey(title->text());
            // Each menu-bar action has a menu, whose items are checked separately from the window
            // keys.
            expectAccelerators(title->menu(), language);
        }
        for (QWidget *b : buttons)
            addKey(static_cast<QPushButton *>(b)->text());
        expectAccelerators(uitest::child<QMenu>(m, u"mnuRecent"_s), language);
        expectAccelerators(uitest::child<QMenu>(m, u"popCell"_s), language);
    }
    // Back in English, Alt+F must really open the File menu, not only carry the accelerator.
    clickLanguage(m, u"English"_s);
    // Alt+F opens the File menu.
    uitest::activate(m);
    QTest::keyClick(&m, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(
        uitest::waitFor([&m] { return uitest::child<QMenu>(m, u"mnuFile"_s)->isVisible(); }));
    uitest::child<QMenu>(m, u"mnuFile"_s)->hide();
}

// whenModalShows runs its lambda on the next modal dialog, which here presses Alt+N. The real
// TMessageBoxAsk must answer No among Yes, No and Cancel, even though Yes is the default.
TEST(MainWindowLanguage, QuestionButtonsAnswerTheirKeys)
{
    TRunningProgram run;
    tl::TMessageBoxAsk ask;
    // NoButton is the value left if message returned no button.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    uitest::whenModalShows([](QWidget *box) { QTest::keyClick(box, Qt::Key_N, Qt::AltModifier); });
    answer =
        ask.message(&run.main(), tl::TMsgKind::Confirmation, u"Go on?"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    EXPECT_EQ(answer, QMessageBox::No);
}

// For each language the window is shrunk to its minimum size, which must be at least 400 wide.
// Each of the four buttons must then be at least as wide as its size hint, so that no caption is
// cut off.
TEST(MainWindowLanguage, ButtonCaptionsAreWholeAtTheSmallestSizeInEveryLanguage)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    QStringList languages;
    for (QAction *item : uitest::child<QMenu>(m, u"mnuView"_s)->actions())
        if (item->objectName().startsWith(u"mnuLanguage"))
            languages.append(item->text());
    for (const QString &language : std::as_const(languages)) {
        clickLanguage(m, language);
        EXPECT_GE(m.minimumWidth(), 400);
        m.resize(m.minimumSize());
        // qWait lets the layout follow the resize before widths are read.
        QTest::qWait(20);
        for (const char *name : {"btnPreviewO", "btnOpen", "btnSaveOnly", "btnSaveAndPreview"}) {
            QPushButton *b = uitest::button(m, QString::fromLatin1(name));
            EXPECT_GE(b->width(), b->sizeHint().width())
                << language.toStdString() << ": " << b->text().toStdString();
        }
    }
}

// The guide is not a stay-on-top window, and its native window's transient parent is the main
// window's. The guide text is checked for a topic, and for a topic whose feature is unavailable.
TEST(MainWindow, QuickGuideStaysBelowTheWindowsOpenedAfterIt)
{
    TRunningProgram run(true);
    tl::TfrmMain &m = run.main();
    tl::TfrmQuickGuide *guide = m.windows().frmQuickGuide;
    ASSERT_TRUE(guide->isVisible());
    // windowHandle exists only once the guide is shown, hence the ASSERT before its parent is
    // read.
    EXPECT_FALSE(guide->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(guide->windowHandle(), nullptr);
    EXPECT_EQ(guide->windowHandle()->transientParent(), m.windowHandle());
    // The first topic explains the status colours, the second the search window; a topic of a
    // feature not there says so.
    EXPECT_TRUE(guide->xmemGuide->toPlainText().contains(tl::TSegmentEditor::statusLegend()));
    // Index 1 is the search-window topic, whose text must start with its own sentence.
    guide->cbxTopic->setCurrentIndex(1);
    EXPECT_TRUE(guide->xmemGuide->toPlainText().startsWith(u"Open the search window"_s))
        << guide->xmemGuide->toPlainText().toStdString();
    // The index goes back to 0 first so that selecting 1 again is a change; setCurrentIndex to the
    // current index emits no change signal, and the text would not be rebuilt.
    guide->cbxTopic->setCurrentIndex(0);
    guide->setTopicAvailable(1, false);
    guide->cbxTopic->setCurrentIndex(1);
    EXPECT_TRUE(guide->xmemGuide->toPlainText().startsWith(u"This feature is not part"_s))
        << guide->xmemGuide->toPlainText().toStdString();
    guide->hide();
}

// A ToolTip help event at the centre of header cell (0, 0), sent to the viewport, is what a hover
// would deliver; the tooltip it shows must be the status legend.
TEST(MainWindow, TheGridHeaderExplainsTheStatusColours)
{
    TRunningProgram run;
    tl::TStringGrid *g = grid(run.main());
    const QPoint header = g->CellRect(0, 0).center();
    QHelpEvent tip(QEvent::ToolTip, header, g->viewport()->mapToGlobal(header));
    QApplication::sendEvent(g->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), tl::TSegmentEditor::statusLegend());
    // Hidden so that the tooltip does not stay on screen after the test.
    QToolTip::hideText();
}

// The main window at work on pages in five scripts, each in the interface language nearest to
// it, saved into the build folder to be looked at.
struct TScreenshotPage
{
    // Used both in the page's file name and as the test name's suffix, so it must be a valid gtest
    // name.
    const char *name;
    const char16_t *language; // interface language code
    QStringList sentences;
};

class MainWindowScreenshots : public ::testing::TestWithParam<TScreenshotPage>
{
};

// The interface language is switched before the page is opened. Row 2 gets " ✓" at its end, and
// rows 2 and 3 are given status cycles so that their colours differ in the shot. Row 2 is then
// reopened.
TEST_P(MainWindowScreenshots, ShowThePageInItsScript)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    m.resize(1180, 780);
    m.SwitchGuiLanguage(QString::fromUtf16(GetParam().language), false);
    const QString page =
        uitest::writeFile(run.work(QString::fromLatin1(GetParam().name) + u".htm"_s),
                          uitest::pageOf(GetParam().sentences));
    m.OpenDocument(page);
    ASSERT_FALSE(m.session().docName().isEmpty());
    tl::TSegmentEditor &editor = m.segmentEditor();
    editor.gotoRow(2);
    // End moves the caret past the text, so the tick is appended instead of replacing the first
    // part, which is selected when a row opens.
    QTest::keyClick(uitest::child<tl::TTargetEditor>(m, u"xmemInplace"_s), Qt::Key_End);
    editor.typeText(u" ✓"_s);
    editor.cycleStatus(2);
    editor.cycleStatus(3);
    editor.cycleStatus(3);
    editor.gotoRow(2);
    QTest::qWait(300);
    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    EXPECT_TRUE(m.grab().save(folder + u"/transloom-main-"_s +
                              QString::fromLatin1(GetParam().name) + u".png"_s));
}

// The Arabic page is shown with the English interface, code en, so that right-to-left text appears
// under a left-to-right window.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MainWindowScreenshots,
    ::testing::Values(
        TScreenshotPage{"english",
                        u"en",
                        {u"Welcome to our <b>small</b> shop."_s, u"Prices include tax."_s,
                         u"Contact us by <a href=\"mail.htm\">mail</a> or phone!"_s}},
        TScreenshotPage{"german",
                        u"de",
                        {u"Willkommen in unserem <b>kleinen</b> Laden."_s,
                         u"Alle Preise enthalten die Mehrwertsteuer."_s,
                         u"Schreiben Sie uns eine <a href=\"mail.htm\">Nachricht</a>!"_s}},
        TScreenshotPage{"japanese",
                        u"ja",
                        {u"私たちの<b>小さな</b>店へようこそ。"_s, u"価格はすべて税込みです。"_s,
                         u"<a href=\"mail.htm\">メール</a>でお問い合わせください！"_s}},
        TScreenshotPage{"russian",
                        u"ru",
                        {u"Добро пожаловать в наш <b>маленький</b> магазин."_s,
                         u"Все цены указаны с учётом налога."_s,
                         u"Напишите нам <a href=\"mail.htm\">письмо</a>!"_s}},
        TScreenshotPage{"arabic",
                        u"en",
                        {u"مرحبا بكم في متجرنا <b>الصغير</b>."_s, u"جميع الأسعار تشمل الضريبة."_s,
                         u"راسلونا عبر <a href=\"mail.htm\">البريد</a>!"_s}}),
    [](const ::testing::TestParamInfo<TScreenshotPage> &row) {
        // The name field becomes the test's suffix, e.g.
        // Scripts/MainWindowScreenshots.ShowThePageInItsScript/japanese.
        return std::string(row.param.name);
    });
