// The main window with a large page, headless: how long from the open command to the first
// painted rows, how long to scroll the segment grid from top to bottom, and how long a key typed
// into the open row takes to reach the painted grid. Row heights are measured and cell texts
// decoded while rows are drawn, so all of them depend on the rows shown, not on the page's length.

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsProgram.h"
#include "clsRealtimeBrowser.h"
#include "clsRealtimeView.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTransDoc.h"
#include "fileBytes.h"
#include "guiMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

// Answers every question with its first button, so nothing waits for a person.
class TSilentAsk : public tl::IAsk
{
public:
    QMessageBox::StandardButton message(QWidget *, tl::TMsgKind, const QString &,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override
    {
        for (auto b : {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel})
            if (buttons & b)
                return b;
        return QMessageBox::NoButton;
    }
    QString runFileDialog(QFileDialog &) override { return {}; }
};

// One sentence per unit, every tenth with inline markup and every seventh a long one that
// wraps over several lines.
QByteArray makePage(int units)
{
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=utf-8\"><title>Bench</title></head><body>\r\n";
    // The title is a unit of its own.
    for (int i = 1; i < units; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 10 == 0)
            page += "<p>Row " + n + " has <b>bold</b> and <a href=\"x.htm\">a link</a>.</p>\r\n";
        else if (i % 7 == 0)
            page += "<p>Row " + n + " is a long sentence that goes on and on about the shop, " +
                    "its opening hours, its prices and the many things it sells to people " +
                    "who come from near and far.</p>\r\n";
        else
            page += "<p>Row " + n + " is a short sentence.</p>\r\n";
    }
    return page + "</body></html>\r\n";
}

struct TFixture
{
    QTemporaryDir dir;
    QString sPage;
    TSilentAsk ask;
    std::unique_ptr<tl::TProgram> program;

    // `realtime`: the live browser view on, as a translator's start has it.
    explicit TFixture(bool realtime = false)
    {
        sPage = dir.filePath(u"bench.htm"_s);
        if (!tltest::writeBytes(sPage, makePage(5000)))
            throw std::runtime_error("cannot write the page");
        tl::TStartupOptions options;
        options.bSplash = false;
        options.bRealtime = realtime;
        program = std::make_unique<tl::TProgram>(options);
        program->mainWindow().setAsk(&ask);
        program->mainWindow().resize(1200, 800);
        program->show();
        program->mainWindow().FormShow();
        QApplication::processEvents();
    }
};

// The segment grid, found by its name as the interface-language switcher finds it.
tl::TStringGrid &gridOf(tl::TfrmMain &m)
{
    return *m.findChild<tl::TStringGrid *>(u"stGrid"_s);
}

// Made at first use and gone before the application object.
std::unique_ptr<TFixture> theFixture;

TFixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<TFixture>();
    return *theFixture;
}

