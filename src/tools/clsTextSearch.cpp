#include "clsTextSearch.h"

#include <algorithm>

namespace tl {

namespace {

bool isLineBreak(char16_t c)
{
    // What the boxes' text documents take for the end of a paragraph (0xFDD0 and 0xFDD1 are
    // their frame marks).
    return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace

QString shownCellText(const QString &cell)
{
    QString shown;
    shown.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char16_t c = cell.at(i).unicode();
        if (c == u'\r' && i + 1 < cell.size() && cell.at(i + 1) == u'\n') {
            shown += QChar::LineSeparator;
            ++i;
        } else if (isLineBreak(c)) {
            shown += QChar::LineSeparator;
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

QString lowerKeepingPositions(const QString &text)
{
    QString lower = text;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        if (c.isHighSurrogate() && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toLower(QChar::surrogateToUcs4(c, lower.at(i + 1)));
            if (QChar::requiresSurrogates(folded)) {
                lower[i] = QChar(QChar::highSurrogate(folded));
                lower[i + 1] = QChar(QChar::lowSurrogate(folded));
            }
            ++i;
            continue;
        }
        lower[i] = c.toLower();
    }
    return lower;
}

int FindInShownText(const QString &shown, const QString &what, int start)
{
    if (what.isEmpty() || start < 0)
        return -1;
    const QString haystack = lowerKeepingPositions(shown);
    const QString needle = lowerKeepingPositions(what);
    qsizetype from = start;
    while (from <= haystack.size() - needle.size()) {
        const qsizetype found = haystack.indexOf(needle, from);
        if (found < 0)
            return -1;
        if (!QStringView(haystack).mid(found, needle.size()).contains(u'\t'))
            return int(found);
        from = found + 1;
    }
    return -1;
}

TTextSearch::TTextSearch(ISearchRows &searchRows) : rows(searchRows) {}

void TTextSearch::setColumn(TSearchColumn column)
{
    searchColumn = column;
    newSearch();
}

void TTextSearch::newSearch()
{
    iLastSearchRow = -1;
    setInfo(TSearchInfo::NewSearch);
}

void TTextSearch::setInfo(TSearchInfo info)
{
    searchInfo = info;
    if (onInfo)
        onInfo(info);
}

TSearchInfo TTextSearch::FindFirst(const QString &what)
{
    setInfo(TSearchInfo::NewSearch);
    rows.gotoRow(1);
    iLastSearchRow = -1;
    return Search(what);
}

TSearchInfo TTextSearch::FindNext(const QString &what)
{
    return Search(what);
}

TSearchInfo TTextSearch::Search(const QString &what)
{
    const int last = rows.lastRow();
    for (int row = std::max(1, rows.currentRow()); row <= last; ++row) {
        // In the row of the last step the search goes on after what it found (or after the
        // translator's selection); any other row is searched from its start.
        int start = 0;
        if (row == iLastSearchRow && row == rows.currentRow())
            start = rows.selectionEnd(searchColumn);
        iLastSearchRow = row;
        const int found =
            FindInShownText(shownCellText(rows.cellText(row, searchColumn)), what, start);
        if (found >= 0) {
            setInfo(TSearchInfo::TextFound);
            rows.showFound(row, searchColumn, found, int(what.size()));
            return searchInfo;
        }
    }
    // The next step starts afresh at the top, even on a page of one row.
    iLastSearchRow = -1;
    setInfo(TSearchInfo::ReachedEnd);
    rows.gotoRow(1);
    return searchInfo;
}

bool TTextSearch::replaceStep(const QString &what, const QString &with)
{
    if (searchColumn != TSearchColumn::Target || what.isEmpty() ||
        lowerKeepingPositions(rows.selectedTarget()) != lowerKeepingPositions(what))
        return false;
    setInfo(TSearchInfo::Replacing);
    return rows.replaceSelection(with);
}

bool TTextSearch::Replace(const QString &what, const QString &with)
{
    const bool replaced = replaceStep(what, with);
    Search(what);
    return replaced;
}

int TTextSearch::ReplaceAll(const QString &what, const QString &with)
{
    int count = 0;
    // Every step either replaces an occurrence of the text as it was or moves on past one; a
    // table that would not let the search move on ends the run instead of repeating it.
    int lastRow = 0;
    int lastEnd = -1;
    do {
        const bool replaced = replaceStep(what, with);
        if (replaced)
            ++count;
        Search(what);
        if (searchInfo != TSearchInfo::TextFound)
            break;
        const int row = rows.currentRow();
        const int end = rows.selectionEnd(searchColumn);
        if (!replaced && (row < lastRow || (row == lastRow && end <= lastEnd)))
            break;
        lastRow = row;
        lastEnd = end;
    } while (true);
    return count;
}

} // namespace tl
