#pragma once

#include <QAbstractScrollArea>
#include <QFlags>
#include <QHash>
#include <QString>
#include <QVector>

#include <deque>
#include <functional>

class QPainter;

namespace tl {

// A grid of text cells in the manner of a classic string grid: fixed header rows and columns,
// column widths and row heights in pixels, vertical scrolling by whole rows, one current cell.
// Cells are drawn by DrawCell, which an owner may replace through onDrawCell or a subclass; a
// drawing routine may change its row's height (SetRowHeight), so only rows that are actually
// shown are ever measured.
class TStringGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The grid's option set. goEditing means nothing to this grid (it has no built-in editor);
    // a derived grid with an editor gives it its meaning.
    enum TGridOption {
        goFixedVertLine = 0x01,
        goFixedHorzLine = 0x02,
        goVertLine = 0x04,
        goHorzLine = 0x08,
        goTabs = 0x10, // Tab and Shift+Tab move between cells instead of leaving the grid
        goThumbTracking = 0x20,
        goEditing = 0x40,
        goColSizing = 0x80, // the right edge of a column in the fixed rows can be dragged
    };
    Q_DECLARE_FLAGS(TGridOptions, TGridOption)

    explicit TStringGrid(QWidget *parent = nullptr);

    virtual TGridOptions Options() const { return gridOptions; }
    virtual void SetOptions(TGridOptions options);

    int RowCount() const { return iRowCount; }
    virtual void SetRowCount(int rows);
    int ColCount() const { return iColCount; }
    virtual void SetColCount(int cols);
    int FixedRows() const { return iFixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return iFixedCols; }
    void SetFixedCols(int cols);

    // Whether (col, row) names a cell of the grid.
    bool IsCell(int col, int row) const
    {
        return col >= 0 && col < iColCount && row >= 0 && row < iRowCount;
    }

    QString Cell(int col, int row) const;
    // Keeps the text as the cell's own, also when it equals what the provider gives.
    void SetCell(int col, int row, const QString &text);

    // Where a cell that was never set finds its text: asked when the cell is read (drawn,
    // measured, searched, printed), so that a grid of many rows holds only the texts set in it
    // and those of the rows lately read. Installing a provider (or none) makes every cell forget
    // its text; without a provider a cell that was never set is empty.
    using TCellProvider = std::function<QString(int col, int row)>;
    void SetCellProvider(TCellProvider provider);
    // The cells of `col` from `fromRow` on forget their texts and ask the provider again.
    void ResetCells(int col, int fromRow);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // Width given to columns that were never sized (64).
    int DefaultColWidth() const { return iDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return iDefaultRowHeight; }
    // Also gives every row the new default height; rows are measured again when drawn.
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    // Repaints (and re-lays the scroll range) only when the height really changes.
    void SetRowHeight(int row, int height);

    // The current cell.
    int Col() const { return iCol; }
    int Row() const { return iRow; }
    // Moves the current cell, asking SelectCell first (also when it is the current cell
    // already); false when refused or out of range. Does not scroll.
    bool SetCurrentCell(int col, int row);

    // First scrollable row shown below the fixed rows. The scroll bar's value is the top row;
    // the last top row is the first one from which the remaining rows, at their recorded
    // heights, fit in the view.
    int TopRow() const { return iTopRow; }
    void SetTopRow(int row);
    // Scrollable rows that fit entirely in the view from TopRow on.
    int VisibleRowCount() const;
    // Scrolls so that `row` is fully visible.
    void MakeRowVisible(int row);

    // The cell's rectangle in viewport coordinates, without its grid lines, cut to the
    // viewport; empty when the cell is not on screen.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport position (a grid line belongs to the cell left of or above
    // it); false when there is none.
    bool MouseToCell(const QPoint &pos, int &col, int &row) const;

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateGrid();

    // The look of a fixed cell: `fill` inside, a highlight line along the left and top edges
    // and a shadow line along the bottom and right ones.
    static void drawRaisedCell(QPainter &painter, const QRect &rect, const QBrush &fill,
                               const QPalette &palette);

