/*
 * GUI tests that drive the main window's document commands, such as open, save, save a copy,
 * recover the original, close, saving and recovering the program state, and switching the
 * interface language, then check the files on disk and the widgets afterwards. The
 * DocumentCommands fixture starts a running program for each test and writes a three-paragraph
 * page into its work folder. It also finds the grid and editors by object name. Dialogs and
 * message boxes are not shown: each test preloads run.ask with the file names and answers for the
 * questions it expects, in the order they are asked, and later reads back what was asked.
 * Parametrized suites reuse the fixture for status changes, commands that replace the open page,
 * and answers during state recovery. One test runs its own binary again as another user.
 */
#include "googletest.h"

#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "clsDocumentSession.h"
#include "guiCode.h"
#include "guiHtmlError.h"
#include "guiMain.h"
#include "guiProgress.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using uitest::rowOf;
using uitest::TRunningProgram;

// The three sources of the test page. The middle one holds inline markup. The first one is the row
// that most tests edit and find by its text.
const QStringList kParagraphs = {u"Hello world."_s, u"Second <b>bold</b> part."_s, u"Last one."_s};

// A saved page's text with its white space collapsed: the writer re-wraps running text.
QString pageText(const QString &path)
{
    return QString::fromUtf8(uitest::readFile(path)).simplified();
}

// Each test gets its own running program. SetUp only writes page.htm and keeps its bytes in
// sOriginal, so tests can tell whether the file on disk was rewritten. Opening the page is left to
// each test, so the open-dialog tests start with no document.
class DocumentCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sOriginal = uitest::pageOf(kParagraphs);
        sPage = uitest::writeFile(run.work(u"page.htm"_s), sOriginal);
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TDocumentSession &session() { return m().session(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    // These helpers find widgets by object name. If a widget in the main window is renamed, they
    // must be renamed with it.
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }
    tl::TTargetEditor *targetBox() { return uitest::child<tl::TTargetEditor>(m(), u"memTarget"_s); }
    QPlainTextEdit *sourceBox() { return uitest::child<QPlainTextEdit>(m(), u"memLine"_s); }
    // Opens the page directly, without the file dialog. It then activates the window so that key
    // events reach it, and records the grid row of "Hello world." in iHello. A failing ASSERT here
    // ends only this helper, so the calling test still runs on with iHello at -1.
    void open()
    {
        m().OpenDocument(sPage);
        uitest::activate(m());
        ASSERT_EQ(session().docName(), u"page.htm"_s);
        iHello = rowOf(m(), u"Hello world."_s);
        ASSERT_GT(iHello, 0);
    }
    // Moves the segment editor to the row, then types into the in-place editor. Edits therefore
    // take the same path as a translator's keys, which is what marks the session modified in the
    // tests below.
    void type(int row, const QString &text)
    {
        editor().gotoRow(row);
        QTest::keyClicks(inplace(), text);
    }

    // Declared first, so the program exists before the other members, which hold data written into
    // its work folder.
    TRunningProgram run;
    QByteArray sOriginal;
    QString sPage;
    // Grid rows count segments from 1, because row 0 is the header. Document calls such as
    // ReadSegStatus take row - 1.
    int iHello = -1;
};

// The queued name answers the recorded open dialog. The test then checks that opening enables the
// save and edit commands, puts the page first in the recent list, places the editor on row 1 and
// asks no questions.
TEST_F(DocumentCommands, OpenDialogHasItsTitleAndFilterAndOpensThePage)
{
    run.ask.files = {sPage};
    uitest::button(m(), u"btnOpen"_s)->click();
    ASSERT_EQ(run.ask.dialogs.size(), 1);
    EXPECT_EQ(run.ask.dialogs[0].sTitle, u"Open HTML web page..."_s);
    EXPECT_EQ(run.ask.dialogs[0].sFilter, uitest::englishLines().value(79));
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    // The folder is absolute and ends with a slash.
    EXPECT_EQ(session().docFolder(), QDir(run.workDir.path()).absolutePath() + u'/');
    EXPECT_EQ(m().windowTitle(), u"Transloom (page.htm)"_s);
    EXPECT_TRUE(uitest::action(m(), u"MnuSave"_s)->isEnabled());
    EXPECT_TRUE(uitest::button(m(), u"btnSaveAndPreview"_s)->isEnabled());
    EXPECT_TRUE(uitest::child<QMenu>(m(), u"mnuEdit"_s)->isEnabled());
    EXPECT_TRUE(grid()->isEnabled());
    // Never saved: no original to show yet.
    EXPECT_FALSE(uitest::button(m(), u"btnPreviewO"_s)->isEnabled());
    EXPECT_EQ(session().recentFiles().entry(0), sPage);
    EXPECT_EQ(editor().currentRow(), 1);
    EXPECT_TRUE(run.ask.asked.isEmpty());
}

