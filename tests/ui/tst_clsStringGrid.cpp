/*
 * Drives a shown TStringGrid through scrolling, hit tests, selection, keys, row heights and
 * painting, and checks its geometry and signals against pixel figures that follow from fixed row
 * and column sizes. StringGridTest builds a frameless 5-column, 100-row grid exactly 135 pixels
 * high and writes each row's number into column 0. StringGridKeyTest reuses that setup for a table
 * of key presses. StringGridPaintTest builds a 5000-row grid whose drawing callback records every
 * drawn cell and resizes odd rows to 40 pixels, so a row's height is known only once it is
 * painted; settle() lets those changes be laid out before the checks.
 */
#include "googletest.h"

#include "clsStringGrid.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <map>

using tl::TStringGrid;

namespace {

// Rows are 24 pixels plus a one-pixel grid line; the view is 135 pixels high, so under the
// header row (0..24) rows start at 25, 50, 75, 100 and end inside the view, and the fifth
// (125..148) is cut: four scrollable rows are fully visible.
constexpr int kViewHeight = 135;
// Distance from one row's top to the next at the default 24-pixel height. Columns likewise step by
// 65, a 64-pixel column plus its line, as the expected rectangles below show.
constexpr int kRowPitch = 25;
// Equals VisibleRowCount at this size. It is both the page step and the gap between RowCount and
// the scroll maximum, e.g. 100 - 4 = 96.
constexpr int kFullRows = 4;

// Paints pending regions now and lets queued layout notices run, until nothing moves.
void settle(TStringGrid &grid)
{
    // repaint runs the drawing callbacks at once, and those may call SetRowHeight. processEvents
    // then delivers what the grid queued in response, so a height found in one paint is laid out
    // and painted in the next round. Four is a fixed bound, not a test that the grid has stopped
    // moving.
    for (int i = 0; i < 4; ++i) {
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

class StringGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a frame the viewport is the whole widget, which the height assertion below
        // relies on and which puts cell (0, 0) at the viewport origin.
        grid.setFrameShape(QFrame::NoFrame);
        grid.SetColCount(5);
        grid.SetRowCount(100);
        grid.resize(400, kViewHeight);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ASSERT_EQ(grid.viewport()->height(), kViewHeight);
        for (int r = 0; r < grid.RowCount(); ++r)
            grid.SetCell(0, r, QString::number(r));
    }

    // Centre of a cell of the given column and scrollable row at the current top row.
    QPoint cellCentre(int col, int row) const
    {
        // Useful only for cells on screen: CellRect is empty for any cell scrolled out or outside
        // the grid.
        const QRect rect = grid.CellRect(col, row);
        return rect.center();
    }

    TStringGrid grid;
};

// Row 0 and column 0 are fixed, so the top row, current row and current column all start at the
// first scrollable index, 1.
TEST_F(StringGridTest, StartsAtFirstScrollableRow)
{
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.VisibleRowCount(), kFullRows);
}

TEST_F(StringGridTest, ScrollBarValueIsTopRow)
{
    QSignalSpy spy(&grid, &TStringGrid::topRowChanged);
    grid.SetTopRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 10);

    // Writing the scroll bar moves the grid as well, so its value and TopRow stay one state in
    // both directions.
    grid.verticalScrollBar()->setValue(20);
    EXPECT_EQ(grid.TopRow(), 20);
}

TEST_F(StringGridTest, ScrollRangeEndsWithAFullLastPage)
{
    // Rows 96..99 fill the view; scrolling further would only show empty space.
    EXPECT_EQ(grid.verticalScrollBar()->minimum(), 1);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 100 - kFullRows);
    // Out-of-range requests are clamped, 1000 to 96 and -5 to 1, not refused.
    grid.SetTopRow(1000);
    EXPECT_EQ(grid.TopRow(), 100 - kFullRows);
    grid.SetTopRow(-5);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(StringGridTest, ScrollRangeFollowsRowCount)
{
    grid.SetRowCount(3);
    // Rows 1 and 2 fit in the view, so the range collapses to its minimum of 1.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 1);
    grid.SetRowCount(50);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 50 - kFullRows);
}

