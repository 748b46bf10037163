/*
 * Tests the web-page reader tl::tWebText. Table tests feed small pages to coretest::piecesOf and
 * compare the typed pieces it returns. Other tests write a page into a temporary directory, call
 * LoadFromFile, and check the error, source-id and encoding fields it fills in. Faulty pages are
 * loaded either with bAskOnErr off or with a RecordingHandler set as vErrorHandler, which logs
 * each report and returns a fixed answer. The last tests check that the remembered answers of
 * isBlockTagMemo and rulesForElementMemo match the functions they remember, and that
 * hasDoubleSpace agrees with a plain search.
 */
#include "coreTestUtil.h"

#include "clsWebText.h"
#include "libHtml.h"

#include <QTemporaryDir>

using coretest::piecesOf;
using coretest::TPiece;

namespace {

// Table rows print as their names.
using tltest::PrintTo;

// Gives the null QString that every row expects as the type of its leading empty piece; the php
// row also expects it on its trailing piece.
QString E() // an empty type
{
    return QString();
}

// Turns a Latin-1 literal into the QString piece type that a row expects, so the tables can name
// types such as "code-inline-6" briefly.
QString ty(const char *s)
{
    return QString::fromLatin1(s);
}

// One row of the pieces table: the page bytes, the flag passed as piecesOf's second argument, and
// the full ordered list of expected (text, type) pieces.
struct PieceCase
{
    const char *name;
    QByteArray page; // CR LF is added by reading, as the last piece shows
    bool shortPhrases;
    QList<TPiece> pieces;
};

// Has no members; it only lets TEST_P draw PieceCase rows through GetParam.
class WebTextPieces : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(WebTextPieces, CutsPageIntoTypedPieces)
{
    const PieceCase &c = GetParam();
    // The whole list is compared, so a missing, extra or reordered piece fails the row. In
    // "paragraph", "<p>Hello  world </p>" gives "<p>" as code-3, then "Hello world" with the
    // double space cut to one as text-2, then the trailing " " as code-inline-1nonstrict, then
    // "</p>\r\n" as code-3.
    EXPECT_EQ(piecesOf(c.page, c.shortPhrases), c.pieces);
}

// Notable rows: "<img alt=Logo>" comes back with double quotes placed around Logo, so the pieces
// no longer join to the input. An alt with an empty value, a tag with no alt, and a tag where
// "alt" shows up only inside the src value stay whole, typed code-inline-5, -3 and -4
// respectively. "salt=" still counts as an alt. In the php row the tag piece stops after "->".
INSTANTIATE_TEST_SUITE_P(
    Pages, WebTextPieces,
    ::testing::Values(PieceCase{"paragraph",
                                "<p>Hello  world </p>",
                                false,
                                {{"", E()},
                                 {"<p>", ty("code-3")},
                                 {"Hello world", ty("text-2")},
                                 {" ", ty("code-inline-1nonstrict")},
                                 {"</p>\r\n", ty("code-3")}}},
                      PieceCase{"quoted_alt",
                                "<img src='a.gif' alt='Logo'>",
                                false,
                                {{"", E()},
                                 {"<img src='a.gif' alt='", ty("code-inline-6")},
                                 {"Logo", ty("tag-img")},
                                 {"'>\r\n", ty("code-inline-7")}}},
                      PieceCase{"unquoted_alt_gains_quotes",
                                "<img alt=Logo>",
                                false,
                                {{"", E()},
                                 {"<img alt=\"", ty("code-inline-6")},
                                 {"Logo", ty("tag-img")},
                                 {"\">\r\n", ty("code-inline-7")}}},
                      PieceCase{"empty_alt",
                                "<img alt=''>",
                                false,
                                {{"", E()}, {"<img alt=''>\r\n", ty("code-inline-5")}}},
                      PieceCase{"no_selector",
                                "<img src='x.gif'>",
                                false,
                                {{"", E()}, {"<img src='x.gif'>\r\n", ty("code-inline-3")}}},
                      PieceCase{"selector_never_followed_by_equals",
                                "<img src='alt.gif'>",
                                false,
                                {{"", E()}, {"<img src='alt.gif'>\r\n", ty("code-inline-4")}}},
                      PieceCase{"meta_keywords",
                                "<meta name='keywords' content='a, b'>",
                                false,
                                {{"", E()},
                                 {"<meta name='keywords' content='", ty("code-6")},
                                 {"a, b", ty("tag-keywords")},
                                 {"'>\r\n", ty("code-7")}}},
                      PieceCase{"nbsp_splits_text",
                                "<b>A&nbsp;B</b>",
                                false,
                                {{"", E()},
                                 {"<b>", ty("code-inline-3")},
                                 {"A", ty("text-1")},
                                 {"&nbsp;", ty("nbsp-1")},
                                 {"B", ty("text-2")},
                                 {"", ty("code-inline-1nonstrict")},
                                 {"</b>\r\n", ty("code-inline-3")}}},
                      PieceCase{"comment_keeps_following_space",
                                "<!-- x --> <b>y</b>",
                                false,
                                {{"", E()},
                                 {"<!-- x --> ", ty("script")},
                                 {"<b>", ty("code-inline-3")},
                                 {"y", ty("text-2")},
                                 {"", ty("code-inline-1nonstrict")},
                                 {"</b>\r\n", ty("code-inline-3")}}},
                      PieceCase{"attribute_inside_other_name",
                                "<img salt='x'>",
                                false,
                                {{"", E()},
                                 {"<img salt='", ty("code-inline-6")},
                                 {"x", ty("tag-img")},
                                 {"'>\r\n", ty("code-inline-7")}}},
                      PieceCase{"anchor_matches_area_list_but_has_no_alt",
                                "<a href='x'>",
                                false,
                                {{"", E()}, {"<a href='x'>\r\n", ty("code-inline-3")}}},
                      PieceCase{"upper_case_names_are_read_as_lower",
                                "<IMG SRC='PICTURE.GIF' ALT='Logo'>",
                                false,
                                {{"", E()},
                                 {"<IMG SRC='PICTURE.GIF' ALT='", ty("code-inline-6")},
                                 {"Logo", ty("tag-img")},
                                 {"'>\r\n", ty("code-inline-7")}}},
                      PieceCase{"area_alt",
                                "<area alt=\"Map\">",
                                false,
                                {{"", E()},
                                 {"<area alt=\"", ty("code-inline-6")},
                                 {"Map", ty("tag-area")},
                                 {"\">\r\n", ty("code-inline-7")}}},
                      PieceCase{"title_with_gt_is_one_tag",
                                "<span title=\"a > b\">",
                                false,
                                {{"", E()},
                                 {"<span title=\"", ty("code-inline-6")},
                                 {"a > b", ty("tag-title")},
                                 {"\">\r\n", ty("code-inline-7")}}},
                      PieceCase{"short_phrases_split_lines_trailing_first",
                                "<p>One \r\nTwo</p>",
                                true,
                                {{"", E()},
                                 {"<p>", ty("code-3")},
                                 {" ", ty("code-inline-1")},
                                 {"One", ty("text-2")},
                                 {"\r\n", ty("code-inline-ws")},
                                 {"", ty("code-inline-1")},
                                 {"Two", ty("text-2")},
                                 {"</p>\r\n", ty("code-3")}}},
                      PieceCase{"pre_lines_keep_their_break",
                                "<pre>a  b\r\n  c</pre>",
                                false,
                                {{"", E()},
                                 {"<pre>", ty("code-3")},
                                 {"a b", ty("text-2")},
                                 {"", ty("code-inline-1nonstrict")},
                                 {"\r\n  ", ty("code-inline-ws")},
                                 {"c", ty("text-2")},
                                 {"", ty("code-inline-1nonstrict")},
                                 {"</pre>\r\n", ty("code-3")}}},
                      PieceCase{"php_tag_ends_at_arrow",
                                "<?php $a->b(); ?>",
                                false,
                                {{"", E()},
                                 {"<?php $a->", ty("code-inline-3")},
                                 {"b(); ?>", ty("text-2")},
                                 {" ", ty("code-inline-1nonstrict")},
                                 {"", E()}}}),
    tltest::TRowName());

// A null page, a lone LF and a whitespace-only page all give an empty list, not even the leading
// empty piece that every table row starts with.
TEST(WebText, EmptyOrBlankPageHasNoPieces)
{
    EXPECT_TRUE(piecesOf(QByteArray()).isEmpty());
    EXPECT_TRUE(piecesOf("\n").isEmpty());
    EXPECT_TRUE(piecesOf(" \r\n\t").isEmpty());
}

TEST(WebText, ByteOrderMarkBelongsToNoPiece)
{
    const QByteArray page = "<p>Caf\xC3\xA9 ok</p>";
    // Prefixing the UTF-8 byte order mark changes no piece, even with a multi-byte character in
    // the text, so the mark is dropped before the page is cut.
    EXPECT_EQ(piecesOf("\xEF\xBB\xBF" + page), piecesOf(page));
}

// A "<!--" with no closing "-->" does not swallow the rest of the page: the joined pieces equal
// the page plus CR LF, "After all." is still offered as text-2, and bContainsScript is set.
TEST(WebText, BlockWithoutEndMarkerKeepsItsBracketAndTheRestIsExtracted)
{
    QTemporaryDir dir;
    const QString path = tltest::writeFile(dir.filePath(QStringLiteral("p.htm")),
                                           "<p>Before</p><!-- open <p>After all.</p>");
    tl::tWebText web;
    web.LoadFromFile(path, false);
    ASSERT_FALSE(web.bErr);
    QByteArray joined;
    bool afterIsText = false;
    // Joins every extracted piece in order and records whether any piece that equals "After all."
    // has type text-2.
    for (qsizetype i = 0; i < web.tsExtracted.size(); ++i) {
        joined += web.tsExtracted[i];
        afterIsText |= web.tsExtracted[i] == "After all." &&
                       web.tsExtracted.type(i) == QLatin1String("text-2");
    }
    EXPECT_EQ(joined, QByteArray("<p>Before</p><!-- open <p>After all.</p>\r\n"));
    EXPECT_TRUE(afterIsText);
    EXPECT_TRUE(web.bContainsScript);
}

// Answers each HTML error question with the fixed value given at construction, after appending the
// report, so the tests can count how often loading asked and what it reported.
class RecordingHandler : public tl::IHtmlErrorHandler
{
public:
    explicit RecordingHandler(bool answer) : bAnswer(answer) {}
    bool ContinueAfterHtmlError(const tl::THtmlErrorReport &report) override
    {
        reports.append(report);
        return bAnswer;
    }
    bool bAnswer;
    QList<tl::THtmlErrorReport> reports;
};

// A quoted value holding ">" and, on the next line, another tag before the quote closes.
const QByteArray kFaultyPage = "<p>Start</p><a title=\"one > two\r\n<b>bold</b>\" href=x>Link</a>"
                               "<i title=\"x > y\r\n<u>\">z</i>";

// With asking turned off and no handler, the faulty page fails the load, and sErr holds the fixed
// message.
TEST(WebText, FaultyTagFailsWhenNotAsking)
{
    QTemporaryDir dir;
    tl::tWebText web;
    web.bAskOnErr = false;
    web.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("f.htm")), kFaultyPage), false);
    EXPECT_TRUE(web.bErr);
    EXPECT_EQ(web.sErr, QStringLiteral("Web page contains HTML errors"));
}

