/*
 * Exercises TTargetEditor, a text edit that shows each tab of a loaded text as a blue, protected
 * bullet mark and gives the text back with tabs. A shown fixture editor with a fixed font provides
 * real layout, so positions turn into points for mouse presses and drags. Helpers set the cursor,
 * read one character's format and find a character or boundary on screen. Table-driven tests check
 * that loading round-trips, that keys, clipboard, input method, drops and undo do not remove or
 * add a mark, and that dragging moves a mark only between its neighbours. Other tests cover Tab
 * and row keys, function keys, signals, mirroring and the pop-up menu.
 */
#include "googletest.h"

#include "clsTargetEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using tl::TTargetEditor;

// The exact colour a mark's text must have; isBlueAt compares foregrounds with it.
const QColor blue(0x00, 0x00, 0xFF);

// Table rows carry a name: the test's name and what a failure prints.
using tltest::PrintTo;

// One shown editor per test, so that layout, hit tests and mouse positions are real.
class TargetEditorTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A fresh editor per test, owned here, with a fixed font family and size so on-screen
        // positions do not depend on the default font.
        editor = std::make_unique<TTargetEditor>();
        editor->setDefaultFont(QFont(u"DejaVu Sans"_s, 12));
        editor->resize(420, 140);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    TTargetEditor &ed() { return *editor; }
    // storedText gives the text with marks as tabs, the form the tests compare with what was
    // loaded.
    QString stored() const { return editor->storedText(); }
    QString selected() const { return editor->textCursor().selectedText(); }

    void select(int anchor, int position)
    {
        // Anchor and position are set separately, so a test can make a backward selection by
        // passing anchor greater than position.
        QTextCursor cursor(editor->document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    void caret(int position) { select(position, position); }

    // Format of the character at `position`.
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        // Selecting one character makes charFormat return that character's format; at a bare caret
        // it would give the format of the character before it.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }
    bool isProtectedAt(int position) const
    {
        return formatAt(position).boolProperty(TTargetEditor::ProtectedProperty);
    }
    bool isBlueAt(int position) const { return formatAt(position).foreground().color() == blue; }

    QRect caretRect(int position) const
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        return editor->cursorRect(cursor);
    }
    // A point on the character at `position`, as a user would aim at it.
    QPoint onChar(int position) const
    {
        const QRect left = caretRect(position);
        const QRect right = caretRect(position + 1);
        // Midway between the caret positions on either side, 2 pixels to the right, at the line's
        // vertical centre.
        return {(left.x() + right.x()) / 2 + 2, left.center().y()};
    }
    // A point on the boundary before `position`.
    QPoint atBoundary(int position) const
    {
        const QRect rect = caretRect(position);
        // The left edge of the caret rectangle, so a release there maps back to that position.
        return {rect.x(), rect.center().y()};
    }

    QWidget *view() const { return editor->viewport(); }
    void mouseMove(const QPoint &pos, Qt::MouseButtons buttons)
    {
        // The held buttons are set explicitly, so a test can send a move whose buttons no longer
        // include the one pressed.
        QMouseEvent move(QEvent::MouseMove, pos, view()->mapToGlobal(pos), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
    }

    std::unique_ptr<TTargetEditor> editor;
};

// Joins the shown-editor fixture with a row type, giving each table its own parameterised suite.
template <class Row>
class TableTest : public TargetEditorTest, public ::testing::WithParamInterface<Row>
{
};

// ---- Loading and the stored form -----------------------------------------------------------

TEST_F(TargetEditorTest, ThreePartsShowTwoBlueProtectedBullets)
{
    ed().loadText(u"a\tb\tc"_s);
    EXPECT_EQ(ed().toPlainText(), u"a\u2022b\u2022c"_s);
    // Each bullet is one character, so for "a\tb\tc" the marks sit at 1 and 3 and the text at 0, 2
    // and 4.
    EXPECT_EQ(ed().markPositions(), QList<int>({1, 3}));
    for (const int mark : {1, 3}) {
        EXPECT_TRUE(isProtectedAt(mark)) << mark;
        EXPECT_TRUE(isBlueAt(mark)) << mark;
    }
    for (const int text : {0, 2, 4}) {
        EXPECT_FALSE(isProtectedAt(text)) << text;
        EXPECT_FALSE(isBlueAt(text)) << text;
    }
    EXPECT_EQ(stored(), u"a\tb\tc"_s);

    // SelectPart takes a position inside a part and selects that part alone, without the marks
    // around it.
    ed().SelectPart(0);
    EXPECT_EQ(selected(), u"a"_s);
    ed().SelectPart(2);
    EXPECT_EQ(selected(), u"b"_s);
    ed().SelectPart(4);
    EXPECT_EQ(selected(), u"c"_s);
}

struct TRoundTrip
{
    const char *name;
    QString text;
};

using StoredFormTest = TableTest<TRoundTrip>;

// Opening a row writes the editor's text back into the cell, so any difference between what
// was loaded and what comes back would silently change the page.
TEST_P(StoredFormTest, LoadedTextComesBackUnchanged)
{
    const QString text = GetParam().text;
    ed().loadText(text);
    EXPECT_EQ(stored(), text);
    // Each tab becomes exactly one mark and nothing else does. The text stays one block, so line
    // breaks and separators come back unchanged without splitting the document.
    EXPECT_EQ(ed().markPositions().size(), text.count(u'\t'));
    EXPECT_EQ(ed().document()->blockCount(), 1);
}

// The rows mix tabs with characters an editor could confuse with its own: a typed bullet, tabs at
// the ends or side by side, CR, LF and both Unicode separators, a surrogate pair, the
// noncharacters U+FDD0 and U+FDD1, and a trailing line break.
INSTANTIATE_TEST_SUITE_P(Texts, StoredFormTest,
                         ::testing::Values(TRoundTrip{"empty", QString()},
                                           TRoundTrip{"plain", u"Hello world"_s},
                                           TRoundTrip{"three_parts", u"a\tb\tc"_s},
                                           TRoundTrip{"marks_at_both_ends", u"\tmiddle\t"_s},
                                           TRoundTrip{"adjacent_marks", u"a\t\tb"_s},
                                           TRoundTrip{"only_marks", u"\t\t\t"_s},
                                           TRoundTrip{"typed_bullet_stays", u"a \u2022 b\tc"_s},
                                           TRoundTrip{"crlf", u"one\r\ntwo\tthree"_s},
                                           TRoundTrip{"lone_cr_and_lf", u"a\rb\nc"_s},
                                           TRoundTrip{"paragraph_separator", u"a\u2029b"_s},
                                           TRoundTrip{"line_separator", u"a\u2028b"_s},
                                           TRoundTrip{"no_break_space", u"10\u00A0km\tx"_s},
                                           TRoundTrip{"surrogate_pair", u"a\U0001F600\tb"_s},
                                           TRoundTrip{"frame_characters", u"\uFDD0x\uFDD1"_s},
                                           TRoundTrip{"trailing_line_break", u"end\n"_s}),
                         tltest::TRowName());

// ---- Protection ----------------------------------------------------------------------------

struct TEditCase
{
    const char *name;
    QString text;
    int anchor;
    int position;
    // act runs on the selection from anchor to position. expected is the stored text afterwards;
    // when it equals text, the action must have been refused.
    std::function<void(TTargetEditor &)> act;
    QString expected;
};

void press(TTargetEditor &e, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // keyClick sends a press and a release to the editor itself.
    QTest::keyClick(&e, key, mods);
}

std::function<void(TTargetEditor &)> pressing(Qt::Key key,
                                              Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return [key, mods](TTargetEditor &e) { press(e, key, mods); };
}

using EditKeyTest = TableTest<TEditCase>;

TEST_P(EditKeyTest, ChangesOnlyWhatIsAllowed)
{
    const TEditCase &row = GetParam();
    // Paste rows read this known clipboard text.
    QGuiApplication::clipboard()->setText(u"zz"_s);
    ed().loadText(row.text);
    select(row.anchor, row.position);
    QSignalSpy edited(&ed(), &TTargetEditor::editedByUser);
    row.act(ed());
    EXPECT_EQ(stored(), row.expected);
    EXPECT_EQ(ed().markPositions().size(), row.expected.count(u'\t'));
    // A changing action emits editedByUser once, and a refused one never emits it.
    EXPECT_EQ(edited.count(), row.expected == row.text ? 0 : 1);
}

const auto backspace = pressing(Qt::Key_Backspace);
const auto del = pressing(Qt::Key_Delete);
// keyClicks types the string one key at a time.
const auto typeX = [](TTargetEditor &e) { QTest::keyClicks(&e, u"x"_s); };

// Backspace at 3 and Delete at 2 would each remove a mark and do nothing, and the Ctrl word
// deletions from 0 and 3 change nothing either. Any selection holding a mark, even just the mark
// at 2..3, refuses typing, cut, Shift+Delete, paste and Shift+Insert, while the plain selections
// 3..5 and 6..8 behave normally. Enter and Tab insert nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeyTest,
    ::testing::Values(
        // "ab<mark>cd<mark>ef": marks at 2 and 5.
        TEditCase{"backspace_at_part_start", u"ab\tcd\tef"_s, 3, 3, backspace, u"ab\tcd\tef"_s},
        TEditCase{"backspace_inside_part", u"ab\tcd\tef"_s, 4, 4, backspace, u"ab\td\tef"_s},
        TEditCase{"delete_before_mark", u"ab\tcd\tef"_s, 2, 2, del, u"ab\tcd\tef"_s},
        TEditCase{"delete_inside_part", u"ab\tcd\tef"_s, 3, 3, del, u"ab\td\tef"_s},
        TEditCase{"delete_word_before_mark", u"ab\tcd\tef"_s, 0, 0,
                  pressing(Qt::Key_Delete, Qt::ControlModifier), u"ab\tcd\tef"_s},
        TEditCase{"backspace_word_after_mark", u"ab\tcd\tef"_s, 3, 3,
                  pressing(Qt::Key_Backspace, Qt::ControlModifier), u"ab\tcd\tef"_s},
        TEditCase{"backspace_selection_with_mark", u"ab\tcd\tef"_s, 1, 4, backspace,
                  u"ab\tcd\tef"_s},
        TEditCase{"delete_selection_with_mark", u"ab\tcd\tef"_s, 4, 1, del, u"ab\tcd\tef"_s},
        TEditCase{"typing_over_mark", u"ab\tcd\tef"_s, 1, 4, typeX, u"ab\tcd\tef"_s},
        TEditCase{"typing_over_only_a_mark", u"ab\tcd\tef"_s, 2, 3, typeX, u"ab\tcd\tef"_s},
        TEditCase{"typing_over_plain_selection", u"ab\tcd\tef"_s, 3, 5, typeX, u"ab\tx\tef"_s},
        TEditCase{"cut_over_mark", u"ab\tcd\tef"_s, 1, 4, pressing(Qt::Key_X, Qt::ControlModifier),
                  u"ab\tcd\tef"_s},
        TEditCase{"shift_delete_over_mark", u"ab\tcd\tef"_s, 1, 4,
                  pressing(Qt::Key_Delete, Qt::ShiftModifier), u"ab\tcd\tef"_s},
        TEditCase{"cut_plain_selection", u"ab\tcd\tef"_s, 3, 5,
                  pressing(Qt::Key_X, Qt::ControlModifier), u"ab\t\tef"_s},
        TEditCase{"paste_over_mark", u"ab\tcd\tef"_s, 1, 4,
                  pressing(Qt::Key_V, Qt::ControlModifier), u"ab\tcd\tef"_s},
        TEditCase{"shift_insert_over_mark", u"ab\tcd\tef"_s, 1, 4,
                  pressing(Qt::Key_Insert, Qt::ShiftModifier), u"ab\tcd\tef"_s},
        TEditCase{"paste_over_plain_selection", u"ab\tcd\tef"_s, 6, 8,
                  pressing(Qt::Key_V, Qt::ControlModifier), u"ab\tcd\tzz"_s},
        TEditCase{"enter_inserts_nothing", u"ab\tcd"_s, 1, 1, pressing(Qt::Key_Return),
                  u"ab\tcd"_s},
        TEditCase{"shift_enter_inserts_nothing", u"ab\tcd"_s, 1, 1,
                  pressing(Qt::Key_Return, Qt::ShiftModifier), u"ab\tcd"_s},
        TEditCase{"tab_inserts_nothing", u"ab\tcd"_s, 4, 4, pressing(Qt::Key_Tab), u"ab\tcd"_s},
        TEditCase{"ctrl_tab_inserts_nothing", u"ab\tcd"_s, 4, 4,
                  pressing(Qt::Key_Tab, Qt::ControlModifier), u"ab\tcd"_s},
        TEditCase{"arrows_and_home_end", u"ab\tcd"_s, 1, 1,
                  [](TTargetEditor &e) {
                      // Moving keys leave the text alone and emit no edit signal.
                      press(e, Qt::Key_Right);
                      press(e, Qt::Key_Left);
                      press(e, Qt::Key_End);
                      press(e, Qt::Key_Home);
                  },
                  u"ab\tcd"_s}),
    tltest::TRowName());

