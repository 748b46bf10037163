/*
 * Runs whole-document tests of TTransDoc on HTML pages and CSV files. Each test writes a file into
 * a temporary folder, loads it, edits targets or statuses, saves, and checks the bytes written.
 * For pages, the first save leaves the original bytes in a backup beside a status file, whose name
 * is the backup's plus ".bak", holding CSV rows of status, source and target. On reopening,
 * sources come from that backup and statuses from the status file. The encoding cases cover
 * declared charsets, HTML5 and XML declarations, a byte-order mark and the windows-1252 default,
 * and each page is saved as UTF-8 with its declaration rewritten to match. CSV documents get no
 * backup and are written back with a UTF-8 mark and quoted fields.
 */
#include "coreTestUtil.h"

#include "clsFiles.h"
#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libBytes.h"
#include "libErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using coretest::unitWithSource;
using tl::TTransDoc;
using tltest::readFile;
using tltest::writeFile;

namespace {

// Table rows print as their names.
using tltest::PrintTo;

// Page shared by the fixture tests, with CR LF breaks, an inline link splitting one sentence and
// an image whose alt text is a unit of its own.
const QByteArray kPage = coretest::welcomePage("<p>Click <a href=\"x.htm\">here</a> now.</p>\r\n"
                                               "<img src=\"logo.png\" alt=\"Company logo\">\r\n");

// Reads the status file of a saved document; it lies beside the backup under the backup's name
// plus ".bak", so it only exists once a save has set sBackupFileName.
QByteArray statusFile(const TTransDoc &doc)
{
    return readFile(doc.sBackupFileName + QStringLiteral(".bak"));
}

// Fixture giving each test its own temporary folder; page() writes bytes there under a name (kPage
// as welcome-to-our-site.htm by default) and returns the full path.
class Pipeline : public ::testing::Test
{
protected:
    QString page(const QString &name = QStringLiteral("welcome-to-our-site.htm"),
                 const QByteArray &bytes = kPage)
    {
        return writeFile(dir.filePath(name), bytes);
    }
    QTemporaryDir dir;
};

TEST_F(Pipeline, FirstOpeningMakesASourceIdButNoBackup)
{
    TTransDoc doc;
    doc.LoadFromFile(page());
    const QString id = doc.webText()->sSourceId;
    EXPECT_TRUE(id.startsWith(QStringLiteral("welcome-to~"))) << id.toStdString();
    // The id is 20 characters: "welcome-to~" is 11, the five at index 11 follow, and ".htm" adds
    // 4, so 11 + 5 + 4 = 20.
    EXPECT_EQ(id.size(), 16 + 4);
    EXPECT_TRUE(id.endsWith(QStringLiteral(".htm")));
    // The five characters after the tilde must not contain 'X'.
    EXPECT_FALSE(id.mid(11, 5).contains(QLatin1Char('X')));
    // Only a save creates the backup, so a freshly opened page has no backup name.
    EXPECT_TRUE(doc.sBackupFileName.isEmpty());
    EXPECT_EQ(doc.dtDocType, tl::dtHtml);
    EXPECT_GE(doc.SegCount(), 5);
}

// A page of a huge page's size or more is read into a buffer advised for huge pages, the advice
// taken back once it is read; the document holds the file's bytes and the same pieces as a page
// read whole by the scanner's own reading.
struct TLargePageRow
{
    std::string name;
    qsizetype iBytes;
};

// Takes Pipeline's temporary folder and page() and adds one size per table row.
class LargePages : public Pipeline, public ::testing::WithParamInterface<TLargePageRow>
{
};

TEST_P(LargePages, ReadWholeIntoTheSamePieces)
{
    QByteArray bytes;
    bytes.reserve(GetParam().iBytes + 100);
    // Appends numbered paragraphs until the buffer reaches the wanted size; the last line may
    // overshoot, which the extra 100 reserved bytes cover, and truncate then cuts mid-paragraph to
    // the exact size.
    for (int n = 0; bytes.size() < GetParam().iBytes; ++n)
        bytes += "<p>Sentence " + QByteArray::number(n) + " has <b>bold</b> text.</p>\r\n";
    bytes.truncate(GetParam().iBytes);
    const QString path = page(QStringLiteral("large.htm"), bytes);

    TTransDoc doc;
    doc.bSilent = true;
    doc.LoadFromFile(path);
    ASSERT_NE(doc.webText(), nullptr);
    // The document's bytes are compared with the file after tl::normaliseLineBreaks, not with the
    // raw bytes written.
    EXPECT_TRUE(doc.webText()->sPageBytes == tl::normaliseLineBreaks(bytes));
    tl::tWebText alone;
    // A bare tWebText reading the same file gives the reference pieces; both the piece types and
    // their texts must match.
    alone.LoadFromFile(path, false);
    EXPECT_EQ(doc.webText()->tsExtracted.types(), alone.tsExtracted.types());
    EXPECT_TRUE(doc.webText()->tsExtracted.texts() == alone.tsExtracted.texts());
}

// Sizes are one byte under 2 MiB (2097151), exactly 2 MiB (2097152) and over twice that (4194427).
INSTANTIATE_TEST_SUITE_P(Pipeline, LargePages,
                         ::testing::Values(TLargePageRow{"UnderAHugePage", (2 << 20) - 1},
                                           TLargePageRow{"AHugePage", 2 << 20},
                                           TLargePageRow{"OverTwoHugePages", (4 << 20) + 123}),
                         tltest::TRowName());

TEST_F(Pipeline, SaveWritesBackupStatusFileAndPage)
{
    const QString path = page();
    TTransDoc doc;
    doc.LoadFromFile(path);
    // unitWithSource finds the unit whose source is that text; the edit makes it differ from its
    // source.
    const int first = unitWithSource(doc, QStringLiteral("First sentence."));
    ASSERT_TRUE(doc.EditTgtText(first, QStringLiteral("Erster Satz & mehr.")));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false))
        << doc.LastError().toStdString();

    const QString backup = doc.sBackupFileName;
    ASSERT_FALSE(backup.isEmpty());
    // The backup holds the page exactly as it was before the first save.
    EXPECT_EQ(readFile(backup), kPage);
    // The status file opens with a UTF-8 byte-order mark and the header row "status","src","tgt".
    EXPECT_TRUE(statusFile(doc).startsWith("\xEF\xBB\xBF\"status\",\"src\",\"tgt\""));

    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    // Whitespace is collapsed before the search so line wrapping on output cannot break the match;
    // the ampersand must appear escaped as &amp; in the page.
    EXPECT_TRUE(coretest::collapseWhitespace(saved).contains("Erster Satz &amp; mehr."));
    // The saved page carries its source id in a comment ending "//-->", which the next opening
    // reads back.
    EXPECT_TRUE(
        saved.contains(QByteArray("[SourceID:" + doc.webText()->sSourceId.toUtf8() + "] //-->")));
    EXPECT_TRUE(
        saved.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));

    // A second save leaves the backup as it was and rewrites the status file.
    doc.WriteSegStatus(first, tl::statProtected);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_EQ(readFile(backup), kPage);
    // statProtected is written as "2", and the target goes into the status file with its ampersand
    // already escaped.
    EXPECT_TRUE(statusFile(doc).contains("\"2\",\"First sentence.\",\"Erster Satz &amp; mehr.\""));
}

