#include "clsWideTextGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace tl {

namespace {

// The character set recorded for cells by default: the "default character set" of fonts that
// are chosen by character set. Fonts on Linux are not, so the entry is kept for the owner
// and otherwise ignored.
constexpr int kDefaultCharset = 1;

constexpr QRgb kEditorBackground = 0xFEFEEF;

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

QString colourText(const QColor &colour)
{
    return QString::number(colour.rgb() & 0xFFFFFF);
}

// A recorded colour as 0xRRGGBB, -1 when there is none.
int colourValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

QString styleText(int flags)
{
    QString text;
    for (int bit : {1, 2, 4, 8})
        text += (flags & bit) ? u'1' : u'0';
    return text;
}

int styleValue(const QString &text)
{
    int flags = 0;
    for (int i = 0; i < 4 && i < text.size(); ++i) {
        if (text[i] == u'1')
            flags |= 1 << i;
    }
    return flags;
}

int fontStyle(const QFont &font)
{
    return (font.bold() ? TWideTextGrid::csBold : 0) |
           (font.italic() ? TWideTextGrid::csItalic : 0) |
           (font.underline() ? TWideTextGrid::csUnderline : 0) |
           (font.strikeOut() ? TWideTextGrid::csStrikeOut : 0);
}

void resizeTable(QVector<QVector<QString>> &table, int cols, int rows)
{
    table.resize(cols);
    for (auto &column : table)
        column.resize(rows);
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

TWideTextGrid::TWideTextGrid(QWidget *parent) : TStringGrid(parent)
{
    // A string grid of two columns whose Tab moves between cells.
    TStringGrid::SetOptions(TStringGrid::Options() | goTabs);
    editColor = palette().color(QPalette::Base);

    // A child of the viewport rather than of the grid's parent: it is clipped to the cells,
    // moves with the grid and needs no stacking against its siblings.
    vEditor = new QPlainTextEdit(viewport());
    vEditor->setObjectName(QStringLiteral("xmemCellEditor"));
    vEditor->hide();
    vEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    vEditor->setFrameStyle(QFrame::Box | QFrame::Plain);
    vEditor->setLineWidth(1);
    // Text starts where the cell drawing puts it: one pixel of border, one of margin.
    vEditor->document()->setDocumentMargin(1);
    QPalette pal = vEditor->palette();
    pal.setColor(QPalette::Base, QColor::fromRgb(kEditorBackground));
    vEditor->setPalette(pal);
    vEditor->installEventFilter(this);
    connect(vEditor, &QPlainTextEdit::textChanged, this, &TWideTextGrid::editorChanged);

    connect(this, &TStringGrid::layoutChanged, this, &TWideTextGrid::PlaceEditor);
    connect(this, &TStringGrid::cellSelected, this, [this] {
        // Queued: the current cell may still be scrolled into view by whoever moved it.
        QMetaObject::invokeMethod(this, &TWideTextGrid::PlaceEditor, Qt::QueuedConnection);
    });

    TStringGrid::SetColCount(2);
    resizeTables();
}

TStringGrid::TGridOptions TWideTextGrid::Options() const
{
    TGridOptions options = TStringGrid::Options();
    options.setFlag(goEditing, bEditEnabled);
    return options;
}

void TWideTextGrid::SetOptions(TGridOptions options)
{
    const bool editing = options.testFlag(goEditing);
    options.setFlag(goEditing, false);
    TStringGrid::SetOptions(options);
    SetEditEnabled(editing);
}

void TWideTextGrid::SetRowCount(int rows)
{
    TStringGrid::SetRowCount(rows);
    resizeTables();
}

void TWideTextGrid::SetColCount(int cols)
{
    TStringGrid::SetColCount(cols);
    resizeTables();
}

void TWideTextGrid::resizeTables()
{
    const int cols = ColCount();
    const int rows = RowCount();
    for (auto *table : {&backupTexts, &backColors, &fontColors, &cellCharsets, &cellStyles})
        resizeTable(*table, cols, rows);
    const QString back = colourText(palette().color(QPalette::Base));
    const QString fore = colourText(palette().color(QPalette::Text));
    const QString charset = QString::number(kDefaultCharset);
    const QString style = styleText(fontStyle(font()));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (!cellCharsets[c][r].isEmpty())
                continue;
            backColors[c][r] = back;
            fontColors[c][r] = fore;
            cellCharsets[c][r] = charset;
            cellStyles[c][r] = style;
        }
    }
    if (iEditCol >= cols || iEditRow >= rows) {
        iEditCol = -1;
        iEditRow = -1;
    }
}