// When the handler says no, bErr is set but sErr stays empty, which tells a cancel apart from a
// failed load. Only one report arrives even though the page holds two faulty tags. The faulty text
// stops just before the ">" inside the quoted value, which starts sAfter, and sBefore is exactly
// the text before the tag.
TEST(WebText, FaultyTagCancelStopsWithoutMessage)
{
    QTemporaryDir dir;
    RecordingHandler handler(false);
    tl::tWebText web;
    web.vErrorHandler = &handler;
    web.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("f.htm")), kFaultyPage), false);
    EXPECT_TRUE(web.bErr);
    EXPECT_TRUE(web.sErr.isEmpty());
    ASSERT_EQ(handler.reports.size(), 1);
    const tl::THtmlErrorReport &r = handler.reports[0];
    EXPECT_EQ(r.iError, 2);
    EXPECT_EQ(r.sMarker, QStringLiteral("\u00ABERROR2"));
    EXPECT_TRUE(r.sFaulty.startsWith(QStringLiteral("<a title=\"one ")));
    EXPECT_TRUE(r.sAfter.startsWith(QLatin1Char('>')));
    EXPECT_EQ(r.sBefore, QStringLiteral("<p>Start</p>"));
}

// When the handler says yes, it is asked once even though the page has two faulty tags, and no
// character is lost. Both sides go through collapseWhitespace, so added line breaks and spacing
// differences do not count.
TEST(WebText, FaultyTagContinueKeepsEveryCharacterAndAsksOnce)
{
    QTemporaryDir dir;
    RecordingHandler handler(true);
    tl::tWebText web;
    web.vErrorHandler = &handler;
    web.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("f.htm")), kFaultyPage), false);
    ASSERT_FALSE(web.bErr);
    EXPECT_EQ(handler.reports.size(), 1);
    QByteArray joined;
    for (const QByteArray &p : web.tsExtracted.texts())
        joined += p;
    EXPECT_EQ(coretest::collapseWhitespace(joined), coretest::collapseWhitespace(kFaultyPage));
}