// Typing a name in the open dialog brings up its completion list, a window of its own; after Enter
// opens the page, no list may stay over the grid taking the translator's next keys.
TEST_F(DocumentCommands, TypedNameInTheOpenDialogLeavesNoCompletionListBehind)
{
    // A second name starting with "pa", so the typed prefix has more than one candidate in the
    // completion list.
    uitest::writeFile(run.work(u"pages-old.htm"_s), sOriginal);
    QDir::setCurrent(run.workDir.path());
    // Here the real file dialog runs instead of a recorded one.
    run.ask.bRealFileDialogs = true;
    bool bListShown = false;
    // Ctrl+O opens the dialog modally, so the handler must be registered before the key press. It
    // runs while the dialog is up.
    uitest::whenModalShows([&bListShown](QWidget *dialog) {
        auto *name = uitest::child<QLineEdit>(*dialog, u"fileNameEdit"_s);
        QTest::keyClicks(name, u"pa"_s);
        QCompleter *completer = name->completer();
        // If the line edit has no completer, this stays false and no wait is done. Otherwise it
        // polls until the popup is visible.
        bListShown = completer && uitest::waitFor([completer] {
                         return completer->popup() && completer->popup()->isVisible();
                     });
        // The rest of the name goes to whatever has focus, which may be the completion popup
        // rather than the line edit.
        QTest::keyClicks(QApplication::focusWidget(), u"ge.htm"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A second Enter when the first one only took the completion.
        if (dialog->isVisible() && QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    uitest::activate(m());
    // The modal dialog's event loop runs inside this call, so it returns only after the dialog has
    // closed.
    QTest::keyClick(&m(), Qt::Key_O, Qt::ControlModifier);

    ASSERT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_TRUE(bListShown) << "the completion list never came up";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The completion popup is a top-level item view, so any visible one left behind shows up here.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->inherits("QAbstractItemView"))
            << "left over the grid: " << window->metaObject()->className();
    // The next keys go to the editor of the open row.
    uitest::activate(m());
    // The row already holds its target text, so the typed letters are expected at its start.
    QTest::keyClicks(QApplication::focusWidget(), u"Hola"_s);
    EXPECT_TRUE(inplace()->toPlainText().startsWith(u"Hola"_s))
        << inplace()->toPlainText().toStdString();
}

TEST_F(DocumentCommands, CancelledOpenDialogChangesNothing)
{
    open();
    // An empty name stands for a cancelled dialog.
    run.ask.files = {QString()};
    uitest::action(m(), u"MnuOpen"_s)->trigger();
    EXPECT_EQ(session().docName(), u"page.htm"_s);
}

// The question about the edited page is answered Yes, so the edit must be on disk before the other
// page opens.
TEST_F(DocumentCommands, OpenAsksToSaveAModifiedPageFirst)
{
    open();
    type(iHello, u"Hola."_s);
    const QString other = uitest::writeFile(run.work(u"other.htm"_s), uitest::pageOf({u"x"_s}));
    run.ask.answers = {QMessageBox::Yes};
    run.ask.files = {other};
    uitest::action(m(), u"MnuOpen"_s)->trigger();
    EXPECT_EQ(run.ask.texts(), QStringList{u"Save page.htm first?"_s});
    EXPECT_TRUE(pageText(sPage).contains(u"Hola."_s));
    EXPECT_EQ(session().docName(), u"other.htm"_s);
}

// The first save keeps the original bytes as a backup in the backup folder, plus a status file
// named after the backup with ".bak" added. After that, the preview-original button opens the
// backup.
TEST_F(DocumentCommands, SaveWritesThePageTheBackupAndTheStatusFile)
{
    open();
    type(iHello, u"Hola mundo."_s);
    ASSERT_TRUE(session().isModified());
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    EXPECT_FALSE(session().isModified());
    const QString saved = pageText(sPage);
    EXPECT_TRUE(saved.contains(u"Hola mundo."_s)) << saved.toStdString();
    EXPECT_FALSE(saved.contains(u"Hello world."_s));
    const QString backup = doc().sBackupFileName;
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(backup.startsWith(session().backupFolder()));
    EXPECT_EQ(uitest::readFile(backup), sOriginal);
    EXPECT_TRUE(QFileInfo::exists(backup + u".bak"_s));
    // The original can be shown now.
    EXPECT_TRUE(uitest::button(m(), u"btnPreviewO"_s)->isEnabled());
    uitest::button(m(), u"btnPreviewO"_s)->click();
    // run.desktop records the URLs it was asked to open instead of launching them.
    EXPECT_EQ(run.desktop.opened.value(0), QUrl::fromLocalFile(backup));
}

TEST_F(DocumentCommands, SaveAndPreviewShowsTheSavedPage)
{
    open();
    type(iHello, u"Hola."_s);
    uitest::button(m(), u"btnSaveAndPreview"_s)->click();
    EXPECT_TRUE(pageText(sPage).contains(u"Hola."_s));
    ASSERT_EQ(run.desktop.opened.size(), 1);
    EXPECT_EQ(run.desktop.opened[0], QUrl::fromLocalFile(sPage));
    EXPECT_EQ(run.desktop.opened[0].scheme(), u"file"_s);
}

// Two status cycles on the last row reach statProtected, as asserted. Reopening must take both
// statuses back from the status file.
TEST_F(DocumentCommands, ReopeningRestoresStatuses)
{
    open();
    type(iHello, u"Hola."_s);
    const int last = rowOf(m(), u"Last one."_s);
    editor().cycleStatus(last);
    editor().cycleStatus(last);
    ASSERT_EQ(doc().ReadSegStatus(last - 1), tl::statProtected);
    uitest::button(m(), u"btnSaveOnly"_s)->click();

    m().OpenDocument(sPage);
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), tl::statTranslated);
    EXPECT_EQ(doc().ReadSegStatus(last - 1), tl::statProtected);
    // Column 3 holds the target and column 2 the source.
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    // The source comes back from the status file, not from the translated page.
    EXPECT_EQ(grid()->Cell(2, iHello), u"Hello world."_s);
    EXPECT_TRUE(uitest::button(m(), u"btnPreviewO"_s)->isEnabled());
}

// Yes confirms the recovery warning. The page's bytes are restored, and the document reloads with
// its source as the target and the session unmodified.
TEST_F(DocumentCommands, RecoverOriginalRestoresThePagesBytes)
{
    open();
    type(iHello, u"Hola."_s);
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    ASSERT_NE(uitest::readFile(sPage), sOriginal);
    run.ask.answers = {QMessageBox::Yes};
    uitest::action(m(), u"mnuRecover"_s)->trigger();
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Warning);
    EXPECT_EQ(run.ask.asked[0].sText, u"Abandon all changes and recover the original web page -\n"
                                      u"Are you sure you want to do this?"_s);
    EXPECT_EQ(uitest::readFile(sPage), sOriginal);
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hello world."_s);
    EXPECT_FALSE(session().isModified());
}

