#pragma once

#include <QString>
#include <QWidget>

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tl {

class IAsk;
class TStringGrid;
class tGlossary;

// What a glossary file dialog ended with.
enum class TDialogResult { Done = 0, Failed = 1, Cancelled = 2 };

// The Auto-Glossary window: the glossary terms found in the row being edited, numbered for F1 to
// F9, and two boxes to add a new pair. It also carries the glossary's file dialogs and the
// operations behind the Glossary menu; the main window decides from their results which
// commands are usable. The glossary itself is the main window's; this window only works on it.
class TfrmGlossary : public QWidget
{
    Q_OBJECT
public:
    static constexpr int iMaxMatches = 9;
    // Distance from a screen edge within which the window snaps to it.
    static constexpr int iSnapDistance = 20;

    explicit TfrmGlossary(QWidget *parent = nullptr);

    void setGlossary(tGlossary *glossary);
    tGlossary *glossary() const { return vGlossary; }
    // A glossary file is open.
    bool isOpen() const;

    // --- The Glossary menu's operations ---------------------------------------------------------
    TDialogResult NewGlossary(IAsk &ask);
    // A chosen file is announced by fileChosen before it is read, so that a memory kept in the
    // same file can be closed first.
    TDialogResult UseGlossary(IAsk &ask);
    TDialogResult MergeGlossary(IAsk &ask);
    // No glossary open any more: entries removed, file name emptied, window hidden.
    void CloseGlossary();

    // --- Following the editor -------------------------------------------------------------------
    // The matches of `text` (the row's source, lower-cased) in the match list; a call while one
    // runs is ignored.
    void ShowMatches(const QString &text);
    int matchCount() const;
    // Line n (from 1) of the match list, empty when there is none.
    QString match(int n) const;
    // Asks, then deletes the glossary entry behind match n (from 1) and saves; true when deleted.
    bool DeleteEntry(int n, IAsk &ask);
    // Copy Selected: the texts go into the entry boxes (each only when not empty).
    void setNewPair(const QString &source, const QString &target);
    // The fonts of the editor: targets for the matches and the target box, sources for the
    // source box.
    void setFonts(const QFont &source, const QFont &target);
    // Shows or hides the window (Activate); either way a scan in progress is forgotten.
    void setActive(bool on);
    // Copies the glossary into the print grid: number, source, target per row.
    void FillGlossaryGrid(TStringGrid &grid) const;
    void UpdateCaption();

    // --- Controls, named as the interface-language switcher finds them ------------------------
    QGroupBox *gbxMatches = nullptr;
    QPlainTextEdit *xmemFKeys = nullptr;
    QPlainTextEdit *lbxMatches = nullptr;
    QLabel *labSrc = nullptr;
    QLineEdit *ebxAddSrc = nullptr;
    QLabel *labTgt = nullptr;
    QLineEdit *ebxAddTgt = nullptr;
    QPushButton *btnAdd = nullptr;
    QFileDialog *dlgImport = nullptr;
    QFileDialog *dlgNew = nullptr;

signals:
    // A file was chosen in "Use Glossary..." and is about to be read.
    void fileChosen(const QString &path);
    // The translator closed the window with its title-bar button.
    void closedByUser();
    // Entries were added or deleted.
    void glossaryChanged();
    // The help button of the title bar (where the window system offers one) or F1.
    void helpRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    // After a glossary file was read (`bNewFile`) or merged: shows it, or closes a glossary that
    // failed.
    TDialogResult takeRead(bool bRead, bool bNewFile);
    void snapToEdges();
    void AddToGlossary();
    // Runs a glossary file dialog; the chosen path and the separator of the chosen file type.
    QString chooseFile(IAsk &ask, QFileDialog &dialog, QChar &separator) const;

    tGlossary *vGlossary = nullptr;
    bool bScanning = false;
    bool bSnapping = false;
};

// The separator that the chosen type of a glossary or memory file dialog stands for: ";" for
// the second type ("CSV (semicolon separated)"), "," otherwise.
QChar separatorOfDialog(const QFileDialog &dialog);
// Prepares a file dialog of the glossary and the memory with the two CSV types.
void setupCsvDialog(QFileDialog &dialog, const QString &name, const QString &title, bool save);
// Where a window whose frame is `frame` goes: inside the work area, and onto an edge that it
// comes within `distance` pixels of.
QPoint snappedPosition(const QRect &frame, const QRect &work, int distance);
// Two paths name the same file.
bool isSameFile(const QString &a, const QString &b);

} // namespace tl
