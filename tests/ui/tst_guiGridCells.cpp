// The segment grid reads a row's texts from the document when the row is drawn or read, not all
// at opening: every reader (drawing, search and replace, Undo Cell, printing, the emergency
// state) must get exactly what filling every cell at opening gave, and what is typed or set in a
// cell stays the cell's own, however far the grid scrolls or how many rows are read after it.

#include "googletest.h"
#include "uiTestUtil.h"

#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "clsTransDoc.h"
#include "guiMain.h"
#include "guiSearchReplace.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

constexpr int colNumber = 0;
constexpr int colInfo = 1;
constexpr int colSource = 2;
constexpr int colTarget = 3;

// The cells as the document's own table fill gives them, row by row.
class TFilledTable : public tl::ITextTable
{
public:
    void setRowCount(int rows) override { cells = QList<QStringList>(rows, QStringList(4)); }
    void setCell(int col, int row, const QString &text) override { cells[row][col] = text; }
    QList<QStringList> cells;
};

struct TPageCase
{
    const char *name;
    QString sFile;
    QByteArray page;
};

using tltest::PrintTo;

// Enough rows that most of them are never drawn in the window.
QByteArray longPage(int units)
{
    QStringList paragraphs;
    for (int i = 1; i < units; ++i)
        paragraphs << (i % 10 == 0 ? u"Row %1 has <b>bold</b> and &amp; more caf\u00E9."_s.arg(i)
                                   : u"Row %1 is a short sentence."_s.arg(i));
    return uitest::pageOf(paragraphs);
}

const TPageCase kPages[] = {
    {"entities_markup_attributes", u"entities.htm"_s,
     uitest::pageOf({u"Caf&eacute; &amp; bar &#x263A; &lt;here&gt;."_s,
                     u"A <a href=\"x.htm\" title=\"Link title\">linked</a> word!"_s,
                     u"<img src=\"a.png\" alt=\"A picture\"> Text after it."_s,
                     u"Line one<br>line two?"_s, u"<input type=\"submit\" value=\"Send\">"_s},
                    "<meta name=\"description\" content=\"The page&#39;s description\">")},
    // "Привет мир." and "Хорошо!" in windows-1251.
    {"windows_1251", u"cyrillic.htm"_s,
     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
     "<title>\xD2\xE5\xF1\xF2</title></head><body>\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2 "
     "\xEC\xE8\xF0.</p>\r\n<p>\xD5\xEE\xF0\xEE\xF8\xEE!</p>\r\n</body></html>\r\n"},
    {"csv", u"rows.csv"_s,
     "\"Open\",\"\xC3\x96"
     "ffnen\"\r\n\"Save\",\"\"\r\n\"A, quoted \"\"one\"\"\",\"x\"\r\n"},
    {"long_page", u"long.htm"_s, longPage(1200)},
};

class GridCells : public ::testing::TestWithParam<TPageCase>
{
protected:
    tl::TfrmMain &m() { return run.main(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }

    TRunningProgram run;
};

TEST_P(GridCells, EveryCellReadsAsTheTableFillGivesIt)
{
    const TPageCase &c = GetParam();
    m().OpenDocument(uitest::writeFile(run.work(c.sFile), c.page));
    ASSERT_TRUE(m().session().hasDocument());
    ASSERT_GT(doc().SegCount(), 0);
    TFilledTable filled;
    doc().DocToTable(filled, colNumber, colSource, colTarget, colInfo);
    ASSERT_EQ(grid()->RowCount(), filled.cells.size());
    // Twice: the second pass reads rows whose texts the first one made the grid let go of.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 1; row < grid()->RowCount(); ++row) {
            for (int col = 0; col < 4; ++col)
                ASSERT_EQ(grid()->Cell(col, row), filled.cells[row][col])
                    << "pass " << pass << " col " << col << " row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, GridCells, ::testing::ValuesIn(kPages), tltest::TRowName());

// A page of 3,000 units, of which the window shows a dozen rows.
class LazyGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sPage = uitest::writeFile(run.work(u"long.htm"_s), longPage(kUnits));
        m().OpenDocument(sPage);
        iUnits = doc().SegCount();
        ASSERT_GT(iUnits, kUnits / 2);
        uitest::activate(m());
        TFilledTable filled;
        doc().DocToTable(filled, colNumber, colSource, colTarget, colInfo);
        atOpen = filled.cells;
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }
    tl::TfrmSearch &search() { return *m().findChild<tl::TfrmSearch *>(); }
    // Reads every cell, so that the texts the grid keeps for the rows read lately are others.
    void readAllCells()
    {
        for (int row = 1; row < grid()->RowCount(); ++row)
            for (int col = 0; col < 4; ++col)
                (void)grid()->Cell(col, row);
    }
    void paint() { grid()->viewport()->repaint(); }

    static constexpr int kUnits = 3000;
    int iUnits = 0;
    TRunningProgram run;
    QString sPage;
    QList<QStringList> atOpen;
};

