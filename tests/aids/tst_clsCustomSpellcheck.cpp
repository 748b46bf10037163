// The spell-check walk: word scanning and the steps of Check, over a dictionary of a few words.

#include "aidsTestUtil.h"
#include "clsCustomSpellcheck.h"

#include <QSet>

using namespace tl;
using namespace Qt::StringLiterals;

namespace {

// Knows the words it is given, exactly as written; suggests the word in capitals.
class TWordSetSpellcheck : public TCustomSpellcheck
{
public:
    // Words are kept case-sensitively, so "Foo" and "foo" are different words.
    explicit TWordSetSpellcheck(const QStringList &words) : tsWords(words.begin(), words.end()) {}
    bool SetDictionary(const QString &) override { return true; }
    QString GetDictionary() const override { return u"Test"_s; }
    bool IsCorrect(QStringView word) override { return tsWords.contains(word.toString()); }
    void GetSuggestions(const QString &word, QStringList &suggestions) override
    {
        // Anything already in the list is replaced by the single capitalised word.
        suggestions = {word.toUpper()};
    }
    bool AddWord(const QString &word) override
    {
        tsWords.insert(word);
        return true;
    }
    void ListDictionaries(QStringList &list) override { list = {u"Test"_s}; }
    QString InstallDictionary(const QString &) override { return {}; }

