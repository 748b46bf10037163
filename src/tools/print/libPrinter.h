#pragma once

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace tl {

// A table to print: rows of cells (row 0 is the heading row, printed like any other) and the
// width each column has on screen, which sets its share of the paper's width.
class IPrintTable
{
public:
    virtual ~IPrintTable() = default;
    virtual int columnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual QString cellText(int col, int row) const = 0;
    virtual int columnWidth(int col) const = 0;
};

// The plain table: a window fills it with its columns and rows (the project manager's list, a
// copy of a grid).
class TPrintTable : public IPrintTable
{
public:
    // Columns in order with their on-screen widths; clears the rows.
    void setColumns(const QList<int> &widths);
    // Cells beyond the column count are dropped, missing ones are empty.
    void addRow(const QStringList &cells);

    int columnCount() const override { return int(widths.size()); }
    int rowCount() const override { return int(rows.size()); }
    QString cellText(int col, int row) const override;
    int columnWidth(int col) const override;

private:
    QList<int> widths;
    QList<QStringList> rows;
};

// Why a print job stopped: the device refused to start the document or a new page.
class TPrintError
{
};

// The page layout of printed tables: ruled grids measured in inches on a paged device (a
// printer, a PDF file), with word-wrapped cells that continue on the next page, a header with
// the title and the page number, and a "continued..." footer. One print job at a time:
// BeginPrint, then tables, then EndPrint. Lengths are inches from the paper's edges; the
// device draws from the corner of its printable area, at its own resolution.
class TPagePrinter
{
public:
    static constexpr int maxColumns = 20;

    explicit TPagePrinter(QPagedPaintDevice &device);
    ~TPagePrinter();
    TPagePrinter(const TPagePrinter &) = delete;
    TPagePrinter &operator=(const TPagePrinter &) = delete;

    // Told the page number whenever a page of a table is laid out (the progress window).
    std::function<void(int page)> onPage;

    // --- The job --------------------------------------------------------------------------------
    // Starts the document (TPrintError when the device refuses), page 1, the table at the
    // top-left margin corner.
    void BeginPrint(const QString &title);
    void SetMargins(double top, double bottom, double left, double right);
    void SetupPage();
    void SetPrintFont(const QString &name, bool bold, int points);
    void BeginTable(int columns, double padding, double innerRule, double outerRule, double width);
    void SetColumnWidth(int column, double width);
    // Prints what is left of the column's text (1-based) in the current row on this page.
    void PrintCell(int column);
    void EndRow();
    void EndTable();
    // Header and footer of this page, then a fresh page (TPrintError when refused).
    void NextPage();
    void PrintHeader();
    void PrintFooter();
    void EndPrint();

    // Prints a whole table under `title` with the font at `points`: the rows in order, each
    // row's cells continued on the next pages until nothing is left, page numbers from 1.
    void PrintGrid(const IPrintTable &table, const QString &title, const QString &fontName,
                   int points);

    // `copies` complete tables one after the other, each on fresh pages numbered from 1, each
    // page with its header and footer; `onCopy` is told each copy's number before it starts.
    void PrintCopies(const IPrintTable &table, const QString &title, const QString &fontName,
                     int points, int copies, const std::function<void(int copy)> &onCopy = {});

    // --- What the layout knows ------------------------------------------------------------------
    int PageNumber() const { return iPageNumber; }
    QSizeF PaperSize() const { return paperSize; }
    QPointF PrintOffset() const { return printOffset; }
    QSizeF PrintableSize() const { return printableSize; }
    // Margins as in force, each at least the printer's unprintable border on its side.
    double TopMargin() const { return marginTop; }
    double BottomMargin() const { return marginBottom; }
    double LeftMargin() const { return marginLeft; }
    double RightMargin() const { return marginRight; }
    double ColumnWidth(int column) const;
    void setCellText(int column, const QString &text);
    QString cellText(int column) const;
    QString HeaderText;
    QString FooterText = QStringLiteral(" ");

private:
    int devX(double inches) const;
    int devY(double inches) const;
    QRect devRect(double left, double top, double right, double bottom) const;
    void drawLine(double x1, double y1, double x2, double y2, double width);
    int textFlags(const QString &text) const;
    // Height in inches the text takes word-wrapped to the width (inches).
    double textHeight(const QString &text, double width) const;
    int splitAt(const QString &text, double width, double room, bool freshPage) const;
    bool rowStartsPage() const;

    QPagedPaintDevice &device;
    QPainter painter;
    double dpiX = 72;
    double dpiY = 72;
    QSizeF paperSize;
    QPointF printOffset;
    double unprintableRight = 0;
    double unprintableBottom = 0;
    double marginTop = 1;
    double marginBottom = 1;
    double marginLeft = 0.75;
    double marginRight = 0.75;
    QSizeF printableSize;
    int iPageNumber = 1;
    bool bHeaderDrawn = false;
    bool bFooterDrawn = false;
    QFont printFont;

    int iColumnCount = 0;
    double tableWidth = 0;
    double columnWidths[maxColumns] = {};
    double cellPadding = 0.01;
    double innerRuleWidth = 0.001;
    double outerRuleWidth = 0.003;
    QString cellTexts[maxColumns];
    QPointF tableOrigin;
    double rowTop = 0;
    double cellLeft = 0;
    int iColumnIndex = 1;
    double rowHeight = 0;
};

} // namespace tl
