// The live view's copy of a page: marked spans around running text only, a base reference that
// survives unusual folder names, and nothing written beside the page or its backup.

#include "coreTestUtil.h"

#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libPreviewPieces.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using coretest::readFile;
using coretest::writeFile;
using tl::TTransDoc;
using namespace Qt::StringLiterals;

namespace {

// Of this page's texts, only the sentences of its two paragraphs are running text: "Enter your
// name.", "Then press the button." and "Thank you.". The title, the input's value, the textarea
// and the option hold text that must reach the copy without spans.
const QByteArray kForm = "<html>\r\n<head>\r\n<title>Your account</title>\r\n</head>\r\n<body>\r\n"
                         "<p>Enter your name. Then press the button.</p>\r\n"
                         "<form><input type=\"text\" value=\"your name\">\r\n"
                         "<textarea>Write here</textarea>\r\n"
                         "<select><option>First choice</option></select></form>\r\n"
                         "<p>Thank you.</p>\r\n"
                         "</body>\r\n</html>\r\n";

// Collects the ids of spans in page order. It matches only the exact form <span
// id="tl<digits>_<digits>">, so a span with other attributes or other spacing is not counted. The
// expression is static, so it is compiled once.
QStringList spanIds(const QByteArray &page)
{
    QStringList ids;
    static const QRegularExpression span(QStringLiteral("<span id=\"(tl\\d+_\\d+)\">"));
    for (const QRegularExpressionMatch &m : span.globalMatch(QString::fromUtf8(page)))
        ids << m.captured(1);
    return ids;
}

// Text between a start tag and its end, as the preview holds it.
QByteArray contentOf(const QByteArray &page, const QByteArray &open, const QByteArray &close)
{
    // The end tag is searched from the start tag onward, so the first matching end after the first
    // start is used.
    const qsizetype from = page.indexOf(open);
    const qsizetype to = page.indexOf(close, from);
    // Either tag missing gives an empty result, which the tests then read as a failure.
    if (from < 0 || to < 0)
        return {};
    // For example, with "<title>Your account</title>", from is 0 and to is 19, so mid(7, 12) gives
    // "Your account".
    return page.mid(from + open.size(), to - from - open.size());
}

// Each test gets a fresh scratch folder, so pages, backups and the live copy of one test never
// meet another's.
class LivePreview : public ::testing::Test
{
protected:
    // Opens `bytes` saved as `name` inside `folder` (made inside the scratch folder).
    QString openPage(TTransDoc &doc, const QByteArray &bytes, const QString &folder = {},
                     const QString &name = QStringLiteral("form.htm"))
    {
        // With no folder given, "." is made, which already exists; otherwise the nested folder
        // must exist before the page is written into it.
        QDir(dir.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder);
        const QString path = writeFile(
            dir.filePath(folder.isEmpty() ? name : folder + QLatin1Char('/') + name), bytes);
        // Both the backup folder and the live copy's file are set before loading and lie inside
        // the scratch folder, so nothing is written beside the real page.
        doc.sBackupFolder = dir.filePath(QStringLiteral("Backup"));
        doc.sRealtimeFile = dir.filePath(QStringLiteral("realtime.htm"));
        // EXPECT is used because gtest's ASSERT macros return void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(doc.LoadFromFile(path));
        return path;
    }
    QByteArray preview(TTransDoc &doc)
    {
        // The last argument true writes the live copy. The real save in
        // LeavesThePageItsBackupAndStatusFileAlone passes false.
        EXPECT_TRUE(doc.SaveToFile(doc.sRealtimeFile, QStringLiteral("utf_8"), true));
        // The writer breaks long lines at spaces; the browser reads any run of them as one.
        return coretest::collapseWhitespace(readFile(doc.sRealtimeFile));
    }
    QTemporaryDir dir;
};

TEST_F(LivePreview, SpansWrapRunningTextOnly)
{
    TTransDoc doc;
    openPage(doc, kForm);
    const QByteArray page = preview(doc);

    // The value attribute is left exactly as written, with no span inside it.
    EXPECT_TRUE(page.contains("value=\"your name\"")) << page.constData();
    EXPECT_EQ(contentOf(page, "<title>", "</title>"), "Your account");
    EXPECT_EQ(contentOf(page, "<textarea>", "</textarea>"), "Write here");
    EXPECT_EQ(contentOf(page, "<option>", "</option>"), "First choice");

    // Every sentence of the body carries its own id, and the second sentence of the first
    // paragraph is part 1 of the paragraph's piece.
    const QStringList ids = spanIds(page);
    // ASSERT stops the test here, so the indexing of ids[1] below cannot run past the list.
    ASSERT_EQ(ids.size(), 3) << ids.join(u' ').toStdString();
    EXPECT_TRUE(ids[0].endsWith(QLatin1String("_0")));
    // chopped(1) drops the final "0" and "1" is appended; for example "tl5_0" becomes "tl5_1".
    // This holds only while the part number has one digit.
    EXPECT_EQ(ids[1], ids[0].chopped(1) + QLatin1Char('1'));
    EXPECT_TRUE(
        page.contains(QByteArray("<span id=\"" + ids[0].toUtf8() + "\">Enter your name.</span>")));
}

TEST_F(LivePreview, IdsLeadBackToTheirUnits)
{
    TTransDoc doc;
    openPage(doc, kForm);
    for (const QString &id : spanIds(preview(doc))) {
        // An id such as "tl12_1" gives piece "12" (from index 2 up to the underscore) and part 1
        // (after it).
        const QString piece = id.mid(2, id.indexOf(u'_') - 2);
        const int n = id.mid(id.indexOf(u'_') + 1).toInt();
        // FindTu maps a piece and part to a unit index, and the ASSERT below reads a negative
        // result as no unit found.
        const int unit = doc.FindTu(piece, n);
        ASSERT_GE(unit, 0) << id.toStdString();
        // The unit's first segment id must equal the piece number in the span id.
        EXPECT_EQ(doc.GetSegId(unit, 0), piece.toInt());
    }
}

TEST_F(LivePreview, LeavesThePageItsBackupAndStatusFileAlone)
{
    TTransDoc doc;
    const QString path = openPage(doc, kForm);
    // A real save keeps the backup and writes the status file.
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QString status = doc.sBackupFileName + QStringLiteral(".bak");
    const QByteArray pageBefore = readFile(path);
    const QByteArray backupBefore = readFile(doc.sBackupFileName);
    const QByteArray statusBefore = readFile(status);
    // An empty status file would make the comparison below pass trivially.
    ASSERT_FALSE(statusBefore.isEmpty());

    // An edit that only the live view has seen.
    int unit = 0;
    // The unit is found by its source; if none matches, the loop stops at SegCount and the ASSERT
    // below fails.
    while (unit < doc.SegCount() && doc.DisplaySrcText(unit) != QStringLiteral("Enter your name."))
        ++unit;
    ASSERT_LT(unit, doc.SegCount());
    doc.EditTgtText(unit, QStringLiteral("Geben Sie Ihren Namen ein."));
    const QByteArray copy = preview(doc);
    EXPECT_EQ(readFile(path), pageBefore);
    EXPECT_EQ(readFile(doc.sBackupFileName), backupBefore);
    EXPECT_EQ(readFile(status), statusBefore)
        << "the status file would record a target the page does not hold";
    EXPECT_TRUE(copy.contains("Geben Sie Ihren Namen ein."));
}

TEST_F(LivePreview, BaseReferenceIsAnEncodedFileAddress)
{
    struct TFolder
    {
        const char *name;
        QString sFolder;
    };
    // Each folder name needs encoding in a file address: a space, "#" (which would begin a
    // fragment), "%" (the escape character itself) and a non-ASCII letter.
    const TFolder folders[] = {
        {"plain", QStringLiteral("pages")},           {"spaces", QStringLiteral("my pages")},
        {"hash", QStringLiteral("site #2")},          {"percent", QStringLiteral("100% done")},
        {"non-ASCII", QStringLiteral("Übersetzung")},
    };
    for (const TFolder &f : folders) {
        SCOPED_TRACE(f.name);
        TTransDoc doc;
        const QString path = openPage(doc, kForm, f.sFolder);
        const QByteArray page = preview(doc);
        const QByteArray base = contentOf(page, "<base href=\"", "\">");
        ASSERT_FALSE(base.isEmpty());
        // StrictMode makes a raw character that the encoding forbids, such as a lone "%", leave
        // the address invalid.
        const QUrl url = QUrl::fromEncoded(base, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << base.constData();
        EXPECT_TRUE(url.isLocalFile());
        // Decoded, the address must name the page's own folder with a trailing slash, so relative
        // links in the copy resolve as they do from the page.
        EXPECT_EQ(url.toLocalFile(), QFileInfo(path).absolutePath() + QLatin1Char('/'));
        EXPECT_FALSE(base.contains(' ') || base.contains('#')) << base.constData();
    }
}

TEST_F(LivePreview, BrokenMarkupStillGivesAPage)
{
    // Elements never closed and a stray end tag: the copy is still written, every sentence in
    // its span.
    const QByteArray broken = "<html><body><p>One sentence. <b>Bold text</p></i>\r\n"
                              "<div>Last words.\r\n";
    TTransDoc doc;
    openPage(doc, broken, {}, QStringLiteral("broken.htm"));
    const QByteArray page = preview(doc);
    // The three sentences are "One sentence.", "Bold text" and "Last words.". The open <b>, <div>
    // and <html>, and the stray </i>, must not stop them getting spans.
    EXPECT_EQ(spanIds(page).size(), 3) << page.constData();
}

struct TPiecesRow
{
    const char *name;
    // The page cut into pieces, each with its type in tsTypes, and one flag in expected for each
    // piece.
    QList<QByteArray> tsPieces;
    QStringList tsTypes;
    QList<bool> expected;
    // Makes gtest print a failing row by its name instead of its bytes.
    friend void PrintTo(const TPiecesRow &row, std::ostream *os) { *os << row.name; }
};

class RenderedText : public ::testing::TestWithParam<TPiecesRow>
{
};

TEST_P(RenderedText, Decides)
{
    const TPiecesRow &row = GetParam();
    // RenderedTextPieces gives one flag per piece, true where the piece is running text that a
    // browser shows and that gets a span.
    EXPECT_EQ(tl::RenderedTextPieces(tl::TPieceTable(row.tsPieces, row.tsTypes)), row.expected);
}

// Text inside a title, an option or an attribute value gets no span. Text after the element closes
// does. Tag names match in any case ("<TITLE>" and "</Title>"). Textarea content stays unmarked
// even when it looks like a tag. "< title", with its space, is no tag, so the text after it is
// running text. Each test is named after its row.
INSTANTIATE_TEST_SUITE_P(
    Pieces, RenderedText,
    ::testing::Values(
        TPiecesRow{"body_text",
                   {"<p>", "Hello.", "</p>"},
                   {u"code-3"_s, u"text-2"_s, u"code-3"_s},
                   {false, true, false}},
        TPiecesRow{"attribute_value",
                   {"<input type=text value=\"", "your name", "\">"},
                   {u"code-inline-6"_s, u"tag-text"_s, u"code-inline-7"_s},
                   {false, false, false}},
        TPiecesRow{"title_then_body",
                   {"<TITLE>", "Home", "</Title>", "<p>", "Hi."},
                   {u"code-3"_s, u"text-2"_s, u"code-3"_s, u"code-3"_s, u"text-2"_s},
                   {false, false, false, false, true}},
        TPiecesRow{"select_with_options",
                   {"<select>", "<option>", "One", "</option>", "</select>", "After."},
                   {u"code-3"_s, u"code-3"_s, u"text-2"_s, u"code-3"_s, u"code-3"_s, u"text-2"_s},
                   {false, false, false, false, false, true}},
        TPiecesRow{"textarea_holds_tags",
                   {"<textarea>", "a <b>", "</textarea>", "b"},
                   {u"code-3"_s, u"text-2"_s, u"code-3"_s, u"text-1"_s},
                   {false, false, false, true}},
        TPiecesRow{"tag_like_text_is_not_a_tag",
                   {"< title", "x"},
                   {u"code-3"_s, u"text-2"_s},
                   {false, true}}),
    [](const ::testing::TestParamInfo<TPiecesRow> &row) { return std::string(row.param.name); });

} // namespace
