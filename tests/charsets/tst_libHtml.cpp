/*
 * Tests the small HTML helpers HtmlEscapeBasic, ExtractTagName and IsBlockTag through table-driven
 * suites whose rows carry a case name. Each suite uses that name as its test name and failure
 * label. Escaping is checked against fixed text and also by a round trip through a basic-set
 * THtmlEntities, so escaping and un-escaping must stay inverse. IsBlockTag is tried on each of 47
 * listed names in several forms. The byte-view overloads, which a page scanner calls, must answer
 * as the QString forms do on the same Latin-1 text.
 */
#include "googletest.h"

#include "clsHtmlEntities.h"
#include "libHtml.h"

namespace {

// One table row: sCase names the test, sInput goes in, and sExpected is what the routine must
// return.
struct TTextCase
{
    const char *sCase;
    QString sInput;
    QString sExpected;
};

// Names each instantiated test after its row's sCase. gtest then needs every sCase in a suite to
// be unique, non-empty, and made only of letters, digits and underscores.
const auto caseName = [](const auto &paramInfo) { return std::string(paramInfo.param.sCase); };

// Table rows print as their case name.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.sCase, os)
{
    // The decltype in the return type removes this overload for any type without an sCase member,
    // so it only catches row structs such as TTextCase and TBlockCase.
    return os << row.sCase;
}

// ---------------------------------------------------------------------------------------------
// HtmlEscapeBasic

class HtmlEscapeBasicTest : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(HtmlEscapeBasicTest, Result)
{
    EXPECT_EQ(tl::HtmlEscapeBasic(GetParam().sInput), GetParam().sExpected);
}

// Escaping and then un-escaping with the basic set only must give the input back, even when the
// input already holds references. For example, &amp;&#65; escapes to &amp;amp;&amp;#65; and comes
// back unchanged.
TEST_P(HtmlEscapeBasicTest, BasicUnEscapeGivesTheTextBack)
{
    const tl::THtmlEntities basic(tl::esBasic);
    EXPECT_EQ(basic.UnEscape(tl::HtmlEscapeBasic(GetParam().sInput)), GetParam().sInput);
}

// The Empty row puts a null QString on both sides; QString equality treats null and empty as
// equal.
INSTANTIATE_TEST_SUITE_P(
    libHtml, HtmlEscapeBasicTest,
    ::testing::Values(TTextCase{"AllFour", QStringLiteral("a<b & \"c\""),
                                QStringLiteral("a&lt;b &amp; &quot;c&quot;")},
                      TTextCase{"ReferencesEscapedOnce", QStringLiteral("<&>"),
                                QStringLiteral("&lt;&amp;&gt;")},
                      TTextCase{"ExistingReferenceEscapedAgain", QStringLiteral("&amp;&#65;"),
                                QStringLiteral("&amp;amp;&amp;#65;")},
                      TTextCase{"ApostropheAndOthersStay", QString::fromUtf16(u"it's é\t;"),
                                QString::fromUtf16(u"it's é\t;")},
                      TTextCase{"Empty", QString(), QString()}),
    caseName);

// ---------------------------------------------------------------------------------------------
// ExtractTagName

class ExtractTagNameTest : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(ExtractTagNameTest, Result)
{
    EXPECT_EQ(tl::ExtractTagName(GetParam().sInput), GetParam().sExpected);
}

// These rows fix the rules. The name comes from the first tag found, start or end, after any text.
// A tag with no closing '>' gives an empty name. A '/' before '>' stays in the name, so <br/>
// gives br/. And <> gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    libHtml, ExtractTagNameTest,
    ::testing::Values(
        TTextCase{"StartTagWithAttribute", QStringLiteral("<img src=x>"), QStringLiteral("img")},
        TTextCase{"StartTag", QStringLiteral("<p>"), QStringLiteral("p")},
        TTextCase{"EndTag", QStringLiteral("</p>"), QStringLiteral("p")},
        TTextCase{"CaseKept", QStringLiteral("<TD class=\"a\">"), QStringLiteral("TD")},
        TTextCase{"TextBeforeTag", QStringLiteral("abc <td width=3>x</td>"), QStringLiteral("td")},
        TTextCase{"EndTagAfterText", QStringLiteral("x</em> y"), QStringLiteral("em")},
        TTextCase{"EndTagNotFirst", QStringLiteral("<b>x</b>"), QStringLiteral("b")},
        TTextCase{"Unclosed", QStringLiteral("<br"), QString()},
        TTextCase{"SpaceButNoClose", QStringLiteral("<img src=x"), QString()},
        TTextCase{"NoTag", QStringLiteral("plain text"), QString()},
        TTextCase{"SpaceAfterCloseIgnored", QStringLiteral("<hr> x"), QStringLiteral("hr")},
        TTextCase{"SelfClosing", QStringLiteral("<br/>"), QStringLiteral("br/")},
        TTextCase{"EmptyTag", QStringLiteral("<>"), QString()},
        TTextCase{"Empty", QString(), QString()}),
    caseName);

