/*
 * Tests TWideTextGrid, a string grid with its own in-place QPlainTextEdit editor, per-cell colour
 * and style tables, and rows that grow to fit wrapped text. The default tests build bare grids.
 * The WideTextGridTest fixture shows a 10-row, two-column grid of numbered cells, waits for it to
 * be exposed and settles it. Tests then drive the grid and editor with QTest key and mouse events
 * and compare cell text, backups, row heights, editor geometry and grabbed pixels. Most checks
 * call settle() first, because row heights and editor placement are only updated after the
 * viewport paints and queued events run.
 */
#include "googletest.h"

#include "clsWideTextGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using tl::TStringGrid;
using tl::TWideTextGrid;

namespace {

// Used only by textHeight. The word wrapping and tab expansion must match how the grid lays out
// cell text, or the exact RowHeight comparisons fail.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

// Paints pending regions now and lets queued placements run, until nothing moves.
void settle(TWideTextGrid &grid)
{
    // Always runs four rounds and does not test for stillness. repaint() paints at once, so height
    // changes found while painting get their queued follow-ups run by the processEvents of the
    // same round.
    for (int i = 0; i < 4; ++i) {
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

QRgb rgb(const QColor &colour)
{
    // Masks off alpha so the value compares with the 0xRRGGBB ints the getters return; for
    // example, opaque white 0xFFFFFFFF becomes 0xFFFFFF.
    return colour.rgb() & 0xFFFFFF;
}

// A fresh grid has 5 rows and 2 columns, editing off, and autoselect, CR and tab on.
TEST(WideTextGridDefaultsTest, PropertiesAsDesigned)
{
    TWideTextGrid grid;
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_TRUE(grid.autoselect());
    EXPECT_TRUE(grid.allowCR());
    EXPECT_TRUE(grid.allowTab());
    EXPECT_TRUE(grid.EditBorder());
    EXPECT_FALSE(grid.EditColorUse());
    EXPECT_FALSE(grid.EditEnabled());
    // bChanged is a public field, read directly.
    EXPECT_FALSE(grid.bChanged);
    const TStringGrid::TGridOptions options = grid.Options();
    EXPECT_TRUE(options.testFlag(TStringGrid::goTabs));
    EXPECT_TRUE(options.testFlag(TStringGrid::goThumbTracking));
    EXPECT_TRUE(options.testFlag(TStringGrid::goVertLine));
    EXPECT_TRUE(options.testFlag(TStringGrid::goFixedHorzLine));
    // goEditing starts cleared, which agrees with EditEnabled() being false.
    EXPECT_FALSE(options.testFlag(TStringGrid::goEditing));
}

// goEditing is one state with EditEnabled, and it is kept by the wide grid alone.
TEST(WideTextGridDefaultsTest, EditingOptionIsEditEnabled)
{
    TWideTextGrid grid;
    grid.SetOptions(grid.Options() | TStringGrid::goEditing);
    EXPECT_TRUE(grid.EditEnabled());
    EXPECT_TRUE(grid.Options().testFlag(TStringGrid::goEditing));
    // The qualified call reads the base grid's own options. goEditing is missing there, while
    // goTabs, checked next, does reach the base.
    EXPECT_FALSE(grid.TStringGrid::Options().testFlag(TStringGrid::goEditing))
        << "not passed to the base grid";
    EXPECT_TRUE(grid.TStringGrid::Options().testFlag(TStringGrid::goTabs));

    // Clearing the flag through SetOptions turns editing off, and SetEditEnabled sets the flag
    // again.
    grid.SetOptions(grid.Options() & ~TStringGrid::TGridOptions(TStringGrid::goEditing));
    EXPECT_FALSE(grid.EditEnabled());
    grid.SetEditEnabled(true);
    EXPECT_TRUE(grid.Options().testFlag(TStringGrid::goEditing));
}

// The colour, font colour, style and charset tables start at palette Base and Text, style 0 and
// charset 1. They are resized with the grid and keep the entries that are still in range.
TEST(WideTextGridDefaultsTest, AttributeTablesFollowTheGridSize)
{
    TWideTextGrid grid;
    // Palette colours become ints such as 0xRRGGBB so they can be compared with the getters'
    // results.
    const int base = int(rgb(grid.palette().color(QPalette::Base)));
    const int text = int(rgb(grid.palette().color(QPalette::Text)));
    EXPECT_EQ(grid.GetCellColor(0, 0), base);
    EXPECT_EQ(grid.GetCellColor(1, 4), base);
    EXPECT_EQ(grid.GetCellFontColor(1, 4), text);
    EXPECT_EQ(grid.GetCellStyle(1, 4), 0);
    EXPECT_EQ(grid.GetCellCharset(1, 4), 1);

    // As the checks below show, the third argument is read back as the charset (0), the first
    // colour as the font colour (1,2,3 → 0x010203) and the second as the cell colour (166,202,240
    // → 0xA6CAF0).
    grid.SetCellStyle(1, 2, 0, TWideTextGrid::csBold | TWideTextGrid::csStrikeOut, QColor(1, 2, 3),
                      QColor(166, 202, 240));
    grid.SetRowCount(20);
    grid.SetColCount(3);
    EXPECT_EQ(grid.GetCellColor(1, 2), 0xA6CAF0) << "kept when the grid grows";
    EXPECT_EQ(grid.GetCellFontColor(1, 2), 0x010203);
    EXPECT_EQ(grid.GetCellStyle(1, 2), TWideTextGrid::csBold | TWideTextGrid::csStrikeOut);
    EXPECT_EQ(grid.GetCellCharset(1, 2), 0);
    EXPECT_EQ(grid.GetCellColor(1, 19), base) << "new rows get the defaults";
    EXPECT_EQ(grid.GetCellColor(2, 0), base) << "new columns get the defaults";

    // Shrinking to 3 rows still leaves row 2 in range, so its entry survives.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetCellColor(1, 2), 0xA6CAF0) << "kept when the grid shrinks";
}

struct ColourCase
{
    const char *name;
    int col;
    int row;
};

class WideTextGridColourBeyondTest : public ::testing::TestWithParam<ColourCase>
{
};

// With 4 rows and 2 columns, the valid cells are col 0..1 and row 0..3. Anything outside them
// gives -1 from both colour getters instead of a colour.
TEST_P(WideTextGridColourBeyondTest, AnswersMinusOne)
{
    TWideTextGrid grid;
    grid.SetRowCount(4);
    EXPECT_EQ(grid.GetCellColor(GetParam().col, GetParam().row), -1);
    EXPECT_EQ(grid.GetCellFontColor(GetParam().col, GetParam().row), -1);
}

// The cases cover one past each end, a row far below, and a negative index on each axis.
INSTANTIATE_TEST_SUITE_P(Cells, WideTextGridColourBeyondTest,
                         ::testing::Values(ColourCase{"RowAfterLast", 1, 4},
                                           ColourCase{"FarBelow", 0, 1000},
                                           ColourCase{"ColumnAfterLast", 2, 1},
                                           ColourCase{"NegativeRow", 0, -1},
                                           ColourCase{"NegativeColumn", -1, 0}),
                         tltest::TRowName());

class WideTextGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no frame, the viewport sits at the widget's origin, so CellRect coordinates can
        // index the grab() image and the editor geometry directly.
        grid.setFrameShape(QFrame::NoFrame);
        // Row 0 is the header, so rows 1..9 hold data.
        grid.SetRowCount(10);
        grid.SetColWidth(0, 40);
        grid.SetColWidth(1, 220);
        grid.resize(300, 300);
        // Column 0 gets the row number and column 1 gets "row N". The header row stays empty.
        for (int r = 1; r < grid.RowCount(); ++r) {
            grid.SetCell(0, r, QString::number(r));
            grid.SetCell(1, r, QStringLiteral("row %1").arg(r));
        }
        grid.show();
        // An ASSERT in SetUp stops the test if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        settle(grid);
    }

    // Editor() is dereferenced without a check, so it must never return null for this grid.
    QPlainTextEdit &editor() const { return *grid.Editor(); }

    // Starts editing the cell (1, row) with the caret at the end of its text.
    void editRow(int row)
    {
        // The order matters. The editor is only placed and shown after the cell is current,
        // scrolled into view and painted, so focus and keys must come after settle().
        grid.SetEditEnabled(true);
        ASSERT_TRUE(grid.SetCurrentCell(1, row));
        grid.MakeRowVisible(row);
        settle(grid);
        ASSERT_TRUE(editor().isVisible());
        editor().setFocus();
        // Ctrl+End drops the autoselected text, so the typed keys add to the cell's text instead
        // of replacing it.
        QTest::keyClick(&editor(), Qt::Key_End, Qt::ControlModifier);
    }

    // Height of a text as the cells measure it: word-wrapped in the column less 3 pixels.
    int textHeight(const QString &text, int col = 1) const
    {
        // The very tall rectangle keeps the height from being clipped. With column 1 at 220, the
        // text wraps at 217 pixels.
        return QFontMetrics(grid.font())
            .boundingRect(QRect(0, 0, grid.ColWidth(col) - 3, 100000), kTextFlags, text)
            .height();
    }

    TWideTextGrid grid;
};

TEST_F(WideTextGridTest, EditEnabledShowsAndHidesTheEditor)
{
    // The editor stays hidden until editing is enabled. It then appears on the current cell, which
    // starts at (1, 1).
    EXPECT_FALSE(editor().isVisible());
    grid.SetEditEnabled(true);
    settle(grid);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(editor().isEnabled());
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 1"));
    EXPECT_EQ(editor().textCursor().selectedText(), QStringLiteral("row 1")) << "autoselect";

    // Turning editing off hides and disables the editor at once, without a settle.
    grid.SetEditEnabled(false);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_FALSE(editor().isEnabled());
}

TEST_F(WideTextGridTest, EditorLiesOverTheCurrentCell)
{
    grid.SetEditEnabled(true);
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    settle(grid);
    const QRect cell = grid.CellRect(1, 3);
    // The editor reaches one pixel above, one below and one to the right of the cell. For example,
    // a cell at (40,30,220,20) gives an editor at (40,29,221,22).
    EXPECT_EQ(editor().geometry(),
              QRect(cell.left(), cell.top() - 1, cell.width() + 1, cell.height() + 2));
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 3"));
}

TEST_F(WideTextGridTest, EditorHiddenWhileItsCellIsScrolledAway)
{
    // 200 rows, so that top row 100 puts row 2 well out of view.
    grid.SetRowCount(200);
    editRow(2);
    QTest::keyClicks(&editor(), QStringLiteral(" edited"));
    grid.SetTopRow(100);
    settle(grid);
    EXPECT_FALSE(editor().isVisible());
    grid.SetTopRow(1);
    settle(grid);
    EXPECT_TRUE(editor().isVisible());
    // The hidden editor keeps its text, and the edit is already in the cell.
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 2 edited"));
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("row 2 edited"));
}

