// Load + segment + save of whole pages: synthetic pages of growing size (time must grow
// linearly with size) and every page of the shared corpus.

#include "benchMain.h"
#include "clsTransDoc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <utility>

namespace {

// The peak resident memory of this process since the last reset, in kB, read from the kernel's
// high-water mark; a reset (writing 5 to clear_refs) sets the mark back to the current size.
qint64 statusField(const char *name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    }
    return -1;
}

// Memory a round trip needs on top of what the process held before it, per byte of page.
class TPeakMemory
{
public:
    TPeakMemory()
    {
        // Memory freed earlier but kept by the allocator would hide the peak.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        before = statusField("VmRSS");
    }
    double perByte(qint64 pageBytes) const
    {
        const qint64 peak = statusField("VmHWM");
        return peak < 0 || before < 0 ? -1.0 : double(peak - before) * 1024.0 / double(pageBytes);
    }

private:
    qint64 before = -1;
};

// A page with what real pages hold: headings, paragraphs of several sentences with inline
// markup and entities, a table with attribute values, a pre block, a comment and a script.
QByteArray makePage(qsizetype targetBytes)
{
    QByteArray page = "<!DOCTYPE html>\r\n<html><head>\r\n<meta http-equiv=\"Content-Type\" "
                      "content=\"text/html; charset=iso-8859-1\">\r\n<title>Synthetic page"
                      "</title>\r\n<script>var x = '<p>' + 1;</script>\r\n</head>\r\n<body>\r\n";
    for (int block = 0; page.size() < targetBytes; ++block) {
        const QByteArray n = QByteArray::number(block);
        page += "<h2 id=\"s" + n + "\">Section " + n +
                " of the caf\xE9 guide</h2>\r\n"
                "<p>This is the first sentence of paragraph " +
                n +
                ". It has <b>bold</b> and "
                "<a href=\"page" +
                n + ".htm\" title=\"Link " + n +
                "\">a link</a> in it, and "
                "an entity&nbsp;here. Prices rise by 20. 5 items were sold, e.g. teas &amp; "
                "coffees! Does it work? Yes.</p>\r\n"
                "<table summary=\"Prices " +
                n +
                "\"><tr><td abbr=\"T\">Tea</td><td>2,50 "
                "&euro;</td></tr></table>\r\n<img src=\"i" +
                n + ".png\" alt=\"Picture " + n +
                "\">\r\n<pre>  code line one\r\n  code line two</pre>\r\n<!-- note " + n +
                " -->\r\n";
    }
    return page + "</body></html>\r\n";
}

void roundTrip(const QString &in, const QString &out)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(in);
    if (!doc.SaveToFile(out, QStringLiteral("utf_8"), false))
        throw std::runtime_error("save failed");
}

// Load and save of the page, written afresh (untimed) before each round.
void roundTrips(benchmark::State &state, const QByteArray &page)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("page.htm"));
    const QString out = dir.filePath(QStringLiteral("out.htm"));
    double peakPerByte = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool written = tltest::writeBytes(in, page);
        QFile::remove(out);
        const TPeakMemory memory;
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("cannot write the page");
            break;
        }
        roundTrip(in, out);
        state.PauseTiming();
        peakPerByte = std::max(peakPerByte, memory.perByte(page.size()));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
    // Peak memory above the process's own, per byte of page: the page's bytes, its pieces,
    // segments and units, and the page being written.
    state.counters["peak_B_per_B"] = peakPerByte;
}

void BM_PageRoundTrip(benchmark::State &state)
{
    roundTrips(state, makePage(state.range(0) * 1024));
}
BENCHMARK(BM_PageRoundTrip)->Arg(512)->Arg(5 * 1024)->Arg(50 * 1024)->Unit(benchmark::kMillisecond);

// The load alone (scan, segmentation, units counted), the document kept until the peak is read.
void BM_PageLoad(benchmark::State &state)
{
    const QByteArray page = makePage(state.range(0) * 1024);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("page.htm"));
    if (!tltest::writeBytes(in, page)) {
        state.SkipWithError("cannot write the page");
        return;
    }
    double peakPerByte = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<tl::TTransDoc>();
        doc->bSilent = true;
        const TPeakMemory memory;
        state.ResumeTiming();
        doc->LoadFromFile(in);
        state.PauseTiming();
        peakPerByte = std::max(peakPerByte, memory.perByte(page.size()));
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
    state.counters["peak_B_per_B"] = peakPerByte;
}
BENCHMARK(BM_PageLoad)->Arg(512)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);

// One paragraph of `megabytes` MB: sentences of a dozen words, so that saving has one long run
// of text to re-wrap and reading one long piece to cut into sentences. Time must grow linearly.
void BM_LongParagraphRoundTrip(benchmark::State &state)
{
    QByteArray text;
    const qsizetype size = state.range(0) * 1024 * 1024;
    text.reserve(size + 100);
    for (int n = 0; text.size() < size; ++n)
        text += "This is sentence number " + QByteArray::number(n) +
                " of a very long paragraph, with words. ";
    roundTrips(state,
               "<html><head><title>Long</title></head><body><p>" + text + "</p></body></html>\r\n");
}
BENCHMARK(BM_LongParagraphRoundTrip)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

QStringList corpusPages()
{
    // A list of pages (one path a line) chosen by bench/run_core.sh, or every page of a folder.
    const QByteArray list = qgetenv("TL_BENCH_PAGES");
    if (!list.isEmpty()) {
        const QByteArray lines = tltest::readFile(QString::fromLocal8Bit(list));
        QStringList pages;
        if (lines == "<unreadable>")
            return pages;
        for (const QByteArray &line : lines.split('\n')) {
            if (!line.trimmed().isEmpty())
                pages << QString::fromLocal8Bit(line.trimmed());
        }
        return pages;
    }
    QByteArray dir = qgetenv("TL_CORPUS");
    if (dir.isEmpty())
        dir = TL_DEFAULT_CORPUS;
    QStringList pages;
    QDirIterator it(QString::fromLocal8Bit(dir),
                    {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

// The process's user and system CPU seconds so far; the corpus's small pages spend much of their
// time in the kernel (three synced files a page), which the split shows.
std::pair<double, double> cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void BM_CorpusRoundTrip(benchmark::State &state)
{
    const QStringList pages = corpusPages();
    if (pages.isEmpty()) {
        state.SkipWithError("the shared corpus is not available");
        return;
    }
    QTemporaryDir dir;
    qint64 bytes = 0;
    double user = 0;
    double system = 0;
    for (auto _ : state) {
        for (const QString &page : pages) {
            state.PauseTiming();
            const QString in = dir.filePath(QFileInfo(page).fileName());
            QFile::remove(in);
            QFile::copy(page, in);
            bytes += QFileInfo(in).size();
            const auto before = cpuSeconds();
            state.ResumeTiming();
            roundTrip(in, in);
            state.PauseTiming();
            const auto after = cpuSeconds();
            user += after.first - before.first;
            system += after.second - before.second;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["pages"] = double(pages.size());
    // CPU seconds of the round trips per iteration, in the program and in the kernel.
    state.counters["user_s"] = benchmark::Counter(user, benchmark::Counter::kAvgIterations);
    state.counters["sys_s"] = benchmark::Counter(system, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CorpusRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
