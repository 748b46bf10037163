#include "clsRealtimeBrowser.h"

#include "clsCharsets.h"
#include "clsDocumentSession.h"
#include "clsLiveCopy.h"
#include "clsRealtimeView.h"
#include "clsSegmentEditor.h"
#include "clsWebText.h"
#include "libErrors.h"
#include "libRealtimeIds.h"

#include <QFile>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// More changed rows than this are shown by a reload rather than one by one.
constexpr int inPlaceLimit = 50;

} // namespace

TRealtimeBrowser::TRealtimeBrowser(TDocumentSession &documentSession, TSegmentEditor &segmentEditor,
                                   TSavePreview save, QObject *parent)
    : QObject(parent), session(documentSession), editor(segmentEditor), savePreview(std::move(save))
{
    QWidget *panel = editor.realtimePanel();
    vView = new TRealtimeView(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vView);

    connect(&editor, &TSegmentEditor::rowOpened, this, &TRealtimeBrowser::highlightCurrent);
    connect(&editor, &TSegmentEditor::targetEdited, this,
            [this](int row) { changedRows.insert(row); });
    // Leaving a part or a row with edits shows them; the keys in between do not wait for it.
    connect(&editor, &TSegmentEditor::partChanged, this, [this] {
        const bool left = editor.currentPart() != iCurrentPart;
        highlightCurrent();
        if (left)
            refreshEdits();
    });
    connect(&editor, &TSegmentEditor::editFinished, this, &TRealtimeBrowser::refreshEdits);
    connect(&editor, &TSegmentEditor::topRowChanged, this, &TRealtimeBrowser::syncScroll);
    // Pressing the button down brings the page to the table at once.
    connect(vView, &TRealtimeView::syncToggled, this, [this](bool on) {
        if (on)
            syncScroll(editor.topRow());
    });
    connect(&session, &TDocumentSession::documentOpened, this, &TRealtimeBrowser::documentOpened);
    connect(&session, &TDocumentSession::documentClosed, this, &TRealtimeBrowser::documentClosed);
    connect(vView, &TRealtimeView::pageLoaded, this, &TRealtimeBrowser::pageLoaded);
    connect(vView, &TRealtimeView::spanClicked, this, &TRealtimeBrowser::spanClicked);
}

TRealtimeBrowser::~TRealtimeBrowser()
{
    // The copy of a window that goes is of no use; its thread ends before the window does.
    if (vCopyJob)
        vCopyJob->cancel();
    if (vWriter) {
        vWriter->wait();
        delete vWriter;
    }
}

void TRealtimeBrowser::setOn(bool on)
{
    bOn = on;
    editor.realtimePanel()->setVisible(on);
    if (!on)
        return;
    if (session.hasDocument()) {
        // The copy is written afresh and loaded whole: the view may have missed edits.
        RefreshRealtime();
    } else if (!sWelcomeFile.isEmpty()) {
        vView->showWelcome(sWelcomeFile);
    }
    editor.FocusActiveEditor();
}

void TRealtimeBrowser::syncScroll(int topRow)
{
    if (bOn)
        vView->syncScroll(topRow, editor.rowCount(), editor.visibleRowCount());
}

void TRealtimeBrowser::setOffline(bool offline)
{
    vView->setOffline(offline);
}

bool TRealtimeBrowser::isOffline() const
{
    return vView->isOffline();
}

// --- Refreshing ----------------------------------------------------------------------------------

void TRealtimeBrowser::RefreshRealtime()
{
    // Whatever changed (an encoding, a memory pass, a replacement) may be anywhere in the page.
    bWholePage = true;
    refresh();
}

void TRealtimeBrowser::refreshEdits()
{
    if (!changedRows.isEmpty())
        refresh();
}