TEST_F(StringGridTest, CellRectOfVisibleCells)
{
    grid.SetTopRow(10);
    // Header row stays at the top; row 10 comes right under it.
    EXPECT_EQ(grid.CellRect(1, 0), QRect(65, 0, 64, 24));
    // With row 10 on top it takes the first scrollable slot at y = 25, and column 1 starts at x =
    // 65.
    EXPECT_EQ(grid.CellRect(1, 10), QRect(65, kRowPitch, 64, 24));
    // Row 13 is three below row 10, so y = 25 + 3 * 25 = 100, and column 2 starts at 2 * 65 = 130.
    EXPECT_EQ(grid.CellRect(2, 13), QRect(130, 4 * kRowPitch, 64, 24));
    // The fifth row is cut by the bottom of the view.
    EXPECT_EQ(grid.CellRect(0, 14), QRect(0, 5 * kRowPitch, 64, kViewHeight - 5 * kRowPitch));
}

TEST_F(StringGridTest, CellRectEmptyOffScreen)
{
    grid.SetTopRow(10);
    EXPECT_TRUE(grid.CellRect(1, 9).isEmpty()) << "scrolled out above";
    EXPECT_TRUE(grid.CellRect(1, 1).isEmpty()) << "scrolled out above";
    EXPECT_TRUE(grid.CellRect(1, 15).isEmpty()) << "below the view";
    EXPECT_TRUE(grid.CellRect(1, 99).isEmpty()) << "far below the view";
    EXPECT_TRUE(grid.CellRect(5, 10).isEmpty()) << "no such column";
    EXPECT_TRUE(grid.CellRect(1, 100).isEmpty()) << "no such row";
    // Column 1 now starts at x = 501, past the 400-pixel view, so its rectangle is empty although
    // row 10 is on screen.
    grid.SetColWidth(0, 500);
    EXPECT_TRUE(grid.CellRect(1, 10).isEmpty()) << "right of the view";
}

TEST_F(StringGridTest, MakeRowVisible)
{
    // Scrolling down puts the top row at 30 - 4 + 1 = 27, so rows 27..30 are the full rows.
    grid.MakeRowVisible(30);
    EXPECT_EQ(grid.TopRow(), 30 - kFullRows + 1) << "row 30 becomes the last full row";
    EXPECT_EQ(grid.CellRect(1, 30).height(), 24);
    // Row 28 lies within 27..30.
    grid.MakeRowVisible(28);
    EXPECT_EQ(grid.TopRow(), 27) << "a row already in view does not scroll";
    grid.MakeRowVisible(5);
    EXPECT_EQ(grid.TopRow(), 5) << "a row above the view becomes the top row";
    grid.MakeRowVisible(0);
    EXPECT_EQ(grid.TopRow(), 5) << "fixed rows are always visible";
}

TEST_F(StringGridTest, MakeRowVisibleOfTallRowsMeasuredWhenShown)
{
    // Every row turns out twice as high once drawn; the row asked for must still end up whole.
    grid.onDrawCell = [this](QPainter &, int, int row, const QRect &, bool) {
        if (row > 0)
            grid.SetRowHeight(row, 49);
    };
    // The first scroll rests on the recorded 24-pixel heights; only the paint shows the rows are
    // 49 pixels, so the grid has to scroll again.
    grid.MakeRowVisible(30);
    settle(grid);
    const QRect rect = grid.CellRect(1, 30);
    EXPECT_EQ(rect.height(), 49);
    // bottom() is the rectangle's last pixel row, so it may be at most 134, the view's last.
    EXPECT_LE(rect.bottom(), kViewHeight - 1);
}

