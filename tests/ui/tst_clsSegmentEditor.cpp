// The segment editor on its own, as the coming aids use it: what it announces while the
// translator works, and the functions they call to walk rows, select and type.

#include "googletest.h"

#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "uiTestUtil.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Each test gets a three-sentence page loaded into doc and shown in a visible 900×600 editor. The
// rows of the three units are found by their source text and follow one another. Grid row i
// corresponds to document unit i−1, so DisplayTgtText takes the row minus one.
class SegmentEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString page =
            uitest::writeFile(dir.filePath(u"page.htm"_s),
                              uitest::pageOf({u"Hello world."_s, u"Second <b>bold</b> part here?"_s,
                                              u"Last one."_s}));
        ASSERT_TRUE(doc.LoadFromFile(page));
        editor.resize(900, 600);
        editor.show();
        // The window is exposed before the document is shown and before clickCell uses the grid's
        // cell rectangles.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.showDocument();
        iHello = uitest::rowOf(editor, u"Hello world."_s);
        iSecond = iHello + 1;
        iLast = iSecond + 1;
        // Row 0 is not a unit row, so the first unit's row must be above zero.
        ASSERT_GT(iHello, 0);
        ASSERT_EQ(editor.sourceText(iLast), u"Last one."_s);
    }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(editor, u"stGrid"_s); }
    tl::TTargetEditor *inplace()
    {
        return uitest::child<tl::TTargetEditor>(editor, u"xmemInplace"_s);
    }
    void clickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        grid()->viewport()->repaint();
        // Clicks the centre of the cell rectangle after a forced repaint of the viewport.
        QTest::mouseClick(grid()->viewport(), button, {}, grid()->CellRect(col, row).center());
    }

    QTemporaryDir dir;
    tl::TTransDoc doc;
    // doc is declared before editor, so it is constructed first and destroyed after the editor
    // that refers to it.
    tl::TSegmentEditor editor{doc};
    int iHello = -1;
    int iSecond = -1;
    int iLast = -1;
};

TEST_F(SegmentEditor, OpensRowOneAndAnnouncesEveryRowOpened)
{
    EXPECT_EQ(editor.currentRow(), 1);
    QSignalSpy opened(&editor, &tl::TSegmentEditor::rowOpened);
    editor.gotoRow(iSecond);
    // Return moves the open row from iSecond to iLast. The later gotoRow(iLast) therefore finds
    // that row already open, and the spy holds two entries.
    QTest::keyClick(inplace(), Qt::Key_Return);
    // The row already open is not opened again.
    editor.gotoRow(iLast);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0][0].toInt(), iSecond);
    EXPECT_EQ(opened[1][0].toInt(), iLast);
}

TEST_F(SegmentEditor, TypingAnnouncesTheEditAndTheStatusOnce)
{
    editor.gotoRow(iHello);
    QSignalSpy edited(&editor, &tl::TSegmentEditor::targetEdited);
    QSignalSpy status(&editor, &tl::TSegmentEditor::statusChanged);
    QSignalSpy finished(&editor, &tl::TSegmentEditor::editFinished);
    QTest::keyClicks(inplace(), u"Hola"_s);
    // One targetEdited for each of the four keys, but only one statusChanged, when the row turns
    // translated.
    EXPECT_EQ(edited.size(), 4);
    EXPECT_EQ(edited.last()[0].toInt(), iHello);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0][0].toInt(), iHello);
    EXPECT_EQ(editor.status(iHello), tl::statTranslated);
    // Finished when the row is left, not at every key.
    EXPECT_EQ(finished.size(), 0);
    QTest::keyClick(inplace(), Qt::Key_Return);
    EXPECT_EQ(finished.size(), 1);
    // Leaving a row without an edit finishes nothing.
    QTest::keyClick(inplace(), Qt::Key_Return);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SegmentEditor, UndoCellIsAnEditThatFinishes)
{
    editor.gotoRow(iHello);
    QTest::keyClicks(inplace(), u"Hola"_s);
    QSignalSpy edited(&editor, &tl::TSegmentEditor::targetEdited);
    QSignalSpy finished(&editor, &tl::TSegmentEditor::editFinished);
    editor.UndoCell();
    // The target starts as a copy of the source. UndoCell brings back "Hello world.", and that
    // counts as one edit that also finishes.
    EXPECT_EQ(editor.targetText(iHello), u"Hello world."_s);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SegmentEditor, StatusChangesAnnounceTheirRowOrZeroForAll)
{
    QSignalSpy status(&editor, &tl::TSegmentEditor::statusChanged);
    // Clicking column 0 changes that row's status and announces the row. markAll then announces
    // once with 0, meaning every row.
    clickCell(0, iSecond);
    editor.markAll(tl::statProtected);
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0][0].toInt(), iSecond);
    EXPECT_EQ(status[1][0].toInt(), 0);
    EXPECT_EQ(editor.status(iLast), tl::statProtected);
}