// While nothing is being typed, the editor reloads a cell that the owner changes through SetCell.
TEST_F(WideTextGridTest, CellChangedByOwnerIsLoadedWhenNotBeingEdited)
{
    grid.SetEditEnabled(true);
    settle(grid);
    grid.SetCell(1, 1, QStringLiteral("from the owner"));
    settle(grid);
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("from the owner"));
}

// A settle between keystrokes must not reset the caret or the text. Otherwise "cd" would not land
// after "ab".
TEST_F(WideTextGridTest, TypingKeepsCaretWhileTheGridRepaints)
{
    editRow(1);
    QTest::keyClicks(&editor(), QStringLiteral("ab"));
    settle(grid);
    QTest::keyClicks(&editor(), QStringLiteral("cd"));
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1abcd"));
}

TEST_F(WideTextGridTest, ThreeLinesMakeTheRowThreeLinesHigh)
{
    // A small default height lets the text, not the default, decide the row height: text height
    // plus 5.
    grid.SetDefaultRowHeight(10);
    editRow(1);
    const int oneLine = grid.RowHeight(1);
    EXPECT_EQ(oneLine, textHeight(QStringLiteral("row 1")) + 5);

    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), QStringLiteral("two"));
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), QStringLiteral("three"));
    settle(grid);
    const QString text = QStringLiteral("row 1\ntwo\nthree");
    ASSERT_EQ(grid.Cell(1, 1), text);
    EXPECT_EQ(grid.RowHeight(1), textHeight(text) + 5);
    // Three lines must be at least three font lines tall, plus the same 5.
    EXPECT_GE(grid.RowHeight(1), 3 * QFontMetrics(grid.font()).height() + 5);
    EXPECT_EQ(editor().height(), grid.RowHeight(1) + 2) << "the editor grows with its row";
    // QRect::bottom() is top+height-1, so the next row starting at bottom()+2 leaves one pixel of
    // grid line between the rows.
    EXPECT_EQ(grid.CellRect(1, 2).top(), grid.CellRect(1, 1).bottom() + 2);

    // The loop presses Backspace ten times, the length of "\ntwo\nthree", to get back to "row 1".
    // The row and editor then shrink back.
    for (int i = 0; i < QStringLiteral("\ntwo\nthree").size(); ++i)
        QTest::keyClick(&editor(), Qt::Key_Backspace);
    settle(grid);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1"));
    EXPECT_EQ(grid.RowHeight(1), oneLine);
    EXPECT_EQ(editor().height(), oneLine + 2);
}