void BM_OpenToFirstPaintedRow(benchmark::State &state)
{
    TFixture &f = fixture();
    tl::TfrmMain &m = f.program->mainWindow();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        m.OpenDocument(f.sPage);
        gridOf(m).viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (gridOf(m).RowCount() < 5000)
            state.SkipWithError("the page did not open");
    }
    state.counters["rows"] = gridOf(m).RowCount() - 1;
}
BENCHMARK(BM_OpenToFirstPaintedRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same page read by the document alone, for comparison: what the window adds on top of it.
void BM_DocumentLoadOnly(benchmark::State &state)
{
    TFixture &f = fixture();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        tl::TTransDoc doc;
        doc.LoadFromFile(f.sPage);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(doc.SegCount());
    }
}
BENCHMARK(BM_DocumentLoadOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The generated page of `units` units, written once per size.
QString largePage(TFixture &f, int units)
{
    const QString page = f.dir.filePath(u"large-%1.htm"_s.arg(units));
    if (!QFileInfo::exists(page) && !tltest::writeBytes(page, makePage(units)))
        return {};
    return page;
}

// Opens the generated page of `units` units unless it is open; false when it did not open.
bool openLarge(TFixture &f, int units)
{
    tl::TfrmMain &m = f.program->mainWindow();
    const QString page = largePage(f, units);
    if (page.isEmpty())
        return false;
    if (gridOf(m).RowCount() != units + 1)
        m.OpenDocument(page);
    QApplication::processEvents();
    return gridOf(m).RowCount() == units + 1;
}

// Processes events until none is left (what the window put off until after its first paint).
void settleEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The window with the live view on, made at first use like the other.
std::unique_ptr<TFixture> theRealtimeFixture;

TFixture &realtimeFixture()
{
    if (!theRealtimeFixture)
        theRealtimeFixture = std::make_unique<TFixture>(true);
    return *theRealtimeFixture;
}

// Notes when the grid first paints itself with `rows` rows, which may happen inside the opening
// (before the live view writes its copy of the page), not only after it.
class TFirstPaintOfRows : public QObject
{
public:
    TFirstPaintOfRows(tl::TStringGrid &watchedGrid, int rows, const QElapsedTimer &openClock)
        : grid(watchedGrid), iRows(rows), clock(openClock)
    {
        grid.viewport()->installEventFilter(this);
    }
    ~TFirstPaintOfRows() override
    {
        if (viewport)
            viewport->removeEventFilter(this);
    }
    // Nanoseconds on `clock` when the paint began, -1 when there was none.
    qint64 began() const { return iBegan; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (iBegan < 0 && event->type() == QEvent::Paint && grid.RowCount() == iRows)
            iBegan = clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    tl::TStringGrid &grid;
    QPointer<QWidget> viewport = grid.viewport();
    int iRows;
    const QElapsedTimer &clock;
    qint64 iBegan = -1;
};

// A page of 200,000 units (about 9 MB): opened to its first painted row, and the document's own
// load of it beside, for the share of the window. The time is that to the start of the first
// paint of the filled grid (one view paints in a few milliseconds, see BM_ScrollLarge);
// `open_ms` is the time until the opening has returned, `settled_ms` the time from then until
// the events queued by then have run. The second argument turns the live view on, as a
// translator's start has it: the view's copy of the page is then written during the opening.
void BM_OpenLargeToFirstPaintedRow(benchmark::State &state)
{
    TFixture &f = state.range(1) ? realtimeFixture() : fixture();
    tl::TfrmMain &m = f.program->mainWindow();
    const int units = int(state.range(0));
    const QString page = largePage(f, units);
    if (page.isEmpty()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    double loadOnly = 0;
    double settled = 0;
    double opened = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TFirstPaintOfRows firstPaint(gridOf(m), units + 1, timer);
        m.OpenDocument(page);
        opened = double(timer.nsecsElapsed()) / 1e6;
        gridOf(m).viewport()->repaint();
        const qint64 painted = firstPaint.began() >= 0 ? firstPaint.began() : timer.nsecsElapsed();
        state.SetIterationTime(double(painted) / 1e9);
        timer.restart();
        settleEvents();
        settled = double(timer.nsecsElapsed()) / 1e6;
        if (gridOf(m).RowCount() < units)
            state.SkipWithError("the page did not open");
        timer.restart();
        {
            tl::TTransDoc doc;
            doc.LoadFromFile(page);
        }
        loadOnly = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["rows"] = gridOf(m).RowCount() - 1;
    state.counters["doc_load_ms"] = loadOnly;
    state.counters["settled_ms"] = settled;
    state.counters["open_ms"] = opened;
    // Back to the small page for the benchmarks that follow.
    m.OpenDocument(f.sPage);
}
BENCHMARK(BM_OpenLargeToFirstPaintedRow)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Processes events until `done` holds; false after `seconds`.
bool waitUntil(const std::function<bool()> &done, int seconds = 60);

// The live view's web engine takes about a minute to load the copy of a page of 200,000 units
// (the window meanwhile takes input; see BM_OpenLargeToInput).
constexpr int largeLoadSeconds = 300;

// Notes when a key reaches a widget, and the longest time the event loop went without running
// a timer of a few milliseconds: how long the window would have kept a translator waiting.
class TInputWatch : public QObject
{
public:
    TInputWatch(QWidget &widget, const QElapsedTimer &openClock) : target(&widget), clock(openClock)
    {
        target->installEventFilter(this);
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (iLastTick >= 0)
                iLongestGap = std::max(iLongestGap, now - iLastTick);
            iLastTick = now;
        });
    }
    ~TInputWatch() override
    {
        if (target)
            target->removeEventFilter(this);
    }
    // The key is posted as the translator's next key would be queued; the ticks start with it.
    void postKey()
    {
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
        startTicking();
    }
    void startTicking()
    {
        iLastTick = clock.nsecsElapsed();
        ticker.start();
    }
    qint64 keyHandled() const { return iKeyHandled; }
    qint64 longestGap() const { return iLongestGap; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (iKeyHandled < 0 && event->type() == QEvent::KeyPress)
            iKeyHandled = clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> target;
    const QElapsedTimer &clock;
    QTimer ticker;
    qint64 iKeyHandled = -1;
    qint64 iLastTick = -1;
    qint64 iLongestGap = 0;
};

// The process's resident memory in megabytes, after the allocator gave back what it could.
double residentMb()
{
    malloc_trim(0);
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// The 200,000-unit page opened, then a key posted to the open row's editor as soon as the
// opening returns: the time is that from the open command until the editor gets the key.
// `longest_stall_ms` is the longest the event loop then went without turning until the live
// view showed the page (`live_shown_ms` from the open command; with the view off, until the
// events queued by the opening have run). `rss_mb` is the process's resident memory with the
// page open and shown. The second argument turns the live view on.
void BM_OpenLargeToInput(benchmark::State &state)
{
    TFixture &f = state.range(1) ? realtimeFixture() : fixture();
    tl::TfrmMain &m = f.program->mainWindow();
    const int units = int(state.range(0));
    const QString page = largePage(f, units);
    auto *inplace = m.findChild<QWidget *>(u"xmemInplace"_s);
    if (page.isEmpty() || !inplace) {
        state.SkipWithError("cannot write the page");
        return;
    }
    tl::TRealtimeBrowser &browser = m.realtimeBrowser();
    tl::TRealtimeView &view = browser.view();
    const auto shown = [&] {
        return !state.range(1) || (view.isShowingPreview() && view.isPageLoaded() &&
                                   !view.isLoading() && !browser.isBusy());
    };
    // The web engine started and the small page shown first: the engine's start is not the
    // opening's.
    m.OpenDocument(f.sPage);
    waitUntil(shown);
    double opened = 0;
    double stall = 0;
    double liveShown = 0;
    double resident = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TInputWatch watch(*inplace, timer);
        m.OpenDocument(page);
        opened = double(timer.nsecsElapsed()) / 1e6;
        watch.postKey();
        const bool done =
            waitUntil([&] { return watch.keyHandled() >= 0 && shown(); }, largeLoadSeconds);
        liveShown = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(watch.keyHandled()) / 1e9);
        stall = double(watch.longestGap()) / 1e6;
        resident = residentMb();
        if (!done || gridOf(m).RowCount() != units + 1)
            state.SkipWithError("the page did not open or the key did not arrive");
    }
    state.counters["open_ms"] = opened;
    state.counters["longest_stall_ms"] = stall;
    state.counters["live_shown_ms"] = liveShown;
    state.counters["rss_mb"] = resident;
    // Back to the small page for the benchmarks that follow.
    m.OpenDocument(f.sPage);
    waitUntil(shown);
}
BENCHMARK(BM_OpenLargeToInput)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The 200,000-unit page scrolled a page at a time over 500 pages from the top, then to its last
// row and back to the top, each view painted before the next: the cost of a page scrolled must
// not grow with the rows above or below it.
void BM_ScrollLarge(benchmark::State &state)
{
    TFixture &f = fixture();
    const int units = int(state.range(0));
    if (!openLarge(f, units)) {
        state.SkipWithError("the page did not open");
        return;
    }
    tl::TStringGrid &grid = gridOf(f.program->mainWindow());
    constexpr int steps = 500;
    double totalMs = 0;
    for (auto _ : state) {
        grid.SetTopRow(1);
        grid.viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < steps; ++i) {
            grid.SetTopRow(grid.TopRow() + std::max(1, grid.VisibleRowCount()));
            grid.viewport()->repaint();
        }
        grid.SetTopRow(grid.RowCount());
        grid.viewport()->repaint();
        grid.SetTopRow(1);
        grid.viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["pages"] = steps + 2;
    state.counters["ms_per_page"] = totalMs / double(state.iterations()) / (steps + 2);
}
BENCHMARK(BM_ScrollLarge)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A row of the 200,000-unit page edited and left with the live view on, as a translator goes
// from row to row: the time is that the window spends leaving the row (the live view's refresh
// starts there); `longest_stall_ms` is the longest the event loop then went without turning
// until the edit was shown in the page, `shown_ms` the time until then.
void BM_FinishedEditLarge(benchmark::State &state)
{
    TFixture &f = realtimeFixture();
    tl::TfrmMain &m = f.program->mainWindow();
    const int units = int(state.range(0));
    auto *inplace = m.findChild<QWidget *>(u"xmemInplace"_s);
    if (!inplace || !openLarge(f, units)) {
        state.SkipWithError("the page did not open");
        return;
    }
    tl::TRealtimeBrowser &browser = m.realtimeBrowser();
    tl::TRealtimeView &view = browser.view();
    tl::TSegmentEditor &editor = m.segmentEditor();
    const auto settled = [&] {
        return view.isShowingPreview() && view.isPageLoaded() && !view.isLoading() &&
               !browser.isBusy();
    };
    if (!waitUntil(settled, largeLoadSeconds)) {
        state.SkipWithError("the live view did not load");
        return;
    }
    int row = units / 2;
    double stall = 0;
    double shownMs = 0;
    for (auto _ : state) {
        editor.gotoRow(row);
        editor.typeText(u"Zeile %1: "_s.arg(row));
        waitUntil(settled);
        bool refreshed = false;
        const auto link = QObject::connect(&browser, &tl::TRealtimeBrowser::refreshed,
                                           [&refreshed] { refreshed = true; });
        QElapsedTimer timer;
        timer.start();
        TInputWatch watch(*inplace, timer);
        editor.gotoRow(row + 1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        watch.startTicking();
        const bool done = waitUntil([&] { return refreshed && settled(); }, largeLoadSeconds);
        shownMs = double(timer.nsecsElapsed()) / 1e6;
        stall = std::max(stall, double(watch.longestGap()) / 1e6);
        QObject::disconnect(link);
        if (!done)
            state.SkipWithError("the edit did not reach the page");
        row += 2;
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["shown_ms"] = shownMs;
    // Back to the small page, unedited, for the benchmarks that follow.
    m.session().setModified(false);
    m.OpenDocument(f.sPage);
    waitUntil(settled);
}
BENCHMARK(BM_FinishedEditLarge)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One key typed into the open row of a page, from the key to the grid painted again: the text
// goes into both editors, the grid cell and the document, the headers' word counts follow and
// the row is measured again. The first key also marks the row translated.
void BM_KeystrokeInOpenRow(benchmark::State &state)
{
    TFixture &f = fixture();
    tl::TfrmMain &m = f.program->mainWindow();
    const int units = int(state.range(0));
    if (!openLarge(f, units)) {
        state.SkipWithError("the page did not open");
        return;
    }
    tl::TSegmentEditor &editor = m.segmentEditor();
    editor.gotoRow(units / 2);
    auto *inplace = m.findChild<QWidget *>(u"xmemInplace"_s);
    settleEvents();
    gridOf(m).viewport()->repaint();
    int typed = 0;
    for (auto _ : state) {
        // A word and a space by turns, so that the row wraps now and then as a translator's does.
        const bool space = ++typed % 6 == 0;
        const Qt::Key key = space ? Qt::Key_Space : Qt::Key_X;
        const QString text = space ? u" "_s : u"x"_s;
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(inplace, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(inplace, &release);
        settleEvents();
        gridOf(m).viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    if (editor.targetText(units / 2).count(u'x') < typed / 2)
        state.SkipWithError("the keys did not reach the row");
    // Back to the small page, unedited, for the benchmarks that follow.
    m.session().setModified(false);
    m.OpenDocument(f.sPage);
}
BENCHMARK(BM_KeystrokeInOpenRow)
    ->Arg(5000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

void BM_ScrollTopToBottom(benchmark::State &state)
{
    TFixture &f = fixture();
    tl::TfrmMain &m = f.program->mainWindow();
    if (gridOf(m).RowCount() < 5000)
        m.OpenDocument(f.sPage);
    tl::TStringGrid &grid = gridOf(m);
    int pages = 0;
    for (auto _ : state) {
        grid.SetTopRow(1);
        grid.viewport()->repaint();
        pages = 0;
        QElapsedTimer timer;
        timer.start();
        // Page by page, each page painted (and its rows measured) before the next.
        while (grid.TopRow() + grid.VisibleRowCount() < grid.RowCount()) {
            const int before = grid.TopRow();
            grid.SetTopRow(before + std::max(1, grid.VisibleRowCount()));
            grid.viewport()->repaint();
            ++pages;
            if (grid.TopRow() == before)
                break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ScrollTopToBottom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The live view over the same page: from leaving an edited row to the next row's sentence
// highlighted in the refreshed page. The first run puts the edited sentence in place; the second
// reloads the whole copy, which is what a refresh without a known edit does.

bool waitUntil(const std::function<bool()> &done, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void realtimeRefresh(benchmark::State &state, bool inPlace)
{
    if (!theRealtimeFixture)
        theRealtimeFixture = std::make_unique<TFixture>(true);
    tl::TfrmMain &m = theRealtimeFixture->program->mainWindow();
    if (gridOf(m).RowCount() < 5000)
        m.OpenDocument(theRealtimeFixture->sPage);
    tl::TRealtimeBrowser &browser = m.realtimeBrowser();
    tl::TRealtimeView &view = browser.view();
    tl::TSegmentEditor &editor = m.segmentEditor();
    auto settled = [&] { return view.isPageLoaded() && !view.isLoading() && !browser.isBusy(); };
    if (!waitUntil(settled)) {
        state.SkipWithError("the live view did not load");
        return;
    }
    int row = 2500;
    for (auto _ : state) {
        editor.gotoRow(row);
        if (inPlace)
            editor.typeText(u"Zeile %1 ist ein kurzer Satz."_s.arg(row));
        bool refreshed = false;
        QString highlighted;
        const auto refreshedLink = QObject::connect(&browser, &tl::TRealtimeBrowser::refreshed,
                                                    [&refreshed] { refreshed = true; });
        const auto highlightLink =
            QObject::connect(&view, &tl::TRealtimeView::highlighted,
                             [&highlighted](const QString &id) { highlighted = id; });
        QElapsedTimer timer;
        timer.start();
        editor.gotoRow(row + 1);
        if (!inPlace)
            m.RefreshRealtime();
        const QString wanted = view.highlightedId();
        const bool done =
            waitUntil([&] { return refreshed && settled() && highlighted == wanted; });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(refreshedLink);
        QObject::disconnect(highlightLink);
        if (!done || wanted.isEmpty())
            state.SkipWithError("the refresh did not reach the highlight");
        row += 2;
    }
}

void BM_RealtimeEditToHighlight(benchmark::State &state)
{
    realtimeRefresh(state, true);
}
BENCHMARK(BM_RealtimeEditToHighlight)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_RealtimeReloadToHighlight(benchmark::State &state)
{
    realtimeRefresh(state, false);
}
BENCHMARK(BM_RealtimeReloadToHighlight)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Headless, and with a throw-away home: the program writes settings and backups.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + u"/.local/share"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + u"/.config"_s));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + u"/Documents"_s));
    // The live view's web engine as the tests start it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theRealtimeFixture.reset();
    theFixture.reset();
    return 0;
}
