// The translation aids at the sizes translators reach: the memory's apply pass over a page of
// 2,000 untranslated units with a memory of 50,000 segments, Scan of a 300,000-entry glossary
// when a row opens, each beside the plain one-entry-at-a-time rule; and spell-checking 10 MB of
// text beside the hunspell command on the same text and dictionary.

#include "clsGlossary.h"
#include "clsHunSpellcheck.h"
#include "clsMemoryPass.h"
#include "clsTransDoc.h"
#include "fileBytes.h"
#include "libStrings.h"
#include "glossaryReference.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString dictionaries = u"/usr/share/hunspell"_s;

// The words of the English dictionary, without their affix flags.
const QStringList &vocabulary()
{
    static const QStringList words = [] {
        QFile f(dictionaries + u"/en_US.dic"_s);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the benchmark needs hunspell-en-us");
        QStringList list;
        f.readLine();
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const QString word = line.section(u'/', 0, 0);
            if (!word.isEmpty() && !word.contains(u'\''))
                list.append(word);
        }
        return list;
    }();
    return words;
}

QString sentence(QRandomGenerator &random, int minWords, int maxWords)
{
    const QStringList &words = vocabulary();
    const int n = minWords + int(random.bounded(quint32(maxWords - minWords + 1)));
    QString s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += u' ';
        s += words[qsizetype(random.bounded(quint32(words.size())))];
    }
    s[0] = s[0].toUpper();
    return s;
}

QByteArray csvLine(const QString &a, const QString &b)
{
    QString line = tl::CsvQuote(a);
    line += u',';
    line += tl::CsvQuote(b);
    line += u"\r\n"_s;
    return line.toUtf8();
}

// A memory of whole segments and a page (a CSV document) whose units are untranslated: a
// quarter are stored segments with a full stop, a quarter hold a stored segment inside a
// longer text, half are new.
struct TMemoryCase
{
    QTemporaryDir dir;
    QString sMemory;
    QString sPage;
    QStringList tsUnits;
    QList<aidstest::TEntry> vEntries;

    TMemoryCase(int entries, int units)
    {
        QRandomGenerator random(50000);
        QByteArray memory = "\xEF\xBB\xBF";
        QStringList sources;
        for (int i = 0; i < entries; ++i) {
            const QString src = sentence(random, 3, 14);
            const QString tgt = u"[fr] "_s + src.toUpper();
            sources.append(src);
            vEntries.append({src, tgt});
            memory += csvLine(src, tgt);
        }
        sMemory = dir.filePath(u"memory.csv"_s);
        write(sMemory, memory);
        QByteArray page = "\xEF\xBB\xBF";
        for (int i = 0; i < units; ++i) {
            const QString stored = sources[qsizetype(random.bounded(quint32(entries)))];
            QString text;
            switch (i % 4) {
            case 0:
                text = stored + u'.';
                break;
            case 1:
                text = sentence(random, 2, 6) + u", "_s + stored + u"; "_s +
                       sentence(random, 2, 6).toLower() + u'.';
                break;
            default:
                text = sentence(random, 4, 20) + u'.';
            }
            tsUnits.append(text);
            page += csvLine(text, text);
        }
        sPage = dir.filePath(u"page.csv"_s);
        write(sPage, page);
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        if (!tltest::writeBytes(path, bytes))
            throw std::runtime_error("cannot write the benchmark's files");
    }
};

TMemoryCase &memoryCase()
{
    static TMemoryCase c(50000, 2000);
    return c;
}

// The whole pass as the memory window runs it: reading the memory, then every unit.
void BM_ApplyPass(benchmark::State &state)
{
    TMemoryCase &c = memoryCase();
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tl::TTransDoc doc;
        doc.sDefaultEncoding = u"utf_8"_s;
        doc.LoadFromFile(c.sPage);
        tl::tGlossary store;
        tl::TMemoryPass pass(store);
        state.ResumeTiming();
        changed = pass.Apply(doc, c.sMemory, u',').iChanged;
    }
    state.counters["units"] = double(c.tsUnits.size());
    state.counters["changed"] = changed;
}
BENCHMARK(BM_ApplyPass)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain rule over a sample of the same units; `projected_s` is its time for all 2,000.
void BM_ApplyPlainRule(benchmark::State &state)
{
    TMemoryCase &c = memoryCase();
    const int sample = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < sample; ++i)
            benchmark::DoNotOptimize(aidstest::referenceTranslate(c.vEntries, c.tsUnits[i]));
        seconds = double(timer.nsecsElapsed()) / 1e9;
    }
    state.counters["sample_units"] = sample;
    state.counters["projected_s"] = seconds / sample * double(c.tsUnits.size());
}
BENCHMARK(BM_ApplyPlainRule)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// A glossary of terms of two or three words and the source text of a row: twenty words with
// five of the terms planted in it, so that fewer than nine match and the plain rule has to
// look at every entry.
struct TGlossaryCase
{
    QTemporaryDir dir;
    QString sFile;
    tl::tGlossary vGlossary;
    QList<aidstest::TEntry> vEntries;
    QString sRow;

    explicit TGlossaryCase(int entries)
    {
        QRandomGenerator random(300000);
        QByteArray csv = "\xEF\xBB\xBF";
        QStringList terms;
        for (int i = 0; i < entries; ++i) {
            const QString src = sentence(random, 2, 3).toLower();
            terms.append(src);
            csv += csvLine(src, u"T"_s + QString::number(i));
        }
        sFile = dir.filePath(u"g.csv"_s);
        TMemoryCase::write(sFile, csv);
        vGlossary.LoadFromFile(sFile, u',');
        for (int f = 0; f < vGlossary.Count(); ++f)
            vEntries.append({vGlossary.GlossaryGetSrc(f), vGlossary.GlossaryGetTgt(f)});
        sRow = sentence(random, 20, 20);
        for (int k = 0; k < 5; ++k)
            sRow += u", "_s + terms[qsizetype(random.bounded(quint32(entries)))];
        sRow += u'.';
    }
};

