/*
 * Tests of text search over a page of rows, each row holding a source and a target cell.
 * FindInShownText looks for text in a cell's shown form, where every line break is one position
 * and a tab is a mark that no match may cross. TTextSearch steps through the rows via the
 * ISearchRows interface: it finds text, replaces it in the target column and reports each state to
 * onInfo. TFakeRows plays the window's part, holding the rows, the open row and one selection per
 * column.
 */
#include "googletest.h"

#include "clsTextSearch.h"

#include <QList>
#include <QStringList>

using tl::FindInShownText;
using tl::TSearchColumn;
using tl::TSearchInfo;
using tl::TTextSearch;

namespace {

using namespace Qt::StringLiterals;

// One call of FindInShownText: iStart is the shown position the search begins at, and iFound is
// the expected position of the match, or -1 for none.
struct TFindCase
{
    const char *name;
    QString sShown;
    QString sWhat;
    int iStart;
    int iFound;
};

// gtest prints this for a failing case, so the case's name appears instead of the struct's raw
// bytes.
void PrintTo(const TFindCase &c, std::ostream *os)
{
    *os << c.name;
}

class FindInShownText_ : public ::testing::TestWithParam<TFindCase>
{
};

TEST_P(FindInShownText_, FindsTheTextIgnoringCaseButNeverAcrossAMark)
{
    const TFindCase &c = GetParam();
    EXPECT_EQ(FindInShownText(c.sShown, c.sWhat, c.iStart), c.iFound);
}

// Worked cases: "E T" matches at 2 in "one two", because case is ignored and the space is matched
// like any other character. A search text holding a tab finds nothing, even where that same text
// is in the cell. An empty search text finds nothing. "kart" is found at 9 after a dotted capital
// I, so lowering that letter does not shift later positions. Letters stored as surrogate pairs
// also match their other case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInShownText_,
    ::testing::Values(TFindCase{"UpperCaseCell", u"Please OPEN it"_s, u"Open"_s, 0, 7},
                      TFindCase{"InsideAWord", u"reopen"_s, u"open"_s, 0, 2},
                      TFindCase{"FromAStart", u"cat and cat"_s, u"cat"_s, 1, 8},
                      TFindCase{"NothingAfterStart", u"cat and cat"_s, u"cat"_s, 9, -1},
                      TFindCase{"EmptyText", u"anything"_s, QString(), 0, -1},
                      TFindCase{"AcrossWordBoundaries", u"one two"_s, u"E T"_s, 0, 2},
                      TFindCase{"NotIntoAMark", u"big\tdog"_s, u"g\td"_s, 0, -1},
                      TFindCase{"PastAMarkToTheNextOccurrence", u"a\tb ab"_s, u"a\tb"_s, 0, -1},
                      TFindCase{"BesideAMark", u"a\tbig dog"_s, u"big"_s, 0, 2},
                      TFindCase{"Greek", u"ΚΑΛΗΜΕΡΑ κόσμε"_s, u"καλημερα"_s, 0, 0},
                      TFindCase{"Cyrillic", u"Добрый ДЕНЬ"_s, u"день"_s, 0, 7},
                      TFindCase{"Japanese", u"東京都の地図"_s, u"地図"_s, 0, 4},
                      TFindCase{"DottedCapitalIKeepsPositions", u"İSTANBUL kart"_s, u"kart"_s, 0,
                                9},
                      TFindCase{"SupplementaryLetters", u"\U00010400\U00010401x"_s,
                                u"\U00010428\U00010429x"_s, 0, 0}),
    tltest::TRowName());

TEST(ShownCellText, EveryLineBreakIsOnePositionAndMarksStay)
{
    // Each of CR LF, LF and CR becomes one U+2028, so CR LF shrinks from two positions to one,
    // while the tab stays as it is.
    EXPECT_EQ(tl::shownCellText(u"a\r\nb\nc\rd\te"_s), u"a\u2028b\u2028c\u2028d\te"_s);
}

// A table of rows with the selection of the open row's boxes, as the window has it.
class TFakeRows : public tl::ISearchRows
{
public:
    // Rows are given as source and target pairs; row numbers are 1-based, as lastRow and cellText
    // show.
    explicit TFakeRows(QList<QPair<QString, QString>> texts) : rows(std::move(texts)) {}