    // Owner hooks in the manner of grid events; unset means the default behaviour.
    std::function<bool(int col, int row)> onSelectCell;
    std::function<void(QPainter &painter, int col, int row, const QRect &rect, bool selected)>
        onDrawCell;
    // With goColSizing: the smallest width the translator may give a column by dragging, or
    // -1 where the column keeps its width. Unset: every column, down to a few pixels.
    std::function<int(int col)> onColSizing;

signals:
    // After the current cell changed.
    void cellSelected(int col, int row);
    // Mouse button pressed on a cell (any column, fixed ones included).
    void cellPressed(int col, int row, Qt::MouseButton button, const QPoint &globalPos);
    void mouseReleased();
    void cellDoubleClicked(int col, int row);
    // The translator dragged a column to a new width (goColSizing).
    void colResized(int col);
    void topRowChanged(int row);
    // Cell rectangles may have moved: scrolling, row heights, column widths, row or column
    // counts, resizing. Sent once per turn of the event loop, never from inside painting, so
    // that a receiver may move widgets laid over cells.
    void layoutChanged();

protected:
    // Whether the current cell may move to (col, row); default: onSelectCell, else true.
    virtual bool SelectCell(int col, int row);
    // Default: onDrawCell if set, else fixed cells in the button face with a raised edge and
    // normal cells in the base colour, the text word-wrapped.
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    // Whether Tab and Shift+Tab go to keyPressEvent instead of moving the focus.
    virtual bool TakesTabKey() const { return gridOptions.testFlag(goTabs); }
    // Whether the cell is a fixed (header) cell.
    bool isFixedCell(int col, int row) const { return col < iFixedCols || row < iFixedRows; }
    // The bottom of the row (grid line excluded) lies inside the view.
    bool isRowFullyVisible(int row) const;

private:
    void updateScrollRange();
    void scheduleLayoutChanged();
    void drawRow(QPainter &painter, int row, int top, const QRect &clip);
    int fixedRowsHeight() const;
    // Moves the current cell by keys: asks SelectCell and keeps the row in view.
    void moveCurrent(int col, int row);
    int firstTopRowShowing(int row) const;
    // The column whose right edge lies under a point of the fixed rows, or -1.
    int sizingColAt(const QPoint &pos) const;
    int colSizingMinimum(int col) const;
    QString providedText(int col, int row) const;
    void forgetProvidedTexts() const;

    int iRowCount = 5;
    int iColCount = 5;
    int iFixedRows = 1;
    int iFixedCols = 1;
    int iDefaultRowHeight = 24;
    int iRow = 1;
    int iCol = 1;
    int iTopRow = 1;
    int iDefaultColWidth = 64;
    TGridOptions gridOptions;
    bool bPainting = false;
    bool bHeightChangedInPaint = false;
    bool bLayoutPending = false;
    int iKeepVisibleRow = -1; // the row MakeRowVisible asked for, while painting measures rows
    bool bOwnScroll = false;  // scrolling done by the grid to keep that row in view
    int iWheelDelta = 0;
    int iSizingCol = -1; // the column being dragged to a new width
    // The texts set in cells, by cell key: a grid of a large page has a few of them beside
    // hundreds of thousands of cells that read the provider, and a slot for every cell took
    // tens of megabytes.
    using TCellTexts = QHash<quint64, QString>;
    TCellTexts cellTexts;
    TCellProvider cellProvider;
    // The provider's texts of the cells lately read, with their keys oldest first: a drawn row
    // reads each of its cells several times per paint, and a grid scrolled to the end must not
    // end up holding every text.
    mutable QHash<quint64, QString> providedTexts;
    mutable std::deque<quint64> providedOrder;
    QVector<int> colWidths;
    QVector<int> rowHeights; // -1: never set, the default row height
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::TGridOptions)

} // namespace tl