TEST_F(WideTextGridTest, RowsAreAtLeastDefaultHeightPlusFive)
{
    grid.SetDefaultRowHeight(40);
    settle(grid);
    // 40 + 5 = 45.
    EXPECT_EQ(grid.RowHeight(1), 45);
    EXPECT_EQ(grid.RowHeight(0), 45) << "header row too";
}

TEST_F(WideTextGridTest, FinalLineBreakCountsAsALine)
{
    grid.SetDefaultRowHeight(5);
    // A trailing line break counts as a second line, so "a\n" is as tall as "a\nb".
    grid.SetCell(1, 1, QStringLiteral("a\n"));
    grid.SetCell(1, 2, QStringLiteral("a\nb"));
    grid.SetCell(1, 3, QStringLiteral("a"));
    settle(grid);
    EXPECT_EQ(grid.RowHeight(1), grid.RowHeight(2));
    EXPECT_GT(grid.RowHeight(1), grid.RowHeight(3));
}

TEST_F(WideTextGridTest, LongTextWrapsIntoTheColumn)
{
    grid.SetDefaultRowHeight(5);
    // 150 characters wrap over more than three lines in 217 pixels. At 2000 pixels wide they fit
    // in less than two lines plus 5.
    grid.SetCell(1, 1, QStringLiteral("word ").repeated(30));
    settle(grid);
    EXPECT_GT(grid.RowHeight(1), 3 * QFontMetrics(grid.font()).height());
    grid.SetColWidth(1, 2000);
    settle(grid);
    EXPECT_LT(grid.RowHeight(1), 2 * QFontMetrics(grid.font()).height() + 5);
}

