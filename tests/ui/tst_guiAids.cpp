// The glossary and the translation memory in the real window: the Glossary and Memory menus, the
// Auto-Glossary window following the rows, F1-F9 and Shift+F1-F9 in the target editors, Copy
// Selected (Ctrl+Y), the memory window's two passes and the TMX transfer, driven with real key
// and mouse events.

#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsGlossary.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsTransDoc.h"
#include "guiGlossary.h"
#include "guiMain.h"
#include "guiTMemory.h"
#include "uiTestUtil.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

using tltest::PrintTo;

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

// Each test drives one live copy of the program held in run, built afresh with every fixture
// object, and reaches its main window, segment editor, document, glossary window and memory window
// through the accessors below. Answers to dialogs are queued before the command that raises them:
// run.ask.files feeds file dialogs, run.ask.answers message boxes and run.ask.choices text
// questions, and each queue is consumed in order. What the program asked or offered is then read
// back from run.ask.asked and run.ask.offered, and what it opened from run.desktop.opened. The
// helpers queue an answer and then trigger the menu action by its object name. A separate
// parameterised suite at the end checks the pure snapping function with fixed frames.
class AidsWindow : public ::testing::Test
{
protected:
    // The fixture object, and so run, is new for each test, so this shortened delay applies only
    // to that test's memory window; a test may still set its own value afterwards.
    void SetUp() override
    {
        // The memory window closes a moment after its pass; the tests need not wait 1.5 s.
        memoryWindow().setCloseMs(20);
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TfrmGlossary &glossaryWindow() { return run.program().glossaryWindow(); }
    tl::TfrmMemory &memoryWindow() { return run.program().memoryWindow(); }
    // The in-place target editor of the open row, looked up by object name; the typing, F-keys and
    // Ctrl+Y in these tests are sent to it.
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }
    QAction *action(const QString &name) { return uitest::action(m(), name); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file is placed in the run's work folder and the full path is returned for later
        // reads and dialog answers.
        return uitest::writeFile(run.work(name), bytes);
    }

    void openPage(const QString &path)
    {
        // While this object lives, HTML error messages raised by the open are answered by it
        // instead of waiting for a person.
        uitest::THtmlErrorAnswerer answerer(run.program().htmlError(), true, true);
        m().OpenDocument(path);
        uitest::activate(m());
        // An ASSERT inside a helper returns only from the helper, so the calling test still runs
        // on after a failed open.
        ASSERT_TRUE(m().session().hasDocument());
    }

    // Glossary > Open... with the file dialog answered.
    void useGlossary(const QString &path, bool semicolon = false)
    {
        // The name filter picks the separator the file is read with: index 0 gives commas and
        // index 1 semicolons. It must be selected before the action runs, because the queued path
        // answers the dialog the action opens.
        glossaryWindow().dlgImport->selectNameFilter(
            glossaryWindow().dlgImport->nameFilters().value(semicolon ? 1 : 0));
        run.ask.files << path;
        action(u"mnuGlossaryOpen"_s)->trigger();
    }

    void useMemory(const QString &path)
    {
        run.ask.files << path;
        action(u"mnuMemoryOpen"_s)->trigger();
    }

    // Memory > Apply or Update: the modal window runs the pass and closes itself.
    void runPass(const QString &item)
    {
        // The memory window is modal, so trigger() returns only after the pass has run and the
        // window has closed on its timer; the visibility check confirms that close.
        action(item)->trigger();
        EXPECT_FALSE(memoryWindow().isVisible());
    }

