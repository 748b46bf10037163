#pragma once

#include "clsStringGrid.h"

#include <QColor>
#include <QFont>

class QPlainTextEdit;

namespace tl {

// The program's own text grid: multi-line cells whose rows grow to fit their word-wrapped
// text, a background colour, font colour, character set and font style per cell, and a
// floating multi-line editor laid over the current cell. Each cell keeps one backup text, so
// that Ctrl+U in the editor swaps the cell back to its text from before the edit (and again).
//
// Colours are handled as 0xRRGGBB numbers (GetCellColor); the attribute tables keep them as
// decimal text, the style as four "0"/"1" characters (bold, italic, underline, strike-out).
class TWideTextGrid : public TStringGrid
{
    Q_OBJECT
public:
    // Flags of SetCellStyle.
    enum TCellStyleFlag {
        csBold = 1,
        csItalic = 2,
        csUnderline = 4,
        csStrikeOut = 8,
    };

    explicit TWideTextGrid(QWidget *parent = nullptr);

    // goEditing is not a base-grid option here: it reads and writes EditEnabled.
    TGridOptions Options() const override;
    void SetOptions(TGridOptions options) override;
    // Also resize the attribute tables; new cells get the grid's defaults.
    void SetRowCount(int rows) override;
    void SetColCount(int cols) override;

    bool EditEnabled() const { return bEditEnabled; }
    void SetEditEnabled(bool enabled);
    // Select the whole text when the editor opens on a cell.
    bool autoselect() const { return bAutoselect; }
    void SetAutoselect(bool on) { bAutoselect = on; }
    // The editor takes line breaks; when false Enter moves between rows and control
    // characters typed or pasted become spaces.
    bool allowCR() const { return bAllowCR; }
    void SetAllowCR(bool on);
    // The editor takes TABs; when false Tab moves between rows.
    bool allowTab() const { return bAllowTab; }
    void SetAllowTab(bool on);
    bool EditBorder() const { return bEditBorder; }
    void SetEditBorder(bool on);
    QColor EditColor() const { return editColor; }
    void SetEditColor(const QColor &colour);
    // Use EditColor for the editor instead of the cell's background.
    bool EditColorUse() const { return bEditColorUse; }
    void SetEditColorUse(bool on);

    // Writes the cell's character set, style (TCellStyleFlag bits), font and background colour.
    void SetCellStyle(int col, int row, int charset, int styleFlags, const QColor &fontColor,
                      const QColor &backColor);
    // The cell's background as 0xRRGGBB, or -1 beyond the grid or when none is recorded.
    int GetCellColor(int col, int row) const;
    // The cell's font colour as 0xRRGGBB, or -1 as GetCellColor.
    int GetCellFontColor(int col, int row) const;
    // TCellStyleFlag bits, 0 beyond the grid.
    int GetCellStyle(int col, int row) const;
    // The recorded character set, -1 beyond the grid or when none is recorded.
    int GetCellCharset(int col, int row) const;

    // The text Ctrl+U swaps in.
    QString CellBackup(int col, int row) const;
    void SetCellBackup(int col, int row, const QString &text);

    // Ctrl+U in the editor: the editor's text and the cell's backup change places.
    void UndoCell();

    // Lays the editor over the current cell, or hides it (editing off, cell not fully shown).
    void PlaceEditor();
    QPlainTextEdit *Editor() const { return vEditor; }

    // Set when a key changes a cell's text; only the owner clears it.
    bool bChanged = false;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected) override;
    bool TakesTabKey() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resizeTables();
    QFont cellFont(int col, int row) const;
    int measureRow(int row) const;
    bool editorKeyPress(QKeyEvent *event);
    void editorChanged();
    void moveRow(int delta);
    void loadEditor(const QString &text);
    void hideEditor();
    // The editor's text with line breaks as "\n" and no-break spaces kept.
    QString editorText() const;

    QPlainTextEdit *vEditor = nullptr;
    bool bEditEnabled = false;
    bool bAutoselect = true;
    bool bAllowCR = true;
    bool bAllowTab = true;
    bool bEditBorder = true;
    bool bEditColorUse = false;
    QColor editColor;

    // The editing-started flag of the current cell: its backup has been taken.
    bool bEditStarted = false;
    int iEditCol = -1; // the cell last loaded into the editor
    int iEditRow = -1;
    int iEditBreaks = 0; // line breaks + 1 last seen in the editor
    int iEditLines = 0;  // the editor's own (wrapped) line count last seen
    bool bLoadingEditor = false;

    // [col][row], as the cells.
    QVector<QVector<QString>> backupTexts;
    QVector<QVector<QString>> backColors;
    QVector<QVector<QString>> fontColors;
    QVector<QVector<QString>> cellCharsets;
    QVector<QVector<QString>> cellStyles;
};

} // namespace tl
