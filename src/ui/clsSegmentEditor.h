#pragma once

#include "clsTransDoc.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QHelpEvent;
class QKeyEvent;
class QMenu;
class QAction;
class QPainter;
class QPlainTextEdit;
class QSplitter;

namespace tl {

class TStringGrid;
class TTargetEditor;

// The translator's table: the segment grid `stGrid` below the source box `memLine` and the
// target box `memTarget`, with the in-place editor `xmemInplace` laid over the open row's target
// cell. Both target editors show the same text; every change goes at once into the grid and
// into the document, and is announced by a signal. The editor knows rows, texts and statuses,
// nothing of files: the window hands it the document with showDocument and clear.
//
// Rows are grid rows: row r (from 1) shows translation unit r - 1, row 0 is the header.
// The aids plug in here: the glossary follows rowOpened and answers glossaryKeyPressed with
// typeText, the live view refreshes at editFinished and highlights currentPart, search and
// spell-check walk the rows with gotoRow, sourceText, targetText, selectInSource and
// selectInTarget.
class TSegmentEditor : public QWidget
{
    Q_OBJECT
public:
    // `document` is the run-long document; it outlives the editor.
    explicit TSegmentEditor(TTransDoc &document, QWidget *parent = nullptr);
    ~TSegmentEditor() override;

    // --- The document shown ---------------------------------------------------------------------
    // Fills the grid from the document, takes each source as its row's first backup, enables the
    // editors and opens row 1.
    void showDocument();
    // No document: 50 empty rows, editors empty and disabled.
    void clear();
    bool isShowingDocument() const { return bShowing; }
    // Undo Cell's first backup of a row is its source as shown at opening: to be called before
    // the document's source encodings change, so that the backups keep the texts shown.
    void keepFirstBackups();
    // The source column and box again from the document, after its encoding changed.
    void reloadSources();

    // --- Rows -----------------------------------------------------------------------------------
    // Grid rows, the header included.
    int rowCount() const;
    // The grid's first scrollable row in sight, and how many rows fit wholly from it on.
    int topRow() const;
    int visibleRowCount() const;
    // The row open in the editors; 0 when none is.
    int currentRow() const { return iCurrentRow; }
    // Moves the grid and the editors to the row (keys, commands, a click in the live view).
    void gotoRow(int row);
    // The cell texts (row 0: the headers); a TAB stands where inline markup sits in the page.
    QString sourceText(int row) const;
    QString targetText(int row) const;
    TSegStatus status(int row) const;
    // A click on the number cell: untranslated -> translated -> safe -> untranslated.
    void cycleStatus(int row);
    // "Mark all as ..." of the number cells' pop-up menu.
    void markAll(TSegStatus status);

    // Stores a target in the grid cell and in the document (escaped for pages) and announces it;
    // with `refresh` the headers' word counts follow.
    void SetTargetCell(int col, int row, const QString &text, bool refresh);
    // A status written into the document from outside (the memory's passes): the row is drawn
    // again and the change announced.
    void refreshStatus(int row);
    // The background of a row's target cell and editors, by the row's Type column.
    QColor RowColour(int row) const;
    // Ctrl+U: the open row's text and its backup change places.
    void UndoCell();
    // Ctrl+Enter: the open row becomes safe (green) and the next row that is not safe opens
    // (from the top again after the last row); with every row safe the row stays open.
    void confirmRow();

    // --- The open row's editors
    // ------------------------------------------------------------------- Selected text of the
    // source box and of the active target editor, as shown.
    QString selectedSourceText() const;
    QString selectedTargetText() const;
    // Selects `length` characters from `from` (0-based, a TAB counting as one mark) in the
    // source box, or in both target editors, and gives the box the focus.
    void selectInSource(int from, int length);
    void selectInTarget(int from, int length);
    // Where the selection of the source box and of the active target editor ends (the caret
    // when nothing is selected): the search goes on from there.
    int sourceSelectionEnd() const;
    int targetSelectionEnd() const;
    // Puts text in place of the active editor's selection as if typed (a glossary term, a
    // replacement); false when the selection holds a mark.
    bool typeText(const QString &text);
    // Index of the part of the open row's target that holds the in-place editor's caret.
    int currentPart() const;
    // The in-place editor (not the target box) is where the translator types.
    bool isInplaceActive() const { return bInplaceActive; }
    // The open row was edited since it was opened, and the text it had then.
    bool isCellDirty() const { return bCellDirty; }
    QString cellAtEntry() const { return sCellAtEntry; }
    void FocusActiveEditor();
    // Paints the rows in view now instead of when the event loop gets to it.
    void paintRowsNow();
    void PlaceInplaceEditor(bool show);

