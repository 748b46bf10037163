#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tl {

// "Print": which table to print (the page's text, the glossary, the project manager's list),
// how many copies and at what text size, on the printer named in it. "Printer Settings..."
// opens the system's printer set-up; "Preview..." shows the pages before they are printed.
class TfrmPrintDialog : public QDialog
{
    Q_OBJECT
public:
    enum TChoice { pcWebPageText = 0, pcGlossary = 1, pcCatalogue = 2 };

    // What the dialog asks of the window that owns the tables.
    struct TTables
    {
        std::function<bool()> hasPage;
        std::function<bool()> glossaryEmpty;
        std::function<bool()> catalogueEmpty;
        // Shows an information message (the English text, translated on the way).
        std::function<void(const QString &)> inform;
    };

    TfrmPrintDialog(QPrinter &printer, TTables tables, QWidget *parent = nullptr);

    // Shows the dialog modally; true when the translator chose "Print".
    bool showPrint();
    TChoice choice() const;
    int copies() const;
    int textSize() const;
    // The translator asked for the preview; the dialog stays open.
    std::function<void()> onPreview;

    // Printer name and orientation as the printer has them now.
    void refreshPrinter();

    // --- Controls, by the names the interface-language switcher and the tests find -------------
    QComboBox *cbxPrint = nullptr;
    QLabel *labPrinter = nullptr;
    QLabel *panPrinter = nullptr;
    QLabel *labCopies = nullptr;
    QSpinBox *spnCopies = nullptr;
    QLabel *labOrientation = nullptr;
    QLabel *labSize = nullptr;
    QSlider *trkSize = nullptr;
    QLabel *labText = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnSetup = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choiceChanged();
    void sizeChanged(int points);
    void printerSettings();

    QPrinter &printer;
    TTables tables;
};

// "Printing": the small window on top of all others while pages are sent to the printer, with
// two bold centred lines (which copy, which page).
class TfrmPrinting : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPrinting(QWidget *parent = nullptr);
    void setLines(const QString &first, const QString &second);

    QLabel *xlabLine1 = nullptr;
    QLabel *xlabLine2 = nullptr;
};

} // namespace tl