// Markup inside an alt value is reported as error 9. Loading goes on, but the whole img tag stays
// one code-inline-3 piece, and no piece is typed "tag-", so the alt text is not offered.
TEST(WebText, MarkupInsideValueKeepsWholeTagUntranslatable)
{
    QTemporaryDir dir;
    RecordingHandler handler(true);
    tl::tWebText web;
    web.vErrorHandler = &handler;
    web.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("v.htm")),
                                       "<img alt=\"a <b> c\" src=x.png><p>Text</p>"),
                     false);
    ASSERT_FALSE(web.bErr);
    ASSERT_EQ(handler.reports.size(), 1);
    EXPECT_EQ(handler.reports[0].iError, 9);
    const QList<TPiece> pieces = piecesOf(web);
    EXPECT_TRUE(pieces.contains(TPiece("<img alt=\"a <b> c\" src=x.png>", ty("code-inline-3"))));
    for (const TPiece &p : pieces)
        EXPECT_FALSE(p.second.startsWith(QLatin1String("tag-")));
}

// The text between "[SourceID:" and "]" in the head comment becomes sSourceId, and bHasSourceId is
// set.
TEST(WebText, SourceIdCommentIsRecognised)
{
    QTemporaryDir dir;
    tl::tWebText web;
    web.LoadFromFile(
        tltest::writeFile(dir.filePath(QStringLiteral("s.htm")),
                          "<html><head>\r\n<!--Translated using transloom 1.0 [SourceID:"
                          "page~abcdefghij.htm] //-->\r\n</head><body>x</body></html>"),
        false);
    EXPECT_TRUE(web.bHasSourceId);
    EXPECT_EQ(web.sSourceId, QStringLiteral("page~abcdefghij.htm"));
}