TEST_F(DocumentCommands, RecoverAnsweredNoKeepsEverything)
{
    open();
    type(iHello, u"Hola."_s);
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    const QByteArray saved = uitest::readFile(sPage);
    run.ask.answers = {QMessageBox::No};
    uitest::action(m(), u"mnuRecover"_s)->trigger();
    EXPECT_EQ(uitest::readFile(sPage), saved);
}

// Before the first save there is no backup, so recovery only informs the user.
TEST_F(DocumentCommands, RecoverWithoutBackupSaysSo)
{
    open();
    run.ask.answers = {QMessageBox::Ok};
    uitest::action(m(), u"mnuRecover"_s)->trigger();
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Information);
    EXPECT_EQ(run.ask.asked[0].sText, u"Cannot Recover: The original web page is not available"_s);
}

// The Recover item is checked while the File menu is shown: disabled before any save, enabled once
// a backup exists. The menu is hidden again after each check.
TEST_F(DocumentCommands, FileMenuEnablesRecoverByTheBackup)
{
    open();
    uitest::child<QMenu>(m(), u"mnuFile"_s)->popup(m().mapToGlobal(QPoint(5, 5)));
    EXPECT_FALSE(uitest::action(m(), u"mnuRecover"_s)->isEnabled());
    uitest::child<QMenu>(m(), u"mnuFile"_s)->hide();
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    uitest::child<QMenu>(m(), u"mnuFile"_s)->popup(m().mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(uitest::action(m(), u"mnuRecover"_s)->isEnabled());
    uitest::child<QMenu>(m(), u"mnuFile"_s)->hide();
}

// Cancel makes close() return false. The window stays, the document stays, and the file keeps its
// original bytes.
TEST_F(DocumentCommands, CloseWithEditsAsksAndHonoursCancel)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(m().close());
    EXPECT_EQ(run.ask.texts(), QStringList{u"Save page.htm first?"_s});
    EXPECT_EQ(run.ask.asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(m().isVisible());
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_EQ(uitest::readFile(sPage), sOriginal);
}

// Two answers are queued: Yes to the save question, then Ok to the error that follows when the
// write fails.
TEST_F(DocumentCommands, CloseWithYesAndAFailingSaveKeepsTheWindowOpen)
{
    open();
    type(iHello, u"Hola."_s);
    // A folder where the page was: the page cannot be written, by anyone.
    ASSERT_TRUE(QFile::remove(sPage));
    ASSERT_TRUE(QDir().mkdir(sPage));
    // The error message's prefix is checked, the window stays open, and the edit is kept unsaved.
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    EXPECT_FALSE(m().close());
    ASSERT_EQ(run.ask.asked.size(), 2);
    EXPECT_EQ(run.ask.asked[1].kind, tl::TMsgKind::Error);
    EXPECT_TRUE(
        run.ask.asked[1].sText.startsWith(u"Could not save page.htm: text integration error"_s));
    EXPECT_TRUE(m().isVisible());
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
}

// Yes saves the edit and lets the window close.
TEST_F(DocumentCommands, CloseWithYesSavesAndCloses)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::Yes};
    EXPECT_TRUE(m().close());
    EXPECT_TRUE(pageText(sPage).contains(u"Hola."_s));
}

// No closes the window without writing, so the file keeps its original bytes.
TEST_F(DocumentCommands, CloseWithNoLeavesThePage)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::No};
    EXPECT_TRUE(m().close());
    EXPECT_EQ(uitest::readFile(sPage), sOriginal);
}

// A page inside the backup folder is refused with an information message, and the open document
// stays.
TEST_F(DocumentCommands, PageInTheBackupFolderIsRefused)
{
    open();
    const QString inBackup =
        uitest::writeFile(session().backupFolder() + u"/page~ABCDEFGHIJK.htm"_s, sOriginal);
    run.ask.files = {inBackup};
    run.ask.answers = {QMessageBox::Ok};
    uitest::action(m(), u"MnuOpen"_s)->trigger();
    EXPECT_EQ(run.ask.texts(), QStringList{u"Can not open a page directly from backup folder"_s});
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Information);
    EXPECT_EQ(session().docName(), u"page.htm"_s);
}

