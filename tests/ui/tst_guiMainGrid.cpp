#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "guiMain.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using uitest::rowOf;
using uitest::selectedText;
using uitest::TRunningProgram;

const QStringList kParagraphs = {
    u"Hello world."_s,
    u"Second <b>bold</b> part here?"_s,
    u"A <a href=\"x.htm\">linked</a> word and <i>more</i> text!"_s,
    u"Last one."_s,
};

// A program with the test page open.
class SegmentGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sPage = uitest::writeFile(run.work(u"page.htm"_s), uitest::pageOf(kParagraphs));
        m().OpenDocument(sPage);
        uitest::activate(m());
        ASSERT_EQ(session().docName(), u"page.htm"_s);
        iHello = rowOf(m(), u"Hello world."_s);
        iSecond = rowOf(m(), u"Second"_s);
        iLinked = rowOf(m(), u"linked"_s);
        iLast = rowOf(m(), u"Last one."_s);
        ASSERT_GT(iHello, 0);
        ASSERT_EQ(iSecond, iHello + 1);
        ASSERT_EQ(iLinked, iSecond + 1);
        ASSERT_EQ(iLast, iLinked + 1);
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    tl::TDocumentSession &session() { return m().session(); }
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }
    tl::TTargetEditor *targetBox() { return uitest::child<tl::TTargetEditor>(m(), u"memTarget"_s); }
    QPlainTextEdit *sourceBox() { return uitest::child<QPlainTextEdit>(m(), u"memLine"_s); }
    QString cell(int col, int row) { return grid()->Cell(col, row); }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, k, mods);
    }
    QPoint cellCentre(int col, int row) { return grid()->CellRect(col, row).center(); }
    // Paints the grid, so that rows drawn for the first time have their measured heights.
    void settle()
    {
        grid()->viewport()->repaint();
        QApplication::processEvents();
        grid()->viewport()->repaint();
    }
    void clickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid()->viewport(), button, {}, cellCentre(col, row));
    }
    // The colour painted at a point of the grid's viewport.
    QColor pixel(const QPoint &at)
    {
        grid()->viewport()->repaint();
        const QImage image = grid()->viewport()->grab().toImage();
        return image.pixelColor(at * image.devicePixelRatio());
    }

    TRunningProgram run;
    QString sPage;
    int iHello = -1;
    int iSecond = -1;
    int iLinked = -1;
    int iLast = -1;
};

TEST_F(SegmentGrid, OneRowPerUnitWithTheSourceTexts)
{
    EXPECT_EQ(grid()->RowCount(), doc().SegCount() + 1);
    for (int r = 1; r < grid()->RowCount(); ++r) {
        EXPECT_EQ(cell(0, r), QString::number(r));
        EXPECT_EQ(cell(2, r), doc().DisplaySrcText(r - 1)) << r;
    }
    EXPECT_EQ(cell(2, iHello), u"Hello world."_s);
    EXPECT_EQ(cell(1, iHello), u"text"_s);
    // Inline markup stands as TABs between the parts.
    EXPECT_EQ(cell(2, iSecond).count(u'\t'), 2);
    EXPECT_EQ(cell(2, iLinked).count(u'\t'), 4);
    EXPECT_EQ(cell(2, iSecond).replace(u'\t', u' ').simplified(), u"Second bold part here?"_s);
    // A page never translated shows its source as target.
    EXPECT_EQ(cell(3, iHello), cell(2, iHello));
    EXPECT_TRUE(cell(2, 0).startsWith(u"Source Text ("_s));
    EXPECT_TRUE(cell(3, 0).endsWith(u"words) Unicode UTF-8"_s));
    EXPECT_EQ(cell(0, 0), u"No."_s);
    EXPECT_EQ(cell(1, 0), u"Type"_s);
}

