/*
 * A text grid painted by hand on a scroll area's viewport. Fixed header rows and columns stay put
 * while the other rows scroll by whole rows, and the vertical scroll bar's value is the top row. A
 * cell's text is one stored with SetCell or, failing that, the provider callback's answer, cached
 * in a bounded first-in-first-out store. A draw callback may give its row a new height during
 * paintEvent, so the painter redraws that row, then redoes the scroll range and keeps the row
 * asked for by MakeRowVisible in view. Layout changes reach the owner as one queued layoutChanged;
 * onSelectCell, onDrawCell and onColSizing let it veto, draw and bound.
 */
#include "clsStringGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace tl {

namespace {

// Every cell is followed by one pixel of grid line to its right and below it.
constexpr int gridLine = 1;

// Provided texts kept: a thousand rows of four columns, several screens of rows on the largest
// screen.
constexpr qsizetype providedTextsKept = 4096;

// Column in the high 32 bits, row in the low: column 2, row 5 gives 0x0000000200000005. colOfKey
// and rowOfKey take the halves back apart.
quint64 cellKey(int col, int row)
{
    return (quint64(quint32(col)) << 32) | quint32(row);
}

int colOfKey(quint64 key)
{
    return int(quint32(key >> 32));
}

int rowOfKey(quint64 key)
{
    return int(quint32(key));
}

} // namespace

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent),
      gridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goThumbTracking)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setTracking(true);
    // A width or height of -1 means "the default", read through ColWidth and RowHeight.
    colWidths.fill(-1, iColCount);
    rowHeights.fill(-1, iRowCount);
    updateScrollRange();
}

// Thumb tracking decides whether dragging the scroll bar scrolls at once or only on release.
void TStringGrid::SetOptions(TGridOptions options)
{
    gridOptions = options;
    verticalScrollBar()->setTracking(options.testFlag(goThumbTracking));
    // The sizing pointer shows over column edges before any button is pressed.
    viewport()->setMouseTracking(options.testFlag(goColSizing));
    viewport()->update();
}

// Stored texts of removed rows go. The provider's cached answers are dropped so they are asked for
// again. New rows start at the default height.
void TStringGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == iRowCount)
        return;
    const int oldCount = iRowCount;
    iRowCount = rows;
    if (rows < oldCount)
        cellTexts.removeIf(
            [rows](TCellTexts::iterator cell) { return rowOfKey(cell.key()) >= rows; });
    forgetProvidedTexts();
    rowHeights.resize(rows);
    for (int r = oldCount; r < rows; ++r)
        rowHeights[r] = -1;
    // Example: 50 rows cut to 10 with row 30 current makes row 9 current and announces it. With no
    // scrollable row left, the current row stays as it was.
    if (iRow >= rows && rows > iFixedRows) {
        iRow = rows - 1;
        emit cellSelected(iCol, iRow);
    }
    updateScrollRange();
    viewport()->update();
    scheduleLayoutChanged();
}

void TStringGrid::SetColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols == iColCount)
        return;
    const int oldCount = iColCount;
    iColCount = cols;
    if (cols < oldCount)
        cellTexts.removeIf(
            [cols](TCellTexts::iterator cell) { return colOfKey(cell.key()) >= cols; });
    forgetProvidedTexts();
    colWidths.resize(cols);
    for (int c = oldCount; c < cols; ++c)
        colWidths[c] = -1;
    if (iCol >= cols && cols > iFixedCols) {
        iCol = cols - 1;
        emit cellSelected(iCol, iRow);
    }
    viewport()->update();
    scheduleLayoutChanged();
}

void TStringGrid::SetFixedRows(int rows)
{
    // Clamped to the row count. The current row is moved below the fixed rows without a
    // cellSelected signal.
    rows = std::clamp(rows, 0, iRowCount);
    if (rows == iFixedRows)
        return;
    iFixedRows = rows;
    if (iRow < rows)
        iRow = rows;
    updateScrollRange();
    viewport()->update();
    scheduleLayoutChanged();
}

