// The segment grid and its two target editors: drawing and measuring rows, opening a row,
// mirroring the editors and writing every change into the grid and the document.

#include "guiMain.h"

#include "clsCharsets.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "clsWideTextGrid.h"
#include "libHtml.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Grid columns: the number, the type shown in colInfo, the source text and the target text; grid
// row 0 holds the headers, so grid row n is document segment n - 1.
constexpr int colNumber = 0;
constexpr int colInfo = 1;
constexpr int colSource = 2;
constexpr int colTarget = 3;

const QColor clTranslated(0xA6, 0xCA, 0xF0); // sky blue
const QColor clProtected(0xC0, 0xDC, 0xC0);  // money green
const QColor clSentenceRule(0xC0, 0xC0, 0xC0);

// Text as a cell shows it: control characters (the TABs of inline markup above all) as TagMark.
QString shownText(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 32)
            c = QChar(TTargetEditor::TagMark);
    return text;
}

// Sets a flag for the life of the object and puts back what it was.
class TFlagGuard
{
public:
    // The old value is put back rather than false, so nested guards on the same flag leave it set
    // until the outermost one ends.
    explicit TFlagGuard(bool &f) : flag(f), before(f) { flag = true; }
    ~TFlagGuard() { flag = before; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &flag;
    bool before;
};

} // namespace

void TfrmMain::setupGrid()
{
    stGrid->SetColCount(4);
    // The first three columns are fixed, so the target column is the only one the translator can
    // select.
    stGrid->SetFixedCols(3);
    stGrid->SetFixedRows(1);
    stGrid->SetDefaultRowHeight(19);
    stGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stGrid->onDrawCell = [this](QPainter &painter, int col, int row, const QRect &rect,
                                bool selected) { drawGridCell(painter, col, row, rect, selected); };
    // Answers true only for the target column, and only when OpenRow actually opened the row; the
    // row already open gives false.
    stGrid->onSelectCell = [this](int col, int row) { return col == colTarget && OpenRow(row); };
    connect(stGrid, &TStringGrid::cellSelected, this, [this] { PlaceInplaceEditor(true); });
    connect(stGrid, &TStringGrid::topRowChanged, this, [this] { PlaceInplaceEditor(true); });
    // Rows measured while drawn move the cells under them; the editor follows its cell.
    connect(stGrid, &TStringGrid::layoutChanged, this, [this] { PlaceInplaceEditor(true); });
    connect(stGrid, &TStringGrid::cellPressed, this, &TfrmMain::gridCellPressed);
    connect(stGrid, &TStringGrid::mouseReleased, this, &TfrmMain::FocusActiveEditor);

    // Both target editors are wired alike, since either can be the one the translator types in.
    for (TTargetEditor *editor : {memTarget, xmemInplace}) {
        connect(editor, &QTextEdit::textChanged, this,
                [this, editor] { editorTextChanged(editor); });
        connect(editor, &TTargetEditor::nextRowRequested, this, &TfrmMain::nextRow);
        connect(editor, &TTargetEditor::previousRowRequested, this, &TfrmMain::previousRow);
        connect(editor, &TTargetEditor::undoCellRequested, this, &TfrmMain::UndoCell);
        connect(editor, &TTargetEditor::editedByUser, this, &TfrmMain::markRowTranslated);
        // Moving a mark changes the page without changing the text, so textChanged does not catch
        // it; it counts as a change only while a document is open.
        connect(editor, &TTargetEditor::markMoved, this, [this] {
            if (!sDocName.isEmpty())
                iModified = 1;
        });
    }

    InitGrids();
}

void TfrmMain::InitGrids()
{
    stGrid->SetColWidth(colNumber, 45);
    stGrid->SetColWidth(colInfo, 67);
    stGrid->SetRowCount(50);
    UpdateFontsAndHeaders();

    // The script page's grid: never filled with the page's text, but kept ready.
    tgScript->SetColWidth(0, 35);
    // The text column fills the grid's width minus 57, but never shrinks below 20.
    tgScript->SetColWidth(1, std::max(20, tgScript->width() - 57));
    tgScript->SetRowCount(50);
    tgScript->SetCell(0, 0, Translate(u"No."_s));
    tgScript->SetCell(1, 0, Translate(u"Script & Hidden items on this page"_s));

    stGlossary->SetColCount(3);
    stGlossary->SetFixedCols(1);
    stGlossary->SetColWidth(0, 51);
    stGlossary->SetCell(0, 0, Translate(u"No."_s));
    stGlossary->SetCell(1, 0, Translate(u"Source"_s));
    stGlossary->SetCell(2, 0, Translate(u"Target"_s));
}

