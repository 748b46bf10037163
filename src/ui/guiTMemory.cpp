/*
 * Runs one translation-memory pass behind a modal progress window and offers the file dialogs for
 * creating or choosing a memory file. RunPass stores the document, store, file, separator and
 * callback, then calls exec; showEvent resets the gauge and starts tmrGo, whose timeout calls
 * runPass, so the pass runs inside the open dialog. tmrClose accepts the dialog after a pass has
 * finished, or right away for a document without segments. Cancel sets bCancelled, which the pass
 * polls between units while processEvents lets the button work, and lastResult is returned once
 * exec ends.
 */
#include "guiTMemory.h"

#include "clsAsk.h"
#include "clsGeneral.h"
#include "clsGlossary.h"
#include "clsTransDoc.h"
#include "guiGlossary.h"
#include "libTranslate.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Gauge colour for an Apply pass; every other mode gets updateColour.
const QColor applyColour(0x00, 0x80, 0x00);  // green
const QColor updateColour(0xA6, 0xCA, 0xF0); // sky blue

} // namespace

TfrmMemory::TfrmMemory(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmMemory"_s);
    setWindowTitle(u"Translation Memory"_s);
    setModal(true);

    trkProgress = named(new QProgressBar(this), u"trkProgress"_s);
    trkProgress->setTextVisible(false);
    trkProgress->setMinimumWidth(440);
    // The count is produced while the pass runs, so the label is never translated.
    labInfo = named(new QLabel(u"0"_s, this), u"outLabInfo"_s);
    labInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = labInfo->font();
    bold.setBold(true);
    labInfo->setFont(bold);
    btnCancel = named(new QPushButton(u"Cancel"_s, this), u"btnCancel"_s);
    btnCancel->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(trkProgress);
    layout->addWidget(labInfo);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    setGaugeColour(applyColour);

    // Single-shot, so the pass starts once, after the window has been shown.
    tmrGo.setSingleShot(true);
    tmrGo.setInterval(defaultStartMs);
    tmrClose.setSingleShot(true);
    tmrClose.setInterval(defaultCloseMs);
    connect(&tmrGo, &QTimer::timeout, this, &TfrmMemory::runPass);
    connect(&tmrClose, &QTimer::timeout, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMemory::reject);

    dlgNew = new QFileDialog(this);
    setupCsvDialog(*dlgNew, u"dlgNew"_s, u"New Translation Memory..."_s, true);
    dlgOpen = new QFileDialog(this);
    setupCsvDialog(*dlgOpen, u"dlgOpen"_s, u"Use Translation Memory..."_s, false);
}

void TfrmMemory::setGaugeColour(const QColor &colour)
{
    trkProgress->setStyleSheet(
        u"QProgressBar { background-color: black; border: 1px solid gray; }"
        u"QProgressBar::chunk { background-color: %1; }"_s.arg(colour.name()));
}

// lastResult and bCancelled start fresh on every call. After exec both timers are stopped, so a
// pending one cannot fire later, and vDoc and vStore are cleared, so a stray runPass returns at
// once.
TPassResult TfrmMemory::RunPass(TPassMode passMode, TTransDoc &doc, tGlossary &store,
                                const QString &memoryFile, QChar separator,
                                const std::function<void(int)> &unitChanged)
{
    mode = passMode;
    vDoc = &doc;
    vStore = &store;
    sMemoryFile = memoryFile;
    cSeparator = separator;
    onUnitChanged = unitChanged;
    lastResult = {};
    bCancelled = false;
    centreOnScreen(this);
    exec();
    tmrGo.stop();
    tmrClose.stop();
    vDoc = nullptr;
    vStore = nullptr;
    return lastResult;
}

void TfrmMemory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show outside RunPass, with no document, starts nothing.
    if (!vDoc)
        return;
    setWindowTitle(QString());
    labInfo->setText(u"0"_s);
    // The maximum is at least 1, because a 0 to 0 range makes QProgressBar show a busy indicator
    // instead of a gauge.
    trkProgress->setRange(0, std::max(1, vDoc->SegCount()));
    trkProgress->setValue(0);
    setGaugeColour(mode == TPassMode::Apply ? applyColour : updateColour);
    if (vDoc->SegCount() > 0)
        tmrGo.start();
    else
        tmrClose.start();
}

void TfrmMemory::runPass()
{
    if (!vDoc || !vStore)
        return;
    bRunning = true;
    setWindowTitle(TMemoryPass::Caption(mode, sMemoryFile));
    TMemoryPass pass(*vStore);
    pass.onStart = [this](int total) {
        // The maximum is total + 1, so the gauge is full only when it is set to the maximum after
        // Run returns; with 10 units the maximum is 11 and the last progress value is 10.
        trkProgress->setRange(0, total + 1);
        trkProgress->setValue(0);
    };
    pass.onProgress = [this](int visited, int changed) {
        trkProgress->setValue(visited);
        labInfo->setText(QString::number(changed));
        // The window repaints and Cancel can be pressed between units.
        QApplication::processEvents();
    };
    pass.isCancelled = [this] { return bCancelled; };
    pass.onUnitChanged = [this](int unit) {
        if (onUnitChanged)
            onUnitChanged(unit);
    };
    lastResult = pass.Run(mode, *vDoc, sMemoryFile, cSeparator);
    bRunning = false;
    trkProgress->setValue(trkProgress->maximum());
    labInfo->setText(QString::number(lastResult.iChanged));
    // After Cancel, or when the dialog has already been closed, the close timer is not started.
    if (bCancelled || !isVisible())
        return;
    tmrClose.start();
}

void TfrmMemory::reject()
{
    // Cancel (or Escape): the pass stops at the next unit and still finishes, an update saving
    // what it has collected.
    bCancelled = true;
    // Covers a cancel before the pass has started; a running pass's result replaces lastResult
    // when Run returns.
    lastResult.bCancelled = true;
    tmrGo.stop();
    tmrClose.stop();
    QDialog::reject();
}

// separator is read from the dialog even when it is cancelled. An empty result with failed false
// means cancelled; with failed true, the file could not be written.
QString TfrmMemory::NewMemory(IAsk &ask, QChar &separator, bool &failed)
{
    failed = false;
    const QString path = ask.runFileDialog(*dlgNew);
    separator = separatorOfDialog(*dlgNew);
    if (path.isEmpty())
        return {};
    const QString file = QFileInfo(path).absoluteFilePath();
    // The dialog opens in the chosen folder the next time.
    dlgNew->setDirectory(QFileInfo(file).absolutePath());
    // Written as the memory is always written, so that a file replaced here is kept as ".bak".
    tGlossary empty;
    empty.cSeparator = separator;
    empty.New(file);
    if (!empty.SaveToFile(file)) {
        ask.message(this, TMsgKind::Warning,
                    Translate(u"An error occurred creating the translation memory"_s),
                    QMessageBox::Ok);
        failed = true;
        return {};
    }
    return file;
}

// Only asks for a path and its separator; the file is neither opened nor checked here.
QString TfrmMemory::UseMemory(IAsk &ask, QChar &separator)
{
    const QString path = ask.runFileDialog(*dlgOpen);
    separator = separatorOfDialog(*dlgOpen);
    if (path.isEmpty())
        return {};
    dlgOpen->setDirectory(QFileInfo(path).absolutePath());
    return QFileInfo(path).absoluteFilePath();
}

} // namespace tl
