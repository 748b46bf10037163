#pragma once

#include <QTextEdit>

class QMenu;

namespace tl {

// The rich-text editor of a target text. Each TAB of the stored text (the place of inline
// markup in the page) is shown as a blue bullet, the TagMark, that is protected: typing,
// Backspace, Delete, cutting and pasting cannot remove or overwrite it; dragging it with the
// mouse moves it between its neighbours. The main window uses two of them (the target box and
// the in-place editor over the grid cell), which mirror each other.
//
// The editor handles protection and the moves within its own text; whatever concerns rows and
// the glossary it passes on as signals. Positions count from 0.
class TTargetEditor : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr char16_t TagMark = u'\u2022';
    // Character-format property (bool) of a protected TagMark.
    static constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;
    // Character-format property (QString) of a line break loaded from the stored text: the
    // exact characters it stands for ("\r\n", "\n", ...), so that storedText gives them back.
    static constexpr int StoredFormProperty = QTextFormat::UserProperty + 2;

    explicit TTargetEditor(QWidget *parent = nullptr);

    // Loads a stored text: every TAB becomes a protected blue TagMark. Text typed later takes
    // the default format (setDefaultFont), never a marker's.
    void loadText(const QString &stored);
    // The stored form of the current content: protected TagMarks become TABs again; a bullet
    // the translator typed stays a bullet.
    QString storedText() const;
    // Takes over another editor's content with its protected marks (mirroring) and, when
    // `withSelection`, its selection.
    void copyFrom(const TTargetEditor &other, bool withSelection);

    void setDefaultFont(const QFont &font);
    void setBackground(const QColor &colour);
    // Whether the selection is painted: the editor the translator is not typing in keeps its
    // selection unseen.
    void setSelectionShown(bool shown);

    // Number of protected marks, and their positions in order.
    QList<int> markPositions() const;
    // Selects the part that starts at `position`: up to the next protected mark or the end.
    void SelectPart(int position);
    // Selects the part after the next protected mark after the caret; false if there is none.
    bool selectNextPart();
    // Shift+Tab within the text: the part before the current one (mode previous) or the last
    // part (mode last); false when the caret is at the start of the text (the window then
    // moves to the previous row and calls selectLastPart).
    bool selectPreviousPart();
    void selectLastPart();

    // Puts text in place of the selection as if typed (a glossary term): default format, line
    // breaks and TABs as spaces. False, and nothing changes, when the selection holds a mark.
    bool typeText(const QString &text);
    // The pop-up menu "Undo", "Cut", "Copy", "Paste" acting on this editor; the caller owns it.
    QMenu *createPopupMenu();
    bool isDraggingMark() const { return bDragging; }

signals:
    // Tab past the last part, Enter or Page Down.
    void nextRowRequested();
    // Shift+Tab at the start of the text (selectLastPart true), Shift+Enter or Page Up.
    void previousRowRequested(bool selectLastPart);
    // F1..F9 (n = 1..9), with Shift to delete the glossary entry.
    void glossaryKey(int n, bool shift);
    void undoCellRequested();
    // Ctrl+Enter: the row is done (safe), on to the next one that is not.
    void confirmRequested();
    // A key that changes the text was accepted (not navigation, not a refused change).
    void editedByUser();
    // A key, cut or paste would have removed or overwritten a protected mark and was refused.
    void editRefused();
    // A dragged marker was dropped in a new place.
    void markMoved();
    // The caret moved to another part by Tab, Left or Right (the live view follows it).
    void partChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the marks and line structure look like; a change must leave it as it was.
    struct TShape
    {
        int iMarks = 0;
        int iStrayProtected = 0;
        int iTabs = 0;
        int iBlocks = 1;
    };
    struct TSnapshot
    {
        QString sStored;
        int iAnchor = 0;
        int iPosition = 0;
    };

    void loadStored(const QString &stored);
    int textLength() const;
    // The stored form of the characters from `from` to `to` (exclusive).
    QString storedRange(int from, int to) const;
    TShape shape() const;
    TSnapshot snapshot() const;
    void restore(const TSnapshot &snap);
    // Runs a change the editor cannot check beforehand; undoes it when it broke a mark.
    template <class F> void guarded(F change);
    // Runs a user command and reports it when it changed the text.
    template <class F> void userEdit(F change);
    bool rangeHasMark(int from, int to) const;
    void setSelection(int anchor, int position);
    // The range a deleting key would remove; false when the key deletes nothing.
    bool deletionRange(const QKeyEvent *event, int &from, int &to) const;
    bool isTypedText(const QKeyEvent *event) const;
    void editKey(QKeyEvent *event);
    void historyStep(bool undoStep);
    bool cutSelection();
    void pasteClipboard();
    QRectF charRect(int position) const;
    int markAt(const QPoint &viewportPos) const;
    void updatePointer(const QPoint &viewportPos);
    void moveDraggedMark(int target);
    void finishDrag(const QPoint &viewportPos);

    bool bLoadingEditor = false;
    bool bDragging = false;
    int iDragMark = -1;
    int iDragStart = -1;
    int iDragLow = 0;
    int iDragHigh = 0;
};

} // namespace tl