TEST_F(WideTextGridTest, WithoutCRPastedLineBreakBecomesSpace)
{
    grid.SetAllowCR(false);
    editRow(1);
    // With CR off, the pasted newline and tab both become spaces, and the current row does not
    // move.
    QApplication::clipboard()->setText(QStringLiteral(" one\ntwo\tthree"));
    QTest::keyClick(&editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1 one two three"));
    EXPECT_EQ(editor().toPlainText(), grid.Cell(1, 1));
    EXPECT_EQ(editor().textCursor().position(), grid.Cell(1, 1).size()) << "caret stays at the end";
    EXPECT_EQ(grid.Row(), 1);
}

struct RowKeyCase
{
    const char *name;
    bool allowCR;
    int startRow;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
};

class WideTextGridRowKeyTest : public WideTextGridTest,
                               public ::testing::WithParamInterface<RowKeyCase>
{
};

// After each key, the current row and the editor's text follow the move, the focus stays in the
// editor, and bChanged stays false because moving is not an edit.
TEST_P(WideTextGridRowKeyTest, EditorKeysMoveBetweenRows)
{
    const RowKeyCase &c = GetParam();
    grid.SetAllowCR(c.allowCR);
    editRow(c.startRow);
    QTest::keyClick(&editor(), c.key, c.modifiers);
    settle(grid);
    EXPECT_EQ(grid.Row(), c.row);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(editor().hasFocus());
    EXPECT_EQ(editor().toPlainText(), grid.Cell(1, c.row)) << "the editor moved along";
    EXPECT_FALSE(grid.bChanged);
}

// With CR off, Enter moves down and Shift+Enter moves up, stopping at rows 9 and 1. PageDown and
// PageUp move one row even with CR on. The last case is the move from row 8 to row 9 named as
// going below the view.
INSTANTIATE_TEST_SUITE_P(
    Keys, WideTextGridRowKeyTest,
    ::testing::Values(
        RowKeyCase{"EnterWithoutCR", false, 2, Qt::Key_Return, {}, 3},
        RowKeyCase{"EnterOnLastRow", false, 9, Qt::Key_Return, {}, 9},
        RowKeyCase{"ShiftEnterWithoutCR", false, 2, Qt::Key_Return, Qt::ShiftModifier, 1},
        RowKeyCase{"ShiftEnterOnFirstRow", false, 1, Qt::Key_Return, Qt::ShiftModifier, 1},
        RowKeyCase{"PageDown", true, 4, Qt::Key_PageDown, {}, 5},
        RowKeyCase{"PageUp", true, 4, Qt::Key_PageUp, {}, 3},
        RowKeyCase{"EnterToRowBelowView", false, 8, Qt::Key_Return, {}, 9}),
    tltest::TRowName());

// With CR on, Enter inserts a line break. The backup is taken at the first change, so it holds the
// text from before the break.
TEST_F(WideTextGridTest, EnterWithCRBreaksTheLine)
{
    editRow(2);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), QStringLiteral("x"));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("row 2\nx"));
    EXPECT_EQ(grid.CellBackup(1, 2), QStringLiteral("row 2")) << "the break was the first change";
}