void TStringGrid::SetFixedCols(int cols)
{
    cols = std::clamp(cols, 0, iColCount);
    if (cols == iFixedCols)
        return;
    iFixedCols = cols;
    if (iCol < cols)
        iCol = cols;
    viewport()->update();
    scheduleLayoutChanged();
}

// A text stored with SetCell wins over the provider, even an empty one.
QString TStringGrid::Cell(int col, int row) const
{
    if (!IsCell(col, row))
        return {};
    if (const auto set = cellTexts.constFind(cellKey(col, row)); set != cellTexts.cend())
        return *set;
    return cellProvider ? providedText(col, row) : QString();
}

// Answers are kept in arrival order and the oldest goes first. Reading an entry does not make it
// newer.
QString TStringGrid::providedText(int col, int row) const
{
    const quint64 key = cellKey(col, row);
    if (const auto found = providedTexts.constFind(key); found != providedTexts.cend())
        return *found;
    const QString text = cellProvider(col, row);
    if (providedOrder.size() >= size_t(providedTextsKept)) {
        // A key may stand here twice (forgotten by SetCell, read again): the entry then goes
        // early, and is asked for again when read.
        providedTexts.remove(providedOrder.front());
        providedOrder.pop_front();
    }
    providedTexts.insert(key, text);
    providedOrder.push_back(key);
    return text;
}

void TStringGrid::forgetProvidedTexts() const
{
    providedTexts.clear();
    providedOrder.clear();
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    if (!IsCell(col, row))
        return;
    // Compared before storing, so that an unchanged text costs no repaint. It is still stored, so
    // the provider is no longer asked for this cell.
    const bool same = Cell(col, row) == text;
    cellTexts.insert(cellKey(col, row), text);
    // The provider's cached answer for the cell would otherwise stay beside the stored text.
    if (cellProvider)
        providedTexts.remove(cellKey(col, row));
    if (same)
        return;
    // A whole row, since drawing any of its cells may measure the row anew.
    InvalidateRow(row);
}

// A new provider replaces every stored text and cached answer: all cells read from it from now on.
void TStringGrid::SetCellProvider(TCellProvider provider)
{
    cellProvider = std::move(provider);
    cellTexts.clear();
    forgetProvidedTexts();
    viewport()->update();
}

// The column's stored texts from fromRow down are removed, so these cells go back to the
// provider's answers. The whole answer cache is dropped, not only this column's.
void TStringGrid::ResetCells(int col, int fromRow)
{
    if (col < 0 || col >= iColCount)
        return;
    cellTexts.removeIf([col, fromRow](TCellTexts::iterator cell) {
        return colOfKey(cell.key()) == col && rowOfKey(cell.key()) >= fromRow;
    });
    forgetProvidedTexts();
    viewport()->update();
}

int TStringGrid::ColWidth(int col) const
{
    if (col < 0 || col >= iColCount)
        return 0;
    const int width = colWidths[col];
    return width < 0 ? iDefaultColWidth : width;
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= iColCount)
        return;
    width = std::max(width, 0);
    // A column drawn at the default width still gets its own entry when given that width.
    // SetDefaultColWidth later discards every width set one by one.
    if (ColWidth(col) == width && colWidths[col] >= 0)
        return;
    colWidths[col] = width;
    viewport()->update();
    scheduleLayoutChanged();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    width = std::max(width, 0);
    if (width == iDefaultColWidth)
        return;
    iDefaultColWidth = width;
    colWidths.fill(-1);
    viewport()->update();
    scheduleLayoutChanged();
}

// No early return: even the same height resets every row's own height, so rows are measured again
// as they are drawn.
void TStringGrid::SetDefaultRowHeight(int height)
{
    height = std::max(height, 0);
    iDefaultRowHeight = height;
    rowHeights.fill(-1);
    updateScrollRange();
    viewport()->update();
    scheduleLayoutChanged();
}

int TStringGrid::RowHeight(int row) const
{
    if (row < 0 || row >= iRowCount)
        return 0;
    const int height = rowHeights[row];
    return height < 0 ? iDefaultRowHeight : height;
}

void TStringGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= iRowCount)
        return;
    height = std::max(height, 0);
    // The height is stored even when unchanged, so a row at the default height gets its own entry.
    if (RowHeight(row) == height) {
        rowHeights[row] = height;
        return;
    }
    rowHeights[row] = height;
    // During paintEvent the scroll range and repaint wait until the loop ends. paintEvent checks
    // this flag.
    if (bPainting) {
        // The painting loop lays out the rest of the view itself and refreshes afterwards.
        bHeightChangedInPaint = true;
        return;
    }
    updateScrollRange();
    viewport()->update();
    scheduleLayoutChanged();
}

// Refuses fixed cells and cells outside the grid, then asks onSelectCell. Choosing the current
// cell again returns true without a signal.
bool TStringGrid::SetCurrentCell(int col, int row)
{
    if (col < iFixedCols || col >= iColCount || row < iFixedRows || row >= iRowCount)
        return false;
    if (!SelectCell(col, row))
        return false;
    if (col == iCol && row == iRow)
        return true;
    const int oldCol = iCol;
    const int oldRow = iRow;
    iCol = col;
    iRow = row;
    InvalidateCell(oldCol, oldRow);
    InvalidateCell(col, row);
    emit cellSelected(col, row);
    return true;
}

void TStringGrid::SetTopRow(int row)
{
    // Setting the bar's value reaches scrollContentsBy, which updates iTopRow. The value is
    // clamped to the scrollable rows.
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(row, bar->minimum(), bar->maximum()));
}

// Each fixed row counts with its grid line: one 20-pixel header gives 21.
int TStringGrid::fixedRowsHeight() const
{
    int height = 0;
    for (int r = 0; r < iFixedRows; ++r)
        height += RowHeight(r) + gridLine;
    return height;
}

// A row counts only when its cell fits; its grid line may fall off. Example: view 100, header 21,
// rows 24: the rows end at 45 and 94, and the third would end at 119, so the count is 2.
int TStringGrid::VisibleRowCount() const
{
    const int viewHeight = viewport()->height();
    int y = fixedRowsHeight();
    int count = 0;
    for (int r = iTopRow; r < iRowCount; ++r) {
        const int height = RowHeight(r);
        if (y + height > viewHeight)
            break;
        ++count;
        y += height + gridLine;
    }
    return count;
}

bool TStringGrid::isRowFullyVisible(int row) const
{
    if (row < 0 || row >= iRowCount)
        return false;
    const int viewHeight = viewport()->height();
    int y = 0;
    if (row < iFixedRows) {
        for (int r = 0; r < row; ++r)
            y += RowHeight(r) + gridLine;
    } else {
        if (row < iTopRow)
            return false;
        y = fixedRowsHeight();
        // The loop stops once past the view, since any later row is then outside it.
        for (int r = iTopRow; r < row && y < viewHeight; ++r)
            y += RowHeight(r) + gridLine;
    }
    return y + RowHeight(row) <= viewHeight;
}

int TStringGrid::firstTopRowShowing(int row) const
{
    // The smallest top row from which `row` still ends inside the view; `row` itself when it
    // is taller than the view.
    const int space = viewport()->height() - fixedRowsHeight();
    // Example: space 100, rows 24 high. Starting from 24, the rows above add 25 each, giving 49,
    // 74 and 99. The next would make 124, so the top is three rows above `row`.
    int used = RowHeight(row);
    int top = row;
    while (top - 1 >= iFixedRows) {
        const int above = RowHeight(top - 1) + gridLine;
        if (used + above > space)
            break;
        used += above;
        --top;
    }
    return top;
}

