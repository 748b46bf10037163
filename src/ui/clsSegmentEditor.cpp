// The segment grid and its two target editors: drawing and measuring rows, opening a row,
// mirroring the editors and writing every change into the grid and the document.

#include "clsSegmentEditor.h"

#include "clsCharsets.h"
#include "clsGeneral.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "libHtml.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QtMath>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

constexpr int colNumber = 0;
constexpr int colInfo = 1;
constexpr int colSource = 2;
constexpr int colTarget = 3;
// Rows of the grid while no document is open.
constexpr int emptyRowCount = 50;
constexpr int defaultRowHeight = 19;
constexpr int defaultNumberWidth = 45;
constexpr int defaultTypeWidth = 67;
// What the source and target columns leave beside the number and type columns (the scroll bar
// and the grid lines).
constexpr int textColumnsMargin = 137 - defaultNumberWidth - defaultTypeWidth;
// A cell's text keeps 3 pixels to its left and 10 to its right.
constexpr int cellTextMargins = 3 + 10;
constexpr int minimumColumnWidth = 20;

const QColor translatedColour(0xA6, 0xCA, 0xF0); // sky blue
const QColor protectedColour(0xC0, 0xDC, 0xC0);  // money green
const QColor sentenceRuleColour(0xC0, 0xC0, 0xC0);

// Text as a cell shows it: control characters (the TABs of inline markup above all) as TagMark.
QString shownText(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 32)
            c = QChar(TTargetEditor::TagMark);
    return text;
}

// Right-to-left text (Arabic, Hebrew) starts at the cell's right edge, as in the target editors.
int textFlags(const QString &text)
{
    int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    if (text.isRightToLeft())
        flags |= Qt::TextForceRightToLeft;
    return flags;
}

// The source box shows a row's parts separated by spaces.
QString sourceBoxText(QString source)
{
    ReplaceChar(source, u'\t', u' ');
    return source;
}

// Sets a flag for the life of the object and puts back what it was.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &f) : flag(f), before(f) { flag = true; }
    ~TFlagGuard() { flag = before; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &flag;
    bool before;
};

} // namespace

TSegmentEditor::TSegmentEditor(TTransDoc &document, QWidget *parent)
    : QWidget(parent), doc(document)
{
    setObjectName(u"panSegmentEditor"_s);
    createControls();
    setupGrid();
    // The group boxes keep their plain captions until the first clear: the interface-language
    // switcher records them as they are built.
    setEditorsEnabled(false);
}

TSegmentEditor::~TSegmentEditor() = default;

// --- Building ------------------------------------------------------------------------------------

void TSegmentEditor::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = named(new QSplitter(Qt::Vertical, this), u"Splitter1"_s);
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(true);
    layout->addWidget(Splitter1);

    Panel1 = named(new QWidget(Splitter1), u"Panel1"_s);
    Panel1->setMinimumHeight(50);
    Panel1->installEventFilter(this);
    gbxSource = named(new QGroupBox(u"Source Text"_s, Panel1), u"gbxSource"_s);
    memLine = named(new QPlainTextEdit(gbxSource), u"memLine"_s);
    memLine->setReadOnly(true);
    memLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette linePalette = memLine->palette();
    linePalette.setColor(QPalette::Base, QColor(0xCC, 0xCC, 0xDD));
    linePalette.setColor(QPalette::Text, Qt::black);
    // The selection stays visible when the focus is elsewhere.
    linePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         linePalette.color(QPalette::Active, QPalette::Highlight));
    linePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         linePalette.color(QPalette::Active, QPalette::HighlightedText));
    memLine->setPalette(linePalette);
    auto *sourceLayout = new QVBoxLayout(gbxSource);
    sourceLayout->setContentsMargins(6, 4, 6, 6);
    sourceLayout->addWidget(memLine);

    gbxTarget = named(new QGroupBox(u"Target Text"_s, Panel1), u"gbxTarget"_s);
    memTarget = named(new TTargetEditor(gbxTarget), u"memTarget"_s);
    memTarget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memTarget->setToolTip(u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s);
    auto *targetLayout = new QVBoxLayout(gbxTarget);
    targetLayout->setContentsMargins(6, 4, 6, 6);
    targetLayout->addWidget(memTarget);

    panRealtime = named(new QWidget(Panel1), u"panRealtime"_s);
    panRealtime->hide();

    stGrid = named(new TStringGrid(Splitter1), u"stGrid"_s);
    stGrid->setMinimumHeight(50);
    stGrid->installEventFilter(this);
    stGrid->viewport()->installEventFilter(this);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);

    // The in-place editor floats over the open row's target cell.
    xmemInplace = named(new TTargetEditor(stGrid->viewport()), u"xmemInplace"_s);
    xmemInplace->setFrameStyle(QFrame::Box | QFrame::Plain);
    xmemInplace->setLineWidth(1);
    xmemInplace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xmemInplace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xmemInplace->document()->setDocumentMargin(2);
    xmemInplace->hide();

    memTarget->installEventFilter(this);
    xmemInplace->installEventFilter(this);

    popCell = named(new QMenu(this), u"popCell"_s);
    QAction *grey = newMenuItem(popCell, u"mnuMarkGrey"_s, u"&Mark all as Untranslated"_s);
    QAction *blue = newMenuItem(popCell, u"mnuMarkBlue"_s, u"Mark &all as Translated (Blue)"_s);
    QAction *green = newMenuItem(popCell, u"mnuMarkGreen"_s, u"Mark all as &Safe (Green)"_s);
    connect(grey, &QAction::triggered, this, [this] { markAll(statUntranslated); });
    connect(blue, &QAction::triggered, this, [this] { markAll(statTranslated); });
    connect(green, &QAction::triggered, this, [this] { markAll(statProtected); });
}