TEST_F(StringGridTest, WheelScrollsByRows)
{
    const QPoint pos = cellCentre(1, 2);
    // An angle delta of -120 is one notch toward the user, which scrolls down by wheelScrollLines
    // rows.
    QWheelEvent down(pos, grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.TopRow(), 1 + QApplication::wheelScrollLines());

    // Half notches add up to one.
    QWheelEvent half(pos, grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // The first +60 half notch leaves the top row where it was, so the grid has to keep the
    // partial delta until the next event. The second half notch completes one notch up and returns
    // to row 1.
    QApplication::sendEvent(grid.viewport(), &half);
    EXPECT_EQ(grid.TopRow(), 1 + QApplication::wheelScrollLines());
    QApplication::sendEvent(grid.viewport(), &half);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(StringGridTest, MouseToCell)
{
    grid.SetTopRow(7);
    int col = -1;
    int row = -1;
    // With row 7 on top, (70, 30) lies in column 1 (x 65..128) and the first scrollable slot (y
    // 25..48).
    ASSERT_TRUE(grid.MouseToCell(QPoint(70, 30), col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 7);
    ASSERT_TRUE(grid.MouseToCell(QPoint(5, 5), col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    // x = 64 is column 0's grid line and y = 74 the line under row 8, which spans 50..73. A point
    // on a line goes to the cell left of and above it.
    ASSERT_TRUE(grid.MouseToCell(QPoint(64, 2 * kRowPitch + 24), col, row)) << "grid lines";
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 8);
    // 5 * 65 + 3 = 328 is past column 4's line at 324, inside the view but beyond every column.
    EXPECT_FALSE(grid.MouseToCell(QPoint(5 * 65 + 3, 30), col, row)) << "right of the columns";

    // With 3 rows, row 2's line is at y = 74, and y = 80 falls in empty space below it.
    grid.SetRowCount(3);
    EXPECT_FALSE(grid.MouseToCell(QPoint(70, 3 * kRowPitch + 5), col, row)) << "below the rows";
}

TEST_F(StringGridTest, ClickSelectsCell)
{
    QSignalSpy selected(&grid, &TStringGrid::cellSelected);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);
    EXPECT_EQ(selected.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(grid.hasFocus());
}

TEST_F(StringGridTest, SelectCellVetoKeepsCurrentCell)
{
    std::vector<std::pair<int, int>> asked;
    // Every request is recorded and row 3 is refused. A refused click must neither move the
    // current cell nor emit cellSelected.
    grid.onSelectCell = [&asked](int col, int row) {
        asked.emplace_back(col, row);
        return row != 3;
    };
    QSignalSpy selected(&grid, &TStringGrid::cellSelected);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 3));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(selected.count(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(2, 3));

    // SetCurrentCell passes through the same veto and reports it as its result.
    EXPECT_FALSE(grid.SetCurrentCell(1, 3));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(grid.SetCurrentCell(1, 4));
    EXPECT_EQ(grid.Row(), 4);
    // The current cell is asked again too, so an owner may reopen it.
    asked.clear();
    EXPECT_TRUE(grid.SetCurrentCell(1, 4));
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(StringGridTest, SetCurrentCellRefusesFixedAndMissingCells)
{
    // Fixed column 0, fixed row 0, column 5 and row 100 are each refused, leaving the current cell
    // at 1, 1.
    EXPECT_FALSE(grid.SetCurrentCell(0, 5));
    EXPECT_FALSE(grid.SetCurrentCell(2, 0));
    EXPECT_FALSE(grid.SetCurrentCell(5, 5));
    EXPECT_FALSE(grid.SetCurrentCell(2, 100));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(StringGridTest, CellPressedForFixedAndOtherButtons)
{
    QSignalSpy pressed(&grid, &TStringGrid::cellPressed);
    const QPoint header = cellCentre(2, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, header);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(pressed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(pressed.at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);
    // The reported position is global, mapped from the viewport-local click point.
    EXPECT_EQ(pressed.at(0).at(3).toPoint(), grid.viewport()->mapToGlobal(header));

    const QPoint number = cellCentre(0, 3);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, number);
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).toInt(), 0);
    EXPECT_EQ(pressed.at(1).at(1).toInt(), 3);
    EXPECT_EQ(pressed.at(1).at(2).value<Qt::MouseButton>(), Qt::RightButton);

    // Neither a fixed cell nor a right click moves the current cell.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cellCentre(3, 3));
    // A right press on a scrollable cell is reported as well.
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(StringGridTest, MouseReleaseAndDoubleClickSignals)
{
    QSignalSpy released(&grid, &TStringGrid::mouseReleased);
    QSignalSpy doubled(&grid, &TStringGrid::cellDoubleClicked);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(doubled.count(), 0);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 2);
    EXPECT_EQ(doubled.at(0).at(1).toInt(), 2);
}

// One key case: the start cell is made current and scrolled into view, then key with modifiers
// must leave the current cell at (col, row). name identifies the row.
struct KeyCase
{
    const char *name;
    int startCol;
    int startRow;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int col;
    int row;
};

class StringGridKeyTest : public StringGridTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(StringGridKeyTest, MovesCurrentCellAndKeepsItInView)
{
    const KeyCase &c = GetParam();
    ASSERT_TRUE(grid.SetCurrentCell(c.startCol, c.startRow));
    // Starts such as rows 99 and 60 lie outside the first view, so they are scrolled in first.
    // Afterwards the new current row must be whole, which its 24-pixel rectangle height shows.
    grid.MakeRowVisible(c.startRow);
    grid.setFocus();
    QTest::keyClick(&grid, c.key, c.modifiers);
    EXPECT_EQ(grid.Col(), c.col);
    EXPECT_EQ(grid.Row(), c.row);
    EXPECT_EQ(grid.CellRect(c.col, c.row).height(), 24) << "current row fully in view";
}

// PageDown from 1 moves by the four full rows to 5, and PageUp from 50 to 46; near the ends they
// stop at rows 99 and 1. Home and End move along the row to columns 1 and 4, and with Ctrl they
// move along the column to rows 1 and 99.
INSTANTIATE_TEST_SUITE_P(
    Keys, StringGridKeyTest,
    ::testing::Values(KeyCase{"Down", 1, 1, Qt::Key_Down, {}, 1, 2},
                      KeyCase{"DownAtLastRow", 1, 99, Qt::Key_Down, {}, 1, 99},
                      KeyCase{"DownOutOfView", 1, 4, Qt::Key_Down, {}, 1, 5},
                      KeyCase{"Up", 2, 7, Qt::Key_Up, {}, 2, 6},
                      KeyCase{"UpStopsAtFixedRow", 2, 1, Qt::Key_Up, {}, 2, 1},
                      KeyCase{"Right", 1, 3, Qt::Key_Right, {}, 2, 3},
                      KeyCase{"RightAtLastColumn", 4, 3, Qt::Key_Right, {}, 4, 3},
                      KeyCase{"LeftStopsAtFixedColumn", 1, 3, Qt::Key_Left, {}, 1, 3},
                      KeyCase{"PageDown", 1, 1, Qt::Key_PageDown, {}, 1, 1 + kFullRows},
                      KeyCase{"PageDownNearEnd", 1, 98, Qt::Key_PageDown, {}, 1, 99},
                      KeyCase{"PageUp", 1, 50, Qt::Key_PageUp, {}, 1, 50 - kFullRows},
                      KeyCase{"PageUpNearStart", 1, 2, Qt::Key_PageUp, {}, 1, 1},
                      KeyCase{"Home", 3, 5, Qt::Key_Home, {}, 1, 5},
                      KeyCase{"End", 2, 5, Qt::Key_End, {}, 4, 5},
                      KeyCase{"CtrlHome", 3, 60, Qt::Key_Home, Qt::ControlModifier, 3, 1},
                      KeyCase{"CtrlEnd", 3, 6, Qt::Key_End, Qt::ControlModifier, 3, 99}),
    tltest::TRowName());

TEST_F(StringGridTest, KeysAskSelectCell)
{
    // Down from row 1 asks for row 2, which is refused, so keys pass through onSelectCell just as
    // clicks do.
    grid.onSelectCell = [](int, int row) { return row != 2; };
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(StringGridTest, TabMovesBetweenCellsOnlyWithTabsOption)
{
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.Col(), 1) << "without goTabs Tab leaves the grid alone";

    // With goTabs, Tab at column 4 wraps to column 1 of the next row, and Shift+Tab, sent as
    // Backtab, wraps back. Focus stays in the grid.
    grid.SetOptions(grid.Options() | TStringGrid::goTabs);
    grid.setFocus();
    ASSERT_TRUE(grid.SetCurrentCell(4, 2));
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 3) << "past the last column to the next row";
    QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(grid.hasFocus());
}

TEST_F(StringGridTest, SetRowHeightChangesLayout)
{
    // Row 2 now spans y 50..109 with its line at 110, so row 3 starts at 111 and its 24 pixels end
    // at 134, the view's last pixel.
    grid.SetRowHeight(2, 60);
    EXPECT_EQ(grid.RowHeight(2), 60);
    EXPECT_EQ(grid.CellRect(1, 2), QRect(65, 2 * kRowPitch, 64, 60));
    EXPECT_EQ(grid.CellRect(1, 3).top(), 2 * kRowPitch + 61);
    EXPECT_EQ(grid.VisibleRowCount(), 3) << "row 3 now ends at the last pixel";
    // Row 1 grows by one pixel, so row 3 would end at 135, outside the 0..134 view.
    grid.SetRowHeight(1, 25);
    EXPECT_EQ(grid.VisibleRowCount(), 2) << "and one pixel more pushes it out";
    int col = 0;
    int row = 0;
    // Row 2 now spans 51..110, so y = 105 lands in it: hit tests follow stored heights, not the
    // default pitch.
    ASSERT_TRUE(grid.MouseToCell(QPoint(70, 2 * kRowPitch + 55), col, row));
    EXPECT_EQ(row, 2);

    QSignalSpy layout(&grid, &TStringGrid::layoutChanged);
    grid.SetRowHeight(2, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout.count(), 1);
}

TEST_F(StringGridTest, DefaultRowHeightResetsRows)
{
    grid.SetRowHeight(3, 70);
    // The new default overrides every row's own height, the fixed row included, so row 2's top is
    // 2 * (19 + 1) = 40.
    grid.SetDefaultRowHeight(19);
    EXPECT_EQ(grid.RowHeight(3), 19);
    EXPECT_EQ(grid.RowHeight(0), 19);
    EXPECT_EQ(grid.CellRect(1, 2).top(), 40);
}

TEST_F(StringGridTest, CellsOutOfRangeAreNeutral)
{
    grid.SetCell(1, 1, QStringLiteral("a"));
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("a"));
    grid.SetCell(7, 1, QStringLiteral("b"));
    grid.SetCell(1, 700, QStringLiteral("b"));
    EXPECT_EQ(grid.Cell(7, 1), QString());
    EXPECT_EQ(grid.Cell(1, 700), QString());
    EXPECT_EQ(grid.Cell(-1, 0), QString());

    // Shrinking to 3 rows keeps row 1's text, while regrown rows come back empty at the default
    // height.
    grid.SetRowCount(3);
    grid.SetRowCount(100);
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.Cell(0, 50), QString()) << "rows cut off come back empty";
    EXPECT_EQ(grid.RowHeight(50), 24);
}