    QStringList matchLines()
    {
        const QString text = glossaryWindow().lbxMatches->toPlainText();
        // QString::split on an empty text gives one empty item, so an empty match list is returned
        // as an empty list instead.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    void focusTarget()
    {
        uitest::activate(m());
        inplace()->setFocus();
        // Activating the window and processing events lets the focus change arrive before the key
        // events that follow.
        QApplication::processEvents();
    }

    TRunningProgram run;
};

// Builds count CSV lines numbered from 1, each ended by CRLF; for example glossaryOf(2,
// "\"t%1\",\"b%1\"") gives "t1"/"b1" and then "t2"/"b2" as two quoted lines.
QByteArray glossaryOf(int count, const QString &pattern)
{
    QByteArray csv;
    for (int i = 1; i <= count; ++i)
        csv += pattern.arg(i).toUtf8() + "\r\n";
    return csv;
}

// --- The Glossary menu ---------------------------------------------------------------------------

TEST_F(AidsWindow, OpeningAGlossaryShowsItsWindowAndEnablesItsCommands)
{
    const QString file = write(u"terms.csv"_s, "\"web site\",\"Website\"\r\n\"cat\",\"Katze\"\r\n");
    useGlossary(file);
    EXPECT_TRUE(action(u"mnuActivate"_s)->isEnabled());
    EXPECT_TRUE(action(u"mnuActivate"_s)->isChecked());
    EXPECT_TRUE(action(u"mnuCopySelected"_s)->isEnabled());
    EXPECT_TRUE(action(u"mnuMerge"_s)->isEnabled());
    EXPECT_TRUE(glossaryWindow().isVisible());
    EXPECT_EQ(glossaryWindow().windowTitle(), u"Auto-Glossary : terms.csv"_s);
    EXPECT_EQ(m().glossary().Count(), 2);

    // Activate hides and shows the window; its close button switches it off the same way.
    action(u"mnuActivate"_s)->trigger();
    EXPECT_FALSE(glossaryWindow().isVisible());
    action(u"mnuActivate"_s)->trigger();
    EXPECT_TRUE(glossaryWindow().isVisible());
    glossaryWindow().close();
    EXPECT_FALSE(action(u"mnuActivate"_s)->isChecked());

    // F1 in the window itself opens the help on the glossary.
    action(u"mnuActivate"_s)->trigger();
    // The key goes to the glossary window rather than to the editor, and the opened URL is the
    // glossary help page under the program folder.
    QTest::keyClick(&glossaryWindow(), Qt::Key_F1);
    ASSERT_EQ(run.desktop.opened.size(), 1);
    EXPECT_EQ(run.desktop.opened[0],
              QUrl::fromLocalFile(run.exeDir.path() + u"/help/glossary.htm"_s));
}

TEST_F(AidsWindow, AGlossaryThatCannotBeReadIsClosedAndItsFileKept)
{
    const QByteArray content = "\"web site\";\"Website\"\r\nHello;Hallo\r\n";
    const QString file = write(u"terms.csv"_s, content);
    // Abort answers the read error; the next two checks show the glossary is then closed.
    run.ask.answers << QMessageBox::Abort;
    useGlossary(file);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_TRUE(run.ask.asked[0].sText.contains(u"line 1"_s))
        << run.ask.asked[0].sText.toStdString();
    EXPECT_FALSE(action(u"mnuActivate"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuCopySelected"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuMerge"_s)->isEnabled());
    EXPECT_FALSE(glossaryWindow().isVisible());
    EXPECT_TRUE(m().glossary().sGlossaryName.isEmpty());
    // Closing after the failure leaves the file's bytes exactly as written.
    EXPECT_EQ(uitest::readFile(file), content);

    // The same file read with its own separator opens.
    useGlossary(file, true);
    EXPECT_TRUE(glossaryWindow().isVisible());
    EXPECT_EQ(m().glossary().Count(), 2);
}

TEST_F(AidsWindow, NewFilesInAFolderThatDoesNotExistAreRefused)
{
    // The parent folder does not exist, so the create fails and shows the error answered by the
    // queued Ok.
    run.ask.files << run.work(u"missing/new.csv"_s);
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuGlossaryNew"_s)->trigger();
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"An error occurred creating the glossary"_s);
    EXPECT_FALSE(action(u"mnuActivate"_s)->isEnabled());

    run.ask.files << run.work(u"missing/memory.csv"_s);
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuMemoryNew"_s)->trigger();
    ASSERT_EQ(run.ask.asked.size(), 2);
    EXPECT_EQ(run.ask.asked[1].sText, u"An error occurred creating the translation memory"_s);
    EXPECT_FALSE(action(u"mnuApply"_s)->isEnabled());
}