void TSegmentEditor::setupGrid()
{
    stGrid->SetColCount(4);
    stGrid->SetFixedCols(3);
    stGrid->SetFixedRows(1);
    stGrid->SetDefaultRowHeight(defaultRowHeight);
    // The number and type columns can be widened (never below what their texts need); source
    // and target share what is left.
    stGrid->SetOptions(stGrid->Options() | TStringGrid::goColSizing);
    stGrid->onColSizing = [this](int col) {
        return col == colNumber ? numberFit()
               : col == colInfo ? std::max(minimumColumnWidth, iTypeFit)
                                : -1;
    };
    connect(stGrid, &TStringGrid::colResized, this, [this](int col) {
        if (col == colNumber)
            iNumberWidth = stGrid->ColWidth(colNumber);
        else if (col == colInfo)
            iTypeWidth = stGrid->ColWidth(colInfo);
        fitColumns();
    });
    stGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stGrid->onDrawCell = [this](QPainter &painter, int col, int row, const QRect &rect,
                                bool selected) { drawGridCell(painter, col, row, rect, selected); };
    stGrid->onSelectCell = [this](int col, int row) { return col == colTarget && openRow(row); };
    connect(stGrid, &TStringGrid::cellSelected, this, [this] { PlaceInplaceEditor(true); });
    connect(stGrid, &TStringGrid::topRowChanged, this, [this](int row) {
        PlaceInplaceEditor(true);
        emit topRowChanged(row);
    });
    // Rows measured while drawn move the cells under them; the editor follows its cell.
    connect(stGrid, &TStringGrid::layoutChanged, this, [this] { PlaceInplaceEditor(true); });
    connect(stGrid, &TStringGrid::cellPressed, this, &TSegmentEditor::gridCellPressed);
    connect(stGrid, &TStringGrid::mouseReleased, this, &TSegmentEditor::FocusActiveEditor);

    for (TTargetEditor *editor : {memTarget, xmemInplace}) {
        connect(editor, &QTextEdit::textChanged, this,
                [this, editor] { editorTextChanged(editor); });
        connect(editor, &TTargetEditor::nextRowRequested, this, &TSegmentEditor::nextRow);
        connect(editor, &TTargetEditor::previousRowRequested, this, &TSegmentEditor::previousRow);
        connect(editor, &TTargetEditor::undoCellRequested, this, &TSegmentEditor::UndoCell);
        connect(editor, &TTargetEditor::confirmRequested, this, &TSegmentEditor::confirmRow);
        connect(editor, &TTargetEditor::editRefused, this, &TSegmentEditor::editRefused);
        connect(editor, &QTextEdit::cursorPositionChanged, this,
                [this, editor] { mirrorSelection(editor); });
        connect(editor, &QTextEdit::selectionChanged, this,
                [this, editor] { mirrorSelection(editor); });
        connect(editor, &TTargetEditor::editedByUser, this, &TSegmentEditor::markRowTranslated);
        connect(editor, &TTargetEditor::glossaryKey, this, &TSegmentEditor::glossaryKeyPressed);
        connect(editor, &TTargetEditor::markMoved, this, [this] {
            if (!bShowing || iCurrentRow < 1)
                return;
            emit targetEdited(iCurrentRow);
            emit editFinished();
        });
    }
    connect(xmemInplace, &TTargetEditor::partChanged, this, &TSegmentEditor::partChanged);

    InitGrids();
}

void TSegmentEditor::InitGrids()
{
    stGrid->SetRowCount(emptyRowCount);
    applyColumnWidths();
    updateHeaders();
}

void TSegmentEditor::setEditorsEnabled(bool enabled)
{
    stGrid->setEnabled(enabled);
    memTarget->setEnabled(enabled);
    xmemInplace->setEnabled(enabled);
}

// --- The document shown --------------------------------------------------------------------------