void TStringGrid::MakeRowVisible(int row)
{
    if (row < iFixedRows || row >= iRowCount)
        return;
    {
        // Marks the scroll as the grid's own, so scrollContentsBy does not end the following of a
        // kept row.
        const QScopedValueRollback<bool> own(bOwnScroll, true);
        if (row < iTopRow)
            SetTopRow(row);
        else if (!isRowFullyVisible(row))
            SetTopRow(firstTopRowShowing(row));
    }
    // Rows that come into view are measured as they are drawn and may grow: the view follows
    // the row until a paint measures nothing new or someone else scrolls.
    iKeepVisibleRow = row;
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (!IsCell(col, row))
        return {};
    // Rows scrolled above the top have no rectangle. Rectangles are clipped to the view, and a
    // cell starting beyond it gives an empty one.
    if (row >= iFixedRows && row < iTopRow)
        return {};
    const QRect view = viewport()->rect();
    int x = 0;
    for (int c = 0; c < col && x < view.width(); ++c)
        x += ColWidth(c) + gridLine;
    int y = 0;
    if (row < iFixedRows) {
        for (int r = 0; r < row; ++r)
            y += RowHeight(r) + gridLine;
    } else {
        y = fixedRowsHeight();
        for (int r = iTopRow; r < row && y < view.height(); ++r)
            y += RowHeight(r) + gridLine;
    }
    if (x >= view.width() || y >= view.height())
        return {};
    return QRect(x, y, ColWidth(col), RowHeight(row)).intersected(view);
}

bool TStringGrid::MouseToCell(const QPoint &pos, int &col, int &row) const
{
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= viewport()->width() ||
        pos.y() >= viewport()->height())
        return false;
    // The grid line right of a cell and the one below it belong to that cell. A point past the
    // last column or row finds none.
    int foundCol = -1;
    for (int c = 0, x = 0; c < iColCount; ++c) {
        x += ColWidth(c) + gridLine;
        if (pos.x() < x) {
            foundCol = c;
            break;
        }
    }
    int foundRow = -1;
    int y = 0;
    // Fixed rows first, then the scrolling rows from the top row, as they are painted.
    for (int r = 0; r < iFixedRows && foundRow < 0; ++r) {
        y += RowHeight(r) + gridLine;
        if (pos.y() < y)
            foundRow = r;
    }
    for (int r = iTopRow; r < iRowCount && foundRow < 0; ++r) {
        y += RowHeight(r) + gridLine;
        if (pos.y() < y)
            foundRow = r;
    }
    if (foundCol < 0 || foundRow < 0)
        return false;
    col = foundCol;
    row = foundRow;
    return true;
}

void TStringGrid::InvalidateCell(int col, int row)
{
    const QRect rect = CellRect(col, row);
    // The rectangle grows by the grid line so that the cell's right and lower lines are repainted
    // too.
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, gridLine, gridLine));
}

void TStringGrid::InvalidateRow(int row)
{
    // The first column's rectangle gives the row's top and height. The repaint spans the
    // viewport's full width.
    const QRect rect = CellRect(0, row);
    if (!rect.isEmpty())
        viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height() + gridLine));
}

void TStringGrid::InvalidateGrid()
{
    viewport()->update();
}

bool TStringGrid::SelectCell(int col, int row)
{
    // Without a callback every cell may be chosen.
    return onSelectCell ? onSelectCell(col, row) : true;
}