TEST_F(SegmentGrid, OpeningARowFillsSourceBoxCaptionAndEditors)
{
    editor().gotoRow(iSecond);
    EXPECT_EQ(editor().currentRow(), iSecond);
    QString spaced = cell(2, iSecond);
    spaced.replace(u'\t', u' ');
    EXPECT_EQ(sourceBox()->toPlainText(), spaced);
    EXPECT_EQ(uitest::child<QGroupBox>(m(), u"gbxSource"_s)->title(),
              u"Source Text %1 of %2"_s.arg(iSecond, 4, 10, QChar(u'0'))
                  .arg(grid()->RowCount() - 1, 4, 10, QChar(u'0')));
    EXPECT_EQ(inplace()->storedText(), cell(3, iSecond));
    EXPECT_EQ(targetBox()->storedText(), cell(3, iSecond));
    EXPECT_EQ(inplace()->markPositions().size(), 2);
    // The first part is selected, ready to be typed over.
    EXPECT_EQ(selectedText(inplace()), cell(3, iSecond).section(u'\t', 0, 0));
    // The in-place editor lies over the row's target cell.
    EXPECT_TRUE(inplace()->isVisible());
    const QRect target = grid()->CellRect(3, iSecond);
    EXPECT_EQ(inplace()->geometry().left(), target.left());
    EXPECT_EQ(inplace()->geometry().width(), target.width() - 6);
    EXPECT_EQ(inplace()->geometry().height(), target.height() + 1);
}