// The backup is the cell's text at the first changing key. Ctrl+U swaps the cell text with the
// backup, and a second press swaps them back, while the focus stays in the editor.
TEST_F(WideTextGridTest, CtrlUTogglesBetweenTextAtFirstKeyAndTheEdit)
{
    editRow(1);
    QTest::keyClicks(&editor(), QStringLiteral("X"));
    QTest::keyClick(&editor(), Qt::Key_Left);
    QTest::keyClicks(&editor(), QStringLiteral("Y"));
    ASSERT_EQ(grid.Cell(1, 1), QStringLiteral("row 1YX"));
    EXPECT_EQ(grid.CellBackup(1, 1), QStringLiteral("row 1"));
    EXPECT_TRUE(grid.bChanged);

    QTest::keyClick(&editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1"));
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 1"));
    EXPECT_EQ(grid.CellBackup(1, 1), QStringLiteral("row 1YX"));
    EXPECT_TRUE(editor().hasFocus());

    QTest::keyClick(&editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1YX"));
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 1YX"));
    EXPECT_EQ(grid.CellBackup(1, 1), QStringLiteral("row 1"));
}

// The editor takes Ctrl+U even when a window action has the same shortcut, so the action never
// fires.
TEST_F(WideTextGridTest, CtrlUIsTheEditorsOverAWindowShortcut)
{
    QWidget window;
    QAction action(&window);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    window.addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    grid.setParent(&window);
    // Declared after window, so it runs first and takes the fixture's grid back before the
    // window's destructor deletes its child widgets.
    const auto giveBack = qScopeGuard([this] { grid.setParent(nullptr); });
    window.resize(320, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editRow(1);
    QTest::keyClicks(&editor(), QStringLiteral("X"));
    QTest::keyClick(&editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1"));
    EXPECT_EQ(triggered.count(), 0);
}

// Each cell gets its own backup. After moving to row 2, the first change takes a fresh backup
// there, and Ctrl+U restores only row 2.
TEST_F(WideTextGridTest, BackupIsTakenAgainOnEachNewCell)
{
    editRow(1);
    QTest::keyClicks(&editor(), QStringLiteral("A"));
    // CR is turned off in mid-edit so that Return moves to the next row.
    grid.SetAllowCR(false);
    QTest::keyClick(&editor(), Qt::Key_Return);
    ASSERT_EQ(grid.Row(), 2);
    QTest::keyClick(&editor(), Qt::Key_End);
    QTest::keyClicks(&editor(), QStringLiteral("B"));
    EXPECT_EQ(grid.CellBackup(1, 1), QStringLiteral("row 1"));
    EXPECT_EQ(grid.CellBackup(1, 2), QStringLiteral("row 2"));
    QTest::keyClick(&editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("row 2"));
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("row 1A"));
}

// Caret and modifier keys take no backup and leave bChanged false. Delete counts as a change.
TEST_F(WideTextGridTest, NavigationKeysDoNotCountAsChanges)
{
    editRow(1);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up,
                        Qt::Key_Down, Qt::Key_Shift, Qt::Key_Control})
        QTest::keyClick(&editor(), key);
    EXPECT_FALSE(grid.bChanged);
    EXPECT_EQ(grid.CellBackup(1, 1), QString());
    QTest::keyClick(&editor(), Qt::Key_Delete);
    EXPECT_TRUE(grid.bChanged);
    EXPECT_EQ(grid.CellBackup(1, 1), QStringLiteral("row 1"));
}

// With allowTab off, Tab and Backtab on the grid move one row down or up in the same column.
TEST_F(WideTextGridTest, GridTabMovesRowsWithoutAllowTab)
{
    grid.SetEditEnabled(true);
    grid.SetAllowTab(false);
    ASSERT_TRUE(grid.SetCurrentCell(1, 4));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Col(), 1);
    QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_TRUE(grid.hasFocus());

    // The editor does the same instead of taking the TAB.
    editor().setFocus();
    // The editor inserts no tab and leaves the focus where it is.
    QTest::keyClick(&editor(), Qt::Key_Tab);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Cell(1, 4), QStringLiteral("row 4"));
    QTest::keyClick(&editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_TRUE(editor().hasFocus());
}

