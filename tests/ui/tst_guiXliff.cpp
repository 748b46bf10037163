// File > Export XLIFF... and Import XLIFF... in the real window: the open page goes out for
// another tool, and what that tool filled in comes back into the grid as the translator's work.

#include "uiTestUtil.h"

#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsTransDoc.h"
#include "guiMain.h"

#include <QMenu>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

// The page's sentences; tests find grid rows by these texts.
const QStringList kSentences = {u"Open the file."_s, u"Close the window."_s, u"Save your work."_s};

class XliffWindow : public ::testing::Test
{
protected:
    tl::TfrmMain &m() { return run.main(); }
    tl::TSegmentEditor &editor() { return m().segmentEditor(); }
    QAction *action(const QString &name) { return uitest::action(m(), name); }

    // The page is written into the work folder, opened and the window activated; the test goes on
    // even if no document opened, with one failure recorded.
    QString openPage()
    {
        const QString page = uitest::writeFile(run.work(u"page.htm"_s), uitest::pageOf(kSentences));
        m().OpenDocument(page);
        uitest::activate(m());
        EXPECT_TRUE(m().session().hasDocument());
        return page;
    }

    // File > Export XLIFF... by the keyboard, the languages and the file answered.
    QByteArray exportByKeys(const QString &file)
    {
        // Answers are queued in the order the export asks: source and target language codes, the
        // file to write, then Ok for the report.
        run.ask.choices << u"en"_s << u"de"_s;
        run.ask.files << file;
        run.ask.answers << QMessageBox::Ok;
        uitest::activate(m());
        QTest::keyClick(&m(), Qt::Key_F, Qt::AltModifier);
        auto *menu = uitest::child<QMenu>(m(), u"mnuFile"_s);
        EXPECT_TRUE(uitest::waitFor([menu] { return menu->isVisible(); }));
        // With the File menu open, L picks the export item.
        QTest::keyClick(menu, Qt::Key_L);
        // Waits until the queued file name is used, then lets pending events finish before reading
        // what was written.
        EXPECT_TRUE(uitest::waitFor([&] { return run.ask.files.isEmpty(); }));
        QApplication::processEvents();
        return uitest::readFile(file);
    }

    TRunningProgram run;
};

// Both items follow a separator after "Save a Copy" and are enabled only while a document is open.
TEST_F(XliffWindow, TheCommandsStandInTheFileMenuAndNeedAPage)
{
    auto *menu = uitest::child<QMenu>(m(), u"mnuFile"_s);
    const QList<QAction *> items = menu->actions();
    const qsizetype copy = items.indexOf(action(u"MnuSaveACopy"_s));
    ASSERT_GE(copy, 0);
    EXPECT_TRUE(items.value(copy + 1)->isSeparator());
    EXPECT_EQ(items.value(copy + 2), action(u"mnuExportXliff"_s));
    EXPECT_EQ(items.value(copy + 3), action(u"mnuImportXliff"_s));
    EXPECT_FALSE(action(u"mnuExportXliff"_s)->isEnabled());
    EXPECT_FALSE(action(u"mnuImportXliff"_s)->isEnabled());
    openPage();
    EXPECT_TRUE(action(u"mnuExportXliff"_s)->isEnabled());
    EXPECT_TRUE(action(u"mnuImportXliff"_s)->isEnabled());
    m().ResetDocument();
    EXPECT_FALSE(action(u"mnuExportXliff"_s)->isEnabled());
}

