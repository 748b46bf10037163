#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QPrinter;

namespace tl {

class IPrintTable;
class TPrintTable;
class TfrmMain;
class TfrmPrintDialog;
class TfrmPrinting;

// File > "Print...": the print dialog, the progress window and the print job over one of the
// main window's tables (the page's segment grid, the glossary, the project manager's list),
// laid out by TPagePrinter on the run-long printer; "Preview..." shows the same pages first.
class TPrintWiring : public QObject
{
    Q_OBJECT
public:
    explicit TPrintWiring(TfrmMain &main);
    ~TPrintWiring() override;

    QPrinter &printer() { return *vPrinter; }
    TfrmPrintDialog &dialog() { return *frmPrintDialog; }
    TfrmPrinting &progress() { return *frmPrinting; }

    // Where the project manager's list comes from: `fill` puts its columns and rows into the
    // table and answers false when the list is empty. Without it the hidden catalogue grid is
    // printed.
    void setCatalogue(std::function<bool(TPrintTable &)> fill) { fillCatalogue = std::move(fill); }
    // The project list's three columns at the proportions of the hidden catalogue grid.
    QList<int> catalogueWidths() const;

    // The print command: the dialog, then the job.
    void mnuPrintClick();
    // Prints the dialog's choice on `device`; false (after saying so) when printing failed.
    bool printChoice(QPrinter &device);
    void showPreview();

private:
    // A printer is named, or a file to print into.
    bool hasPrinter() const;
    // The system's printer set-up; true when it named where to print.
    bool printerSetup();
    std::unique_ptr<IPrintTable> chosenTable(QString &title);
    // The width the translator sees the segment grid at, which the hidden grids take their
    // proportions from.
    int shownWidth() const;
    bool catalogueEmpty();

    TfrmMain &main;
    std::unique_ptr<QPrinter> vPrinter;
    TfrmPrintDialog *frmPrintDialog = nullptr;
    TfrmPrinting *frmPrinting = nullptr;
    std::function<bool(TPrintTable &)> fillCatalogue;
};

} // namespace tl
