/*
 * A one-paragraph QTextEdit for a target text whose TABs appear as protected mark characters and
 * whose line breaks appear as line separators that remember their stored form. loadStored turns a
 * stored string into the document, and storedRange and storedText turn it back. Each edit path
 * (typing, cut, paste, input method, deletion keys, undo and redo) checks rangeHasMark first, or
 * runs inside guarded, which restores a snapshot when the change alters the mark count or adds
 * TABs, stray protected characters or blocks. Navigation, confirm and glossary keys become signals
 * for the window, and userEdit emits editedByUser only when the stored text really changed. Marks
 * can be dragged with the mouse between their neighbours, and each step reloads the whole text.
 */
#include "clsTargetEditor.h"

#include "libTranslate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHideEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QColor markColour(0x00, 0x00, 0xFF);

// The format of a mark character. The protection property, not the glyph, is what rangeHasMark,
// shape and storedRange test, so any character that carries it counts as protected.
QTextCharFormat markFormat()
{
    QTextCharFormat format;
    format.setForeground(markColour);
    format.setProperty(TTargetEditor::ProtectedProperty, true);
    return format;
}

// The format of a separator that stands for a stored line break. The property keeps the exact
// break so storedRange writes it back unchanged: a stored "a\r\nb" loads as three characters and
// saves as four again.
QTextCharFormat lineBreakFormat(const QString &stored)
{
    QTextCharFormat format;
    format.setProperty(TTargetEditor::StoredFormProperty, stored);
    return format;
}

bool isProtected(const QTextCharFormat &format)
{
    return format.boolProperty(TTargetEditor::ProtectedProperty);
}

