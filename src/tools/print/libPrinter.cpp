/*
 * Lays out ruled tables on a paged device, with lengths in inches from the paper's edges that devX
 * and devY turn into device pixels counted from the printable area's corner. SetupPage reads the
 * page layout and raises every margin to at least the unprintable border. BeginTable draws the top
 * rule and shares the width out. For each row, the caller sets the cell texts, calls PrintCell for
 * each column, then EndRow. PrintCell prints only what fits above the bottom margin and keeps the
 * rest, so PrintGrid repeats a row over fresh pages (NextPage) until every cell is empty.
 */
#include "libPrinter.h"

#include "libTranslate.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPen>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Where a continued cell may be split: just after one of these.
bool isBreakChar(QChar c)
{
    return c == u' ' || c == u'.' || c == u',' || c == u':' || c == u';' || c == u'!' || c == u'?';
}

// How far back from the last character that fits a split looks for a break character.
constexpr int breakLookBack = 50;

// A cell's text as printed: line breaks break lines, and the marks of inline markup (TABs) and
// other control characters show as the grid shows them, as bullets.
QString printedText(const QString &cell)
{
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        // A CR LF pair gives one line break, so Windows line ends print no empty lines.
        if (c == u'\r' && i + 1 < cell.size() && cell.at(i + 1) == u'\n') {
            out += u'\n';
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += u'\n';
        } else if (c.unicode() < 32) {
            // Every other code below 32, TAB among them, prints as U+2022.
            out += QChar(0x2022);
        } else {
            out += c;
        }
    }
    return out;
}

