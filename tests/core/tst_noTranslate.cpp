// Text a page marks translate="no" or class="notranslate" is kept as protected markup: not
// offered as units, written back as it stands; the rest of the page is cut as before.

#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libNoTranslate.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using tltest::PrintTo;

// A body fragment, which unitsOf wraps in html and body, and the sources of the units it is
// expected to give.
struct TPageRow
{
    std::string name;
    QByteArray sBody;
    QStringList tsUnits; // the sources of the page's units, kept text left out
};

// Returns the unit sources in order. An inline mark shows as a tab, as in "Use\tdaily.".
QStringList unitSources(tl::TTransDoc &doc)
{
    QStringList sources;
    for (int i = 0; i < doc.SegCount(); ++i)
        sources << doc.DisplaySrcText(i);
    return sources;
}

class NoTranslate : public tltest::TScratchFolder
{
protected:
    // The body is wrapped in html and body with CRLF line ends, written as page.htm in the scratch
    // folder, and loaded silently. keep sets bKeepNoTranslate and is true unless a test turns it
    // off.
    QStringList unitsOf(const QByteArray &body, bool keep = true)
    {
        tl::TTransDoc doc;
        doc.bSilent = true;
        doc.bKeepNoTranslate = keep;
        doc.LoadFromFile(
            write(u"page.htm"_s, "<html><body>\r\n" + body + "\r\n</body></html>\r\n"));
        return unitSources(doc);
    }
};

class NoTranslatePages : public NoTranslate, public ::testing::WithParamInterface<TPageRow>
{
};

TEST_P(NoTranslatePages, KeptTextIsNoUnit)
{
    EXPECT_EQ(unitsOf(GetParam().sBody), GetParam().tsUnits);
}

// In OtherAttributesAndClassesDoNotCount, the title's value "translate=no" becomes a unit of its
// own, because only the attribute itself counts. ListItemLeftOpen shows that an open li ends at
// the next li. Elements that are void or self-closed mark nothing after them.
INSTANTIATE_TEST_SUITE_P(
    Pages, NoTranslatePages,
    ::testing::Values(
        // Inside a sentence the kept text is a protected mark, like other inline markup.
        TPageRow{"InlineElement",
                 "<p>Use <span translate=\"no\">Transloom</span> daily.</p>",
                 {u"Use\tdaily."_s}},
        TPageRow{"ClassAmongOthers",
                 "<div class=\"x notranslate y\"><p>Code here.</p></div><p>Text.</p>",
                 {u"Text."_s}},
        TPageRow{"NestedYesTurnsItBackOn",
                 "<div translate=\"no\"><p>Hidden.</p><p translate=\"yes\">Shown.<b>Bold "
                 "<i translate=no>kept</i> too.</b></p><p>Hidden too.</p></div><p>After.</p>",
                 {u"Shown."_s, u"Bold\ttoo."_s, u"After."_s}},
        TPageRow{"YesBeatsTheClass",
                 "<p class=\"notranslate\" translate=\"yes\">Shown.</p>",
                 {u"Shown."_s}},
        TPageRow{"AttributesOfTheElement",
                 "<img alt=\"Logo\" translate=\"no\"><p translate=\"no\" title=\"Tip\">x</p>"
                 "<img alt=\"Photo\">",
                 {u"Photo"_s}},
        TPageRow{"AttributesInside",
                 "<div translate=\"no\"><img alt=\"Inside\"><input type=\"text\" "
                 "value=\"Name\"></div><img alt=\"Outside\">",
                 {u"Outside"_s}},
        TPageRow{"UpperCaseAndUnquoted", "<P TRANSLATE=NO>Kept.</P><p>Text.</p>", {u"Text."_s}},
        TPageRow{"ListItemLeftOpen", "<ul><li translate=\"no\">A<li>B</ul>", {u"B"_s}},
        TPageRow{"VoidElementDoesNotSpread", "<br translate=\"no\"><p>After.</p>", {u"After."_s}},
        TPageRow{"SelfClosedDoesNotSpread", "<span translate=\"no\"/><p>After.</p>", {u"After."_s}},
        TPageRow{"EndTagOfAnOuterElementEndsIt",
                 "<div><span translate=\"no\">Kept.</div><p>After.</p>",
                 {u"After."_s}},
        TPageRow{"OtherAttributesAndClassesDoNotCount",
                 "<p data-translate=\"no\">Data.</p><p class=\"notranslated\">Klass.</p>"
                 "<p title=\"translate=no\">Title.</p>",
                 {u"Data."_s, u"Klass."_s, u"translate=no"_s, u"Title."_s}},
        TPageRow{"SentencesAroundStaySentences",
                 "<p>One. <code class=\"notranslate\">Two.</code> Three.</p>",
                 {u"One."_s, u"Three."_s}}),
    tltest::TRowName());