// Characters QTextDocument turns into paragraph or frame boundaries when they are inserted; the
// editor keeps its text in one paragraph and shows them as line separators instead.
bool isBreakChar(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Typed and pasted text: line breaks and TABs become spaces (the editor's TABs are its marks and
// it has no line breaks of its own); other control characters are dropped, they are invisible.
QString flattenForTyping(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A CRLF pair becomes one space, not two: "a\r\nb" gives "a b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            out += u' ';
            ++i;
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
                   c == 0x2028 || c == 0x2029) {
            out += u' ';
        } else if (c < 0x20 || c == 0x7F || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC) {
            continue;
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// Calls visit(position, text, format) for every run of equally formatted characters; block
// separators are reported as a "\n" run without format.
template <class F> void forEachRun(const QTextDocument *doc, F visit)
{
    // Positions are document positions. A block's length includes its separator, so the separator
    // run sits at position + length - 1.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                visit(fragment.position(), fragment.text(), fragment.charFormat());
        }
        // The last block's trailing character (the one characterCount counts beyond the text) is
        // never reported.
        if (block.next().isValid())
            visit(block.position() + block.length() - 1, u"\n"_s, QTextCharFormat());
    }
}

bool isCopySelectedKey(const QKeyEvent *event)
{
    // Only exactly Ctrl+Y, with or without the keypad flag, matches; Ctrl+Shift+Y does not.
    return event->key() == Qt::Key_Y &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool isEditorKey(const QKeyEvent *event)
{
    // The keys keyPressEvent handles itself. Return, Enter, PageUp and PageDown are claimed with
    // any modifiers, Tab, Backtab and F1 to F9 only bare or with Shift, and U only with Ctrl
    // alone.
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = !(mods & ~Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return plain;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_U:
        return mods == Qt::ControlModifier;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F9 && plain;
    }
}

} // namespace

TTargetEditor::TTargetEditor(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    // Only a marker drag moves text with the mouse: a dropped or dragged-away selection could
    // take marks with it.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Tracking makes mouseMoveEvent run with no button pressed, so updatePointer can show an arrow
    // over a mark.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

// ---- Content -------------------------------------------------------------------------------

void TTargetEditor::loadStored(const QString &stored)
{
    bLoadingEditor = true;
    QTextDocument *doc = document();
    // A load is no step the translator can undo: undoing it would remove or bring back marks.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // Clearing the text and the block's char format keeps a former mark's format from carrying
    // over into the empty block.
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockCharFormat(QTextCharFormat());
    // Plain characters collect in run and go in with one insertText per stretch. flush must run
    // before each mark or separator, or the order of the text would change.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            cursor.insertText(run, QTextCharFormat());
        run.clear();
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t c = stored.at(i).unicode();
        // Each TAB becomes one protected mark character, so stored and document positions match
        // one to one except across CRLF pairs.
        if (c == u'\t') {
            flush();
            cursor.insertText(QString(QChar(TagMark)), markFormat());
        } else if (c == u'\r' && i + 1 < stored.size() && stored.at(i + 1) == u'\n') {
            flush();
            cursor.insertText(QString(QChar::LineSeparator), lineBreakFormat(u"\r\n"_s));
            ++i;
        } else if (isBreakChar(c)) {
            flush();
            cursor.insertText(QString(QChar::LineSeparator), lineBreakFormat(QString(QChar(c))));
        } else {
            run += QChar(c);
        }
    }
    flush();
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    bLoadingEditor = false;
}

void TTargetEditor::loadText(const QString &stored)
{
    loadStored(stored);
    setSelection(0, 0);
    setCurrentCharFormat(QTextCharFormat());
}

int TTargetEditor::textLength() const
{
    // characterCount includes the final paragraph separator, so subtracting one gives the last
    // position a cursor can take; an empty editor gives 0.
    return document()->characterCount() - 1;
}

// Walks every run, clips it to the half-open range [from, to), and turns protected marks back into
// TABs and recorded separators into their breaks. For a document of x, a mark and y,
// storedRange(0, 3) gives "x\ty". A mark character without the protection property passes through
// as it is.
QString TTargetEditor::storedRange(int from, int to) const
{
    QString out;
    forEachRun(document(), [&](int start, const QString &text, const QTextCharFormat &format) {
        const int first = std::max(from, start);
        const int last = std::min(to, start + int(text.size()));
        if (first >= last)
            return;
        const bool mark = isProtected(format);
        const bool lineBreak = format.hasProperty(StoredFormProperty);
        const QString form = format.stringProperty(StoredFormProperty);
        // A block-boundary run has an empty format, so it comes out as "\n".
        for (int p = first; p < last; ++p) {
            const QChar c = text.at(p - start);
            if (mark && c == QChar(TagMark))
                out += u'\t';
            else if (lineBreak && c == QChar::LineSeparator)
                out += form;
            else
                out += c;
        }
    });
    return out;
}

QString TTargetEditor::storedText() const
{
    return storedRange(0, textLength());
}

void TTargetEditor::copyFrom(const TTargetEditor &other, bool withSelection)
{
    if (&other == this)
        return;
    // Plain numbers: a cursor would follow the reload.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const QString text = other.storedText();
    // Mirrors answer each other's changes; an unchanged text must not start another round.
    if (text != storedText()) {
        loadStored(text);
        // When only the text is copied, this editor's own selection is put back at the same
        // numbers, which setSelection clamps to the new length.
        if (!withSelection)
            setSelection(anchor, position);
    }
    // The other editor's selection is taken even when the texts were equal and nothing was
    // reloaded.
    if (withSelection) {
        const QTextCursor theirs = other.textCursor();
        setSelection(theirs.anchor(), theirs.position());
    }
}

void TTargetEditor::setDefaultFont(const QFont &font)
{
    // Sets the widget font and the document's default font. Every insert in this editor uses an
    // empty char format, so inserted text shows in the document default.
    setFont(font);
    document()->setDefaultFont(font);
}

void TTargetEditor::setBackground(const QColor &colour)
{
    // The hidden test runs before Base changes. Once setSelectionShown(false) has copied Base into
    // Highlight, a new background must be copied again, or the hidden selection would appear in
    // the old colour.
    QPalette pal = palette();
    // A hidden selection takes the background's colour.
    const bool hidden = pal.color(QPalette::Active, QPalette::Highlight) ==
                        pal.color(QPalette::Active, QPalette::Base);
    pal.setColor(QPalette::Base, colour);
    setPalette(pal);
    if (hidden)
        setSelectionShown(false);
}

void TTargetEditor::setSelectionShown(bool shown)
{
    // The editor keeps its selection either way (it is the one the translator finds on coming
    // back); only the colours say whether it shows.
    QPalette pal = palette();
    // The colours to bring back come from the application palette, because the widget's own
    // Highlight may already hold the background. Both Active and Inactive are set so the choice
    // holds when focus leaves.
    const QPalette standard = QApplication::palette(this);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight,
                     shown ? standard.color(group, QPalette::Highlight)
                           : pal.color(group, QPalette::Base));
        pal.setColor(group, QPalette::HighlightedText,
                     shown ? standard.color(group, QPalette::HighlightedText)
                           : pal.color(group, QPalette::Text));
    }
    setPalette(pal);
}