TEST_F(SegmentGrid, TypingChangesCellAndDocumentAndMarksTheRowTranslated)
{
    editor().gotoRow(iHello);
    ASSERT_EQ(doc().ReadSegStatus(iHello - 1), tl::statUntranslated);
    QTest::keyClicks(inplace(), u"Hola <mundo> & co."_s);
    settle();
    EXPECT_EQ(cell(3, iHello), u"Hola <mundo> & co."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Hola <mundo> & co."_s);
    // A page stores the typed text with its markup characters escaped.
    EXPECT_EQ(doc().unit(iHello - 1)->sTgtText, QByteArray("Hola &lt;mundo&gt; &amp; co."));
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), tl::statTranslated);
    EXPECT_TRUE(session().isModified());
    EXPECT_EQ(targetBox()->storedText(), u"Hola <mundo> & co."_s);
    // The number cell shows the new status.
    EXPECT_EQ(pixel(QPoint(grid()->CellRect(0, iHello).right() - 2,
                           grid()->CellRect(0, iHello).center().y())),
              QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(SegmentGrid, TypingInTheTargetBoxMirrorsIntoTheInplaceEditor)
{
    editor().gotoRow(iHello);
    targetBox()->setFocus();
    QApplication::processEvents();
    targetBox()->selectAll();
    QTest::keyClicks(targetBox(), u"Bonjour."_s);
    EXPECT_EQ(inplace()->storedText(), u"Bonjour."_s);
    EXPECT_EQ(cell(3, iHello), u"Bonjour."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Bonjour."_s);
}

TEST_F(SegmentGrid, BackspaceAtThePartStartAndPasteOverAMarkerKeepTheMarkers)
{
    editor().gotoRow(iSecond);
    const QString before = cell(3, iSecond);
    key(inplace(), Qt::Key_Tab);
    EXPECT_EQ(selectedText(inplace()), before.section(u'\t', 1, 1));
    // The caret to the start of the second part, right after the marker.
    QTextCursor caret = inplace()->textCursor();
    caret.setPosition(caret.selectionStart());
    inplace()->setTextCursor(caret);
    key(inplace(), Qt::Key_Backspace);
    EXPECT_EQ(cell(3, iSecond).count(u'\t'), 2);
    EXPECT_EQ(inplace()->markPositions().size(), 2);

    QApplication::clipboard()->setText(u"pasted"_s);
    inplace()->selectAll();
    key(inplace(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(3, iSecond).count(u'\t'), 2);
    EXPECT_EQ(inplace()->markPositions().size(), 2);
    EXPECT_EQ(doc().DisplayTgtText(iSecond - 1).count(u'\t'), 2);
}

TEST_F(SegmentGrid, TabFromTheLastPartGoesToTheNextRow)
{
    editor().gotoRow(iSecond);
    key(inplace(), Qt::Key_Tab);
    key(inplace(), Qt::Key_Tab);
    EXPECT_EQ(editor().currentRow(), iSecond);
    EXPECT_EQ(selectedText(inplace()), cell(3, iSecond).section(u'\t', 2, 2));
    key(inplace(), Qt::Key_Tab);
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_EQ(grid()->Row(), iLinked);
}

TEST_F(SegmentGrid, ShiftTabFromTheFirstPartSelectsTheLastPartOfTheRowAbove)
{
    editor().gotoRow(iLast);
    key(inplace(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_EQ(selectedText(inplace()), cell(3, iLinked).section(u'\t', 4, 4));
}

TEST_F(SegmentGrid, EnterAndPageKeysMoveBetweenRows)
{
    editor().gotoRow(iSecond);
    key(inplace(), Qt::Key_Return);
    EXPECT_EQ(editor().currentRow(), iLinked);
    key(inplace(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor().currentRow(), iSecond);
    key(inplace(), Qt::Key_PageDown);
    EXPECT_EQ(editor().currentRow(), iLinked);
    key(inplace(), Qt::Key_PageUp);
    EXPECT_EQ(editor().currentRow(), iSecond);
    // Nothing above row 1.
    editor().gotoRow(1);
    key(inplace(), Qt::Key_PageUp);
    EXPECT_EQ(editor().currentRow(), 1);
}

TEST_F(SegmentGrid, EnterOnTheLastRowReopensItOnlyAfterAnEdit)
{
    const int last = grid()->RowCount() - 1;
    editor().gotoRow(last);
    key(inplace(), Qt::Key_Return);
    EXPECT_EQ(editor().currentRow(), last);
    EXPECT_FALSE(editor().isCellDirty());

    QTest::keyClicks(inplace(), u"Edited."_s);
    EXPECT_TRUE(editor().isCellDirty());
    key(inplace(), Qt::Key_Return);
    // Opened again: the edit is the text the row now starts from.
    EXPECT_EQ(editor().currentRow(), last);
    EXPECT_FALSE(editor().isCellDirty());
    EXPECT_EQ(editor().cellAtEntry(), u"Edited."_s);
}

TEST_F(SegmentGrid, NumberCellClicksCycleTheStatusBack)
{
    const int r = iSecond;
    settle();
    clickCell(0, r);
    EXPECT_EQ(doc().ReadSegStatus(r - 1), tl::statTranslated);
    clickCell(0, r);
    EXPECT_EQ(doc().ReadSegStatus(r - 1), tl::statProtected);
    EXPECT_EQ(pixel(QPoint(grid()->CellRect(0, r).right() - 2, cellCentre(0, r).y())),
              QColor(0xC0, 0xDC, 0xC0));
    clickCell(0, r);
    EXPECT_EQ(doc().ReadSegStatus(r - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, PartialStatusGoesToUntranslatedAtTheFirstClick)
{
    doc().WriteSegStatus(iHello - 1, tl::statPartial);
    clickCell(0, iHello);
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, RightClickOnANumberMarksAllRows)
{
    clickCell(0, iHello, Qt::RightButton);
    EXPECT_TRUE(uitest::child<QMenu>(m(), u"popCell"_s)->isVisible());
    uitest::action(m(), u"mnuMarkGreen"_s)->trigger();
    uitest::child<QMenu>(m(), u"popCell"_s)->hide();
    for (int i = 0; i < doc().SegCount(); ++i)
        EXPECT_EQ(doc().ReadSegStatus(i), tl::statProtected) << i;
    uitest::action(m(), u"mnuMarkBlue"_s)->trigger();
    EXPECT_EQ(doc().ReadSegStatus(0), tl::statTranslated);
    uitest::action(m(), u"mnuMarkGrey"_s)->trigger();
    EXPECT_EQ(doc().ReadSegStatus(doc().SegCount() - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, UndoCellTwiceRestoresTheEdit)
{
    editor().gotoRow(iHello);
    QTest::keyClicks(inplace(), u"Hola."_s);
    ASSERT_EQ(cell(3, iHello), u"Hola."_s);
    key(inplace(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(cell(3, iHello), u"Hello world."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Hello world."_s);
    EXPECT_EQ(inplace()->storedText(), u"Hello world."_s);
    EXPECT_EQ(targetBox()->storedText(), u"Hello world."_s);
    // The Edit menu's command does the same.
    uitest::action(m(), u"mnuUndoCell"_s)->trigger();
    EXPECT_EQ(cell(3, iHello), u"Hola."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Hola."_s);
    EXPECT_TRUE(session().isModified());
}

TEST_F(SegmentGrid, UndoCellOfARowNeverEditedBringsTheSource)
{
    editor().gotoRow(iLast);
    m().SetTargetCell(3, iLast, u"Earlier translation."_s, true);
    editor().UndoCell();
    EXPECT_EQ(cell(3, iLast), u"Last one."_s);
}

TEST_F(SegmentGrid, ClickingASourceCellEntersTheInplaceEditor)
{
    editor().gotoRow(iSecond);
    // The translator is in the target box.
    targetBox()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(editor().isInplaceActive());
    clickCell(2, iLinked);
    EXPECT_TRUE(editor().isInplaceActive());
    // The row stays the one open.
    EXPECT_EQ(editor().currentRow(), iSecond);
    EXPECT_TRUE(inplace()->isVisible());
}

TEST_F(SegmentGrid, ClickingATargetCellOpensThatRow)
{
    editor().gotoRow(iHello);
    inplace()->hide();
    clickCell(3, iLinked);
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_EQ(targetBox()->storedText(), cell(3, iLinked));
}

TEST_F(SegmentGrid, InplaceEditorFocusShowsTheHintInTheStatusBar)
{
    editor().gotoRow(iHello);
    targetBox()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(editor().isInplaceActive());
    EXPECT_TRUE(uitest::child<QLabel>(m(), u"outPanel1"_s)->text().isEmpty());
    inplace()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(editor().isInplaceActive());
    EXPECT_EQ(uitest::child<QLabel>(m(), u"outPanel1"_s)->text(),
              u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s);
    targetBox()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(uitest::child<QLabel>(m(), u"outPanel1"_s)->text().isEmpty());
}

TEST_F(SegmentGrid, SentenceEndDrawsASilverRuleUnderTheTarget)
{
    editor().gotoRow(iHello);
    settle();
    const QRect question = grid()->CellRect(3, iSecond); // ends with "?"
    const QRect exclaim = grid()->CellRect(3, iLinked);  // ends with "!"
    ASSERT_FALSE(question.isEmpty());
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(pixel(QPoint(question.center().x(), question.bottom())), silver);
    EXPECT_EQ(pixel(QPoint(exclaim.center().x(), exclaim.bottom())), silver);
    // The title row's source has no sentence end.
    const int title = rowOf(m(), u"Test page"_s);
    ASSERT_GT(title, 0);
    const QRect plain = grid()->CellRect(3, title);
    EXPECT_EQ(pixel(QPoint(plain.center().x(), plain.bottom() - 1)), editor().RowColour(title));
}

TEST_F(SegmentGrid, RowsGrowWithWrappedText)
{
    const int before = grid()->RowHeight(iHello);
    m().SetTargetCell(3, iHello, QString(60, u'w').replace(u"w"_s, u"word "_s), false);
    grid()->viewport()->repaint();
    EXPECT_GT(grid()->RowHeight(iHello), before);
    EXPECT_GE(grid()->RowHeight(iLast), 19);
}

struct TColourCase
{
    const char *name;
    QString info;
    QColor colour;
};

void PrintTo(const TColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class RowColours : public SegmentGrid, public ::testing::WithParamInterface<TColourCase>
{
};

TEST_P(RowColours, ByTheTypeColumn)
{
    grid()->SetCell(1, iHello, GetParam().info);
    EXPECT_EQ(editor().RowColour(iHello), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(
    Types, RowColours,
    ::testing::Values(TColourCase{"ImgInCapitals", u"IMG"_s, QColor(0xE0, 0xE0, 0xFF)},
                      TColourCase{"Input", u"input"_s, QColor(0xE0, 0xE0, 0xFF)},
                      TColourCase{"Submit", u"submit"_s, QColor(0xE0, 0xFF, 0xE0)},
                      TColourCase{"Keywords", u"keywords"_s, QColor(0xFF, 0xE0, 0xE0)},
                      TColourCase{"Abstract", u"Abstract"_s, QColor(0xFF, 0xE0, 0xE0)},
                      TColourCase{"Title", u"title"_s, QColor(0xFA, 0xFA, 0xE0)},
                      TColourCase{"Optgroup", u"optgroup"_s, QColor(0xFA, 0xFA, 0xE0)},
                      TColourCase{"Text", u"text"_s, QColor(0xEF, 0xEF, 0xF3)},
                      TColourCase{"PartOfAName", u"imgx"_s, QColor(0xEF, 0xEF, 0xF3)}),
    tltest::TRowName());

TEST_F(SegmentGrid, EditorsTakeTheRowColour)
{
    grid()->SetCell(1, iHello, u"IMG"_s);
    editor().gotoRow(iHello);
    EXPECT_EQ(inplace()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
    EXPECT_EQ(targetBox()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
}

} // namespace
