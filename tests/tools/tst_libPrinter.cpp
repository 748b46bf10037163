// The page layout printed into PDF files and read back with pdftotext, as a reader of the paper
// would read it: pages, headers, footers, cells continued across pages.

#include "googletest.h"
#include "pdfText.h"

#include "libPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

using tl::TPagePrinter;
using tl::TPrintTable;

namespace {

using namespace Qt::StringLiterals;

// The font passed to every print through printTable.
const QString fontName = u"DejaVu Sans"_s;

class PagePrinter : public tltest::TScratchFolder
{
protected:
    // Prints with a fresh writer on A4 into a PDF file; the pages as pdftotext reads them.
    QStringList print(const std::function<void(TPagePrinter &)> &job,
                      const QMarginsF &unprintable = {})
    {
        // Each print gets its own numbered file, so two prints in one test do not overwrite each
        // other. The inner block ends the printer and the writer before pdftotext reads the file.
        const QString file = path(u"out%1.pdf"_s.arg(++iFiles));
        {
            QPdfWriter writer(file);
            writer.setResolution(300);
            // The margins given here are the paper's unprintable border, in inches.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             unprintable, QPageLayout::Inch));
            TPagePrinter printer(writer);
            job(printer);
        }
        return tltest::pdfPages(file);
    }

    static void printTable(TPagePrinter &printer, const TPrintTable &table, int copies = 1,
                           int points = 10)
    {
        // Calls BeginPrint, PrintCopies and EndPrint in that order. The title passed to
        // PrintCopies is the one found in every page header.
        printer.BeginPrint(u"Test"_s);
        printer.PrintCopies(table, u"Transloom - 'PAGE.HTM'"_s, fontName, points, copies);
        printer.EndPrint();
    }

    int iFiles = 0;
};

TPrintTable numberedRows(int rows)
{
    // The column widths are 40, 200 and 200, with a heading row followed by rows 1 to n.
    TPrintTable table;
    table.setColumns({40, 200, 200});
    table.addRow({u"No."_s, u"Source"_s, u"Target"_s});
    for (int r = 1; r <= rows; ++r)
        table.addRow(
            {QString::number(r), u"Source sentence %1."_s.arg(r), u"Zielsatz %1."_s.arg(r)});
    return table;
}

TEST_F(PagePrinter, EveryPageHasItsHeaderAndEveryRowIsPrintedOnce)
{
    // 150 rows are enough for at least 3 pages. Each row must be found exactly once, so none is
    // repeated or lost at a page break.
    const QStringList pages = print([](TPagePrinter &p) { printTable(p, numberedRows(150)); });
    ASSERT_GE(pages.size(), 3);
    const QString all = pages.join(u'\n');
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages.at(i).contains(u"Transloom - 'PAGE.HTM' - Page: %1"_s.arg(i + 1)))
            << "page " << i + 1;
    for (int r = 1; r <= 150; ++r)
        ASSERT_EQ(all.count(u"Source sentence %1."_s.arg(r)), 1) << "row " << r;
    EXPECT_TRUE(pages.first().contains(u"Source"_s));
    // The table goes on from every page to the next, and says so.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages.at(i).contains(u"continued..."_s), i + 1 < pages.size()) << i + 1;
}

TEST_F(PagePrinter, ALongCellContinuesOnTheNextPagesNeverSplittingAWord)
{
    QStringList words;
    // Words such as "w0001x" are each distinct. A word split at a line or page end would be read
    // as "w0001" and "x", and the list would no longer equal words.
    for (int i = 1; i <= 2500; ++i)
        words.append(u"w%1x"_s.arg(i, 4, 10, QChar(u'0')));
    TPrintTable table;
    table.setColumns({40, 200, 200});
    table.addRow({u"No."_s, u"Source"_s, u"Target"_s});
    table.addRow({u"1"_s, words.join(u' '), u"Short target."_s});
    table.addRow({u"2"_s, u"After the long row."_s, u"Danach."_s});

    const QStringList pages = print([&](TPagePrinter &p) { printTable(p, table); });
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i + 1 < pages.size(); ++i)
        EXPECT_TRUE(pages.at(i).contains(u"continued..."_s)) << "page " << i + 1;
    EXPECT_FALSE(pages.last().contains(u"continued..."_s));
    // Every word is read whole, once, in order.
    const QRegularExpression word(u"\\bw\\d+x?"_s);
    QStringList read;
    for (auto it = word.globalMatch(pages.join(u'\n')); it.hasNext();)
        read.append(it.next().captured());
    EXPECT_EQ(read, words);
    // The short cells of the row are printed on its first page only.
    EXPECT_EQ(pages.join(u'\n').count(u"Short target."_s), 1);
    EXPECT_TRUE(pages.first().contains(u"Short target."_s));
    EXPECT_TRUE(pages.last().contains(u"After the long row."_s));
}