    QSet<QString> tsWords;
};

struct TWordRow
{
    const char *name;
    QString text;
    int position;
    QStringList words; // every word from the position on
};

class nextWord : public ::testing::TestWithParam<TWordRow>
{
};

// NextWord leaves pos at the one-based start of the word it found and len at that word's length.
// The loop moves pos past the word and resets len, and stops when NextWord returns false.
TEST_P(nextWord, BreaksAtEveryCharacterThatIsNoLetterOrDigit)
{
    QStringList words;
    int pos = GetParam().position;
    int len = 0;
    while (NextWord(GetParam().text, pos, len)) {
        words.append(GetParam().text.mid(pos - 1, len));
        pos += len;
        len = 0;
    }
    EXPECT_EQ(words, GetParam().words);
}

// A start inside a word reaches back to the word's start: 3 in "hello" gives "hello", 8 in "hello
// world" gives "world", and 3 in "a\U00020000b c" (the low surrogate) gives the whole word. ASCII
// digits make words, but "²" and "½" do not.
const TWordRow wordRows[] = {
    {"letters_and_digits", u"abc123 x"_s, 1, {u"abc123"_s, u"x"_s}},
    {"apostrophe_separates", u"it's"_s, 1, {u"it"_s, u"s"_s}},
    {"restart_at_word_start", u"hello world"_s, 8, {u"world"_s}},
    {"from_inside_first_word", u"hello world"_s, 3, {u"hello"_s, u"world"_s}},
    {"no_letters", u" ,.!? 1/2-"_s, 1, {u"1"_s, u"2"_s}},
    {"nothing", u"--- ..."_s, 1, {}},
    {"marks_and_tabs_separate", u"Ein\u0001Haus\tund"_s, 1, {u"Ein"_s, u"Haus"_s, u"und"_s}},
    {"letters_of_every_script",
     u"Straße Ελλάδα Москва 日本語"_s,
     1,
     {u"Straße"_s, u"Ελλάδα"_s, u"Москва"_s, u"日本語"_s}},
    {"letter_outside_basic_plane", u"a\U00020000b c"_s, 3, {u"a\U00020000b"_s, u"c"_s}},
    {"modifier_letter", u"naʼvi"_s, 1, {u"naʼvi"_s}},
    {"other_digits_are_no_word", u"x²y ½"_s, 1, {u"x"_s, u"y"_s}},
};

INSTANTIATE_TEST_SUITE_P(spell, nextWord, ::testing::ValuesIn(wordRows), aidstest::TRowName());

class spellWalk : public ::testing::Test
{
protected:
    // The dictionary holds five words. iChanges counts calls to the change handler.
    TWordSetSpellcheck engine{{u"the"_s, u"cat"_s, u"sat"_s, u"on"_s, u"mat"_s}};
    int iChanges = 0;
    TCustomSpellcheck::TChangeHandler count = [this](TCustomSpellcheck &) { ++iChanges; };
};

TEST_F(spellWalk, TextWithoutLettersPassesAtOnce)
{
    EXPECT_TRUE(engine.Check(u" -- !! "_s, saStart, count));
    // Text with no letters finishes in one Check, and the handler is called once.
    EXPECT_EQ(iChanges, 1);
    EXPECT_FALSE(engine.HasError());
}

TEST_F(spellWalk, StopsAtEachMisspelledWordWithSuggestions)
{
    EXPECT_FALSE(engine.Check(u"the cta sat"_s, saStart, count));
    EXPECT_TRUE(engine.HasError());
    EXPECT_EQ(engine.BadWord(), u"cta"_s);
    // Positions are one-based: "cta" starts at 5 in "the cta sat".
    EXPECT_EQ(engine.Position(), 5);
    EXPECT_EQ(engine.Suggestions(), QStringList{u"CTA"_s});
    EXPECT_TRUE(engine.Check(QString(), saSkip));
    EXPECT_EQ(engine.Text(), u"the cta sat"_s);
    // Only the first Check was given the handler, yet iChanges reaches 2, so the handler is kept
    // across the later steps.
    EXPECT_EQ(iChanges, 2);
}

TEST_F(spellWalk, ChangeReplacesAndLooksAtTheReplacementAgain)
{
    ASSERT_FALSE(engine.Check(u"the cta sat"_s, saStart));
    engine.SetReplacement(u"ctt"_s);
    EXPECT_FALSE(engine.Check(QString(), saChange)) << "still misspelled: the same place stops";
    EXPECT_EQ(engine.BadWord(), u"ctt"_s);
    EXPECT_EQ(engine.Position(), 5);
    engine.SetReplacement(u"cat"_s);
    EXPECT_TRUE(engine.Check(QString(), saChange));
    EXPECT_EQ(engine.Text(), u"the cat sat"_s);
}

TEST_F(spellWalk, ChangeAllReplacesLaterOccurrencesWithoutStopping)
{
    ASSERT_FALSE(engine.Check(u"teh cat, Teh mat; teh"_s, saStart));
    engine.SetReplacement(u"the teh"_s);
    // "Teh" with a capital is also replaced, by the lower-case replacement. The "teh" inside the
    // inserted text is not checked again. WordList records the pair as "bad=replacement".
    EXPECT_TRUE(engine.Check(QString(), saChangeAll));
    EXPECT_EQ(engine.Text(), u"the teh cat, the teh mat; the teh"_s)
        << "the inserted text is not looked at again";
    EXPECT_EQ(engine.WordList(), QStringList{u"teh=the teh"_s});
}

// A skipped word passes as it is written: a capital letter at the start of a sentence is kept.
TEST_F(spellWalk, SkipAllPassesLaterOccurrencesUnchanged)
{
    ASSERT_FALSE(engine.Check(u"the foo cat. Foo sat on FOO"_s, saStart));
    EXPECT_TRUE(engine.Check(QString(), saSkipAll));
    EXPECT_EQ(engine.Text(), u"the foo cat. Foo sat on FOO"_s);
    // The skip list survives a fresh saStart, and only saRestart clears it.
    EXPECT_FALSE(engine.Check(u"Foo bar"_s, saStart)) << "the list holds for the next text";
    EXPECT_EQ(engine.BadWord(), u"bar"_s);
    EXPECT_FALSE(engine.Check(u"Foo"_s, saRestart)) << "a restart forgets it";
}

TEST_F(spellWalk, AddAcceptsTheWordFromNowOn)
{
    ASSERT_FALSE(engine.Check(u"the dog sat"_s, saStart));
    EXPECT_TRUE(engine.Check(QString(), saAdd));
    EXPECT_TRUE(engine.Check(u"dog"_s, saStart));
}

TEST_F(spellWalk, StepsWithoutACurrentWordDoNothing)
{
    ASSERT_TRUE(engine.Check(u"the cat"_s, saStart));
    engine.SetReplacement(u"xyz"_s);
    // After a Check that found nothing, every action returns true and leaves both the text and the
    // word list unchanged.
    for (TSpellAction a : {saSkip, saSkipAll, saChange, saChangeAll, saAdd})
        EXPECT_TRUE(engine.Check(QString(), a));
    EXPECT_EQ(engine.Text(), u"the cat"_s);
    EXPECT_TRUE(engine.WordList().isEmpty());
}

TEST_F(spellWalk, FindNextErrorReportsPositionAndLength)
{
    int pos = 1, len = 0;
    // As with Check, false means a misspelled word was found. pos and len return its one-based
    // start and its length: "xyzzy" at 9, length 5.
    EXPECT_FALSE(engine.FindNextError(u"the cat xyzzy on"_s, pos, len));
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(len, 5);
    pos = 14;
    EXPECT_TRUE(engine.FindNextError(u"the cat xyzzy on"_s, pos, len));
}

} // namespace
