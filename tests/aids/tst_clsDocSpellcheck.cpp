// The spell-check run over a document's targets, driven step by step as the dialog drives it,
// with Debian's English and German dictionaries.

#include "aidsTestUtil.h"
#include "clsDocSpellcheck.h"
#include "clsHunSpellcheck.h"
#include "clsTransDoc.h"

#include <QTemporaryDir>

using namespace tl;
using namespace Qt::StringLiterals;
using aidstest::writeFile;

namespace {

using aidstest::english;
using aidstest::german;

// Members are built in declaration order: dir must come before engine, which uses dir's paths, and
// doc before run. The root and the personal word list both lie inside the temporary folder.
class docSpellcheck : public ::testing::Test
{
protected:
    void open(const QByteArray &page)
    {
        // The encoding is set before loading the page.
        doc.sDefaultEncoding = u"utf_8"_s;
        doc.LoadFromFile(writeFile(dir.filePath(u"page.html"_s), page));
    }
    QStringList targets() { return aidstest::targetsOf(doc); }

    QTemporaryDir dir;
    TTransDoc doc;
    THunSpellcheck engine{
        dir.filePath(u"root"_s), {aidstest::systemDictionaries()}, dir.filePath(u"personal"_s)};
    TDocSpellcheck run{engine, doc};
};

const QByteArray germanPage =
    "<html><head><meta charset=\"utf-8\"><title>Das Haus</title></head><body>\n"
    "<p>Das ist ein klenes Haus.</p>\n"
    "<p>Wir wohnen in dem <b>klenes</b> Haus am See.</p>\n"
    "<p>Gute Nacht und bis morgen.</p>\n"
    "<p>Ein klenes Boot.</p>\n"
    "</body></html>\n";

TEST_F(docSpellcheck, VisitsFromTheCurrentUnitRoundAndKeepsTabs)
{
    open(germanPage);
    // The document has five units, 0-based: the title and then the four paragraphs. The bold
    // markup appears as tabs in the displayed target.
    ASSERT_EQ(doc.SegCount(), 5);
    ASSERT_EQ(doc.DisplayTgtText(2), u"Wir wohnen in dem\tklenes\tHaus am See."_s);
    QList<int> changed;
    run.onUnitChanged = [&](int unit) { changed.append(unit); };

    ASSERT_EQ(run.Start(2, german), TDocSpellcheck::rsWord);
    EXPECT_EQ(run.CurrentUnit(), 2);
    EXPECT_EQ(engine.BadWord(), u"klenes"_s);
    EXPECT_EQ(run.Text(), u"Wir wohnen in dem\u0001klenes\u0001Haus am See."_s);
    // In run.Text the tabs become U+0001. "Wir wohnen in dem" is 17 units long, the mark is 18, so
    // "klenes" starts at 19.
    EXPECT_EQ(engine.Position(), 19);
    EXPECT_TRUE(engine.Suggestions().contains(u"kleines"_s));

    ASSERT_EQ(run.Step(saChange, u"kleinen"_s), TDocSpellcheck::rsWord);
    EXPECT_EQ(run.CurrentUnit(), 4) << "units 3 has no mistake";
    // onUnitChanged has fired for unit 2 only, which is the only unit changed so far.
    EXPECT_EQ(changed, QList<int>{2});
    EXPECT_EQ(doc.DisplayTgtText(2), u"Wir wohnen in dem\tkleinen\tHaus am See."_s);

    ASSERT_EQ(run.Step(saSkip), TDocSpellcheck::rsWord);
    EXPECT_EQ(run.CurrentUnit(), 1) << "after the last unit comes the first";
    ASSERT_EQ(run.Step(saChange, u"kleines"_s), TDocSpellcheck::rsComplete);
    // All five units are visited once. Unit 4 keeps "klenes" because that word was skipped.
    EXPECT_EQ(run.UnitsVisited(), 5);
    EXPECT_EQ(targets(), (QStringList{u"Das Haus"_s, u"Das ist ein kleines Haus."_s,
                                      u"Wir wohnen in dem\tkleinen\tHaus am See."_s,
                                      u"Gute Nacht und bis morgen."_s, u"Ein klenes Boot."_s}));
    EXPECT_EQ(doc.ReadSegStatus(1), statUntranslated) << "the status is the translator's";
}

TEST_F(docSpellcheck, SkipAllAndChangeAllHoldForTheRunOnly)
{
    open(germanPage);
    ASSERT_EQ(run.Start(0, german), TDocSpellcheck::rsWord);
    // Unit 0 has no mistake, so the first stop is in unit 1.
    ASSERT_EQ(run.CurrentUnit(), 1);
    EXPECT_EQ(run.Step(saSkipAll), TDocSpellcheck::rsComplete) << "every klenes passes";
    EXPECT_EQ(doc.DisplayTgtText(4), u"Ein klenes Boot."_s);

    // A new Start does not inherit the earlier run's skip list.
    ASSERT_EQ(run.Start(0, german), TDocSpellcheck::rsWord) << "a new run stops again";
    EXPECT_EQ(run.Step(saChangeAll, u"kleines"_s), TDocSpellcheck::rsComplete);
    EXPECT_EQ(doc.DisplayTgtText(2), u"Wir wohnen in dem\tkleines\tHaus am See."_s);
    EXPECT_EQ(doc.DisplayTgtText(4), u"Ein kleines Boot."_s);
}

TEST_F(docSpellcheck, CloseKeepsTheCorrectionsSoFar)
{
    open("<html><body><p>Teh cat and teh dog.</p><p>Nothing wrnog here.</p></body></html>");
    QList<int> changed;
    run.onUnitChanged = [&](int unit) { changed.append(unit); };
    ASSERT_EQ(run.Start(0, english), TDocSpellcheck::rsWord);
    // After "Teh" is changed, the next stop is the lower-case "teh" in the same unit.
    ASSERT_EQ(run.Step(saChange, u"The"_s), TDocSpellcheck::rsWord);
    EXPECT_EQ(engine.BadWord(), u"teh"_s);
    EXPECT_EQ(run.Close(), TDocSpellcheck::rsClosed);
    EXPECT_EQ(doc.DisplayTgtText(0), u"The cat and teh dog."_s);
    EXPECT_EQ(doc.DisplayTgtText(1), u"Nothing wrnog here."_s);
    // Close writes back only unit 0, which is the only unit changed before closing.
    EXPECT_EQ(changed, QList<int>{0});
    EXPECT_EQ(run.Step(saSkip), TDocSpellcheck::rsClosed) << "a closed run takes no steps";
}

TEST_F(docSpellcheck, AddedWordPassesInLaterUnits)
{
    open("<html><body><p>Transloomish rocks.</p><p>More Transloomish.</p></body></html>");
    ASSERT_EQ(run.Start(0, english), TDocSpellcheck::rsWord);
    // The word added in unit 0 passes in unit 1, so the run ends without another stop.
    EXPECT_EQ(run.Step(saAdd), TDocSpellcheck::rsComplete);
}

TEST_F(docSpellcheck, TextsWithMarkupCharactersStayText)
{
    open("<html><body><p>Use &lt;tagg&gt; &amp; more.</p></body></html>");
    ASSERT_EQ(run.Start(0, english), TDocSpellcheck::rsWord);
    EXPECT_EQ(engine.BadWord(), u"tagg"_s);
    // The entities are checked as the characters they stand for, and the replacement is written
    // back so that the display shows "<tag> &".
    EXPECT_EQ(run.Step(saChange, u"tag"_s), TDocSpellcheck::rsComplete);
    EXPECT_EQ(doc.DisplayTgtText(0), u"Use <tag> & more."_s);
}

TEST_F(docSpellcheck, DocumentWithoutMistakesCompletesAtOnce)
{
    open("<html><body><p>All is well.</p><p>Nothing to see.</p></body></html>");
    EXPECT_EQ(run.Start(1, english), TDocSpellcheck::rsComplete);
    // Even with no mistakes, the run starting at unit 1 visits both units.
    EXPECT_EQ(run.UnitsVisited(), 2);
}

TEST_F(docSpellcheck, NoDictionaryChosenChecksNothing)
{
    open(germanPage);
    // "-" chooses no dictionary, and no unit is visited.
    EXPECT_EQ(run.Start(0, u"-"_s), TDocSpellcheck::rsNoDictionary);
    EXPECT_EQ(run.UnitsVisited(), 0);
}

TEST_F(docSpellcheck, UnknownDictionaryEndsTheRunWithTheErrorMessage)
{
    // While marked is alive, the error texts arrive as "<<...>>".
    aidstest::TMarkedTranslations marked;
    open(germanPage);
    ASSERT_TRUE(engine.SetDictionary(english));
    // An unknown language fails even though English is already loaded; the run does not fall back
    // to the loaded dictionary.
    EXPECT_EQ(run.Start(0, u"Klingon"_s), TDocSpellcheck::rsFailed)
        << "English is loaded, but German text is not checked with it";
    EXPECT_EQ(run.ErrorMessage(),
              u"<<Spell Check Error\n\nCurrent dictionary may not be compatible.>>"_s);
    EXPECT_EQ(run.ErrorDetail(), u"<<No dictionary is installed for Klingon.>>"_s);
}

} // namespace
