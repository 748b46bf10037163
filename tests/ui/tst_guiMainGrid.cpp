#include "googletest.h"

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
        ASSERT_EQ(m().sDocName, u"page.htm"_s);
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
    QString cell(int col, int row) { return m().stGrid->Cell(col, row); }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, k, mods);
    }
    QPoint cellCentre(int col, int row) { return m().stGrid->CellRect(col, row).center(); }
    // Paints the grid, so that rows drawn for the first time have their measured heights.
    void settle()
    {
        m().stGrid->viewport()->repaint();
        QApplication::processEvents();
        m().stGrid->viewport()->repaint();
    }
    void clickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m().stGrid->viewport(), button, {}, cellCentre(col, row));
    }
    // The colour painted at a point of the grid's viewport.
    QColor pixel(const QPoint &at)
    {
        m().stGrid->viewport()->repaint();
        const QImage image = m().stGrid->viewport()->grab().toImage();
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
    EXPECT_EQ(m().stGrid->RowCount(), m().Doc().SegCount() + 1);
    for (int r = 1; r < m().stGrid->RowCount(); ++r) {
        EXPECT_EQ(cell(0, r), QString::number(r));
        EXPECT_EQ(cell(2, r), m().Doc().DisplaySrcText(r - 1)) << r;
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
    m().GotoRow(iSecond);
    EXPECT_EQ(m().iCurrentRow, iSecond);
    QString spaced = cell(2, iSecond);
    spaced.replace(u'\t', u' ');
    EXPECT_EQ(m().memLine->toPlainText(), spaced);
    EXPECT_EQ(m().gbxSource->title(), u"Source Text %1 of %2"_s.arg(iSecond, 4, 10, QChar(u'0'))
                                          .arg(m().stGrid->RowCount() - 1, 4, 10, QChar(u'0')));
    EXPECT_EQ(m().xmemInplace->StoredText(), cell(3, iSecond));
    EXPECT_EQ(m().memTarget->StoredText(), cell(3, iSecond));
    EXPECT_EQ(m().xmemInplace->MarkPositions().size(), 2);
    // The first part is selected, ready to be typed over.
    EXPECT_EQ(selectedText(m().xmemInplace), cell(3, iSecond).section(u'\t', 0, 0));
    // The in-place editor lies over the row's target cell.
    EXPECT_TRUE(m().xmemInplace->isVisible());
    const QRect target = m().stGrid->CellRect(3, iSecond);
    EXPECT_EQ(m().xmemInplace->geometry().left(), target.left());
    EXPECT_EQ(m().xmemInplace->geometry().width(), target.width() - 6);
    EXPECT_EQ(m().xmemInplace->geometry().height(), target.height() + 1);
}

TEST_F(SegmentGrid, TypingChangesCellAndDocumentAndMarksTheRowTranslated)
{
    m().GotoRow(iHello);
    ASSERT_EQ(m().Doc().ReadSegStatus(iHello - 1), tl::statUntranslated);
    QTest::keyClicks(m().xmemInplace, u"Hola <mundo> & co."_s);
    settle();
    EXPECT_EQ(cell(3, iHello), u"Hola <mundo> & co."_s);
    EXPECT_EQ(m().Doc().DisplayTgtText(iHello - 1), u"Hola <mundo> & co."_s);
    // A page stores the typed text with its markup characters escaped.
    EXPECT_EQ(m().Doc().unit(iHello - 1)->sTgtText, QByteArray("Hola &lt;mundo&gt; &amp; co."));
    EXPECT_EQ(m().Doc().ReadSegStatus(iHello - 1), tl::statTranslated);
    EXPECT_EQ(m().iModified, 1);
    EXPECT_EQ(m().memTarget->StoredText(), u"Hola <mundo> & co."_s);
    // The number cell shows the new status.
    EXPECT_EQ(pixel(QPoint(m().stGrid->CellRect(0, iHello).right() - 2,
                           m().stGrid->CellRect(0, iHello).center().y())),
              QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(SegmentGrid, TypingInTheTargetBoxMirrorsIntoTheInplaceEditor)
{
    m().GotoRow(iHello);
    m().memTarget->setFocus();
    QApplication::processEvents();
    m().memTarget->selectAll();
    QTest::keyClicks(m().memTarget, u"Bonjour."_s);
    EXPECT_EQ(m().xmemInplace->StoredText(), u"Bonjour."_s);
    EXPECT_EQ(cell(3, iHello), u"Bonjour."_s);
    EXPECT_EQ(m().Doc().DisplayTgtText(iHello - 1), u"Bonjour."_s);
}

TEST_F(SegmentGrid, BackspaceAtThePartStartAndPasteOverAMarkerKeepTheMarkers)
{
    m().GotoRow(iSecond);
    const QString before = cell(3, iSecond);
    key(m().xmemInplace, Qt::Key_Tab);
    EXPECT_EQ(selectedText(m().xmemInplace), before.section(u'\t', 1, 1));
    // The caret to the start of the second part, right after the marker.
    QTextCursor caret = m().xmemInplace->textCursor();
    caret.setPosition(caret.selectionStart());
    m().xmemInplace->setTextCursor(caret);
    key(m().xmemInplace, Qt::Key_Backspace);
    EXPECT_EQ(cell(3, iSecond).count(u'\t'), 2);
    EXPECT_EQ(m().xmemInplace->MarkPositions().size(), 2);

    QApplication::clipboard()->setText(u"pasted"_s);
    m().xmemInplace->selectAll();
    key(m().xmemInplace, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(3, iSecond).count(u'\t'), 2);
    EXPECT_EQ(m().xmemInplace->MarkPositions().size(), 2);
    EXPECT_EQ(m().Doc().DisplayTgtText(iSecond - 1).count(u'\t'), 2);
}

TEST_F(SegmentGrid, TabFromTheLastPartGoesToTheNextRow)
{
    m().GotoRow(iSecond);
    key(m().xmemInplace, Qt::Key_Tab);
    key(m().xmemInplace, Qt::Key_Tab);
    EXPECT_EQ(m().iCurrentRow, iSecond);
    EXPECT_EQ(selectedText(m().xmemInplace), cell(3, iSecond).section(u'\t', 2, 2));
    key(m().xmemInplace, Qt::Key_Tab);
    EXPECT_EQ(m().iCurrentRow, iLinked);
    EXPECT_EQ(m().stGrid->Row(), iLinked);
}

TEST_F(SegmentGrid, ShiftTabFromTheFirstPartSelectsTheLastPartOfTheRowAbove)
{
    m().GotoRow(iLast);
    key(m().xmemInplace, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(m().iCurrentRow, iLinked);
    EXPECT_EQ(selectedText(m().xmemInplace), cell(3, iLinked).section(u'\t', 4, 4));
}

TEST_F(SegmentGrid, EnterAndPageKeysMoveBetweenRows)
{
    m().GotoRow(iSecond);
    key(m().xmemInplace, Qt::Key_Return);
    EXPECT_EQ(m().iCurrentRow, iLinked);
    key(m().xmemInplace, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m().iCurrentRow, iSecond);
    key(m().xmemInplace, Qt::Key_PageDown);
    EXPECT_EQ(m().iCurrentRow, iLinked);
    key(m().xmemInplace, Qt::Key_PageUp);
    EXPECT_EQ(m().iCurrentRow, iSecond);
    // Nothing above row 1.
    m().GotoRow(1);
    key(m().xmemInplace, Qt::Key_PageUp);
    EXPECT_EQ(m().iCurrentRow, 1);
}

TEST_F(SegmentGrid, EnterOnTheLastRowReopensItOnlyAfterAnEdit)
{
    const int last = m().stGrid->RowCount() - 1;
    m().GotoRow(last);
    key(m().xmemInplace, Qt::Key_Return);
    EXPECT_EQ(m().iCurrentRow, last);
    EXPECT_FALSE(m().bCellDirty);

    QTest::keyClicks(m().xmemInplace, u"Edited."_s);
    EXPECT_TRUE(m().bCellDirty);
    key(m().xmemInplace, Qt::Key_Return);
    // Opened again: the edit is the text the row now starts from.
    EXPECT_EQ(m().iCurrentRow, last);
    EXPECT_FALSE(m().bCellDirty);
    EXPECT_EQ(m().sCellAtEntry, u"Edited."_s);
}

TEST_F(SegmentGrid, NumberCellClicksCycleTheStatusBack)
{
    const int r = iSecond;
    settle();
    clickCell(0, r);
    EXPECT_EQ(m().Doc().ReadSegStatus(r - 1), tl::statTranslated);
    clickCell(0, r);
    EXPECT_EQ(m().Doc().ReadSegStatus(r - 1), tl::statProtected);
    EXPECT_EQ(pixel(QPoint(m().stGrid->CellRect(0, r).right() - 2, cellCentre(0, r).y())),
              QColor(0xC0, 0xDC, 0xC0));
    clickCell(0, r);
    EXPECT_EQ(m().Doc().ReadSegStatus(r - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, PartialStatusGoesToUntranslatedAtTheFirstClick)
{
    m().Doc().WriteSegStatus(iHello - 1, tl::statPartial);
    clickCell(0, iHello);
    EXPECT_EQ(m().Doc().ReadSegStatus(iHello - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, RightClickOnANumberMarksAllRows)
{
    clickCell(0, iHello, Qt::RightButton);
    EXPECT_TRUE(m().popCell->isVisible());
    m().mnuMarkGreen->trigger();
    m().popCell->hide();
    for (int i = 0; i < m().Doc().SegCount(); ++i)
        EXPECT_EQ(m().Doc().ReadSegStatus(i), tl::statProtected) << i;
    m().mnuMarkBlue->trigger();
    EXPECT_EQ(m().Doc().ReadSegStatus(0), tl::statTranslated);
    m().mnuMarkGrey->trigger();
    EXPECT_EQ(m().Doc().ReadSegStatus(m().Doc().SegCount() - 1), tl::statUntranslated);
}

TEST_F(SegmentGrid, UndoCellTwiceRestoresTheEdit)
{
    m().GotoRow(iHello);
    QTest::keyClicks(m().xmemInplace, u"Hola."_s);
    ASSERT_EQ(cell(3, iHello), u"Hola."_s);
    key(m().xmemInplace, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(cell(3, iHello), u"Hello world."_s);
    EXPECT_EQ(m().Doc().DisplayTgtText(iHello - 1), u"Hello world."_s);
    EXPECT_EQ(m().xmemInplace->StoredText(), u"Hello world."_s);
    EXPECT_EQ(m().memTarget->StoredText(), u"Hello world."_s);
    // The Edit menu's command does the same.
    m().mnuUndoCell->trigger();
    EXPECT_EQ(cell(3, iHello), u"Hola."_s);
    EXPECT_EQ(m().Doc().DisplayTgtText(iHello - 1), u"Hola."_s);
    EXPECT_EQ(m().iModified, 1);
}

TEST_F(SegmentGrid, UndoCellOfARowNeverEditedBringsTheSource)
{
    m().GotoRow(iLast);
    m().SetTargetCell(3, iLast, u"Earlier translation."_s, true);
    m().bkGrid[iLast] = cell(2, iLast);
    m().UndoCell();
    EXPECT_EQ(cell(3, iLast), u"Last one."_s);
}

TEST_F(SegmentGrid, ClickingASourceCellEntersTheInplaceEditor)
{
    m().GotoRow(iSecond);
    m().bInplaceActive = false;
    clickCell(2, iLinked);
    EXPECT_TRUE(m().bInplaceActive);
    // The row stays the one open.
    EXPECT_EQ(m().iCurrentRow, iSecond);
    EXPECT_TRUE(m().xmemInplace->isVisible());
}

TEST_F(SegmentGrid, ClickingATargetCellOpensThatRow)
{
    m().GotoRow(iHello);
    m().xmemInplace->hide();
    clickCell(3, iLinked);
    EXPECT_EQ(m().iCurrentRow, iLinked);
    EXPECT_EQ(m().memTarget->StoredText(), cell(3, iLinked));
}

TEST_F(SegmentGrid, InplaceEditorFocusShowsTheHintInTheStatusBar)
{
    m().GotoRow(iHello);
    m().memTarget->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(m().bInplaceActive);
    EXPECT_TRUE(m().outPanel1->text().isEmpty());
    m().xmemInplace->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(m().bInplaceActive);
    EXPECT_EQ(m().outPanel1->text(), u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s);
    m().memTarget->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(m().outPanel1->text().isEmpty());
}

TEST_F(SegmentGrid, SentenceEndDrawsASilverRuleUnderTheTarget)
{
    m().GotoRow(iHello);
    settle();
    const QRect question = m().stGrid->CellRect(3, iSecond); // ends with "?"
    const QRect exclaim = m().stGrid->CellRect(3, iLinked);  // ends with "!"
    ASSERT_FALSE(question.isEmpty());
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(pixel(QPoint(question.center().x(), question.bottom())), silver);
    EXPECT_EQ(pixel(QPoint(exclaim.center().x(), exclaim.bottom())), silver);
    // The title row's source has no sentence end.
    const int title = rowOf(m(), u"Test page"_s);
    ASSERT_GT(title, 0);
    const QRect plain = m().stGrid->CellRect(3, title);
    EXPECT_EQ(pixel(QPoint(plain.center().x(), plain.bottom() - 1)), m().RowColour(title));
}

TEST_F(SegmentGrid, RowsGrowWithWrappedText)
{
    const int before = m().stGrid->RowHeight(iHello);
    m().SetTargetCell(3, iHello, QString(60, u'w').replace(u"w"_s, u"word "_s), false);
    m().stGrid->viewport()->repaint();
    EXPECT_GT(m().stGrid->RowHeight(iHello), before);
    EXPECT_GE(m().stGrid->RowHeight(iLast), 19);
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
    m().stGrid->SetCell(1, iHello, GetParam().info);
    EXPECT_EQ(m().RowColour(iHello), GetParam().colour);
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
    [](const ::testing::TestParamInfo<TColourCase> &row) { return std::string(row.param.name); });

TEST_F(SegmentGrid, EditorsTakeTheRowColour)
{
    m().stGrid->SetCell(1, iHello, u"IMG"_s);
    m().GotoRow(iHello);
    EXPECT_EQ(m().xmemInplace->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
    EXPECT_EQ(m().memTarget->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
}

} // namespace