TGlossaryCase &glossaryCase()
{
    static TGlossaryCase c(300000);
    return c;
}

// A row opens: the glossary's matches for its source text.
void BM_Scan300k(benchmark::State &state)
{
    TGlossaryCase &c = glossaryCase();
    c.vGlossary.Prepare();
    for (auto _ : state)
        c.vGlossary.Scan(c.sRow, 9);
    state.counters["matches"] = double(c.vGlossary.sMatches.size());
}
BENCHMARK(BM_Scan300k)->Unit(benchmark::kMicrosecond);

// "Add to Glossary" and Shift+F1 as the window does them between two rows: the index follows
// each change without being built again.
void BM_AddDeleteScan300k(benchmark::State &state)
{
    TGlossaryCase &c = glossaryCase();
    c.vGlossary.Prepare();
    int n = 0;
    for (auto _ : state) {
        c.vGlossary.Add(u"bench term "_s + QString::number(n++), u"x"_s);
        c.vGlossary.Scan(c.sRow, 9);
        c.vGlossary.Delete(c.vGlossary.Count() - 1);
        c.vGlossary.Scan(c.sRow, 9);
    }
}
BENCHMARK(BM_AddDeleteScan300k)->Unit(benchmark::kMillisecond);

// The first row after a glossary was opened builds the index.
void BM_IndexBuild300k(benchmark::State &state)
{
    TGlossaryCase &c = glossaryCase();
    for (auto _ : state) {
        state.PauseTiming();
        tl::tGlossary fresh;
        fresh.LoadFromFile(c.sFile, u',');
        state.ResumeTiming();
        fresh.Prepare();
    }
}
BENCHMARK(BM_IndexBuild300k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScanPlainRule300k(benchmark::State &state)
{
    TGlossaryCase &c = glossaryCase();
    int found = 0;
    for (auto _ : state)
        found = int(aidstest::referenceScan(c.vEntries, c.sRow, 9).size());
    state.counters["matches"] = found;
}
BENCHMARK(BM_ScanPlainRule300k)->Unit(benchmark::kMillisecond)->Iterations(3);

// English running text of the corpus pages (tags and entities removed), repeated to 10 MB.
QString spellText(const QString &folder)
{
    static const QRegularExpression tags(u"<[^>]*>|&[a-zA-Z#0-9]+;"_s);
    QString base;
    QDirIterator it(folder, {u"*.html"_s}, QDir::Files);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString &file : files) {
        base += QString::fromUtf8(tltest::readFile(file)).replace(tags, u" "_s);
    }
    if (base.isEmpty())
        throw std::runtime_error("the spelling benchmark needs the shared corpus");
    QString text;
    while (text.toUtf8().size() < 10 * 1024 * 1024)
        text += base;
    return text;
}

// Both in one run, alternating: the engine's IsCorrect over its own word breaking, and
// `hunspell -l` (which lists the misspelled words) on the same file and dictionary.
void BM_SpellCheck10MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"text.txt"_s);
    const QString corpus = qEnvironmentVariable("TL_CORPUS", QStringLiteral(TL_DEFAULT_CORPUS));
    const QByteArray bytes = spellText(corpus + u"/pages/en"_s).toUtf8().left(10 * 1024 * 1024);
    TMemoryCase::write(file, bytes);

    tl::THunSpellcheck engine(dir.filePath(u"root"_s), {dictionaries}, dir.filePath(u"p"_s));
    if (!engine.SetDictionary(u"English (United States)"_s))
        throw std::runtime_error("the benchmark needs hunspell-en-us");

    std::vector<double> own, command;
    long words = 0, wrong = 0;
    qsizetype commandWrong = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString text = QString::fromUtf8(tltest::readFile(file));
        words = wrong = 0;
        int pos = 1, len = 0;
        while (tl::NextWord(text, pos, len)) {
            ++words;
            if (!engine.IsCorrect(QStringView(text).sliced(pos - 1, len)))
                ++wrong;
            pos += len;
            len = 0;
        }
        own.push_back(double(timer.nsecsElapsed()) / 1e9);

        timer.restart();
        QProcess hunspell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        hunspell.setProcessEnvironment(env);
        hunspell.setStandardInputFile(file);
        hunspell.start(u"hunspell"_s,
                       {u"-i"_s, u"utf-8"_s, u"-d"_s, dictionaries + u"/en_US"_s, u"-l"_s});
        if (!hunspell.waitForFinished(-1) || hunspell.exitCode() != 0)
            throw std::runtime_error("the benchmark needs the hunspell command");
        command.push_back(double(timer.nsecsElapsed()) / 1e9);
        commandWrong = hunspell.readAllStandardOutput().count('\n');
        state.SetIterationTime(own.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double mb = double(bytes.size()) / (1024 * 1024);
    state.counters["engine_MBps"] = mb / median(own);
    state.counters["hunspell_MBps"] = mb / median(command);
    state.counters["ratio"] = median(command) / median(own);
    state.counters["words"] = double(words);
    state.counters["misspelled"] = double(wrong);
    state.counters["hunspell_misspelled"] = double(commandWrong);
}
BENCHMARK(BM_SpellCheck10MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