// allowTab is on by default, so Tab moves one column. A third column gives Tab a cell to move to.
TEST_F(WideTextGridTest, GridTabMovesCellsWithAllowTab)
{
    grid.SetColCount(3);
    ASSERT_TRUE(grid.SetCurrentCell(1, 4));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 4);
}

// With allowTab on, the editor inserts the tab character into the cell.
TEST_F(WideTextGridTest, EditorTakesTabWithAllowTab)
{
    editRow(3);
    QTest::keyClick(&editor(), Qt::Key_Tab);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Cell(1, 3), QStringLiteral("row 3\t"));
}

// With editing on, an arrow key on the grid moves the row and then hands the focus to the editor.
TEST_F(WideTextGridTest, KeysOnTheGridGoToTheEditor)
{
    grid.SetEditEnabled(true);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(editor().hasFocus());

    grid.setFocus();
    // A character typed on the grid goes to the editor and replaces the autoselected text.
    QTest::keyClicks(&grid, QStringLiteral("z"));
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("z")) << "typed over the selected text";
    EXPECT_TRUE(editor().hasFocus());
    EXPECT_TRUE(grid.bChanged);
}

TEST_F(WideTextGridTest, ClickPlacesEditorOnTheClickedCell)
{
    grid.SetEditEnabled(true);
    settle(grid);
    // A click at a cell's centre makes that cell current and places the editor on it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 4).center());
    settle(grid);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().geometry().top(), grid.CellRect(1, 4).top() - 1);
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("row 4"));
}