void TRealtimeBrowser::refresh()
{
    if (!bOn || bHeld || !session.hasDocument())
        return;
    if (bRealtimeBusy) {
        // The page still loads the last copy; the newer one follows it.
        bRefreshPending = true;
        return;
    }
    bRealtimeBusy = true;
    const bool wholePage = bWholePage;
    const QSet<int> rows = changedRows;
    // The changed sentences go to the page first, so that it puts them in place while the copy
    // is written for the next load.
    const bool inPlace = !bWholePage && updateInPlace();
    if (writeCopy(inPlace, wholePage, rows))
        return;
    try {
        savePreview(session.realtimeFile());
    } catch (const TError &e) {
        if (!inPlace)
            bRealtimeBusy = false;
        emit refreshFailed(e.message());
        return;
    }
    if (inPlace)
        return;
    bWholePage = false;
    changedRows.clear();
    vView->showPreview(session.realtimeFile(), bNewDocument);
    bNewDocument = false;
}

bool TRealtimeBrowser::writeCopy(bool inPlace, bool wholePage, const QSet<int> &rows)
{
    // The copy of a large page takes as long as opening it: the window takes the snapshot and
    // goes on taking keys while another thread writes.
    std::unique_ptr<TLiveCopy> copy = TLiveCopy::take(session.document());
    if (!copy)
        return false;
    session.previewStarting();
    // The snapshot holds every edit made so far; those made from now on are the next refresh's.
    bWholePage = false;
    changedRows.clear();
    auto job = std::make_shared<TLiveCopyJob>(std::move(copy), session.realtimeFile());
    vCopyJob = job;
    auto write = [job] { job->run(); };
    auto written = [this, job, inPlace, wholePage, rows] {
        copyWritten(job, inPlace, wholePage, rows);
    };
    if (copyRunner)
        copyRunner(std::move(write), std::move(written));
    else
        runOnThread(std::move(write), std::move(written));
    return true;
}

void TRealtimeBrowser::runOnThread(std::function<void()> write, std::function<void()> written)
{
    QThread *thread = QThread::create(std::move(write));
    vWriter = thread;
    connect(thread, &QThread::finished, this, [this, thread, written = std::move(written)] {
        thread->wait();
        if (vWriter == thread)
            vWriter = nullptr;
        delete thread;
        written();
    });
    thread->start();
}

void TRealtimeBrowser::copyWritten(const std::shared_ptr<TLiveCopyJob> &job, bool inPlace,
                                   bool wholePage, const QSet<int> &rows)
{
    if (vCopyJob == job)
        vCopyJob.reset();
    if (job->isCancelled()) {
        // The page was closed meanwhile: whatever was asked since is for the page now open.
        if (!inPlace || iInPlacePending <= 0)
            endRefresh();
        return;
    }
    if (!job->isWritten()) {
        emit refreshFailed(tWebText::saveErrorMessage(job->path(), false));
        if (inPlace) {
            if (iInPlacePending <= 0)
                inPlaceDone();
            return;
        }
        // Nothing was shown: the next refresh tries again with the same rows.
        bWholePage = bWholePage || wholePage;
        changedRows.unite(rows);
        endRefresh();
        return;
    }
    session.previewWritten();
    if (inPlace) {
        if (iInPlacePending <= 0)
            inPlaceDone();
        return;
    }
    if (!bOn) {
        // Switched off meanwhile; switching on writes the copy afresh.
        bWholePage = true;
        endRefresh();
        return;
    }
    vView->showPreview(job->path(), bNewDocument);
    bNewDocument = false;
}

void TRealtimeBrowser::endRefresh()
{
    bRealtimeBusy = false;
    if (bRefreshPending) {
        bRefreshPending = false;
        if (bWholePage || !changedRows.isEmpty())
            refresh();
    }
}