TEST_F(SegmentEditor, TargetTextWrittenFromOutsideShowsInTheOpenRow)
{
    editor.gotoRow(iLast);
    QSignalSpy edited(&editor, &tl::TSegmentEditor::targetEdited);
    // Column 3 is the target. The text shows in the in-place editor and in memTarget, goes to unit
    // iLast−1 of the document and is announced once.
    editor.SetTargetCell(3, iLast, u"Fin."_s, true);
    EXPECT_EQ(inplace()->storedText(), u"Fin."_s);
    EXPECT_EQ(uitest::child<tl::TTargetEditor>(editor, u"memTarget"_s)->storedText(), u"Fin."_s);
    EXPECT_EQ(doc.DisplayTgtText(iLast - 1), u"Fin."_s);
    EXPECT_EQ(edited.size(), 1);
}

TEST_F(SegmentEditor, SearchSelectsInTheSourceBoxAndTheTargetEditors)
{
    editor.gotoRow(iSecond);
    // "bold" sits after the first mark: the part marks count as one character each.
    const int at = int(editor.sourceText(iSecond).indexOf(u"bold"_s));
    editor.selectInSource(at, 4);
    EXPECT_EQ(editor.selectedSourceText(), u"bold"_s);
    editor.selectInTarget(at, 4);
    EXPECT_EQ(editor.selectedTargetText(), u"bold"_s);
    EXPECT_EQ(uitest::selectedText(uitest::child<tl::TTargetEditor>(editor, u"memTarget"_s)),
              u"bold"_s);
    EXPECT_EQ(editor.currentPart(), 1);
}

TEST_F(SegmentEditor, TypedTextReplacesTheSelectionLikeAReplacementButKeepsTheStatus)
{
    editor.gotoRow(iSecond);
    const int at = int(editor.targetText(iSecond).indexOf(u"part"_s));
    editor.selectInTarget(at, 4);
    QSignalSpy status(&editor, &tl::TSegmentEditor::statusChanged);
    EXPECT_TRUE(editor.typeText(u"piece"_s));
    EXPECT_TRUE(editor.targetText(iSecond).contains(u"piece here?"_s));
    EXPECT_EQ(doc.DisplayTgtText(iSecond - 1), editor.targetText(iSecond));
    EXPECT_EQ(status.size(), 0);
    // A selection over a mark is refused.
    editor.selectInTarget(0, at);
    EXPECT_FALSE(editor.typeText(u"x"_s));
}

TEST_F(SegmentEditor, GlossaryKeysAreAnnouncedForTheGlossaryToAnswer)
{
    editor.gotoRow(iHello);
    // Connected before the spy: unshifted F3 makes this handler type "Welt" over the selectAll
    // selection. Shift+F5 is only announced, as 5 with shift true.
    QObject::connect(&editor, &tl::TSegmentEditor::glossaryKeyPressed, &editor,
                     [this](int n, bool shift) {
                         if (n == 3 && !shift)
                             editor.typeText(u"Welt"_s);
                     });
    QSignalSpy keys(&editor, &tl::TSegmentEditor::glossaryKeyPressed);
    inplace()->selectAll();
    QTest::keyClick(inplace(), Qt::Key_F3);
    QTest::keyClick(inplace(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[1][0].toInt(), 5);
    EXPECT_TRUE(keys[1][1].toBool());
    EXPECT_EQ(editor.targetText(iHello), u"Welt"_s);
    // A glossary term typed in is the translator's edit.
    EXPECT_EQ(editor.status(iHello), tl::statTranslated);
}

TEST_F(SegmentEditor, HintFontsAndTheSourceHeaderAreAnnounced)
{
    QSignalSpy hint(&editor, &tl::TSegmentEditor::hintChanged);
    QSignalSpy fonts(&editor, &tl::TSegmentEditor::fontsChanged);
    QSignalSpy header(&editor, &tl::TSegmentEditor::sourceHeaderMenuRequested);
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    uitest::child<tl::TTargetEditor>(editor, u"memTarget"_s)->setFocus();
    QApplication::processEvents();
    // Focus moves to memTarget first and back to the in-place editor, so the last hint is the
    // in-place editor's.
    inplace()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(hint.isEmpty());
    EXPECT_EQ(hint.last()[0].toString(), u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s);

    QFont big = editor.font();
    big.setPointSize(20);
    editor.setFonts(big, big);
    // Setting the same fonts a second time announces nothing more.
    editor.setFonts(big, big);
    EXPECT_EQ(fonts.size(), 1);
    EXPECT_EQ(uitest::child<QPlainTextEdit>(editor, u"memLine"_s)->font().pointSize(), 20);

    // A right click on column 2 of row 0 asks for the source header menu.
    clickCell(2, 0, Qt::RightButton);
    EXPECT_EQ(header.size(), 1);
}

TEST_F(SegmentEditor, ClearLeavesNoRowToEdit)
{
    editor.clear();
    EXPECT_FALSE(editor.isShowingDocument());
    EXPECT_EQ(editor.currentRow(), 0);
    // The grid keeps its 50 rows after clear, but the current row is 0 and the grid is disabled.
    // Typing is refused and markAll announces nothing.
    EXPECT_EQ(editor.rowCount(), 50);
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_FALSE(editor.typeText(u"x"_s));
    QSignalSpy status(&editor, &tl::TSegmentEditor::statusChanged);
    editor.markAll(tl::statTranslated);
    EXPECT_TRUE(status.isEmpty());
}

} // namespace
