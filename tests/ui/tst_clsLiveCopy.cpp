// The live view's copy made from a snapshot of the document: byte for byte the copy the
// document's own preview save writes, whatever the page and whatever was saved before; deaf to
// what happens to the document after the snapshot; and written, refused or cancelled as a job.

#include "googletest.h"

#include "clsLiveCopy.h"
#include "clsTransDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using tl::TLiveCopy;
using tl::TLiveCopyJob;
using tl::TTransDoc;

struct TPage
{
    const char *sName;
    QByteArray sBytes;
};

void PrintTo(const TPage &page, std::ostream *os)
{
    *os << page.sName;
}

const TPage kPages[] = {
    {"sentences_and_inline_markup",
     "<html><head><title>Shop</title></head><body>\r\n"
     "<p>Good morning. Press <b>this part</b> firmly, then wait.</p>\r\n"
     "<p>A second paragraph stands alone.</p>\r\n</body></html>\r\n"},
    {"entities_attributes_and_form",
     "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=iso-8859-1\">\r\n<meta name=\"description\" content=\"Caf&eacute; &amp; more\">\r\n"
     "</head>\r\n<body>\r\n<p>Caf\xE9 &amp; cr&egrave;me &lt;tag&gt; &#8364; 5.</p>\r\n"
     "<img src=\"a.png\" alt=\"It's a 'picture'\" title='Say \"cheese\"'>\r\n"
     "<form><input type=\"text\" value=\"your name\"><textarea>Write here</textarea>\r\n"
     "<select><option>First choice</option></select></form>\r\n</body>\r\n</html>\r\n"},
    {"windows_1251_declared",
     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=windows-1251\"></head><body>\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2. \xCA\xE0\xEA "
     "\xE4\xE5\xEB\xE0?</p>\r\n<p>ASCII only here.</p>\r\n</body></html>\r\n"},
    {"xml_declaration_in_latin1",
     "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<!DOCTYPE html>\r\n"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>XML</title></head>"
     "<body><p>Stra\xDF"
     "e und Gr\xFC\xDF"
     "e.</p></body></html>\r\n"},
    {"html5_charset",
     "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"iso-8859-15\">"
     "<title>Five</title></head><body><p>Price: 5 \xA4.</p><pre>Kept   as\r\n  it is.</pre>"
     "</body></html>\r\n"},
    {"right_to_left",
     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=windows-1256\"></head><body><p>\xE3\xD1\xCD\xC8\xC7.</p></body></html>\r\n"},
    {"no_head_no_html", "<p>Only a paragraph.</p>\r\n<p>And <i>another</i> one.</p>\r\n"},
    {"line_feeds_only_and_script",
     "<html>\n<head>\n<title>LF</title>\n<script>var s = \"<p>not text</p>\";</script>\n"
     "<style>p { color: red; }</style>\n</head>\n<body>\n<p>First line.\nSecond line of the "
     "same paragraph, long enough to be wrapped again by the writer when it saves.</p>\n"
     "<!-- a comment -->\n</body>\n</html>\n"},
    {"utf8_with_mark",
     "\xEF\xBB\xBF<html><head><title>Mark</title></head><body><p>\xC3\xA9t\xC3\xA9 "
     "\xE2\x82\xAC \xF0\x9F\x98\x80.</p></body></html>\r\n"},
};

// A translation for each part of a unit's text: parts stay parts, and quotes, markup characters
// and letters outside Latin-1 come in.
QString translated(const QString &text, int unit)
{
    QStringList parts = text.split(u'\t');
    for (QString &part : parts)
        part = u"«%1» \"x\" 'y' & <z> №%2"_s.arg(part).arg(unit);
    return parts.join(u'\t');
}

class LiveCopy : public ::testing::TestWithParam<TPage>
{
protected:
    bool open(TTransDoc &doc, const QByteArray &bytes)
    {
        doc.sBackupFolder = dir.filePath(u"Backup"_s);
        doc.sRealtimeFile = dir.filePath(u"realtime.htm"_s);
        sPage = tltest::writeFile(dir.filePath(u"page.htm"_s), bytes);
        return doc.LoadFromFile(sPage);
    }
    // Every `step`-th unit from `first` on translated.
    static void edit(TTransDoc &doc, int first, int step)
    {
        for (int i = first; i < doc.SegCount(); i += step)
            doc.EditTgtText(i, translated(doc.DisplayTgtText(i), i));
    }
    // The copy as the document itself writes it.
    static QByteArray documentsCopy(TTransDoc &doc)
    {
        EXPECT_TRUE(doc.SaveToFile(doc.sRealtimeFile, u"utf_8"_s, true)) << doc.LastError().toStdString();
        return tltest::readFile(doc.sRealtimeFile);
    }
    static QByteArray snapshotsCopy(const TTransDoc &doc)
    {
        const std::unique_ptr<TLiveCopy> copy = TLiveCopy::take(doc);
        EXPECT_NE(copy, nullptr);
        return copy ? copy->pageBytes() : QByteArray();
    }

    QTemporaryDir dir;
    QString sPage;
};

