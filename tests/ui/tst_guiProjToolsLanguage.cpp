// The Project Manager and the encoding converter in every interface language: each caption,
// button, column header, list entry and message reads as the language's file has it, and no text
// is cut off. Screenshots of both windows in each language go into the build folder.

#include "googletest.h"

#include "clsGuiLanguage.h"
#include "clsProgram.h"
#include "clsWideTextGrid.h"
#include "guiCatalogue.h"
#include "guiEncodingConverter.h"
#include "guiMain.h"
#include "guiProjectTools.h"
#include "libProjectFiles.h"
#include "projToolsTestUtil.h"
#include "uiTestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using tl::TfrmCatalogue;
using tl::TfrmEncConv;

// Runs the project tools in each interface language and compares their texts with the lines of
// that language's file.
class ProjectToolsLanguage : public ::testing::Test
{
protected:
    // The choosing desktop is installed for the test and the program's own desktop is put back
    // afterwards, together with English.
    void SetUp() override { tl::setDesktop(&desktop); }
    void TearDown() override
    {
        uitest::clickLanguage(run.main(), u"English"_s);
        tl::setDesktop(&run.desktop);
    }

    tl::TProjectToolsWiring &tools()
    {
        // The project tools wiring, found under the main window by object name; it owns the
        // Project Manager and the converter.
        return *run.main().findChild<tl::TProjectToolsWiring *>(u"projectToolsWiring"_s);
    }
    // The captions of the View menu's language items, English aside.
    QStringList otherLanguages()
    {
        // Languages are found through the View menu's items whose object name starts with
        // mnuLanguage, so each language offered there is covered.
        QStringList names;
        for (QAction *item : uitest::child<QMenu>(run.main(), u"mnuView"_s)->actions())
            if (item->objectName().startsWith(u"mnuLanguage") && item->text() != u"English")
                names.append(item->text());
        return names;
    }
    QString code() { return run.program().language().currentLangCode(); }

    // The line of the current language's file that translates `english`, its placeholders
    // filled left to right.
    QString tr(const QString &english, const QStringList &args = {})
    {
        // The English line's position picks the same line in the other language's file; an English
        // text that is not listed fails here.
        const qsizetype at = english.isEmpty() ? -1 : englishLines.indexOf(english);
        EXPECT_GE(at, 0) << "no interface text " << english.toStdString();
        // `value` returns an empty string for a line the language lacks, which the next check
        // reports.
        QString text = uitest::localiseLines(code()).value(at);
        EXPECT_FALSE(text.isEmpty()) << code().toStdString() << ": " << english.toStdString();
        qsizetype from = 0;
        for (const QString &arg : args) {
            const qsizetype s = text.indexOf(u"%s"_s, from);
            const qsizetype d = text.indexOf(u"%d"_s, from);
            // The earlier of "%s" and "%d" is filled first. For "%d of %d Files" with {"2","2"},
            // position 0 gives "2 of %d Files", then position 5 gives "2 of 2 Files".
            const qsizetype place = s < 0 ? d : (d < 0 ? s : std::min(s, d));
            if (place < 0)
                break;
            text.replace(place, 2, arg);
            // Searching goes on after the inserted text, so a "%s" inside an argument is never
            // filled.
            from = place + arg.size();
        }
        return text;
    }