// Expected results of loading one page: sSourceEncoding, bHasLanguageId (declared) and
// sTextEncoding. The rows show that the source and text encodings can differ.
struct EncodingCase
{
    const char *name;
    QByteArray page;
    QString sourceEncoding;
    bool declared;
    QString textEncoding;
};

class WebTextEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(WebTextEncoding, ReadsThePageInTheRightCharset)
{
    const EncodingCase &c = GetParam();
    QTemporaryDir dir;
    tl::tWebText web;
    web.LoadFromFile(tltest::writeFile(dir.filePath(QStringLiteral("e.htm")), c.page), false);
    ASSERT_FALSE(web.bErr);
    EXPECT_EQ(web.sSourceEncoding, c.sourceEncoding);
    EXPECT_EQ(web.bHasLanguageId, c.declared);
    EXPECT_EQ(web.sTextEncoding, c.textEncoding);
}

// Ends inside the charset value, so each row only appends the charset name, the closing quote and
// the rest of the page.
const QByteArray kMetaHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=";

// Worked rows: koi8-r followed by windows-1251 gives cp1251, so the last meta counts. A bare meta
// charset gives cp1251 but does not count as declared. A byte order mark overrides an iso-8859-1
// meta. The uncatalogued label "utf8" is not counted as declared, but its valid UTF-8 bytes still
// give utf_8. EUC-JP and windows-1255 keep their source name but are read as utf_8 text.
INSTANTIATE_TEST_SUITE_P(
    Declarations, WebTextEncoding,
    ::testing::Values(
        EncodingCase{"xml_utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>x</p>", ty("utf_8"),
                     true, ty("utf_8")},
        EncodingCase{"xml_without_encoding", "<?xml version=\"1.0\"?><p>x</p>", ty("utf_8"), true,
                     ty("utf_8")},
        EncodingCase{"meta_shift_jis", kMetaHead + "Shift_JIS\"></head><p>x</p>", ty("shiftjis"),
                     true, ty("shiftjis")},
        EncodingCase{"last_meta_wins",
                     kMetaHead + "koi8-r\">" +
                         "<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=windows-1251\"></head>",
                     ty("cp1251"), true, ty("cp1251")},
        EncodingCase{"html5_meta_charset", "<html><head><meta charset=\"windows-1251\"></head>",
                     ty("cp1251"), false, ty("cp1251")},
        EncodingCase{"bom_without_declaration", "\xEF\xBB\xBF<p>plain</p>", ty("utf_8"), false,
                     ty("utf_8")},
        EncodingCase{"valid_utf8_without_declaration", "<p>na\xC3\xAFve</p>", ty("utf_8"), false,
                     ty("utf_8")},
        EncodingCase{"ascii_without_declaration", "<p>plain</p>", ty("8859_1"), false,
                     ty("8859_1")},
        EncodingCase{"latin1_bytes_without_declaration", "<p>na\xEFve</p>", ty("8859_1"), false,
                     ty("8859_1")},
        // Latin 1 is read as browsers read it: bytes 0x80-0x9F as windows-1252.
        EncodingCase{"latin1_with_windows_1252_bytes", "<p>\x93na\xEFve\x94</p>", ty("8859_1"),
                     false, ty("cp1252")},
        EncodingCase{"declared_latin1_with_windows_1252_bytes",
                     kMetaHead + "iso-8859-1\"></head><p>\x80</p>", ty("8859_1"), true,
                     ty("cp1252")},
        EncodingCase{"us_ascii_label_is_windows_1252", kMetaHead + "us-ascii\"></head><p>\x96</p>",
                     ty("cp1252"), true, ty("cp1252")},
        // A byte that windows-1252 leaves undefined: no table reads it, the page is decoded.
        EncodingCase{"undefined_windows_1252_byte", kMetaHead + "windows-1252\"></head><p>\x81</p>",
                     ty("cp1252"), true, ty("utf_8")},
        EncodingCase{"byte_order_mark_beats_stale_declaration",
                     "\xEF\xBB\xBF" + kMetaHead + "iso-8859-1\"></head><p>\xC3\xA9</p>",
                     ty("utf_8"), true, ty("utf_8")},
        EncodingCase{"uncatalogued_name_with_utf8_bytes",
                     kMetaHead + "utf8\"></head><p>\xC3\xA9</p>", ty("utf_8"), false, ty("utf_8")},
        EncodingCase{"euc_jp_is_decoded_on_reading", kMetaHead + "EUC-JP\"></head>", ty("shiftjis"),
                     true, ty("utf_8")},
        EncodingCase{"windows_1255_is_decoded_on_reading", kMetaHead + "windows-1255\"></head>",
                     ty("8859_8"), true, ty("utf_8")}),
    tltest::TRowName());

} // namespace

