/*
 * These tests drive the spell-check dialog through the real main window. A fixture opens a page
 * with a chosen dictionary, presses Ctrl+E in the target editor and answers each stop of the
 * dialog with a scripted action, in order. Each time the dialog is shown, answerStop records what
 * it displays and runs the next answer. It then waits until the dialog shows something else or
 * closes, and queues itself again for the following stop. The tests check the recorded stops, the
 * target texts, the session's modified flag and the messages asked through run->ask; the last test
 * reads the spell-check underlines from the target editors' layouts.
 */
#include "googletest.h"

#include "../aids/aidsTestUtil.h"
#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsHunSpellcheck.h"
#include "clsSegmentEditor.h"
#include "clsTargetEditor.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiOptionsWiring.h"
#include "guiSpellCheck.h"
#include "optionsTestUtil.h"
#include "uiTestUtil.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

using namespace Qt::StringLiterals;
using optionstest::whenShown;

// What the dialog showed at one stop.
struct TStop
{
    // Filled by stop(): the rich text box's plain text, where its selection starts, the selected
    // (flagged) word, the "change to" field and every suggestion in list order; sText with iStart
    // is what tells one stop from the next in answerStop.
    QString sText;
    int iStart = 0;
    QString sSelected;
    QString sChangeTo;
    QStringList tsSuggestions;
};

// Each test opens a page, optionally places the grid on a row, then calls spellCheck with one
// answer per expected stop and inspects `stops` afterwards.
class SpellCheckRun : public optionstest::TOptionsFixture
{
protected:
    tl::TfrmSpellChecker &dialog() { return wiring().spellChecker(); }

    // The dictionary goes into the settings before the base fixture opens the page, so the
    // spell-check run reads that value; the first test passes "-" and a missing-dictionary test
    // passes an unknown name.
    void openPage(const QByteArray &bytes, const QString &dictionary)
    {
        m().settings().sDictionary = dictionary;
        TOptionsFixture::openPage(bytes);
    }

    // A snapshot of the dialog as it is now; answerStop compares two snapshots to notice that the
    // dialog has moved on.
    TStop stop()
    {
        tl::TfrmSpellChecker &d = dialog();
        QStringList suggestions;
        for (int i = 0; i < d.xSuggestions->count(); ++i)
            suggestions.append(d.xSuggestions->item(i)->text());
        return {d.xRichText->toPlainText(), d.xRichText->textCursor().selectionStart(),
                d.xRichText->textCursor().selectedText(), d.edtChangeTo->text(), suggestions};
    }

    // Ctrl+E in the target editor; each of `answers` is run at one stop of the dialog, in turn,
    // after the stop was recorded in `stops`.
    void spellCheck(const QList<std::function<void(tl::TfrmSpellChecker &)>> &answers)
    {
        // Clearing `stops` makes each call record only its own run; SkipAllHoldsForThisRunOnly
        // relies on this when it counts the second run's stops from zero.
        answersLeft = answers;
        stops.clear();
        // The handler is registered before the key press, so the first showing of the dialog is
        // answered.
        armDialog();
        m().activateWindow();
        // Ctrl+E only reaches the editor once the main window is the active window.
        EXPECT_TRUE(uitest::waitFor([this] { return QApplication::activeWindow() == &m(); }));
        editor().FocusActiveEditor();
        // If no widget has focus, the key goes to the main window itself.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &m(), Qt::Key_E, Qt::ControlModifier);
        // Whatever is still armed is not needed.
        answersLeft.clear();
    }

    void armDialog()
    {
        whenShown(&dialog(), [this] { answerStop(); });
    }

    void answerStop()
    {
        stops.append(stop());
        // A stop with no answer left fails the test and closes the dialog, so the run cannot hang
        // waiting for input.
        if (answersLeft.isEmpty()) {
            ADD_FAILURE() << "unexpected stop at " << stops.last().sSelected.toStdString();
            QTest::mouseClick(dialog().btnClose, Qt::LeftButton);
            return;
        }
        // A desktop activates the modal dialog; the headless platform is told to.
        dialog().activateWindow();
        EXPECT_TRUE(uitest::waitFor([this] { return QApplication::activeWindow() == &dialog(); }));
        // Answers are taken from the front, so the n-th answer meets the n-th stop.
        const auto answer = answersLeft.takeFirst();
        answer(dialog());
        // The next stop is shown in the same window, which stays open. A button pressed by its
        // accelerator clicks a moment later, so the next stop is the first that differs.
        const TStop answered = stops.last();
        // The result is not checked: if an answer changes nothing visible, the wait only times out
        // and the code goes on to the visibility test below.
        uitest::waitFor([&] {
            const TStop now = stop();
            return !dialog().isVisible() || now.sText != answered.sText ||
                   now.iStart != answered.iStart;
        });
        // The dialog stays open between stops, so it is not shown anew; the next answer is queued
        // on the event loop instead, and checked again there because the dialog may have closed in
        // between.
        if (dialog().isVisible())
            QTimer::singleShot(0, &dialog(), [this] {
                if (dialog().isVisible())
                    answerStop();
            });
    }