TEST_F(AidsWindow, UpdateOverAMemoryThatCannotBeReadChangesNothing)
{
    openPage(write(u"page.htm"_s, uitest::pageOf({u"Welcome!"_s})));
    const int row = uitest::rowOf(m(), u"Welcome!"_s);
    editor().gotoRow(row);
    focusTarget();
    QTest::keyClicks(inplace(), u"Willkommen!"_s);
    // The second line has no separator, so the memory cannot be read when the pass loads it.
    const QByteArray content = "\"Hello\",\"Hallo\"\r\nno separator here\r\n";
    const QString memory = write(u"memory.csv"_s, content);
    useMemory(memory);
    // Two messages are expected during this pass, consumed in order by Abort and then Ok.
    run.ask.answers << QMessageBox::Abort << QMessageBox::Ok;
    runPass(u"mnuUpdateBlue"_s);
    EXPECT_EQ(run.ask.asked.size(), 2);
    EXPECT_EQ(uitest::readFile(memory), content);
    // No backup is written, unlike a successful glossary save, which leaves a .bak beside the
    // file.
    EXPECT_FALSE(QFileInfo::exists(memory + u".bak"_s));
    // The typed row stays Translated; a successful update would turn it Protected.
    EXPECT_EQ(editor().status(row), tl::statTranslated);
}

TEST_F(AidsWindow, CancelledDialogChangesNothing)
{
    // An empty path answers the dialog as if it had been cancelled.
    run.ask.files << QString();
    action(u"mnuGlossaryNew"_s)->trigger();
    EXPECT_FALSE(action(u"mnuActivate"_s)->isEnabled());
    EXPECT_FALSE(glossaryWindow().isVisible());
}

TEST_F(AidsWindow, NewGlossaryAddToGlossaryWithEnterAndMerge)
{
    const QString file = run.work(u"new.csv"_s);
    // Index 1 of the New dialog's filters yields a semicolon glossary, which the next check
    // confirms.
    glossaryWindow().dlgNew->selectNameFilter(glossaryWindow().dlgNew->nameFilters().value(1));
    run.ask.files << file;
    action(u"mnuGlossaryNew"_s)->trigger();
    ASSERT_TRUE(glossaryWindow().isVisible());
    EXPECT_EQ(m().glossary().cSeparator, u';');

    // Enter in the source box moves to the target box; Enter there adds the pair and saves.
    glossaryWindow().activateWindow();
    glossaryWindow().ebxAddSrc->setFocus();
    QTest::keyClicks(glossaryWindow().ebxAddSrc, u"home page"_s);
    QTest::keyClick(glossaryWindow().ebxAddSrc, Qt::Key_Return);
    EXPECT_EQ(glossaryWindow().focusWidget(), glossaryWindow().ebxAddTgt);
    QTest::keyClicks(glossaryWindow().ebxAddTgt, u"Startseite"_s);
    QTest::keyClick(glossaryWindow().ebxAddTgt, Qt::Key_Return);
    EXPECT_TRUE(glossaryWindow().ebxAddSrc->text().isEmpty());
    EXPECT_TRUE(glossaryWindow().ebxAddTgt->text().isEmpty());
    // The new file starts with the UTF-8 byte order mark, then the quoted pair joined by the
    // glossary's semicolon and ended by CRLF.
    EXPECT_EQ(uitest::readFile(file), QByteArray("\xEF\xBB\xBF\"home page\";\"Startseite\"\r\n"));

    // The button adds too.
    glossaryWindow().ebxAddSrc->setText(u"link"_s);
    glossaryWindow().ebxAddTgt->setText(u"Verweis"_s);
    QTest::mouseClick(glossaryWindow().btnAdd, Qt::LeftButton);
    EXPECT_EQ(m().glossary().Count(), 2);

    const QString other = write(u"other.csv"_s, "\"page\",\"Seite\"\r\n");
    run.ask.files << other;
    glossaryWindow().dlgImport->selectNameFilter(
        glossaryWindow().dlgImport->nameFilters().value(0));
    action(u"mnuMerge"_s)->trigger();
    EXPECT_EQ(m().glossary().Count(), 3);
    // The merged file used commas, but the entry is written back with this glossary's semicolon.
    EXPECT_TRUE(uitest::readFile(file).contains("\"page\";\"Seite\""));

    // The print grid: number, source, target.
    m().FillGlossaryGrid();
    auto *grid = uitest::child<tl::TStringGrid>(m(), u"stGlossary"_s);
    // Three entries give four rows, so row 0 holds no entry; Cell takes the column first and then
    // the row, and the merged pair is last.
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cell(0, 3), u"3"_s);
    EXPECT_EQ(grid->Cell(1, 1), u"home page"_s);
    EXPECT_EQ(grid->Cell(2, 3), u"Seite"_s);
}