TEST_F(StringGridTest, RowCountBelowCurrentRowMovesIt)
{
    ASSERT_TRUE(grid.SetCurrentCell(2, 80));
    // Row 80 does not survive the shrink to 10 rows, so the current row moves to the last one, 9.
    grid.SetRowCount(10);
    EXPECT_EQ(grid.Row(), 9);
}

// Counts the drawing calls per row of a long grid whose rows measure themselves when drawn.
class StringGridPaintTest : public ::testing::Test
{
protected:
    // Rows start at 19 pixels and settle() runs the first paints, so rows on the first page are
    // already measured when a test starts.
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.SetColCount(4);
        grid.SetRowCount(5000);
        grid.SetDefaultRowHeight(19);
        grid.onDrawCell = [this](QPainter &painter, int col, int row, const QRect &rect, bool) {
            ++draws[row];
            lastRect[{col, row}] = rect;
            painter.fillRect(rect, Qt::white);
            // Odd rows turn out to be two lines high.
            if (row > 0)
                grid.SetRowHeight(row, row % 2 ? 40 : 19);
        };
        grid.resize(500, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        settle(grid);
    }

    // draws is ordered by row, so rbegin is the highest row painted; the result is -1 when nothing
    // was painted.
    int lastDrawnRow() const { return draws.empty() ? -1 : draws.rbegin()->first; }