void TWideTextGrid::SetEditEnabled(bool enabled)
{
    bEditEnabled = enabled;
    PlaceEditor();
}

void TWideTextGrid::SetAllowCR(bool on)
{
    bAllowCR = on;
    PlaceEditor();
}

void TWideTextGrid::SetAllowTab(bool on)
{
    bAllowTab = on;
    PlaceEditor();
}

void TWideTextGrid::SetEditBorder(bool on)
{
    bEditBorder = on;
    PlaceEditor();
}

void TWideTextGrid::SetEditColor(const QColor &colour)
{
    editColor = colour;
    PlaceEditor();
}

void TWideTextGrid::SetEditColorUse(bool on)
{
    bEditColorUse = on;
    PlaceEditor();
}

void TWideTextGrid::SetCellStyle(int col, int row, int charset, int styleFlags,
                                 const QColor &fontColor, const QColor &backColor)
{
    if (!IsCell(col, row))
        return;
    cellCharsets[col][row] = QString::number(charset);
    cellStyles[col][row] = styleText(styleFlags);
    fontColors[col][row] = colourText(fontColor);
    backColors[col][row] = colourText(backColor);
    InvalidateRow(row);
    if (col == iEditCol && row == iEditRow)
        PlaceEditor();
}

int TWideTextGrid::GetCellColor(int col, int row) const
{
    if (!IsCell(col, row))
        return -1;
    return colourValue(backColors[col][row]);
}

int TWideTextGrid::GetCellFontColor(int col, int row) const
{
    if (!IsCell(col, row))
        return -1;
    return colourValue(fontColors[col][row]);
}

int TWideTextGrid::GetCellStyle(int col, int row) const
{
    if (!IsCell(col, row))
        return 0;
    return styleValue(cellStyles[col][row]);
}

int TWideTextGrid::GetCellCharset(int col, int row) const
{
    if (!IsCell(col, row))
        return -1;
    bool ok = false;
    const int charset = cellCharsets[col][row].toInt(&ok);
    return ok ? charset : -1;
}

QString TWideTextGrid::CellBackup(int col, int row) const
{
    if (!IsCell(col, row))
        return {};
    return backupTexts[col][row];
}

void TWideTextGrid::SetCellBackup(int col, int row, const QString &text)
{
    if (!IsCell(col, row))
        return;
    backupTexts[col][row] = text;
}

QFont TWideTextGrid::cellFont(int col, int row) const
{
    QFont cell = font();
    if (!IsCell(col, row) || cellStyles[col][row].isEmpty())
        return cell;
    const int flags = styleValue(cellStyles[col][row]);
    cell.setBold(flags & csBold);
    cell.setItalic(flags & csItalic);
    cell.setUnderline(flags & csUnderline);
    cell.setStrikeOut(flags & csStrikeOut);
    return cell;
}

int TWideTextGrid::measureRow(int row) const
{
    int height = DefaultRowHeight();
    for (int c = 0; c < ColCount(); ++c) {
        QString text = Cell(c, row);
        // A final line break would not count as a line of its own.
        if (!text.isEmpty() && text.back().unicode() < 32)
            text += u'W';
        if (text.isEmpty())
            continue;
        const int width = std::max(1, ColWidth(c) - 3);
        const QFontMetrics metrics(cellFont(c, row));
        height = std::max(
            height, metrics.boundingRect(QRect(0, 0, width, 1 << 20), kTextFlags, text).height());
    }
    return height + 5;
}

void TWideTextGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool selected)
{
    // Rows are measured only here, so only rows that are shown are ever measured.
    SetRowHeight(row, measureRow(row));

    const QPalette &pal = palette();
    painter.setFont(cellFont(col, row));
    const int fore = GetCellFontColor(col, row);
    QColor textColour = fore < 0 ? pal.color(QPalette::Text) : QColor::fromRgb(QRgb(fore));
    if (isFixedCell(col, row)) {
        drawRaisedCell(painter, rect, pal.button(), pal);
    } else if (selected) {
        painter.fillRect(rect, pal.highlight());
        textColour = pal.color(QPalette::HighlightedText);
    } else {
        const int back = GetCellColor(col, row);
        painter.fillRect(rect, back < 0 ? pal.base().color() : QColor::fromRgb(QRgb(back)));
    }
    painter.setPen(textColour);
    painter.drawText(rect.adjusted(2, 1, -1, 0), kTextFlags, Cell(col, row));

    // The editor follows its cell after drawing too (a text the owner changed, a new height),
    // though not while the view is being painted.
    if (bEditEnabled && col == Col() && row == Row())
        QMetaObject::invokeMethod(this, &TWideTextGrid::PlaceEditor, Qt::QueuedConnection);
}

