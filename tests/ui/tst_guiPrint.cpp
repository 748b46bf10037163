// File > Print... in the real window: the print dialog driven with keys and clicks, the job
// printed into a PDF file and read back with pdftotext.

#include "googletest.h"
#include "pdfText.h"
#include "optionsTestUtil.h"
#include "uiTestUtil.h"

#include "clsDocumentSession.h"
#include "clsGlossary.h"
#include "clsSegmentEditor.h"
#include "clsTransDoc.h"
#include "guiMain.h"
#include "guiPrint.h"
#include "guiPrintDialog.h"
#include "libPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using optionstest::whenShown;

// A Chinese page of the shared corpus: every printed page must carry its characters.
const QString corpusPage = u"pages/zh-TW/debian-reference-zh-tw__pr01.zh-tw.html"_s;

// Base fixture: a running program whose print wiring and dialog the tests reach through the main
// window.
class PrintWindow : public ::testing::Test
{
protected:
    // A new program for each test, so printer settings and answers do not carry over.
    void SetUp() override { run = std::make_unique<uitest::TRunningProgram>(); }

    tl::TfrmMain &m() { return run->main(); }
    // The print wiring, found as a child of the main window; it owns the printer, the dialog and
    // the progress window.
    tl::TPrintWiring &wiring() { return *m().findChild<tl::TPrintWiring *>(); }
    tl::TfrmPrintDialog &dialog() { return wiring().dialog(); }

    // File > Print...; `act` runs inside the modal dialog and must close it.
    void printWith(const std::function<void(tl::TfrmPrintDialog &)> &act)
    {
        // The dialog is activated first so that the key clicks in `act` reach it.
        whenShown(&dialog(), [this, act] {
            uitest::activate(dialog());
            act(dialog());
        });
        uitest::action(m(), u"mnuPrint"_s)->trigger();
    }

    // Where the job goes: a PDF file, read back page by page.
    QString printInto()
    {
        // Each call picks a new file, print1.pdf, print2.pdf and so on, so one test can print more
        // than once.
        const QString file = pdfs.filePath(u"print%1.pdf"_s.arg(++iFiles));
        wiring().printer().setOutputFormat(QPrinter::PdfFormat);
        wiring().printer().setOutputFileName(file);
        return file;
    }
    // The text of each PDF page, one string per page.
    static QStringList pdfPages(const QString &file) { return tltest::pdfPages(file); }