QList<int> TTargetEditor::markPositions() const
{
    // The positions come out in ascending order, because runs are visited in document order.
    QList<int> marks;
    forEachRun(document(), [&](int start, const QString &text, const QTextCharFormat &format) {
        if (!isProtected(format))
            return;
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == QChar(TagMark))
                marks.append(start + i);
        }
    });
    return marks;
}

// True when any protected run overlaps [from, to). Every run is visited, with no early exit. For
// an empty range at p, the answer is true only when p lies strictly inside a protected run: if
// marks at 3 and 4 form one run [3, 5), a caret at 4 counts as touching a mark, while a caret at 3
// or 5 does not.
bool TTargetEditor::rangeHasMark(int from, int to) const
{
    bool found = false;
    forEachRun(document(), [&](int start, const QString &text, const QTextCharFormat &format) {
        if (isProtected(format) && start < to && start + text.size() > from)
            found = true;
    });
    return found;
}

TTargetEditor::TShape TTargetEditor::shape() const
{
    // Counts marks, protected characters that are not marks, TAB characters anywhere, and blocks,
    // for guarded to compare before and after a change.
    TShape result;
    result.iBlocks = document()->blockCount();
    forEachRun(document(), [&](int, const QString &text, const QTextCharFormat &format) {
        const bool prot = isProtected(format);
        for (const QChar c : text) {
            if (prot && c == QChar(TagMark))
                ++result.iMarks;
            else if (prot)
                ++result.iStrayProtected;
            // TABs are counted whether protected or not. Typed and pasted text never brings one
            // in, since flattenForTyping turns them into spaces.
            if (c == u'\t')
                ++result.iTabs;
        }
    });
    return result;
}

TTargetEditor::TSnapshot TTargetEditor::snapshot() const
{
    const QTextCursor cursor = textCursor();
    // The stored text plus plain anchor and position numbers, so the snapshot does not depend on
    // the document it was taken from.
    return {storedText(), cursor.anchor(), cursor.position()};
}

void TTargetEditor::restore(const TSnapshot &snap)
{
    // setSelection clamps the saved numbers, so they stay inside the reloaded text.
    loadStored(snap.sStored);
    setSelection(snap.iAnchor, snap.iPosition);
}

template <class F> void TTargetEditor::guarded(F change)
{
    // The rule: the mark count must stay equal, while stray protected characters, TABs and blocks
    // may fall but never rise. If an undo step would take away or bring back a mark, iMarks
    // changes and the snapshot is loaded back over the change.
    const TSnapshot before = snapshot();
    const TShape was = shape();
    change();
    const TShape now = shape();
    if (now.iMarks != was.iMarks || now.iStrayProtected > was.iStrayProtected ||
        now.iTabs > was.iTabs || now.iBlocks > was.iBlocks)
        restore(before);
}

