#pragma once

#include <QString>

#include <functional>

namespace tl {

// Which texts a search reads: the source column or the target column.
enum class TSearchColumn { Source, Target };

// What the last step of a search came to; the search window shows it.
enum class TSearchInfo { NewSearch, TextFound, ReachedEnd, Replacing };

// The table a search walks and the boxes of its open row. Rows count from 1; positions are
// those of the boxes (see shownCellText), from 0.
class ISearchRows
{
public:
    virtual ~ISearchRows() = default;
    // The last row that holds a text (0: none).
    virtual int lastRow() const = 0;
    // The row open in the boxes (0: none).
    virtual int currentRow() const = 0;
    // A cell's text as stored (TABs where inline markup stands, line breaks as in the page).
    virtual QString cellText(int row, TSearchColumn column) const = 0;
    // Where the selection of the open row's box ends (the caret when nothing is selected).
    virtual int selectionEnd(TSearchColumn column) const = 0;
    // Opens the row and selects the occurrence in its box.
    virtual void showFound(int row, TSearchColumn column, int from, int length) = 0;
    virtual void gotoRow(int row) = 0;
    // The target box's selected text, as shown.
    virtual QString selectedTarget() const = 0;
    // Types `text` over the target box's selection; false when nothing changed (the selection
    // holds a protected mark).
    virtual bool replaceSelection(const QString &text) = 0;
};

// A text as the source box and the target editors show it, one position per character: a
// TAB (a mark of inline markup) stays a TAB, every line break (CR LF as well) is one U+2028.
QString shownCellText(const QString &cell);

// Lower case, one character at a time, so that every position of the result is that of the
// original.
QString lowerKeepingPositions(const QString &text);

// Position of the first occurrence of `what` in `shown` (a shownCellText) at or after
// `start`, ignoring case; -1 when there is none. An occurrence never takes in a TAB, the mark
// of inline markup: a replacement could not keep it.
int FindInShownText(const QString &shown, const QString &what, int start);

// Search and replace over the rows of a table, from the open row downwards: "Find First"
// starts at row 1, "Find Next" goes on after the last occurrence, "Replace" replaces the
// occurrence found (in the target column only) and finds the next, "Replace All" does so to
// the end of the table.
class TTextSearch
{
public:
    explicit TTextSearch(ISearchRows &rows);

    // Switching the column starts a new search.
    void setColumn(TSearchColumn column);
    TSearchColumn column() const { return searchColumn; }
    void newSearch();

    TSearchInfo FindFirst(const QString &what);
    TSearchInfo FindNext(const QString &what);
    // Replaces the selection when it is the search text, then finds the next occurrence; true
    // when it replaced.
    bool Replace(const QString &what, const QString &with);
    // Replaces every occurrence from the open position to the end; the number replaced.
    int ReplaceAll(const QString &what, const QString &with);

    TSearchInfo info() const { return searchInfo; }
    int lastSearchRow() const { return iLastSearchRow; }
    // Called at every change of info().
    std::function<void(TSearchInfo)> onInfo;

private:
    TSearchInfo Search(const QString &what);
    bool replaceStep(const QString &what, const QString &with);
    void setInfo(TSearchInfo info);

    ISearchRows &rows;
    TSearchColumn searchColumn = TSearchColumn::Target;
    TSearchInfo searchInfo = TSearchInfo::NewSearch;
    // The row the last search step looked at; -1 before the first step of a search.
    int iLastSearchRow = -1;
};

} // namespace tl
