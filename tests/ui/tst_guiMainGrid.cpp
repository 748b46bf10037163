/*
 * Tests the segment grid and the editors around it with a four-paragraph page open. The grid shows
 * a header row, then one row per unit with number, type, source and target columns. The in-place
 * editor over the target cell and the target box below mirror each other's text and selection.
 * Keys, clicks and menu items move between rows, cycle statuses, undo edits, and save and restore
 * the layout. The SegmentGrid fixture writes and opens the page in SetUp and finds its four rows,
 * which must follow each other. Grid row r is document unit r - 1 in every status and text check.
 */
#include "googletest.h"

#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "guiMain.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>

namespace {

using namespace Qt::StringLiterals;
using uitest::rowOf;
using uitest::selectedText;
using uitest::TRunningProgram;

// One plain paragraph, one with a bold part (two TABs in its cell), one with a link and an italic
// part (four TABs), and one plain. SetUp expects their rows in this order.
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
    // rowOf is given a piece of each source text. The ASSERTs make sure the four rows are
    // consecutive, since tests use iSecond + 1 and the like. iHello is above 0 because row 0 is
    // the header.
    void SetUp() override
    {
        sPage = uitest::writeFile(run.work(u"page.htm"_s), uitest::pageOf(kParagraphs));
        m().OpenDocument(sPage);
        // The window is activated so that key clicks and focus changes in the tests reach the
        // editors.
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
    // Indexed by unit, so a grid row r is read as unit r - 1.
    tl::TTransDoc &doc() { return m().session().document(); }
    tl::TStringGrid *grid() { return uitest::child<tl::TStringGrid>(m(), u"stGrid"_s); }
    tl::TTargetEditor *inplace() { return uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s); }
    tl::TTargetEditor *targetBox() { return uitest::child<tl::TTargetEditor>(m(), u"memTarget"_s); }
    QPlainTextEdit *sourceBox() { return uitest::child<QPlainTextEdit>(m(), u"memLine"_s); }
    // Column first, then row, as the grid's own Cell takes them.
    QString cell(int col, int row) { return grid()->Cell(col, row); }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, k, mods);
    }
    QPoint cellCentre(int col, int row) { return grid()->CellRect(col, row).center(); }
    // Paints the grid, so that rows drawn for the first time have their measured heights.
    void settle()
    {
        // Two repaints with events processed between them, so that the heights measured in the
        // first paint are laid out before the second.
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
        // Repainted first so that the grab shows the current state and not an earlier paint.
        grid()->viewport()->repaint();
        const QImage image = grid()->viewport()->grab().toImage();
        // grab gives an image at the device pixel ratio, so the logical point is scaled to image
        // pixels; without this, high-DPI screens would sample the wrong spot.
        return image.pixelColor(at * image.devicePixelRatio());
    }

    TRunningProgram run;
    QString sPage;
    // -1 until SetUp finds the row.
    int iHello = -1;
    int iSecond = -1;
    int iLinked = -1;
    int iLast = -1;
};

// RowCount is SegCount + 1 because of the header row. Column 0 holds the row number, and column 2
// holds the display source text of unit r - 1.
TEST_F(SegmentGrid, OneRowPerUnitWithTheSourceTexts)
{
    EXPECT_EQ(grid()->RowCount(), doc().SegCount() + 1);
    for (int r = 1; r < grid()->RowCount(); ++r) {
        EXPECT_EQ(cell(0, r), QString::number(r));
        EXPECT_EQ(cell(2, r), doc().DisplaySrcText(r - 1)) << r;
    }
    EXPECT_EQ(cell(2, iHello), u"Hello world."_s);
    // The type column reads "text" for an ordinary paragraph.
    EXPECT_EQ(cell(1, iHello), u"text"_s);
    // Inline markup stands as TABs between the parts.
    EXPECT_EQ(cell(2, iSecond).count(u'\t'), 2);
    EXPECT_EQ(cell(2, iLinked).count(u'\t'), 4);
    EXPECT_EQ(cell(2, iSecond).replace(u'\t', u' ').simplified(), u"Second bold part here?"_s);
    // A page never translated shows its source as target.
    EXPECT_EQ(cell(3, iHello), cell(2, iHello));
    // The header's source and target cells carry the word count and the encoding.
    EXPECT_TRUE(cell(2, 0).startsWith(u"Source Text ("_s));
    EXPECT_TRUE(cell(3, 0).endsWith(u"words) Unicode UTF-8"_s));
    EXPECT_EQ(cell(0, 0), u"No."_s);
    EXPECT_EQ(cell(1, 0), u"Type"_s);
}