QString TWideTextGrid::editorText() const
{
    // toPlainText would also turn no-break spaces into spaces.
    QString text = vEditor->document()->toRawText();
    for (QChar &ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    }
    return text;
}

void TWideTextGrid::loadEditor(const QString &text)
{
    bLoadingEditor = true;
    vEditor->setPlainText(text);
    bLoadingEditor = false;
    iEditBreaks = int(text.count(u'\n')) + 1;
    iEditLines = 0;
}

void TWideTextGrid::hideEditor()
{
    if (vEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    vEditor->hide();
}

void TWideTextGrid::PlaceEditor()
{
    vEditor->setTabChangesFocus(!bAllowTab);
    vEditor->setFrameShape(bEditBorder ? QFrame::Box : QFrame::NoFrame);
    if (!bEditEnabled) {
        vEditor->setEnabled(false);
        hideEditor();
        return;
    }
    vEditor->setEnabled(true);

    const int col = Col();
    const int row = Row();
    const QRect rect = CellRect(col, row);
    // Only over a cell that is shown whole.
    if (rect.isEmpty() || rect.width() != ColWidth(col) || rect.height() != RowHeight(row)) {
        hideEditor();
        return;
    }

    // The same cell keeps what the editor shows: its text (written into the cell at every
    // change) or an edit in progress. Reloading it would lose the caret and selection.
    const bool sameCell = col == iEditCol && row == iEditRow;
    if (!sameCell || (!bEditStarted && editorText() != Cell(col, row))) {
        loadEditor(Cell(col, row));
        bEditStarted = false;
        iEditCol = col;
        iEditRow = row;
        if (bAutoselect)
            vEditor->selectAll();
    }

    QPalette pal = vEditor->palette();
    const int back = GetCellColor(col, row);
    const QColor backColour = bEditColorUse ? editColor
                              : back < 0    ? palette().color(QPalette::Base)
                                            : QColor::fromRgb(QRgb(back));
    const int fore = GetCellFontColor(col, row);
    const QColor foreColour =
        fore < 0 ? palette().color(QPalette::Text) : QColor::fromRgb(QRgb(fore));
    if (pal.color(QPalette::Base) != backColour || pal.color(QPalette::Text) != foreColour) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Base, backColour);
            pal.setColor(group, QPalette::Text, foreColour);
        }
        // The selection is not shown while the editor has no focus.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, backColour);
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, foreColour);
        vEditor->setPalette(pal);
    }
    const QFont cell = cellFont(col, row);
    if (vEditor->font() != cell)
        vEditor->setFont(cell);

    // Over the cell and its grid lines, one pixel higher, as an edit box laid on a cell.
    vEditor->setGeometry(rect.left(), rect.top() - 1, rect.width() + 1, rect.height() + 2);
    vEditor->show();
    vEditor->raise();
    vEditor->ensureCursorVisible();
}

void TWideTextGrid::moveRow(int delta)
{
    const int target = Row() + delta;
    if (target < FixedRows() || target >= RowCount())
        return;
    const bool hadFocus = vEditor->hasFocus();
    if (SetCurrentCell(Col(), target))
        MakeRowVisible(target);
    PlaceEditor();
    if (hadFocus && vEditor->isVisible())
        vEditor->setFocus(Qt::OtherFocusReason);
}

void TWideTextGrid::UndoCell()
{
    if (!bEditEnabled || !IsCell(iEditCol, iEditRow))
        return;
    const QString edited = editorText();
    const QString backup = backupTexts[iEditCol][iEditRow];
    backupTexts[iEditCol][iEditRow] = edited;
    if (backup != edited)
        bChanged = true;
    loadEditor(backup);
    SetCell(iEditCol, iEditRow, backup);
    if (bAutoselect)
        vEditor->selectAll();
    else
        vEditor->moveCursor(QTextCursor::End);
    PlaceEditor();
    if (vEditor->isVisible())
        vEditor->setFocus(Qt::OtherFocusReason);
}