template <class F> void TTargetEditor::userEdit(F change)
{
    // Compares the stored text before and after the change, so caret moves and refused edits emit
    // nothing.
    const QString before = storedText();
    change();
    if (storedText() != before)
        emit editedByUser();
}

void TTargetEditor::setSelection(int anchor, int position)
{
    // Both ends are clamped to [0, textLength], so numbers taken before a reload that shortened
    // the text still land inside it.
    const int len = textLength();
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(anchor, 0, len));
    cursor.setPosition(std::clamp(position, 0, len), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---- Parts ---------------------------------------------------------------------------------

void TTargetEditor::SelectPart(int position)
{
    const int len = textLength();
    const int start = std::clamp(position, 0, len);
    int end = len;
    for (const int mark : markPositions()) {
        if (mark >= start) {
            end = mark;
            break;
        }
    }
    setSelection(start, end);
    ensureCursorVisible();
}

// The caret of a part step is where the selection starts, so that a selected part counts as
// the part the caret is in.
bool TTargetEditor::selectNextPart()
{
    const int caret = textCursor().selectionStart();
    // With marks at 4 and 9, a caret at 6 finds 9 and selects from 10. A caret at 10 finds no mark
    // and returns false, and keyPressEvent then asks for the next row.
    for (const int mark : markPositions()) {
        if (mark >= caret) {
            SelectPart(mark + 1);
            return true;
        }
    }
    return false;
}

bool TTargetEditor::selectPreviousPart()
{
    const int caret = textCursor().selectionStart();
    if (caret == 0)
        return false;
    const QList<int> marks = markPositions();
    // Going back from the caret, the first mark opens the current part, the second the one
    // before it.
    bool passedOwn = false;
    // With marks at 4 and 9, a caret at 12 passes 9 (its own part) and selects from 5, while a
    // caret at 6 skips 9, passes 4 and falls through to SelectPart(0). Any caret above 0 in the
    // first part also reselects part 0 and returns true.
    for (auto it = marks.crbegin(); it != marks.crend(); ++it) {
        if (*it >= caret)
            continue;
        if (!passedOwn) {
            passedOwn = true;
            continue;
        }
        SelectPart(*it + 1);
        return true;
    }
    SelectPart(0);
    return true;
}

void TTargetEditor::selectLastPart()
{
    const QList<int> marks = markPositions();
    // Without marks the whole text is the last part.
    SelectPart(marks.isEmpty() ? 0 : marks.last() + 1);
}

// ---- Editing -------------------------------------------------------------------------------

bool TTargetEditor::typeText(const QString &text)
{
    QTextCursor cursor = textCursor();
    // Read-only refuses without a signal. A range touching a mark emits editRefused so the window
    // can react.
    if (isReadOnly())
        return false;
    if (rangeHasMark(cursor.selectionStart(), cursor.selectionEnd())) {
        emit editRefused();
        return false;
    }
    const QString clean = flattenForTyping(text);
    // Text that flattens to nothing still replaces a selection, so pasting only control characters
    // over a selection deletes it.
    if (clean.isEmpty() && !cursor.hasSelection())
        return true;
    // An explicit format: next to a mark the cursor would hand on the mark's blue protection.
    cursor.insertText(clean, QTextCharFormat());
    // The cursor is a copy, so the edited one must be set back to move the caret past the insert.
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool TTargetEditor::cutSelection()
{
    QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection())
        return false;
    // The mark check comes before copy, so a cut over a mark neither copies nor removes anything.
    if (rangeHasMark(cursor.selectionStart(), cursor.selectionEnd())) {
        emit editRefused();
        return false;
    }
    // copy goes through createMimeDataFromSelection, so the clipboard gets the stored form.
    copy();
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

void TTargetEditor::pasteClipboard()
{
    // The clipboard may hold no data, hence the null check before canInsertFromMimeData.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && canInsertFromMimeData(mime))
        insertFromMimeData(mime);
}

void TTargetEditor::historyStep(bool undoStep)
{
    // Each undo or redo step is checked by guarded and rolled back when it would change the marks.
    guarded([&] {
        if (undoStep)
            undo();
        else
            redo();
    });
}

// Works out the span a deletion key would remove, so editKey can test it for marks before
// QTextEdit deletes; returns false for any other key. The span is the union of the selection and
// the cursor's reach.
bool TTargetEditor::deletionRange(const QKeyEvent *event, int &from, int &to) const
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QTextCursor cursor = textCursor();
    QTextCursor reach = cursor;
    const bool selected = cursor.hasSelection();
    if (event->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) {
        // Backspace removes one character (a surrogate pair counts as one), not a cluster.
        if (!selected && cursor.position() > 0) {
            // If the caret stands just after a surrogate pair at 3 and 4, the start becomes 3, so
            // the check covers the whole pair.
            int start = cursor.position() - 1;
            if (start > 0 && document()->characterAt(start).isLowSurrogate() &&
                document()->characterAt(start - 1).isHighSurrogate())
                --start;
            reach.setPosition(start, QTextCursor::KeepAnchor);
        }
    } else if (event->matches(QKeySequence::Delete)) {
        if (!selected)
            reach.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!selected)
            reach.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (!selected)
            reach.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // Line deletions extend from the caret even over a selection. The text is one block, so
        // the end of the block is the end of the text.
        reach.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        reach.movePosition(QTextCursor::StartOfBlock);
        reach.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else {
        return false;
    }
    from = std::min(cursor.selectionStart(), reach.selectionStart());
    to = std::max(cursor.selectionEnd(), reach.selectionEnd());
    return true;
}

bool TTargetEditor::isTypedText(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Format characters count as typed before the modifier check, so they pass even with Ctrl
    // held.
    if (c.category() == QChar::Other_Format)
        return true;
    // Ctrl and Ctrl+Shift are commands; AltGr (which may arrive as Ctrl+Alt) types.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    // A lone high surrogate is refused; only a full pair counts as text.
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

void TTargetEditor::editKey(QKeyEvent *event)
{
    // Read-only editors get the base behaviour for caret movement and copy.
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Ignored so Ctrl+Y reaches the window's Copy Selected instead of QTextEdit.
    if (isCopySelectedKey(event)) {
        event->ignore();
        return;
    }
    // Undo, redo, cut and paste are replaced by the versions that respect marks, before QTextEdit
    // can run its own.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        historyStep(event->matches(QKeySequence::Undo));
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        event->accept();
        cutSelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteClipboard();
        return;
    }
    int from = 0;
    int to = 0;
    if (deletionRange(event, from, to)) {
        event->accept();
        if (!rangeHasMark(from, to))
            guarded([&] { QTextEdit::keyPressEvent(event); });
        else
            emit editRefused();
        return;
    }
    if (isTypedText(event)) {
        event->accept();
        typeText(event->text());
        return;
    }
    // With no selection, the typing format is cleared so anything the base class inserts for this
    // key does not take the format beside the caret.
    if (!textCursor().hasSelection())
        setCurrentCharFormat(QTextCharFormat());
    // The remaining keys, mostly caret movement, reach QTextEdit inside guarded.
    guarded([&] { QTextEdit::keyPressEvent(event); });
}

bool TTargetEditor::event(QEvent *event)
{
    // Ctrl+Y is the window's Copy Selected, not Redo (which keeps Ctrl+Shift+Z).
    if (event->type() == QEvent::ShortcutOverride &&
        isCopySelectedKey(static_cast<QKeyEvent *>(event))) {
        // Ignoring the override leaves the key to the window's shortcut; returning true stops
        // QTextEdit from claiming it.
        event->ignore();
        return true;
    }
    // The editor's own keys win over window shortcuts bound to the same keys.
    if (event->type() == QEvent::ShortcutOverride && isEditorKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override sends the key to keyPressEvent instead of a window shortcut.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TTargetEditor::keyPressEvent(QKeyEvent *event)
{
    // During a mark drag, keys are swallowed so the text cannot change under moveDraggedMark,
    // which rebuilds the text from iDragMark.
    if (bDragging) {
        event->accept();
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool plain = !(mods & ~Qt::ShiftModifier);

    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && plain) {
        event->accept();
        // When there is no previous part (caret at 0), previousRowRequested gets true. Going
        // forward past the last mark asks for the next row.
        if (shift || key == Qt::Key_Backtab) {
            if (!selectPreviousPart())
                emit previousRowRequested(true);
        } else if (!selectNextPart()) {
            emit nextRowRequested();
        }
        return;
    }
    // Checked before the branch below, which takes Return with any modifiers. Ctrl+Shift+Return
    // fails this exact test and, with Shift set, goes to the previous row.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        event->accept();
        emit confirmRequested();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
        event->accept();
        if (shift || key == Qt::Key_PageUp)
            emit previousRowRequested(false);
        else
            emit nextRowRequested();
        return;
    }
    if (key == Qt::Key_U && mods == Qt::ControlModifier) {
        event->accept();
        emit undoCellRequested();
        return;
    }
    // F1 to F9 become glossary numbers 1 to 9.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F9 && plain) {
        event->accept();
        // The window answers by inserting a glossary term (typeText), which is an edit.
        userEdit([&] { emit glossaryKey(key - Qt::Key_F1 + 1, shift); });
        return;
    }
    userEdit([&] { editKey(event); });
}

void TTargetEditor::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeats are skipped, so a held key reports one part change, on its final release.
    if (!event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
            emit partChanged();
            break;
        default:
            break;
        }
    }
    QTextEdit::keyReleaseEvent(event);
}