// The caption's numbers are zero-padded to four digits; row 3 of a grid with 6 rows reads "Source
// Text 0003 of 0005".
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
    // One mark for each of the row's two TABs.
    EXPECT_EQ(inplace()->markPositions().size(), 2);
    // The first part is selected, ready to be typed over.
    EXPECT_EQ(selectedText(inplace()), cell(3, iSecond).section(u'\t', 0, 0));
    // The in-place editor lies over the row's target cell.
    EXPECT_TRUE(inplace()->isVisible());
    // The editor's left edge matches the cell, and it is 6 pixels narrower and 1 pixel taller than
    // the cell; a change to the editor's placement must keep these offsets.
    const QRect target = grid()->CellRect(3, iSecond);
    EXPECT_EQ(inplace()->geometry().left(), target.left());
    EXPECT_EQ(inplace()->geometry().width(), target.width() - 6);
    EXPECT_EQ(inplace()->geometry().height(), target.height() + 1);
}

// The typed text includes <, > and &, which the cell and the display text keep as typed. Typing
// also makes the row translated, marks the session modified and updates the target box.
TEST_F(SegmentGrid, TypingChangesCellAndDocumentAndMarksTheRowTranslated)
{
    editor().gotoRow(iHello);
    ASSERT_EQ(doc().ReadSegStatus(iHello - 1), tl::statUntranslated);
    QTest::keyClicks(inplace(), u"Hola <mundo> & co."_s);
    settle();
    EXPECT_EQ(cell(3, iHello), u"Hola <mundo> & co."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Hola <mundo> & co."_s);
    // A page stores the typed text with its markup characters escaped.
    EXPECT_EQ(doc().unit(iHello - 1)->tgtText(), QByteArray("Hola &lt;mundo&gt; &amp; co."));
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
    // selectAll first, so that the typed text replaces the whole target.
    targetBox()->selectAll();
    QTest::keyClicks(targetBox(), u"Bonjour."_s);
    EXPECT_EQ(inplace()->storedText(), u"Bonjour."_s);
    EXPECT_EQ(cell(3, iHello), u"Bonjour."_s);
    EXPECT_EQ(doc().DisplayTgtText(iHello - 1), u"Bonjour."_s);
}

// Tab selects the second part, and moving the caret to the selection's start puts it just after
// the first marker. Backspace there must not delete the marker, so the cell keeps two TABs.
// Pasting over the whole text keeps both markers as well, in the cell, in the editor and in the
// document.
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

// The row has three parts: two Tabs reach the third part on the same row, and a third Tab opens
// the next row, moving the grid's current row with it.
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

// The linked row has four TABs and so five parts; section 4 is the last part, which Shift+Tab from
// the first part of the row below must select.
TEST_F(SegmentGrid, ShiftTabFromTheFirstPartSelectsTheLastPartOfTheRowAbove)
{
    editor().gotoRow(iLast);
    key(inplace(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_EQ(selectedText(inplace()), cell(3, iLinked).section(u'\t', 4, 4));
}

// Enter, Shift+Enter, PageDown and PageUp each move one row; PageUp on row 1 stays there, since
// row 0 is the header.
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

// Enter on the last row without an edit leaves everything as it was. After an edit, Enter opens
// the same row again, clearing the dirty flag and taking the edit as the row's text at entry.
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

// From untranslated, clicks on the number cell go to translated, then protected, then back to
// untranslated.
TEST_F(SegmentGrid, NumberCellClicksCycleTheStatusBack)
{
    const int r = iSecond;
    // settle first so that CellRect gives the row's measured position for the click.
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

// The right click opens popCell, and its items act on every unit, not only the clicked one. After
// Blue and Grey, only the first and the last unit are checked.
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

// Ctrl+U brings back the row's text at entry: the cell, the document and both editors. The Edit
// menu's command then brings the edit back, and the session stays modified throughout.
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

// With the target set by SetTargetCell instead of typed, UndoCell gives the row its source text
// back.
TEST_F(SegmentGrid, UndoCellOfARowNeverEditedBringsTheSource)
{
    editor().gotoRow(iLast);
    m().SetTargetCell(3, iLast, u"Earlier translation."_s, true);
    editor().UndoCell();
    EXPECT_EQ(cell(3, iLast), u"Last one."_s);
}

// With focus in the target box, a click on another row's source cell gives the in-place editor
// focus without opening that row.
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

// A click on another row's target cell opens that row, even with the in-place editor hidden, and
// the target box takes that row's text.
TEST_F(SegmentGrid, ClickingATargetCellOpensThatRow)
{
    editor().gotoRow(iHello);
    inplace()->hide();
    clickCell(3, iLinked);
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_EQ(targetBox()->storedText(), cell(3, iLinked));
}

// The hint stands in outPanel1 only while the in-place editor has focus, and it is cleared when
// focus goes back to the target box.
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
    // Rows ending in ? and ! are sampled on the target cell's bottom pixel line, which must be
    // silver.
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
    // 60 'w' characters, each replaced by "word ", make a 300-character, 60-word target that must
    // wrap onto more lines.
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

// gtest prints a parameter through PrintTo, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const TColourCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture's open page together with a colour case as the parameter.
class RowColours : public SegmentGrid, public ::testing::WithParamInterface<TColourCase>
{
};

// Only the type cell is changed; RowColour must follow it without the row being reopened.
TEST_P(RowColours, ByTheTypeColumn)
{
    grid()->SetCell(1, iHello, GetParam().info);
    EXPECT_EQ(editor().RowColour(iHello), GetParam().colour);
}

// Matching ignores case (IMG and img) but needs the whole type: imgx gets the plain text colour.
// tltest::TRowName supplies the test-name suffix.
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
    // Both editors' Base colour follows the row colour of the open row.
    EXPECT_EQ(inplace()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
    EXPECT_EQ(targetBox()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xFF));
}

} // namespace

// --- The editor as translators expect it -------------------------------------------------------

namespace {

// The line of a language's section at the index of the English line, or an empty string when
// either line is missing.
QString translationOf(const QString &code, const QString &english)
{
    const QStringList en = uitest::englishLines();
    const QStringList lines = uitest::localiseLines(code);
    const qsizetype i = en.indexOf(english);
    return i >= 0 && i < lines.size() ? lines.at(i) : QString();
}

QStatusBar *statusBar(tl::TfrmMain &m)
{
    // The main window's status bar, found by its object name, whose temporary message the tests
    // read.
    return uitest::child<QStatusBar>(m, u"xbarStatus"_s);
}

} // namespace

// The hint stands in outPanel1 and must change language with the interface; the ASSERT on german
// keeps the comparison from passing against an empty string.
TEST_F(SegmentGrid, StatusHintFollowsALanguageSwitch)
{
    editor().gotoRow(iHello);
    inplace()->setFocus();
    QApplication::processEvents();
    const QString english = u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s;
    ASSERT_EQ(uitest::child<QLabel>(m(), u"outPanel1"_s)->text(), english);
    uitest::clickLanguage(m(), u"Deutsch"_s);
    const QString german = translationOf(u"de"_s, english);
    ASSERT_FALSE(german.isEmpty());
    EXPECT_EQ(uitest::child<QLabel>(m(), u"outPanel1"_s)->text(), german);
    uitest::clickLanguage(m(), u"English"_s);
    EXPECT_EQ(uitest::child<QLabel>(m(), u"outPanel1"_s)->text(), english);
}

// Undoing a row's edit by either key gives the row back the status it had when opened, and
// redoing the edit makes it translated again.
struct TUndoKey
{
    const char *name;
    Qt::Key key;
};

class UndoGivesBackTheStatus : public SegmentGrid, public ::testing::WithParamInterface<TUndoKey>
{
};

// Runs once with a protected row and once with an untranslated row. The detour through iHello
// makes the row open again with the status just written, which is the status undo must give back.
TEST_P(UndoGivesBackTheStatus, OfTheRowWhenOpened)
{
    for (const tl::TSegStatus opened : {tl::statProtected, tl::statUntranslated}) {
        doc().WriteSegStatus(iLast - 1, opened);
        editor().gotoRow(iHello);
        editor().gotoRow(iLast);
        // End puts the caret after the text, so "x" is appended rather than replacing the selected
        // first part.
        key(inplace(), Qt::Key_End);
        QTest::keyClicks(inplace(), u"x"_s);
        ASSERT_EQ(cell(3, iLast), u"Last one.x"_s);
        EXPECT_EQ(doc().ReadSegStatus(iLast - 1), tl::statTranslated);
        key(inplace(), GetParam().key, Qt::ControlModifier);
        EXPECT_EQ(cell(3, iLast), u"Last one."_s);
        EXPECT_EQ(doc().ReadSegStatus(iLast - 1), opened);
        if (GetParam().key == Qt::Key_U) {
            // Ctrl+U again brings the edit back, and the edit is translated work.
            key(inplace(), Qt::Key_U, Qt::ControlModifier);
            EXPECT_EQ(cell(3, iLast), u"Last one.x"_s);
            EXPECT_EQ(doc().ReadSegStatus(iLast - 1), tl::statTranslated);
            // A third Ctrl+U undoes the edit again, so that the next pass starts from "Last one."
            // as its ASSERT needs.
            key(inplace(), Qt::Key_U, Qt::ControlModifier);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, UndoGivesBackTheStatus,
                         ::testing::Values(TUndoKey{"CtrlU", Qt::Key_U},
                                           TUndoKey{"CtrlZ", Qt::Key_Z}),
                         [](const ::testing::TestParamInfo<TUndoKey> &row) {
                             // The name field becomes the test's suffix, e.g.
                             // Keys/UndoGivesBackTheStatus.OfTheRowWhenOpened/CtrlZ.
                             return std::string(row.param.name);
                         });

// After Enter on the last row reopens it, nothing is selected and the caret stays at the end, so
// typing appends: "Fin" and then "!" give "Fin!".
TEST_F(SegmentGrid, EnterOnTheLastRowAfterAnEditKeepsTheCaretAtTheEnd)
{
    const int last = grid()->RowCount() - 1;
    editor().gotoRow(last);
    QTest::keyClicks(inplace(), u"Fin"_s);
    key(inplace(), Qt::Key_Return);
    EXPECT_TRUE(selectedText(inplace()).isEmpty());
    QTest::keyClicks(inplace(), u"!"_s);
    EXPECT_EQ(cell(3, last), u"Fin!"_s);
}

// Backspace just after a mark is refused: the cell stays as it was, and the status bar shows a
// note starting "Blue bullets".
TEST_F(SegmentGrid, ARefusedEditOnAMarkLeavesANoteInTheStatusBar)
{
    editor().gotoRow(iSecond);
    key(inplace(), Qt::Key_Tab);
    // The caret stands at the start of the second part, right after a mark.
    QTextCursor caret = inplace()->textCursor();
    caret.setPosition(caret.selectionStart());
    inplace()->setTextCursor(caret);
    const QString before = cell(3, iSecond);
    EXPECT_TRUE(statusBar(m())->currentMessage().isEmpty());
    key(inplace(), Qt::Key_Backspace);
    EXPECT_EQ(cell(3, iSecond), before);
    EXPECT_TRUE(statusBar(m())->currentMessage().startsWith(u"Blue bullets"_s));
}

// Ctrl+Enter marks the open row protected and opens the next row that is not protected, passing
// over iSecond. In the second part every row from iLinked down is protected, so the search wraps
// to row 1, whose unit 0 is untranslated.
TEST_F(SegmentGrid, CtrlEnterMarksTheRowSafeAndOpensTheNextRowNotSafe)
{
    doc().WriteSegStatus(iSecond - 1, tl::statProtected);
    editor().gotoRow(iHello);
    key(inplace(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(doc().ReadSegStatus(iHello - 1), tl::statProtected);
    // The safe row in between is passed over.
    EXPECT_EQ(editor().currentRow(), iLinked);
    EXPECT_TRUE(session().isModified());
    // The Edit menu's item does the same, and the search goes on from the top.
    for (int r = iLinked; r < grid()->RowCount(); ++r)
        doc().WriteSegStatus(r - 1, tl::statProtected);
    doc().WriteSegStatus(0, tl::statUntranslated);
    editor().gotoRow(iLast);
    // The status is written after the row is opened, so the menu item works on the document's
    // current status.
    doc().WriteSegStatus(iLast - 1, tl::statUntranslated);
    uitest::action(m(), u"mnuMarkSafeNext"_s)->trigger();
    EXPECT_EQ(doc().ReadSegStatus(iLast - 1), tl::statProtected);
    EXPECT_EQ(editor().currentRow(), 1);
}

TEST_F(SegmentGrid, CtrlJGoesToARowNumber)
{
    // The lambda answers the dialog once it is shown: it checks the dialog's object name, replaces
    // the spin box value with 3 and presses Return.
    uitest::whenModalShows([](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), u"dlgGotoRow"_s);
        auto *number = dialog->findChild<QSpinBox *>();
        ASSERT_NE(number, nullptr);
        number->selectAll();
        QTest::keyClicks(number, u"3"_s);
        QTest::keyClick(number, Qt::Key_Return);
    });
    QTest::keyClick(inplace(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(editor().currentRow(), 3);
    // The desktop gives the window back its activation; the editor is where the keys go then.
    uitest::activate(m());
    EXPECT_TRUE(uitest::waitFor([this] { return inplace()->hasFocus(); }));
}

// The title shows "*" before the file name while work is unsaved, and the progress label counts
// translated and safe units. After Hola on iHello and two status cycles on iSecond, Translated is
// 2 and Safe is 1, so a safe unit also counts as translated. With 5 units that reads 40% and 20%.
TEST_F(SegmentGrid, CaptionMarksUnsavedWorkAndStatusBarShowsProgress)
{
    EXPECT_EQ(m().windowTitle(), u"Transloom (page.htm)"_s);
    const int units = doc().SegCount();
    auto *progress = uitest::child<QLabel>(m(), u"outPanelProgress"_s);
    EXPECT_EQ(progress->text(), u"Translated: 0 of %1 (0%)   Safe: 0 (0%)"_s.arg(units));
    editor().gotoRow(iHello);
    QTest::keyClicks(inplace(), u"Hola"_s);
    EXPECT_EQ(m().windowTitle(), u"Transloom (*page.htm)"_s);
    editor().cycleStatus(iSecond);
    editor().cycleStatus(iSecond);
    EXPECT_EQ(progress->text(), u"Translated: 2 of %1 (%2%)   Safe: 1 (%3%)"_s.arg(units)
                                    .arg(qRound(200.0 / units))
                                    .arg(qRound(100.0 / units)));
    // Saving clears the "*" from the title, and the progress label then follows the language
    // switch.
    m().SaveDocument(sPage, false);
    EXPECT_EQ(m().windowTitle(), u"Transloom (page.htm)"_s);
    uitest::clickLanguage(m(), u"Deutsch"_s);
    EXPECT_TRUE(progress->text().startsWith(u"Übersetzt: 2"_s)) << progress->text().toStdString();
}

TEST_F(SegmentGrid, NoProgramForAPageSaysSoNamingTheFileAndGivesTheEditorTheKeys)
{
    // A desktop that records the URL but reports that it could not open it.
    struct TFailingDesktop : uitest::TRecordingDesktop
    {
        bool openUrl(const QUrl &url) override
        {
            opened.append(url);
            return false;
        }
    } none;
    // The failing desktop is used only for this test; the one from run is put back at the end, so
    // the program does not keep a pointer to the local object.
    tl::setDesktop(&none);
    run.ask.answers = {QMessageBox::Ok};
    uitest::button(m(), u"btnSaveAndPreview"_s)->click();
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked.at(0).kind, tl::TMsgKind::Warning);
    // The warning names the page in the platform's native separators, and focus then returns to
    // the in-place editor.
    EXPECT_TRUE(run.ask.asked.at(0).sText.contains(QDir::toNativeSeparators(sPage)))
        << run.ask.asked.at(0).sText.toStdString();
    EXPECT_TRUE(uitest::waitFor([this] { return inplace()->hasFocus(); }));
    tl::setDesktop(&run.desktop);
}

TEST_F(SegmentGrid, RightToLeftTextStartsAtTheRightEdge)
{
    const QString arabic = u"مرحبا بالعالم."_s;
    m().OpenDocument(uitest::writeFile(run.work(u"rtl.htm"_s), uitest::pageOf({arabic})));
    const int row = rowOf(m(), arabic);
    ASSERT_GT(row, 0);
    editor().gotoRow(row);
    settle();
    // The painted ink of the source cell lies in its right half.
    // The leftmost ink of a painted area, which for right-aligned text lies in its right half.
    auto leftmostInk = [](QWidget *w, const QRect &area) {
        const QImage image = w->grab().toImage();
        // The background is sampled near the area's top-left corner; any other colour is ink.
        const QColor background = image.pixelColor(area.left() + 2, area.top() + 3);
        int leftmost = area.right();
        for (int x = area.left() + 2; x < area.right() - 2; ++x)
            for (int y = area.top() + 2; y < area.bottom() - 1; ++y)
                if (image.pixelColor(x, y) != background)
                    leftmost = std::min(leftmost, x);
        return leftmost;
    };
    const QRect source = grid()->CellRect(2, row);
    // Right-aligned ink starts right of the cell's centre.
    EXPECT_GT(leftmostInk(grid()->viewport(), source), source.center().x());
    // The source box too, as the target editors do.
    QWidget *box = sourceBox()->viewport();
    // The first text line of the source box: one font height plus a margin, minus a few pixels at
    // the right edge.
    const QRect firstLine(0, 0, box->width() - 4, QFontMetrics(sourceBox()->font()).height() + 4);
    EXPECT_GT(leftmostInk(box, firstLine), box->width() / 2);
}

// 10050 rows make the row numbers five digits long, and the meta description adds a unit of type
// "description". Both columns must be wide enough for their longest text plus 13 pixels.
TEST_F(SegmentGrid, NumberAndTypeColumnsShowTheirTextsWholeAndCanBeWidened)
{
    QStringList many;
    for (int i = 0; i < 10050; ++i)
        many.append(u"Row %1."_s.arg(i));
    const QString page = uitest::writeFile(
        run.work(u"long.htm"_s),
        uitest::pageOf(many, "<meta name=\"description\" content=\"A long page.\">\r\n"));
    m().OpenDocument(page);
    ASSERT_GT(grid()->RowCount(), 10050);
    const QFontMetrics metrics(grid()->font());
    EXPECT_GE(grid()->ColWidth(0) - 13,
              metrics.horizontalAdvance(QString::number(grid()->RowCount() - 1)));
    EXPECT_GE(grid()->ColWidth(1) - 13, metrics.horizontalAdvance(u"description"_s));
    auto fitted = [this] {
        // The text columns share the grid width less the number and type columns and 25, rounded
        // as qRound does, e.g. (900 - 45 - 67 - 25) / 2 = 381.5, which becomes 382.
        const int text =
            qRound((grid()->width() - grid()->ColWidth(0) - grid()->ColWidth(1) - 25) / 2.0);
        return grid()->ColWidth(2) == text && grid()->ColWidth(3) == text;
    };
    EXPECT_TRUE(fitted());

    // Dragging the type column's right edge in the header widens it; source and target follow.
    const int edge = grid()->ColWidth(0) + 1 + grid()->ColWidth(1);
    const int before = grid()->ColWidth(1);
    QWidget *view = grid()->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(edge, 5));
    // The move is built by hand so that it carries the held left button, which the header drag
    // needs to follow.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, 5),
                     view->mapToGlobal(QPointF(edge + 40, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(edge + 40, 5));
    EXPECT_EQ(grid()->ColWidth(1), before + 40);
    EXPECT_EQ(editor().typeWidth(), before + 40);
    EXPECT_TRUE(fitted());

    // Kept at close, given back at the next start.
    const QSize size = m().size();
    // saveLayout stores the type width under Layout/TypeWidth, which the prefs read must give
    // back.
    m().saveLayout();
    EXPECT_EQ(run.program().prefs().ReadInteger(u"Layout"_s, u"TypeWidth"_s, 0), before + 40);
    // The widths and the window size are changed before restoring, so that restoreLayout has
    // something to bring back.
    editor().setColumnWidths(45, 67);
    m().resize(size.width() - 50, size.height() - 40);
    EXPECT_TRUE(m().restoreLayout());
    EXPECT_EQ(grid()->ColWidth(1), before + 40);
    EXPECT_EQ(m().size(), size);
    EXPECT_TRUE(fitted());
    // A window kept on a larger screen is not brought back.
    run.program().prefs().WriteString(u"Layout"_s, u"Window"_s, u"0,0,90000,90000"_s);
    EXPECT_FALSE(m().restoreLayout());
}

// The window size, both column widths and the splitter sizes are changed, and then the program is
// restarted with the same page. After the restart all of them must come back.
TEST_F(SegmentGrid, LayoutComesBackAfterTheProgramIsEndedAndStartedAgain)
{
    // The translator's own arrangement: a smaller window, wider number and type columns, the
    // boxes higher than the grid.
    const QSize startSize = m().size();
    m().resize(startSize - QSize(60, 50));
    // (never narrower than its captions need)
    const QSize size = m().size();
    // If the minimum size had refused the whole shrink, the window would be unchanged and the test
    // would prove nothing.
    ASSERT_NE(size, startSize);
    editor().setColumnWidths(editor().numberWidth() + 20, editor().typeWidth() + 30);
    const int numberWidth = editor().numberWidth();
    const int typeWidth = editor().typeWidth();
    QList<int> sizes = editor().splitterSizes();
    ASSERT_EQ(sizes.size(), 2);
    // A third of the second pane is moved to the first; the sizes are read back after setting,
    // since the splitter may adjust them.
    const int moved = sizes[1] / 3;
    editor().setSplitterSizes({sizes[0] + moved, sizes[1] - moved});
    sizes = editor().splitterSizes();

    run.restart({sPage});
    ASSERT_EQ(session().docName(), u"page.htm"_s);
    EXPECT_EQ(m().size(), size);
    EXPECT_EQ(editor().numberWidth(), numberWidth);
    EXPECT_EQ(editor().typeWidth(), typeWidth);
    EXPECT_EQ(grid()->ColWidth(0), numberWidth);
    EXPECT_EQ(grid()->ColWidth(1), typeWidth);
    EXPECT_EQ(editor().splitterSizes(), sizes);
}

// The in-place editor's selection is copied into the target box at the same anchor. The box
// without focus paints its highlight in its base colour, so the selection is kept but not shown.
TEST_F(SegmentGrid, TheTargetBoxHoldsTheInplaceEditorsSelectionUnseen)
{
    editor().gotoRow(iSecond);
    key(inplace(), Qt::Key_Tab);
    const QString second = cell(3, iSecond).section(u'\t', 1, 1);
    ASSERT_EQ(selectedText(inplace()), second);
    EXPECT_EQ(selectedText(targetBox()), second);
    EXPECT_EQ(targetBox()->textCursor().anchor(), inplace()->textCursor().anchor());
    // The box the translator is not typing in keeps the selection without showing it.
    const QPalette unseen = targetBox()->palette();
    EXPECT_EQ(unseen.color(QPalette::Active, QPalette::Highlight),
              unseen.color(QPalette::Active, QPalette::Base));
    EXPECT_NE(inplace()->palette().color(QPalette::Active, QPalette::Highlight),
              inplace()->palette().color(QPalette::Active, QPalette::Base));
    // And the other way round.
    targetBox()->setFocus();
    QApplication::processEvents();
    // With focus in the target box, its Tab moves the selection in both boxes, and now the
    // in-place editor hides its highlight.
    key(targetBox(), Qt::Key_Tab);
    EXPECT_EQ(selectedText(inplace()), cell(3, iSecond).section(u'\t', 2, 2));
    EXPECT_EQ(inplace()->palette().color(QPalette::Active, QPalette::Highlight),
              inplace()->palette().color(QPalette::Active, QPalette::Base));
}

TEST_F(SegmentGrid, TypingWhileTheOpenRowIsScrolledAwayBringsItBack)
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many.append(u"Line %1."_s.arg(i));
    m().OpenDocument(uitest::writeFile(run.work(u"many.htm"_s), uitest::pageOf(many)));
    const int row = rowOf(m(), u"Line 3."_s);
    editor().gotoRow(row);
    settle();
    // Scrolling to row 150 takes the open row off screen, which hides the in-place editor.
    grid()->SetTopRow(150);
    settle();
    ASSERT_FALSE(inplace()->isVisible());
    // Keys go to whatever widget has focus, as they would when a translator types after scrolling.
    QTest::keyClicks(QApplication::focusWidget(), u"Zeile"_s);
    settle();
    EXPECT_TRUE(inplace()->isVisible());
    EXPECT_EQ(editor().currentRow(), row);
    EXPECT_TRUE(cell(3, row).contains(u"Zeile"_s)) << cell(3, row).toStdString();
}

// A page whose body holds only an image has no units: no row is open, the editors are off, and a
// click on a cell opens nothing and does not mark the session modified.
TEST_F(SegmentGrid, APageWithoutUnitsHasNoEditableRows)
{
    m().OpenDocument(uitest::writeFile(run.work(u"empty.htm"_s),
                                       "<html><body><img src=\"a.png\"></body></html>\r\n"));
    ASSERT_EQ(session().docName(), u"empty.htm"_s);
    ASSERT_EQ(doc().SegCount(), 0);
    EXPECT_EQ(editor().currentRow(), 0);
    EXPECT_FALSE(inplace()->isVisible());
    EXPECT_FALSE(targetBox()->isEnabled());
    clickCell(3, 5);
    EXPECT_EQ(editor().currentRow(), 0);
    EXPECT_FALSE(session().isModified());
}

TEST_F(SegmentGrid, TheInplaceEditorFitsRowsOfSeveralLines)
{
    const QString longText =
        u"A rather long sentence"_s + QString(u" that wraps and goes on"_s).repeated(14) + u'.';
    m().OpenDocument(uitest::writeFile(run.work(u"long.htm"_s), uitest::pageOf({longText})));
    const int row = rowOf(m(), u"rather long"_s);
    editor().gotoRow(row);
    // At each width the row wraps onto three lines or more. The editor must be at least as tall as
    // its document plus the frame at top and bottom.
    for (const int width : {700, 520, 400}) {
        m().resize(width + 200, 700);
        // settle twice so that the new widths and then the heights they bring are both painted.
        settle();
        settle();
        const QRect cellRect = grid()->CellRect(3, row);
        // Three lines and more, each wholly inside the editor.
        ASSERT_GT(cellRect.height(), 3 * QFontMetrics(inplace()->font()).lineSpacing());
        const int needed =
            qCeil(inplace()->document()->size().height()) + 2 * inplace()->frameWidth();
        EXPECT_GE(inplace()->height(), needed) << width;
    }
}

TEST_F(SegmentGrid, HeadersCountChineseAndJapaneseCharactersAsWords)
{
    m().OpenDocument(uitest::writeFile(
        run.work(u"ja.htm"_s), uitest::pageOf({u"日本語のテキスト。"_s, u"我用Qt编程。"_s})));
    // "Test page" (2) + 8 + 5.
    EXPECT_TRUE(cell(2, 0).startsWith(u"Source Text (15 words)"_s)) << cell(2, 0).toStdString();
}

namespace {

// Walking down a long page with Enter, the translator always sees the two rows after the open
// one, and the open row itself.
TEST(SegmentGridReading, TwoRowsBelowTheOpenRowStayInSight)
{
    uitest::TRunningProgram run;
    QStringList sentences;
    for (int n = 1; n <= 40; ++n)
        sentences.append(u"Sentence number "_s + QString::number(n) + u'.');
    run.main().OpenDocument(uitest::writeFile(run.work(u"long.htm"_s), uitest::pageOf(sentences)));
    uitest::activate(run.main());
    tl::TSegmentEditor &editor = run.main().segmentEditor();
    auto *grid = uitest::child<tl::TStringGrid>(run.main(), u"stGrid"_s);
    auto *inplace = uitest::child<tl::TTargetEditor>(run.main(), u"xmemInplace"_s);
    const int first = uitest::rowOf(run.main(), u"Sentence number 1."_s);
    ASSERT_GT(first, 0);
    editor.gotoRow(first);
    // The page must be longer than the visible rows, or the walk would never scroll.
    ASSERT_LT(grid->VisibleRowCount(), grid->RowCount() - first) << "the page must scroll";
    int scrolled = 0;
    // Stops while two rows below the open one still exist, since the check needs row + 2 to be a
    // real row.
    for (int row = first; row + 2 < grid->RowCount(); ++row) {
        ASSERT_EQ(editor.currentRow(), row);
        const int top = grid->TopRow();
        const int bottom = top + grid->VisibleRowCount() - 1;
        EXPECT_GE(row, top) << "row " << row;
        // The open row must not be above the top row, and the row two below it must be visible.
        EXPECT_LE(row + 2, bottom) << "row " << row << " shows rows " << top << " to " << bottom;
        scrolled = std::max(scrolled, top);
        QTest::keyClick(inplace, Qt::Key_Return);
    }
    // Shows that the walk scrolled past the first screen, so the visibility checks covered
    // scrolled positions.
    EXPECT_GT(scrolled, 1) << "the walk went past the first screen";
}

} // namespace