namespace {

// The scanner's remembered block-tag answers are IsBlockTag's: for block and inline names in
// both cases, starts shared by tags with different rest, starts too long to remember, and more
// distinct starts than there are places to remember them, each asked twice.
TEST(WebText, RememberedBlockTagAnswersAreThoseOfIsBlockTag)
{
    // Collects every tag text that is asked of both the remembering scanner and IsBlockTag.
    QList<QByteArray> tags;
    const QList<QByteArray> names = {"p",
                                     "div",
                                     "b",
                                     "a",
                                     "table",
                                     "td",
                                     "br",
                                     "li",
                                     "h1",
                                     "span",
                                     "meta",
                                     "img",
                                     "pre",
                                     "title",
                                     "option",
                                     "ul",
                                     "blockquote",
                                     "x",
                                     "custom-element-name"};
    // Each name is used in lower case, upper case, and both closing forms, each in five shapes:
    // plain, with an attribute, with two spaces, without ">", and with a space before ">".
    for (const QByteArray &name : names) {
        const QList<QByteArray> forms = {name, name.toUpper(), "/" + name, "/" + name.toUpper()};
        for (const QByteArray &form : forms) {
            tags << "<" + form + ">"
                 << "<" + form + " class=\"x\">"
                 << "<" + form + "  id=y>"
                 << "<" + form << "<" + form + " >";
        }
    }
    // Adds 1200 tags built on 600 distinct "t" starts, each in a plain and an attributed shape, so
    // remembered answers get replaced many times over.
    for (int k = 0; k < 600; ++k)
        tags << "<t" + QByteArray::number(k) + ">"
             << "<t" + QByteArray::number(k) + " a=b>";
    // Edge inputs: a lone "<", an empty "<>", a space after "<", a tab before ">", and a name with
    // non-ASCII bytes.
    tags << "<"
         << "<>"
         << "< p>"
         << "<p\t>"
         << "<\xE9l\xE9ment>";
    // Asks each tag twice, so the second round is answered after the first round's answers may
    // have been stored; both rounds must match IsBlockTag.
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray &tag : tags)
            EXPECT_EQ(tl::isBlockTagMemo(tag), tl::IsBlockTag(QByteArrayView(tag))) << tag.data();
    }
}