bool TRealtimeBrowser::updateInPlace()
{
    // Only the sentences of the rows just edited change; the copy on disk has them too, for the
    // next reload.
    if (changedRows.isEmpty() || changedRows.size() > inPlaceLimit || !vView->isPageLoaded() ||
        !vView->isShowingPreview() || vView->isLoading() ||
        vView->shownFile() != session.realtimeFile())
        return false;
    TTransDoc &doc = session.document();
    QList<QPair<QString, QString>> spans;
    for (const int row : std::as_const(changedRows)) {
        const TSeg *unit = doc.unit(row - 1);
        // An attribute value has no span, and shows where the page puts it: a reload shows it.
        if (!unit || unit->ttType != ttPlainText)
            return false;
        int fails = 0;
        const QStringList parts =
            doc.charsetsObj().DecodeCharset(unit->tgtText(), unit->sTgtEnc, fails).split(u'\t');
        for (int k = 0; k < parts.size(); ++k) {
            const QString id = RealtimeSpanId(doc, row - 1, k);
            if (id.isEmpty())
                return false;
            spans.append({id, parts[k]});
        }
    }
    changedRows.clear();
    iInPlacePending = int(spans.size());
    bInPlaceFailed = false;
    for (const auto &span : std::as_const(spans)) {
        vView->replaceSpan(span.first, span.second, [this](bool replaced) {
            bInPlaceFailed = bInPlaceFailed || !replaced;
            if (--iInPlacePending > 0)
                return;
            // A reload, or the refresh's end, waits for the copy on disk.
            if (!vCopyJob)
                inPlaceDone();
        });
    }
    return true;
}

void TRealtimeBrowser::inPlaceDone()
{
    if (bInPlaceFailed && session.hasDocument()) {
        // A sentence the page does not hold as it was: the copy shows it all.
        vView->showPreview(session.realtimeFile());
        return;
    }
    finishRefresh();
    highlightCurrent();
}

void TRealtimeBrowser::pageLoaded()
{
    if (vView->isShowingPreview() && session.hasDocument())
        highlightCurrent();
    if (bRealtimeBusy)
        finishRefresh();
}

void TRealtimeBrowser::finishRefresh()
{
    bRealtimeBusy = false;
    emit refreshed();
    endRefresh();
}

// --- The open row and the page -------------------------------------------------------------------

void TRealtimeBrowser::highlightCurrent()
{
    iCurrentPart = editor.currentPart();
    if (!bOn || bHeld || !session.hasDocument() || editor.currentRow() < 1)
        return;
    vView->highlight(
        RealtimeSpanId(session.document(), editor.currentRow() - 1, editor.currentPart()));
}

void TRealtimeBrowser::spanClicked(const QString &id)
{
    if (!session.hasDocument())
        return;
    const TTransDoc &doc = session.document();
    const int unit = RealtimeUnitOfSpan(doc, id);
    if (unit < 0)
        return;
    const int row = unit + 1;
    editor.gotoRow(row);
    // A sentence across inline markup: the part clicked is the one selected and highlighted.
    const QString piece = u'[' + id.mid(2, id.indexOf(u'_') - 2) + u']';
    const QString pieces = doc.GetSegIdList(unit);
    const int part = int(pieces.left(pieces.indexOf(piece)).count(u'['));
    if (part < 1 || editor.currentRow() != row)
        return;
    const QString text = editor.targetText(row);
    qsizetype from = 0;
    for (int k = 0; k < part && from >= 0; ++k)
        from = text.indexOf(u'\t', from) < 0 ? -1 : text.indexOf(u'\t', from) + 1;
    if (from < 0)
        return;
    const qsizetype end = text.indexOf(u'\t', from);
    editor.selectInTarget(int(from), int((end < 0 ? text.size() : end) - from));
    highlightCurrent();
}

void TRealtimeBrowser::documentOpened()
{
    changedRows.clear();
    bWholePage = true;
    // Another page starts at its top, not where the last one was scrolled to.
    bNewDocument = true;
    if (!bOn)
        return;
    RefreshRealtime();
}

void TRealtimeBrowser::documentClosed()
{
    changedRows.clear();
    bRefreshPending = false;
    if (vCopyJob) {
        vCopyJob->cancel();
        // The session removed the copy of the page it closed; one the writer put in place
        // since goes too.
        QFile::remove(vCopyJob->path());
    }
    if (!bOn)
        return;
    // Opening a page closes the last one first: the welcome page is only for a window that
    // stays without a page.
    QTimer::singleShot(0, this, [this] {
        if (bOn && !session.hasDocument() && !sWelcomeFile.isEmpty())
            vView->showWelcome(sWelcomeFile);
    });
}

} // namespace tl