    QList<QPair<QString, QString>> rows; // source, target
    int iCurrent = 0;
    // Index 0 is the source column and index 1 the target, matching int(TSearchColumn) as the
    // tests use it.
    int iFrom[2] = {0, 0};
    int iLength[2] = {0, 0};
    int iOpened = 0;
    QStringList refused;

    // The number of rows is also the number of the last row.
    int lastRow() const override { return int(rows.size()); }
    int currentRow() const override { return iCurrent; }
    QString cellText(int row, TSearchColumn column) const override
    {
        const auto &r = rows.at(row - 1);
        return column == TSearchColumn::Source ? r.first : r.second;
    }
    int selectionEnd(TSearchColumn column) const override
    {
        const int c = int(column);
        return iFrom[c] + iLength[c];
    }
    void showFound(int row, TSearchColumn column, int from, int length) override
    {
        // The row is opened first because gotoRow clears both selections when it opens another
        // row; the found range is set only after that.
        gotoRow(row);
        iFrom[int(column)] = from;
        iLength[int(column)] = length;
    }
    void gotoRow(int row) override
    {
        // Rows out of range and the row already open are ignored, so the open row keeps its old
        // selection.
        if (row < 1 || row > lastRow() || row == iCurrent)
            return;
        iCurrent = row;
        ++iOpened;
        iFrom[0] = iFrom[1] = iLength[0] = iLength[1] = 0;
    }
    QString selectedTarget() const override
    {
        const int c = int(TSearchColumn::Target);
        // The selection counts positions in the shown text, so the target is converted to that
        // form before it is cut.
        return tl::shownCellText(cellText(iCurrent, TSearchColumn::Target))
            .mid(iFrom[c], iLength[c]);
    }
    bool replaceSelection(const QString &text) override
    {
        const int c = int(TSearchColumn::Target);
        // Edited as shown; the line breaks of these rows are all CR LF.
        QString target = tl::shownCellText(rows[iCurrent - 1].second);
        // A selection that contains a tab is refused and recorded, so a test can check that no
        // replacement ever touched a mark.
        if (target.mid(iFrom[c], iLength[c]).contains(u'\t')) {
            refused.append(target);
            return false;
        }
        target.replace(iFrom[c], iLength[c], text);
        // Shown line breaks go back to CR LF. For example, in "one\r\ntwo one" the shown text has
        // the second "one" at 6, and replacing both by "1" is saved as "1\r\ntwo 1".
        rows[iCurrent - 1].second = target.replace(QChar::LineSeparator, u"\r\n"_s);
        // The caret moves past the inserted text with nothing selected.
        iFrom[c] += int(text.size());
        iLength[c] = 0;
        return true;
    }
    QStringList targets() const
    {
        QStringList out;
        for (const auto &r : rows)
            out.append(r.second);
        return out;
    }
};

// Each source is the target with "src " in front, so a search that wrongly read the source column
// would report positions four further on.
QList<QPair<QString, QString>> targetsOnly(const QStringList &targets)
{
    QList<QPair<QString, QString>> rows;
    for (const QString &t : targets)
        rows.append({u"src "_s + t, t});
    return rows;
}

TEST(TextSearch, TwoOccurrencesInOneCellAreFoundOneAfterTheOther)
{
    TFakeRows rows(targetsOnly({u"nothing"_s, u"a cat and a Cat"_s, u"no"_s}));
    TTextSearch search(rows);
    // The first match in "a cat and a Cat" is at 2, in row 2.
    EXPECT_EQ(search.FindFirst(u"CAT"_s), TSearchInfo::TextFound);
    EXPECT_EQ(rows.iCurrent, 2);
    EXPECT_EQ(rows.iFrom[1], 2);
    EXPECT_EQ(search.FindNext(u"CAT"_s), TSearchInfo::TextFound);
    // "a cat and a " is 12 characters long, so the capitalised Cat starts at 12, found because
    // case is ignored.
    EXPECT_EQ(rows.iFrom[1], 12);
    EXPECT_EQ(search.FindNext(u"CAT"_s), TSearchInfo::ReachedEnd);
    // With no further match, the search opens row 1 and reports the end, and the next FindNext
    // starts the page over.
    EXPECT_EQ(rows.iCurrent, 1);
    // Starting again at the top.
    EXPECT_EQ(search.FindNext(u"CAT"_s), TSearchInfo::TextFound);
    EXPECT_EQ(rows.iCurrent, 2);
    EXPECT_EQ(rows.iFrom[1], 2);
}

