/*
 * Tests how tl::tWebText writes a page back to disk. Most cases write a page to a temporary
 * folder, load it, save it back untranslated and check the saved bytes. The checks cover where the
 * meta and comment lines go after the head start tag, how a declared charset becomes UTF-8, the
 * line-break style, re-wrapping of running text, right-to-left direction, a source id found again
 * on reopening, quoting of translated attribute values, and that saving twice gives the same
 * bytes.
 */
#include "coreTestUtil.h"

#include "clsWebText.h"

#include <QTemporaryDir>

using tltest::readFile;
using tltest::writeFile;

namespace {

// Table rows print as their names.
using tltest::PrintTo;

// Reads `page`, writes it back untranslated and returns the written bytes.
QByteArray rewrite(const QByteArray &page, bool shortPhrases = false,
                   const QString &base = QString(), tl::tWebText *keep = nullptr)
{
    // The folder and both files are removed when the function returns, so the output is read
    // before that.
    QTemporaryDir dir;
    const QString in = writeFile(dir.filePath(QStringLiteral("in.htm")), page);
    tl::tWebText local;
    // With `keep` the caller can inspect the object's fields after the save; otherwise a local
    // object is used.
    tl::tWebText &web = keep ? *keep : local;
    web.LoadFromFile(in, shortPhrases);
    EXPECT_FALSE(web.bErr);
    // A fixed version string keeps the expected comment text the same whatever the build.
    web.sWebTextVersion = QStringLiteral("transloom 9.9");
    // An id already read from the page is kept; only an empty one is replaced by the fixed id the
    // expected bytes use.
    if (web.sSourceId.isEmpty())
        web.sSourceId = QStringLiteral("in~abcdefghijkl.htm");
    // With the default empty base, the HeadPlacement rows expect no base line.
    web.sBase = base;
    const QString out = dir.filePath(QStringLiteral("out.htm"));
    web.SaveToFile(out);
    EXPECT_FALSE(web.bErr) << web.sErr.toStdString();
    return readFile(out);
}

// The expected order is the base line, then the meta line, then the comment, and the title follows
// the comment with no break. The base folder is written as a file URL.
TEST(WebTextWriter, AddsLinesAfterHeadTagInReverseTableOrder)
{
    const QByteArray out = rewrite("<html><head><title>T</title></head><body></body></html>", false,
                                   QStringLiteral("/srv/pages/"));
    // The page has no CR, so it is written with LF breaks.
    EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF<html><head>\n<base href=\"file:///srv/pages/\">\n"
                               "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                               "charset=utf-8\">\n<!--Translated using transloom 9.9 "
                               "[SourceID:in~abcdefghijkl.htm] //--><title>"))
        << out.toStdString();
}

// The comment links the saved page to its backup and status file: it goes after the head start
// tag whatever the tag looks like, and somewhere sound when the page has none.
struct THeadRow
{
    // The row's name, which TRowName turns into the test name.
    const char *name;
    QByteArray page;
    QByteArray expected; // the saved page (after its byte-order mark) begins so
};

class HeadPlacement : public ::testing::TestWithParam<THeadRow>
{
};

// The two added lines each row's expected bytes are built from.
const QByteArray kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
const QByteArray kComment =
    "<!--Translated using transloom 9.9 [SourceID:in~abcdefghijkl.htm] //-->";

TEST_P(HeadPlacement, AddedLinesFollowTheHeadStartTag)
{
    const QByteArray out = rewrite(GetParam().page);
    EXPECT_TRUE(out.startsWith(QByteArray("\xEF\xBB\xBF" + GetParam().expected)))
        << out.toStdString();
    // However the head is found, exactly one comment is added.
    EXPECT_EQ(out.count("Translated using"), 1);
}