// The copy's dialog has its own title and filter. The copy gets the edit, while the page's file,
// the document name and the modified flag stay as they were.
TEST_F(DocumentCommands, SaveACopyWritesElsewhereAndKeepsTheDocument)
{
    open();
    type(iHello, u"Hola."_s);
    const QString copy = run.work(u"copies/copy.htm"_s);
    QDir().mkpath(run.work(u"copies"_s));
    run.ask.files = {copy};
    uitest::action(m(), u"MnuSaveACopy"_s)->trigger();
    ASSERT_EQ(run.ask.dialogs.size(), 1);
    EXPECT_EQ(run.ask.dialogs[0].sTitle, u"Save a copy of web page to..."_s);
    EXPECT_EQ(run.ask.dialogs[0].sFilter, u"HTML web page|*.htm;*.html"_s);
    EXPECT_TRUE(pageText(copy).contains(u"Hola."_s));
    EXPECT_EQ(uitest::readFile(sPage), sOriginal);
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    // The page itself still lacks the edit.
    EXPECT_TRUE(session().isModified());
}

// Without owner write permission the caption says READ ONLY. Write permission is given back at the
// end.
TEST_F(DocumentCommands, ReadOnlyPageShowsItInTheCaption)
{
    QFile::setPermissions(sPage, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    open();
    EXPECT_EQ(m().windowTitle(), u"Transloom (page.htm READ ONLY)"_s);
    QFile::setPermissions(sPage, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Opening the other page puts it first in the recent list, so the item outMnuRecent1 leads to
// page.htm.
TEST_F(DocumentCommands, RecentItemOpensItsPage)
{
    open();
    const QString other = uitest::writeFile(run.work(u"other.htm"_s), uitest::pageOf({u"x"_s}));
    m().OpenDocument(other);
    ASSERT_EQ(session().recentFiles().entry(0), other);
    ASSERT_EQ(session().recentFiles().entry(1), sPage);
    uitest::action(m(), u"outMnuRecent1"_s)->trigger();
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    // Already in the list: the order stays.
    EXPECT_EQ(session().recentFiles().entry(0), other);
}

// Exit stores the recent list in the preferences under "Recent", and the window is no longer
// visible.
TEST_F(DocumentCommands, ExitSavesTheSettings)
{
    open();
    uitest::action(m(), u"mnuExit"_s)->trigger();
    EXPECT_EQ(run.program().prefs().ReadString(u"Recent"_s, u"0"_s, {}), sPage);
    EXPECT_FALSE(m().isVisible());
}

// A page whose title attribute holds a '>' and a tag and runs across a line break. The tests use
// it to bring up the HTML error window.
const QByteArray kFaultyPage =
    "<p>Start here.</p><a title=\"one > two\r\n<b>bold</b>\" href=x>Link</a><p>After.</p>\r\n";

TEST_F(DocumentCommands, HtmlErrorWindowOkContinuesOpening)
{
    const QString faulty = uitest::writeFile(run.work(u"faulty.htm"_s), kFaultyPage);
    // The answerer replies to the error window with OK when given true, Cancel when given false,
    // and records that it replied.
    uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), true);
    m().OpenDocument(faulty);
    EXPECT_TRUE(answerer.bAnswered);
    EXPECT_EQ(session().docName(), u"faulty.htm"_s);
    EXPECT_GT(rowOf(m(), u"Start here."_s), 0);
    EXPECT_TRUE(run.ask.asked.isEmpty());
}

// Cancel at the error window leaves no document, one "Could not open" message and the bare window
// title.
TEST_F(DocumentCommands, HtmlErrorWindowCancelStopsOpening)
{
    const QString faulty = uitest::writeFile(run.work(u"faulty.htm"_s), kFaultyPage);
    uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), false);
    run.ask.answers = {QMessageBox::Ok};
    m().OpenDocument(faulty);
    EXPECT_TRUE(answerer.bAnswered);
    EXPECT_TRUE(session().docName().isEmpty());
    EXPECT_EQ(run.ask.texts(), QStringList{u"Could not open HTML file"_s});
    EXPECT_EQ(m().windowTitle(), u"Transloom"_s);
}

