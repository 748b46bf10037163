#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QVector>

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
    explicit TStringGrid(QWidget *parent = nullptr);

    int RowCount() const { return iRowCount; }
    virtual void SetRowCount(int rows);
    int ColCount() const { return iColCount; }
    virtual void SetColCount(int cols);
    int FixedRows() const { return iFixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return iFixedCols; }
    void SetFixedCols(int cols);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int DefaultRowHeight() const { return iDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    // Repaints (and re-lays the scroll range) only when the height really changes.
    void SetRowHeight(int row, int height);

    // The current cell.
    int Col() const { return iCol; }
    int Row() const { return iRow; }
    // Moves the current cell, asking SelectCell first; false when refused or out of range.
    bool SetCurrentCell(int col, int row);

    // First scrollable row shown below the fixed rows.
    int TopRow() const { return iTopRow; }
    void SetTopRow(int row);
    // Scrollable rows that fit entirely in the view from TopRow on.
    int VisibleRowCount() const;
    // Scrolls so that `row` is fully visible.
    void MakeRowVisible(int row);

    // The cell's rectangle in viewport coordinates; empty when the cell is not on screen.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport position; false when there is none.
    bool MouseToCell(const QPoint &pos, int &col, int &row) const;

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateGrid();

    // Owner hooks in the manner of grid events; unset means the default behaviour.
    std::function<bool(int col, int row)> onSelectCell;
    std::function<void(QPainter &painter, int col, int row, const QRect &rect, bool selected)>
        onDrawCell;

signals:
    // After the current cell changed.
    void cellSelected(int col, int row);
    // Mouse button pressed on a cell (any column, fixed ones included).
    void cellPressed(int col, int row, Qt::MouseButton button, const QPoint &globalPos);
    void mouseReleased();
    void topRowChanged(int row);

protected:
    // Whether the current cell may move to (col, row); default: onSelectCell, else true.
    virtual bool SelectCell(int col, int row);
    // Default: onDrawCell if set, else fixed cells in the button face with a raised edge and
    // normal cells in the base colour, the text word-wrapped.
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();

    int iRowCount = 5;
    int iColCount = 5;
    int iFixedRows = 1;
    int iFixedCols = 1;
    int iDefaultRowHeight = 24;
    int iRow = 1;
    int iCol = 1;
    int iTopRow = 1;
    QVector<QVector<QString>> aCells; // [col][row]
    QVector<int> aColWidths;
    QVector<int> aRowHeights;
};

} // namespace tl