void TTargetEditor::inputMethodEvent(QInputMethodEvent *event)
{
    // A preedit-only event goes to the base class unchanged; only commits and replacements are
    // handled here.
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() > 0;
    if (isReadOnly() || bDragging || !commits) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    int from = cursor.selectionStart();
    int to = cursor.selectionEnd();
    // The replacement start is relative to the caret, so the checked range widens to cover the
    // text the commit will replace.
    if (event->replacementLength() > 0) {
        const int start = cursor.position() + event->replacementStart();
        from = std::min(from, start);
        to = std::max(to, start + event->replacementLength());
    }
    // The composition goes on either way; only the committed text is ours to place.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    if (!rangeHasMark(from, to)) {
        userEdit([&] {
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            if (event->replacementLength() > 0) {
                cursor.setPosition(cursor.position() + event->replacementStart());
                cursor.setPosition(cursor.position() + event->replacementLength(),
                                   QTextCursor::KeepAnchor);
            }
            cursor.insertText(flattenForTyping(event->commitString()), QTextCharFormat());
            cursor.endEditBlock();
            setTextCursor(cursor);
        });
    } else {
        emit editRefused();
    }
    // The base class gets the preedit alone, so the committed text is not inserted a second time.
    QTextEdit::inputMethodEvent(&composing);
    event->accept();
}