// Ctrl+F5 asks, then confirms, and writes state.dat next to the program. The state holds one
// target per grid row, header included, so it is indexed by grid row: value(iHello) is the edited
// target.
TEST_F(DocumentCommands, EmergencyStateRoundTrip)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::keyClick(&m(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(run.ask.texts(), (QStringList{u"Save program state?"_s, u"State Saved"_s}));
    EXPECT_FALSE(session().isModified());
    const QString stateFile = run.exeDir.filePath(u"state.dat"_s);
    ASSERT_TRUE(QFileInfo::exists(stateFile));
    tl::TProgramState state;
    ASSERT_TRUE(tl::ReadProgramState(stateFile, state));
    EXPECT_EQ(state.sPage, sPage);
    EXPECT_EQ(state.tsTargets.size(), grid()->RowCount());
    EXPECT_EQ(state.tsTargets.value(iHello), u"Hola."_s);

    // The page on disk never got the edit; recovering the state brings it back.
    m().ResetDocument();
    run.ask.answers = {QMessageBox::Yes};
    QTest::keyClick(&m(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(run.ask.texts().last(), u"Attempt program state recovery?"_s);
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Hola."_s);
    EXPECT_TRUE(session().isModified());
}

// Targets with line breaks, CRLF and backslashes must round-trip, and each later target must keep
// its index. The first entry is the header row's target.
TEST(ProgramStateFile, MultiLineTargetsKeepEveryLaterRowInPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"state.dat"_s);
    tl::TProgramState written;
    written.sPage = u"/home/ann/pages/menu.htm"_s;
    written.tsTargets = {u"Target"_s, u"first line\nsecond line"_s, u"C:\\temp\\new"_s, u"a\r\nb"_s,
                         u"last"_s};
    ASSERT_TRUE(tl::WriteProgramState(file, written));
    tl::TProgramState read;
    ASSERT_TRUE(tl::ReadProgramState(file, read));
    EXPECT_EQ(read.sPage, written.sPage);
    EXPECT_EQ(read.tsTargets, written.tsTargets);
}

// Worked example: page "/tmp/p.htm" with targets {"Target", "Hola.", "Adiós."} is written as four
// lines, the page path first, each ending in a newline.
TEST(ProgramStateFile, PlainTargetsAreOnePlainLineEach)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"state.dat"_s);
    tl::TProgramState state;
    state.sPage = u"/tmp/p.htm"_s;
    state.tsTargets = {u"Target"_s, u"Hola."_s, u"Adiós."_s};
    ASSERT_TRUE(tl::WriteProgramState(file, state));
    EXPECT_EQ(QString::fromUtf8(uitest::readFile(file)), u"/tmp/p.htm\nTarget\nHola.\nAdiós.\n"_s);
}