TEST_F(NoTranslate, WithThePreferenceOffEveryTextIsAUnit)
{
    // With the preference off, the span's text joins its sentence between two marks, and the alt
    // text becomes a unit.
    EXPECT_EQ(unitsOf("<p>Use <span translate=\"no\">Transloom</span> daily.</p><img alt=\"L\" "
                      "translate=\"no\">",
                      false),
              (QStringList{u"Use\tTransloom\tdaily."_s, u"L"_s}));
}

TEST_F(NoTranslate, TheDirectionAndContentTypeStayTheWritersEvenInsideKeptMarkup)
{
    QList<QByteArray> pieces = {"<html translate=\"no\" dir=\"", "ltr", "\">", "Text"};
    QStringList types = {u"code-6"_s, u"tag-html"_s, u"code-7"_s, u"text-2"_s};
    tl::TPieceTable table(pieces, types);
    // KeepNoTranslatePieces retypes the table in place and returns the indices of the pieces it
    // kept. Here only the text piece 3 is kept, not the tag's pieces.
    EXPECT_EQ(tl::KeepNoTranslatePieces(table), QList<int>{3});
    // The dir value, at piece 1, keeps its own type although it lies inside the marked tag.
    EXPECT_EQ(table.type(1), u"tag-html"_s);
    EXPECT_EQ(table.type(3), tl::kKeptPieceType);
}

TEST_F(NoTranslate, KeptTextIsWrittenBackAsItStandsAndTheUnitsComeBack)
{
    const QByteArray body = "<p>Use <span translate=\"no\">Trans&amp;loom</span> daily.</p>"
                            "<pre class=\"notranslate\">x = 1;\r\n</pre>";
    const QString page = write(u"page.htm"_s, "<html><body>\r\n" + body + "\r\n</body></html>\r\n");
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(page);
    // Neither the span's text nor the pre's content is offered, so the only unit is the sentence
    // around the span.
    ASSERT_EQ(unitSources(doc), QStringList{u"Use\tdaily."_s});
    // The tab stands for the kept span, which is written back between "Sie" and "täglich.".
    doc.EditTgtText(0, u"Nutzen Sie\ttäglich."_s);
    ASSERT_TRUE(doc.SaveToFile(page, u"utf_8"_s, false));
    const QByteArray saved = read(page);
    EXPECT_TRUE(saved.contains("Sie <span translate=\"no\">Trans&amp;loom</span> täglich.</p>"))
        << saved.data();
    EXPECT_TRUE(saved.contains("<pre class=\"notranslate\">x = 1;\r\n</pre>")) << saved.data();

    tl::TTransDoc again;
    again.bSilent = true;
    again.LoadFromFile(page);
    // On reopening, the same single unit returns with its target and a translated status.
    ASSERT_EQ(unitSources(again), QStringList{u"Use\tdaily."_s});
    EXPECT_EQ(again.DisplayTgtText(0), u"Nutzen Sie\ttäglich."_s);
    EXPECT_EQ(again.ReadSegStatus(0), tl::statTranslated);
}

// The table's buffers are searched whole for the word first; the pieces decide. A word that
// only the joined bytes of two pieces spell is in no piece: nothing changes, not even the
// table's list of types.
struct TTableRow
{
    std::string name;
    QList<QByteArray> aPieces;
    // Indices of the pieces expected back from KeepNoTranslatePieces; empty means nothing is kept.
    QList<int> aKept;
};

class NoTranslateTable : public ::testing::TestWithParam<TTableRow>
{
};

TEST_P(NoTranslateTable, KeepsWhatThePiecesAsk)
{
    const TTableRow &row = GetParam();
    QStringList types;
    for (const QByteArray &piece : row.aPieces)
        types << (piece.startsWith('<') ? u"code-3"_s : u"text-2"_s);
    tl::TPieceTable table(row.aPieces, types);
    // The type count is taken before the call, so a table left alone can be checked for no types
    // added.
    const int typeCount = table.typeCount();
    EXPECT_EQ(tl::KeepNoTranslatePieces(table), row.aKept);
    if (row.aKept.isEmpty()) {
        EXPECT_EQ(table.types(), types);
        EXPECT_EQ(table.typeCount(), typeCount);
    }
}

// TRANSLATE in capitals inside one tag keeps piece 1. Spelled across two pieces, whether as the
// word or as the whole attribute, it keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Tables, NoTranslateTable,
    ::testing::Values(
        TTableRow{"NoMention", {"<p>", "Text", "</p>"}, {}},
        TTableRow{"InOnePiece", {"<p TRANSLATE=\"no\">", "Text", "</p>"}, {1}},
        TTableRow{"AcrossTwoPieces", {"<p>", "Trans", "late", "</p>"}, {}},
        TTableRow{"AttributeAcrossTwoPieces", {"<p trans", "late=\"no\">", "Text", "</p>"}, {}}),
    tltest::TRowName());

} // namespace