void TStringGrid::drawRaisedCell(QPainter &painter, const QRect &rect, const QBrush &fill,
                                 const QPalette &palette)
{
    // Light top and left edges and dark bottom and right ones give the header cells a raised look.
    painter.fillRect(rect, fill);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void TStringGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected)
{
    // The callback draws the whole cell in place of the default look.
    if (onDrawCell) {
        onDrawCell(painter, col, row, rect, selected);
        return;
    }
    const QPalette &pal = palette();
    QColor textColour;
    if (isFixedCell(col, row)) {
        drawRaisedCell(painter, rect, pal.button(), pal);
        textColour = pal.color(QPalette::ButtonText);
    } else if (selected) {
        painter.fillRect(rect, pal.highlight());
        textColour = pal.color(QPalette::HighlightedText);
    } else {
        painter.fillRect(rect, pal.base());
        textColour = pal.color(QPalette::Text);
    }
    painter.setPen(textColour);
    // Text is inset 2 pixels, word-wrapped and with tabs expanded. It is cut at the cell by the
    // clip drawRow sets.
    painter.drawText(rect.adjusted(2, 2, -2, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                     Cell(col, row));
}

void TStringGrid::drawRow(QPainter &painter, int row, int top, const QRect &clip)
{
    const int viewWidth = viewport()->width();
    const int height = RowHeight(row);
    const bool fixedRow = row < iFixedRows;
    const QColor lineColour = palette().color(QPalette::Mid);
    int x = 0;
    // Columns starting beyond the view width are not drawn; there is no horizontal scrolling.
    for (int c = 0; c < iColCount && x < viewWidth; ++c) {
        const int width = ColWidth(c);
        const QRect rect(x, top, width, height);
        // Cells outside the paint region are skipped, but x still advances past them.
        if (rect.adjusted(0, 0, gridLine, gridLine).intersects(clip)) {
            const bool fixed = fixedRow || c < iFixedCols;
            // A zero-width or zero-height cell is not drawn, but its grid lines still are.
            if (width > 0 && height > 0) {
                painter.save();
                painter.setClipRect(rect);
                // Only the current cell, and never a fixed one, is drawn as selected.
                DrawCell(painter, c, row, rect, !fixed && c == iCol && row == iRow);
                painter.restore();
            }
            const bool vert = gridOptions.testFlag(fixed ? goFixedVertLine : goVertLine);
            const bool horz = gridOptions.testFlag(fixed ? goFixedHorzLine : goHorzLine);
            // The vertical line reaches down over the horizontal one, filling the corner pixel.
            if (vert)
                painter.fillRect(QRect(x + width, top, gridLine, height + gridLine), lineColour);
            if (horz)
                painter.fillRect(QRect(x, top + height, width + gridLine, gridLine), lineColour);
        }
        x += width + gridLine;
    }
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const int viewHeight = viewport()->height();
    painter.fillRect(clip, palette().base());

    bPainting = true;
    bHeightChangedInPaint = false;
    auto paintRow = [&](int row, int top) {
        // A drawing routine may measure its row and give it a new height; the row is then
        // drawn once more at that height before the rows under it are laid out.
        for (int pass = 0; pass < 3; ++pass) {
            const int height = RowHeight(row);
            // Rows outside the paint region are still laid out, so the rows below keep their
            // places.
            if (top < clip.bottom() + 1 && top + height + gridLine > clip.top())
                drawRow(painter, row, top, clip);
            if (RowHeight(row) == height)
                break;
        }
        return top + RowHeight(row) + gridLine;
    };
    int y = 0;
    for (int r = 0; r < iFixedRows && y < viewHeight; ++r)
        y = paintRow(r, y);
    for (int r = iTopRow; r < iRowCount && y < viewHeight; ++r)
        y = paintRow(r, y);
    bPainting = false;

    if (bHeightChangedInPaint) {
        bHeightChangedInPaint = false;
        // The grid's own flag keeps the SetTopRow calls below from ending the following of the
        // kept row.
        const QScopedValueRollback<bool> own(bOwnScroll, true);
        // A view scrolled to the end stays there when the last rows turn out taller.
        QScrollBar *bar = verticalScrollBar();
        // Read before the range grows, since a taller last row raises the maximum.
        const bool atEnd = bar->maximum() > bar->minimum() && bar->value() == bar->maximum();
        updateScrollRange();
        if (atEnd)
            SetTopRow(bar->maximum());
        const int keep = iKeepVisibleRow;
        // The kept row is followed only while it lies at or below the top row. Once scrolled above
        // it, it is forgotten.
        if (keep >= iFixedRows && keep < iRowCount && keep >= iTopRow) {
            if (!isRowFullyVisible(keep))
                SetTopRow(firstTopRowShowing(keep));
        } else {
            iKeepVisibleRow = -1;
        }
        // Rows under a re-measured row, or outside this paint's region, moved.
        viewport()->update();
        scheduleLayoutChanged();
    } else {
        // A paint that measured nothing new ends the following started by MakeRowVisible.
        iKeepVisibleRow = -1;
    }
}

void TStringGrid::updateScrollRange()
{
    // Only the last rows are looked at: the last top row is where the remaining rows fill the
    // view, so scrolling to the end shows a full page.
    const int space = viewport()->height() - fixedRowsHeight();
    // With no scrollable rows this is iFixedRows. When the last row alone is taller than the
    // space, the loop stops at once and that row may be the top.
    int maxTop = std::max(iFixedRows, iRowCount - 1);
    int used = 0;
    for (int r = iRowCount - 1; r >= iFixedRows; --r) {
        used += RowHeight(r) + gridLine;
        // Example: space 100, rows 24. From the bottom, 25, 50, 75 and 100 are used, less the last
        // grid line each time, and all fit. The fifth would need 124, so the last top row is the
        // fourth from the end.
        if (used - gridLine > space)
            break;
        maxTop = r;
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(iFixedRows, std::max(iFixedRows, maxTop));
    // setRange may have clamped the value, so the top row is read back from the bar.
    iTopRow = bar->value();
    bar->setPageStep(std::max(1, VisibleRowCount()));
}

// Many changes in one pass give one layoutChanged, sent once the event loop runs again.
void TStringGrid::scheduleLayoutChanged()
{
    if (bLayoutPending)
        return;
    bLayoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bLayoutPending = false;
            emit layoutChanged();
        },
        Qt::QueuedConnection);
}

