// tGlossary in memory: adding and deleting entries, Scan and Translate.

#include "aidsTestUtil.h"
#include "clsGlossary.h"
#include "glossaryReference.h"
#include "libFoldCase.h"

#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::TEntry;

namespace {

// An ASSERT inside this void helper returns only from the helper, not from the test that called
// it.
void fill(tGlossary &g, const QList<TEntry> &entries)
{
    for (const TEntry &e : entries)
        ASSERT_TRUE(g.AddQuiet(e.first, e.second)) << e.first.toStdString();
}

struct TTranslateRow
{
    const char *name;
    QList<TEntry> entries;
    QString text;
    QString expected;
};

class translateCases : public ::testing::TestWithParam<TTranslateRow>
{
};

// Each row is checked against both tGlossary and the reference version.
TEST_P(translateCases, ReplacesAsTheRulesSay)
{
    tGlossary g;
    fill(g, GetParam().entries);
    EXPECT_EQ(g.Translate(GetParam().text), GetParam().expected);
    EXPECT_EQ(aidstest::referenceTranslate(GetParam().entries, GetParam().text),
              GetParam().expected);
}

// Worked examples: "cat and Cat" replaces the exact "Cat" (score 6) first, then "cat" ignoring
// case (3 + 2 = 5). In "home", "Home" scores 4 + 3 = 7 and "home" scores 8. In "aB", both entries
// score 2 + 1 = 3 and the later one wins. In "ab-c abc", the inner "ab" is followed by "c" and the
// inner "c" follows "b", so both fail the boundary check and stay.
const TTranslateRow translateRows[] = {
    {"term_in_sentence",
     {{u"web site"_s, u"Website"_s}},
     u"Our web site is new"_s,
     u"Our Website is new"_s},
    {"longer_term_wins",
     {{u"site"_s, u"Ort"_s}, {u"web site"_s, u"Website"_s}},
     u"the web site"_s,
     u"the Website"_s},
    {"only_first_occurrence_looked_at",
     {{u"cat"_s, u"Katze"_s}},
     u"concatenate the cat"_s,
     u"concatenate the cat"_s},
    {"exact_case_first_then_ignoring_case",
     {{u"Cat"_s, u"Katze"_s}},
     u"cat and Cat"_s,
     u"Katze and Katze"_s},
    {"replaced_text_is_masked", {{u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}}, u"a"_s, u"b"_s},
    {"exact_case_entry_scores_higher",
     {{u"Home"_s, u"Start"_s}, {u"home"_s, u"Anfang"_s}},
     u"home"_s,
     u"Anfang"_s},
    {"tie_goes_to_the_later_entry", {{u"ab"_s, u"X"_s}, {u"AB"_s, u"Y"_s}}, u"aB"_s, u"Y"_s},
    {"words_inside_longer_words_stay",
     {{u"ab"_s, u"X"_s}, {u"c"_s, u"Y"_s}},
     u"ab-c abc"_s,
     u"X-Y abc"_s},
    {"delimiters_pound_and_copyright",
     {{u"price"_s, u"Preis"_s}},
     u"\u00A3price\u00A9"_s,
     u"\u00A3Preis\u00A9"_s},
    {"tab_is_not_a_delimiter", {{u"cat"_s, u"Katze"_s}}, u"\tcat"_s, u"\tcat"_s},
    {"whole_segment_from_memory",
     {{u"Welcome"_s, u"Willkommen"_s}},
     u"Welcome!"_s,
     u"Willkommen!"_s},
    {"empty_text", {{u"a"_s, u"b"_s}}, QString(), QString()},
    {"folding_keeps_positions", {{u"x"_s, u"Y"_s}}, u"\u0130 X"_s, u"\u0130 Y"_s},
    {"folding_sharp_s", {{u"straße"_s, u"X"_s}}, u"STRA\u1E9EE ok"_s, u"X ok"_s},
};

INSTANTIATE_TEST_SUITE_P(glossary, translateCases, ::testing::ValuesIn(translateRows),
                         aidstest::TRowName());

TEST(glossaryTranslate, StopsAfterAHundredReplacements)
{
    tGlossary g;
    QList<TEntry> entries;
    QStringList words;
    // 150 entries, each replacing its own word in a text where the words are separated by spaces.
    for (int i = 0; i < 150; ++i) {
        entries.append({u"w"_s + QString::number(i), u"T"_s + QString::number(i)});
        words.append(u"w"_s + QString::number(i));
    }
    fill(g, entries);
    const QString result = g.Translate(words.join(u' '));
    // Only 100 rounds run. "w149" down to "w100" go first (score 8, later entry wins ties), then
    // "w99" down to "w50". The source words hold no "T", so each "T" marks one replacement.
    EXPECT_EQ(result.count(u'T'), 100);
    EXPECT_EQ(result, aidstest::referenceTranslate(entries, words.join(u' ')));
}

TEST(glossaryScan, StopsAtMaxMatchesInEntryOrder)
{
    tGlossary g;
    QList<TEntry> entries;
    QString text;
    for (int i = 0; i < 12; ++i) {
        entries.append({u"term"_s + QChar(u'a' + i), u"target "_s + QString::number(i)});
        text += u"term"_s + QChar(u'a' + i) + u' ';
    }
    fill(g, entries);
    // Twelve terms occur in the text. Only the first nine in entry order are kept, and sMatchIndex
    // holds their indexes as strings.
    g.Scan(text, 9);
    ASSERT_EQ(g.sMatches.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(g.sMatches[i], u"target "_s + QString::number(i));
        EXPECT_EQ(g.sMatchIndex[i], QString::number(i));
    }
}

TEST(glossaryScan, FindsTermsInsideWordsIgnoringCase)
{
    tGlossary g;
    fill(g, {{u"dog"_s, u"Hund"_s}, {u"CAT"_s, u"Katze"_s}});
    // Scan ignores case and word boundaries, so "CAT" is found inside "concatenate".
    g.Scan(u"concatenate"_s, 9);
    EXPECT_EQ(g.sMatches, QStringList{u"Katze"_s});
    EXPECT_EQ(g.sMatchIndex, QStringList{u"1"_s});
}

TEST(glossaryScan, TextLowerCasedByTheCallerOrNotFindsTheSame)
{
    tGlossary g;
    fill(g, {{u"Straße"_s, u"street"_s}, {u"ÉTÉ"_s, u"summer"_s}});
    g.Scan(u"In der STRAßE im Été"_s, 9);
    const QStringList asGiven = g.sMatches;
    // Folding the text in the caller gives the same matches as passing it unfolded.
    g.Scan(FoldCase(u"In der STRAßE im Été"), 9);
    EXPECT_EQ(g.sMatches, asGiven);
    EXPECT_EQ(asGiven, (QStringList{u"street"_s, u"summer"_s}));
}

TEST(glossaryScan, EmptySourceTermNeverMatches)
{
    tGlossary g;
    QTemporaryDir tmp;
    // The quoted empty source still loads as an entry, giving two entries, but it matches in
    // neither Scan nor Translate.
    const QString file =
        aidstest::writeFile(tmp.filePath(u"g.csv"_s), "\"\",\"nothing\"\r\nb,B\r\n");
    ASSERT_TRUE(g.LoadFromFile(file, u','));
    ASSERT_EQ(g.Count(), 2);
    g.Scan(u"abc"_s, 9);
    EXPECT_EQ(g.sMatches, QStringList{u"B"_s});
    EXPECT_EQ(g.Translate(u"a b c"_s), u"a B c"_s);
}

TEST(glossaryFoldCase, OneUnitForEachUnit)
{
    // İ lower-cases to two units (i and a combining dot) and so stays as it is; ẞ becomes ß;
    // the halves of a letter outside the basic plane stay.
    const QString text = u"\u0130I\u00C0\u1E9E\U0001D400A"_s;
    const QString folded = FoldCase(text);
    EXPECT_EQ(folded, u"\u0130i\u00E0\u00DF\U0001D400a"_s);
    EXPECT_EQ(folded, aidstest::referenceFold(text));
}

struct TAddRow
{
    const char *name;
    QString src;
    QString tgt;
    bool ok;
    // A failed Add sets bErrGlossary and gives one warning through vWarnings.
    int count; // entries after adding the pair to a glossary holding "Hello" = "Hallo"
};

class addCases : public ::testing::TestWithParam<TAddRow>
{
};

TEST_P(addCases, AddsTrimmedPairsOnce)
{
    aidstest::TMarkedTranslations marked;
    // log is declared before g, so it outlives the glossary that points at it.
    aidstest::TWarningLog log;
    tGlossary g;
    g.vWarnings = &log;
    ASSERT_TRUE(g.Add(u"Hello"_s, u"Hallo"_s));
    EXPECT_EQ(g.Add(GetParam().src, GetParam().tgt), GetParam().ok);
    EXPECT_EQ(g.bErrGlossary, !GetParam().ok);
    EXPECT_EQ(g.Count(), GetParam().count);
    if (GetParam().ok)
        EXPECT_TRUE(log.tsTexts.isEmpty());
    else
        EXPECT_EQ(log.tsTexts, QStringList{u"<<Could not add glossary entry>>"_s});
}

// Pairs are trimmed. An identical pair succeeds without adding an entry, a source that differs
// only in case makes a new entry, and a source containing U+0001 is refused.
const TAddRow addRows[] = {
    {"new_pair", u"cat"_s, u"Katze"_s, true, 2},
    {"same_pair_again", u"Hello"_s, u"Hallo"_s, true, 1},
    {"same_pair_with_spaces", u"  Hello "_s, u"\tHallo"_s, true, 1},
    {"differs_in_case", u"hello"_s, u"Hallo"_s, true, 2},
    {"only_spaces", u"   "_s, u"x"_s, false, 1},
    {"empty_target", u"x"_s, QString(), false, 1},
    {"holds_entry_separator", u"a\u0001b"_s, u"c"_s, false, 1},
};

INSTANTIATE_TEST_SUITE_P(glossary, addCases, ::testing::ValuesIn(addRows), aidstest::TRowName());

TEST(glossaryEntries, DeleteRemovesOneEntryAndRefusesOutOfRange)
{
    aidstest::TMarkedTranslations marked;
    aidstest::TWarningLog log;
    tGlossary g;
    g.vWarnings = &log;
    fill(g, {{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}, {u"c"_s, u"C"_s}});
    EXPECT_TRUE(g.Delete(1));
    EXPECT_EQ(g.Count(), 2);
    // Deleting index 1 moves "c" down to index 1.
    EXPECT_EQ(g.GlossaryGetSrc(1), u"c"_s);
    EXPECT_EQ(g.GlossaryGetTgt(1), u"C"_s);
    EXPECT_EQ(g.Translate(u"b"_s), u"b"_s);
    EXPECT_TRUE(g.Add(u"b"_s, u"B"_s)) << "a deleted pair can be added again";
    // After the delete and the new Add there are three entries again, so index 3 is one past the
    // end.
    EXPECT_FALSE(g.Delete(3));
    EXPECT_TRUE(g.bErrGlossary);
    EXPECT_EQ(log.tsTexts, QStringList{u"<<Could not delete glossary entry>>"_s});
    // An out-of-range index reads as an empty string.
    EXPECT_EQ(g.GlossaryGetSrc(7), QString());
}

TEST(glossaryEntries, ChangesReachTheLookups)
{
    tGlossary g;
    fill(g, {{u"cat"_s, u"Katze"_s}});
    EXPECT_EQ(g.Translate(u"a cat"_s), u"a Katze"_s);
    // An entry added after a Translate is seen by the next Translate, and the longer term wins.
    fill(g, {{u"a cat"_s, u"eine Katze"_s}});
    EXPECT_EQ(g.Translate(u"a cat"_s), u"eine Katze"_s);
    // clear empties both Translate and Scan.
    g.clear();
    EXPECT_EQ(g.Translate(u"a cat"_s), u"a cat"_s);
    g.Scan(u"a cat"_s, 9);
    EXPECT_TRUE(g.sMatches.isEmpty());
}

} // namespace