// Without a real head tag, the added lines go after the html start tag. Without html, only the
// comment is added, at the top or after a doctype or XML declaration, followed by a break. A CRLF
// page gets CRLF breaks in the added lines.
INSTANTIATE_TEST_SUITE_P(
    Pages, HeadPlacement,
    ::testing::Values(
        THeadRow{"HeadWithAttribute", "<html><head lang=\"de\"><title>T</title></head></html>",
                 "<html><head lang=\"de\">\n" + kMeta + "\n" + kComment + "<title>"},
        THeadRow{"UpperCaseWithSpace", "<HTML><HEAD ><TITLE>T</TITLE></HEAD></HTML>",
                 "<HTML><HEAD >\n" + kMeta + "\n" + kComment + "<TITLE>"},
        THeadRow{"HeadTagOverLines",
                 "<html><head\r\n  profile=\"x\">\r\n<title>T</title></head></html>",
                 "<html><head\r\n  profile=\"x\">\r\n" + kMeta + "\r\n" + kComment + "\r\n<title>"},
        THeadRow{"HeadWithTitleAttribute",
                 "<html><head title=\"Start\"><title>T</title></head></html>",
                 "<html><head title=\"Start\">\n" + kMeta + "\n" + kComment + "<title>"},
        THeadRow{"HeaderIsNoHead", "<html><body><header>H</header><p>x</p></body></html>",
                 "<html>\n" + kMeta + "\n" + kComment + "<body><header>"},
        THeadRow{"HeadlineIsNoHead", "<headline>H</headline><p>x</p>", kComment + "\n<headline>"},
        THeadRow{"HeadInCommentIsNoHead", "<html><!-- <head> --><body><p>x</p></body></html>",
                 "<html>\n" + kMeta + "\n" + kComment + "<!-- <head> -->"},
        THeadRow{"HeadInScriptIsNoHead", "<script>var s = '<head>';</script><p>x</p>",
                 kComment + "\n<script>var s = '<head>';</script>"},
        THeadRow{"WithoutHtmlAtTheTop", "<p>Just a fragment.</p>", kComment + "\n<p>Just"},
        THeadRow{"AfterTheDoctype", "<!DOCTYPE html>\n<p>x</p>",
                 "<!DOCTYPE html>\n" + kComment + "\n<p>x</p>"},
        THeadRow{"AfterTheXmlDeclaration",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<topics><t>x</t></topics>",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kComment + "\n<topics>"}),
    tltest::TRowName());

TEST(WebTextWriter, DeclaredCharsetBecomesUtf8)
{
    const QByteArray out =
        rewrite("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                "charset=iso-8859-1\"></head><body><p>x</p></body></html>");
    // The upper-case attribute names stay as written; only the charset value changes.
    EXPECT_TRUE(out.contains("CONTENT=\"text/html; charset=utf-8\""));
    // A page that already declares a charset gets no added meta line, so only one "charset="
    // appears.
    EXPECT_EQ(out.count("charset="), 1) << "a declared page gains no second declaration";
}

TEST(WebTextWriter, LineBreaksFollowTheFile)
{
    EXPECT_FALSE(rewrite("<p>a</p>\n<p>b</p>\n").contains('\r'));
    // One CRLF makes every break CRLF, including the lone LF after the last paragraph.
    EXPECT_TRUE(rewrite("<p>a</p>\r\n<p>b</p>\n").contains("</p>\r\n<p>b</p>\r\n"));
    // A page with a bare CR is written with CRLF breaks, and a final CRLF is added.
    EXPECT_TRUE(rewrite("<p>a</p>\r<p>b</p>").contains("</p>\r\n<p>b</p>\r\n"));
}

TEST(WebTextWriter, RunningTextIsRewrappedOnlyInNormalMode)
{
    const QByteArray page = "<p>Hello world, this is a test</p>";
    // In normal mode a break goes in after the first word. With shortPhrases set the text stays on
    // one line, and pre content is never re-wrapped.
    EXPECT_TRUE(rewrite(page).contains("<p>Hello\n world, this is a test</p>"));
    EXPECT_TRUE(rewrite(page, true).contains("<p>Hello world, this is a test</p>"));
    EXPECT_TRUE(rewrite("<pre>Hello world</pre>").contains("<pre>Hello world</pre>"));
}

TEST(WebTextWriter, LongTextBreaksAgainAfterEightyTwoCharacters)
{
    // There are 40 words of six characters each; after chopping the last space the text is 239
    // characters long. Breaking at about 82 characters gives at least three lines, and the limit
    // of 90 leaves room for the tags.
    QByteArray words;
    for (int i = 0; i < 40; ++i)
        words += "word" + QByteArray::number(i % 10) + ' ';
    words.chop(1);
    const QByteArray out = rewrite("<p>" + words + "</p>");
    const QList<QByteArray> lines = out.split('\n');
    int textLines = 0;
    for (const QByteArray &line : lines) {
        if (line.contains("word")) {
            ++textLines;
            EXPECT_LE(line.size(), 90) << line.toStdString();
        }
    }
    EXPECT_GE(textLines, 3);
    // With white space collapsed, the text is whole again, so the breaks only replaced spaces.
    EXPECT_TRUE(coretest::collapseWhitespace(out).contains(words));
}

TEST(WebTextWriter, RightToLeftCharsetSetsDirection)
{
    const QByteArray head = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=windows-1256\"></head>";
    // A windows-1256 page turns an existing dir="ltr" into "RTL".
    EXPECT_TRUE(rewrite("<html dir=\"ltr\">" + head + "<p>x</p></html>")
                    .contains("<html dir=\"RTL\"><head>"));
    const QByteArray gained = rewrite("<html>" + head + "<p>x</p></html>");
    // A page with no dir gains a whole html dir line after the head tag.
    EXPECT_TRUE(gained.contains("<head>\n<html dir=\"RTL\">\n"));
    // A page without a right-to-left charset turns rtl into LTR.
    EXPECT_TRUE(rewrite("<html dir=\"rtl\"><head></head></html>").contains("<html dir=\"LTR\">"));
    EXPECT_TRUE(rewrite("<?xml version=\"1.0\" encoding=\"utf-8\"?><html dir=\"rtl\"><head></head>"
                        "</html>")
                    .contains("<html dir=\"rtl\">"))
        << "a UTF-8 page keeps its own direction";
}

TEST(WebTextWriter, ReopenedPageIsRecognisedAndGainsNoSecondComment)
{
    QTemporaryDir dir;
    const QString first =
        writeFile(dir.filePath(QStringLiteral("a.htm")), "<html><head></head></html>");
    tl::tWebText web;
    web.LoadFromFile(first, false);
    // This id is saved into the comment of the same file that is then reopened.
    web.sSourceId = QStringLiteral("a~bcdefghijklmno.htm");
    web.SaveToFile(first);
    tl::tWebText again;
    again.LoadFromFile(first, false);
    // The second load reads the id back from the comment.
    EXPECT_TRUE(again.bHasSourceId);
    EXPECT_EQ(again.sSourceId, QStringLiteral("a~bcdefghijklmno.htm"));
    again.SaveToFile(first);
    EXPECT_EQ(readFile(first).count("<!--Translated using"), 1);
}

// The re-wrapping of running text takes time in proportion to the text (bench/ measures it);
// a long run is wrapped as before, every 82 characters or so.
TEST(WebTextWriter, LongRunIsWrappedThroughout)
{
    QByteArray words;
    for (int i = 0; i < 20000; ++i)
        words += "word" + QByteArray::number(i % 10) + ' ';
    words.chop(1);
    const QByteArray out = rewrite("<p>" + words + "</p>");
    EXPECT_TRUE(coretest::collapseWhitespace(out).contains(words));
    // There are 20000 six-character words, about 120000 characters. At most 90 per line that needs
    // at least 1333 breaks.
    EXPECT_GE(out.count('\n'), 20000 * 6 / 90);
}

// A translated attribute value never ends its tag early, whatever quote encloses it.
TEST(WebTextWriter, QuotesInsideATranslatedValueAreReferences)
{
    QTemporaryDir dir;
    const QString in = writeFile(dir.filePath(QStringLiteral("in.htm")),
                                 "<p><input type=\"text\" value='Name'><img alt=\"Logo\">"
                                 "<img alt=Plain></p>");
    tl::tWebText web;
    web.LoadFromFile(in, false);
    web.sSourceId = QStringLiteral("in~abcdefghijkl.htm");
    // Every piece whose type starts with "tag-" gets a text holding both kinds of quote.
    for (int i = 0; i < web.PieceCount(); ++i) {
        if (web.tsExtracted.type(i).startsWith(QLatin1String("tag-")))
            web.SetPieceText(i, QStringLiteral("d'un \"x\""));
    }
    const QString out = dir.filePath(QStringLiteral("out.htm"));
    web.SaveToFile(out);
    const QByteArray saved = readFile(out);
    // A single-quoted value turns its apostrophe into &#39; and keeps the double quotes. A
    // double-quoted value turns its double quotes into &quot;.
    EXPECT_TRUE(saved.contains("value='d&#39;un \"x\"'")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("alt=\"d'un &quot;x&quot;\"")) << saved.toStdString();
    // The unquoted alt value is written inside double quotes, and the tag still closes right after
    // it.
    EXPECT_TRUE(saved.contains("alt=\"d'un &quot;x&quot;\"></p>")) << saved.toStdString();
    tl::tWebText again;
    again.LoadFromFile(out, false);
    // Reloading without an error shows the rewritten tags still parse.
    EXPECT_FALSE(again.bErr);
}

TEST(WebTextWriter, SavingTwiceGivesTheSameBytes)
{
    const QByteArray page =
        "<html><head><title>A title</title></head><body><p>Some text that is long enough to be "
        "wrapped more than once when the writer re-wraps the running text of the page, and a "
        "bit more.</p><pre>keep\r\n  this</pre><img alt=\"Two words\"></body></html>";
    QTemporaryDir dir;
    // The page is saved once with the head lines added and the text wrapped.
    const QByteArray once = rewrite(page);
    const QString path = writeFile(dir.filePath(QStringLiteral("once.htm")), once);
    tl::tWebText web;
    // Reloading must find the comment again, so no second set of lines is added and the wrapping
    // stays as it is.
    web.LoadFromFile(path, false);
    web.SaveToFile(path);
    EXPECT_EQ(readFile(path), once);
}

} // namespace