    // Every control shows its whole text: buttons, boxes and one-line labels at least as wide as
    // their text needs, word-wrapped labels as high as their lines need.
    void expectNothingCutOff(QWidget &window)
    {
        // As the translator sees it: after the layout has followed the last change.
        QApplication::processEvents();
        const std::string where = code().toStdString() + " " + window.objectName().toStdString();
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width())
                << where << ": " << b->text().toStdString();
        }
        for (QLabel *label : window.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Wrapped labels may use several lines, so their height is checked against the height
            // the width needs.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << where << ": " << label->text().toStdString();
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << where << ": " << label->text().toStdString();
            }
        }
        for (QComboBox *list : window.findChildren<QComboBox *>()) {
            if (!list->isVisible())
                continue;
            // The style gives the part of the combo box where the text is drawn, which is narrower
            // than the whole box because of the arrow and the frame.
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = list->isEditable();
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            const int text = list->fontMetrics().horizontalAdvance(list->currentText());
            EXPECT_GE(field.width(), text) << where << ": " << list->currentText().toStdString();
        }
    }

    void screenshot(QWidget &window, const QString &name)
    {
        // Named after the window and the language code, for example
        // transloom-converter-<code>.png.
        const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
        EXPECT_TRUE(
            window.grab().save(folder + u"/transloom-"_s + name + u'-' + code() + u".png"_s));
    }

    // `run` is declared before `desktop` and `englishLines`, so it is built first and destroyed
    // last.
    uitest::TRunningProgram run;
    uitest::TChoosingDesktop desktop;
    const QStringList englishLines = uitest::englishLines();
};

// Catalogues a folder of three files (a page, a broken CSV and a page in its Backup subfolder) in
// each language, then checks captions, grid cells, fit and the manager's two messages.
TEST_F(ProjectToolsLanguage, TheProjectManagerSpeaksEveryLanguage)
{
    const QString proj = run.work(u"proj"_s);
    uitest::writeFile(proj + u"/index.htm"_s, uitest::pageOf({u"One two three."_s}));
    uitest::writeFile(proj + u"/broken.csv"_s, "only one column\r\n");
    uitest::writeFile(proj + u"/Backup/old.htm"_s, uitest::pageOf({u"Kept."_s}));
    TfrmCatalogue &pm = tools().catalogue();
    pm.setMountInfo(u"1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"_s);
    pm.setBackupFolder(proj + u"/Backup"_s);
    pm.resize(700, 420);
    const QStringList languages = otherLanguages();
    // At least 13 languages besides English are expected in the menu.
    ASSERT_GE(languages.size(), 13);
    for (const QString &language : languages) {
        uitest::clickLanguage(run.main(), language);
        SCOPED_TRACE(code().toStdString());
        pm.setProjectFolder(proj);
        // Entry 5 lists all files, so the CSV is counted too.
        pm.xcbxFilter->setCurrentIndex(5); // All files
        pm.show();
        pm.RefreshList(true);
        QTest::mouseClick(pm.btnCatalog, Qt::LeftButton);
        ASSERT_FALSE(pm.isBusy());

        EXPECT_EQ(pm.windowTitle(), tr(u"Project Manager"_s));
        EXPECT_EQ(pm.chkSubfolders->text(), tr(u"include subfolders"_s));
        EXPECT_EQ(pm.btnCatalog->text(), tr(u"Word Count"_s));
        EXPECT_EQ(pm.btnPrint->text(), tr(u"Pr&int..."_s));
        EXPECT_EQ(pm.btnExport->text(), tr(u"Export..."_s));
        EXPECT_EQ(pm.btnOpen->text(), tr(u"&Open"_s));
        EXPECT_EQ(pm.btnCancel->text(), tr(u"&Cancel"_s));
        const QList<tl::TProjectFilter> filters = tl::projectFilters();
        ASSERT_EQ(pm.xcbxFilter->count(), filters.size());
        for (int i = 0; i < filters.size(); ++i)
            EXPECT_EQ(pm.xcbxFilter->itemText(i), tr(filters[i].sCaption));
        EXPECT_EQ(pm.dlgExport->windowTitle(), tr(u"Export Catalogue to a file..."_s));

        // The column headers and the count column.
        tl::TWideTextGrid &grid = *pm.xtgFiles;
        // Cell takes column, then row. The header counts the three files found with subfolders
        // included.
        EXPECT_EQ(grid.Cell(0, 0), tr(u"%s Files"_s, {u"3"_s}));
        EXPECT_EQ(grid.Cell(2, 0), QString::number(pm.TotalWords()) + u' ' + tr(u"Words"_s));
        int broken = -1;
        for (int row = 1; row < grid.RowCount(); ++row)
            if (pm.rowPath(row).endsWith(u"broken.csv"))
                broken = row;
        ASSERT_GT(broken, 0);
        EXPECT_EQ(grid.Cell(2, broken), tr(u"error in page"_s));
        // Columns 1 and 2 must fit in every row; column 0 is only checked in its header.
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 1; col < 3; ++col)
                EXPECT_LE(grid.fontMetrics().horizontalAdvance(grid.Cell(col, row)),
                          grid.ColWidth(col))
                    << grid.Cell(col, row).toStdString();
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(grid.Cell(0, 0)), grid.ColWidth(0));
        expectNothingCutOff(pm);
        screenshot(pm, u"projectmanager"_s);

        // Its messages: opening from the backup folder, and listing a whole file system.
        int old = -1;
        for (int row = 1; row < grid.RowCount(); ++row)
            if (pm.rowPath(row).endsWith(u"old.htm"))
                old = row;
        ASSERT_GT(old, 0);
        grid.SetCurrentCell(0, old);
        run.ask.asked.clear();
        // OK answers the backup message, and No declines cataloguing the whole file system.
        run.ask.answers = {QMessageBox::Ok, QMessageBox::No};
        QTest::mouseClick(pm.btnOpen, Qt::LeftButton);
        pm.setProjectFolder(u"/"_s);
        pm.chkSubfolders->setChecked(false);
        // The box is cleared first so that the click checks it, and checking it on "/" asks about
        // cataloguing everything.
        QTest::mouseClick(pm.chkSubfolders, Qt::LeftButton);
        EXPECT_EQ(run.ask.texts(),
                  (QStringList{tr(u"Can not open a page directly from backup folder"_s),
                               tr(u"Catalogue entire of drive %s ?"_s, {u"/"_s})}));
        // Set again by hand for the next language.
        pm.chkSubfolders->setChecked(true);
        pm.done(0);
    }
}

