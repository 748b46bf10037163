/*
 * Runs the Auto-Glossary tool window over a tGlossary given by setGlossary, keeping only a pointer
 * to it. Two CSV file dialogs, created once, pick files for New, Use and Merge, and the chosen
 * filter entry decides the separator. Reads end in takeRead, which either prepares the glossary
 * and emits glossaryChanged or closes it. ShowMatches scans text and lists up to iMaxMatches terms
 * beside fixed F-key labels; match and DeleteEntry address those terms by the same 1-based number.
 * Adding or deleting an entry saves the file at once, and the window snaps to the work area's
 * edges whenever it is shown or moved.
 */
#include "guiGlossary.h"

#include "clsAsk.h"
#include "clsGeneral.h"
#include "clsGlossary.h"
#include "clsGuiLanguage.h"
#include "clsStringGrid.h"
#include "libAidsMessages.h"
#include "libTranslate.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Written as label|pattern pairs. Both entries take *.csv, so only the position of the chosen
// entry tells comma from semicolon.
const QString csvFilter = u"CSV (comma separated)|*.csv|CSV (semicolon separated)|*.csv"_s;

QPlainTextEdit *newListBox(QWidget *parent, const QString &name)
{
    // A read-only, unfocusable, unscrolled text box serves as a plain line list.
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setReadOnly(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

QChar separatorOfDialog(const QFileDialog &dialog)
{
    // Index 1, the semicolon entry, gives ';'. Index 0, or -1 when the filter is not found, gives
    // ','.
    const int type = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return type == 1 ? u';' : u',';
}

void setupCsvDialog(QFileDialog &dialog, const QString &name, const QString &title, bool save)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    // The untranslated filter is kept on the dialog under TGuiLanguage's property name, beside the
    // Qt-form filters made from it.
    dialog.setProperty(TGuiLanguage::filterProperty, csvFilter);
    dialog.setNameFilters(TGuiLanguage::QtNameFilters(csvFilter));
    dialog.setDefaultSuffix(u"csv"_s);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts any file name, while opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwriting an existing file is asked about.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

bool isSameFile(const QString &a, const QString &b)
{
    // An empty path never matches, not even another empty one.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    // When both exist, canonical paths resolve links and relative parts. Otherwise the two are
    // compared by absolute path only.
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return ia.absoluteFilePath() == ib.absoluteFilePath();
}

// A title-only tool window that stays on top, with just a close and a help button.
TfrmGlossary::TfrmGlossary(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint)
{
    setObjectName(u"frmGlossary"_s);
    setWindowTitle(u"Auto-Glossary"_s);

    gbxMatches = named(new QGroupBox(u"Matches Found"_s, this), u"gbxMatches"_s);
    xmemFKeys = newListBox(gbxMatches, u"xmemFKeys"_s);
    QStringList keys;
    // One label per match slot, one per line, so that each stands beside its match in lbxMatches.
    for (int n = 1; n <= iMaxMatches; ++n)
        keys << u"F"_s + QString::number(n);
    xmemFKeys->setPlainText(keys.join(u'\n'));
    xmemFKeys->setEnabled(false);
    xmemFKeys->setFixedWidth(34);
    lbxMatches = newListBox(gbxMatches, u"lbxMatches"_s);
    auto *matchesLayout = new QHBoxLayout(gbxMatches);
    matchesLayout->setSpacing(2);
    matchesLayout->addWidget(xmemFKeys);
    matchesLayout->addWidget(lbxMatches, 1);

    labSrc = named(new QLabel(u"Src:"_s, this), u"labSrc"_s);
    ebxAddSrc = named(new QLineEdit(this), u"ebxAddSrc"_s);
    labTgt = named(new QLabel(u"Tgt:"_s, this), u"labTgt"_s);
    ebxAddTgt = named(new QLineEdit(this), u"ebxAddTgt"_s);
    btnAdd = named(new QPushButton(u"Add to Glossary"_s, this), u"btnAdd"_s);
    btnAdd->setAutoDefault(false);
    auto *entry = new QGridLayout;
    entry->addWidget(labSrc, 0, 0);
    entry->addWidget(ebxAddSrc, 0, 1);
    entry->addWidget(labTgt, 1, 0);
    entry->addWidget(ebxAddTgt, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(gbxMatches, 1);
    layout->addLayout(entry);
    layout->addWidget(btnAdd);
    setFixedSize(270, 330);

    // Return in the source field moves on to the target. Return in the target adds the pair and
    // goes back to the source for the next one.
    connect(ebxAddSrc, &QLineEdit::returnPressed, ebxAddTgt, [this] { ebxAddTgt->setFocus(); });
    connect(ebxAddTgt, &QLineEdit::returnPressed, this, [this] {
        AddToGlossary();
        ebxAddSrc->setFocus();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmGlossary::AddToGlossary);

    // Kept for the window's life, so each dialog keeps the folder that chooseFile sets after a
    // pick.
    dlgImport = new QFileDialog(this);
    setupCsvDialog(*dlgImport, u"dlgImport"_s, u"Use Glossary..."_s, false);
    dlgNew = new QFileDialog(this);
    setupCsvDialog(*dlgNew, u"dlgNew"_s, u"New Glossary..."_s, true);
}

void TfrmGlossary::setGlossary(tGlossary *glossary)
{
    vGlossary = glossary;
    UpdateCaption();
}

bool TfrmGlossary::isOpen() const
{
    // Open means there is a glossary and its name is not empty; CloseGlossary clears the name.
    return vGlossary && !vGlossary->sGlossaryName.isEmpty();
}

QString TfrmGlossary::chooseFile(IAsk &ask, QFileDialog &dialog, QChar &separator) const
{
    // The separator is read even on a cancel; callers ignore it when the path is empty.
    const QString path = ask.runFileDialog(dialog);
    separator = separatorOfDialog(dialog);
    if (!path.isEmpty())
        dialog.setDirectory(QFileInfo(path).absolutePath());
    return path;
}

TDialogResult TfrmGlossary::NewGlossary(IAsk &ask)
{
    QChar separator;
    const QString path = chooseFile(ask, *dlgNew, separator);
    if (path.isEmpty())
        return TDialogResult::Cancelled;
    // The file is written by the first save; a folder that cannot take it fails now rather
    // than after the first terms were typed.
    const QFileInfo info(path);
    // Fails when the parent folder is not writable, when the path is a folder, or when an existing
    // file is read-only. The glossary that was open is closed as well.
    if (!QFileInfo(info.absolutePath()).isWritable() || info.isDir() ||
        (info.exists() && !info.isWritable())) {
        ask.message(this, TMsgKind::Warning,
                    Translate(u"An error occurred creating the glossary"_s), QMessageBox::Ok);
        CloseGlossary();
        return TDialogResult::Failed;
    }
    vGlossary->cSeparator = separator;
    vGlossary->New(info.absoluteFilePath());
    lbxMatches->clear();
    UpdateCaption();
    emit glossaryChanged();
    return TDialogResult::Done;
}

TDialogResult TfrmGlossary::UseGlossary(IAsk &ask)
{
    QChar separator;
    const QString path = chooseFile(ask, *dlgImport, separator);
    if (path.isEmpty())
        return TDialogResult::Cancelled;
    const QString file = QFileInfo(path).absoluteFilePath();
    // Emitted with the absolute path before loading, whether or not the load succeeds.
    emit fileChosen(file);
    // true: a glossary that was used replaces the current one, so the title changes. A merge keeps
    // the name.
    return takeRead(vGlossary->LoadFromFile(file, separator), true);
}

TDialogResult TfrmGlossary::MergeGlossary(IAsk &ask)
{
    QChar separator;
    const QString path = chooseFile(ask, *dlgImport, separator);
    if (path.isEmpty())
        return TDialogResult::Cancelled;
    return takeRead(vGlossary->MergeFromFile(QFileInfo(path).absoluteFilePath(), separator), false);
}

TDialogResult TfrmGlossary::takeRead(bool bRead, bool bNewFile)
{
    lbxMatches->clear();
    if (!bRead || vGlossary->bErrGlossary) {
        // A glossary that could not be read, or a failed merge that left it empty in memory, is
        // closed, so that nothing of it is ever saved over the glossary's file.
        CloseGlossary();
        return TDialogResult::Failed;
    }
    // Prepare runs only after a successful read or merge.
    vGlossary->Prepare();
    if (bNewFile)
        UpdateCaption();
    emit glossaryChanged();
    return TDialogResult::Done;
}

void TfrmGlossary::CloseGlossary()
{
    // Without a glossary the window is still cleared, hidden and retitled.
    if (vGlossary) {
        vGlossary->clear();
        vGlossary->sMatches.clear();
        vGlossary->sMatchIndex.clear();
        vGlossary->sGlossaryName.clear();
    }
    lbxMatches->clear();
    setActive(false);
    UpdateCaption();
}

void TfrmGlossary::UpdateCaption()
{
    if (isOpen())
        setWindowTitle(Translate(u"Auto-Glossary :"_s) + u' ' +
                       FileNameOf(vGlossary->sGlossaryName));
    else
        setWindowTitle(Translate(u"Auto-Glossary"_s));
}

void TfrmGlossary::ShowMatches(const QString &text)
{
    // bScanning stops re-entry while a scan is running; setActive and closeEvent reset it.
    if (bScanning || !vGlossary)
        return;
    bScanning = true;
    lbxMatches->clear();
    if (isOpen()) {
        vGlossary->Scan(text, iMaxMatches);
        QStringList lines;
        // Each term is a copy, so replacing tabs for display leaves the glossary's own list
        // unchanged.
        for (QString term : std::as_const(vGlossary->sMatches))
            lines << term.replace(u'\t', u' ');
        lbxMatches->setPlainText(lines.join(u'\n'));
    } else {
        // A closed glossary drops its old matches, so F-key numbers cannot reach stale entries.
        vGlossary->sMatches.clear();
        vGlossary->sMatchIndex.clear();
    }
    bScanning = false;
}

int TfrmGlossary::matchCount() const
{
    return vGlossary ? int(vGlossary->sMatches.size()) : 0;
}

QString TfrmGlossary::match(int n) const
{
    // 1-based: n = 1 is the first match. 0, or a number above the count, gives an empty string.
    if (n < 1 || n > matchCount())
        return {};
    return QString(vGlossary->sMatches.at(n - 1)).replace(u'\t', u' ');
}

bool TfrmGlossary::DeleteEntry(int n, IAsk &ask)
{
    if (!isOpen() || n < 1 || n > vGlossary->sMatchIndex.size())
        return false;
    bool numberOk = false;
    // The match index holds each entry's number as text; text that is not a number ends the
    // delete.
    const int entry = vGlossary->sMatchIndex.at(n - 1).toInt(&numberOk);
    if (!numberOk)
        return false;
    if (ask.message(this, TMsgKind::Confirmation,
                    Translate(u"Delete this entry from the glossary?"_s),
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return false;
    vGlossary->Delete(entry);
    // The file is rewritten right after the delete, and then listeners refresh.
    vGlossary->SaveToFile(vGlossary->sGlossaryName);
    emit glossaryChanged();
    return true;
}

void TfrmGlossary::AddToGlossary()
{
    if (!isOpen())
        return;
    // The source field is cleared only after a successful save; the target field is cleared in any
    // case.
    vGlossary->Add(ebxAddSrc->text(), ebxAddTgt->text());
    if (vGlossary->SaveToFile(vGlossary->sGlossaryName))
        ebxAddSrc->clear();
    ebxAddTgt->clear();
    emit glossaryChanged();
}

void TfrmGlossary::setNewPair(const QString &source, const QString &target)
{
    // An empty argument leaves its field as it was.
    if (!source.isEmpty())
        ebxAddSrc->setText(source);
    if (!target.isEmpty())
        ebxAddTgt->setText(target);
}

void TfrmGlossary::setFonts(const QFont &source, const QFont &target)
{
    lbxMatches->setFont(target);
    ebxAddTgt->setFont(target);
    ebxAddSrc->setFont(source);
    // The key labels stand beside the matches line by line.
    xmemFKeys->setFont(lbxMatches->font());
}

void TfrmGlossary::setActive(bool on)
{
    bScanning = false;
    if (on) {
        show();
        raise();
    } else {
        hide();
    }
}

void TfrmGlossary::FillGlossaryGrid(TStringGrid &grid) const
{
    // Without a glossary the count is 0.
    const int count = vGlossary ? vGlossary->Count() : 0;
    // Row 0 is the header, and there is always at least one more row. A count of 0 gives 2 rows,
    // with row 1 blank; a count of 3 gives 4 rows numbered 1 to 3, with row r showing entry r - 1.
    grid.SetRowCount(std::max(2, count + 1));
    for (int r = 1; r < grid.RowCount(); ++r) {
        const bool entry = r <= count;
        grid.SetCell(0, r, entry ? QString::number(r) : QString());
        grid.SetCell(1, r, entry ? vGlossary->GlossaryGetSrc(r - 1) : QString());
        grid.SetCell(2, r, entry ? vGlossary->GlossaryGetTgt(r - 1) : QString());
    }
}

void TfrmGlossary::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    bScanning = false;
    // Emitted after the base handler, so listeners learn that the user closed the window.
    emit closedByUser();
}

void TfrmGlossary::keyPressEvent(QKeyEvent *event)
{
    // Only a plain F1 asks for help; F1 with any modifier goes to the base handler.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit helpRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmGlossary::event(QEvent *event)
{
    // The title bar's help button opens the help on the glossary rather than a pointer mode.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        // Returning true below marks the event as handled.
        QWhatsThis::leaveWhatsThisMode();
        emit helpRequested();
        return true;
    }
    return QWidget::event(event);
}

void TfrmGlossary::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The move made inside snapToEdges comes back here as well; bSnapping stops it from snapping
    // again.
    snapToEdges();
}

void TfrmGlossary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is known only once the window manager has framed the window.
    QTimer::singleShot(0, this, &TfrmGlossary::snapToEdges);
}

QPoint snappedPosition(const QRect &frame, const QRect &work, int distance)
{
    // QRect's right() is left + width - 1, hence the + 1. With a work area from x 0 to 1919, a
    // frame 270 wide whose left is at 5 and a distance of 10, x becomes 0; with its right at 1915
    // instead, x becomes 1919 - 270 + 1 = 1650. When both edges qualify, the left or top one wins.
    QPoint to = frame.topLeft();
    // Never beyond an edge of the work area, and onto an edge when near it.
    if (frame.left() < work.left() || std::abs(frame.left() - work.left()) <= distance)
        to.setX(work.left());
    else if (frame.right() > work.right() || std::abs(frame.right() - work.right()) <= distance)
        to.setX(work.right() - frame.width() + 1);
    if (frame.top() < work.top() || std::abs(frame.top() - work.top()) <= distance)
        to.setY(work.top());
    else if (frame.bottom() > work.bottom() || std::abs(frame.bottom() - work.bottom()) <= distance)
        to.setY(work.bottom() - frame.height() + 1);
    return to;
}

void TfrmGlossary::snapToEdges()
{
    QScreen *s = screen();
    // Does nothing while a snap is in progress, without a screen, or while the window is hidden.
    if (bSnapping || !s || !isVisible())
        return;
    const QRect frame = frameGeometry();
    // The available geometry leaves out areas the system reserves, such as task bars.
    const QPoint to = snappedPosition(frame, s->availableGeometry(), iSnapDistance);
    if (to != frame.topLeft()) {
        // Set around the move, so that the moveEvent it causes returns early.
        bSnapping = true;
        move(to);
        bSnapping = false;
    }
}

} // namespace tl