TEST_F(XliffWindow, ExportedTargetsFilledElsewhereComeBackAsTheTranslatorsWork)
{
    openPage();
    const int row = uitest::rowOf(editor(), u"Close the window."_s);
    ASSERT_GT(row, 0);
    editor().SetTargetCell(3, row, u"Fenster schließen."_s, false);
    // Grid row r is document segment r - 1, so this marks "Close the window." translated.
    m().session().document().WriteSegStatus(row - 1, tl::statTranslated);
    // Clearing the flag lets the end of the test show that the import itself sets it.
    m().session().setModified(false);

    const QString xlf = run.work(u"page.xlf"_s);
    QByteArray xliff = exportByKeys(xlf);
    ASSERT_FALSE(xliff.isEmpty());
    EXPECT_TRUE(xliff.contains("source-language=\"en\" target-language=\"de\""));
    EXPECT_TRUE(xliff.contains("<target state=\"translated\">Fenster schließen.</target>"));
    ASSERT_EQ(run.ask.dialogs.size(), 1);
    EXPECT_EQ(run.ask.dialogs[0].sName, u"dlgExportXliff"_s);
    ASSERT_FALSE(run.ask.asked.isEmpty());
    EXPECT_EQ(run.ask.asked.last().sText,
              u"%1 translation units written to %2."_s.arg(editor().rowCount() - 1).arg(xlf));
    // The codes are offered again at the next export.
    EXPECT_EQ(run.ask.offered, (QStringList{u"en"_s, QString()}));

    // The other tool filled a target and made another one final.
    xliff.replace("<source>Open the file.</source>",
                  "<source>Open the file.</source><target state=\"translated\">Datei "
                  "öffnen.</target>");
    xliff.replace("<target state=\"translated\">Fenster schließen.</target>",
                  "<target state=\"final\">Fenster schließen.</target>");
    uitest::writeFile(run.work(u"filled.xlf"_s), xliff);
    run.ask.files << run.work(u"filled.xlf"_s);
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportXliff"_s)->trigger();
    EXPECT_EQ(
        run.ask.asked.last().sText,
        u"2 of the %1 units of the XLIFF file changed the page."_s.arg(editor().rowCount() - 1));
    const int first = uitest::rowOf(editor(), u"Open the file."_s);
    EXPECT_EQ(editor().targetText(first), u"Datei öffnen."_s);
    // "translated" gives statTranslated and "final" gives statProtected; the untouched third row
    // stays untranslated.
    EXPECT_EQ(editor().status(first), tl::statTranslated);
    EXPECT_EQ(editor().status(row), tl::statProtected);
    EXPECT_EQ(editor().status(uitest::rowOf(editor(), u"Save your work."_s)), tl::statUntranslated);
    // Work the save question protects.
    EXPECT_TRUE(m().session().isModified());
}

// A file whose original names another page is refused with an error and changes no target; a file
// that is not well-formed XML is refused with its line.
TEST_F(XliffWindow, AFileOfAnotherPageIsRefusedAndTheGridStaysAsItWas)
{
    openPage();
    const QString other = uitest::writeFile(
        run.work(u"other.xlf"_s),
        "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"
        "<file original=\"other.htm\" source-language=\"en\" datatype=\"html\"><body>"
        "<trans-unit id=\"a\"><source>Open the file.</source><target>Datei.</target>"
        "</trans-unit></body></file></xliff>");
    run.ask.files << other;
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportXliff"_s)->trigger();
    ASSERT_FALSE(run.ask.asked.isEmpty());
    EXPECT_EQ(run.ask.asked.last().kind, tl::TMsgKind::Error);
    EXPECT_TRUE(run.ask.asked.last().sText.contains(u"another page (other.htm)"_s))
        << run.ask.asked.last().sText.toStdString();
    for (const QString &s : kSentences)
        EXPECT_EQ(editor().targetText(uitest::rowOf(editor(), s)), s);
    EXPECT_FALSE(m().session().isModified());

    // A file that is no XML at all says where it breaks.
    run.ask.files << uitest::writeFile(run.work(u"broken.xlf"_s), "<xliff version=\"1.2\"><file>");
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportXliff"_s)->trigger();
    EXPECT_TRUE(run.ask.asked.last().sText.contains(u"not well-formed (line 1"_s))
        << run.ask.asked.last().sText.toStdString();
    EXPECT_FALSE(m().session().isModified());
}

// With the German interface, the menu items, the import dialog's title and the unreadable-file
// error are all German.
TEST_F(XliffWindow, TheItemsSpeakTheInterfaceLanguage)
{
    uitest::clickLanguage(m(), u"Deutsch"_s);
    EXPECT_EQ(action(u"mnuExportXliff"_s)->text(), u"XLIFF &exportieren..."_s);
    EXPECT_EQ(action(u"mnuImportXliff"_s)->text(), u"XLIFF &importieren..."_s);
    openPage();
    // The chosen file does not exist, so the import ends with the read error.
    run.ask.files << run.work(u"missing.xlf"_s);
    run.ask.answers << QMessageBox::Ok;
    action(u"mnuImportXliff"_s)->trigger();
    ASSERT_EQ(run.ask.dialogs.size(), 1);
    EXPECT_EQ(run.ask.dialogs[0].sTitle, u"XLIFF importieren..."_s);
    EXPECT_EQ(run.ask.asked.last().sText,
              u"Die Datei %1 konnte nicht gelesen werden."_s.arg(run.work(u"missing.xlf"_s)));
}

} // namespace