void TfrmMain::applyFonts()
{
    const QFont source = ScreenFont(settings.sSourceFont, settings.iSourceSize);
    const QFont target = ScreenFont(settings.sTargetFont, settings.iTargetSize);
    // Unchanged fonts return early, so the editors are not given their fonts again and the grid is
    // not repainted.
    if (source == fntSource && target == fntTarget)
        return;
    fntSource = source;
    fntTarget = target;
    memLine->setFont(fntSource);
    memTarget->SetDefaultFont(fntTarget);
    xmemInplace->SetDefaultFont(fntTarget);
    stGrid->InvalidateGrid();
}

void TfrmMain::UpdateFontsAndHeaders()
{
    tCharsets &charsets = vDoc->charsetsObj();
    const QString source = vDoc->ReadSrcEncoding(0);
    // Without a source encoding for the first segment the source header gets no label; the target
    // is always labelled as UTF-8.
    sSrcCsetLabel =
        source.isEmpty() ? QString() : charsets.GetGroup(source) + u' ' + charsets.GetInfo(source);
    sTgtCsetLabel = charsets.GetGroup(u"utf_8"_s) + u' ' + charsets.GetInfo(u"utf_8"_s);

    applyFonts();

    auto withLabel = [](QString header, const QString &label) {
        return label.isEmpty() ? header : header + u' ' + label;
    };
    stGrid->SetCell(colNumber, 0, Translate(u"No."_s));
    stGrid->SetCell(colInfo, 0, Translate(u"Type"_s));
    stGrid->SetCell(
        colSource, 0,
        withLabel(format(u"Source Text (%s words)"_s, {QString::number(vDoc->iSrcWordCount)}),
                  sSrcCsetLabel));
    stGrid->SetCell(
        colTarget, 0,
        withLabel(format(u"Target Text (%s words)"_s, {QString::number(vDoc->iTgtWordCount)}),
                  sTgtCsetLabel));

    const QString backup = vDoc->sBackupFileName;
    // The original can be previewed only while a document is open and its backup file exists on
    // disk.
    btnPreviewO->setEnabled(!sDocName.isEmpty() && !backup.isEmpty() && QFileInfo(backup).isFile());
}

void TfrmMain::SetTargetCell(int col, int row, const QString &text, bool refresh)
{
    // The grid keeps the text as typed; the document gets segment row - 1, escaped for HTML pages,
    // so row 5 writes segment 4.
    stGrid->SetCell(col, row, text);
    // Pages hold markup: what the translator typed as text is stored escaped.
    vDoc->WriteTgtText(row - 1, vDoc->dtDocType == dtHtml ? HtmlEscapeBasic(text) : text);
    if (refresh)
        UpdateFontsAndHeaders();
}

QColor TfrmMain::RowColour(int row) const
{
    // The type is compared in lower case, and the first list holding it picks the colour; a type
    // in none of the lists gets the last colour.
    const QString info = stGrid->Cell(colInfo, row).toLower();
    static const QStringList media = {u"img"_s, u"area"_s, u"applet"_s, u"input"_s};
    static const QStringList buttons = {u"button"_s, u"submit"_s, u"reset"_s};
    static const QStringList meta = {u"keywords"_s, u"keyword"_s, u"description"_s, u"abstract"_s};
    static const QStringList structure = {u"title"_s,  u"td"_s,       u"th"_s,    u"table"_s,
                                          u"option"_s, u"optgroup"_s, u"object"_s};
    if (media.contains(info))
        return QColor(0xE0, 0xE0, 0xFF);
    if (buttons.contains(info))
        return QColor(0xE0, 0xFF, 0xE0);
    if (meta.contains(info))
        return QColor(0xFF, 0xE0, 0xE0);
    if (structure.contains(info))
        return QColor(0xFA, 0xFA, 0xE0);
    return QColor(0xEF, 0xEF, 0xF3);
}

// --- Drawing -------------------------------------------------------------------------------------

QFont TfrmMain::cellFont(int col, int row) const
{
    // Only the body rows of the source and target columns use the translator's fonts; the headers
    // and the other columns use the grid's own.
    if (row >= 1 && col == colSource)
        return fntSource;
    if (row >= 1 && col == colTarget)
        return fntTarget;
    return stGrid->font();
}