    // A plain left click, used by answers that press a dialog button directly instead of its
    // accelerator.
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QList<std::function<void(tl::TfrmSpellChecker &)>> answersLeft;
    QList<TStop> stops;
};

// With dictionary "-", Ctrl+E shows no stop and asks nothing; it opens the options on the
// spell-check page and leaves the text unchanged.
TEST_F(SpellCheckRun, WithoutADictionaryTheOptionsOpenOnTheSpellCheckerPage)
{
    openPage(uitest::pageOf({u"A speling mistake."_s}), u"-"_s);
    QWidget *page = optionsPageOpenedBy([this] { spellCheck({}); });
    EXPECT_EQ(page, options().tabSpellCheck);
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), u"speling"_s)), u"A speling mistake."_s);
    EXPECT_TRUE(run->ask.asked.isEmpty());
}

// The run starts at the "speling" row and wraps round to the first row; Change uses the clicked
// suggestion, Alt+S skips, and one completion message is answered with Ok.
TEST_F(SpellCheckRun, RunsFromTheCurrentRowRoundToItAndChangesWithASuggestion)
{
    openPage(uitest::pageOf({u"The first mistakke."_s, u"All is well."_s, u"A speling mistake."_s,
                             u"Fine again."_s}),
             aidstest::english);
    const int start = uitest::rowOf(editor(), u"speling"_s);
    ASSERT_GT(start, 0);
    editor().gotoRow(start);
    run->ask.answers = {QMessageBox::Ok};
    spellCheck({[](tl::TfrmSpellChecker &d) {
                    // A click on the suggestion, then Alt+C.
                    const QList<QListWidgetItem *> items =
                        d.xSuggestions->findItems(u"spelling"_s, Qt::MatchExactly);
                    ASSERT_FALSE(items.isEmpty());
                    QTest::mouseClick(d.xSuggestions->viewport(), Qt::LeftButton, {},
                                      d.xSuggestions->visualItemRect(items.first()).center());
                    EXPECT_EQ(d.edtChangeTo->text(), u"spelling"_s);
                    QTest::keyClick(&d, Qt::Key_C, Qt::AltModifier);
                },
                [](tl::TfrmSpellChecker &d) { QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier); }});
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[0].sText, u"A speling mistake."_s);
    EXPECT_EQ(stops[0].sSelected, u"speling"_s);
    // Before any answer, the "change to" field holds the flagged word itself.
    EXPECT_EQ(stops[0].sChangeTo, u"speling"_s);
    // After the last row comes the first.
    EXPECT_EQ(stops[1].sSelected, u"mistakke"_s);
    EXPECT_EQ(editor().targetText(start), u"A spelling mistake."_s);
    EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), u"first"_s)), u"The first mistakke."_s);
    EXPECT_TRUE(m().session().isModified());
    // After the run the grid is back on the row where it started.
    EXPECT_EQ(editor().currentRow(), start);
    ASSERT_EQ(run->ask.asked.size(), 1);
    EXPECT_EQ(run->ask.asked.at(0).sText, u"Spell Check Complete."_s);
}

// Close ends the run after one correction: the changed word stays and the later row is never
// reached.
TEST_F(SpellCheckRun, CloseKeepsTheCorrectionsSoFarAndTheMarkupPlaces)
{
    openPage("<html><body>\r\n<p>Ths is <b>bold</b> and wrd here.</p>\r\n"
             "<p>Nevr visited.</p>\r\n</body></html>\r\n",
             aidstest::english);
    const int row = uitest::rowOf(editor(), u"Ths"_s);
    ASSERT_GT(row, 0);
    const QString before = editor().targetText(row);
    // The bold markup shows as two tab characters in the target text; after the change the count
    // must still be two, so the markup keeps its places.
    ASSERT_EQ(before.count(u'\t'), 2);
    editor().gotoRow(row);
    spellCheck({[](tl::TfrmSpellChecker &d) {
                    // The field is cleared and retyped, so Change uses typed text rather than a
                    // suggestion.
                    d.edtChangeTo->clear();
                    QTest::keyClicks(d.edtChangeTo, u"This"_s);
                    click(d.btnChange);
                },
                [](tl::TfrmSpellChecker &d) { click(d.btnClose); }});
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[1].sSelected, u"wrd"_s);
    QString expected = before;
    expected.replace(u"Ths"_s, u"This"_s);
    EXPECT_EQ(editor().targetText(row), expected);
    EXPECT_EQ(editor().targetText(row).count(u'\t'), 2);
    EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), u"Nevr"_s)), u"Nevr visited."_s);
    // Only a completed run reports; a closed one asks nothing.
    EXPECT_TRUE(run->ask.asked.isEmpty()); // no completion message after Close
}