// Checks the converter in each language: captions, the Check report, the warnings for two pairs of
// groups, and the message after a conversion.
TEST_F(ProjectToolsLanguage, TheConverterSpeaksEveryLanguage)
{
    const QString pages = run.work(u"pages"_s);
    uitest::writeFile(pages + u"/plain.htm"_s, uitest::pageOf({u"Plain words."_s}));
    uitest::writeFile(pages + u"/russian.htm"_s, uitest::pageOf({u"Жизнь."_s}));
    TfrmEncConv &conv = tools().converter();
    conv.resize(760, 520);
    const QStringList languages = otherLanguages();
    for (const QString &language : languages) {
        uitest::clickLanguage(run.main(), language);
        SCOPED_TRACE(code().toStdString());
        conv.setSourceFolder(pages);
        conv.show();
        // From Unicode into a Western code page: the advice, and a character Check reports.
        conv.cbxSrcGroup->setCurrentIndex(conv.cbxSrcGroup->findData(u"Unicode"_s));
        conv.cbxTgtGroup->setCurrentIndex(conv.cbxTgtGroup->findData(u"Western"_s));
        QTest::mouseClick(conv.btnCheck, Qt::LeftButton);

        EXPECT_EQ(conv.windowTitle(), tr(u"Encoding / Charset Converter"_s));
        EXPECT_EQ(uitest::child<QLabel>(conv, u"labHeading"_s)->text(),
                  tr(u"Convert documents from one encoding to another"_s));
        EXPECT_EQ(uitest::child<QLabel>(conv, u"labConvertFrom"_s)->text(),
                  tr(u"Convert From..."_s));
        EXPECT_EQ(uitest::child<QLabel>(conv, u"labConvertTo"_s)->text(), tr(u"Convert To..."_s));
        EXPECT_EQ(uitest::child<QLabel>(conv, u"labSaveIn"_s)->text(), tr(u"Save In..."_s));
        EXPECT_EQ(conv.btnChooseFolder->text(), tr(u"Choose Folder..."_s));
        EXPECT_EQ(conv.chkUseDocEncoding->text(),
                  tr(u"Use document's own encoding tag if present"_s));
        EXPECT_EQ(conv.chkHTMLEntities->text(),
                  tr(u"Output legacy character entities for HTML documents"_s));
        EXPECT_EQ(conv.xradAnotherFolder->text(), tr(u"Somewhere else"_s));
        EXPECT_EQ(conv.mnuSelectAll->text(), tr(u"Select All"_s));
        EXPECT_EQ(conv.mnuSelectNone->text(), tr(u"Select None"_s));
        EXPECT_EQ(conv.mnuSelectInvert->text(), tr(u"Invert Selection"_s));
        EXPECT_EQ(conv.btnCheck->text(), tr(u"Check"_s));
        EXPECT_EQ(conv.btnClose->text(), tr(u"Close"_s));
        // A hint is the caption "&Open" without its key.
        EXPECT_EQ(conv.btnOpenOutputFolder->toolTip(), tl::WithoutAccelerator(tr(u"&Open"_s)));
        EXPECT_EQ(conv.xlabFileCount->text(), tr(u"%d of %d Files"_s, {u"2"_s, u"2"_s}));
        EXPECT_EQ(conv.btnConvert->text(), tr(u"Convert %d Files"_s, {u"2"_s}));
        EXPECT_EQ(conv.labWarning->text(),
                  tr(u"Unicode is a universal encoding system capable of representing most of "
                     u"the world's alphabets in a single encoding"_s));
        // The five letters of the Russian page's word do not exist in a Western code page, so
        // Check reports 5.
        EXPECT_TRUE(conv.xmemCheck->toPlainText().startsWith(
            tr(u"%s characters cannot be written in the target encoding; converting replaces "
               u"each by \"?\"."_s,
               {u"5"_s})))
            << conv.xmemCheck->toPlainText().toStdString();
        // Once the report is laid out: it is read without scrolling sideways.
        EXPECT_TRUE(uitest::waitFor(
            [&conv] { return !conv.xmemCheck->horizontalScrollBar()->isVisible(); }, 1000));
        expectNothingCutOff(conv);
        screenshot(conv, u"converter"_s);

        // The groups of encodings; the proposed folder keeps the catalogue's words, so that the
        // same choice names the same folder in every language.
        for (QComboBox *groups : {conv.cbxSrcGroup, conv.cbxTgtGroup})
            for (int i = 0; i < groups->count(); ++i) {
                const QString group = groups->itemData(i).toString();
                // The Unicode group is not compared with a translated line, only the other groups.
                if (group != u"Unicode") {
                    EXPECT_EQ(groups->itemText(i), tr(group));
                }
            }
        // The folder name ends in the English group name in every language.
        EXPECT_TRUE(conv.xradSaveTo->text().endsWith(u" (Western Latin 1)"_s))
            << conv.xradSaveTo->text().toStdString();

        // Two groups without Unicode: the warning names them in the language's sentence.
        conv.cbxSrcGroup->setCurrentIndex(conv.cbxSrcGroup->findData(u"Cyrillic"_s));
        const QString from = conv.cbxSrcGroup->currentText();
        const QString to = conv.cbxTgtGroup->currentText();
        EXPECT_EQ(conv.labWarning->text(),
                  tr(u"Warning :  It may not be possible to convert %s documents to a %s "
                     u"encoding (the %s alphabet lacks %s letters/accents)"_s,
                     {from, to, to, from}));
        expectNothingCutOff(conv);

        // And the message at the end of a conversion.
        run.ask.asked.clear();
        run.ask.answers = {QMessageBox::Ok};
        // Converts the two pages; the one message that follows is answered with OK.
        QTest::mouseClick(conv.btnConvert, Qt::LeftButton);
        EXPECT_EQ(run.ask.texts(), QStringList{tr(u"Conversion Complete."_s)});
        conv.done(0);
    }
}

} // namespace