TEST_F(Pipeline, ReopeningRestoresStatusesAndSources)
{
    const QString path = page();
    int first;
    {
        // The first document lives only in this block, so the second open starts from the saved
        // files alone.
        TTransDoc doc;
        doc.LoadFromFile(path);
        first = unitWithSource(doc, QStringLiteral("First sentence."));
        doc.EditTgtText(first, QStringLiteral("Erster Satz."));
        doc.WriteSegStatus(first + 1, tl::statProtected);
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    }
    TTransDoc doc;
    doc.LoadFromFile(path);
    EXPECT_FALSE(doc.sBackupFileName.isEmpty());
    // bSrcFromBackup shows the sources were taken from the backup, not from the translated page.
    EXPECT_TRUE(doc.bSrcFromBackup);
    EXPECT_EQ(doc.DisplaySrcText(first), QStringLiteral("First sentence."));
    EXPECT_EQ(doc.DisplayTgtText(first), QStringLiteral("Erster Satz."));
    // An edited target reads back as translated; the unit after it keeps the protected status set
    // before saving.
    EXPECT_EQ(doc.ReadSegStatus(first), tl::statTranslated);
    EXPECT_EQ(doc.ReadSegStatus(first + 1), tl::statProtected);
    // Saved again, the page gains no second comment.
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // Saving a page that already carries the translation comment must not add another.
    EXPECT_EQ(readFile(path).count("<!--Translated using "), 1);
}