void TSegmentEditor::clear()
{
    bShowing = false;
    hideInplaceEditor();
    // The grid no longer asks the document for texts.
    stGrid->SetCellProvider({});
    stGrid->SetRowCount(emptyRowCount);
    for (int r = 0; r < stGrid->RowCount(); ++r) {
        for (int c = 0; c < stGrid->ColCount(); ++c)
            stGrid->SetCell(c, r, QString());
        stGrid->SetRowHeight(r, defaultRowHeight);
    }
    stGrid->SetCurrentCell(colTarget, 1);
    stGrid->SetTopRow(1);
    InitGrids();
    bkGrid.clear();
    iTypeFit = 0;
    applyColumnWidths();
    setSourceCaption(0);
    setEditorsEnabled(false);
    {
        TFlagGuard loading(bLoadingEditor);
        memLine->clear();
        memTarget->loadText(QString());
        xmemInplace->loadText(QString());
    }
    // No row is open: the next document's first row opens whatever row was current before.
    iCurrentRow = 0;
    bCellDirty = false;
    sCellAtEntry.clear();
    bInplaceActive = true;
}

void TSegmentEditor::showDocument()
{
    // The grid holds the rows the document's units show (DocToTable's table), but asks for a
    // row's texts only when it draws or reads the row: decoding every unit up front took longer
    // than anything else the window does with a large page.
    stGrid->SetCellProvider([this](int col, int row) { return unitCellText(col, row); });
    stGrid->SetRowCount(doc.SegCount() > 0 ? doc.SegCount() + 1 : emptyRowCount);
    bShowing = true;
    // The type column shows the longest kind on the page ("description", "keywords") whole.
    QSet<QString> kinds;
    QString lastKind;
    for (int k = 0; k < doc.SegCount(); ++k) {
        const QString kind = unitKind(k);
        // Runs of one kind are the rule: a comparison is cheaper than hashing.
        if (k == 0 || kind != lastKind)
            kinds.insert(kind);
        lastKind = kind;
    }
    const QFontMetrics metrics(stGrid->font());
    iTypeFit = 0;
    for (const QString &kind : std::as_const(kinds))
        iTypeFit = std::max(iTypeFit, metrics.horizontalAdvance(kind) + cellTextMargins + 2);
    applyColumnWidths();
    updateHeaders();
    // Every row's first backup is its source (rowBackup), until the row is edited.
    bkGrid.clear();
    // A page without a single unit has nothing to translate: no row takes typing that no
    // save could keep.
    if (doc.SegCount() == 0)
        return;
    setEditorsEnabled(true);
    gotoRow(1);
    FocusActiveEditor();
}

void TSegmentEditor::keepFirstBackups()
{
    if (!bShowing)
        return;
    // The rows' sources as the grid shows them now, before the document decodes them anew.
    for (int r = 1; r < stGrid->RowCount(); ++r) {
        if (!bkGrid.contains(r))
            bkGrid.insert(r, stGrid->Cell(colSource, r));
    }
}

void TSegmentEditor::reloadSources()
{
    if (!bShowing)
        return;
    stGrid->ResetCells(colSource, 1);
    reloadRowTexts();
    stGrid->InvalidateGrid();
}

void TSegmentEditor::setFonts(const QFont &source, const QFont &target)
{
    if (source == sourceFont && target == targetFont)
        return;
    sourceFont = source;
    targetFont = target;
    memLine->setFont(sourceFont);
    memTarget->setDefaultFont(targetFont);
    xmemInplace->setDefaultFont(targetFont);
    stGrid->InvalidateGrid();
    emit fontsChanged(sourceFont, targetFont);
}

void TSegmentEditor::updateHeaders()
{
    tCharsets &charsets = doc.charsetsObj();
    const QString source = doc.ReadSrcEncoding(0);
    const QString sourceLabel =
        source.isEmpty() ? QString() : charsets.GetGroup(source) + u' ' + charsets.GetInfo(source);
    const QString targetLabel = charsets.GetGroup(u"utf_8"_s) + u' ' + charsets.GetInfo(u"utf_8"_s);
    auto withLabel = [](QString header, const QString &label) {
        return label.isEmpty() ? header : header + u' ' + label;
    };
    stGrid->SetCell(colNumber, 0, Translate(u"No."_s));
    stGrid->SetCell(colInfo, 0, Translate(u"Type"_s));
    stGrid->SetCell(colSource, 0,
                    withLabel(translateFormat(u"Source Text (%s words)"_s,
                                              {QString::number(doc.iSrcWordCount)}),
                              sourceLabel));
    stGrid->SetCell(colTarget, 0,
                    withLabel(translateFormat(u"Target Text (%s words)"_s,
                                              {QString::number(doc.iTgtWordCount)}),
                              targetLabel));
}