    // Chooses an entry of the table list with the keyboard.
    static void choose(tl::TfrmPrintDialog &d, int index)
    {
        d.cbxPrint->setFocus();
        // The catalogue is reached with End, so it must be the list's last entry; every other
        // index is counted down from Home.
        if (index == tl::TfrmPrintDialog::pcCatalogue) {
            QTest::keyClick(d.cbxPrint, Qt::Key_End);
            return;
        }
        QTest::keyClick(d.cbxPrint, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(d.cbxPrint, Qt::Key_Down);
    }
    static void setCopies(tl::TfrmPrintDialog &d, int copies)
    {
        d.spnCopies->setFocus();
        // Selecting everything first makes the typed number replace the old value instead of
        // adding to it.
        d.spnCopies->selectAll();
        QTest::keyClicks(d.spnCopies, QString::number(copies));
    }

    // Opens a copy of the shared corpus page, or returns an empty string when the corpus is
    // missing so that the caller can skip.
    QString openCorpusPage()
    {
        const QString source = tltest::corpusDir() + u'/' + corpusPage;
        if (tltest::corpusDir().isEmpty() || !QFile::exists(source))
            return {};
        const QString page = pdfs.filePath(QFileInfo(source).fileName());
        // The copy goes into the temporary folder, so the corpus file itself is never opened.
        EXPECT_TRUE(QFile::copy(source, page));
        // Makes the copy readable and writable by its owner, whatever permissions the corpus file
        // carries.
        QFile::setPermissions(page, QFile::ReadOwner | QFile::WriteOwner);
        // Answers the HTML error question for as long as the page is opening, so the modal
        // question cannot block the test.
        uitest::THtmlErrorAnswerer answerer(run->program().htmlError(), true, true);
        m().OpenDocument(page);
        EXPECT_TRUE(m().session().hasDocument());
        return page;
    }

    std::unique_ptr<uitest::TRunningProgram> run;
    QTemporaryDir pdfs;
    int iFiles = 0;
};

// With no page, an empty glossary and no catalogue, Print is off, and choosing either table says
// it is empty and falls back to the page text.
TEST_F(PrintWindow, WithoutPageGlossaryOrCatalogueNothingCanBePrinted)
{
    bool printEnabled = true;
    int afterGlossary = -1;
    int afterCatalogue = -1;
    // One OK for each of the two "empty" messages.
    run->ask.answers = {QMessageBox::Ok, QMessageBox::Ok};
    printInto();
    printWith([&](tl::TfrmPrintDialog &d) {
        printEnabled = d.btnPrint->isEnabled();
        choose(d, tl::TfrmPrintDialog::pcGlossary);
        afterGlossary = d.cbxPrint->currentIndex();
        choose(d, tl::TfrmPrintDialog::pcCatalogue);
        afterCatalogue = d.cbxPrint->currentIndex();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(printEnabled);
    EXPECT_EQ(afterGlossary, tl::TfrmPrintDialog::pcWebPageText);
    EXPECT_EQ(afterCatalogue, tl::TfrmPrintDialog::pcWebPageText);
    EXPECT_EQ(run->ask.texts(),
              (QStringList{u"The glossary is empty"_s, u"The Catalogue is empty"_s}));
}

// Prints three copies of the corpus page. Page numbers restart in each copy, and every copy
// carries a Chinese sentence of the page.
TEST_F(PrintWindow, ThreeCopiesOfAChinesePageEachWithPagesFromOne)
{
    const QString page = openCorpusPage();
    if (page.isEmpty())
        GTEST_SKIP() << "the shared corpus is not available";
    tl::TTransDoc &doc = m().session().document();
    // A source text of the page that every copy must carry.
    QString chinese;
    for (int u = 0; u < doc.SegCount() && chinese.isEmpty(); ++u) {
        // Editor rows start at 1 because row 0 is the header.
        const QString text = m().segmentEditor().sourceText(u + 1);
        // A short sentence, without a tab, that opens with a CJK ideograph (U+4E00 to U+9FFF), so
        // it fits on one printed line.
        if (text.size() >= 6 && text.size() < 40 && !text.contains(u'\t') &&
            text.front().unicode() >= 0x4E00 && text.front().unicode() <= 0x9FFF)
            chinese = text;
    }
    ASSERT_FALSE(chinese.isEmpty());
    const QString file = printInto();
    printWith([&](tl::TfrmPrintDialog &d) {
        setCopies(d, 3);
        QTest::mouseClick(d.btnPrint, Qt::LeftButton);
    });
    const QStringList pages = pdfPages(file);
    ASSERT_FALSE(pages.isEmpty());
    // Three copies of the same page must give a page count divisible by 3.
    ASSERT_EQ(pages.size() % 3, 0);
    const int perCopy = int(pages.size()) / 3;
    const QString title = u"Transloom - '"_s + QFileInfo(page).fileName().toUpper() + u"'"_s;
    // Page numbers count from 1 in each copy: with 4 pages per copy, page index 5 is page 2 of the
    // second copy.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages.at(i).contains(title + u" - Page: "_s + QString::number(i % perCopy + 1)))
            << "page " << i + 1;
    // Each copy carries the page's Chinese text.
    for (int copy = 0; copy < 3; ++copy) {
        QString text = pages.mid(copy * perCopy, perCopy).join(QString());
        // Whitespace is taken out of both sides, because pdftotext can break or space lines
        // differently from the editor.
        text.remove(QRegularExpression(u"\\s"_s));
        EXPECT_TRUE(text.contains(QString(chinese).remove(QRegularExpression(u"\\s"_s))))
            << "copy " << copy + 1;
    }
    // The progress window is hidden again once the job ends.
    EXPECT_FALSE(wiring().progress().isVisible());
}

// A glossary of two terms prints on one page, under a header carrying its file name in capitals;
// Return in the list starts the job.
TEST_F(PrintWindow, TheGlossaryIsPrintedUnderItsFileName)
{
    tl::tGlossary &glossary = m().glossary();
    glossary.New(pdfs.filePath(u"terms.csv"_s));
    ASSERT_TRUE(glossary.AddQuiet(u"printer"_s, u"Drucker"_s));
    ASSERT_TRUE(glossary.AddQuiet(u"page"_s, u"Seite"_s));
    const QString file = printInto();
    printWith([&](tl::TfrmPrintDialog &d) {
        choose(d, tl::TfrmPrintDialog::pcGlossary);
        EXPECT_TRUE(d.btnPrint->isEnabled());
        QTest::keyClick(d.cbxPrint, Qt::Key_Return);
    });
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(u"Transloom Glossary - 'TERMS.CSV' - Page: 1"_s));
    for (const QString &term : {u"printer"_s, u"Drucker"_s, u"page"_s, u"Seite"_s, u"No."_s})
        EXPECT_TRUE(pages.first().contains(term)) << term.toStdString();
}

TEST_F(PrintWindow, TheProjectListIsPrintedFromTheTableItFills)
{
    // Replaces the catalogue source with a callback that fills a header row and one file row into
    // three columns; returning true means there is something to print.
    wiring().setCatalogue([](tl::TPrintTable &table) {
        table.setColumns({300, 60, 60});
        table.addRow({u"File"_s, u"Words"_s, u"Date"_s});
        table.addRow({u"/work/site/index.htm"_s, u"1234"_s, u"2026-12-13"_s});
        return true;
    });
    const QString file = printInto();
    printWith([&](tl::TfrmPrintDialog &d) {
        choose(d, tl::TfrmPrintDialog::pcCatalogue);
        QTest::mouseClick(d.btnPrint, Qt::LeftButton);
    });
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(u"Transloom Catalogue - Page: 1"_s));
    EXPECT_TRUE(pages.first().contains(u"/work/site/index.htm"_s));
    EXPECT_TRUE(pages.first().contains(u"1234"_s));
}

// The output folder does not exist, so the job cannot be written. The error message is answered
// with OK, and the progress window must not stay open.
TEST_F(PrintWindow, APrinterThatCannotPrintIsSaidSo)
{
    tl::tGlossary &glossary = m().glossary();
    glossary.New(pdfs.filePath(u"terms.csv"_s));
    ASSERT_TRUE(glossary.AddQuiet(u"printer"_s, u"Drucker"_s));
    wiring().printer().setOutputFormat(QPrinter::PdfFormat);
    wiring().printer().setOutputFileName(pdfs.filePath(u"missing/folder/out.pdf"_s));
    run->ask.answers = {QMessageBox::Ok};
    printWith([&](tl::TfrmPrintDialog &d) {
        choose(d, tl::TfrmPrintDialog::pcGlossary);
        QTest::mouseClick(d.btnPrint, Qt::LeftButton);
    });
    EXPECT_EQ(run->ask.texts(), QStringList{u"An error occurred while printing"_s});
    EXPECT_FALSE(wiring().progress().isVisible());
}

// Saves pictures of the dialog and of the progress window into the build folder, or the temporary
// folder when there is none.
TEST_F(PrintWindow, ScreenshotsOfTheDialogAndTheProgressWindow)
{
    openCorpusPage();
    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    printInto();
    QString sample;
    printWith([&](tl::TfrmPrintDialog &d) {
        d.trkSize->setFocus();
        // Two steps up from the default size give the 12 point sample that is checked below.
        QTest::keyClick(d.trkSize, Qt::Key_Up);
        QTest::keyClick(d.trkSize, Qt::Key_Up);
        sample = d.labText->text();
        EXPECT_TRUE(d.grab().save(folder + u"/transloom-print.png"_s));
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(sample, u"12 point"_s);
    tl::TfrmPrinting &progress = wiring().progress();
    // The progress window is filled by hand and shown alone, since no print runs here.
    progress.setLines(u"Sending pages to printer..."_s, u"Page: 3"_s);
    progress.show();
    EXPECT_TRUE(progress.grab().save(folder + u"/transloom-printing.png"_s));
    progress.hide();
}

// --- No printer named: the system's set-up comes first ----------------------------------------

class PrintWithoutPrinter : public PrintWindow
{
protected:
    // Opens a small page and clears the printer name and output file, so File > Print must go
    // through the system's set-up first. When the print dialog shows, it records the printer panel
    // and presses Print.
    void SetUp() override
    {
        PrintWindow::SetUp();
        // As on a machine without printers: nothing named, no file to print into.
        wiring().printer().setOutputFileName(QString());
        // Fails the set-up if the test machine already names a printer.
        ASSERT_TRUE(wiring().printer().printerName().isEmpty());
        uitest::writeFile(run->work(u"shop.htm"_s),
                          uitest::pageOf({u"Welcome to our shop."_s, u"Prices include tax."_s}));
        m().OpenDocument(run->work(u"shop.htm"_s));
        ASSERT_TRUE(m().session().hasDocument());
        whenShown(&dialog(), [this] {
            bDialogShown = true;
            sShownPrinter = dialog().panPrinter->text();
            uitest::activate(dialog());
            QTest::mouseClick(dialog().btnPrint, Qt::LeftButton);
        });
    }

    // File > Print...; `answer` gets the system's set-up, which it must close.
    void printThroughSetup(const std::function<void(QPrintDialog &)> &answer)
    {
        bool setupShown = false;
        // Only the first modal window is caught, and it must be the system set-up rather than the
        // print dialog.
        uitest::whenModalShows([&](QWidget *window) {
            auto *setup = qobject_cast<QPrintDialog *>(window);
            ASSERT_NE(setup, nullptr) << "the print dialog came first";
            setupShown = true;
            answer(*setup);
        });
        uitest::action(m(), u"mnuPrint"_s)->trigger();
        EXPECT_TRUE(setupShown);
    }
    static QLineEdit *fileBox(QPrintDialog &setup)
    {
        // The set-up's file name box, found by its object name.
        return uitest::child<QLineEdit>(setup, u"filename"_s);
    }
    static QPushButton *setupButton(QPrintDialog &setup, QDialogButtonBox::StandardButton which)
    {
        auto *buttons = setup.findChild<QDialogButtonBox *>();
        // Null when the set-up has no button box, so the click would fail instead of crashing
        // here.
        return buttons ? buttons->button(which) : nullptr;
    }

    bool bDialogShown = false;
    QString sShownPrinter;
};

TEST_F(PrintWithoutPrinter, TheSetUpNamesTheFileAndThePrintDialogPrintsIntoIt)
{
    const QString file = pdfs.filePath(u"chosen.pdf"_s);
    QString offered;
    printThroughSetup([&](QPrintDialog &setup) {
        // The file the set-up offers before anything is typed.
        offered = fileBox(setup)->text();
        QLineEdit *box = fileBox(setup);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, file);
        // OK in the set-up names the file and hands on to the print dialog, which the fixture's
        // callback answers with Print.
        QTest::mouseClick(setupButton(setup, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The file offered first is a file (named after the page), not the folder it would go in.
    EXPECT_TRUE(offered.endsWith(u"/shop.pdf"_s)) << offered.toStdString();
    EXPECT_FALSE(QFileInfo(offered).isDir());
    ASSERT_TRUE(bDialogShown) << "the print dialog follows the set-up";
    // The printer panel of the print dialog shows the chosen file.
    EXPECT_EQ(sShownPrinter, file) << "the print dialog shows where the pages go";
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(u"Transloom - 'SHOP.HTM' - Page: 1"_s))
        << pages.first().toStdString();
    EXPECT_TRUE(pages.first().contains(u"Prices include tax."_s));
    EXPECT_FALSE(wiring().progress().isVisible());

    // Named now: the next File > Print goes straight to the print dialog.
    bDialogShown = false;
    // Now a file is named, so the next File > Print must open the print dialog directly; Cancel
    // closes it.
    whenShown(&dialog(), [this] {
        bDialogShown = true;
        QTest::mouseClick(dialog().btnCancel, Qt::LeftButton);
    });
    uitest::action(m(), u"mnuPrint"_s)->trigger();
    EXPECT_TRUE(bDialogShown);
}

// Cancel in the set-up opens no print dialog, writes no file, asks nothing, and leaves the printer
// unnamed for the next try.
TEST_F(PrintWithoutPrinter, CancelInTheSetUpPrintsNothing)
{
    QString offered;
    printThroughSetup([&](QPrintDialog &setup) {
        offered = fileBox(setup)->text();
        QTest::mouseClick(setupButton(setup, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_FALSE(bDialogShown) << "no print dialog after Cancel";
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(offered)) << "nothing was printed";
    // Nothing at all was written into the temporary folder.
    EXPECT_TRUE(QDir(pdfs.path()).isEmpty());
    // Still nothing named: the next File > Print asks again.
    EXPECT_TRUE(wiring().printer().printerName().isEmpty());
    EXPECT_TRUE(wiring().printer().outputFileName().isEmpty());
    EXPECT_TRUE(run->ask.asked.isEmpty());
}

} // namespace