bool TTargetEditor::canInsertFromMimeData(const QMimeData *source) const
{
    // The rule used by pasteClipboard and by the menu's Paste entry.
    return source && source->hasText() && !isReadOnly();
}

void TTargetEditor::insertFromMimeData(const QMimeData *source)
{
    // Any text inserted from mime data goes through typeText, so it is flattened and refused over
    // marks.
    if (source && source->hasText())
        typeText(source->text());
}

QMimeData *TTargetEditor::createMimeDataFromSelection() const
{
    // The stored form: marks travel as TABs, which a paste turns into spaces, never as bullets
    // that would end up in the page.
    const QTextCursor cursor = textCursor();
    auto *mime = new QMimeData;
    mime->setText(storedRange(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

void TTargetEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // With drops refused here and in the constructor, text never arrives by drag and drop.
    event->ignore();
}

void TTargetEditor::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void TTargetEditor::dropEvent(QDropEvent *event)
{
    event->ignore();
}

// ---- Pop-up menu ---------------------------------------------------------------------------

QMenu *TTargetEditor::createPopupMenu()
{
    auto *menu = new QMenu(this);
    const QTextCursor cursor = textCursor();
    const bool selected = cursor.hasSelection();
    const bool markSelected = rangeHasMark(cursor.selectionStart(), cursor.selectionEnd());
    const bool editable = !isReadOnly();

    // Menu edits run inside userEdit so they report editedByUser just as keys do.
    QAction *undoAction = menu->addAction(Translate(u"&Undo"_s), this,
                                          [this] { userEdit([this] { historyStep(true); }); });
    undoAction->setEnabled(editable && document()->isUndoAvailable());
    menu->addSeparator();
    QAction *cutAction = menu->addAction(Translate(u"&Cut"_s), this,
                                         [this] { userEdit([this] { cutSelection(); }); });
    // Copy stays enabled over marks because it changes nothing, while Cut and Paste follow the
    // same mark check as keys.
    cutAction->setEnabled(editable && selected && !markSelected);
    QAction *copyAction = menu->addAction(Translate(u"C&opy"_s), this, [this] { copy(); });
    copyAction->setEnabled(selected);
    QAction *pasteAction = menu->addAction(Translate(u"&Paste"_s), this,
                                           [this] { userEdit([this] { pasteClipboard(); }); });
    pasteAction->setEnabled(editable && !markSelected &&
                            canInsertFromMimeData(QGuiApplication::clipboard()->mimeData()));
    return menu;
}

void TTargetEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is owned here and deleted once exec returns.
    std::unique_ptr<QMenu> menu(createPopupMenu());
    menu->exec(event->globalPos());
    event->accept();
}

// ---- Dragging a marker ---------------------------------------------------------------------

QRectF TTargetEditor::charRect(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    // The last position of a block is its separator, which has no glyph, so it gives an empty
    // rectangle like a position outside the text.
    if (!block.isValid() || position - block.position() >= block.length() - 1)
        return {};
    // Layout is lazy; asking for the bounding rect makes block.layout() hold lines before they are
    // used.
    document()->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout *layout = block.layout();
    const int offset = position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(offset) : QTextLine();
    if (!line.isValid())
        return {};
    const qreal x1 = line.cursorToX(offset);
    const qreal x2 = line.cursorToX(offset + 1);
    // min and abs keep the width positive in right-to-left text, where x2 may be left of x1.
    QRectF rect(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
    rect.translate(layout->position());
    // Subtracting the scroll values turns document coordinates into viewport coordinates, as
    // markAt's probe uses.
    rect.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return rect;
}

int TTargetEditor::markAt(const QPoint &viewportPos) const
{
    // The pointer's hot spot sits a little right of the glyph a user aims at.
    const QPointF probe(viewportPos.x() - 2, viewportPos.y());
    const int boundary = cursorForPosition(probe.toPoint()).position();
    // cursorForPosition gives the nearest boundary, which may lie on either side of the glyph
    // under the point, so the characters before and after it are both tried. The first one whose
    // rectangle holds the probe decides, even when it is not a mark.
    for (const int candidate : {boundary - 1, boundary}) {
        if (candidate < 0 || candidate >= textLength() || !charRect(candidate).contains(probe))
            continue;
        return markPositions().contains(candidate) ? candidate : -1;
    }
    return -1;
}

void TTargetEditor::updatePointer(const QPoint &viewportPos)
{
    viewport()->setCursor(markAt(viewportPos) >= 0 ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// Rebuilds the stored text with the mark removed and a TAB at target, then reloads. With the mark
// at 2 in "ab", mark, "cd" (length 5) and target 4, the text becomes "abcd" plus TAB; with target
// 0 it becomes TAB plus "abcd".
void TTargetEditor::moveDraggedMark(int target)
{
    const int len = textLength();
    const int mark = iDragMark;
    // `target` is the mark's place in the text without it, which is its new position.
    QString moved;
    if (target < mark)
        moved =
            storedRange(0, target) + u'\t' + storedRange(target, mark) + storedRange(mark + 1, len);
    else
        moved = storedRange(0, mark) + storedRange(mark + 1, target + 1) + u'\t' +
                storedRange(target + 1, len);
    // The reload clears the undo-free selection and format, so the caret is then put on the mark's
    // new place.
    loadText(moved);
    iDragMark = target;
    setSelection(target, target);
}

void TTargetEditor::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !bDragging && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        const int mark = markAt(pos);
        // A press on a mark inside the selection is left to QTextEdit, so the selection is not
        // broken into a drag.
        const bool inSelection = cursor.hasSelection() && mark >= cursor.selectionStart() &&
                                 mark < cursor.selectionEnd();
        if (mark >= 0 && !inSelection) {
            const QList<int> marks = markPositions();
            const qsizetype index = marks.indexOf(mark);
            iDragMark = iDragStart = mark;
            // The drag stays between the neighbouring marks: with marks at 4, 9 and 15 in a text
            // of 20, dragging 9 gives a range of 5 to 14. The first mark may go down to 0 and the
            // last up to textLength() - 1.
            iDragLow = index > 0 ? marks.at(index - 1) + 1 : 0;
            iDragHigh = index + 1 < marks.size() ? marks.at(index + 1) - 1 : textLength() - 1;
            setSelection(mark, mark);
            viewport()->setCursor(Qt::PointingHandCursor);
            bDragging = true;
            event->accept();
            return;
        }
        // No text drag-and-drop: a press inside the selection starts afresh instead of
        // picking the selection up.
        if (cursor.hasSelection() && !(event->modifiers() & Qt::ShiftModifier)) {
            const int at = cursorForPosition(pos).position();
            if (at >= cursor.selectionStart() && at <= cursor.selectionEnd()) {
                cursor.clearSelection();
                setTextCursor(cursor);
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

void TTargetEditor::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (bDragging && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (the editor was hidden or lost the mouse).
        finishDrag(pos);
        return;
    }
    if (bDragging) {
        event->accept();
        const int boundary = cursorForPosition(pos).position();
        // A boundary past the mark counts one less, since the mark itself is one of the characters
        // before it. With the mark at 4 and the pointer at boundary 7, the target is 6, which is
        // the same gap once the mark is taken out.
        const int target =
            std::clamp(boundary > iDragMark ? boundary - 1 : boundary, iDragLow, iDragHigh);
        // Each move reloads the whole text, so equal targets are skipped.
        if (target != iDragMark)
            moveDraggedMark(target);
        return;
    }
    QTextEdit::mouseMoveEvent(event);
    updatePointer(pos);
}

void TTargetEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (bDragging && event->button() == Qt::LeftButton) {
        event->accept();
        finishDrag(event->position().toPoint());
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void TTargetEditor::finishDrag(const QPoint &viewportPos)
{
    bDragging = false;
    updatePointer(viewportPos);
    // Only a net move is reported, so dragging a mark away and back emits nothing.
    if (iDragMark != iDragStart)
        emit markMoved();
}

void TTargetEditor::hideEvent(QHideEvent *event)
{
    // A hide during a drag ends it with a point outside the view, so the pointer goes back to the
    // text cursor.
    if (bDragging)
        finishDrag(QPoint(-1, -1));
    QTextEdit::hideEvent(event);
}

} // namespace tl