TEST_F(PagePrinter, ACellWithoutBreakCharactersIsSplitWhereThePageEnds)
{
    // 9000 characters without a single break character. All other characters are removed and the
    // Z's counted, to check that the split neither drops nor repeats any of them.
    const QString block = QString(9000, u'Z');
    TPrintTable table;
    table.setColumns({100});
    table.addRow({block});
    const QStringList pages = print([&](TPagePrinter &p) { printTable(p, table); });
    ASSERT_GE(pages.size(), 2);
    QString read = pages.join(u'\n');
    read.remove(QRegularExpression(u"[^Z]"_s));
    EXPECT_EQ(read.size(), block.size());
}

TEST_F(PagePrinter, ThreeCopiesAreThreeTablesWithPageNumbersFromOne)
{
    const QStringList one = print([](TPagePrinter &p) { printTable(p, numberedRows(80)); });
    const QStringList three = print([](TPagePrinter &p) { printTable(p, numberedRows(80), 3); });
    ASSERT_GE(one.size(), 2);
    // Each copy takes as many pages as one copy alone, and its page numbers start again at 1.
    ASSERT_EQ(three.size(), 3 * one.size());
    for (int copy = 0; copy < 3; ++copy)
        for (int page = 0; page < one.size(); ++page) {
            const QString &text = three.at(copy * one.size() + page);
            EXPECT_TRUE(text.contains(u"Page: %1"_s.arg(page + 1)));
            // The header is drawn once on every page.
            EXPECT_EQ(text.count(u"Transloom - 'PAGE.HTM'"_s), 1);
        }
    EXPECT_EQ(three.join(u'\n').count(u"Source sentence 80."_s), 3);
}

TEST_F(PagePrinter, ChineseJapaneseAndArabicTextIsPrinted)
{
    TPrintTable table;
    table.setColumns({100, 100});
    table.addRow({u"简体中文的句子。"_s, u"日本語の文です。"_s});
    table.addRow({u"مرحبا بالعالم"_s, u"Ελληνικά"_s});
    const QStringList pages = print([&](TPagePrinter &p) { printTable(p, table); });
    ASSERT_EQ(pages.size(), 1);
    for (const QString &text : {u"简体中文的句子"_s, u"日本語の文です"_s, u"Ελληνικά"_s})
        EXPECT_TRUE(pages.first().contains(text)) << text.toStdString();
    // The Arabic is read back in its shaped (presentation) forms.
    EXPECT_TRUE(pages.first().normalized(QString::NormalizationForm_KC).contains(u"مرحبا"_s))
        << pages.first().toStdString();
}

TEST_F(PagePrinter, MarginsAreNeverInsideThePrintersUnprintableBorder)
{
    print(
        [](TPagePrinter &p) {
            p.BeginPrint(u"Test"_s);
            // Each margin is the larger of the one asked for and the border. For example, left is
            // max(1, 1.25) = 1.25 and bottom is max(0.75, 1.5) = 1.5. The printable width is the
            // paper width less 1.25 + 0.75.
            p.SetMargins(1, 1, 0.75, 0.75);
            EXPECT_NEAR(p.LeftMargin(), 1.25, 1e-6);
            EXPECT_NEAR(p.RightMargin(), 0.75, 1e-6);
            EXPECT_NEAR(p.TopMargin(), 1.0, 1e-6);
            EXPECT_NEAR(p.BottomMargin(), 1.5, 1e-6);
            EXPECT_NEAR(p.PrintOffset().x(), 1.25, 1e-3);
            EXPECT_NEAR(p.PrintableSize().width(), p.PaperSize().width() - 2.0, 1e-6);
            EXPECT_NEAR(p.PaperSize().width(), 8.27, 0.01); // A4
            p.EndPrint();
        },
        QMarginsF(1.25, 0.5, 0.25, 1.5));
}

TEST_F(PagePrinter, ARowStartingAtTheBottomMarginMovesWholeToTheNextPage)
{
    // Rows of one line each, so many that one starts right where the last line fits.
    TPrintTable table;
    table.setColumns({100, 100});
    // 400 one-line rows run over at least one page end.
    for (int r = 1; r <= 400; ++r)
        table.addRow({u"Left %1"_s.arg(r), u"Right %1"_s.arg(r)});
    const QStringList pages = print([&](TPagePrinter &p) { printTable(p, table); });
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(u'\n');
    for (int r = 1; r <= 400; ++r) {
        // \b keeps "Left 1" from matching "Left 10". Exactly one match per row shows that no row
        // was split or repeated across pages.
        ASSERT_EQ(all.count(QRegularExpression(u"\\bLeft %1\\b"_s.arg(r))), 1) << r;
        ASSERT_EQ(all.count(QRegularExpression(u"\\bRight %1\\b"_s.arg(r))), 1) << r;
    }
}

} // namespace
