// The search window over a real page of the shared corpus, driven as the translator drives it:
// Ctrl+F, typing, Enter for "Find Next...", clicks on the buttons. The texts found and replaced
// are checked against the grid and the page as saved.

#include "googletest.h"
#include "uiTestUtil.h"

#include "clsDocumentSession.h"
#include "clsRealtimeBrowser.h"
#include "clsRealtimeView.h"
#include "clsSegmentEditor.h"
#include "clsTargetEditor.h"
#include "clsTransDoc.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiSearchReplace.h"
#include "optionsTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// A German page with inline markup around many of its words.
const QString corpusPage = u"pages/de/maint-guide-de__upload.de.html"_s;

class SearchWindow : public ::testing::Test
{
protected:
    // Each test works on its own copy of one corpus page. It skips when the corpus is absent,
    // starts the program with the live view off, and copies the page into a temporary folder that
    // is private to the test.
    void SetUp() override
    {
        const QString source = tltest::corpusDir() + u'/' + corpusPage;
        // Both checks are needed: an empty corpus folder would turn the path into "/pages/...",
        // which could by chance exist somewhere else.
        if (tltest::corpusDir().isEmpty() || !QFile::exists(source))
            GTEST_SKIP() << "the shared corpus is not available";
        start(false);
        // A copy, so that saving leaves the shared corpus alone.
        sPage = pages.filePath(QFileInfo(source).fileName());
        // QFile::copy refuses to overwrite, so this relies on the temporary folder being new for
        // each test.
        ASSERT_TRUE(QFile::copy(source, sPage));
        // A copy keeps the source's permissions, so a read-only corpus file would give a read-only
        // copy. Owner read and write are set so that the saves in the tests can succeed.
        QFile::setPermissions(sPage, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Assigning to run destroys the program it held before, but only after the new one has been
    // built. To start over, the live-view test resets first.
    void start(bool realtime)
    {
        run = std::make_unique<uitest::TRunningProgram>(
            false, QStringList{}, QList<QMessageBox::StandardButton>{}, realtime);
    }

    // Opens the copied page, activates the main window and records every target as it stood at
    // open. Rows are 1-based, so targetsAtOpen[0] holds row 1; later tests compare against this
    // snapshot.
    void open()
    {
        // The answerer lives until open() returns, so it covers any HTML error prompt raised while
        // the page is opened.
        uitest::THtmlErrorAnswerer answerer(run->program().htmlError(), true, true);
        m().OpenDocument(sPage);
        ASSERT_TRUE(m().session().hasDocument());
        uitest::activate(m());
        for (int row = 1; row <= doc().SegCount(); ++row)
            targetsAtOpen.append(editor().targetText(row));
    }

    tl::TfrmMain &m() { return run->main(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    // Dereferences findChild unchecked, so it requires a search window among the main window's
    // children.
    tl::TfrmSearch &window() { return *m().findChild<tl::TfrmSearch *>(); }
    // The status label of the search window; the tests read "New search", "Text found" and
    // "Reached end of page" from it.
    QString info() { return window().labInfo->text(); }

    // Ctrl+F in the editor, then the text typed into the box that has the keyboard.
    void openSearch(const QString &what)
    {
        keyInEditor(Qt::Key_F);
        // Ctrl+F shows the window asynchronously, so the test polls rather than checking at once.
        ASSERT_TRUE(uitest::waitFor([this] { return window().isVisible(); }));
        // Activation goes through the platform. Until edtFor really has focus, the keyClicks below
        // would land in another widget.
        uitest::activate(window());
        // The window takes the keyboard once the platform has activated it.
        ASSERT_TRUE(
            uitest::waitFor([this] { return QApplication::focusWidget() == window().edtFor; }));
        QTest::keyClicks(window().edtFor, what);
    }
    // Ctrl+key in the main window's editor, the main window active again.
    void keyInEditor(Qt::Key key)
    {
        // After openSearch the search window is the active one, so without this the Ctrl+key would
        // go to the search window and not to the editor.
        m().activateWindow();
        ASSERT_TRUE(uitest::waitFor([this] { return QApplication::activeWindow() == &m(); }));
        editor().FocusActiveEditor();
        QWidget *focus = QApplication::focusWidget();
        // If nothing has focus after FocusActiveEditor, the main window takes the key instead.
        QTest::keyClick(focus ? focus : &m(), key, Qt::ControlModifier);
    }
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Return in edtFor is the "Find Next..." key that the walk test presses.
    void pressEnter() { QTest::keyClick(window().edtFor, Qt::Key_Return); }

    // Every occurrence of `what` in the targets, row and position, as a reader finds them.
    QList<QPair<int, int>> occurrences(const QString &what)
    {
        // Searches the text as shown in the cell, case-insensitively. The next search starts after
        // the whole match, so overlapping hits count once: "aa" in "aaa" is found at 0 only.
        QList<QPair<int, int>> found;
        for (int row = 1; row <= doc().SegCount(); ++row) {
            const QString shown = tl::shownCellText(editor().targetText(row));
            for (qsizetype at = shown.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
                 at = shown.indexOf(what, at + what.size(), Qt::CaseInsensitive))
                found.append({row, int(at)});
        }
        return found;
    }

    // Members are destroyed in reverse order, so run goes before pages, and the program is closed
    // before the folder holding its page is removed.
    QTemporaryDir pages;
    std::unique_ptr<uitest::TRunningProgram> run;
    QString sPage;
    QStringList targetsAtOpen;
};

TEST_F(SearchWindow, EnterWalksThroughEveryOccurrenceInOrderAndStartsAgainAtTheTop)
{
    open();
    // The expected list is taken from the grid in lower case, while the search types "DEBIAN", so
    // the walk also checks that matching ignores case.
    const QList<QPair<int, int>> expected = occurrences(u"debian"_s);
    // More than five hits make sure the walk crosses several rows.
    ASSERT_GT(expected.size(), 5);
    openSearch(u"DEBIAN"_s);
    EXPECT_EQ(info(), u"New search"_s);

    click(window().btnFindFirst);
    QList<QPair<int, int>> walked;
    // The size bound stops a search that never reports the end: after at most expected.size()+1
    // steps the loop ends, and the comparison below fails.
    while (info() == u"Text found"_s && walked.size() <= expected.size()) {
        // "debian" has 6 characters, so the selection end minus 6 is the match's start. For
        // example, an end of 16 gives column 10, the form occurrences() uses.
        walked.append({editor().currentRow(), editor().targetSelectionEnd() - 6});
        EXPECT_EQ(editor().selectedTargetText().toLower(), u"debian"_s);
        pressEnter();
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(info(), u"Reached end of page"_s);
    // Reaching the end puts the cursor back on row 1, ready for the next pass.
    EXPECT_EQ(editor().currentRow(), 1);

    // The next Enter starts at the top again.
    pressEnter();
    EXPECT_EQ(info(), u"Text found"_s);
    EXPECT_EQ(editor().currentRow(), expected.first().first);
    EXPECT_EQ(editor().targetSelectionEnd() - 6, expected.first().second);
    // Walking changed nothing.
    EXPECT_FALSE(m().session().isModified());

    // Typing another text starts a new search.
    QTest::keyClick(window().edtFor, Qt::Key_Backspace);
    EXPECT_EQ(info(), u"New search"_s);
}

TEST_F(SearchWindow, FindsInTheSourceBoxWithTheReplaceGroupShutOff)
{
    open();
    openSearch(u"paket"_s);
    // Choosing the source box disables GroupBox2, and the match is then selected in memLine rather
    // than in the target.
    QTest::mouseClick(window().radSource, Qt::LeftButton);
    EXPECT_FALSE(window().GroupBox2->isEnabled());
    click(window().btnFindFirst);
    ASSERT_EQ(info(), u"Text found"_s);
    auto *memLine = uitest::child<QPlainTextEdit>(m(), u"memLine"_s);
    EXPECT_EQ(memLine->textCursor().selectedText().toLower(), u"paket"_s);
    EXPECT_TRUE(
        editor().sourceText(editor().currentRow()).contains(u"paket"_s, Qt::CaseInsensitive));

    // Going back to the target re-enables GroupBox2 and starts a new search.
    QTest::mouseClick(window().radTarget, Qt::LeftButton);
    EXPECT_TRUE(window().GroupBox2->isEnabled());
    EXPECT_EQ(info(), u"New search"_s);
}

TEST_F(SearchWindow, ReplaceAllReplacesEveryOccurrenceKeepsMarksAndStatusesAndIsSaved)
{
    open();
    const int count = int(occurrences(u"debian"_s).size());
    QList<tl::TSegStatus> statuses;
    // ReadSegStatus takes a 0-based index, hence row - 1.
    for (int row = 1; row <= doc().SegCount(); ++row)
        statuses.append(doc().ReadSegStatus(row - 1));
    // Finds the first row whose target has both a tab and the word. Going by its assert message,
    // the test takes a tab as the sign of markup.
    const int marksRow = [this] {
        for (int row = 1; row <= doc().SegCount(); ++row)
            if (editor().targetText(row).contains(u'\t') &&
                editor().targetText(row).contains(u"debian"_s, Qt::CaseInsensitive))
                return row;
        return -1;
    }();
    ASSERT_GT(marksRow, 0) << "the page has no sentence with markup and the word";

    openSearch(u"debian"_s);
    QTest::keyClicks(window().edtWith, u"Debian-Linux"_s);
    click(window().btnFindFirst);
    // Queues the OK for the message box that Replace All raises. The box's text must carry the
    // same count that occurrences() found.
    run->ask.answers = {QMessageBox::Ok};
    click(window().btnReplaceAll);
    ASSERT_EQ(run->ask.texts(), (QStringList{u"Finished.  %1 items replaced"_s.arg(count)}));
    EXPECT_EQ(info(), u"Reached end of page"_s);

    for (int row = 1; row <= doc().SegCount(); ++row) {
        QString expected = targetsAtOpen.at(row - 1);
        // The expected row is the snapshot with every case variant replaced. For example, "Debian"
        // and "DEBIAN" both become "Debian-Linux".
        expected.replace(u"debian"_s, u"Debian-Linux"_s, Qt::CaseInsensitive);
        ASSERT_EQ(editor().targetText(row), expected) << "row " << row;
        // Replace All must leave each row's status as it was before.
        ASSERT_EQ(doc().ReadSegStatus(row - 1), statuses.at(row - 1)) << "row " << row;
    }
    // An equal number of tabs shows that the markup in that row survived the replacement.
    EXPECT_EQ(editor().targetText(marksRow).count(u'\t'),
              targetsAtOpen.at(marksRow - 1).count(u'\t'));
    EXPECT_TRUE(m().session().isModified());

    // Saved, the page says it.
    keyInEditor(Qt::Key_S);
    ASSERT_FALSE(m().session().isModified());
    const QString saved = QString::fromUtf8(uitest::readFile(sPage));
    EXPECT_EQ(saved.count(u"Debian-Linux"_s), count);
}

TEST_F(SearchWindow, ReplaceTakesTheFoundTextOnlyAndUndoCellGivesItBack)
{
    open();
    const QList<QPair<int, int>> places = occurrences(u"paket"_s);
    ASSERT_GE(places.size(), 2);
    openSearch(u"paket"_s);
    QTest::keyClicks(window().edtWith, u"Buendel"_s);
    // Without an occurrence selected, Replace only finds the first one.
    editor().gotoRow(1);
    click(window().btnReplace);
    EXPECT_FALSE(m().session().isModified());
    ASSERT_EQ(editor().currentRow(), places.at(0).first);

    // The second click replaces the selected occurrence and moves on. Having at least two
    // occurrences means "Text found" can still be reported afterwards.
    click(window().btnReplace);
    const int row = places.at(0).first;
    QString once = targetsAtOpen.at(row - 1);
    // 5 is the length of "paket". A match at column 3, for example, replaces characters 3 to 7
    // with "Buendel".
    once.replace(places.at(0).second, 5, u"Buendel"_s);
    EXPECT_EQ(editor().targetText(row), once);
    EXPECT_TRUE(m().session().isModified());
    EXPECT_EQ(doc().ReadSegStatus(row - 1), tl::statUntranslated);
    EXPECT_EQ(info(), u"Text found"_s);

    // Back in the row the replacement was made in, Undo Cell takes it back.
    editor().gotoRow(row);
    keyInEditor(Qt::Key_U);
    EXPECT_EQ(editor().targetText(row), targetsAtOpen.at(row - 1));
}

TEST_F(SearchWindow, FinishedHidesTheWindowAndClosingThePageHidesIt)
{
    open();
    openSearch(u"x"_s);
    // OKBtn hides the window, and ResetDocument hides a window that was shown again.
    click(window().OKBtn);
    EXPECT_FALSE(window().isVisible());
    openSearch(u"y"_s);
    m().ResetDocument();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(SearchWindow, TheOptionsDialogTakesItsPlaceAndF1OpensTheHelp)
{
    open();
    openSearch(u"x"_s);
    QTest::keyClick(window().edtFor, Qt::Key_F1);
    // The help is not really opened; the running program records the URL in desktop.opened
    // instead.
    ASSERT_EQ(run->desktop.opened.size(), 1);
    EXPECT_TRUE(run->desktop.opened.first().toLocalFile().endsWith(u"/help/transloom.htm"_s));

    auto *options = m().findChild<tl::TfrmOptions *>();
    ASSERT_NE(options, nullptr);
    // Starts as true, so if the callback never runs the test fails instead of passing silently.
    bool searchShown = true;
    optionstest::whenShown(options, [&] {
        searchShown = window().isVisible();
        // Escape closes the options dialog, so that trigger() below can return.
        QTest::keyClick(options, Qt::Key_Escape);
    });
    uitest::action(m(), u"mnuOptions"_s)->trigger();
    EXPECT_FALSE(searchShown);
}

TEST_F(SearchWindow, ScreenshotIntoTheBuildFolder)
{
    open();
    openSearch(u"debian"_s);
    QTest::keyClicks(window().edtWith, u"Debian GNU/Linux"_s);
    click(window().btnFindFirst);
    ASSERT_EQ(info(), u"Text found"_s);
    const QImage shot = window().grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Falls back to the system temp folder when no build folder is known.
    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    EXPECT_TRUE(shot.save(folder + u"/transloom-search.png"_s));
}

// With the live view on, Replace All writes and shows the page once, not once per row.
TEST_F(SearchWindow, TheLiveViewIsRefreshedOnceAfterReplaceAll)
{
    // Destroys the first program before one with the live view is built, so the two never exist at
    // once.
    run.reset();
    start(true);
    open();
    tl::TRealtimeBrowser &live = m().realtimeBrowser();
    // The live view counts as settled only when a preview page is loaded and neither the view nor
    // the browser is still working.
    const auto settled = [&live] {
        return live.view().isShowingPreview() && live.view().isPageLoaded() &&
               !live.view().isLoading() && !live.isBusy();
    };
    ASSERT_TRUE(uitest::waitFor(settled, 60000));
    const int count = int(occurrences(u"debian"_s).size());
    ASSERT_GT(count, 5);

    QList<tl::TSaveKind> saves;
    // Connected with the main window as context, so the connection ends when that window is
    // destroyed.
    QObject::connect(&m().session(), &tl::TDocumentSession::documentSaved, &m(),
                     [&saves](const QString &, tl::TSaveKind kind) { saves.append(kind); });
    openSearch(u"debian"_s);
    QTest::keyClicks(window().edtWith, u"DEB"_s);
    click(window().btnFindFirst);
    run->ask.answers = {QMessageBox::Ok};
    click(window().btnReplaceAll);
    ASSERT_TRUE(uitest::waitFor(settled, 60000));
    // Exactly one save, of kind Preview, shows that the page was written once for the whole
    // Replace All.
    EXPECT_EQ(saves, QList<tl::TSaveKind>{tl::TSaveKind::Preview});
    EXPECT_EQ(run->ask.texts(), (QStringList{u"Finished.  %1 items replaced"_s.arg(count)}));
    // The copy shown is the one with the replacements.
    const QString copy = QString::fromUtf8(uitest::readFile(m().session().realtimeFile()));
    // Uses GE because the page may already hold "DEB" of its own, which makes count a lower bound.
    EXPECT_GE(copy.count(u"DEB"_s, Qt::CaseSensitive), count);
}

} // namespace