TEST_F(Pipeline, ShortStatusFileRestoresOnlyTheUnitsItHolds)
{
    const QString path = page();
    {
        TTransDoc doc;
        doc.LoadFromFile(path);
        for (int i = 0; i < doc.SegCount(); ++i)
            doc.WriteSegStatus(i, tl::statProtected);
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
        QByteArray status = statusFile(doc);
        const QList<QByteArray> lines = status.split('\n');
        tltest::writeFile(doc.sBackupFileName + QStringLiteral(".bak"),
                          lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n');
    }
    TTransDoc doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statProtected);
    EXPECT_EQ(doc.ReadSegStatus(1), tl::statProtected);
    for (int i = 2; i < doc.SegCount(); ++i)
        EXPECT_EQ(doc.ReadSegStatus(i), tl::statUntranslated) << i;
}

TEST_F(Pipeline, LineBreakInTargetDoesNotShiftStatusLines)
{
    const QString path = page();
    {
        TTransDoc doc;
        doc.LoadFromFile(path);
        // The target holds a line break and a backslash, both of which the status file must write
        // without breaking its one-row-per-unit layout.
        doc.EditTgtText(0, QStringLiteral("Line one\nline two \\ backslash"));
        for (int i = 1; i < doc.SegCount(); ++i)
            doc.WriteSegStatus(i, tl::statProtected);
        ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
        // One header line plus one line per unit; with 5 units that is 6 newlines. An unescaped
        // break in unit 0's target would add one more and shift every later status by a row.
        EXPECT_EQ(statusFile(doc).count('\n'), doc.SegCount() + 1);
    }
    TTransDoc doc;
    doc.LoadFromFile(path);
    for (int i = 1; i < doc.SegCount(); ++i)
        EXPECT_EQ(doc.ReadSegStatus(i), tl::statProtected) << i;
}