// The pixel deltas are ignored: the bar's value is a row index and every paint lays rows out from
// iTopRow.
void TStringGrid::scrollContentsBy(int, int)
{
    const int top = verticalScrollBar()->value();
    if (top == iTopRow)
        return;
    iTopRow = top;
    // A scroll by the user or the owner ends the following of a kept row.
    if (!bOwnScroll)
        iKeepVisibleRow = -1;
    // The page step is the rows that fit from the new top, which differs when row heights differ.
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    viewport()->update();
    emit topRowChanged(top);
    scheduleLayoutChanged();
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    scheduleLayoutChanged();
}

int TStringGrid::colSizingMinimum(int col) const
{
    // Returns -1 when the column cannot be resized. onColSizing may return -1 to refuse a column,
    // or a smallest width.
    constexpr int smallest = 8;
    if (!gridOptions.testFlag(goColSizing) || col < 0 || col >= iColCount)
        return -1;
    return onColSizing ? onColSizing(col) : smallest;
}

int TStringGrid::sizingColAt(const QPoint &pos) const
{
    constexpr int reach = 3;
    // Edges are caught only in the fixed rows' band, the header.
    if (!gridOptions.testFlag(goColSizing) || pos.y() < 0 || pos.y() >= fixedRowsHeight())
        return -1;
    int right = 0;
    for (int c = 0; c < iColCount; ++c) {
        right += ColWidth(c);
        // Example: a first column 45 wide has its edge at 45, caught from x 42 to 48.
        if (std::abs(pos.x() - right) <= reach)
            return colSizingMinimum(c) >= 0 ? c : -1;
        right += gridLine;
        if (right > pos.x() + reach)
            break;
    }
    return -1;
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (iSizingCol >= 0) {
        int left = 0;
        for (int c = 0; c < iSizingCol; ++c)
            left += ColWidth(c) + gridLine;
        // The width runs from the column's left edge to the pointer. Example: the second column's
        // left is 46 after a first column 45 wide, so a pointer at 120 gives 74, never below the
        // minimum.
        const int width = std::max(colSizingMinimum(iSizingCol), pos.x() - left);
        if (width != ColWidth(iSizingCol)) {
            SetColWidth(iSizingCol, width);
            emit colResized(iSizingCol);
        }
        event->accept();
        return;
    }
    if (gridOptions.testFlag(goColSizing)) {
        // The sizing pointer shows only over a draggable edge.
        if (sizingColAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A left press on a header column edge starts resizing and selects no cell.
        iSizingCol = sizingColAt(event->position().toPoint());
        if (iSizingCol >= 0) {
            event->accept();
            return;
        }
    }
    int col = 0;
    int row = 0;
    if (!MouseToCell(event->position().toPoint(), col, row)) {
        event->ignore();
        return;
    }
    // Only a left press on a scrollable cell makes it current. Every press inside a cell, fixed
    // cells and other buttons included, reaches the owner through cellPressed.
    if (event->button() == Qt::LeftButton && !isFixedCell(col, row)) {
        if (SetCurrentCell(col, row))
            MakeRowVisible(row);
    }
    emit cellPressed(col, row, event->button(), event->globalPosition().toPoint());
    event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends a column drag.
    iSizingCol = -1;
    emit mouseReleased();
    event->accept();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    int col = 0;
    int row = 0;
    if (MouseToCell(event->position().toPoint(), col, row))
        emit cellDoubleClicked(col, row);
    event->accept();
}

void TStringGrid::moveCurrent(int col, int row)
{
    // Clamped to the scrollable cells: Down on the last row stays there, and a move to the current
    // cell does nothing.
    col = std::clamp(col, iFixedCols, std::max(iFixedCols, iColCount - 1));
    row = std::clamp(row, iFixedRows, std::max(iFixedRows, iRowCount - 1));
    if ((col != iCol || row != iRow) && SetCurrentCell(col, row))
        MakeRowVisible(row);
}

bool TStringGrid::event(QEvent *event)
{
    // Tab would otherwise move the focus before the grid sees it.
    if (event->type() == QEvent::KeyPress && TakesTabKey()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Tab and Alt+Tab are left to the window.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Page keys scroll by the rows in view and move the current row by as many.
    const int page = std::max(1, VisibleRowCount());
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(iCol, iRow - 1);
        break;
    case Qt::Key_Down:
        moveCurrent(iCol, iRow + 1);
        break;
    case Qt::Key_Left:
        moveCurrent(iCol - 1, iRow);
        break;
    case Qt::Key_Right:
        moveCurrent(iCol + 1, iRow);
        break;
    case Qt::Key_PageUp:
        SetTopRow(iTopRow - page);
        moveCurrent(iCol, iRow - page);
        break;
    case Qt::Key_PageDown:
        SetTopRow(iTopRow + page);
        moveCurrent(iCol, iRow + page);
        break;
    case Qt::Key_Home:
        if (ctrl)
            moveCurrent(iCol, iFixedRows);
        else
            moveCurrent(iFixedCols, iRow);
        break;
    case Qt::Key_End:
        if (ctrl)
            moveCurrent(iCol, iRowCount - 1);
        else
            moveCurrent(iColCount - 1, iRow);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!TakesTabKey()) {
            event->ignore();
            return;
        }
        // Shift+Tab steps back and, from the first scrollable column, goes to the end of the row
        // above. Tab goes forward and wraps to the next row's first scrollable column. The last
        // cell stays put.
        if (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) {
            if (iCol > iFixedCols)
                moveCurrent(iCol - 1, iRow);
            else if (iRow > iFixedRows)
                moveCurrent(iColCount - 1, iRow - 1);
        } else {
            if (iCol < iColCount - 1)
                moveCurrent(iCol + 1, iRow);
            else if (iRow < iRowCount - 1)
                moveCurrent(iFixedCols, iRow + 1);
        }
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void TStringGrid::wheelEvent(QWheelEvent *event)
{
    // Whole rows per notch, keeping the remainder of high-resolution wheels and touch pads.
    iWheelDelta += event->angleDelta().y();
    // Integer division truncates toward zero. Example: three touch-pad steps of 40 make one notch,
    // which scrolls wheelScrollLines rows; -130 gives -1 and keeps -10 for the next event.
    const int notches = iWheelDelta / 120;
    if (notches != 0) {
        iWheelDelta -= notches * 120;
        SetTopRow(iTopRow - notches * QApplication::wheelScrollLines());
    }
    event->accept();
}

} // namespace tl