void TSegmentEditor::shareHeightEqually()
{
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2) {
        const int half = (sizes[0] + sizes[1]) / 2;
        Splitter1->setSizes({half, sizes[0] + sizes[1] - half});
    }
}

QList<int> TSegmentEditor::splitterSizes() const
{
    return Splitter1->sizes();
}

void TSegmentEditor::setSplitterSizes(const QList<int> &sizes)
{
    Splitter1->setSizes(sizes);
}

void TSegmentEditor::beginLanguageSwitch()
{
    bSwitchingLanguage = true;
}

void TSegmentEditor::endLanguageSwitch()
{
    if (!bSwitchingLanguage)
        return;
    bSwitchingLanguage = false;
    updateHeaders();
    // Texts the editor builds itself, which the switch has put back to their recorded English.
    setSourceCaption(bShowing ? iCurrentRow : 0);
    reloadRowTexts();
    // The hint on show is the target box's, which the switch has just translated.
    if (bHintShown)
        emit hintChanged(memTarget->toolTip());
}

// --- Layout --------------------------------------------------------------------------------------

bool TSegmentEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        layoutPanel1();
    } else if (watched == stGrid && event->type() == QEvent::KeyPress &&
               typesIntoOpenRow(static_cast<QKeyEvent *>(event))) {
        return true;
    } else if (stGrid && watched == stGrid->viewport() && event->type() == QEvent::ToolTip) {
        showHeaderTip(static_cast<QHelpEvent *>(event));
        return true;
    } else if (watched == stGrid && event->type() == QEvent::Resize) {
        fitColumns();
        PlaceInplaceEditor(false);
    } else if (watched == memTarget || watched == xmemInplace) {
        auto *editor = static_cast<TTargetEditor *>(watched);
        if (event->type() == QEvent::FocusIn)
            editorFocusIn(editor);
        else if (event->type() == QEvent::FocusOut)
            editorFocusOut(editor);
    }
    return QWidget::eventFilter(watched, event);
}

QString TSegmentEditor::statusLegend()
{
    return Translate(u"Status colours of the number column: grey = untranslated, blue = "
                     u"translated, green = safe"_s);
}

void TSegmentEditor::showHeaderTip(QHelpEvent *event)
{
    // The header row explains the colours of the number column below it.
    int col = 0;
    int row = 0;
    if (stGrid->MouseToCell(event->pos(), col, row) && row == 0)
        QToolTip::showText(event->globalPos(), statusLegend(), stGrid->viewport());
    else
        QToolTip::hideText();
}