QFont tahoma(int points, bool bold)
{
    QFont font(u"Tahoma"_s, points, bold ? QFont::Bold : QFont::Normal);
    // The style hint lets font matching fall back to a sans-serif face where Tahoma is missing.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// --- The plain table -----------------------------------------------------------------------------

void TPrintTable::setColumns(const QList<int> &columnWidths)
{
    widths = columnWidths;
    // The rows are cut to the old column count, so they are dropped with it.
    rows.clear();
}

void TPrintTable::addRow(const QStringList &cells)
{
    // Keeps at most one cell per column: with 3 columns, a 5-cell row keeps its first 3, and a
    // 2-cell row stays 2 long, its third cell read as empty through value().
    rows.append(cells.mid(0, widths.size()));
}

QString TPrintTable::cellText(int col, int row) const
{
    if (row < 0 || row >= rows.size())
        return {};
    // value() gives an empty text for a column past the row's end.
    return rows.at(row).value(col);
}

int TPrintTable::columnWidth(int col) const
{
    // An unknown column has width 0.
    return widths.value(col);
}

// --- The page layout -----------------------------------------------------------------------------

TPagePrinter::TPagePrinter(QPagedPaintDevice &paintDevice) : device(paintDevice)
{
    printFont = tahoma(10, false);
}

TPagePrinter::~TPagePrinter()
{
    // Ends the document if EndPrint was not called, so the device still gets it finished.
    if (painter.isActive())
        painter.end();
}

void TPagePrinter::BeginPrint(const QString &title)
{
    Q_UNUSED(title)
    if (!painter.begin(&device))
        throw TPrintError();
    iPageNumber = 1;
    bHeaderDrawn = bFooterDrawn = false;
    FooterText = u" "_s;
    // The margins set so far are raised to the device's unprintable border before the origin is
    // taken from them.
    SetupPage();
    tableOrigin = QPointF(marginLeft, marginTop);
    rowTop = tableOrigin.y();
    cellLeft = tableOrigin.x();
}

void TPagePrinter::SetMargins(double top, double bottom, double left, double right)
{
    marginTop = top;
    marginBottom = bottom;
    marginLeft = left;
    marginRight = right;
    SetupPage();
    // A table laid out from here starts at the new margin corner.
    tableOrigin = QPointF(marginLeft, marginTop);
    rowTop = tableOrigin.y();
    cellLeft = tableOrigin.x();
}

void TPagePrinter::SetupPage()
{
    dpiX = device.logicalDpiX();
    dpiY = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    // Qt gives these rectangles in points, 72 to the inch: a 612 x 792 point sheet is 8.5 x 11
    // inches.
    const QRectF paper = layout.fullRectPoints().toRectF();
    const QRectF printable = layout.paintRectPoints().toRectF();
    paperSize = paper.size() / 72.0;
    printOffset = printable.topLeft() / 72.0;
    // The border left of the printable area on the right side: the paper width minus the left
    // offset minus the printable width.
    unprintableRight = paperSize.width() - printOffset.x() - printable.width() / 72.0;
    unprintableBottom = paperSize.height() - printOffset.y() - printable.height() / 72.0;
    // Margins only grow here. A 0.75 inch left margin with a 0.25 inch offset stays 0.75, and a
    // 0.1 inch one becomes 0.25.
    marginTop = std::max(marginTop, printOffset.y());
    marginLeft = std::max(marginLeft, printOffset.x());
    marginRight = std::max(marginRight, unprintableRight);
    marginBottom = std::max(marginBottom, unprintableBottom);
    // The area inside the margins, which the tables fill, rather than the device's printable area.
    printableSize = QSizeF(paperSize.width() - marginRight - marginLeft,
                           paperSize.height() - marginBottom - marginTop);
}

void TPagePrinter::SetPrintFont(const QString &name, bool bold, int points)
{
    printFont = QFont(name, points, bold ? QFont::Bold : QFont::Normal);
    if (painter.isActive())
        painter.setFont(printFont);
}

void TPagePrinter::BeginTable(int columns, double padding, double innerRule, double outerRule,
                              double width)
{
    // Columns are clamped to 1 through 20. Columns past the count get width 0, and every stored
    // text is cleared.
    iColumnCount = std::clamp(columns, 1, maxColumns);
    cellPadding = padding;
    innerRuleWidth = innerRule;
    outerRuleWidth = outerRule;
    tableWidth = width;
    for (int c = 0; c < maxColumns; ++c) {
        // Equal shares: 7 inches over 4 columns gives 1.75 each, until SetColumnWidth changes
        // them.
        columnWidths[c] = c < iColumnCount ? width / iColumnCount : 0;
        cellTexts[c].clear();
    }
    cellLeft = tableOrigin.x();
    iColumnIndex = 1;
    rowHeight = 0;
    drawLine(tableOrigin.x(), rowTop, tableOrigin.x() + tableWidth, rowTop, outerRuleWidth);
}

void TPagePrinter::SetColumnWidth(int column, double width)
{
    // Columns are 1-based; a column out of range is ignored.
    if (column >= 1 && column <= maxColumns)
        columnWidths[column - 1] = width;
}

double TPagePrinter::ColumnWidth(int column) const
{
    return column >= 1 && column <= maxColumns ? columnWidths[column - 1] : 0;
}

void TPagePrinter::setCellText(int column, const QString &text)
{
    if (column >= 1 && column <= maxColumns)
        cellTexts[column - 1] = printedText(text);
}

QString TPagePrinter::cellText(int column) const
{
    return column >= 1 && column <= maxColumns ? cellTexts[column - 1] : QString();
}

int TPagePrinter::devX(double inches) const
{
    // Inches from the paper's edge to device pixels: 1 inch with a 0.25 offset at 600 dpi gives
    // 450.
    return int(std::lround((inches - printOffset.x()) * dpiX));
}

int TPagePrinter::devY(double inches) const
{
    return int(std::lround((inches - printOffset.y()) * dpiY));
}

QRect TPagePrinter::devRect(double left, double top, double right, double bottom) const
{
    // A QRect built from two points includes both corners, so taking 1 off each far edge keeps
    // adjacent boxes from sharing a pixel.
    return QRect(QPoint(devX(left), devY(top)), QPoint(devX(right) - 1, devY(bottom) - 1));
}

void TPagePrinter::drawLine(double x1, double y1, double x2, double y2, double width)
{
    QPen pen(Qt::black);
    // The rule's width in inches at the mean resolution, at least one pixel: 0.003 inch at 600 dpi
    // is 1.8, drawn 2 pixels wide.
    pen.setWidth(std::max(1, int(std::lround(width * (dpiX + dpiY) / 2))));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(devX(x1), devY(y1), devX(x2), devY(y2));
}

int TPagePrinter::textFlags(const QString &text) const
{
    // Right-to-left text is aligned to the right edge of its box.
    return text.isRightToLeft() ? int(Qt::AlignRight) : int(Qt::AlignLeft);
}

double TPagePrinter::textHeight(const QString &text, double width) const
{
    QTextOption option(Qt::Alignment(textFlags(text)) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The box is practically unbounded in height, so the wrapped height is measured in full; the
    // width is at least one pixel.
    const QRectF box(0, 0, std::max(1.0, width * dpiX), 1e9);
    // The painter measures with the device's own metrics.
    auto &measuring = const_cast<QPainter &>(painter);
    return measuring.boundingRect(box, text, option).height() / dpiY;
}

int TPagePrinter::splitAt(const QString &text, double width, double room, bool freshPage) const
{
    const auto fits = [&](qsizetype length) {
        // Fitting means strictly below the room left, and nothing fits when there is no room.
        return room > 0 && textHeight(text.left(length), width) < room;
    };
    // The first length that does not fit (the whole text does not); every shorter one does, as
    // a longer text never takes fewer lines.
    qsizetype fitting = 0;
    qsizetype failing = text.size();
    // Binary search keeping fitting as a length that fits (or 0) and failing as one that does not.
    // With room for 37 of 100 characters, it ends at 37 and 38.
    while (failing - fitting > 1) {
        const qsizetype middle = fitting + (failing - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            failing = middle;
    }
    if (fitting == 0)
        // On a page of its own the row must move on, even if its first character is too tall.
        return freshPage ? 1 : 0;
    // The printed part ends with a break character where one lies among the last characters
    // that fit; it never takes in the character that did not fit.
    if (text.size() > failing + 1) {
        // The search never goes below one character. From 120 fitting characters it looks back to
        // 70, and a space at index 99 gives a part of 100.
        const qsizetype lowest = std::max<qsizetype>(1, fitting - breakLookBack);
        for (qsizetype length = fitting; length >= lowest; --length)
            if (isBreakChar(text.at(length - 1)))
                return int(length);
    }
    // With no break character in reach, the text is cut mid-word at the longest fitting length.
    return int(fitting);
}

bool TPagePrinter::rowStartsPage() const
{
    // The row's top at the table origin means it opened the page; the tolerance absorbs rounding
    // in the summed row heights.
    return std::abs(rowTop - tableOrigin.y()) < 1e-9;
}

void TPagePrinter::PrintCell(int column)
{
    if (column < 1 || column > maxColumns)
        return;
    // A reference: the printed part is taken off the stored text, and what stays is printed on the
    // next page.
    QString &text = cellTexts[column - 1];
    const double width = columnWidths[column - 1];
    const double left = cellLeft + cellPadding;
    const double right = cellLeft + width - 2 * cellPadding;
    const double top = rowTop + cellPadding;
    // Text may reach down to the bottom margin.
    const double limit = paperSize.height() - marginBottom;

    if (!text.isEmpty()) {
        const double textWidth = std::max(0.0, right - left);
        const double room = limit - top;
        const double whole = textHeight(text, textWidth);
        QString part;
        // The whole text fits, so it is printed and the cell is emptied.
        if (room > 0 && whole < room) {
            part = text;
            text.clear();
        } else {
            const int length = splitAt(text, textWidth, room, rowStartsPage());
            part = text.left(length);
            text.remove(0, length);
        }
        // Empty when nothing fits; the cell then prints nothing on this page.
        if (!part.isEmpty()) {
            const double height = textHeight(part, textWidth);
            QTextOption option(Qt::Alignment(textFlags(part)) | Qt::AlignTop);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTextDirection(part.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            painter.setFont(printFont);
            painter.setPen(Qt::black);
            painter.drawText(
                QRectF(devRect(left, top, right, std::min(limit, top + height) + 1.0 / dpiY)), part,
                option);
            // The row is as tall as its tallest printed part.
            rowHeight = std::max(rowHeight, height);
        }
    }
    // The next column starts after this one's full width, whether it printed or not.
    cellLeft += width;
    ++iColumnIndex;
}

void TPagePrinter::EndRow()
{
    const double top = rowTop;
    // Padding above and below: with 0.01 padding and a 0.5 inch part, the next row starts 0.52
    // lower.
    rowTop += 2 * cellPadding + rowHeight;
    const double tableLeft = tableOrigin.x();
    // Rules are drawn only when the inner rule has a width: the rule under the row, then the
    // verticals up to the row's top.
    if (innerRuleWidth > 0) {
        drawLine(tableLeft, rowTop, tableLeft + tableWidth, rowTop, innerRuleWidth);
        double edge = tableLeft;
        // One vertical for each column edge, 4 for 3 columns; the two outer ones use the outer
        // width.
        for (int c = 0; c <= iColumnCount; ++c) {
            const bool outer = c == 0 || c == iColumnCount;
            drawLine(edge, rowTop, edge, top, outer ? outerRuleWidth : innerRuleWidth);
            if (c < iColumnCount)
                edge += columnWidths[c];
        }
    }
    cellLeft = tableLeft;
    rowHeight = 0;
    iColumnIndex = 1;
}

void TPagePrinter::EndTable()
{
    // The closing rule under the last row.
    drawLine(tableOrigin.x(), rowTop, tableOrigin.x() + tableWidth, rowTop, outerRuleWidth);
}

void TPagePrinter::NextPage()
{
    // A page ends with its header and footer, drawn once even when the job drew them already.
    if (!bHeaderDrawn)
        PrintHeader();
    if (!bFooterDrawn)
        PrintFooter();
    if (!device.newPage())
        throw TPrintError();
    ++iPageNumber;
    bHeaderDrawn = bFooterDrawn = false;
    // The next page's rows start again at the margin corner.
    rowTop = tableOrigin.y();
    cellLeft = tableOrigin.x();
    rowHeight = 0;
    // The footer goes back to blank, so "continued..." shows only on pages a row runs on from.
    FooterText = u" "_s;
}

void TPagePrinter::PrintHeader()
{
    const QFont font = tahoma(12, true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The header fills the quarter inch above the top margin, centred across the full paper width.
    const double top = marginTop - 0.25;
    const double height = 0.25;
    painter.drawText(devRect(0, top, paperSize.width(), top + height),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, HeaderText);
    painter.setFont(printFont);
    bHeaderDrawn = true;
}

void TPagePrinter::PrintFooter()
{
    const QFont font = tahoma(10, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The footer sits just below the bottom margin, right-aligned, and is cut at the paper's edge.
    const double top = paperSize.height() - marginBottom + 0.05;
    const double right = paperSize.width() - marginRight;
    painter.drawText(devRect(marginLeft, top, right, std::min(paperSize.height(), top + 0.3)),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, FooterText);
    painter.setFont(printFont);
    bFooterDrawn = true;
}

void TPagePrinter::EndPrint()
{
    if (painter.isActive())
        painter.end();
}

void TPagePrinter::PrintGrid(const IPrintTable &table, const QString &title,
                             const QString &fontName, int points)
{
    SetMargins(1, 1, 0.75, 0.75);
    // Page numbers start from 1 for each grid.
    iPageNumber = 1;
    const int columns = std::clamp(table.columnCount(), 1, maxColumns);
    BeginTable(columns, 0.01, 0.001, 0.003, printableSize.width());
    double screenWidth = 0;
    for (int c = 0; c < columns; ++c)
        screenWidth += std::max(0, table.columnWidth(c));
    for (int c = 0; c < columns; ++c) {
        // Shares follow the screen widths: 100 and 300 over 6.5 inches give 1.625 and 4.875; with
        // no widths at all, the shares are equal.
        const double share =
            screenWidth > 0 ? std::max(0, table.columnWidth(c)) / screenWidth : 1.0 / columns;
        SetColumnWidth(c + 1, printableSize.width() * share);
    }
    SetPrintFont(fontName, false, points);

    const QString pageCaption = Translate(u"Page:"_s);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int c = 0; c < columns; ++c)
            setCellText(c + 1, table.cellText(c, row));
        while (true) {
            for (int c = 1; c <= columns; ++c)
                PrintCell(c);
            // Set on every pass, so the header that NextPage or PrintCopies draws shows this
            // page's number.
            HeaderText = title + u" - "_s + pageCaption + u' ' + QString::number(iPageNumber);
            if (onPage)
                onPage(iPageNumber);
            const bool left = std::any_of(cellTexts, cellTexts + columns,
                                          [](const QString &t) { return !t.isEmpty(); });
            // Some cell still has text: the row is closed here, the page is marked continued, and
            // the row goes on after a new top rule.
            if (!left)
                break;
            EndRow();
            FooterText = Translate(u"continued..."_s);
            NextPage();
            // BeginTable is not called again, so the new page's top rule is drawn here.
            drawLine(tableOrigin.x(), rowTop, tableOrigin.x() + tableWidth, rowTop, outerRuleWidth);
        }
        // Closes the row's last part, below which the next row starts.
        EndRow();
    }
    EndTable();
}

void TPagePrinter::PrintCopies(const IPrintTable &table, const QString &title,
                               const QString &fontName, int points, int copies,
                               const std::function<void(int copy)> &onCopy)
{
    // At least one copy is printed.
    for (int copy = 1; copy <= std::max(1, copies); ++copy) {
        if (onCopy)
            onCopy(copy);
        // NextPage finds this copy's header and footer drawn already, so it does not draw them
        // twice.
        if (copy > 1)
            NextPage();
        PrintGrid(table, title, fontName, points);
        // The last page of a copy gets its header and footer here, since NextPage draws them only
        // on pages it leaves.
        PrintHeader();
        PrintFooter();
    }
}

} // namespace tl
