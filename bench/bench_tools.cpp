// How promptly the tools' engines answer a Cancel button: the longest stretch of work between
// two questions to the monitor, counting words of big pages and converting a big file.

#include "benchMain.h"
#include "clsBatchConverter.h"
#include "clsWordCounter.h"
#include "libJobMonitor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Measures the gaps between questions; never stops the job.
class TGapMonitor : public tl::IJobMonitor
{
public:
    void progress(int, int, const QString &) override { ask(); }
    bool cancelRequested() override
    {
        ask();
        return false;
    }
    void start() { timer.start(); }
    double longestMs() const { return double(iLongest) / 1e6; }
    qint64 asks() const { return iAsks; }

private:
    void ask()
    {
        const qint64 now = timer.nsecsElapsed();
        iLongest = std::max(iLongest, now - iLast);
        iLast = now;
        ++iAsks;
    }
    QElapsedTimer timer;
    qint64 iLast = 0;
    qint64 iLongest = 0;
    qint64 iAsks = 0;
};

// A page of `megabytes` MB: paragraphs of sentences with inline markup and entities.
QByteArray bigPage(int megabytes)
{
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=iso-8859-1\"><title>Big</title></head><body>\r\n";
    for (int n = 0; page.size() < qsizetype(megabytes) * 1024 * 1024; ++n)
        page += "<p>Paragraph " + QByteArray::number(n) +
                " of the caf&eacute; guide. It has <b>bold</b> words and &amp; more. "
                "A third sentence, longer than the others, ends here.</p>\r\n";
    return page + "</body></html>\r\n";
}

// Runs `job` (given the monitor) on a page of state.range(0) MB and reports the longest gap
// between two questions over all rounds.
template <typename Job> void longestGap(benchmark::State &state, Job job)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.htm"));
    if (!tltest::writeBytes(file, bigPage(int(state.range(0))))) {
        state.SkipWithError("cannot write the page");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        TGapMonitor monitor;
        monitor.start();
        job(file, dir.filePath(QStringLiteral("out")), monitor);
        longest = std::max(longest, monitor.longestMs());
        state.counters["asks"] = double(monitor.asks());
    }
    state.counters["longest_gap_ms"] = longest;
}

void BM_CountWordsLongestGap(benchmark::State &state)
{
    longestGap(state, [](const QString &file, const QString &, TGapMonitor &monitor) {
        tl::TWordCounter counter(&monitor);
        counter.countAll({file});
    });
}
BENCHMARK(BM_CountWordsLongestGap)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ConvertLongestGap(benchmark::State &state)
{
    longestGap(state, [](const QString &file, const QString &out, TGapMonitor &monitor) {
        tl::TBatchConverter converter(
            {QStringLiteral("8859_1"), QStringLiteral("utf_8"), true, false, out}, &monitor);
        converter.makeOutFolder();
        converter.convertAll({file});
    });
}
BENCHMARK(BM_ConvertLongestGap)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