TEST_F(Pipeline, RecoverOriginalRestoresBytesAndForgetsStatus)
{
    // Same page with LF breaks only, to check that saving keeps a page's line-break style.
    const QByteArray lfPage = QByteArray(kPage).replace("\r\n", "\n");
    const QString path = page(QStringLiteral("lf.htm"), lfPage);
    TTransDoc doc;
    doc.LoadFromFile(path);
    doc.EditTgtText(0, QStringLiteral("Changed"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QString status = doc.sBackupFileName + QStringLiteral(".bak");
    ASSERT_TRUE(QFileInfo::exists(status));
    EXPECT_FALSE(readFile(path).contains('\r')) << "a page without CR is written with LF";

    ASSERT_TRUE(doc.RecoverOriginalFromBackup());
    EXPECT_EQ(readFile(path), kPage) << "the backup holds the page with CR LF breaks";
    // Recovery also removes the status file, so the next open finds no backup.
    EXPECT_FALSE(QFileInfo::exists(status));
    TTransDoc again;
    again.LoadFromFile(path);
    EXPECT_TRUE(again.sBackupFileName.isEmpty());
}

TEST_F(Pipeline, PreviewSaveWritesSpansAndBaseButNoBackup)
{
    const QString path = page();
    TTransDoc doc;
    // The preview path is set before loading; saving to it with the last argument true gives the
    // preview form.
    doc.sRealtimeFile = dir.filePath(QStringLiteral("realtime.htm"));
    doc.LoadFromFile(path);
    ASSERT_TRUE(doc.SaveToFile(doc.sRealtimeFile, QStringLiteral("utf_8"), true));
    const QByteArray preview = readFile(doc.sRealtimeFile);
    // The preview gets a base href and span ids around units; a normal save of the same document
    // afterwards must carry neither.
    EXPECT_TRUE(preview.contains("<base href=\"file://"));
    EXPECT_TRUE(preview.contains("<span id=\"tl"));
    EXPECT_FALSE(
        QFileInfo::exists(doc.sBackupFolder + QLatin1Char('/') + doc.webText()->sSourceId));

    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QByteArray saved = readFile(path);
    EXPECT_FALSE(saved.contains("<base href"));
    EXPECT_FALSE(saved.contains("<span id=\"tl"));
}

TEST_F(Pipeline, PageWithoutUnitsFillsFiftyRows)
{
    // Table stub that records the row count set and counts the cells written.
    struct Table : tl::ITextTable
    {
        int rows = -1;
        int cells = 0;
        void setRowCount(int r) override { rows = r; }
        void setCell(int, int, const QString &) override { ++cells; }
    } table;
    TTransDoc doc;
    doc.LoadFromFile(page(QStringLiteral("empty.htm"), "<html><body><br></body></html>"));
    doc.DocToTable(table, 0, 2, 3, 1);
    // A page with no units still gets 50 rows, and none of them is filled.
    EXPECT_EQ(table.rows, 50);
    EXPECT_EQ(table.cells, 0);
}

TEST_F(Pipeline, UntouchedPiecesOfLegacyPagesKeepTheirCharacters)
{
    const QString comment = QStringLiteral("\u041A\u043E\u043C\u043C\u0435\u043D\u0442"); // Коммент
    const QString text = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440.");
    // Both the comment and the paragraph are encoded in CP1251 under a windows-1251 declaration;
    // the comment is not a unit, so it must survive the save without being edited.
    const QByteArray bytes = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1251\"></head><body><!-- " +
                             coretest::iconvEncode(comment, "CP1251") + " --><p>" +
                             coretest::iconvEncode(text, "CP1251") + "</p></body></html>";
    const QString path = page(QStringLiteral("ru.htm"), bytes);
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    EXPECT_EQ(doc.DisplaySrcText(0), text);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // The saved page is read as UTF-8, so the untouched comment must have been converted as well.
    const QString saved = QString::fromUtf8(coretest::collapseWhitespace(readFile(path)));
    EXPECT_TRUE(saved.contains(comment));
    EXPECT_TRUE(saved.contains(text));
    EXPECT_TRUE(saved.contains(QStringLiteral("charset=utf-8")));

    // The source restored from the status file shows right, whatever the page's charset was.
    TTransDoc again;
    again.LoadFromFile(path);
    EXPECT_TRUE(again.bSrcFromBackup);
    EXPECT_EQ(again.DisplaySrcText(0), text);
}

TEST_F(Pipeline, MorePartsThanPiecesSaveIntoTheLastPiece)
{
    const QString path = page();
    TTransDoc doc;
    doc.LoadFromFile(path);
    // Tabs in the source mark the boundaries of the pieces split by the inline link.
    const int click = unitWithSource(doc, QStringLiteral("Click\there\tnow."));
    ASSERT_GE(click, 0);
    // Four parts for three pieces: the fourth is joined with a space into the last piece, which
    // gives "jetzt sofort." after the closing tag.
    doc.EditTgtText(click, QStringLiteral("Klicken\thier\tjetzt\tsofort."));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(coretest::collapseWhitespace(readFile(path))
                    .contains("Klicken <a href=\"x.htm\">hier</a> jetzt sofort."));
}

TEST_F(Pipeline, ApostropheInSingleQuotedValueKeepsTheTagClosed)
{
    // A single-quoted alt value forms the only unit of the page.
    const QString path = page(QStringLiteral("q.htm"), "<p><img src='a.png' alt='Logo'></p>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    doc.EditTgtText(0, QStringLiteral("l'\u00E9t\u00E9"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // The apostrophe is written as &#39; so it cannot end the single-quoted value; each é is
    // written as its UTF-8 bytes C3 A9.
    EXPECT_TRUE(readFile(path).contains("alt='l&#39;\xC3\xA9t\xC3\xA9'"));
    TTransDoc again;
    again.LoadFromFile(path);
    // Reopening must give back the apostrophe as typed, which also shows the tag stayed closed.
    EXPECT_EQ(again.DisplayTgtText(0), QStringLiteral("l'\u00E9t\u00E9"));
}

// A text value of an input element is running text for the segmenter, but still an attribute
// value: an apostrophe typed into it must not end the single-quoted value.
TEST_F(Pipeline, ApostropheInPlainTextValueKeepsTheTagClosed)
{
    const QString path =
        page(QStringLiteral("v.htm"), "<html><body><form><input type=\"text\" value='Name'></form>"
                                      "</body></html>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    const int unit = unitWithSource(doc, QStringLiteral("Name"));
    ASSERT_GE(unit, 0);
    doc.EditTgtText(unit, QStringLiteral("Nom d'usager"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(readFile(path).contains("value='Nom d&#39;usager'"))
        << readFile(path).toStdString();
    TTransDoc again;
    again.bSilent = true;
    // With a broken tag the reopen could fail; bSilent is set for this load.
    ASSERT_NO_THROW(again.LoadFromFile(path)) << "the saved page must open again";
    EXPECT_EQ(again.DisplayTgtText(unitWithSource(again, QStringLiteral("Name"))),
              QStringLiteral("Nom d'usager"));
}

TEST_F(Pipeline, SourceIdNamingAnotherFolderIsReplaced)
{
    // The page sits one folder down, so the id in its comment climbs two levels out of it.
    QDir(dir.path()).mkpath(QStringLiteral("pages"));
    const QString path = page(QStringLiteral("pages/p.htm"),
                              "<html><head>\r\n<!--Translated using x [SourceID:../../evil.htm] "
                              "//-->\r\n</head><body><p>Text.</p></body></html>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    const QString id = doc.webText()->sSourceId;
    // The id taken from the comment is replaced by one without a path separator.
    EXPECT_FALSE(id.contains(QLatin1Char('/')));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // The backup must land directly in sBackupFolder, not in a folder the id would point to.
    EXPECT_EQ(QFileInfo(doc.sBackupFileName).absolutePath(),
              QFileInfo(doc.sBackupFolder).absoluteFilePath());
    EXPECT_TRUE(readFile(path).contains(QByteArray("[SourceID:" + id.toUtf8() + "]")));
}

TEST_F(Pipeline, SaveToUnwritablePlaceFailsWithMessage)
{
    const QString path = page();
    TTransDoc doc;
    doc.LoadFromFile(path);
    // The target's folders do not exist, so the save fails.
    const QString target = dir.filePath(QStringLiteral("missing/folder/out.htm"));
    EXPECT_FALSE(doc.SaveToFile(target, QStringLiteral("utf_8"), false));
    // The error message starts with "Could not save" and ends with the advice about a full or
    // write-protected drive.
    EXPECT_TRUE(doc.LastError().startsWith(QStringLiteral("Could not save")));
    EXPECT_TRUE(
        doc.LastError().endsWith(QStringLiteral("Check the drive is not full or write-protected")));
}

TEST_F(Pipeline, Html5CharsetIsRewrittenToUtf8)
{
    // HTML5 short form of the charset declaration, with a CP1251 body.
    const QByteArray bytes = "<html><head><meta charset=\"windows-1251\"><title>T</title></head>"
                             "<body><p>" +
                             coretest::iconvEncode(QStringLiteral("\u0414\u0430."), "CP1251") +
                             "</p></body></html>";
    const QString path = page(QStringLiteral("h5.htm"), bytes);
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.contains("<meta charset=\"utf-8\">"));
    EXPECT_FALSE(saved.contains("http-equiv"));
    EXPECT_TRUE(saved.contains("\xD0\x94\xD0\xB0."));
}

TEST_F(Pipeline, XmlDeclarationIsRewrittenSoTheSavedPageReadsBack)
{
    // The charset is declared only in the XML declaration; the body bytes are Latin 1.
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<html><head>"
        "<title>Caf\xE9</title></head><body><p>D\xE9j\xE0 vu.</p></body></html>";
    const QString path = page(QStringLiteral("x.html"), bytes);
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(readFile(path).contains("encoding=\"utf-8\""));
    // Reopened, the document takes its units from the backup and the status file; the saved
    // page itself must read as UTF-8.
    tl::tWebText saved;
    // A bare tWebText reads the saved page itself, showing that the rewritten declaration makes it
    // read as UTF-8.
    saved.LoadFromFile(path, false);
    EXPECT_EQ(saved.sSourceEncoding, QStringLiteral("utf_8"));
    TTransDoc again;
    again.LoadFromFile(path);
    // The unedited unit's target shows its source text with the accents intact.
    EXPECT_EQ(again.DisplayTgtText(unitWithSource(again, QStringLiteral("D\u00E9j\u00E0 vu."))),
              QStringLiteral("D\u00E9j\u00E0 vu."));
}

// One row per declared charset: the name given in the page's meta, the iconv name used to encode
// the text, and the expected text.
struct DeclaredCase
{
    const char *name;
    const char *webId;
    const char *iconvName; // empty: the bytes are given
    QString text;
    QByteArray bytes;
};

class DeclaredEncoding : public ::testing::TestWithParam<DeclaredCase>
{
};

TEST_P(DeclaredEncoding, PageIsReadWithoutLosingCharacters)
{
    const DeclaredCase &c = GetParam();
    // An empty iconv name selects the given bytes instead of encoding the text.
    const QByteArray body = *c.iconvName ? coretest::iconvEncode(c.text, c.iconvName) : c.bytes;
    const QByteArray bytes = QByteArray("<html><head><meta http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=") +
                             c.webId + "\"></head><body><p>" + body + "</p></body></html>";
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("d.htm")), bytes);
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    EXPECT_EQ(doc.DisplaySrcText(0), c.text);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(QString::fromUtf8(coretest::collapseWhitespace(readFile(path))).contains(c.text));
    // The backup keeps the page's own charset bytes, line-break-normalised, not a converted copy.
    EXPECT_EQ(readFile(doc.sBackupFileName), tl::normaliseLineBreaks(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DeclaredEncoding,
    ::testing::Values(DeclaredCase{"euc_jp",
                                   "EUC-JP",
                                   "EUC-JP",
                                   QStringLiteral("\u65E5\u672C\u8A9E\u3068\u9AD8\u6A4B\u3002"),
                                   {}},
                      DeclaredCase{"iso_2022_jp",
                                   "iso-2022-jp",
                                   "ISO-2022-JP",
                                   QStringLiteral("\u65E5\u672C\u8A9E\u306E\u6587\u3002"),
                                   {}},
                      DeclaredCase{"iso_2022_kr",
                                   "iso-2022-kr",
                                   "ISO-2022-KR",
                                   QStringLiteral("\uD55C\uAD6D\uC5B4 \uBB38\uC7A5."),
                                   {}},
                      DeclaredCase{
                          "windows_1255",
                          "windows-1255",
                          "CP1255",
                          QStringLiteral("\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u20AA."),
                          {}},
                      DeclaredCase{"windows_1257",
                                   "windows-1257",
                                   "CP1257",
                                   QStringLiteral("\u201EA\u0161\u201C \u20AC \u0105\u017E."),
                                   {}},
                      DeclaredCase{"hz", "hz-gb-2312", "", QStringLiteral("\u4E2D\u6587 ok"),
                                   QByteArray("~{VPND~} ok")}),
    tltest::TRowName());

// Pages in Latin 1 or windows-1252 are read as browsers read them: bytes 0x80-0x9F are the
// typographic characters of windows-1252, and survive the save.
struct TWesternRow
{
    // One row per page: the head fragment declaring the charset (or nothing), the raw body bytes,
    // and the text they must read as.
    const char *name;
    QByteArray head;
    QByteArray body;
    QString text;
};

class WesternPages : public ::testing::TestWithParam<TWesternRow>
{
protected:
    QTemporaryDir dir;
};

TEST_P(WesternPages, ReadLikeBrowsersAndKeepTheirCharacters)
{
    const TWesternRow &row = GetParam();
    const QString path =
        writeFile(dir.filePath(QStringLiteral("w.htm")),
                  "<html><head>" + row.head + "</head><body><p>" + row.body + "</p></body></html>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    EXPECT_EQ(doc.DisplaySrcText(0), row.text);
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(QString::fromUtf8(coretest::collapseWhitespace(readFile(path))).contains(row.text))
        << readFile(path).toStdString();
}

// Opening of an http-equiv declaration; each row appends its charset name and the closing quote
// and bracket.
const QByteArray kDeclare = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";

// Latin 1 under an alias, us-ascii, the HTML5 form and no declaration at all each read bytes
// 0x80-0x9F by the windows-1252 table.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WesternPages,
    ::testing::Values(
        TWesternRow{"DeclaredLatin1", kDeclare + "iso-8859-1\">", "\x93Quoted\x94 \x80 5",
                    QStringLiteral("\u201CQuoted\u201D \u20AC 5")},
        TWesternRow{"DeclaredLatin1Alias", kDeclare + "latin1\">", "\x85\xE9",
                    QStringLiteral("\u2026\u00E9")},
        TWesternRow{"DeclaredUsAscii", kDeclare + "us-ascii\">", "\x96 ok",
                    QStringLiteral("\u2013 ok")},
        TWesternRow{"Html5Latin1", "<meta charset=\"ISO-8859-1\">", "\x93x\x94",
                    QStringLiteral("\u201Cx\u201D")},
        TWesternRow{"ByDefault", "", "\x93Quoted\x94 \x80 5",
                    QStringLiteral("\u201CQuoted\u201D \u20AC 5")},
        // The five bytes that windows-1252 leaves undefined stay, as the controls they name.
        TWesternRow{"UndefinedBytesKept", kDeclare + "windows-1252\">", "a\x81\x8D\x8F\x90\x9D\x80",
                    QStringLiteral("a\u0081\u008D\u008F\u0090\u009D\u20AC")}),
    tltest::TRowName());

// The byte-order mark goes before the whole page, not into the body.
TEST(WesternPagesMark, ByteOrderMarkBeforeStaleDeclaration)
{
    // The file starts with a UTF-8 mark but declares iso-8859-1; the body is UTF-8.
    QTemporaryDir dir;
    const QString path =
        writeFile(dir.filePath(QStringLiteral("b.htm")),
                  "\xEF\xBB\xBF<html><head>" + kDeclare +
                      "iso-8859-1\"></head><body><p>Caf\xC3\xA9</p></body></html>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    // The mark wins over the declaration, so C3 A9 reads as one é.
    EXPECT_EQ(doc.DisplaySrcText(0), QStringLiteral("Caf\u00E9"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.contains("Caf\xC3\xA9</p>"));
    // These four bytes are what C3 A9 becomes if read as Latin 1 and encoded as UTF-8 again; they
    // must not appear.
    EXPECT_FALSE(saved.contains("\xC3\x83\xC2\xA9"));
    EXPECT_TRUE(saved.contains("charset=utf-8"));
}

// A sequence cut off at the end of a text is a replacement character, not nothing.
TEST(IncompleteUtf8, SavedPageKeepsAMark)
{
    QTemporaryDir dir;
    // The body ends in C3, the lead byte of a two-byte UTF-8 sequence, with no byte after it.
    const QString path =
        writeFile(dir.filePath(QStringLiteral("u.htm")), "<html><head>" + kDeclare +
                                                             "utf-8\"></head><body><p>ij\xC3</p>"
                                                             "</body></html>");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 1);
    EXPECT_EQ(doc.DisplaySrcText(0), QStringLiteral("ij\uFFFD"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // The replacement character U+FFFD is saved as its UTF-8 bytes EF BF BD.
    EXPECT_TRUE(readFile(path).contains("ij\xEF\xBF\xBD</p>"));
}

class CsvDocument : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(CsvDocument, HasNoBackupAndNoStatusFile)
{
    // A two-column row with no quotes and no mark.
    const QString path = writeFile(dir.filePath(QStringLiteral("a.csv")), "Hello,Hallo\r\n");
    TTransDoc doc;
    doc.LoadFromFile(path);
    doc.EditTgtText(0, QStringLiteral("Servus"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    EXPECT_TRUE(doc.sBackupFileName.isEmpty());
    // Saved with a UTF-8 mark, each field quoted, and CR LF ending the row.
    EXPECT_EQ(readFile(path), QByteArray("\xEF\xBB\xBF\"Hello\",\"Servus\"\r\n"));
}

TEST_F(CsvDocument, OneColumnFails)
{
    // A row with a single column is refused at load with this message.
    const QString path = writeFile(dir.filePath(QStringLiteral("a.csv")), "Hello\r\n");
    TTransDoc doc;
    try {
        doc.LoadFromFile(path);
        FAIL() << "expected an error";
    } catch (const tl::TError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("CSV Filter requires source and target columns"));
    }
}

TEST_F(CsvDocument, StatusFollowsWhetherTargetDiffers)
{
    const QString path =
        writeFile(dir.filePath(QStringLiteral("a.csv")), "Source,Target\r\nSame,Same\r\n");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 2);
    // Row 0's target differs from its source and reads as translated; row 1's equals it and reads
    // as untranslated.
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statTranslated);
    EXPECT_EQ(doc.ReadSegStatus(1), tl::statUntranslated);
}

// Without the UTF-8 mark a cell of valid UTF-8 is UTF-8, any other cell is in the default
// charset, Latin 1 read as windows-1252; an unedited save changes no text.
TEST_F(CsvDocument, CellsWithoutTheMarkAreReadByOneRule)
{
    // Row 1 is valid UTF-8; row 2's bytes are not, so they are read as windows-1252.
    const QString path = writeFile(dir.filePath(QStringLiteral("a.csv")),
                                   "caf\xC3\xA9,caf\xC3\xA9\r\n\x93quoted\x94,\x84unten\x93\r\n");
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 2);
    EXPECT_EQ(doc.DisplaySrcText(0), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(doc.ReadSegStatus(0), tl::statUntranslated);
    EXPECT_EQ(doc.DisplaySrcText(1), QStringLiteral("\u201Cquoted\u201D"));
    EXPECT_EQ(doc.DisplayTgtText(1), QStringLiteral("\u201Eunten\u201C"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // Saving converts everything to UTF-8 behind a mark, quoted, with no text changed.
    EXPECT_EQ(
        readFile(path),
        QByteArray("\xEF\xBB\xBF\"caf\xC3\xA9\",\"caf\xC3\xA9\"\r\n"
                   "\"\xE2\x80\x9Cquoted\xE2\x80\x9D\",\"\xE2\x80\x9Eunten\xE2\x80\x9C\"\r\n"));
}

// Quoted fields may hold line breaks and quote runs; a file the program wrote reads back alike.
TEST_F(CsvDocument, QuotedLineBreaksAndQuoteRunsRoundTrip)
{
    // Input already in the program's own output form: a mark, quoted fields, CR LF breaks inside
    // fields and runs of doubled quotes.
    const QByteArray content = "\xEF\xBB\xBF\"one\r\ntwo\",\"eins\r\nzwei\"\r\n"
                               "\"Set x = \"\"\"\" here\",\"x = \"\"\"\"\"\r\n";
    const QString path = writeFile(dir.filePath(QStringLiteral("q.csv")), content);
    TTransDoc doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 2);
    EXPECT_EQ(doc.DisplaySrcText(0), QStringLiteral("one\r\ntwo"));
    // Each doubled quote inside a quoted field reads as one quote: four quote characters give two.
    EXPECT_EQ(doc.DisplaySrcText(1), QStringLiteral("Set x = \"\" here"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // Saving unedited gives back the exact bytes read.
    EXPECT_EQ(readFile(path), content);
}

TEST_F(CsvDocument, RowWithoutSecondColumnIsRefusedWithItsLine)
{
    const QString path =
        writeFile(dir.filePath(QStringLiteral("a.csv")), "a,b\r\n\"two\r\nlines\",c\r\nlonely\r\n");
    TTransDoc doc;
    try {
        doc.LoadFromFile(path);
        FAIL() << "expected an error";
    } catch (const tl::TError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("CSV file error : chosen separator is missing on "
                                              "line 4\n\nLine reads: lonely"));
    }
}

TEST_F(CsvDocument, SavedWithMarkHoldsOnlyUtf8)
{
    // Row 1 has three columns, row 2 an empty target, and row 3 a quoted comma with only two
    // fields; the bytes E9 are not valid UTF-8.
    const QString path = writeFile(dir.filePath(QStringLiteral("a.csv")),
                                   "Caf\xE9,Caf\xE9,x\xE9\r\nTea,,Tee\r\n\"a, b\",c\r\n");
    TTransDoc doc;
    // Set before loading, this names cp1252 as the charset for cells that are not valid UTF-8.
    doc.sDefaultEncoding = QStringLiteral("cp1252");
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.SegCount(), 3);
    EXPECT_EQ(doc.DisplaySrcText(0), QStringLiteral("Caf\u00E9"));
    EXPECT_TRUE(doc.DisplayTgtText(1).isEmpty()) << "an empty cell stays in its row";
    EXPECT_EQ(doc.DisplayTgtText(2), QStringLiteral("c"));
    doc.EditTgtText(1, QStringLiteral("Th\u00E9"));
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false));
    // A second save must not convert the already converted text again.
    ASSERT_TRUE(doc.SaveToFile(path, QStringLiteral("utf_8"), false))
        << "saving twice converts once";
    // Row 1 keeps its third column, and row 3 gains an empty third field so that every row has
    // three.
    EXPECT_EQ(readFile(path),
              QByteArray("\xEF\xBB\xBF\"Caf\xC3\xA9\",\"Caf\xC3\xA9\",\"x\xC3\xA9\"\r\n"
                         "\"Tea\",\"Th\xC3\xA9\",\"Tee\"\r\n"
                         "\"a, b\",\"c\",\"\"\r\n"));
}

} // namespace