// Read eight bytes at a time, the test finds two spaces wherever they stand, as a plain search.
TEST(WebText, DoubleSpacesFoundAnywhere)
{
    // Lengths 0 to 27 cover texts shorter than eight bytes, exactly eight, and spread over several
    // eight-byte reads; at -1 plants no extra pair.
    for (int length = 0; length <= 27; ++length) {
        for (int at = -1; at < length; ++at) {
            // Fills: "a" has no space, "a b" has single spaces only, " a" has a space at each even
            // position, and "\t " checks that a tab next to a space is not taken as a pair.
            for (const char *fill : {"a", "a b", " a", "\t "}) {
                QByteArray text;
                while (text.size() < length)
                    text += fill;
                text.truncate(length);
                // Setting position at and at-1 plants a pair that ends at at; for at 0 only one
                // space is set, so no pair is planted there.
                if (at >= 0)
                    text[at] = ' ';
                if (at >= 1)
                    text[at - 1] = ' ';
                EXPECT_EQ(tl::hasDoubleSpace(text), text.contains("  "))
                    << '"' << text.data() << '"';
                // Dropping the first byte moves every pair one place against the eight-byte reads;
                // for an empty text the slice starts at 0 so it stays in range.
                EXPECT_EQ(tl::hasDoubleSpace(QByteArrayView(text).sliced(length > 0 ? 1 : 0)),
                          text.mid(1).contains("  "))
                    << '"' << text.data() << '"';
            }
        }
    }
}

// The remembered rules of an element are those found afresh: for the extracted elements, their
// parts, other names, and more names than there are places to remember them, each asked twice.
TEST(WebText, RememberedRulesOfAnElementAreThoseFoundAfresh)
{
    // Includes the extracted element names, endings of "img" ("mg", "g"), the empty name, a name
    // with a space, a hyphenated name and a long name.
    QList<QByteArray> names = {"img",
                               "mg",
                               "g",
                               "area",
                               "applet",
                               "input",
                               "option",
                               "optgroup",
                               "p",
                               "meta",
                               "td",
                               "th",
                               "table",
                               "object",
                               "param",
                               "html",
                               "isindex",
                               "a",
                               "div",
                               "",
                               "translated using",
                               "custom-element",
                               "averyveryverylongname"};
    // Adds 400 more distinct names, so remembered rules must be replaced and found again
    // correctly.
    for (int k = 0; k < 400; ++k)
        names << "e" + QByteArray::number(k);
    // Each name is asked twice, so answers that come back from memory are compared as well as
    // first answers.
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray &name : names)
            EXPECT_EQ(tl::rulesForElementMemo(name), tl::rulesForElement(name)) << name.data();
    }
    // Makes sure the rules really differ between elements, so the memo comparison above cannot
    // pass only because every name gets the same rules.
    EXPECT_NE(tl::rulesForElement("img"), tl::rulesForElement("div"));
}

} // namespace