    TStringGrid grid;
    std::map<int, int> draws;
    // Keyed by (col, row). Each paint overwrites the last, so it holds the rectangle drawn most
    // recently.
    std::map<std::pair<int, int>, QRect> lastRect;
};

TEST_F(StringGridPaintTest, OnlyVisibleRowsAreDrawn)
{
    EXPECT_GT(draws.count(1), 0u);
    // 300 pixels hold at most 300 / 20 rows of the smallest height.
    EXPECT_LT(lastDrawnRow(), 16);
    EXPECT_EQ(draws.count(4999), 0u);
}

TEST_F(StringGridPaintTest, ScrollingDrawsOnlyTheNewRows)
{
    draws.clear();
    grid.SetTopRow(2500);
    settle(grid);
    EXPECT_EQ(draws.begin()->first, 0) << "the header row is drawn with every page";
    ASSERT_GT(draws.size(), 1u);
    EXPECT_EQ(std::next(draws.begin())->first, 2500);
    EXPECT_LT(lastDrawnRow(), 2516);
    // The far end is reachable without ever drawing the rows in between.
    draws.clear();
    // RowCount is past the scroll range and is clamped. The last page is measured as it is
    // painted, not from the rows above it.
    grid.SetTopRow(grid.RowCount());
    settle(grid);
    EXPECT_EQ(draws.count(2400), 0u);
    EXPECT_GT(draws.count(4999), 0u);
    EXPECT_EQ(grid.CellRect(3, 4999).height(), 40) << "the last row is shown whole";
}

