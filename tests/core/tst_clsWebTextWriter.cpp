#include "coreTestUtil.h"

#include "clsWebText.h"

#include <QTemporaryDir>

using coretest::readFile;
using coretest::writeFile;

namespace {

// Reads `page`, writes it back untranslated and returns the written bytes.
QByteArray rewrite(const QByteArray &page, bool shortPhrases = false,
                   const QString &base = QString(), tl::tWebText *keep = nullptr)
{
    QTemporaryDir dir;
    const QString in = writeFile(dir, QStringLiteral("in.htm"), page);
    tl::tWebText local;
    tl::tWebText &web = keep ? *keep : local;
    web.LoadFromFile(in, shortPhrases);
    EXPECT_FALSE(web.bErr);
    web.sWebTextVersion = QStringLiteral("transloom 9.9");
    if (web.sSourceId.isEmpty())
        web.sSourceId = QStringLiteral("in~abcdefghijkl.htm");
    web.sBase = base;
    const QString out = dir.filePath(QStringLiteral("out.htm"));
    web.SaveToFile(out);
    EXPECT_FALSE(web.bErr) << web.sErr.toStdString();
    return readFile(out);
}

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

TEST(WebTextWriter, HeadTagWithAttributesGetsNothing)
{
    const QByteArray out = rewrite("<html><head lang=\"en\"><title>T</title></head></html>");
    EXPECT_FALSE(out.contains("Translated using"));
    EXPECT_FALSE(out.contains("http-equiv"));
}

TEST(WebTextWriter, DeclaredCharsetBecomesUtf8)
{
    const QByteArray out =
        rewrite("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                "charset=iso-8859-1\"></head><body><p>x</p></body></html>");
    EXPECT_TRUE(out.contains("CONTENT=\"text/html; charset=utf-8\""));
    EXPECT_EQ(out.count("charset="), 1) << "a declared page gains no second declaration";
}

TEST(WebTextWriter, LineBreaksFollowTheFile)
{
    EXPECT_FALSE(rewrite("<p>a</p>\n<p>b</p>\n").contains('\r'));
    EXPECT_TRUE(rewrite("<p>a</p>\r\n<p>b</p>\n").contains("</p>\r\n<p>b</p>\r\n"));
    EXPECT_TRUE(rewrite("<p>a</p>\r<p>b</p>").contains("</p>\r\n<p>b</p>\r\n"));
}

TEST(WebTextWriter, RunningTextIsRewrappedOnlyInNormalMode)
{
    const QByteArray page = "<p>Hello world, this is a test</p>";
    EXPECT_TRUE(rewrite(page).contains("<p>Hello\n world, this is a test</p>"));
    EXPECT_TRUE(rewrite(page, true).contains("<p>Hello world, this is a test</p>"));
    EXPECT_TRUE(rewrite("<pre>Hello world</pre>").contains("<pre>Hello world</pre>"));
}

TEST(WebTextWriter, LongTextBreaksAgainAfterEightyTwoCharacters)
{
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
    EXPECT_TRUE(coretest::collapseWhitespace(out).contains(words));
}

TEST(WebTextWriter, RightToLeftCharsetSetsDirection)
{
    const QByteArray head = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=windows-1256\"></head>";
    EXPECT_TRUE(rewrite("<html dir=\"ltr\">" + head + "<p>x</p></html>")
                    .contains("<html dir=\"RTL\"><head>"));
    const QByteArray gained = rewrite("<html>" + head + "<p>x</p></html>");
    EXPECT_TRUE(gained.contains("<head>\n<html dir=\"RTL\">\n"));
    EXPECT_TRUE(rewrite("<html dir=\"rtl\"><head></head></html>").contains("<html dir=\"LTR\">"));
    EXPECT_TRUE(rewrite("<?xml version=\"1.0\" encoding=\"utf-8\"?><html dir=\"rtl\"><head></head>"
                        "</html>")
                    .contains("<html dir=\"rtl\">"))
        << "a UTF-8 page keeps its own direction";
}

TEST(WebTextWriter, ReopenedPageIsRecognisedAndGainsNoSecondComment)
{
    QTemporaryDir dir;
    const QString first = writeFile(dir, QStringLiteral("a.htm"), "<html><head></head></html>");
    tl::tWebText web;
    web.LoadFromFile(first, false);
    web.sSourceId = QStringLiteral("a~bcdefghijklmno.htm");
    web.SaveToFile(first);
    tl::tWebText again;
    again.LoadFromFile(first, false);
    EXPECT_TRUE(again.bHasSourceId);
    EXPECT_EQ(again.sSourceId, QStringLiteral("a~bcdefghijklmno.htm"));
    again.SaveToFile(first);
    EXPECT_EQ(readFile(first).count("<!--Translated using"), 1);
}

TEST(WebTextWriter, SavingTwiceGivesTheSameBytes)
{
    const QByteArray page =
        "<html><head><title>A title</title></head><body><p>Some text that is long enough to be "
        "wrapped more than once when the writer re-wraps the running text of the page, and a "
        "bit more.</p><pre>keep\r\n  this</pre><img alt=\"Two words\"></body></html>";
    QTemporaryDir dir;
    const QByteArray once = rewrite(page);
    const QString path = writeFile(dir, QStringLiteral("once.htm"), once);
    tl::tWebText web;
    web.LoadFromFile(path, false);
    web.SaveToFile(path);
    EXPECT_EQ(readFile(path), once);
}

} // namespace