TEST_F(LazyGrid, TypedTextStaysTheCellsOwnAfterScrollingAndReadingEveryRow)
{
    const int row = iUnits - 500;
    editor().gotoRow(row);
    ASSERT_TRUE(editor().typeText(u"Zeile & <Satz>"_s));
    const QString typed = editor().targetText(row);
    ASSERT_TRUE(typed.contains(u"Zeile & <Satz>"_s));
    editor().gotoRow(1);
    paint();
    readAllCells();
    EXPECT_EQ(grid()->Cell(colTarget, row), typed);
    // The document holds it escaped, as a typed target always was.
    EXPECT_EQ(doc().DisplayTgtText(row - 1), typed);
    for (int r : {row - 1, row + 1})
        EXPECT_EQ(grid()->Cell(colTarget, r), atOpen[r][colTarget]) << r;
}

TEST_F(LazyGrid, SetTargetCellOnARowNeverDrawnAndUndoCellThere)
{
    const int row = iUnits - 7;
    m().SetTargetCell(colTarget, row, u"Neu gesetzt."_s, true);
    readAllCells();
    EXPECT_EQ(editor().targetText(row), u"Neu gesetzt."_s);
    // The row's first backup is its source, never read before Undo Cell asks for it.
    editor().gotoRow(row);
    editor().UndoCell();
    EXPECT_EQ(editor().targetText(row), atOpen[row][colSource]);
    EXPECT_EQ(doc().DisplayTgtText(row - 1), atOpen[row][colSource]);
    editor().UndoCell();
    EXPECT_EQ(editor().targetText(row), u"Neu gesetzt."_s);
    EXPECT_EQ(doc().DisplayTgtText(row - 1), u"Neu gesetzt."_s);
}

TEST_F(LazyGrid, ReplaceAllReachesEveryRowAndUndoCellTakesOneBack)
{
    tl::TfrmSearch &window = search();
    window.showSearch();
    window.radTarget->setChecked(true);
    window.edtFor->setText(u"sentence"_s);
    window.edtWith->setText(u"Satz"_s);
    editor().gotoRow(1);
    QTest::mouseClick(window.btnFindFirst, Qt::LeftButton);
    run.ask.answers = {QMessageBox::Ok};
    QTest::mouseClick(window.btnReplaceAll, Qt::LeftButton);
    const int replaced = int(std::count_if(atOpen.cbegin() + 1, atOpen.cend(), [](const auto &r) {
        return r[colTarget].contains(u"sentence"_s);
    }));
    ASSERT_EQ(run.ask.texts(), (QStringList{u"Finished.  %1 items replaced"_s.arg(replaced)}));
    window.hide();

    readAllCells();
    for (int row = 1; row <= iUnits; ++row) {
        QString expected = atOpen[row][colTarget];
        expected.replace(u"sentence"_s, u"Satz"_s);
        ASSERT_EQ(editor().targetText(row), expected) << "row " << row;
        ASSERT_EQ(doc().DisplayTgtText(row - 1), expected) << "row " << row;
        ASSERT_EQ(editor().sourceText(row), atOpen[row][colSource]) << "row " << row;
    }
    // A row far down, replaced without ever being drawn before: Undo Cell there gives back the
    // text it had when the replacement opened it.
    int row = iUnits;
    while (!atOpen[row][colTarget].contains(u"sentence"_s))
        --row;
    editor().gotoRow(row);
    editor().UndoCell();
    EXPECT_EQ(editor().targetText(row), atOpen[row][colTarget]);
}

TEST_F(LazyGrid, ReloadedSourcesKeepTheBackupsTakenAtOpening)
{
    int row = iUnits / 2;
    while (!atOpen[row][colSource].contains(u'\u00E9'))
        ++row;
    const QString sourceAtOpen = atOpen[row][colSource];
    // Sources shown anew (an encoding chosen in the options, as the options dialog does it)
    // come from the document again.
    m().SetTargetCell(colTarget, row, u"Anders."_s, false);
    editor().keepFirstBackups();
    doc().WriteSrcEncodingAll(u"cp1251"_s);
    editor().reloadSources();
    const QString reloaded = editor().sourceText(row);
    ASSERT_NE(reloaded, sourceAtOpen);
    EXPECT_EQ(reloaded, doc().DisplaySrcText(row - 1));
    editor().gotoRow(row);
    editor().UndoCell();
    EXPECT_EQ(editor().targetText(row), sourceAtOpen);
}

TEST_F(LazyGrid, ClosingThePageEmptiesEveryCell)
{
    paint();
    m().ResetDocument();
    ASSERT_EQ(grid()->RowCount(), 50);
    for (int row = 1; row < grid()->RowCount(); ++row)
        for (int col = 0; col < 4; ++col)
            ASSERT_TRUE(grid()->Cell(col, row).isEmpty()) << col << ' ' << row;
}

} // namespace