TEST_P(LiveCopy, IsTheDocumentsOwnCopyFreshEditedAndAfterSaves)
{
    TTransDoc doc;
    ASSERT_TRUE(open(doc, GetParam().sBytes));
    ASSERT_GT(doc.SegCount(), 0);

    // Fresh from the page.
    QByteArray snapshot = snapshotsCopy(doc);
    EXPECT_EQ(snapshot, documentsCopy(doc));

    // Edited; the document's own copy taken after the snapshot.
    edit(doc, 0, 2);
    snapshot = snapshotsCopy(doc);
    EXPECT_EQ(snapshot, documentsCopy(doc));

    // After the page was saved (its pieces hold the translations and the rewritten
    // declarations) and edited again.
    ASSERT_TRUE(doc.SaveToFile(sPage, u"utf_8"_s, false)) << doc.LastError().toStdString();
    edit(doc, 1, 2);
    snapshot = snapshotsCopy(doc);
    EXPECT_EQ(snapshot, documentsCopy(doc));
    // And the snapshot of a document whose own copy was just written.
    EXPECT_EQ(snapshotsCopy(doc), documentsCopy(doc));
}

TEST_P(LiveCopy, HoldsTheDocumentAsItWasWhenTaken)
{
    TTransDoc doc;
    ASSERT_TRUE(open(doc, GetParam().sBytes));
    edit(doc, 0, 3);
    const QByteArray expected = documentsCopy(doc);
    const std::unique_ptr<TLiveCopy> copy = TLiveCopy::take(doc);
    ASSERT_NE(copy, nullptr);

    // Edited, saved and then closed while the copy waits for its writer.
    edit(doc, 0, 1);
    ASSERT_TRUE(doc.SaveToFile(sPage, u"utf_8"_s, false)) << doc.LastError().toStdString();
    doc.Clear();
    EXPECT_EQ(copy->pageBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, LiveCopy, ::testing::ValuesIn(kPages),
                         [](const auto &page) { return std::string(page.param.sName); });

TEST(LiveCopyOfCsv, IsLeftToTheDocument)
{
    QTemporaryDir dir;
    TTransDoc doc;
    ASSERT_TRUE(doc.LoadFromFile(
        tltest::writeFile(dir.filePath(u"table.csv"_s), "\"a\",\"b\"\r\n\"Hello\",\"\"\r\n")));
    EXPECT_EQ(TLiveCopy::take(doc), nullptr);
    TTransDoc empty;
    EXPECT_EQ(TLiveCopy::take(empty), nullptr);
}

// A job for a page's copy, written into `dir`.
class LiveCopyJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.sBackupFolder = dir.filePath(u"Backup"_s);
        doc.sRealtimeFile = dir.filePath(u"realtime.htm"_s);
        ASSERT_TRUE(
            doc.LoadFromFile(tltest::writeFile(dir.filePath(u"page.htm"_s), kPages[0].sBytes)));
        ASSERT_TRUE(doc.SaveToFile(doc.sRealtimeFile, u"utf_8"_s, true));
        sExpected = tltest::readFile(doc.sRealtimeFile);
        sTarget = dir.filePath(u"copy.htm"_s);
    }
    std::shared_ptr<TLiveCopyJob> job()
    {
        return std::make_shared<TLiveCopyJob>(TLiveCopy::take(doc), sTarget);
    }
    // The files of the folder other than the page, the backup folder and the document's copy.
    QStringList othersInFolder() const
    {
        QStringList names =
            QDir(dir.path())
                .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(u"page.htm"_s);
        names.removeAll(u"Backup"_s);
        names.removeAll(u"realtime.htm"_s);
        return names;
    }

    QTemporaryDir dir;
    TTransDoc doc;
    QByteArray sExpected;
    QString sTarget;
};

TEST_F(LiveCopyJob, WritesTheCopyInPlaceOfTheFile)
{
    tltest::writeFile(sTarget, "the last page's copy");
    const auto writing = job();
    writing->run();
    EXPECT_TRUE(writing->isWritten());
    EXPECT_FALSE(writing->isCancelled());
    EXPECT_EQ(tltest::readFile(sTarget), sExpected);
    EXPECT_EQ(othersInFolder(), QStringList{u"copy.htm"_s});
    // Cancelled after it was written: the copy stays, as the job says.
    writing->cancel();
    EXPECT_TRUE(writing->isWritten());
    EXPECT_TRUE(QFileInfo::exists(sTarget));
}

TEST_F(LiveCopyJob, CancelledBeforeItRunsWritesNothing)
{
    tltest::writeFile(sTarget, "the last page's copy");
    const auto writing = job();
    writing->cancel();
    writing->run();
    EXPECT_FALSE(writing->isWritten());
    EXPECT_TRUE(writing->isCancelled());
    EXPECT_EQ(tltest::readFile(sTarget), QByteArray("the last page's copy"));
    EXPECT_EQ(othersInFolder(), QStringList{u"copy.htm"_s});
}

TEST_F(LiveCopyJob, AFileThatCannotBeReplacedIsNotWrittenAndLeavesNothingBehind)
{
    // A folder where the copy goes: no rename replaces it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"copy.htm"_s));
    const auto writing = job();
    writing->run();
    EXPECT_FALSE(writing->isWritten());
    EXPECT_FALSE(writing->isCancelled());
    EXPECT_TRUE(QFileInfo(sTarget).isDir());
    EXPECT_EQ(othersInFolder(), QStringList{u"copy.htm"_s});
}

} // namespace
