/*
 * Wires File > "Print" to a print dialog that chooses one of three tables (the open page's segment
 * grid, the glossary or the catalogue) and prints it through TPagePrinter onto one printer kept
 * for the whole run. mnuPrintClick makes sure a printer or an output file is named, then shows the
 * dialog; printChoice builds the chosen table with chosenTable, shows the progress window and lays
 * out every copy itself. The preview calls the same printChoice on its own device, so it shows
 * what printing would produce. The dialog asks back through callbacks given in the constructor to
 * decide which choices it offers.
 */
#include "guiPrint.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsGlossary.h"
#include "clsStringGrid.h"
#include "guiMain.h"
#include "guiPrintDialog.h"
#include "libPrinter.h"
#include "libTranslate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// A grid of the main window as printed: its first `rows` rows at the given column widths.
class TGridTable : public IPrintTable
{
public:
    // The row count is clamped into 0..RowCount, so a count worked out elsewhere cannot read past
    // the grid: 10 rows asked of a 4-row grid gives 4.
    TGridTable(const TStringGrid &printed, int rows, QList<int> columnWidths)
        : grid(printed), iRows(std::clamp(rows, 0, printed.RowCount())),
          widths(std::move(columnWidths))
    {}
    // Columns come from the widths list, not the grid; chosenTable trims the list to the grid's
    // columns where it adds widths.
    int columnCount() const override { return int(widths.size()); }
    int rowCount() const override { return iRows; }
    QString cellText(int col, int row) const override { return grid.Cell(col, row); }
    // QList::value gives 0 for a column without a width.
    int columnWidth(int col) const override { return widths.value(col); }

private:
    // Only a reference: the grid must outlive the table, which printChoice keeps only for one
    // print.
    const TStringGrid &grid;
    int iRows;
    QList<int> widths;
};

} // namespace

// The printer is made in high resolution and lives as long as this object, so the printer or file
// chosen once is kept for later prints.
TPrintWiring::TPrintWiring(TfrmMain &mainWindow)
    : QObject(&mainWindow), main(mainWindow),
      vPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"printWiring"_s);
    TfrmPrintDialog::TTables tables;
    // The segment table is offered only while a document with at least one segment is open.
    tables.hasPage = [this] {
        return main.session().hasDocument() && main.session().document().SegCount() > 0;
    };
    tables.glossaryEmpty = [this] { return main.glossary().Count() == 0; };
    tables.catalogueEmpty = [this] { return catalogueEmpty(); };
    tables.inform = [this](const QString &english) {
        main.ask().message(frmPrintDialog, TMsgKind::Information, Translate(english),
                           QMessageBox::Ok);
    };
    frmPrintDialog = new TfrmPrintDialog(*vPrinter, std::move(tables), &main);
    // The preview is handled here because it prints through printChoice.
    frmPrintDialog->onPreview = [this] { showPreview(); };
    frmPrinting = new TfrmPrinting(&main);

    if (auto *item = main.findChild<QAction *>(u"mnuPrint"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TPrintWiring::mnuPrintClick);
    }
}

TPrintWiring::~TPrintWiring() = default;

bool TPrintWiring::catalogueEmpty()
{
    // With a fill callback the catalogue is empty when filling fails or yields no rows; otherwise
    // the stCatalogue grid decides.
    if (fillCatalogue) {
        TPrintTable table;
        return !fillCatalogue(table) || table.rowCount() == 0;
    }
    const auto *grid = main.findChild<TStringGrid *>(u"stCatalogue"_s);
    // A missing grid, or one without rows or columns, counts as empty; otherwise the catalogue is
    // empty only when every cell of its first row is blank.
    if (!grid || grid->RowCount() < 1 || grid->ColCount() < 1)
        return true;
    for (int c = 0; c < grid->ColCount(); ++c)
        if (!grid->Cell(c, 0).isEmpty())
            return false;
    return true;
}

int TPrintWiring::shownWidth() const
{
    const auto *segments = main.findChild<TStringGrid *>(u"stGrid"_s);
    // The segment grid's width on screen, at least 200, or 600 when the grid is not found, is the
    // basis of the computed column widths.
    return segments ? std::max(200, segments->width()) : 600;
}

QList<int> TPrintWiring::catalogueWidths() const
{
    // After taking off 57, two thirds go to the first column and a sixth to each of the next two:
    // a grid 657 wide gives 600, so 400, 100 and 100.
    const double rest = shownWidth() - 57;
    return {int(rest / 1.5), int(rest / 6), int(rest / 6)};
}