TEST_F(StringGridPaintTest, MakeRowVisibleFollowsRowsMeasuredOnTheWay)
{
    // Every row on the way is taller than recorded, so the first guess falls short twice.
    grid.MakeRowVisible(3001);
    // settle gives the grid rounds to scroll again each time a paint shows the rows are taller.
    settle(grid);
    EXPECT_EQ(grid.CellRect(1, 3001).height(), 40);
    EXPECT_EQ(grid.RowHeight(3001), 40);
    grid.MakeRowVisible(3003);
    settle(grid);
    EXPECT_EQ(grid.CellRect(1, 3003).height(), 40);
}

TEST_F(StringGridPaintTest, RowsMeasuredWhileDrawingAreDrawnAtTheirHeight)
{
    // Rows 1..5 were painted in SetUp. Each drawn rectangle equals CellRect, so a row resized
    // inside onDrawCell is drawn again at its new height.
    for (int row = 1; row < 6; ++row) {
        EXPECT_EQ(grid.RowHeight(row), row % 2 ? 40 : 19) << row;
        const QRect drawn = lastRect[{2, row}];
        EXPECT_EQ(drawn.height(), grid.RowHeight(row)) << row;
        EXPECT_EQ(drawn, grid.CellRect(2, row)) << row;
    }
    EXPECT_EQ(grid.RowHeight(100), 19) << "never drawn, never measured";
}

TEST_F(StringGridPaintTest, DefaultDrawingShowsCellColours)
{
    // Without onDrawCell the grid's own drawing runs, and its colours are checked against palette
    // roles.
    grid.onDrawCell = nullptr;
    grid.SetCell(1, 1, QStringLiteral("text"));
    ASSERT_TRUE(grid.SetCurrentCell(2, 1));
    const QImage image = grid.grab().toImage();
    const QPalette &pal = grid.palette();
    const QRect fixed = grid.CellRect(0, 1);
    const QRect normal = grid.CellRect(3, 1);
    const QRect current = grid.CellRect(2, 1);
    // Alpha is masked off so that only RGB is compared.
    auto pixel = [&image](const QPoint &pos) { return image.pixel(pos) & 0xFFFFFF; };
    auto colour = [&pal](QPalette::ColorRole role) { return pal.color(role).rgb() & 0xFFFFFF; };
    // Fixed cells fill with Button, with a Light top edge and a Dark bottom edge. Normal cells
    // fill with Base, the current cell with Highlight, and grid lines use Mid. Sample points sit
    // near bottoms and corners, away from any text.
    EXPECT_EQ(pixel(fixed.center() + QPoint(0, fixed.height() / 2 - 2)), colour(QPalette::Button));
    EXPECT_EQ(pixel(fixed.topLeft() + QPoint(3, 0)), colour(QPalette::Light));
    EXPECT_EQ(pixel(fixed.bottomLeft() + QPoint(3, 0)), colour(QPalette::Dark));
    EXPECT_EQ(pixel(normal.bottomRight() - QPoint(1, 1)), colour(QPalette::Base));
    EXPECT_EQ(pixel(current.bottomRight() - QPoint(1, 1)), colour(QPalette::Highlight));
    EXPECT_EQ(pixel(normal.bottomRight() + QPoint(1, 0)), colour(QPalette::Mid)) << "grid line";
}

} // namespace