TEST(TextSearch, OnAPageOfOneRowTheSearchStartsAgainAfterTheEnd)
{
    TFakeRows rows(targetsOnly({u"one cat"_s}));
    TTextSearch search(rows);
    EXPECT_EQ(search.FindFirst(u"cat"_s), TSearchInfo::TextFound);
    EXPECT_EQ(search.FindNext(u"cat"_s), TSearchInfo::ReachedEnd);
    EXPECT_EQ(search.FindNext(u"cat"_s), TSearchInfo::TextFound);
    // The fake's gotoRow(1) does nothing on the open row, so the old selection stays; finding
    // "cat" at 4 again shows that the search itself starts the row anew after ReachedEnd.
    EXPECT_EQ(rows.iFrom[1], 4);
}

TEST(TextSearch, FindNextStartsAtTheOpenRowAfterTheTranslatorMovedThere)
{
    TFakeRows rows(targetsOnly({u"dog"_s, u"dog"_s, u"dog"_s}));
    TTextSearch search(rows);
    EXPECT_EQ(search.FindFirst(u"dog"_s), TSearchInfo::TextFound);
    // The move clears the selection, and FindNext searches row 3 from its start instead of going
    // on to row 2.
    rows.gotoRow(3);
    EXPECT_EQ(search.FindNext(u"dog"_s), TSearchInfo::TextFound);
    EXPECT_EQ(rows.iCurrent, 3);
    EXPECT_EQ(rows.iFrom[1], 0);
}

TEST(TextSearch, SourceSearchReadsTheSourceColumnAndNeverReplaces)
{
    TFakeRows rows({{u"Open the door"_s, u"x"_s}, {u"close"_s, u"open"_s}});
    TTextSearch search(rows);
    // The search runs in the source column: matches are shown there, yet Replace and ReplaceAll
    // leave every target unchanged.
    search.setColumn(TSearchColumn::Source);
    EXPECT_EQ(search.FindFirst(u"open"_s), TSearchInfo::TextFound);
    EXPECT_EQ(rows.iCurrent, 1);
    EXPECT_EQ(rows.iFrom[0], 0);
    EXPECT_FALSE(search.Replace(u"open"_s, u"shut"_s));
    EXPECT_EQ(search.ReplaceAll(u"open"_s, u"shut"_s), 0);
    EXPECT_EQ(rows.targets(), (QStringList{u"x"_s, u"open"_s}));
}

TEST(TextSearch, ReplaceWithASelectionThatIsNotTheTextOnlyFindsTheNext)
{
    TFakeRows rows(targetsOnly({u"cat dog cat"_s}));
    TTextSearch search(rows);
    rows.gotoRow(1);
    rows.iFrom[1] = 4;
    rows.iLength[1] = 3; // "dog"
    // Replace only replaces when the selection is the search text. Here it instead selects a
    // "cat": the one at 0, not the one at 8 after the selection.
    EXPECT_FALSE(search.Replace(u"cat"_s, u"cow"_s));
    EXPECT_EQ(search.info(), TSearchInfo::TextFound);
    EXPECT_EQ(rows.iFrom[1], 0);
    EXPECT_TRUE(search.Replace(u"cat"_s, u"cow"_s));
    EXPECT_EQ(rows.targets(), (QStringList{u"cow dog cat"_s}));
    // After the replacement the fake's caret is at 3, but Replace goes on to the next "cat", at 8
    // in "cow dog cat".
    EXPECT_EQ(rows.iFrom[1], 8);
}

// One ReplaceAll run: the targets before, the search and replacement texts, the targets after, and
// the expected number of replacements.
struct TReplaceAllCase
{
    const char *name;
    QStringList tsTargets;
    QString sWhat;
    QString sWith;
    QStringList tsAfter;
    int iCount;
};

