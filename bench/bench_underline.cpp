// Misspellings underlined in a target editor as the translator types: what one key costs in a
// long row with the underlining on, beside the same key with it off, and what underlining a
// whole row costs when it is opened. Debian's English dictionary (hunspell-en-us).

#include "clsHunSpellcheck.h"
#include "clsSpellUnderline.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

// A row of `words` words, every fifth misspelled.
QString makeRow(int words)
{
    static const QStringList good = {u"the"_s, u"shop"_s,  u"opens"_s, u"early"_s,
                                     u"and"_s, u"sells"_s, u"fresh"_s, u"bread"_s};
    static const QStringList bad = {u"recieve"_s, u"teh"_s, u"definately"_s, u"wierd"_s};
    QStringList row;
    for (int i = 0; i < words; ++i)
        row.append(i % 5 == 4 ? bad.at(i / 5 % bad.size()) : good.at(i % good.size()));
    return row.join(u' ') + u'.';
}

struct TEditorRow
{
    explicit TEditorRow(int words, bool underline)
    {
        if (!engine.SetDictionary(u"English (United States)"_s))
            throw std::runtime_error("install hunspell-en-us");
        document.setPlainText(makeRow(words));
        highlighter = std::make_unique<tl::TSpellUnderline>(&document, engine);
        highlighter->setActive(underline);
    }
    tl::THunSpellcheck engine;
    QTextDocument document;
    std::unique_ptr<tl::TSpellUnderline> highlighter;
};

// One key typed at the end of the row and taken back again: two changes of the block.
void typeAndErase(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"s"_s);
    cursor.deletePreviousChar();
}

void BM_KeyInRow(benchmark::State &state)
{
    TEditorRow row(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        typeAndErase(row.document);
    state.SetLabel(state.range(1) ? "underlining on" : "underlining off");
    state.counters["keys/s"] =
        benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyInRow)->Args({50, 0})->Args({50, 1})->Args({400, 0})->Args({400, 1});

void BM_UnderlineOpenedRow(benchmark::State &state)
{
    TEditorRow row(int(state.range(0)), true);
    for (auto _ : state)
        row.highlighter->rehighlight();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnderlineOpenedRow)->Arg(50)->Arg(400);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