TEST_F(AidsWindow, OneFileIsEitherTheGlossaryOrTheMemory)
{
    // The same path is opened as glossary, then as memory, then as glossary again; each open
    // closes the other use.
    const QString file = write(u"shared.csv"_s, "\"a\",\"b\"\r\n");
    useGlossary(file);
    ASSERT_TRUE(action(u"mnuActivate"_s)->isEnabled());
    useMemory(file);
    EXPECT_TRUE(action(u"mnuApply"_s)->isEnabled());
    EXPECT_TRUE(action(u"mnuUpdateBlue"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuActivate"_s)->isEnabled());
    EXPECT_FALSE(glossaryWindow().isVisible());
    EXPECT_EQ(m().glossary().Count(), 0);

    useGlossary(file);
    EXPECT_TRUE(action(u"mnuActivate"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuApply"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuUpdateBlue"_s)->isEnabled());
    EXPECT_TRUE(m().memoryFile().isEmpty());
}

// --- Following the editor ------------------------------------------------------------------------

TEST_F(AidsWindow, MatchesFollowTheRowAndTheKeysInsertAndDelete)
{
    const QString page =
        write(u"page.htm"_s, uitest::pageOf({u"Visit our web site with the cat."_s,
                                             u"Terms term1 term2 term3 term4 term5 term6 term7 "
                                             u"term8 term9 term10 term11 term12."_s}));
    // Only the numbered lines contain "term", so replace() upper-cases just their sources (TERM1
    // to TERM12) while the targets stay Begriff1 to Begriff12; the page writes them in lower case.
    const QString file = write(
        u"terms.csv"_s, "\"web site\",\"Website\"\r\n\"cat\",\"Katze\"\r\n" +
                            glossaryOf(12, u"\"term%1\",\"Begriff%1\""_s).replace("term", "TERM"));
    useGlossary(file);
    openPage(page);
    const int visit = uitest::rowOf(m(), u"Visit our"_s);
    const int terms = uitest::rowOf(m(), u"Terms term1"_s);
    ASSERT_GT(visit, 0);
    editor().gotoRow(visit);
    EXPECT_EQ(matchLines(), (QStringList{u"Website"_s, u"Katze"_s}));

    // F2 replaces the open part (the whole text) with the second match, as typed text.
    focusTarget();
    // The expected text shows the target starting out as a copy of the source; End and a space put
    // the caret after it, so the match is added there.
    QTest::keyClick(inplace(), Qt::Key_End);
    QTest::keyClicks(inplace(), u" "_s);
    QTest::keyClick(inplace(), Qt::Key_F2);
    EXPECT_EQ(editor().targetText(visit), u"Visit our web site with the cat. Katze"_s);
    // The inserted match counts as typing, so the row becomes Translated.
    EXPECT_EQ(editor().status(visit), tl::statTranslated);
    // A key beyond the matches does nothing.
    QTest::keyClick(inplace(), Qt::Key_F5);
    EXPECT_EQ(editor().targetText(visit), u"Visit our web site with the cat. Katze"_s);

    // Twelve terms occur in the next row (case ignored): nine are shown, F9 inserts the ninth.
    editor().gotoRow(terms);
    // All twelve terms match, but only nine lines are listed, one for each of F1 to F9.
    ASSERT_EQ(matchLines().size(), 9);
    EXPECT_EQ(matchLines().first(), u"Begriff1"_s);
    focusTarget();
    QTest::keyClick(inplace(), Qt::Key_F9);
    EXPECT_TRUE(editor().targetText(terms).contains(u"Begriff9"_s));

    // Shift+F9 asks; No keeps the entry, Yes deletes it, saves the glossary and shows the
    // matches again.
    const int before = m().glossary().Count();
    run.ask.answers << QMessageBox::No;
    QTest::keyClick(inplace(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"Delete this entry from the glossary?"_s);
    EXPECT_EQ(run.ask.asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(m().glossary().Count(), before);
    run.ask.answers << QMessageBox::Yes;
    QTest::keyClick(inplace(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_EQ(run.ask.asked.size(), 2);
    EXPECT_EQ(m().glossary().Count(), before - 1);
    EXPECT_FALSE(uitest::readFile(file).contains("\"TERM9\""));
    // Of the eleven remaining matches, Begriff1 to Begriff8 and Begriff10 fill the nine lines, so
    // Begriff10 is now last.
    ASSERT_EQ(matchLines().size(), 9);
    EXPECT_EQ(matchLines().last(), u"Begriff10"_s);

    editor().gotoRow(visit);
    run.ask.answers << QMessageBox::Yes;
    focusTarget();
    // Shift+F1 deletes the first match shown for this row, the web site entry, leaving only Katze.
    QTest::keyClick(inplace(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(m().glossary().Count(), before - 2);
    EXPECT_EQ(matchLines(), QStringList{u"Katze"_s});
    EXPECT_FALSE(uitest::readFile(file).contains("web site"));
    // Saving after the deletion keeps the previous file as a .bak copy.
    EXPECT_TRUE(QFileInfo::exists(file + u".bak"_s));
}

TEST_F(AidsWindow, CopySelectedWithCtrlYInTheTargetEditor)
{
    const QString page =
        write(u"page.htm"_s, uitest::pageOf({u"Press the <b>red</b> button now."_s}));
    useGlossary(write(u"terms.csv"_s, "\"x\",\"y\"\r\n"));
    openPage(page);
    const int row = uitest::rowOf(m(), u"Press the"_s);
    editor().gotoRow(row);
    // Activate hides the window here, so the later check shows that Ctrl+Y brings it back and
    // checks the action.
    action(u"mnuActivate"_s)->trigger();
    ASSERT_FALSE(glossaryWindow().isVisible());

    // The selections run across the inline markup: its mark becomes a space.
    editor().selectInSource(6, 8);
    // The target still holds the copied source text, so both selections cover the same words.
    editor().selectInTarget(6, 8);
    focusTarget();
    const QString targetBefore = editor().targetText(row);
    // The main window's Copy Selected shortcut takes Ctrl+Y before the editor sees it, which is
    // why the target text stays unchanged.
    QTest::keyClick(inplace(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(glossaryWindow().isVisible());
    EXPECT_TRUE(action(u"mnuActivate"_s)->isChecked());
    EXPECT_EQ(glossaryWindow().ebxAddSrc->text(), u"the red"_s);
    EXPECT_EQ(glossaryWindow().ebxAddTgt->text(), u"the red"_s);
    // Ctrl+Y did not act as Redo in the editor.
    EXPECT_EQ(editor().targetText(row), targetBefore);
}

// --- The memory window ---------------------------------------------------------------------------

TEST_F(AidsWindow, MemoryWindowStaysAMomentAndChangesNothingWithoutADocument)
{
    // A window built here, not the program's one, still has the default close delay.
    EXPECT_EQ(tl::TfrmMemory().closeMs(), 1500);
    useMemory(write(u"memory.csv"_s, "\"a\",\"b\"\r\n"));
    memoryWindow().setCloseMs(100);
    runPass(u"mnuApply"_s);
    // No document is open, so the apply pass leaves the memory file byte for byte as written.
    EXPECT_EQ(uitest::readFile(run.work(u"memory.csv"_s)), QByteArray("\"a\",\"b\"\r\n"));
}

TEST_F(AidsWindow, NewMemoryOverAnExistingFileLeavesItEmptyAndKeepsTheOldOne)
{
    const QString file = write(u"memory.csv"_s, "\"a\",\"b\"\r\n");
    run.ask.files << file;
    action(u"mnuMemoryNew"_s)->trigger();
    EXPECT_TRUE(action(u"mnuApply"_s)->isEnabled());
    // The new memory holds only the UTF-8 byte order mark, and the old contents move to the .bak
    // file.
    EXPECT_EQ(uitest::readFile(file), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(uitest::readFile(file + u".bak"_s), QByteArray("\"a\",\"b\"\r\n"));
}

TEST_F(AidsWindow, UpdateThenApplyOnARealCorpusPage)
{
    const QString corpus = tltest::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not available";
    const QString source = corpus + u"/pages/en/debian-reference-en__ch03.en.html"_s;
    const QString first = run.work(u"first.html"_s);
    const QString second = run.work(u"second.html"_s);
    ASSERT_TRUE(QFile::copy(source, first));
    ASSERT_TRUE(QFile::copy(source, second));
    // Both copies are made readable and writable by their owner, whatever permissions the corpus
    // files have.
    QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner);
    const QString memory = run.work(u"memory.csv"_s);
    run.ask.files << memory;
    action(u"mnuMemoryNew"_s)->trigger();

    // Three plain sentences translated by typing.
    openPage(first);
    QList<int> rows;
    // Row 0 is skipped. A row is taken only if rowOf finds that same row for its text, so looking
    // the text up again in the second copy reaches the matching row.
    for (int r = 1; r < editor().rowCount() && rows.size() < 3; ++r) {
        const QString s = editor().sourceText(r);
        if (s.size() > 20 && !s.contains(u'\t') && s.endsWith(u'.') && uitest::rowOf(m(), s) == r)
            rows << r;
    }
    ASSERT_EQ(rows.size(), 3);
    QStringList sources;
    for (int r : std::as_const(rows)) {
        sources << editor().sourceText(r);
        editor().gotoRow(r);
        focusTarget();
        // The row number in each typed target keeps the three pairs distinct in the memory.
        QTest::keyClicks(inplace(), u"Übersetzt "_s + QString::number(r) + u'.');
        EXPECT_EQ(editor().status(r), tl::statTranslated);
    }
    runPass(u"mnuUpdateBlue"_s);
    EXPECT_EQ(memoryWindow().passMode(), tl::TPassMode::Update);
    EXPECT_TRUE(memoryWindow().trkProgress->styleSheet().contains(u"#a6caf0"_s));
    // The update pass reports the three typed rows as its count and colours its progress bar light
    // blue.
    EXPECT_EQ(memoryWindow().labInfo->text(), u"3"_s);
    for (int r : std::as_const(rows))
        EXPECT_EQ(editor().status(r), tl::statProtected) << r;
    const QString stored = QString::fromUtf8(uitest::readFile(memory));
    for (int r : std::as_const(rows))
        EXPECT_TRUE(stored.contains(u"\"Übersetzt "_s + QString::number(r) + u'"')) << r;

    // The same sentences in a fresh copy are filled by the apply pass and turn green.
    m().session().setModified(false);
    openPage(second);
    runPass(u"mnuApply"_s);
    EXPECT_TRUE(memoryWindow().trkProgress->styleSheet().contains(u"#008000"_s));
    // At least three, since other rows of the page may share a source text with an entry.
    EXPECT_GE(memoryWindow().labInfo->text().toInt(), 3);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = uitest::rowOf(m(), sources[i]);
        EXPECT_EQ(editor().targetText(r), u"Übersetzt "_s + QString::number(rows[i]) + u'.');
        EXPECT_EQ(editor().status(r), tl::statProtected);
    }
    EXPECT_TRUE(m().session().isModified());
    // The open row's editors show what the pass wrote.
    editor().gotoRow(uitest::rowOf(m(), sources[0]));
    // The editor of the open row shows what the pass wrote, not the text it held before the pass.
    EXPECT_EQ(inplace()->storedText(), u"Übersetzt "_s + QString::number(rows[0]) + u'.');
}

TEST_F(AidsWindow, CancelDuringAnUpdateSavesWhatWasCollected)
{
    QStringList sentences;
    for (int i = 1; i <= 30; ++i)
        sentences << u"Sentence number %1 here."_s.arg(i);
    openPage(write(u"page.htm"_s, uitest::pageOf(sentences)));
    // Every row is marked Translated first, so the update pass has all thirty units to collect.
    editor().markAll(tl::statTranslated);
    for (int i = 1; i <= 30; ++i) {
        const int r = uitest::rowOf(m(), sentences[i - 1]);
        editor().SetTargetCell(3, r, u"Satz %1."_s.arg(i), false);
    }
    // An empty file opens as an empty memory, so every pair counted later was written by this
    // pass.
    const QString memory = write(u"memory.csv"_s, "");
    useMemory(memory);
    // Cancel is clicked while the pass is at its fifth unit.
    int seen = 0;
    // The pass changes each unit's status as it goes, so the fifth statusChanged signal arrives
    // while the modal window is still running and the click lands on its Cancel button.
    QMetaObject::Connection c =
        QObject::connect(&editor(), &tl::TSegmentEditor::statusChanged, [&](int) {
            if (++seen == 5)
                QTest::mouseClick(memoryWindow().btnCancel, Qt::LeftButton);
        });
    runPass(u"mnuUpdateBlue"_s);
    // Disconnecting keeps later status changes from clicking Cancel again.
    QObject::disconnect(c);
    const QByteArray stored = uitest::readFile(memory);
    // Each stored pair is one CRLF-ended line, so counting line ends counts pairs.
    const int pairs = int(stored.count("\r\n"));
    EXPECT_GT(pairs, 0);
    EXPECT_LT(pairs, 30);
    // Every unit the pass reached turned green, and each of them is stored.
    int green = 0;
    for (const QString &sentence : std::as_const(sentences))
        green += editor().status(uitest::rowOf(m(), sentence)) == tl::statProtected ? 1 : 0;
    // Green rows and stored pairs must agree, so every unit the pass reached was also written.
    EXPECT_EQ(green, pairs);
}

// --- TMX -----------------------------------------------------------------------------------------

TEST_F(AidsWindow, TmxImportAsksTheTargetLanguageAndExportRemembersTheCodes)
{
    // Three languages share one unit, and the English segment wraps "file" in bpt/ept inline
    // codes; the expected memory line shows those codes dropped from the stored text.
    const QByteArray tmxText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tmx version=\"1.4\"><header srclang=\"en\" datatype=\"plaintext\" segtype=\"sentence\""
        " adminlang=\"en\" o-tmf=\"x\" creationtool=\"x\" creationtoolversion=\"1\"/>\n"
        "<body><tu><tuv xml:lang=\"en\"><seg>Open the <bpt i=\"1\">&lt;b&gt;</bpt>file"
        "<ept i=\"1\">&lt;/b&gt;</ept></seg></tuv>"
        "<tuv xml:lang=\"de\"><seg>Datei &amp; Ordner</seg></tuv>"
        "<tuv xml:lang=\"fr\"><seg>Ouvrir le fichier</seg></tuv></tu></body></tmx>\n";
    const QString tmx = write(u"in.tmx"_s, tmxText);
    const QString memory = write(u"memory.csv"_s, "");
    useMemory(memory);
    run.ask.files << tmx;
    // "fr" answers the question for the target language, which is the only text question asked, as
    // the offered count shows.
    run.ask.choices << u"fr"_s;
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportTmx"_s)->trigger();
    ASSERT_EQ(run.ask.offered.size(), 1);
    const QString stored = QString::fromUtf8(uitest::readFile(memory));
    EXPECT_TRUE(stored.contains(u"\"Open the file\",\"Ouvrir le fichier\""_s))
        << stored.toStdString();
    ASSERT_FALSE(run.ask.asked.isEmpty());
    // The last message after the import is an information message.
    EXPECT_EQ(run.ask.asked.last().kind, tl::TMsgKind::Information);

    // Export asks for both codes, offering those used last.
    const QString out = run.work(u"out.tmx"_s);
    // The two choices answer the source code and then the target code, in that order.
    run.ask.choices << u"en-GB"_s << u"fr-FR"_s;
    run.ask.files << out;
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuExportTmx"_s)->trigger();
    ASSERT_EQ(run.ask.offered.size(), 3);
    // The values offered are the codes used by the import: the header's source language and the
    // chosen target.
    EXPECT_EQ(run.ask.offered[1], u"en"_s);
    EXPECT_EQ(run.ask.offered[2], u"fr"_s);
    const QString written = QString::fromUtf8(uitest::readFile(out));
    EXPECT_TRUE(written.contains(u"srclang=\"en-GB\""_s)) << written.toStdString();
    EXPECT_TRUE(written.contains(u"xml:lang=\"fr-FR\""_s));
    EXPECT_TRUE(written.contains(u"Ouvrir le fichier"_s));

    // Remembered for the next export.
    run.ask.choices << QString();
    action(u"mnuExportTmx"_s)->trigger();
    EXPECT_EQ(run.ask.offered.last(), u"en-GB"_s);
}

TEST_F(AidsWindow, TmxWhoseHeaderSaysAllAsksForTheSourceLanguage)
{
    // Its header gives "*all*" instead of a source language, so the source is asked for; one
    // question is offered and the other language is used as target.
    const QString tmx = write(
        u"all.tmx"_s, "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header srclang=\"*all*\" "
                      "datatype=\"plaintext\" segtype=\"sentence\" adminlang=\"en\" o-tmf=\"x\" "
                      "creationtool=\"x\" creationtoolversion=\"1\"/><body>"
                      "<tu><tuv xml:lang=\"en-US\"><seg>Cancel</seg></tuv>"
                      "<tuv xml:lang=\"it\"><seg>Annulla</seg></tuv></tu></body></tmx>\n");
    const QString memory = write(u"memory.csv"_s, "");
    useMemory(memory);
    run.ask.files << tmx;
    run.ask.choices << u"en-US"_s;
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportTmx"_s)->trigger();
    EXPECT_EQ(run.ask.offered.size(), 1);
    EXPECT_TRUE(uitest::readFile(memory).contains("\"Cancel\",\"Annulla\""));

    // Cancelling the question imports nothing.
    const QByteArray before = uitest::readFile(memory);
    run.ask.files << tmx;
    // An empty choice cancels the source question, and the memory bytes stay as before.
    run.ask.choices << QString();
    action(u"mnuImportTmx"_s)->trigger();
    EXPECT_EQ(uitest::readFile(memory), before);
}

// --- Interface language --------------------------------------------------------------------------

TEST_F(AidsWindow, GlossaryCaptionAndTmxItemsSpeakTheInterfaceLanguage)
{
    useGlossary(write(u"terms.csv"_s, "\"a\",\"b\"\r\n"));
    uitest::clickLanguage(m(), u"Deutsch"_s);
    // The German and English line lists run in parallel, so the index of an English text finds its
    // German translation.
    const QStringList de = uitest::localiseLines(u"de"_s);
    const QStringList en = uitest::englishLines();
    EXPECT_EQ(glossaryWindow().windowTitle(),
              de.value(int(en.indexOf(u"Auto-Glossary :"_s))) + u" terms.csv"_s);
    EXPECT_EQ(action(u"mnuImportTmx"_s)->text(), u"TMX &importieren..."_s);
    EXPECT_EQ(glossaryWindow().btnAdd->text(), de.value(int(en.indexOf(u"Add to Glossary"_s))));
}

} // namespace

// --- Snapping to the screen's edges --------------------------------------------------------------

namespace {

using tltest::PrintTo;

// One snapping case: name gives the generated test name, frame is the window's rectangle and
// expected is the top-left corner it should end at.
struct TSnapRow
{
    const char *name;
    QRect frame;
    QPoint expected;
};

class GlossarySnap : public ::testing::TestWithParam<TSnapRow>
{
};

TEST_P(GlossarySnap, WindowGoesOntoANearEdgeAndStaysInside)
{
    // Worked numbers for this 1600 by 1000 area: near_right_bottom ends at x 1585 and y 985, each
    // 15 pixels from an edge, so it snaps to 1330 and 640; just_too_far puts the threshold between
    // 20 and 21 pixels; beyond_bottom is clamped back inside to 640.
    const QRect work(0, 0, 1600, 1000);
    EXPECT_EQ(tl::snappedPosition(GetParam().frame, work, tl::TfrmGlossary::iSnapDistance),
              GetParam().expected);
}

// The rows cover no snap, each single edge, two edges at once, overlapping the bottom and lying
// partly beyond the top left.
INSTANTIATE_TEST_SUITE_P(
    Frames, GlossarySnap,
    ::testing::Values(TSnapRow{"free", QRect(500, 400, 270, 360), QPoint(500, 400)},
                      TSnapRow{"near_left", QRect(20, 400, 270, 360), QPoint(0, 400)},
                      TSnapRow{"just_too_far", QRect(21, 400, 270, 360), QPoint(21, 400)},
                      TSnapRow{"near_right_bottom", QRect(1315, 625, 270, 360), QPoint(1330, 640)},
                      TSnapRow{"beyond_bottom", QRect(1330, 700, 270, 360), QPoint(1330, 640)},
                      TSnapRow{"beyond_top_left", QRect(-50, -10, 270, 360), QPoint(0, 0)}),
    tltest::TRowName());

} // namespace