void TfrmMain::measureRow(int row)
{
    int tallest = 0;
    for (int c = 0; c < stGrid->ColCount(); ++c) {
        // The 3 and 10 pixels are the left and right padding that drawGridCell leaves, so the text
        // is measured at the width it will be drawn in.
        const int width = stGrid->ColWidth(c) - 3 - 10;
        if (width <= 0)
            continue;
        const QFontMetrics metrics(cellFont(c, row));
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000),
                                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                  shownText(stGrid->Cell(c, row)));
        tallest = std::max(tallest, bounds.height());
    }
    // A row never gets lower than 14 + 5 pixels: an empty row measures 19, the grid's default row
    // height.
    const int height = std::max(tallest, 14) + 5;
    // The grid repaints only when the height really changes.
    stGrid->SetRowHeight(row, height);
}

void TfrmMain::drawGridCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    // The target column is drawn for every visible row (it is the one column that is not
    // fixed), so measuring there measures each shown row once per paint.
    if (col == colTarget)
        measureRow(row);

    const QPalette &pal = stGrid->palette();
    // Fixed cells (the header row and the first three columns) are drawn raised, with a light top
    // and left edge and a dark bottom edge.
    const bool fixed = row < stGrid->FixedRows() || col < stGrid->FixedCols();
    if (fixed) {
        QColor fill = pal.color(QPalette::Button);
        // Only the number column of body rows is coloured by the segment's status, reading segment
        // row - 1.
        if (col == colNumber && row >= 1) {
            const TSegStatus status = vDoc->ReadSegStatus(row - 1);
            if (status == statTranslated)
                fill = clTranslated;
            else if (status == statProtected)
                fill = clProtected;
        }
        painter.fillRect(rect, fill);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        painter.fillRect(rect, RowColour(row));
    }

    if (col == colTarget && row >= 1) {
        const QString source = stGrid->Cell(colSource, row);
        // A grey rule under the target cell marks a source that ends a sentence with a full stop,
        // exclamation mark or question mark.
        if (source.endsWith(u'.') || source.endsWith(u'!') || source.endsWith(u'?')) {
            painter.setPen(clSentenceRule);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }

    const QString text = stGrid->Cell(col, row);
    if (text.isEmpty())
        return;
    painter.setFont(cellFont(col, row));
    painter.setPen(pal.color(QPalette::Text));
    // Drawn with the same font, padding and word wrap that measureRow measured, so the text fits
    // the row height it was given.
    painter.drawText(rect.adjusted(3, 1, -10, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     shownText(text));
}

// --- Opening rows --------------------------------------------------------------------------------

bool TfrmMain::OpenRow(int row)
{
    // The row already open is refused, so reselecting it does not reload the editors and lose
    // their cursor; nextRow clears iCurrentRow to force a reload.
    if (row == iCurrentRow || row < 1 || row >= stGrid->RowCount())
        return false;
    iCurrentRow = row;
    QString source = stGrid->Cell(colSource, row);
    // TABs are shown as spaces in the source box.
    ReplaceChar(source, u'\t', u' ');
    memLine->setPlainText(source);
    // Row numbers are padded to four digits: row 7 of a grid with 121 rows shows 0007 of 0120.
    setSourceCaption(ZeroPad(row, 4), ZeroPad(stGrid->RowCount() - 1, 4));

    // The in-place editor is hidden while the row is changed; PlaceInplaceEditor shows it again
    // over the new cell.
    hideInplaceEditor();
    const QColor background = RowColour(row);
    memTarget->SetBackground(background);
    xmemInplace->SetBackground(background);

    LoadEditors(stGrid->Cell(colTarget, row));
    // Both editors, so that the part is selected in whichever the translator is in.
    memTarget->SelectPart(0);
    xmemInplace->SelectPart(0);
    // The target as it was on entry, which noteUserEdit stores as the row's undo text at the first
    // edit.
    sCellAtEntry = stGrid->Cell(colTarget, row);
    // (The glossary window follows the row, and the live view is refreshed after an edited row
    // and highlights the new one, once they exist.)
    bCellDirty = false;
    FocusActiveEditor();
    return true;
}

void TfrmMain::GotoRow(int row)
{
    if (row < 1 || row >= stGrid->RowCount())
        return;
    // OpenRow runs only when the row is not open yet by then; scrolling it into view comes before
    // the in-place editor is placed over its cell.
    stGrid->SetCurrentCell(colTarget, row);
    if (iCurrentRow != row)
        OpenRow(row);
    stGrid->MakeRowVisible(row);
    PlaceInplaceEditor(true);
}

TTargetEditor *TfrmMain::ActiveEditor() const
{
    return bInplaceActive ? xmemInplace : memTarget;
}

void TfrmMain::LoadEditors(const QString &text)
{
    // Under the guard, editorTextChanged ignores the textChanged signals that loading raises, so a
    // load is not taken for an edit.
    TFlagGuard loading(bLoadingEditor);
    xmemInplace->LoadText(text);
    memTarget->LoadText(text);
}

QString TfrmMain::ReadInplaceText() const
{
    return xmemInplace->StoredText();
}

void TfrmMain::reloadRowTexts()
{
    if (iCurrentRow < 1 || iCurrentRow >= stGrid->RowCount())
        return;
    QString source = stGrid->Cell(colSource, iCurrentRow);
    ReplaceChar(source, u'\t', u' ');
    memLine->setPlainText(source);
    const QString target = stGrid->Cell(colTarget, iCurrentRow);
    // The editors are reloaded only when one of them differs from the grid, so an unchanged row
    // keeps its cursor and selection.
    if (xmemInplace->StoredText() != target || memTarget->StoredText() != target)
        LoadEditors(target);
}

void TfrmMain::PlaceInplaceEditor(bool show)
{
    const QRect cell = stGrid->CellRect(colTarget, iCurrentRow);
    // A hidden target cell, no open document or no current row hides the in-place editor instead
    // of placing it.
    if (cell.isEmpty() || sDocName.isEmpty() || iCurrentRow < 1) {
        hideInplaceEditor();
        return;
    }
    // The editor covers the cell and the line above it, 6 pixels narrower than the cell but at
    // least 10 wide.
    xmemInplace->setGeometry(cell.left(), std::max(0, cell.top() - 1),
                             std::max(10, cell.width() - 6), cell.height() + 1);
    if (show)
        xmemInplace->show();
    xmemInplace->verticalScrollBar()->setValue(0);
    FocusActiveEditor();
}

void TfrmMain::hideInplaceEditor()
{
    // Hiding a focused widget hands the focus to the next one, which could be the target box
    // and would make it the active editor; the grid takes it instead until the editor is back.
    if (xmemInplace->hasFocus() && stGrid->isEnabled())
        stGrid->setFocus(Qt::OtherFocusReason);
    xmemInplace->hide();
}

void TfrmMain::FocusActiveEditor()
{
    TTargetEditor *active = ActiveEditor();
    // Focus is set only when the active editor can take it and lacks it; both viewports are
    // repainted either way.
    if (active->isVisible() && active->isEnabled() && !active->hasFocus())
        active->setFocus(Qt::OtherFocusReason);
    memTarget->viewport()->update();
    xmemInplace->viewport()->update();
}

void TfrmMain::editorFocusIn(TTargetEditor *editor)
{
    TTargetEditor *other = editor == xmemInplace ? memTarget : xmemInplace;
    // switching is true when focus moves between the in-place editor and the target box, not when
    // it returns to the same one.
    const bool switching = bInplaceActive != (editor == xmemInplace);
    bInplaceActive = editor == xmemInplace;
    // The selection follows the translator into the other editor.
    if (switching && editor->StoredText() == other->StoredText()) {
        QTextCursor cursor = editor->textCursor();
        const QTextCursor from = other->textCursor();
        cursor.setPosition(from.anchor());
        cursor.setPosition(from.position(), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    if (editor == xmemInplace)
        outPanel1->setText(memTarget->toolTip());
    FocusActiveEditor();
}

void TfrmMain::editorFocusOut(TTargetEditor *editor)
{
    if (editor == xmemInplace)
        outPanel1->clear();
}

// --- Editing -------------------------------------------------------------------------------------

void TfrmMain::editorTextChanged(TTargetEditor *from)
{
    // Loads, mirroring and the interface-language switch are not the translator's edits.
    if (bLoadingEditor || bSwitchingLanguage || sDocName.isEmpty() || iCurrentRow < 1)
        return;
    // The other editor is brought up to date under the guard, so its own textChanged returns early
    // instead of echoing back.
    TTargetEditor *other = from == xmemInplace ? memTarget : xmemInplace;
    const QString text = from->StoredText();
    {
        TFlagGuard loading(bLoadingEditor);
        other->CopyFrom(*from, false);
    }
    // Only text that differs from the grid counts as an edit; noteUserEdit runs first, so the undo
    // text is kept before the cell changes.
    if (text != stGrid->Cell(colTarget, iCurrentRow)) {
        noteUserEdit();
        SetTargetCell(colTarget, iCurrentRow, text, true);
    }
    // The row may have grown taller with the new text, so the in-place editor is fitted to its
    // cell again without being shown.
    PlaceInplaceEditor(false);
}

void TfrmMain::noteUserEdit()
{
    iModified = 1;
    // Only the first edit since the row was opened keeps the entry text as the undo text; later
    // edits leave it, and rows beyond bkGrid keep none.
    if (!bCellDirty) {
        bCellDirty = true;
        if (iCurrentRow < bkGrid.size())
            bkGrid[iCurrentRow] = sCellAtEntry;
    }
}

void TfrmMain::markRowTranslated()
{
    if (sDocName.isEmpty() || iCurrentRow < 1)
        return;
    noteUserEdit();
    if (vDoc->ReadSegStatus(iCurrentRow - 1) != statTranslated) {
        vDoc->WriteSegStatus(iCurrentRow - 1, statTranslated);
        stGrid->InvalidateRow(iCurrentRow);
    }
}

void TfrmMain::nextRow()
{
    // Below the last row this moves down one row; on the last row it acts only after an edit.
    if (iCurrentRow < stGrid->RowCount() - 1) {
        GotoRow(iCurrentRow + 1);
    } else if (bCellDirty) {
        // Leaving the last row after an edit: open it again, as leaving any edited row does.
        const int row = iCurrentRow;
        // Clearing iCurrentRow keeps OpenRow from refusing the row already open, so the row is
        // reloaded and bCellDirty reset.
        iCurrentRow = -1;
        GotoRow(row);
    }
}

void TfrmMain::previousRow(bool selectLastPart)
{
    // Row 1 is the first body row, so there is nowhere to go back to.
    if (iCurrentRow <= 1)
        return;
    GotoRow(iCurrentRow - 1);
    if (selectLastPart) {
        TTargetEditor *editor = ActiveEditor();
        // The cursor goes to the end first, so that the last part of the row is the one selected.
        editor->moveCursor(QTextCursor::End);
        editor->SelectLastPart();
    }
}

void TfrmMain::UndoCell()
{
    if (sDocName.isEmpty() || iCurrentRow < 1 || iCurrentRow >= bkGrid.size())
        return;
    // The texts are swapped: the undo text goes into the editors, grid and document, and the
    // current text becomes the undo text, so a second UndoCell brings it back.
    const QString current = ReadInplaceText();
    const QString backup = bkGrid.at(iCurrentRow);
    LoadEditors(backup);
    SetTargetCell(colTarget, iCurrentRow, backup, true);
    bkGrid[iCurrentRow] = current;
    iModified = 1;
    PlaceInplaceEditor(false);
}

// --- Statuses ------------------------------------------------------------------------------------

void TfrmMain::CycleStatus(int row)
{
    // row is a grid row: row 1 is segment 0, and the last segment is grid row SegCount().
    if (row < 1 || row > vDoc->SegCount())
        return;
    const TSegStatus status = vDoc->ReadSegStatus(row - 1);
    // Untranslated goes to translated, translated to protected, and protected or any other status
    // back to untranslated.
    const TSegStatus next = status == statUntranslated ? statTranslated
                            : status == statTranslated ? statProtected
                                                       : statUntranslated;
    vDoc->WriteSegStatus(row - 1, next);
    stGrid->InvalidateGrid();
}

void TfrmMain::MarkAll(TSegStatus status)
{
    // Every segment is set to the same status, and the whole grid is repainted.
    for (int i = 0; i < vDoc->SegCount(); ++i)
        vDoc->WriteSegStatus(i, status);
    stGrid->InvalidateGrid();
}

void TfrmMain::gridCellPressed(int col, int row, Qt::MouseButton button, const QPoint &globalPos)
{
    if (sDocName.isEmpty())
        return;
    // Nothing happens without an open document; a click in the source column makes the in-place
    // editor the active one and shows it.
    if (col == colSource) {
        // (A right click on the source header opens the options on their Encoding page once
        // that dialog exists.)
        if (row == 0 && button == Qt::RightButton)
            return;
        bInplaceActive = true;
        PlaceInplaceEditor(true);
    } else if (col == colNumber && row >= 1) {
        // In the number column a right click opens the row menu and a left click moves the segment
        // on to its next status.
        if (button == Qt::RightButton)
            popCell->popup(globalPos);
        else if (button == Qt::LeftButton)
            CycleStatus(row);
    }
}

} // namespace tl
