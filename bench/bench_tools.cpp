// How promptly the tools' engines answer a Cancel button: the longest stretch of work between
// two questions to the monitor, counting words of big pages and converting a big file.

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

void BM_CountWordsLongestGap(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.htm"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bigPage(int(state.range(0))));
    f.close();
    double longest = 0;
    for (auto _ : state) {
        TGapMonitor monitor;
        tl::TWordCounter counter(&monitor);
        monitor.start();
        counter.countAll({file});
        longest = std::max(longest, monitor.longestMs());
        state.counters["asks"] = double(monitor.asks());
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_CountWordsLongestGap)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ConvertLongestGap(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.htm"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bigPage(int(state.range(0))));
    f.close();
    double longest = 0;
    for (auto _ : state) {
        TGapMonitor monitor;
        tl::TBatchConverter converter({QStringLiteral("8859_1"), QStringLiteral("utf_8"), true,
                                       false, dir.filePath(QStringLiteral("out"))},
                                      &monitor);
        converter.makeOutFolder();
        monitor.start();
        converter.convertAll({file});
        longest = std::max(longest, monitor.longestMs());
        state.counters["asks"] = double(monitor.asks());
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_ConvertLongestGap)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/share")));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