// ---------------------------------------------------------------------------------------------
// IsBlockTag

const char *const blockNames[] = {
    "address", "blockquote", "body",    "center", "dir",    "div",      "dl",       "fieldset",
    "form",    "h1",         "h2",      "h3",     "h4",     "h5",       "h6",       "hr",
    "head",    "html",       "isindex", "menu",   "meta",   "noframes", "noscript", "ol",
    "p",       "pre",        "table",   "ul",     "dd",     "dt",       "frameset", "li",
    "tbody",   "td",         "tfoot",   "th",     "thead",  "tr",       "applet",   "button",
    "del",     "iframe",     "ins",     "map",    "object", "script",   "style"};

class BlockNameTest : public ::testing::TestWithParam<const char *>
{
};

// Every listed name must count as a block tag when bare, with attributes and in upper case. Its
// end form counts as well, except for meta. Appending zq must stop the match, so the whole name is
// compared, not a prefix.
TEST_P(BlockNameTest, EveryFormIsABlockTag)
{
    const QString name = QString::fromLatin1(GetParam());
    EXPECT_TRUE(tl::IsBlockTag(u'<' + name + u'>'));
    EXPECT_TRUE(tl::IsBlockTag(u'<' + name + QStringLiteral(" class=\"x\">")));
    EXPECT_TRUE(tl::IsBlockTag(u'<' + name.toUpper() + u'>'));
    // meta is an empty element: its end form is not listed.
    EXPECT_EQ(tl::IsBlockTag(QStringLiteral("</") + name + u'>'), name != u"meta");
    // A longer made-up name is no block tag.
    EXPECT_FALSE(tl::IsBlockTag(u'<' + name + QStringLiteral("zq>")));
}

INSTANTIATE_TEST_SUITE_P(libHtml, BlockNameTest, ::testing::ValuesIn(blockNames),
                         [](const ::testing::TestParamInfo<const char *> &paramInfo) {
                             return std::string(paramInfo.param);
                         });

// Fixes the list size, so that a name dropped from or added to blockNames is noticed, since
// BlockNameTest takes every row from this list.
TEST(libHtml, BlockListHasFortySevenNames)
{
    EXPECT_EQ(std::size(blockNames), 47u);
}

// The scanner asks with the page's bytes; short and long tag starts, and starts that are no
// plain name, must get the answer the text form gives.
TEST(libHtml, BlockTagOfBytesAnswersAsOfText)
{
    // The list mixes whitespace of each kind after the name, names that lengthen or repeat a
    // listed one, stray '<' and '>', a bare '<' and a tag followed by more text. Only agreement
    // between the two overloads is checked here, not the answer itself.
    const char *const tags[] = {
        "<p>",           "<P class=x>",     "<blockquote>",     "<blockquotex>",
        "<a\r\nhref=x>", "<div\nclass=a>",  "<table\tborder=1>", "<noscriptnoscriptnoscript>",
        "<p<>",          "<td>>",           "</table>",         "<verylongelementname a>",
        "<",             "<>",              "<ul ",             "<h1 >",
        "<frameset ",    "<br/>",           "<li",              "<p>ddd<td>"};
    for (const char *tag : tags) {
        // fromLatin1 maps each byte to the code point of the same value, so both overloads see the
        // same characters.
        EXPECT_EQ(tl::IsBlockTag(QByteArrayView(tag)), tl::IsBlockTag(QString::fromLatin1(tag)))
            << tag;
    }
}