bool TSegmentEditor::typesIntoOpenRow(QKeyEvent *event)
{
    // The grid has the keys while the open row is scrolled out of view (the in-place editor is
    // hidden then); what the translator types brings the row back and goes into it.
    const QString text = event->text();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!bShowing || iCurrentRow < 1 || text.isEmpty() || !text.at(0).isPrint() ||
        (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    bInplaceActive = true;
    stGrid->MakeRowVisible(iCurrentRow);
    PlaceInplaceEditor(true);
    if (!xmemInplace->isVisible())
        return false;
    xmemInplace->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(xmemInplace, &copy);
    return true;
}

void TSegmentEditor::layoutPanel1()
{
    const int w = Panel1->width();
    const int h = Panel1->height();
    gbxSource->setGeometry(0, 0, w, h / 2);
    gbxTarget->setGeometry(0, h / 2, w, h - h / 2);
    // The live panel covers both boxes whole: a strip left beside it would show their frames.
    panRealtime->setGeometry(0, 0, w, h);
}

int TSegmentEditor::numberFit() const
{
    // The widest row number of the grid, whole.
    const QString widest = QString::number(std::max(1, stGrid->RowCount() - 1));
    return stGrid->fontMetrics().horizontalAdvance(widest) + cellTextMargins + 2;
}

void TSegmentEditor::setColumnWidths(int number, int type)
{
    // What its texts need is added when the widths are applied.
    iNumberWidth = std::max(minimumColumnWidth, number);
    iTypeWidth = std::max(minimumColumnWidth, type);
    applyColumnWidths();
}

void TSegmentEditor::applyColumnWidths()
{
    stGrid->SetColWidth(colNumber, std::max(iNumberWidth, numberFit()));
    stGrid->SetColWidth(colInfo, std::max(iTypeWidth, iTypeFit));
    fitColumns();
}

void TSegmentEditor::fitColumns()
{
    // Number and Type keep their widths; source and target share the rest.
    const int fixedWidth =
        stGrid->ColWidth(colNumber) + stGrid->ColWidth(colInfo) + textColumnsMargin;
    const int textWidth = std::max(20, qRound((stGrid->width() - fixedWidth) / 2.0));
    if (stGrid->ColWidth(colSource) != textWidth || stGrid->ColWidth(colTarget) != textWidth) {
        stGrid->SetColWidth(colSource, textWidth);
        stGrid->SetColWidth(colTarget, textWidth);
    }
}

void TSegmentEditor::setSourceCaption(int row)
{
    const bool none = row < 1;
    gbxSource->setTitle(translateFormat(
        u"Source Text %s of %s"_s,
        {none ? u"0"_s : ZeroPad(row, 4), none ? u"0"_s : ZeroPad(stGrid->RowCount() - 1, 4)}));
}

// --- Rows ----------------------------------------------------------------------------------------

QString TSegmentEditor::unitKind(int unit) const
{
    const TSeg *seg = doc.unit(unit);
    return seg ? seg->sInfo.toString() : QString();
}

QString TSegmentEditor::unitCellText(int col, int row)
{
    const int unit = row - 1;
    if (unit < 0 || unit >= doc.SegCount())
        return {};
    switch (col) {
    case colNumber:
        return QString::number(row);
    case colInfo:
        return unitKind(unit);
    case colSource:
        return doc.DisplaySrcText(unit);
    case colTarget:
        return doc.DisplayTgtText(unit);
    default:
        return {};
    }
}

QString TSegmentEditor::rowBackup(int row) const
{
    const auto found = bkGrid.constFind(row);
    return found != bkGrid.cend() ? *found : stGrid->Cell(colSource, row);
}

int TSegmentEditor::rowCount() const
{
    return stGrid->RowCount();
}

int TSegmentEditor::topRow() const
{
    return stGrid->TopRow();
}

int TSegmentEditor::visibleRowCount() const
{
    return stGrid->VisibleRowCount();
}

QString TSegmentEditor::sourceText(int row) const
{
    return stGrid->Cell(colSource, row);
}

QString TSegmentEditor::targetText(int row) const
{
    return stGrid->Cell(colTarget, row);
}

TSegStatus TSegmentEditor::status(int row) const
{
    return doc.ReadSegStatus(row - 1);
}

void TSegmentEditor::SetTargetCell(int col, int row, const QString &text, bool refresh)
{
    stGrid->SetCell(col, row, text);
    // Pages hold markup: what the translator typed as text is stored escaped.
    doc.WriteTgtText(row - 1, doc.dtDocType == dtHtml ? HtmlEscapeBasic(text) : text);
    // A text written from outside the editors (a recovered state, the memory) shows in them.
    if (row == iCurrentRow && col == colTarget && !bLoadingEditor &&
        (xmemInplace->storedText() != text || memTarget->storedText() != text))
        LoadEditors(text);
    if (refresh)
        updateHeaders();
    emit targetEdited(row);
}

void TSegmentEditor::refreshStatus(int row)
{
    if (!bShowing || row < 1 || row >= stGrid->RowCount())
        return;
    stGrid->InvalidateRow(row);
    emit statusChanged(row);
}

QColor TSegmentEditor::RowColour(int row) const
{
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

QFont TSegmentEditor::cellFont(int col, int row) const
{
    if (row >= 1 && col == colSource)
        return sourceFont;
    if (row >= 1 && col == colTarget)
        return targetFont;
    return stGrid->font();
}

void TSegmentEditor::measureRow(int row)
{
    int tallest = 0;
    for (int c = 0; c < stGrid->ColCount(); ++c) {
        const int width = stGrid->ColWidth(c) - 3 - 10;
        if (width <= 0)
            continue;
        const QFontMetrics metrics(cellFont(c, row));
        const QString text = shownText(stGrid->Cell(c, row));
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width, 100000), textFlags(text), text);
        tallest = std::max(tallest, bounds.height());
    }
    int height = std::max(tallest, 14) + 5;
    // The open row also fits the in-place editor laid over it, whose text lays out a little
    // taller than the cell's over several lines.
    if (row == iCurrentRow && xmemInplace->isVisible()) {
        const int frame = 2 * xmemInplace->frameWidth();
        const int editorText = qCeil(xmemInplace->document()->size().height());
        height = std::max(height, editorText + frame - 1);
    }
    // The grid repaints only when the height really changes.
    stGrid->SetRowHeight(row, height);
}

