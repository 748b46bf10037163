// The string grid's cell provider: cells never set read the provider's text, cells set keep
// their own, and drawing asks only for the rows it shows.

#include "googletest.h"

#include "clsStringGrid.h"

#include <QPainter>
#include <QSet>
#include <QTest>

#include <map>
#include <random>

using tl::TStringGrid;

namespace {

using namespace Qt::StringLiterals;

// Texts by cell, changeable under the grid, and every cell the grid asked for.
class TCountingProvider
{
public:
    // Records every request, then answers with the text put in changed for that cell or the
    // default "col:row" form. Tests can therefore count provider calls and change answers behind
    // the grid's back.
    QString text(int col, int row)
    {
        asked.append({col, row});
        const auto found = changed.find({col, row});
        return found != changed.end() ? found->second : u"%1:%2"_s.arg(col).arg(row);
    }
    TStringGrid::TCellProvider provider()
    {
        // The lambda captures this, so the provider object must outlive any grid holding it.
        return [this](int col, int row) { return text(col, row); };
    }
    QSet<int> rowsAsked() const
    {
        // Rows are collected into a set, so a row asked for in several columns counts once.
        QSet<int> rows;
        for (const auto &cell : asked)
            rows.insert(cell.second);
        return rows;
    }

    std::map<std::pair<int, int>, QString> changed;
    QList<std::pair<int, int>> asked;
};

class StringGridCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(20001);
        grid.SetCellProvider(cells.provider());
    }

    TCountingProvider cells;
    // Declared after cells, so the grid is destroyed first and never calls a destroyed provider.
    TStringGrid grid;
};

TEST_F(StringGridCellsTest, CellsNeverSetReadTheProvidersText)
{
    EXPECT_EQ(grid.Cell(0, 0), u"0:0"_s);
    EXPECT_EQ(grid.Cell(2, 20000), u"2:20000"_s);
    EXPECT_TRUE(grid.Cell(3, 1).isEmpty()) << "beyond the columns";
    EXPECT_TRUE(grid.Cell(1, 20001).isEmpty()) << "beyond the rows";
    EXPECT_TRUE(grid.Cell(-1, 1).isEmpty());
    // Only the two in-range reads reach the provider; reads outside the grid return empty without
    // asking.
    EXPECT_EQ(cells.asked.size(), 2) << "only cells of the grid are asked for";
}

TEST_F(StringGridCellsTest, ACellSetKeepsItsTextWhateverTheProviderGivesLater)
{
    struct TCase
    {
        const char *name;
        QString sSet;
    };
    // A set text that differs from the provider's, equals its current text, or is empty must each
    // win over whatever the provider says later. The grid therefore has to tell set cells apart by
    // more than their text.
    const TCase cases[] = {
        {"other text", u"mine"_s},
        {"the provider's own text", u"1:7"_s},
        {"empty", QString()},
    };
    int row = 7;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetCell(1, row, c.sSet);
        cells.changed[{1, row}] = u"changed under the grid"_s;
        EXPECT_EQ(grid.Cell(1, row), c.sSet);
        EXPECT_EQ(grid.Cell(0, row), u"0:%1"_s.arg(row)) << "its neighbours still ask";
        // Rows 100 apart keep each case clear of the ones before it.
        row += 100;
    }
}

TEST_F(StringGridCellsTest, TextsReadAgainAfterManyOthersAreStillTheProviders)
{
    grid.SetCell(2, 5, u"set"_s);
    // Two passes over all 3 * 20001 = 60003 cells read each cell again after tens of thousands of
    // others. Every read must still give the provider's text, or the set text for (2, 5).
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < 3; ++col) {
                const QString expected =
                    col == 2 && row == 5 ? u"set"_s : u"%1:%2"_s.arg(col).arg(row);
                ASSERT_EQ(grid.Cell(col, row), expected) << col << ' ' << row;
            }
        }
    }
}

TEST_F(StringGridCellsTest, ACellReadOverAndOverIsAskedForOnce)
{
    for (int i = 0; i < 10; ++i)
        (void)grid.Cell(1, 300);
    // Ten reads make one call: once fetched, a cell's text is kept.
    EXPECT_EQ(cells.asked.size(), 1);
}

TEST_F(StringGridCellsTest, ResetCellsAsksTheProviderAgainFromTheRowOn)
{
    for (int row : {1, 2, 3})
        grid.SetCell(1, row, u"set"_s);
    (void)grid.Cell(1, 4);
    // Both answers change after (1, 4) was read and kept. ResetCells(1, 2) must drop set and kept
    // texts in column 1 from row 2 on, leaving row 1's set text.
    cells.changed[{1, 2}] = u"new 2"_s;
    cells.changed[{1, 4}] = u"new 4"_s;
    grid.ResetCells(1, 2);
    EXPECT_EQ(grid.Cell(1, 1), u"set"_s);
    EXPECT_EQ(grid.Cell(1, 2), u"new 2"_s);
    // Row 3 had a set text, so after the reset it falls back to the provider.
    EXPECT_EQ(grid.Cell(1, 3), u"1:3"_s);
    EXPECT_EQ(grid.Cell(1, 4), u"new 4"_s) << "a text kept from before is read again";
}