TEST_F(TargetEditorTest, PastedLineBreaksAndTabsBecomeSpaces)
{
    ed().loadText(u"ab\tcd"_s);
    caret(5);
    // The CR LF pair becomes one space, and the tab and trailing LF one space each, so
    // "x\r\ny\tz\n" arrives as "x y z " with no new mark or block.
    QGuiApplication::clipboard()->setText(u"x\r\ny\tz\n"_s);
    press(ed(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(stored(), u"ab\tcdx y z "_s);
    EXPECT_EQ(ed().markPositions(), QList<int>({2}));
    EXPECT_EQ(ed().document()->blockCount(), 1);
}

TEST_F(TargetEditorTest, TypedTextAfterAMarkTakesTheDefaultFormat)
{
    // A plain QTextEdit gives typed text the format of the character before it; here text typed
    // after a mark must lose the mark's protection and colour.
    ed().loadText(u"ab\tcd\t"_s);
    caret(3);
    // Typing "xy" moves the second mark from 5 to 7, so 8 is the position after it.
    QTest::keyClicks(&ed(), u"xy"_s);
    caret(8); // after the final mark
    QTest::keyClicks(&ed(), u"z"_s);
    EXPECT_EQ(stored(), u"ab\txycd\tz"_s);
    for (const int typed : {3, 4, 8}) {
        EXPECT_FALSE(isProtectedAt(typed)) << typed;
        EXPECT_FALSE(isBlueAt(typed)) << typed;
    }
}

TEST_F(TargetEditorTest, TypingOverABackwardSelectionAfterAMarkTakesTheDefaultFormat)
{
    ed().loadText(u"ab\tcd"_s);
    select(5, 3); // "cd", the caret next to the mark
    // The cursor's position is 3, right after the mark, so the replacement would take the mark's
    // format unless the editor resets it.
    QTest::keyClicks(&ed(), u"q"_s);
    EXPECT_EQ(stored(), u"ab\tq"_s);
    EXPECT_FALSE(isProtectedAt(3));
    EXPECT_FALSE(isBlueAt(3));
}

TEST_F(TargetEditorTest, TypedBulletStaysABullet)
{
    ed().loadText(u"ab\tcd"_s);
    caret(3);
    // A key that types a character outside Latin-1, as a keyboard layout or compose key would.
    QKeyEvent bullet(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u2022"_s);
    QApplication::sendEvent(&ed(), &bullet);
    EXPECT_EQ(stored(), u"ab\t\u2022cd"_s);
    EXPECT_EQ(ed().markPositions(), QList<int>({2}));
}

TEST_F(TargetEditorTest, DropIsRefused)
{
    ed().loadText(u"ab\tcd"_s);
    select(1, 4);
    QMimeData data;
    data.setText(u"dropped"_s);
    const QPoint at = onChar(3);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    // The drag-enter is left unaccepted, and even a drop sent anyway changes nothing.
    QApplication::sendEvent(view(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &drop);
    EXPECT_EQ(stored(), u"ab\tcd"_s);
    EXPECT_FALSE(ed().acceptDrops());
}

TEST_F(TargetEditorTest, InputMethodCommitRespectsMarks)
{
    ed().loadText(u"ab\tcd"_s);
    caret(3);
    QInputMethodEvent commit;
    commit.setCommitString(u"\u00E9\t"_s);
    // A committed string follows the typing rules: its tab becomes a space and it takes the
    // default format.
    QApplication::sendEvent(&ed(), &commit);
    EXPECT_EQ(stored(), u"ab\t\u00E9 cd"_s);
    EXPECT_FALSE(isProtectedAt(3));
    EXPECT_FALSE(isBlueAt(3));

    select(1, 4);
    QInputMethodEvent over;
    over.setCommitString(u"x"_s);
    // A commit over a selection holding the mark is refused whole.
    QApplication::sendEvent(&ed(), &over);
    EXPECT_EQ(stored(), u"ab\t\u00E9 cd"_s);
}

// ---- Undo ----------------------------------------------------------------------------------

struct TUndoCase
{
    const char *name;
    // prepare receives the fixture so it can use the cursor helpers; expected is the stored text
    // after one Ctrl+Z.
    std::function<void(TargetEditorTest &, TTargetEditor &)> prepare;
    QString expected;
};

using UndoTest = TableTest<TUndoCase>;

TEST_P(UndoTest, CannotBringBackOrDeleteAMark)
{
    GetParam().prepare(*this, ed());
    press(ed(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(), GetParam().expected);
    EXPECT_EQ(ed().markPositions().size(), GetParam().expected.count(u'\t'));
}

// Loading leaves nothing to undo, so Ctrl+Z keeps the latest load. After a typed "x" and a refused
// Backspace, undo removes only the x, and cut text comes back. A mark removed or added straight
// through a QTextCursor stays removed or added, and the added one counts as a mark.
INSTANTIATE_TEST_SUITE_P(
    Steps, UndoTest,
    ::testing::Values(TUndoCase{"load_is_not_undone",
                                [](TargetEditorTest &, TTargetEditor &e) { e.loadText(u"a\tb"_s); },
                                u"a\tb"_s},
                      TUndoCase{"earlier_load_is_not_restored",
                                [](TargetEditorTest &, TTargetEditor &e) {
                                    e.loadText(u"plain"_s);
                                    e.loadText(u"a\tb"_s);
                                },
                                u"a\tb"_s},
                      TUndoCase{"typing_is_undone_mark_stays",
                                [](TargetEditorTest &fixture, TTargetEditor &e) {
                                    e.loadText(u"ab\tcd"_s);
                                    fixture.caret(3);
                                    QTest::keyClicks(&e, u"x"_s);
                                    fixture.caret(3);
                                    press(e, Qt::Key_Backspace); // refused
                                },
                                u"ab\tcd"_s},
                      TUndoCase{"cut_text_comes_back",
                                [](TargetEditorTest &fixture, TTargetEditor &e) {
                                    e.loadText(u"ab\tcd"_s);
                                    fixture.select(3, 5);
                                    press(e, Qt::Key_X, Qt::ControlModifier);
                                },
                                u"ab\tcd"_s},
                      TUndoCase{"mark_removed_outside_the_editor",
                                [](TargetEditorTest &, TTargetEditor &e) {
                                    e.loadText(u"ab\tcd"_s);
                                    QTextCursor cursor(e.document());
                                    cursor.setPosition(2);
                                    cursor.setPosition(3, QTextCursor::KeepAnchor);
                                    cursor.removeSelectedText();
                                },
                                u"abcd"_s},
                      TUndoCase{"mark_added_outside_the_editor",
                                [](TargetEditorTest &, TTargetEditor &e) {
                                    e.loadText(u"abcd"_s);
                                    QTextCharFormat format;
                                    format.setProperty(TTargetEditor::ProtectedProperty, true);
                                    QTextCursor cursor(e.document());
                                    cursor.setPosition(2);
                                    cursor.insertText(QString(QChar(TTargetEditor::TagMark)),
                                                      format);
                                },
                                u"ab\tcd"_s}),
    tltest::TRowName());

TEST_F(TargetEditorTest, RedoRestoresTypedText)
{
    ed().loadText(u"ab\tcd"_s);
    caret(5);
    QTest::keyClicks(&ed(), u"xy"_s);
    press(ed(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(), u"ab\tcd"_s);
    // Ctrl+Y belongs to the window (Copy Selected); Redo is Ctrl+Shift+Z.
    press(ed(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stored(), u"ab\tcd"_s);
    // Typing "xy" was undone in one step and comes back in one step.
    press(ed(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored(), u"ab\tcdxy"_s);
}

// ---- Parts and keys ------------------------------------------------------------------------

TEST_F(TargetEditorTest, TabStepsThroughThePartsThenAsksForTheNextRow)
{
    ed().loadText(u"a\tbb\tccc"_s);
    ed().SelectPart(0);
    QSignalSpy next(&ed(), &TTargetEditor::nextRowRequested);
    QSignalSpy part(&ed(), &TTargetEditor::partChanged);
    EXPECT_EQ(selected(), u"a"_s);
    // Tab selects the next part. From the last part it keeps the selection and emits
    // nextRowRequested, with the text unchanged.
    press(ed(), Qt::Key_Tab);
    EXPECT_EQ(selected(), u"bb"_s);
    press(ed(), Qt::Key_Tab);
    EXPECT_EQ(selected(), u"ccc"_s);
    EXPECT_EQ(next.count(), 0);
    press(ed(), Qt::Key_Tab);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(selected(), u"ccc"_s);
    EXPECT_EQ(part.count(), 3); // one per released Tab
    EXPECT_EQ(stored(), u"a\tbb\tccc"_s);
}

TEST_F(TargetEditorTest, TabFromACaretInsideAPartSelectsTheNextPart)
{
    ed().loadText(u"a\tbb\tccc"_s);
    caret(3); // inside "bb"
    press(ed(), Qt::Key_Tab);
    EXPECT_EQ(selected(), u"ccc"_s);
}

TEST_F(TargetEditorTest, ShiftTabStepsBackThenAsksForThePreviousRow)
{
    ed().loadText(u"a\tbb\tccc"_s);
    ed().selectLastPart();
    EXPECT_EQ(selected(), u"ccc"_s);
    QSignalSpy previous(&ed(), &TTargetEditor::previousRowRequested);
    // Shift+Tab may arrive as Key_Tab or Key_Backtab with Shift held, and both step back. At the
    // first part previousRowRequested carries true, where the row keys below carry false.
    press(ed(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), u"bb"_s);
    press(ed(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), u"a"_s);
    EXPECT_EQ(previous.count(), 0);
    press(ed(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(previous.count(), 1);
    EXPECT_TRUE(previous.at(0).at(0).toBool());
    EXPECT_EQ(stored(), u"a\tbb\tccc"_s);
}

TEST_F(TargetEditorTest, ShiftTabFromInsideTheFirstPartSelectsIt)
{
    ed().loadText(u"abc\tde"_s);
    // Caret 2 is inside the first part "abc", so Shift+Tab selects it instead of leaving the row.
    caret(2);
    QSignalSpy previous(&ed(), &TTargetEditor::previousRowRequested);
    press(ed(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), u"abc"_s);
    EXPECT_EQ(previous.count(), 0);
}

TEST_F(TargetEditorTest, SelectLastPartWithoutMarksSelectsEverything)
{
    ed().loadText(u"no parts"_s);
    // Without marks the whole text is one part.
    ed().selectLastPart();
    EXPECT_EQ(selected(), u"no parts"_s);
}

struct TRowKey
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // true expects nextRowRequested; false expects previousRowRequested with false as its
    // argument.
    bool next;
};

using RowKeyTest = TableTest<TRowKey>;

TEST_P(RowKeyTest, AsksForAnotherRowAndInsertsNothing)
{
    const TRowKey &row = GetParam();
    ed().loadText(u"ab\tcd"_s);
    caret(1);
    QSignalSpy next(&ed(), &TTargetEditor::nextRowRequested);
    QSignalSpy previous(&ed(), &TTargetEditor::previousRowRequested);
    QSignalSpy edited(&ed(), &TTargetEditor::editedByUser);
    // None of these keys changes the text or counts as an edit; they only ask the owner for
    // another row.
    press(ed(), row.key, row.mods);
    EXPECT_EQ(next.count(), row.next ? 1 : 0);
    ASSERT_EQ(previous.count(), row.next ? 0 : 1);
    if (!row.next) {
        EXPECT_FALSE(previous.at(0).at(0).toBool());
    }
    EXPECT_EQ(stored(), u"ab\tcd"_s);
    EXPECT_EQ(edited.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RowKeyTest,
    ::testing::Values(TRowKey{"enter", Qt::Key_Return, Qt::NoModifier, true},
                      TRowKey{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      TRowKey{"page_down", Qt::Key_PageDown, Qt::NoModifier, true},
                      TRowKey{"shift_enter", Qt::Key_Return, Qt::ShiftModifier, false},
                      TRowKey{"page_up", Qt::Key_PageUp, Qt::NoModifier, false}),
    tltest::TRowName());

TEST_F(TargetEditorTest, FunctionKeysAskForGlossaryEntries)
{
    ed().loadText(u"ab"_s);
    QSignalSpy glossary(&ed(), &TTargetEditor::glossaryKey);
    // glossaryKey carries the function key's number and whether Shift was held. The keys insert
    // nothing.
    press(ed(), Qt::Key_F3);
    press(ed(), Qt::Key_F3, Qt::ShiftModifier);
    press(ed(), Qt::Key_F9);
    ASSERT_EQ(glossary.count(), 3);
    EXPECT_EQ(glossary.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(glossary.at(0).at(1).toBool());
    EXPECT_EQ(glossary.at(1).at(0).toInt(), 3);
    EXPECT_TRUE(glossary.at(1).at(1).toBool());
    EXPECT_EQ(glossary.at(2).at(0).toInt(), 9);
    EXPECT_EQ(stored(), u"ab"_s);
}

// The window may bind the same keys; while the editor has the focus, they are the editor's.
TEST_F(TargetEditorTest, EditorKeysWinOverWindowShortcuts)
{
    QWidget window;
    // The child editor is deleted with window.
    auto *inner = new TTargetEditor(&window);
    inner->resize(300, 80);
    // Declared after window, so the actions are destroyed before the window that lists them.
    std::vector<std::unique_ptr<QAction>> actions;
    int fired = 0;
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_U),
                                     QKeySequence(Qt::Key_Tab)}) {
        actions.push_back(std::make_unique<QAction>());
        actions.back()->setShortcut(keys);
        QObject::connect(actions.back().get(), &QAction::triggered, [&fired] { ++fired; });
        window.addAction(actions.back().get());
    }
    window.show();
    // Window shortcuts take effect only in the active window, so waiting for it makes the
    // shortcuts real competitors for each key.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inner->setFocus();
    inner->loadText(u"a\tb"_s);
    QSignalSpy glossary(inner, &TTargetEditor::glossaryKey);
    QSignalSpy undoCell(inner, &TTargetEditor::undoCellRequested);
    QTest::keyClick(inner, Qt::Key_F3);
    QTest::keyClick(inner, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(inner, Qt::Key_Tab);
    // Each key went to the editor: one glossary request, one undo-cell request, and Tab selecting
    // the next part, "b".
    EXPECT_EQ(glossary.count(), 1);
    EXPECT_EQ(undoCell.count(), 1);
    EXPECT_EQ(inner->textCursor().selectedText(), u"b"_s);
    EXPECT_EQ(fired, 0);
}

TEST_F(TargetEditorTest, GlossaryTermInsertedOnAFunctionKeyCountsAsAnEdit)
{
    ed().loadText(u"ab\tcd"_s);
    caret(3);
    // The handler inserts through typeText while the key is still being handled, as a glossary
    // lookup would. The tab in "term\t" becomes a space, and the insertion counts as one edit.
    QObject::connect(&ed(), &TTargetEditor::glossaryKey, &ed(),
                     [this](int, bool) { ed().typeText(u"term\t"_s); });
    QSignalSpy edited(&ed(), &TTargetEditor::editedByUser);
    press(ed(), Qt::Key_F1);
    EXPECT_EQ(stored(), u"ab\tterm cd"_s);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_FALSE(isBlueAt(3));

    select(1, 4);
    // typeText returns false and changes nothing when the selection holds a mark.
    EXPECT_FALSE(ed().typeText(u"x"_s));
    EXPECT_EQ(stored(), u"ab\tterm cd"_s);
}

TEST_F(TargetEditorTest, CtrlUAsksForUndoCell)
{
    ed().loadText(u"ab\tcd"_s);
    caret(5);
    QSignalSpy undoCell(&ed(), &TTargetEditor::undoCellRequested);
    press(ed(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(undoCell.count(), 1);
    EXPECT_EQ(stored(), u"ab\tcd"_s);
    // Extra modifiers mean the key is not Ctrl+U, so no second request is made.
    press(ed(), Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(undoCell.count(), 1);
}

TEST_F(TargetEditorTest, EditedByUserOnTypingNotOnMoving)
{
    ed().loadText(u"ab\tcd"_s);
    caret(0);
    QSignalSpy edited(&ed(), &TTargetEditor::editedByUser);
    press(ed(), Qt::Key_Right);
    press(ed(), Qt::Key_Left);
    press(ed(), Qt::Key_End);
    press(ed(), Qt::Key_Home);
    press(ed(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edited.count(), 0);
    caret(5);
    // Each typed character counts as one edit, giving 2; loadText counts as none.
    QTest::keyClicks(&ed(), u"xy"_s);
    EXPECT_EQ(edited.count(), 2);
    ed().loadText(u"other\ttext"_s);
    EXPECT_EQ(edited.count(), 2);
}

TEST_F(TargetEditorTest, ReleasingArrowsReportsThePart)
{
    ed().loadText(u"ab\tcd"_s);
    caret(1);
    QSignalSpy part(&ed(), &TTargetEditor::partChanged);
    press(ed(), Qt::Key_Right);
    press(ed(), Qt::Key_Left);
    press(ed(), Qt::Key_Up);
    // partChanged comes from key releases: Right and Left give one each, and Up gives none.
    EXPECT_EQ(part.count(), 2);
}

// ---- Dragging a marker ---------------------------------------------------------------------

struct TDragCase
{
    const char *name;
    int mark;
    int dropBoundary;
    QString expected;
    // mark is the position pressed on, dropBoundary the position released at, and newMark where
    // the mark and the caret end up.
    int newMark;
};

using DragTest = TableTest<TDragCase>;

// "ab<mark>cd<mark>ef": marks at 2 and 5; a mark moves only within its two parts.
TEST_P(DragTest, MovesTheMarkWithinItsBounds)
{
    const TDragCase &row = GetParam();
    ed().loadText(u"ab\tcd\tef"_s);
    QSignalSpy moved(&ed(), &TTargetEditor::markMoved);
    const QPoint target = atBoundary(row.dropBoundary);

    // The press starts the drag and shows a pointing hand. The move already shifts the mark, but
    // markMoved waits for the release.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(row.mark));
    EXPECT_TRUE(ed().isDraggingMark());
    EXPECT_EQ(view()->cursor().shape(), Qt::PointingHandCursor);
    mouseMove(target, Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, target);

    EXPECT_FALSE(ed().isDraggingMark());
    EXPECT_EQ(stored(), row.expected);
    EXPECT_TRUE(ed().markPositions().contains(row.newMark));
    EXPECT_TRUE(isProtectedAt(row.newMark));
    EXPECT_TRUE(isBlueAt(row.newMark));
    EXPECT_EQ(ed().textCursor().position(), row.newMark);
    EXPECT_FALSE(ed().textCursor().hasSelection());
    // markMoved fires only when the released drag leaves a different text.
    EXPECT_EQ(moved.count(), row.expected == u"ab\tcd\tef"_s ? 0 : 1);
}

// The mark leaves its own place, so characters after it shift left: the mark at 2 dropped at
// boundary 4 lands at 3. A drop past a neighbour is held against it: 2 toward 7 stops at 4, just
// before the other mark, which is now at 5, and 5 toward 0 stops at 3.
INSTANTIATE_TEST_SUITE_P(
    Moves, DragTest,
    ::testing::Values(TDragCase{"right_within_part", 2, 4, u"abc\td\tef"_s, 3},
                      TDragCase{"left_within_part", 2, 1, u"a\tbcd\tef"_s, 1},
                      TDragCase{"to_the_start", 2, 0, u"\tabcd\tef"_s, 0},
                      TDragCase{"stops_at_the_next_mark", 2, 7, u"abcd\t\tef"_s, 4},
                      TDragCase{"to_the_end", 5, 8, u"ab\tcdef\t"_s, 7},
                      TDragCase{"stops_at_the_previous_mark", 5, 0, u"ab\t\tcdef"_s, 3},
                      TDragCase{"dropped_in_place", 5, 5, u"ab\tcd\tef"_s, 5}),
    tltest::TRowName());

TEST_F(TargetEditorTest, DraggingThroughSeveralPlacesEndsWhereReleased)
{
    ed().loadText(u"abc\tdef"_s);
    QSignalSpy moved(&ed(), &TTargetEditor::markMoved);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(3));
    mouseMove(atBoundary(1), Qt::LeftButton);
    // Boundaries are read in the text as it stands after each move.
    EXPECT_EQ(stored(), u"a\tbcdef"_s);
    mouseMove(atBoundary(6), Qt::LeftButton); // boundary after "e" in "a<mark>bcdef"
    EXPECT_EQ(stored(), u"abcde\tf"_s);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, atBoundary(6));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(TargetEditorTest, DragEndsWhenTheReleaseIsLost)
{
    ed().loadText(u"abc\tdef"_s);
    QSignalSpy moved(&ed(), &TTargetEditor::markMoved);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(3));
    mouseMove(atBoundary(1), Qt::LeftButton);
    // Hiding ends the drag where the mark now is and reports it as moved.
    ed().hide();
    EXPECT_FALSE(ed().isDraggingMark());
    EXPECT_EQ(moved.count(), 1);
    ed().show();

    // The first drag left the mark at 1.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(1));
    ASSERT_TRUE(ed().isDraggingMark());
    mouseMove(atBoundary(4), Qt::NoButton); // the button came up outside the editor
    // Such a move ends the drag without moving the mark, so the text and the count stay as they
    // were.
    EXPECT_FALSE(ed().isDraggingMark());
    EXPECT_EQ(stored(), u"a\tbcdef"_s);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(TargetEditorTest, ReadOnlyEditorDoesNotDragMarks)
{
    ed().loadText(u"abc\tdef"_s);
    // A read-only editor does not start a mark drag.
    ed().setReadOnly(true);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(3));
    EXPECT_FALSE(ed().isDraggingMark());
    mouseMove(atBoundary(1), Qt::LeftButton);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, atBoundary(1));
    EXPECT_EQ(stored(), u"abc\tdef"_s);
}

TEST_F(TargetEditorTest, PointerIsAnArrowOverAMark)
{
    ed().loadText(u"ab\tcd"_s);
    // Over the mark the pointer is an arrow; over text on either side it is an I-beam.
    mouseMove(onChar(2), Qt::NoButton);
    EXPECT_EQ(view()->cursor().shape(), Qt::ArrowCursor);
    mouseMove(onChar(0), Qt::NoButton);
    EXPECT_EQ(view()->cursor().shape(), Qt::IBeamCursor);
    mouseMove(onChar(4), Qt::NoButton);
    EXPECT_EQ(view()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(TargetEditorTest, PressOnAMarkInsideTheSelectionDoesNotDrag)
{
    ed().loadText(u"ab\tcd"_s);
    select(0, 5);
    // A mark inside the selection is not draggable.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, onChar(2));
    EXPECT_FALSE(ed().isDraggingMark());
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, onChar(2));
    EXPECT_EQ(stored(), u"ab\tcd"_s);
}

TEST_F(TargetEditorTest, PressingInsideTheSelectionSelectsAfreshInsteadOfDraggingText)
{
    ed().loadText(u"abcd\tef"_s);
    select(0, 7);
    // Where a plain QTextEdit would start dragging the selected text, this press starts a new
    // selection, from 1 to 3, giving "bc".
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, atBoundary(1));
    mouseMove(atBoundary(3), Qt::LeftButton);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, atBoundary(3));
    EXPECT_FALSE(ed().isDraggingMark());
    EXPECT_EQ(selected(), u"bc"_s);
    EXPECT_EQ(stored(), u"abcd\tef"_s);
}

// ---- Mirroring and the pop-up menu ---------------------------------------------------------

TEST_F(TargetEditorTest, CopyFromMirrorsTextProtectionAndSelection)
{
    TTargetEditor source;
    source.loadText(u"ab\tcd\tef"_s);
    QTextCursor cursor(source.document());
    cursor.setPosition(3);
    // An empty format makes this bullet plain text, not a protected mark.
    cursor.insertText(u"\u2022"_s, QTextCharFormat()); // a bullet the translator typed
    cursor.setPosition(7);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    source.setTextCursor(cursor);

    ed().loadText(u"old"_s);
    caret(1);
    // With false, the text and marks are copied but the caret stays at 1. With true, the source's
    // selection, anchor 7 and position 4, is taken too.
    ed().copyFrom(source, false);
    EXPECT_EQ(stored(), u"ab\t\u2022cd\tef"_s);
    EXPECT_EQ(ed().markPositions(), QList<int>({2, 6}));
    EXPECT_FALSE(isProtectedAt(3));
    EXPECT_TRUE(isBlueAt(2));
    EXPECT_EQ(ed().textCursor().position(), 1);

    // The mirror answers with another copy; an unchanged text must not start a new round.
    QSignalSpy changed(&ed(), &QTextEdit::textChanged);
    ed().copyFrom(source, true);
    EXPECT_EQ(ed().textCursor().anchor(), 7);
    EXPECT_EQ(ed().textCursor().position(), 4);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TargetEditorTest, PopupMenuActsOnTheEditorAndRespectsMarks)
{
    ed().loadText(u"ab\tcd"_s);
    select(1, 4);
    // createPopupMenu hands over a menu owned here. Its actions are reached by index: 0 Undo, 2
    // Cut, 3 Copy, 4 Paste.
    std::unique_ptr<QMenu> menu(ed().createPopupMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(texts, QStringList({u"&Undo"_s, u"-"_s, u"&Cut"_s, u"C&opy"_s, u"&Paste"_s}));
    QAction *cut = menu->actions().at(2);
    // Cut is disabled over a mark, and triggering it anyway changes nothing.
    EXPECT_FALSE(cut->isEnabled());
    cut->trigger();
    EXPECT_EQ(stored(), u"ab\tcd"_s);

    select(3, 5);
    QSignalSpy edited(&ed(), &TTargetEditor::editedByUser);
    menu.reset(ed().createPopupMenu());
    // Cutting "cd" puts it on the clipboard and counts as an edit.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(stored(), u"ab\t"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cd"_s);
    EXPECT_EQ(edited.count(), 1);

    menu.reset(ed().createPopupMenu());
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    menu->actions().at(0)->trigger(); // Undo
    EXPECT_EQ(stored(), u"ab\tcd"_s);

    select(0, 3);
    menu.reset(ed().createPopupMenu());
    menu->actions().at(3)->trigger(); // Copy keeps the mark as a TAB
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"ab\t"_s);
    caret(5);
    menu.reset(ed().createPopupMenu());
    // The pasted tab becomes a space, so no new mark appears.
    menu->actions().at(4)->trigger(); // Paste
    EXPECT_EQ(stored(), u"ab\tcdab "_s);
    EXPECT_EQ(ed().markPositions(), QList<int>({2}));
}

} // namespace