std::unique_ptr<IPrintTable> TPrintWiring::chosenTable(QString &title)
{
    const auto *segments = main.findChild<TStringGrid *>(u"stGrid"_s);
    switch (frmPrintDialog->choice()) {
    case TfrmPrintDialog::pcGlossary: {
        // The glossary grid is filled first so that it holds the current entries.
        main.FillGlossaryGrid();
        title = Translate(u"Transloom Glossary"_s) + u" - '"_s +
                QFileInfo(main.glossary().sGlossaryName).fileName().toUpper() + u'\'';
        const auto *grid = main.findChild<TStringGrid *>(u"stGlossary"_s);
        if (!grid)
            return nullptr;
        // The first column gets 51 and the other two split the rest evenly: width 657 gives 51,
        // 300, 300. Rows are the entry count plus one.
        const int half = (shownWidth() - 57) / 2;
        return std::make_unique<TGridTable>(*grid, main.glossary().Count() + 1,
                                            QList<int>{51, half, half});
    }
    case TfrmPrintDialog::pcCatalogue: {
        title = Translate(u"Transloom Catalogue"_s);
        // With a fill callback the catalogue is built as a fresh table instead of read from the
        // grid.
        if (fillCatalogue) {
            auto table = std::make_unique<TPrintTable>();
            fillCatalogue(*table);
            return table;
        }
        const auto *grid = main.findChild<TStringGrid *>(u"stCatalogue"_s);
        if (!grid)
            return nullptr;
        QList<int> widths = catalogueWidths();
        // Columns past the third keep their widths on screen; the list is then cut to the grid's
        // column count, so a two-column grid prints only the first two computed widths.
        for (int c = 3; c < grid->ColCount(); ++c)
            widths.append(grid->ColWidth(c));
        widths = widths.mid(0, grid->ColCount());
        return std::make_unique<TGridTable>(*grid, grid->RowCount(), widths);
    }
    // The web page's text is printed after the switch, from the segment grid.
    case TfrmPrintDialog::pcWebPageText:
        break;
    }
    // The title is set before checking the grid, so it is set even when no table results.
    title = u"Transloom - '"_s + main.session().docName().toUpper() + u'\'';
    if (!segments || !main.session().hasDocument())
        return nullptr;
    QList<int> widths;
    for (int c = 0; c < segments->ColCount(); ++c)
        widths.append(segments->ColWidth(c));
    // Rows are the segment count plus one, at the widths the grid's columns have on screen.
    return std::make_unique<TGridTable>(*segments, main.session().document().SegCount() + 1,
                                        widths);
}

void TPrintWiring::mnuPrintClick()
{
    // Without a printer or a file to print into, the system's set-up names one first, so that
    // the print dialog shows where the pages go; cancelled, nothing is printed.
    if (!hasPrinter() && !printerSetup())
        return;
    if (frmPrintDialog->showPrint())
        printChoice(*vPrinter);
    main.activateWindow();
}

bool TPrintWiring::hasPrinter() const
{
    // Either a printer's name or an output file counts as somewhere to print.
    return !vPrinter->printerName().isEmpty() || !vPrinter->outputFileName().isEmpty();
}

bool TPrintWiring::printerSetup()
{
    // Left to itself the set-up offers the current folder as the file to print into, which
    // cannot be printed into: a file in it is offered instead, named after the open page.
    const bool proposed = !hasPrinter();
    if (proposed) {
        QString name = QFileInfo(main.session().docName()).completeBaseName();
        if (name.isEmpty())
            name = u"Transloom"_s;
        vPrinter->setOutputFileName(QDir::current().absoluteFilePath(name + u".pdf"_s));
    }
    QPrintDialog setup(vPrinter.get(), &main);
    setup.setObjectName(u"dlgPrinterSetup"_s);
    setup.setOption(QAbstractPrintDialog::PrintToFile, true);
    // An accepted set-up that still names nothing counts as cancelled.
    if (setup.exec() == QDialog::Accepted && hasPrinter())
        return true;
    // Cancelled: no printer named, as before.
    if (proposed)
        vPrinter->setOutputFileName(QString());
    return false;
}

bool TPrintWiring::printChoice(QPrinter &device)
{
    QString title;
    const std::unique_ptr<IPrintTable> table = chosenTable(title);
    if (!table)
        return false;
    const int copies = frmPrintDialog->copies();
    const QString pageCaption = Translate(u"Page:"_s);
    frmPrinting->setLines(QString(), QString());
    frmPrinting->adjustSize();
    frmPrinting->move(main.geometry().center() - frmPrinting->rect().center());
    frmPrinting->show();
    frmPrinting->raise();
    // The copies are laid out here, each with its own page numbers.
    device.setCopyCount(1);
    device.setDocName(title);
    bool ok = true;
    try {
        TPagePrinter printer(device);
        printer.onPage = [&](int page) {
            frmPrinting->xlabLine2->setText(pageCaption + u' ' + QString::number(page));
            // Events other than user input are handled so the progress window repaints during a
            // long print while the translator cannot act on the main window meanwhile.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        printer.BeginPrint(title);
        printer.PrintCopies(*table, title, main.settings().sSourceFont, frmPrintDialog->textSize(),
                            copies, [&](int copy) {
                                frmPrinting->xlabLine1->setText(
                                    copies == 1
                                        ? Translate(u"Sending pages to printer... "_s)
                                        : translateFormat(u"Sending copy %s to printer..."_s,
                                                          {QString::number(copy)}));
                            });
        printer.EndPrint();
    } catch (const TPrintError &) {
        ok = false;
    }
    frmPrinting->hide();
    if (!ok)
        main.ask().message(&main, TMsgKind::Information,
                           Translate(u"An error occurred while printing"_s), QMessageBox::Ok);
    return ok;
}

void TPrintWiring::showPreview()
{
    QPrintPreviewDialog preview(vPrinter.get(), frmPrintDialog);
    preview.setObjectName(u"dlgPrintPreview"_s);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *device) { printChoice(*device); });
    preview.exec();
}

} // namespace tl