TEST_F(StringGridCellsTest, ANewProviderOrNoneForgetsEveryText)
{
    grid.SetCell(0, 1, u"set"_s);
    (void)grid.Cell(0, 2);
    TCountingProvider other;
    other.changed[{0, 2}] = u"other"_s;
    grid.SetCellProvider(other.provider());
    // A new provider forgets set texts as well, so (0, 1) reads the new provider's default.
    EXPECT_EQ(grid.Cell(0, 1), u"0:1"_s);
    EXPECT_EQ(grid.Cell(0, 2), u"other"_s);
    grid.SetCellProvider({});
    // Without a provider unset cells are empty, and SetCell still works.
    EXPECT_TRUE(grid.Cell(0, 1).isEmpty());
    EXPECT_TRUE(grid.Cell(0, 2).isEmpty());
    grid.SetCell(0, 2, u"kept"_s);
    EXPECT_EQ(grid.Cell(0, 2), u"kept"_s);
}

TEST_F(StringGridCellsTest, RowsAddedAskTheProviderAndRowsRemovedAreGone)
{
    grid.SetCell(1, 20000, u"last"_s);
    grid.SetRowCount(10);
    // Shrinking drops row 20000 with its set text.
    EXPECT_TRUE(grid.Cell(1, 20000).isEmpty());
    grid.SetRowCount(20001);
    EXPECT_EQ(grid.Cell(1, 20000), u"1:20000"_s) << "a new row, not the old one";
}

TEST_F(StringGridCellsTest, DrawingAsksOnlyForTheRowsShown)
{
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // repaint paints at once, so the provider calls happen before the checks.
    grid.viewport()->repaint();
    const int shown = grid.VisibleRowCount() + 2; // the header and the row cut at the bottom
    EXPECT_LE(cells.rowsAsked().size(), shown);
    EXPECT_TRUE(cells.rowsAsked().contains(1));

    cells.asked.clear();
    grid.SetTopRow(15000);
    grid.viewport()->repaint();
    const QSet<int> rows = cells.rowsAsked();
    EXPECT_LE(rows.size(), shown);
    // Every row asked for is either the header or on the page from 15000 on.
    for (int row : rows)
        EXPECT_TRUE(row == 0 || (row >= 15000 && row <= 15000 + shown)) << row;
}

// Any run of the grid's cell operations reads as a plain table of the texts set, over the
// provider's texts (or empty cells), with rows and columns removed taking their texts along.
class StringGridCellsModel : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(StringGridCellsModel, ReadsAsTheTableOfTheTextsSet)
{
    // A fixed seed makes each run repeatable. After each of 400 random steps the grid must match
    // set, a map of the texts SetCell stored, laid over the current provider's texts.
    std::mt19937 random(GetParam());
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    TStringGrid grid;
    int rows = grid.RowCount();
    int cols = grid.ColCount();
    std::map<std::pair<int, int>, QString> set;
    int provider = 0; // 0: none; else the provider's generation
    // Each provider puts its generation into its texts, so a text kept from an earlier provider
    // shows as a mismatch.
    const auto providerOf = [](int generation) -> TStringGrid::TCellProvider {
        return [generation](int col, int row) {
            return u"g%1:%2:%3"_s.arg(generation).arg(col).arg(row);
        };
    };
    for (int step = 0; step < 400; ++step) {
        switch (pick(0, 9)) {
        case 0:
            rows = pick(0, 40);
            grid.SetRowCount(rows);
            std::erase_if(set, [rows](const auto &cell) { return cell.first.second >= rows; });
            break;
        case 1:
            cols = pick(0, 6);
            grid.SetColCount(cols);
            std::erase_if(set, [cols](const auto &cell) { return cell.first.first >= cols; });
            break;
        case 2: {
            // Columns -1 and 6 are out of range for every column count picked, so those resets
            // change nothing. A start row of -2 covers the whole column, and 41 covers none of it.
            const int col = pick(-1, 6);
            const int from = pick(-2, 41);
            grid.ResetCells(col, from);
            if (col >= 0 && col < cols)
                std::erase_if(set, [col, from](const auto &cell) {
                    return cell.first.first == col && cell.first.second >= from;
                });
            break;
        }
        case 3:
            // step + 1 is never 0, so each installed provider has its own nonzero generation. Any
            // change of provider forgets all set texts.
            provider = pick(0, 1) ? step + 1 : 0;
            grid.SetCellProvider(provider ? providerOf(provider) : TStringGrid::TCellProvider());
            set.clear();
            break;
        default: {
            const int col = pick(-1, 6);
            const int row = pick(-1, 41);
            // One write in five stores an empty text, which must still count as set and hide the
            // provider's text.
            const QString text = pick(0, 4) ? u"t%1"_s.arg(step) : QString();
            grid.SetCell(col, row, text);
            if (col >= 0 && col < cols && row >= 0 && row < rows)
                set[{col, row}] = text;
            break;
        }
        }
        ASSERT_EQ(grid.RowCount(), rows);
        ASSERT_EQ(grid.ColCount(), cols);
        // The sweep reaches one index past the largest sizes on each side, so reads outside the
        // grid must be empty.
        for (int col = -1; col <= 6; ++col) {
            for (int row = -1; row <= 41; ++row) {
                QString expected;
                if (const auto found = set.find({col, row}); found != set.end())
                    expected = found->second;
                else if (provider && col >= 0 && col < cols && row >= 0 && row < rows)
                    expected = u"g%1:%2:%3"_s.arg(provider).arg(col).arg(row);
                ASSERT_EQ(grid.Cell(col, row), expected)
                    << "step " << step << ", cell " << col << ' ' << row;
            }
        }
    }
}

// Each seed becomes part of the test name, so a failing run can be repeated.
INSTANTIATE_TEST_SUITE_P(Seeds, StringGridCellsModel, ::testing::Values(1u, 2u, 3u, 17u, 4242u),
                         [](const auto &seed) { return "seed_" + std::to_string(seed.param); });

} // namespace