TEST_F(WideTextGridTest, CellStyleColoursReachTheDrawing)
{
    // A 20-point font makes the glyphs big enough to leave pixels in the font colour.
    QFont big = grid.font();
    big.setPointSize(20);
    grid.setFont(big);
    grid.SetCell(1, 3, QStringLiteral("MMMM"));
    grid.SetCellStyle(1, 3, 1, TWideTextGrid::csBold, QColor(0, 255, 0), QColor(200, 30, 40));
    // A fixed cell given its own colour is still drawn with the button face.
    grid.SetCellStyle(0, 5, 1, 0, QColor(0, 0, 0), QColor(10, 20, 250));
    settle(grid);

    const QImage image = grid.grab().toImage();
    const QRect cell = grid.CellRect(1, 3);
    ASSERT_FALSE(cell.isEmpty());
    // Two pixels in from the bottom-right corner is background, in the cell colour 200,30,40 =
    // 0xC81E28.
    EXPECT_EQ(image.pixel(cell.bottomRight() - QPoint(2, 2)) & 0xFFFFFF, 0xC81E28u);
    bool fontColourFound = false;
    // Any exactly green pixel in the cell is enough, and the scan stops at the first one.
    for (int y = cell.top(); y <= cell.bottom() && !fontColourFound; ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x00FF00) {
                fontColourFound = true;
                break;
            }
        }
    }
    EXPECT_TRUE(fontColourFound) << "text in the cell's font colour";
    // Fixed cells keep the button face.
    const QRect fixed = grid.CellRect(0, 5);
    EXPECT_EQ(image.pixel(fixed.bottomRight() - QPoint(2, 2)) & 0xFFFFFF,
              rgb(grid.palette().color(QPalette::Button)));

    // The editor takes the cell's colours, or EditColor when asked to.
    grid.SetEditEnabled(true);
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    settle(grid);
    EXPECT_EQ(rgb(editor().palette().color(QPalette::Base)), 0xC81E28u);
    EXPECT_EQ(rgb(editor().palette().color(QPalette::Text)), 0x00FF00u);
    EXPECT_TRUE(editor().font().bold());
    // With EditColorUse on, EditColor replaces the editor's Base at once, and the grabbed image
    // shows it 3 pixels inside the editor's corner.
    grid.SetEditColor(QColor(0xFE, 0xFE, 0xEF));
    grid.SetEditColorUse(true);
    EXPECT_EQ(rgb(editor().palette().color(QPalette::Base)), 0xFEFEEFu);
    const QImage withEditor = grid.grab().toImage();
    const QPoint inside = editor().geometry().bottomRight() - QPoint(3, 3);
    EXPECT_EQ(withEditor.pixel(inside) & 0xFFFFFF, 0xFEFEEFu);
}

TEST_F(WideTextGridTest, EditBorder)
{
    grid.SetEditEnabled(true);
    settle(grid);
    // EditBorder switches the editor's frame between a box and no frame.
    EXPECT_EQ(editor().frameShape(), QFrame::Box);
    grid.SetEditBorder(false);
    EXPECT_EQ(editor().frameShape(), QFrame::NoFrame);
}

TEST_F(WideTextGridTest, OnlyVisibleRowsAreMeasured)
{
    // 5000 rows. Row 4000 keeps the default height until it is scrolled into view and painted.
    grid.SetRowCount(5000);
    grid.SetCell(1, 4000, QStringLiteral("a\nb\nc\nd"));
    settle(grid);
    EXPECT_EQ(grid.RowHeight(4000), grid.DefaultRowHeight()) << "never shown, never measured";
    grid.MakeRowVisible(4000);
    settle(grid);
    // Once shown, row 4000 is measured. CellRect's height equal to RowHeight shows the whole row
    // is in view.
    EXPECT_GT(grid.RowHeight(4000), grid.DefaultRowHeight() + 5);
    EXPECT_EQ(grid.CellRect(1, 4000).height(), grid.RowHeight(4000)) << "shown whole";
}

} // namespace