// Skip All passes the word in both rows during one run, yet the next run stops at it again.
TEST_F(SpellCheckRun, SkipAllHoldsForThisRunOnly)
{
    openPage(uitest::pageOf({u"Qwzxy one."_s, u"Qwzxy two."_s}), aidstest::english);
    editor().gotoRow(1);
    run->ask.answers = {QMessageBox::Ok};
    spellCheck({[](tl::TfrmSpellChecker &d) { click(d.btnSkipAll); }});
    // One stop although "Qwzxy" occurs in two rows.
    EXPECT_EQ(stops.size(), 1);
    ASSERT_EQ(run->ask.asked.size(), 1);

    // No message answer is queued here; the run is closed at its first stop.
    spellCheck({[](tl::TfrmSpellChecker &d) { click(d.btnClose); }});
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0].sSelected, u"Qwzxy"_s);
}

// Change All fixes "Fehlr" in both rows, Add accepts "Quillmarsch" from then on, and Alt+K answers
// the last stop.
TEST_F(SpellCheckRun, GermanPageChangeAllAndAddedWordsOutliveTheProgram)
{
    openPage(uitest::pageOf({u"Die Größe ist ein Fehlr."_s, u"Noch ein Fehlr und Quillmarsch."_s}),
             aidstest::german);
    editor().gotoRow(uitest::rowOf(editor(), u"Größe"_s));
    run->ask.answers = {QMessageBox::Ok};
    spellCheck({[](tl::TfrmSpellChecker &d) {
                    EXPECT_TRUE(d.xSuggestions->findItems(u"Fehler"_s, Qt::MatchExactly).size());
                    d.edtChangeTo->setText(u"Fehler"_s);
                    click(d.btnChangeAll);
                },
                [](tl::TfrmSpellChecker &d) { click(d.btnAdd); },
                // The page's English title comes last.
                [](tl::TfrmSpellChecker &d) { QTest::keyClick(&d, Qt::Key_K, Qt::AltModifier); }});
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops[0].sSelected, u"Fehlr"_s);
    EXPECT_EQ(stops[1].sSelected, u"Quillmarsch"_s);
    // The stops come in the order Fehlr, Quillmarsch, then the title word "page".
    EXPECT_EQ(stops[2].sSelected, u"page"_s);
    EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), u"Größe"_s)),
              u"Die Größe ist ein Fehler."_s);
    EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), u"Noch"_s)),
              u"Noch ein Fehler und Quillmarsch."_s);

    // Another engine, as in the next run of the program, knows the added word.
    tl::THunSpellcheck next;
    // A fresh engine loading the same German dictionary accepts the added word, so Add stored it
    // beyond the engine the dialog used.
    ASSERT_TRUE(next.SetDictionary(aidstest::german));
    EXPECT_TRUE(next.IsCorrect(u"Quillmarsch"));
}

// An unknown dictionary name gives a warning that is answered with Ok, then the options open on
// the spell-check page.
TEST_F(SpellCheckRun, AMissingDictionaryEndsTheRunAndOpensTheOptions)
{
    openPage(uitest::pageOf({u"A speling mistake."_s}), u"Klingon (Qo'noS)"_s);
    run->ask.answers = {QMessageBox::Ok};
    QWidget *page = optionsPageOpenedBy([this] { spellCheck({}); });
    ASSERT_EQ(run->ask.asked.size(), 1);
    EXPECT_EQ(run->ask.asked.at(0).kind, tl::TMsgKind::Warning);
    EXPECT_THAT(run->ask.asked.at(0).sText.toStdString(),
                ::testing::HasSubstr("Current dictionary may not be compatible."));
    EXPECT_EQ(page, options().tabSpellCheck);
}

// The target editors' underlined ranges.
QStringList underlined(const tl::TTargetEditor *box)
{
    // Walks every block and keeps the text of each range whose format uses the spell-check
    // underline; these ranges come from the block layouts' formats, not from the document's
    // character formats.
    QStringList words;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words.append(block.text().mid(range.start, range.length));
    return words;
}

// Both the in-place editor and memTarget underline the current row's misspelled words; the
// underline follows row changes and fresh typing.
TEST_F(SpellCheckRun, MisspelledWordsAreUnderlinedAsTheTranslatorTypes)
{
    openPage(uitest::pageOf({u"A speling mistake."_s, u"All is well."_s}), aidstest::english);
    auto *inplace = uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s);
    auto *target = uitest::child<tl::TTargetEditor>(m(), u"memTarget"_s);
    editor().gotoRow(uitest::rowOf(editor(), u"speling"_s));
    EXPECT_EQ(underlined(inplace), QStringList{u"speling"_s});
    EXPECT_EQ(underlined(target), QStringList{u"speling"_s});
    // Underlining is no edit.
    EXPECT_FALSE(m().session().isModified());

    editor().gotoRow(uitest::rowOf(editor(), u"well"_s));
    // Moving to a correct row clears the underlines left from the previous row.
    EXPECT_TRUE(underlined(inplace).isEmpty());
    inplace->setFocus();
    QTest::keyClick(inplace, Qt::Key_End);
    // The typed word is underlined as it appears; the edit, unlike the underlining, marks the
    // session modified.
    QTest::keyClicks(inplace, u" Truely"_s);
    EXPECT_EQ(underlined(inplace), QStringList{u"Truely"_s});
    EXPECT_TRUE(m().session().isModified());
}

} // namespace