void PrintTo(const TReplaceAllCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplaceAll : public ::testing::TestWithParam<TReplaceAllCase>
{
};

TEST_P(ReplaceAll, ReplacesEachOccurrenceOnceToTheEndOfThePage)
{
    const TReplaceAllCase &c = GetParam();
    TFakeRows rows(targetsOnly(c.tsTargets));
    TTextSearch search(rows);
    // FindFirst comes first, so the replacements start at the page's first match.
    search.FindFirst(c.sWhat);
    EXPECT_EQ(search.ReplaceAll(c.sWhat, c.sWith), c.iCount);
    EXPECT_EQ(rows.targets(), c.tsAfter);
    // Replacing everything leaves the search at the end of the page.
    EXPECT_EQ(search.info(), TSearchInfo::ReachedEnd);
    // ReplaceAll never offered the fake a selection holding a tab.
    EXPECT_TRUE(rows.refused.isEmpty());
}

// "cat" replaced by "cats" touches each original occurrence once, so "cats" becomes "catss" and
// the count is 4, with no looping on inserted text. "catcat" replaced by nothing empties its row.
// A search text holding a tab replaces nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    ::testing::Values(
        TReplaceAllCase{"ByALongerTextThatHoldsIt",
                        {u"cat"_s, u"a cat, a CAT"_s, u"dog"_s, u"cats"_s},
                        u"cat"_s,
                        u"cats"_s,
                        {u"cats"_s, u"a cats, a cats"_s, u"dog"_s, u"catss"_s},
                        4},
        TReplaceAllCase{
            "ByNothing", {u"catcat"_s, u"xcat"_s}, u"cat"_s, QString(), {QString(), u"x"_s}, 3},
        TReplaceAllCase{"MarksStayWhereTheyWere",
                        {u"red\tcar and red car"_s, u"\tred\t"_s},
                        u"red"_s,
                        u"blue"_s,
                        {u"blue\tcar and blue car"_s, u"\tblue\t"_s},
                        3},
        TReplaceAllCase{"NeverAcrossAMark", {u"d\tcar"_s}, u"d\tc"_s, u"x"_s, {u"d\tcar"_s}, 0},
        TReplaceAllCase{"ByTheSameTextInAnotherCase",
                        {u"Paris paris"_s},
                        u"paris"_s,
                        u"PARIS"_s,
                        {u"PARIS PARIS"_s},
                        2},
        TReplaceAllCase{
            "AfterALineBreak", {u"one\r\ntwo one"_s}, u"one"_s, u"1"_s, {u"1\r\ntwo 1"_s}, 2}),
    tltest::TRowName());

TEST(TextSearch, ReplaceAllStartsAtTheOpenPosition)
{
    TFakeRows rows(targetsOnly({u"cat"_s, u"cat"_s, u"cat"_s}));
    TTextSearch search(rows);
    rows.gotoRow(2);
    // Starting at the open row 2, ReplaceAll goes down to the end and does not wrap back, so row 1
    // keeps its "cat" and the count is 2.
    EXPECT_EQ(search.ReplaceAll(u"cat"_s, u"dog"_s), 2);
    EXPECT_EQ(rows.targets(), (QStringList{u"cat"_s, u"dog"_s, u"dog"_s}));
}

TEST(TextSearch, InfoFollowsEveryStep)
{
    TFakeRows rows(targetsOnly({u"cat"_s}));
    TTextSearch search(rows);
    QList<TSearchInfo> seen;
    // onInfo is called on each change of state.
    search.onInfo = [&seen](TSearchInfo info) { seen.append(info); };
    search.FindFirst(u"cat"_s);
    search.Replace(u"cat"_s, u"dog"_s);
    search.setColumn(TSearchColumn::Source);
    // FindFirst reports NewSearch and then TextFound; Replace reports Replacing and, with no "cat"
    // left, ReachedEnd; changing the column starts a new search.
    EXPECT_EQ(seen, (QList<TSearchInfo>{TSearchInfo::NewSearch, TSearchInfo::TextFound,
                                        TSearchInfo::Replacing, TSearchInfo::ReachedEnd,
                                        TSearchInfo::NewSearch}));
    // Changing the column also forgets the row of the last search, which then reads -1.
    EXPECT_EQ(search.lastSearchRow(), -1);
}

} // namespace