// A folder named state.dat in both places it may be written means neither write can succeed. The
// second message reports the failure, and the edits stay unsaved.
TEST_F(DocumentCommands, UnwritableStateIsReportedNotConfirmed)
{
    open();
    // A folder where the file should go cannot be replaced by it, even for root.
    ASSERT_TRUE(QDir(run.exeDir.path()).mkpath(u"state.dat"_s));
    ASSERT_TRUE(QDir().mkpath(tl::Files().sUserDataFolder + u"state.dat"_s));
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::keyClick(&m(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(run.ask.texts().size(), 2);
    EXPECT_TRUE(run.ask.texts().last().startsWith(u"Could not save "_s));
    EXPECT_TRUE(session().isModified());
}

// Even with the interface switched to German (false: not remembered), the state prompt is still in
// English.
TEST_F(DocumentCommands, EmergencyStatePromptsStayEnglish)
{
    open();
    m().SwitchGuiLanguage(u"de"_s, false);
    run.ask.answers = {QMessageBox::No};
    QTest::keyClick(&m(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(run.ask.texts(), QStringList{u"Save program state?"_s});
}

// With the program folder missing, the state is written to the user data folder.
TEST_F(DocumentCommands, StateGoesToTheUserFolderWhenTheProgramFolderIsReadOnly)
{
    open();
    m().setExeFolder(run.work(u"no-such-folder"_s));
    EXPECT_EQ(session().stateFileForWriting(), tl::Files().sUserDataFolder + u"state.dat"_s);
}

// A CSV whose name starts with "#localise" opens as a document. Saving it applies its pairs to the
// interface at once: the Open button, with its "&" mnemonic, takes the translated text. The
// preferences keep no language.
TEST_F(DocumentCommands, SavingAnInterfaceTranslationSwitchesTheLanguage)
{
    // UTF-8 with its byte-order mark, as interface translations are kept.
    const QString csv = uitest::writeFile(run.work(u"#localise transloom test.csv"_s),
                                          "\xEF\xBB\xBF\"Open\",\"\xC3\x96"
                                          "ffnen\"\r\n\"Save\",\"Save\"\r\n");
    m().OpenDocument(csv);
    ASSERT_FALSE(session().docName().isEmpty());
    ASSERT_EQ(uitest::button(m(), u"btnOpen"_s)->text(), u"&Open"_s);
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    EXPECT_EQ(uitest::button(m(), u"btnOpen"_s)->text(), u"\u00D6ffnen"_s);
    // Not remembered for the next start.
    EXPECT_TRUE(run.program().prefs().ReadString(u"Gui"_s, u"Language"_s, {}).isEmpty());
}

// The sources here equal interface words. Switching to Deutsch must leave the grid, both editors
// and the document text unchanged, and must not mark the page modified.
TEST_F(DocumentCommands, LanguageSwitchLeavesTheTargetsAlone)
{
    // Targets that read like interface texts must not be translated with the window.
    const QString page =
        uitest::writeFile(run.work(u"words.htm"_s), uitest::pageOf({u"Open"_s, u"File"_s}));
    m().OpenDocument(page);
    const int open = rowOf(m(), u"Open"_s);
    ASSERT_GT(open, 0);
    editor().gotoRow(open);
    uitest::clickLanguage(m(), u"Deutsch"_s);
    EXPECT_EQ(grid()->Cell(3, open), u"Open"_s);
    EXPECT_EQ(targetBox()->storedText(), u"Open"_s);
    EXPECT_EQ(sourceBox()->toPlainText(), u"Open"_s);
    EXPECT_EQ(doc().DisplayTgtText(open - 1), u"Open"_s);
    EXPECT_FALSE(session().isModified());
}

// A minimum of an hour keeps the progress window up after opening has finished. Setting it to 0
// lets the remembered close request go through, and the window must then hide within 10 s.
TEST_F(DocumentCommands, ProgressWindowShowsWhileOpening)
{
    tl::TdlgProgress &progress = run.program().progress();
    // A minimum that cannot pass during the test, ended by the test itself.
    progress.setMinimumMs(3600 * 1000);
    m().OpenDocument(sPage);
    // Shown for at least its minimum time, then closed by the remembered request.
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.outLab2->text(), u"page.htm"_s);
    progress.setMinimumMs(0);
    EXPECT_TRUE(uitest::waitFor([&] { return !progress.isVisible(); }, 10000));
}

// --- Nothing the translator did is lost without a question
// ----------------------------------------

struct TStatusChangeCase
{
    // Case name printed by PrintTo in gtest's output.
    const char *name;
    // Changes the status of `row` (or of every row) as the translator does.
    std::function<void(tl::TfrmMain &m, int row)> change;
    // The status the changed row must have after a save and a reopen.
    tl::TSegStatus expected;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TStatusChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusChange : public DocumentCommands,
                     public ::testing::WithParamInterface<TStatusChangeCase>
{
};

// Any status change must mark the page modified, so that opening another page asks first. Yes
// saves the page, and reopening it must show the expected status on the changed row.
TEST_P(StatusChange, MarksThePageModifiedSoOpeningAnotherAsksFirst)
{
    open();
    ASSERT_FALSE(session().isModified());
    GetParam().change(m(), iHello);
    EXPECT_TRUE(session().isModified());

    const QString other = uitest::writeFile(run.work(u"other.htm"_s), uitest::pageOf({u"x"_s}));
    run.ask.answers = {QMessageBox::Yes};
    run.ask.files = {other};
    uitest::action(m(), u"MnuOpen"_s)->trigger();
    EXPECT_EQ(run.ask.texts(), QStringList{u"Save page.htm first?"_s});
    EXPECT_EQ(session().docName(), u"other.htm"_s);
    // The marks were saved with the page.
    m().OpenDocument(sPage);
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StatusChange,
    ::testing::Values(TStatusChangeCase{"NumberCellClick",
                                        [](tl::TfrmMain &m, int row) {
                                            // Clicks the centre of the row's number cell in column
                                            // 0, after a repaint of the viewport. Per this case,
                                            // that makes the row statTranslated.
                                            auto *grid =
                                                uitest::child<tl::TStringGrid>(m, u"stGrid"_s);
                                            grid->viewport()->repaint();
                                            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                                              grid->CellRect(0, row).center());
                                        },
                                        tl::statTranslated},
                      TStatusChangeCase{"MarkAllAsSafe",
                                        [](tl::TfrmMain &m, int) {
                                            // Marks every row at once. The row parameter is
                                            // unused, and the checked row must end as
                                            // statProtected.
                                            uitest::action(m, u"mnuMarkGreen"_s)->trigger();
                                        },
                                        tl::statProtected}),
    tltest::TRowName());

struct TReplacingCommand
{
    const char *name;
    // Starts replacing the open page with another, as the translator does.
    std::function<void(tl::TfrmMain &m)> command;
};

void PrintTo(const TReplacingCommand &c, std::ostream *os)
{
    *os << c.name;
}

// Fixture for commands that replace the open page, each tried with a failing or cancelled save
// question.
class ReplacingThePage : public DocumentCommands,
                         public ::testing::WithParamInterface<TReplacingCommand>
{
protected:
    // The other page is opened before page.htm, so it is second in the recent list and
    // outMnuRecent1 would open it. The Hello row is then edited so the session is modified.
    void SetUp() override
    {
        DocumentCommands::SetUp();
        // The other page comes second in the recent list.
        sOther = uitest::writeFile(run.work(u"other.htm"_s), uitest::pageOf({u"x"_s}));
        m().OpenDocument(sOther);
        open();
        type(iHello, u"Hola."_s);
    }
    QString sOther;
};

// Cancel asks exactly one question with three buttons and shows no file dialog. The document, the
// edit and the file on disk all stay.
TEST_P(ReplacingThePage, CancelAtTheSaveQuestionKeepsTheWork)
{
    run.ask.answers = {QMessageBox::Cancel};
    GetParam().command(m());
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"Save page.htm first?"_s);
    EXPECT_EQ(run.ask.asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // No file dialog either (an unexpected one fails the test).
    EXPECT_TRUE(run.ask.dialogs.isEmpty());
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    EXPECT_EQ(uitest::readFile(sPage), sOriginal);
}

// Yes with an unwritable page gives a save error, shows no file dialog, and keeps page.htm open
// and modified.
TEST_P(ReplacingThePage, YesWithAFailingSaveKeepsThePageOpen)
{
    // A folder where the page was: the page cannot be written, by anyone.
    ASSERT_TRUE(QFile::remove(sPage));
    ASSERT_TRUE(QDir().mkdir(sPage));
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    GetParam().command(m());
    ASSERT_EQ(run.ask.asked.size(), 2);
    EXPECT_TRUE(
        run.ask.asked[1].sText.startsWith(u"Could not save page.htm: text integration error"_s));
    EXPECT_TRUE(run.ask.dialogs.isEmpty());
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReplacingThePage,
    ::testing::Values(TReplacingCommand{"Open",
                                        [](tl::TfrmMain &m) {
                                            uitest::action(m, u"MnuOpen"_s)->trigger();
                                        }},
                      TReplacingCommand{"OpenRecent",
                                        [](tl::TfrmMain &m) {
                                            uitest::action(m, u"outMnuRecent1"_s)->trigger();
                                        }}),
    tltest::TRowName());

// The recovery warning offers only Yes and No, with No as the default.
TEST_F(DocumentCommands, RecoverOriginalQuestionDefaultsToNo)
{
    open();
    type(iHello, u"Hola."_s);
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    run.ask.answers = {QMessageBox::No};
    uitest::action(m(), u"mnuRecover"_s)->trigger();
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(run.ask.asked[0].defaultButton, QMessageBox::No);
}

// With no state file, Yes to recovery leads to an error naming the file. The edits stay and the
// page stays modified, so closing still asks to save.
TEST_F(DocumentCommands, StateRecoveryWithoutAStateSaysSoAndKeepsTheEdits)
{
    open();
    type(iHello, u"Hola."_s);
    const QString stateFile = session().stateFileForReading();
    ASSERT_FALSE(QFileInfo::exists(stateFile));
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::keyClick(&m(), Qt::Key_F8, Qt::ControlModifier);
    ASSERT_EQ(run.ask.asked.size(), 2);
    EXPECT_EQ(run.ask.asked[1].kind, tl::TMsgKind::Error);
    EXPECT_EQ(run.ask.asked[1].sText, u"The program state could not be read from "_s + stateFile);
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    // So closing still asks.
    run.ask.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(m().close());
    EXPECT_EQ(run.ask.texts().last(), u"Save page.htm first?"_s);
}

struct TStateRecoveryCase
{
    const char *name;
    // Cancel stops the recovery. No lets the state replace the later edit without saving it.
    QMessageBox::StandardButton answer; // to "Save ... first?"
    // Whether the state recovery went ahead.
    bool bReplaced;
};

void PrintTo(const TStateRecoveryCase &c, std::ostream *os)
{
    *os << c.name;
}

class StateRecoveryOverEdits : public DocumentCommands,
                               public ::testing::WithParamInterface<TStateRecoveryCase>
{
};

// The state is saved holding Hola, then the last row gets "Fin." afterwards. mid(2) skips the two
// prompts from Ctrl+F5. With Cancel the last row keeps "Fin."; with No the state puts its target
// "Last one." back. The Hello row holds Hola either way.
TEST_P(StateRecoveryOverEdits, AsksToSaveTheEditsItWouldReplace)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.answers = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::keyClick(&m(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_FALSE(session().isModified());
    const int last = rowOf(m(), u"Last one."_s);
    type(last, u"Fin."_s);

    run.ask.answers = {QMessageBox::Yes, GetParam().answer};
    QTest::keyClick(&m(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(run.ask.texts().mid(2),
              (QStringList{u"Attempt program state recovery?"_s, u"Save page.htm first?"_s}));
    EXPECT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    // The state knows nothing of the later edit: it goes only when the translator agreed.
    EXPECT_EQ(grid()->Cell(3, last), GetParam().bReplaced ? u"Last one."_s : u"Fin."_s);
}

INSTANTIATE_TEST_SUITE_P(Answers, StateRecoveryOverEdits,
                         ::testing::Values(TStateRecoveryCase{"Cancel", QMessageBox::Cancel, false},
                                           TStateRecoveryCase{"No", QMessageBox::No, true}),
                         tltest::TRowName());

// The header cell's text before the first ')' ends in the source word count, for example "... 120
// words" when iSrcWordCount is 120.
TEST_F(DocumentCommands, SourceWordCountIsTheSameAfterSaveAndReopen)
{
    // The shipped example, as a translator first meets it.
    sPage = run.work(u"example1.htm"_s);
    ASSERT_TRUE(QFile::copy(uitest::examplesDir() + u"/example1.htm"_s, sPage));
    // Made writable, since the copied example may carry read-only permissions.
    QFile::setPermissions(sPage, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m().OpenDocument(sPage);
    ASSERT_EQ(session().docName(), u"example1.htm"_s);
    const int words = doc().iSrcWordCount;
    const QString header = grid()->Cell(2, 0).section(u')', 0, 0);
    ASSERT_GT(words, 0);
    ASSERT_TRUE(header.endsWith(QString::number(words) + u" words"_s)) << header.toStdString();
    // Every row gets words of its own in front, which keeps its sentences where they were.
    for (int row = 1; row < grid()->RowCount(); ++row) {
        // Ctrl+Home puts the cursor at the target's start before the words are typed.
        editor().gotoRow(row);
        QTest::keyClick(inplace(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(inplace(), u"Two more "_s);
    }
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    ASSERT_FALSE(session().isModified());
    // Changing targets must not change the source word count, neither after the save nor in the
    // header after reopening.
    EXPECT_EQ(doc().iSrcWordCount, words);

    m().OpenDocument(sPage);
    EXPECT_EQ(doc().iSrcWordCount, words);
    EXPECT_EQ(grid()->Cell(2, 0).section(u')', 0, 0), header);
}

// After one real save, a copy with a further edit must leave the page, its status file, its backup
// and the stored backup name unchanged.
TEST_F(DocumentCommands, SaveACopyLeavesThePagesStatusFileBackupAndFlag)
{
    open();
    type(iHello, u"Hola."_s);
    uitest::button(m(), u"btnSaveOnly"_s)->click();
    const QString backup = doc().sBackupFileName;
    const QByteArray savedPage = uitest::readFile(sPage);
    const QByteArray status = uitest::readFile(backup + u".bak"_s);
    const QByteArray original = uitest::readFile(backup);
    ASSERT_FALSE(status.isEmpty());

    const int last = rowOf(m(), u"Last one."_s);
    type(last, u"Fin."_s);
    const QString copy = run.work(u"copy.htm"_s);
    run.ask.files = {copy};
    uitest::action(m(), u"MnuSaveACopy"_s)->trigger();
    EXPECT_TRUE(pageText(copy).contains(u"Fin."_s));
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(uitest::readFile(sPage), savedPage);
    EXPECT_EQ(uitest::readFile(backup + u".bak"_s), status);
    EXPECT_EQ(uitest::readFile(backup), original);
    EXPECT_EQ(doc().sBackupFileName, backup);

    // The page still opens with its own statuses: the copy's targets are not in it.
    run.ask.answers = {QMessageBox::No};
    // No to the save question drops the later edit. The reopened page shows only what its own
    // status file recorded.
    m().OpenDocument(sPage);
    EXPECT_EQ(grid()->Cell(3, iHello), u"Hola."_s);
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), tl::statTranslated);
    EXPECT_EQ(grid()->Cell(2, iHello), u"Hello world."_s);
    EXPECT_EQ(grid()->Cell(3, last), u"Last one."_s);
}

// Saving a copy of a page that was never saved makes no backup. The preview-original button stays
// disabled and the page stays modified.
TEST_F(DocumentCommands, SaveACopyOfAPageNeverSavedMakesNoBackup)
{
    open();
    type(iHello, u"Hola."_s);
    run.ask.files = {run.work(u"copy.htm"_s)};
    uitest::action(m(), u"MnuSaveACopy"_s)->trigger();
    EXPECT_TRUE(pageText(run.work(u"copy.htm"_s)).contains(u"Hola."_s));
    EXPECT_TRUE(QDir(session().backupFolder()).isEmpty());
    EXPECT_FALSE(uitest::button(m(), u"btnPreviewO"_s)->isEnabled());
    EXPECT_TRUE(session().isModified());
}

// A page that another user owns, opened by a user who may not write it, is read-only whatever
// its bits say; one the user owns is not. Root may write anything, so the test runs itself
// again as the user "nobody" and checks the captions there.
TEST(ReadOnlyCaption, DecidedByWhetherThisUserMayWriteThePage)
{
    // Set only in the second run started below, holding the two page paths separated by a newline.
    const QByteArray childPages = qgetenv("TL_READONLY_PAGES");
    if (!childPages.isEmpty()) {
        // The second run, as nobody: "<others' page>\n<own page>".
        const QStringList pages = QString::fromUtf8(childPages).split(u'\n');
        ASSERT_EQ(pages.size(), 2);
        TRunningProgram run;
        run.main().OpenDocument(pages[0]);
        EXPECT_EQ(run.main().windowTitle(), u"Transloom (others.htm READ ONLY)"_s);
        run.main().OpenDocument(pages[1]);
        EXPECT_EQ(run.main().windowTitle(), u"Transloom (own.htm)"_s);
        return;
    }
    // Only root can give a file another owner, so other users skip the test.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a page that another user owns";
    QTemporaryDir dir;
    // Owner rwx and others r-x on the folder, so the second user can enter it and read the pages
    // but cannot create files there.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QFileDevice::Permissions rw_r_r = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString others =
        uitest::writeFile(dir.filePath(u"others.htm"_s), uitest::pageOf({u"One."_s}));
    const QString own = uitest::writeFile(dir.filePath(u"own.htm"_s), uitest::pageOf({u"One."_s}));
    // Both pages are rw-r--r--. others.htm stays owned by root, while own.htm is handed to nobody
    // below, so only that page is writable by its owner in the second run.
    QFile::setPermissions(others, rw_r_r);
    QFile::setPermissions(own, rw_r_r);
    const passwd *nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TL_READONLY_PAGES"_s, others + u'\n' + own);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Earlier tests may have left the current folder in one that only root may enter.
    child.setWorkingDirectory(dir.path());
    // A copy that nobody may run, wherever the build lies (a home folder is often closed).
    const QString program = dir.filePath(u"tst_mainwin"_s);
    // A copy of this test binary in the folder, readable and runnable by others.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
    // setpriv runs the copy with nobody's real and effective ids and no extra groups. The filter
    // limits the run to this test, which then takes the branch at the top.
    child.start(u"setpriv"_s,
                {u"--reuid=%1"_s.arg(nobody->pw_uid), u"--regid=%1"_s.arg(nobody->pw_gid),
                 u"--clear-groups"_s, program,
                 u"--gtest_filter=ReadOnlyCaption.DecidedByWhetherThisUserMayWriteThePage"_s});
    // Waits up to 120 s. Success requires a normal exit, exit code 0 and gtest's line reporting
    // one passed test in the merged output.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

} // namespace