void TSegmentEditor::drawGridCell(QPainter &painter, int col, int row, const QRect &rect, bool)
{
    // The target column is drawn for every visible row (it is the one column that is not
    // fixed), so measuring there measures each shown row once per paint.
    if (col == colTarget)
        measureRow(row);

    const QPalette &pal = stGrid->palette();
    const bool fixed = row < stGrid->FixedRows() || col < stGrid->FixedCols();
    if (fixed) {
        QColor fill = pal.color(QPalette::Button);
        if (col == colNumber && row >= 1) {
            const TSegStatus rowStatus = doc.ReadSegStatus(row - 1);
            if (rowStatus == statTranslated)
                fill = translatedColour;
            else if (rowStatus == statProtected)
                fill = protectedColour;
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
        if (source.endsWith(u'.') || source.endsWith(u'!') || source.endsWith(u'?')) {
            painter.setPen(sentenceRuleColour);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }

    const QString text = stGrid->Cell(col, row);
    if (text.isEmpty())
        return;
    painter.setFont(cellFont(col, row));
    painter.setPen(pal.color(QPalette::Text));
    const QString shown = shownText(text);
    painter.drawText(rect.adjusted(3, 1, -10, 0), textFlags(shown), shown);
}

// --- Opening rows --------------------------------------------------------------------------------

bool TSegmentEditor::openRow(int row)
{
    if (row == iCurrentRow || row < 1 || row >= stGrid->RowCount() || row > doc.SegCount())
        return false;
    iCurrentRow = row;
    showSourceText(stGrid->Cell(colSource, row));
    setSourceCaption(row);

    hideInplaceEditor();
    const QColor background = RowColour(row);
    memTarget->setBackground(background);
    xmemInplace->setBackground(background);

    LoadEditors(stGrid->Cell(colTarget, row));
    // Both editors, so that the part is selected in whichever the translator is in.
    memTarget->SelectPart(0);
    xmemInplace->SelectPart(0);
    sCellAtEntry = stGrid->Cell(colTarget, row);
    statusAtEntry = doc.ReadSegStatus(row - 1);
    bEntryStatusRestored = false;
    const bool leftEdited = bCellDirty;
    bCellDirty = false;
    emit rowOpened(row);
    if (leftEdited)
        emit editFinished();
    FocusActiveEditor();
    return true;
}

void TSegmentEditor::gotoRow(int row)
{
    if (row < 1 || row >= stGrid->RowCount())
        return;
    stGrid->SetCurrentCell(colTarget, row);
    if (iCurrentRow != row)
        openRow(row);
    // A few rows below the open one stay in sight: the translator reads ahead.
    constexpr int rowsAhead = 2;
    stGrid->MakeRowVisible(std::min(row + rowsAhead, stGrid->RowCount() - 1));
    stGrid->MakeRowVisible(row);
    PlaceInplaceEditor(true);
}

void TSegmentEditor::confirmRow()
{
    if (!bShowing || iCurrentRow < 1)
        return;
    const int done = iCurrentRow;
    // The row is checked now, whatever status undoing its text would have given back.
    bEntryStatusRestored = false;
    statusAtEntry = statProtected;
    setRowStatus(statProtected);
    const int rows = stGrid->RowCount();
    for (int step = 1; step < rows - 1; ++step) {
        const int row = (done - 1 + step) % (rows - 1) + 1;
        if (doc.ReadSegStatus(row - 1) != statProtected) {
            gotoRow(row);
            return;
        }
    }
}

void TSegmentEditor::showSourceText(const QString &source)
{
    const QString text = sourceBoxText(source);
    // The box's paragraph direction follows the text, so that Arabic or Hebrew starts at the
    // right edge as it does in the target editors.
    QTextOption option = memLine->document()->defaultTextOption();
    const bool rtl = text.isRightToLeft();
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    memLine->document()->setDefaultTextOption(option);
    memLine->setPlainText(text);
}

TTargetEditor *TSegmentEditor::activeEditor() const
{
    return bInplaceActive ? xmemInplace : memTarget;
}

void TSegmentEditor::LoadEditors(const QString &text)
{
    TFlagGuard loading(bLoadingEditor);
    xmemInplace->loadText(text);
    memTarget->loadText(text);
}

QString TSegmentEditor::ReadInplaceText() const
{
    return xmemInplace->storedText();
}

void TSegmentEditor::reloadRowTexts()
{
    if (iCurrentRow < 1 || iCurrentRow >= stGrid->RowCount())
        return;
    showSourceText(stGrid->Cell(colSource, iCurrentRow));
    const QString target = stGrid->Cell(colTarget, iCurrentRow);
    if (xmemInplace->storedText() != target || memTarget->storedText() != target)
        LoadEditors(target);
}

void TSegmentEditor::PlaceInplaceEditor(bool show)
{
    const QRect cell = stGrid->CellRect(colTarget, iCurrentRow);
    if (cell.isEmpty() || !bShowing || iCurrentRow < 1) {
        hideInplaceEditor();
        return;
    }
    xmemInplace->setGeometry(cell.left(), std::max(0, cell.top() - 1),
                             std::max(10, cell.width() - 6), cell.height() + 1);
    if (show)
        xmemInplace->show();
    xmemInplace->verticalScrollBar()->setValue(0);
    FocusActiveEditor();
}

void TSegmentEditor::hideInplaceEditor()
{
    // Hiding a focused widget hands the focus to the next one, which could be the target box
    // and would make it the active editor; the grid takes it instead until the editor is back.
    if (xmemInplace->hasFocus() && stGrid->isEnabled())
        stGrid->setFocus(Qt::OtherFocusReason);
    xmemInplace->hide();
}

void TSegmentEditor::mirrorSelection(TTargetEditor *from)
{
    // The other editor holds the same selection, so that the translator finds the same part
    // selected in whichever editor they turn to.
    if (bLoadingEditor || from != activeEditor())
        return;
    TTargetEditor *other = from == xmemInplace ? memTarget : xmemInplace;
    if (other->storedText() != from->storedText())
        return;
    const QTextCursor source = from->textCursor();
    QTextCursor cursor = other->textCursor();
    if (cursor.anchor() == source.anchor() && cursor.position() == source.position())
        return;
    cursor.setPosition(source.anchor());
    cursor.setPosition(source.position(), QTextCursor::KeepAnchor);
    other->setTextCursor(cursor);
}

void TSegmentEditor::paintRowsNow()
{
    if (stGrid->isVisible())
        stGrid->viewport()->repaint();
}

void TSegmentEditor::FocusActiveEditor()
{
    TTargetEditor *active = activeEditor();
    TTargetEditor *inactive = active == xmemInplace ? memTarget : xmemInplace;
    active->setSelectionShown(true);
    inactive->setSelectionShown(false);
    if (active->isVisible() && active->isEnabled() && !active->hasFocus())
        active->setFocus(Qt::OtherFocusReason);
    memTarget->viewport()->update();
    xmemInplace->viewport()->update();
}

void TSegmentEditor::editorFocusIn(TTargetEditor *editor)
{
    TTargetEditor *other = editor == xmemInplace ? memTarget : xmemInplace;
    const bool switching = bInplaceActive != (editor == xmemInplace);
    bInplaceActive = editor == xmemInplace;
    // The selection follows the translator into the other editor.
    if (switching && editor->storedText() == other->storedText()) {
        QTextCursor cursor = editor->textCursor();
        const QTextCursor from = other->textCursor();
        cursor.setPosition(from.anchor());
        cursor.setPosition(from.position(), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    if (editor == xmemInplace) {
        bHintShown = true;
        emit hintChanged(memTarget->toolTip());
    }
    FocusActiveEditor();
}

void TSegmentEditor::editorFocusOut(TTargetEditor *editor)
{
    if (editor == xmemInplace) {
        bHintShown = false;
        emit hintChanged(QString());
    }
}

// --- The open row's editors ----------------------------------------------------------------------

QString TSegmentEditor::selectedSourceText() const
{
    return memLine->textCursor().selectedText();
}

QString TSegmentEditor::selectedTargetText() const
{
    return activeEditor()->textCursor().selectedText();
}

void TSegmentEditor::selectInSource(int from, int length)
{
    QTextCursor cursor = memLine->textCursor();
    const int end = int(memLine->toPlainText().size());
    cursor.setPosition(std::clamp(from, 0, end));
    cursor.setPosition(std::clamp(from + length, 0, end), QTextCursor::KeepAnchor);
    memLine->setTextCursor(cursor);
    if (memLine->isVisible())
        memLine->setFocus(Qt::OtherFocusReason);
}

void TSegmentEditor::selectInTarget(int from, int length)
{
    for (TTargetEditor *editor : {memTarget, xmemInplace}) {
        QTextCursor cursor = editor->textCursor();
        const int end = int(editor->document()->characterCount()) - 1;
        cursor.setPosition(std::clamp(from, 0, end));
        cursor.setPosition(std::clamp(from + length, 0, end), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    FocusActiveEditor();
}

int TSegmentEditor::sourceSelectionEnd() const
{
    return memLine->textCursor().selectionEnd();
}

int TSegmentEditor::targetSelectionEnd() const
{
    return activeEditor()->textCursor().selectionEnd();
}

bool TSegmentEditor::typeText(const QString &text)
{
    if (!bShowing || iCurrentRow < 1)
        return false;
    return activeEditor()->typeText(text);
}

int TSegmentEditor::currentPart() const
{
    const int caret = xmemInplace->textCursor().position();
    const QList<int> marks = xmemInplace->markPositions();
    return int(
        std::count_if(marks.cbegin(), marks.cend(), [caret](int mark) { return mark < caret; }));
}

// --- Editing -------------------------------------------------------------------------------------

void TSegmentEditor::editorTextChanged(TTargetEditor *from)
{
    // Loads, mirroring and the interface-language switch are not the translator's edits.
    if (bLoadingEditor || bSwitchingLanguage || !bShowing || iCurrentRow < 1)
        return;
    TTargetEditor *other = from == xmemInplace ? memTarget : xmemInplace;
    const QString text = from->storedText();
    {
        TFlagGuard loading(bLoadingEditor);
        other->copyFrom(*from, true);
    }
    if (text != stGrid->Cell(colTarget, iCurrentRow)) {
        noteUserEdit();
        SetTargetCell(colTarget, iCurrentRow, text, true);
        followEntryStatus();
    }
    PlaceInplaceEditor(false);
}

void TSegmentEditor::followEntryStatus()
{
    // Undone back to the text the row had when it was opened, the row is again what it was
    // then; redone away from it, it is the translator's text once more.
    if (!bCellDirty)
        return;
    const QString text = stGrid->Cell(colTarget, iCurrentRow);
    if (text == sCellAtEntry) {
        bEntryStatusRestored = true;
        setRowStatus(statusAtEntry);
    } else if (bEntryStatusRestored) {
        bEntryStatusRestored = false;
        setRowStatus(statTranslated);
    }
}

void TSegmentEditor::setRowStatus(TSegStatus newStatus)
{
    if (doc.ReadSegStatus(iCurrentRow - 1) == newStatus)
        return;
    doc.WriteSegStatus(iCurrentRow - 1, newStatus);
    stGrid->InvalidateRow(iCurrentRow);
    emit statusChanged(iCurrentRow);
}

void TSegmentEditor::noteUserEdit()
{
    if (!bCellDirty) {
        bCellDirty = true;
        if (iCurrentRow < stGrid->RowCount())
            bkGrid.insert(iCurrentRow, sCellAtEntry);
    }
}

void TSegmentEditor::markRowTranslated()
{
    if (!bShowing || iCurrentRow < 1)
        return;
    noteUserEdit();
    // A key that brought the text back to what it was at opening changed nothing.
    if (stGrid->Cell(colTarget, iCurrentRow) == sCellAtEntry && bEntryStatusRestored)
        return;
    bEntryStatusRestored = false;
    setRowStatus(statTranslated);
}

void TSegmentEditor::nextRow()
{
    if (iCurrentRow < stGrid->RowCount() - 1) {
        gotoRow(iCurrentRow + 1);
    } else if (bCellDirty) {
        // Leaving the last row after an edit: open it again, as leaving any edited row does.
        const int row = iCurrentRow;
        iCurrentRow = -1;
        gotoRow(row);
        // The translator goes on where the typing stopped, never overtyping a whole selection.
        for (TTargetEditor *editor : {memTarget, xmemInplace})
            editor->moveCursor(QTextCursor::End);
    }
}

void TSegmentEditor::previousRow(bool selectLastPart)
{
    if (iCurrentRow <= 1)
        return;
    gotoRow(iCurrentRow - 1);
    if (selectLastPart) {
        TTargetEditor *editor = activeEditor();
        editor->moveCursor(QTextCursor::End);
        editor->selectLastPart();
    }
}

void TSegmentEditor::UndoCell()
{
    if (!bShowing || iCurrentRow < 1 || iCurrentRow >= stGrid->RowCount())
        return;
    const QString current = ReadInplaceText();
    const QString backup = rowBackup(iCurrentRow);
    LoadEditors(backup);
    SetTargetCell(colTarget, iCurrentRow, backup, true);
    bkGrid.insert(iCurrentRow, current);
    if (backup == sCellAtEntry) {
        bEntryStatusRestored = true;
        setRowStatus(statusAtEntry);
    } else if (bCellDirty && bEntryStatusRestored) {
        bEntryStatusRestored = false;
        setRowStatus(statTranslated);
    }
    PlaceInplaceEditor(false);
    emit editFinished();
}

// --- Statuses ------------------------------------------------------------------------------------

void TSegmentEditor::cycleStatus(int row)
{
    if (!bShowing || row < 1 || row > doc.SegCount())
        return;
    const TSegStatus current = doc.ReadSegStatus(row - 1);
    const TSegStatus next = current == statUntranslated ? statTranslated
                            : current == statTranslated ? statProtected
                                                        : statUntranslated;
    doc.WriteSegStatus(row - 1, next);
    stGrid->InvalidateGrid();
    emit statusChanged(row);
}

void TSegmentEditor::markAll(TSegStatus newStatus)
{
    if (!bShowing)
        return;
    for (int i = 0; i < doc.SegCount(); ++i)
        doc.WriteSegStatus(i, newStatus);
    stGrid->InvalidateGrid();
    emit statusChanged(0);
}

void TSegmentEditor::gridCellPressed(int col, int row, Qt::MouseButton button,
                                     const QPoint &globalPos)
{
    if (!bShowing)
        return;
    if (col == colSource) {
        if (row == 0 && button == Qt::RightButton) {
            emit sourceHeaderMenuRequested();
            return;
        }
        bInplaceActive = true;
        PlaceInplaceEditor(true);
    } else if (col == colNumber && row >= 1) {
        if (button == Qt::RightButton)
            popCell->popup(globalPos);
        else if (button == Qt::LeftButton)
            cycleStatus(row);
    }
}

} // namespace tl