bool TWideTextGrid::editorKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool shift = mods & Qt::ShiftModifier;

    if ((enter && !bAllowCR && shift) || key == Qt::Key_PageUp) {
        moveRow(-1);
        return true;
    }
    if ((enter && !bAllowCR) || key == Qt::Key_PageDown) {
        moveRow(1);
        return true;
    }
    // Without TABs in the text, Tab in the editor steps between rows as it does in the grid.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !bAllowTab &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        moveRow(shift || key == Qt::Key_Backtab ? -1 : 1);
        return true;
    }
    if (!bEditEnabled)
        return false;
    if (key == Qt::Key_U && mods == Qt::ControlModifier) {
        UndoCell();
        return true;
    }
    // Enter reaches this point only when it puts a line break into the text.
    if (!isNavigationKey(key) && iEditCol >= 0 && iEditRow >= 0) {
        bChanged = true;
        if (!bEditStarted) {
            bEditStarted = true;
            backupTexts[iEditCol][iEditRow] = Cell(iEditCol, iEditRow);
        }
    }
    return false;
}

void TWideTextGrid::editorChanged()
{
    if (bLoadingEditor || iEditCol < 0 || iEditRow < 0)
        return;
    QString text = editorText();
    if (!bAllowCR) {
        QString clean = text;
        for (QChar &ch : clean) {
            if (ch.unicode() < 32)
                ch = u' ';
        }
        if (clean != text) {
            // One character for one, so the caret keeps its place.
            QTextCursor cursor = vEditor->textCursor();
            const int anchor = cursor.anchor();
            const int position = cursor.position();
            loadEditor(clean);
            cursor = vEditor->textCursor();
            cursor.setPosition(std::min<int>(anchor, clean.size()));
            cursor.setPosition(std::min<int>(position, clean.size()), QTextCursor::KeepAnchor);
            vEditor->setTextCursor(cursor);
            text = clean;
        }
    }
    SetCell(iEditCol, iEditRow, text);

    int lines = 0;
    for (QTextBlock block = vEditor->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    const int breaks = int(text.count(u'\n')) + 1;
    if (breaks != iEditBreaks || lines != iEditLines) {
        iEditBreaks = breaks;
        iEditLines = lines;
        // Drawing the row measures it again; the editor follows the new height afterwards.
        InvalidateRow(iEditRow);
    }

    const bool hadFocus = vEditor->hasFocus();
    if (CellRect(iEditCol, iEditRow).isEmpty()) {
        hideEditor();
    } else {
        vEditor->show();
        if (hadFocus)
            vEditor->setFocus(Qt::OtherFocusReason);
    }
}

bool TWideTextGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vEditor && event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent *>(event));
    // Ctrl+U belongs to the editor even where a window binds it to a shortcut of its own.
    if (watched == vEditor && event->type() == QEvent::ShortcutOverride && bEditEnabled) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_U &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return TStringGrid::eventFilter(watched, event);
}

bool TWideTextGrid::TakesTabKey() const
{
    return !bAllowTab || TStringGrid::TakesTabKey();
}

void TWideTextGrid::keyPressEvent(QKeyEvent *event)
{
    // Keys the editor left unused travel up to the grid; they are not the grid's.
    if (vEditor->hasFocus()) {
        event->ignore();
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && !bAllowTab) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const int target = Row() + (back ? -1 : 1);
        if (target >= FixedRows() && target < RowCount() && SetCurrentCell(Col(), target))
            MakeRowVisible(target);
        PlaceEditor();
        event->accept();
        return;
    }
    PlaceEditor();
    // A modifier pressed on its own leaves the focus alone, so Shift+Tab still reaches the grid.
    const bool modifierOnly = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                              event->key() == Qt::Key_Alt || event->key() == Qt::Key_AltGr ||
                              event->key() == Qt::Key_Meta;
    if (!tab && !modifierOnly && vEditor->isVisible()) {
        SetCell(iEditCol, iEditRow, editorText());
        vEditor->setFocus(Qt::OtherFocusReason);
        // Typing on the grid types into the cell.
        if (!event->text().isEmpty() && event->text().front().isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                           event->isAutoRepeat(), ushort(event->count()));
            QCoreApplication::sendEvent(vEditor, &copy);
            event->accept();
            return;
        }
    }
    TStringGrid::keyPressEvent(event);
    PlaceEditor();
}

void TWideTextGrid::mousePressEvent(QMouseEvent *event)
{
    TStringGrid::mousePressEvent(event);
    PlaceEditor();
}

} // namespace tl