    // --- Look -----------------------------------------------------------------------------------
    // Fonts of the source texts (source box, grid) and of the targets (editors, grid).
    void setFonts(const QFont &source, const QFont &target);
    // Column widths and headers with the document's word counts and encodings.
    void InitGrids();
    void updateHeaders();
    // What the colours of the number column mean (the header's tooltip, the quick guide).
    static QString statusLegend();
    // Widths of the number and type columns as the translator left them (each at least what
    // its texts need), and widths remembered from an earlier run.
    int numberWidth() const { return iNumberWidth; }
    int typeWidth() const { return iTypeWidth; }
    void setColumnWidths(int number, int type);
    // Editors and grid share the height equally.
    void shareHeightEqually();
    // Heights of the editors' panel and of the grid.
    QList<int> splitterSizes() const;
    void setSplitterSizes(const QList<int> &sizes);
    // The live view's place: a panel laid exactly over the source and target boxes, hidden
    // until the view shows it.
    QWidget *realtimePanel() const { return panRealtime; }

    // An interface-language switch rewrites the texts of every named control, the editors'
    // included; between these two calls the editors ignore it, and the end puts the open row's
    // texts and the captions back in the new language.
    void beginLanguageSwitch();
    void endLanguageSwitch();

signals:
    // A row was opened in the editors.
    void rowOpened(int row);
    // A row's target text changed in the grid and the document: typed, pasted, a mark moved,
    // Undo Cell, SetTargetCell.
    void targetEdited(int row);
    // A row's status changed; row 0 means every row (Mark all).
    void statusChanged(int row);
    // The translator finished an edit: an edited row was left, Undo Cell, a mark was dropped.
    // (The live view refreshes here rather than at every key.)
    void editFinished();
    // The caret moved to another part of the open row (Tab, Left, Right).
    void partChanged();
    // F1..F9 in a target editor, with Shift to delete the glossary entry.
    void glossaryKeyPressed(int n, bool shift);
    // The grid scrolled to another top row.
    void topRowChanged(int row);
    // A text for the status bar's hint panel (empty: clear it).
    void hintChanged(const QString &hint);
    // setFonts changed a font.
    void fontsChanged(const QFont &source, const QFont &target);
    // A key, cut or paste in a target editor would have removed a protected mark: refused.
    void editRefused();
    // A right click on the source column's header (which names the page's encoding).
    void sourceHeaderMenuRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void setupGrid();
    // What the grid's cells show of the document's units (row r: unit r - 1), asked for when a
    // cell is read.
    QString unitCellText(int col, int row);
    QString unitKind(int unit) const;
    // Undo Cell's backup of the row.
    QString rowBackup(int row) const;
    void setEditorsEnabled(bool enabled);
    void layoutPanel1();
    bool typesIntoOpenRow(QKeyEvent *event);
    void showHeaderTip(QHelpEvent *event);
    void fitColumns();
    void applyColumnWidths();
    int numberFit() const;
    void setSourceCaption(int row);
    void drawGridCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void measureRow(int row);
    QFont cellFont(int col, int row) const;
    void gridCellPressed(int col, int row, Qt::MouseButton button, const QPoint &globalPos);
    bool openRow(int row);
    TTargetEditor *activeEditor() const;
    void LoadEditors(const QString &text);
    QString ReadInplaceText() const;
    void reloadRowTexts();
    void showSourceText(const QString &source);
    void editorTextChanged(TTargetEditor *from);
    void noteUserEdit();
    void markRowTranslated();
    void followEntryStatus();
    void setRowStatus(TSegStatus newStatus);
    void hideInplaceEditor();
    void editorFocusIn(TTargetEditor *editor);
    void mirrorSelection(TTargetEditor *from);
    void editorFocusOut(TTargetEditor *editor);
    void nextRow();
    void previousRow(bool selectLastPart);

    TTransDoc &doc;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel1 = nullptr;
    QGroupBox *gbxSource = nullptr;
    QPlainTextEdit *memLine = nullptr;
    QGroupBox *gbxTarget = nullptr;
    TTargetEditor *memTarget = nullptr;
    QWidget *panRealtime = nullptr;
    TStringGrid *stGrid = nullptr;
    TTargetEditor *xmemInplace = nullptr;
    QMenu *popCell = nullptr;

    bool bShowing = false;
    int iCurrentRow = 0;
    bool bInplaceActive = true;
    bool bCellDirty = false;
    QString sCellAtEntry;
    // The open row's status when it was opened, and whether undoing gave it back.
    TSegStatus statusAtEntry = statUntranslated;
    bool bEntryStatusRestored = false;
    bool bLoadingEditor = false;
    bool bSwitchingLanguage = false;
    // The status bar shows the in-place editor's hint.
    bool bHintShown = false;
    // Backup texts for Undo Cell by grid row; a row without one has its source as its backup.
    QHash<int, QString> bkGrid;
    QFont sourceFont;
    QFont targetFont;
    int iNumberWidth = 45; // as the translator left them
    int iTypeWidth = 67;
    // Width the widest kind of the open page needs in the type column.
    int iTypeFit = 0;
};

} // namespace tl