// bExpected is the answer IsBlockTag must give for sInput.
struct TBlockCase
{
    const char *sCase;
    QString sInput;
    bool bExpected;
};

class IsBlockTagTest : public ::testing::TestWithParam<TBlockCase>
{
};

TEST_P(IsBlockTagTest, Result)
{
    EXPECT_EQ(tl::IsBlockTag(GetParam().sInput), GetParam().bExpected);
}

// The tag must start the text, so a leading space gives false. Inline elements such as span, b, a,
// br and img are not block tags, in start or end form.
INSTANTIATE_TEST_SUITE_P(
    libHtml, IsBlockTagTest,
    ::testing::Values(TBlockCase{"UpperCaseP", QStringLiteral("<P>"), true},
                      TBlockCase{"NoLeadingBracket", QStringLiteral("p>"), false},
                      TBlockCase{"LeadingSpace", QStringLiteral(" <p>"), false},
                      TBlockCase{"DivWithAttributes", QStringLiteral("<div id=\"a b\">"), true},
                      TBlockCase{"DivEnd", QStringLiteral("</div>"), true},
                      TBlockCase{"Span", QStringLiteral("<span>"), false},
                      TBlockCase{"SpanEnd", QStringLiteral("</span>"), false},
                      TBlockCase{"Bold", QStringLiteral("<b>"), false},
                      TBlockCase{"BoldWithAttribute", QStringLiteral("<b class=x>"), false},
                      TBlockCase{"Anchor", QStringLiteral("<a href=\"x\">"), false},
                      TBlockCase{"Divx", QStringLiteral("<divx>"), false},
                      TBlockCase{"Break", QStringLiteral("<br>"), false},
                      TBlockCase{"Image", QStringLiteral("<img src=x>"), false},
                      TBlockCase{"MetaEnd", QStringLiteral("</meta>"), false},
                      TBlockCase{"Empty", QString(), false}),
    caseName);

} // namespace

namespace {

// The page scanner asks on bytes; the answers must be those of the text routines.
class TagBytes : public ::testing::TestWithParam<const char *>
{
};

// The byte overload of ExtractTagName returns bytes; widening them with fromLatin1 lets them be
// compared with the text overload's result.
TEST_P(TagBytes, AgreeWithTextRoutines)
{
    const QByteArray tag(GetParam());
    EXPECT_EQ(tl::IsBlockTag(QByteArrayView(tag)), tl::IsBlockTag(QString::fromLatin1(tag)))
        << GetParam();
    EXPECT_EQ(QString::fromLatin1(tl::ExtractTagName(QByteArrayView(tag))),
              tl::ExtractTagName(QString::fromLatin1(tag)))
        << GetParam();
}

// The rows include listed names with letters added or removed (<prefix>, <d>), a '>' inside a
// quoted attribute, an empty end tag, and tags with no closing bracket.
INSTANTIATE_TEST_SUITE_P(Tags, TagBytes,
                         ::testing::Values("<p>", "<P class=x>", "</p>", "<pre>", "<prefix>", "<b>",
                                           "<br/>", "<br", "<b", "<div\r\nclass=x>", "<td  >",
                                           "<TD>", "</META>", "<meta>", "<h1 >", "<a href='x'>",
                                           "<p<b>", "<>", "<", "p>", "<table>x>",
                                           "<body onload=\"a>b\">", "<dir>", "<dl>", "<d>", "</>",
                                           "<ol start=3>"));

} // namespace
