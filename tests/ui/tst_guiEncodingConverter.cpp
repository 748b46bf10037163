// The encoding converter in the real window: the folder's files with their check boxes and the
// pop-up, the group and encoding lists, the proposed output folder, the advice, the entities box,
// "Check" before anything is written, and converting the checked files.

#include "googletest.h"

#include "clsConvertCheck.h"
#include "guiEncodingConverter.h"
#include "guiMain.h"
#include "guiProjectTools.h"
#include "projToolsTestUtil.h"
#include "uiTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using tl::TfrmEncConv;
using uitest::TRunningProgram;

using uitest::TChoosingDesktop;

// Each test runs the program with a TChoosingDesktop in place of its own desktop, so folder
// choices come from desktop.folders and opened locations are recorded in desktop.opened instead of
// reaching the system.
class Converter : public ::testing::Test
{
protected:
    // The desktop must be swapped in before any folder button is clicked, or the real folder
    // dialog would be asked.
    void SetUp() override { tl::setDesktop(&desktop); }
    // Closes the converter if a test left it showing, then points the program back at run.desktop,
    // because the fixture's desktop is destroyed with the fixture.
    void TearDown() override
    {
        if (window().isVisible())
            window().done(0);
        tl::setDesktop(&run.desktop);
    }

    // Looks the converter up on each call through the object named "projectToolsWiring", so every
    // test reaches the same window the menu opens.
    TfrmEncConv &window()
    {
        return run.main()
            .findChild<tl::TProjectToolsWiring *>(u"projectToolsWiring"_s)
            ->converter();
    }
    // Files go under run.work, so each test writes into its own scratch folder; the returned path
    // is what the tests hand on to the window.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return uitest::writeFile(run.work(name), bytes);
    }
    // Near the left edge: a radio button or check box takes clicks on its mark and text only.
    void click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Item texts in list order, so a comparison also checks the order the window sorts the files
    // in.
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < window().lbxFiles->count(); ++i)
            names << window().lbxFiles->item(i)->text();
        return names;
    }
    // Chooses the folder with the button, as the translator does.
    void chooseFolder(const QString &folder)
    {
        // Set before the click, because the choose-folder button takes the first folder the
        // desktop offers.
        desktop.folders = {folder};
        window().show();
        click(window().btnChooseFolder);
    }

    TRunningProgram run;
    TChoosingDesktop desktop;
};

// Of eight files, only .txt, .HTM, .aspx and .csv are listed, sorted by name; .h, .css, a name
// with no extension and a file in a subfolder are left out.
TEST_F(Converter, ListsTheConvertibleFilesOfTheFolderAllChecked)
{
    write(u"site/b.HTM"_s, "<p>b</p>");
    write(u"site/a.txt"_s, "a");
    write(u"site/c.aspx"_s, "<p>c</p>");
    write(u"site/d.csv"_s, "a,b\r\n");
    write(u"site/page.h"_s, "int x;");
    write(u"site/style.css"_s, "p {}");
    write(u"site/README"_s, "r");
    write(u"site/sub/e.htm"_s, "<p>e</p>");
    chooseFolder(run.work(u"site"_s));
    EXPECT_EQ(listed(), (QStringList{u"a.txt"_s, u"b.HTM"_s, u"c.aspx"_s, u"d.csv"_s}));
    EXPECT_EQ(window().xlabFileCount->text(), u"4 of 4 Files"_s);
    EXPECT_EQ(window().btnConvert->text(), u"Convert 4 Files"_s);
    EXPECT_EQ(window().xlabFolder->text(), QDir::toNativeSeparators(run.work(u"site/"_s)));

    // Unchecking b.HTM gives 3 of 4; inverting then leaves b.HTM as the only checked file, so 1 of
    // 4.
    window().lbxFiles->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window().xlabFileCount->text(), u"3 of 4 Files"_s);
    window().mnuSelectInvert->trigger();
    EXPECT_EQ(window().xlabFileCount->text(), u"1 of 4 Files"_s);
    EXPECT_EQ(window().lbxFiles->item(1)->checkState(), Qt::Checked);
    // With nothing checked, neither Convert nor Check can be used.
    window().mnuSelectNone->trigger();
    EXPECT_EQ(window().btnConvert->text(), u"Convert 0 Files"_s);
    EXPECT_FALSE(window().btnConvert->isEnabled());
    EXPECT_FALSE(window().btnCheck->isEnabled());
    window().mnuSelectAll->trigger();
    EXPECT_EQ(window().xlabFileCount->text(), u"4 of 4 Files"_s);
}

TEST_F(Converter, AFolderWithoutConvertibleFilesLeavesNothingToConvert)
{
    write(u"none/style.css"_s, "p {}");
    chooseFolder(run.work(u"none"_s));
    EXPECT_EQ(window().lbxFiles->count(), 0);
    EXPECT_EQ(window().xlabFileCount->text(), u"0 of 0 Files"_s);
    EXPECT_EQ(window().btnConvert->text(), u"Convert 0 Files"_s);
    EXPECT_FALSE(window().btnConvert->isEnabled());
}

// The proposed output folder is the source folder followed by the target's display name in
// parentheses, and the advice text changes with the pair of encodings.
TEST_F(Converter, ProposesAnOutputFolderAndAdvisesOnTheEncodings)
{
    write(u"docs/a.htm"_s, "<p>a</p>");
    chooseFolder(run.work(u"docs"_s));
    window().selectSource(u"cp1252"_s);
    window().selectTarget(u"cp1251"_s);
    EXPECT_EQ(window().xradSaveTo->text(),
              QDir::toNativeSeparators(run.work(u"docs"_s)) + u" (Cyrillic Windows)"_s);
    EXPECT_EQ(window().labWarning->text(),
              u"Warning :  It may not be possible to convert Western documents to a Cyrillic "
              u"encoding (the Cyrillic alphabet lacks Western letters/accents)"_s);
    window().selectTarget(u"8859_15"_s);
    EXPECT_TRUE(window().labWarning->text().isEmpty());
    EXPECT_TRUE(window().xradSaveTo->text().endsWith(u" (Western Latin 9)"_s));
    window().selectTarget(u"utf_8"_s);
    EXPECT_EQ(window().labWarning->text(),
              u"Unicode is a universal encoding system capable of representing most of the "
              u"world's alphabets in a single encoding"_s);
    EXPECT_FALSE(window().btnOpenOutputFolder->isEnabled());
    // The proposed folder ends in '/', while the radio button shows it with native separators and
    // no slash.
    EXPECT_EQ(window().OutputFolder(), run.work(u"docs"_s) + u" (Unicode UTF-8)/"_s);

    // "Somewhere else": a chosen folder becomes the output folder.
    desktop.folders = {run.work(u"elsewhere"_s)};
    // The chosen folder is created first, so it already exists when "Somewhere else" is clicked.
    QDir().mkpath(run.work(u"elsewhere"_s));
    click(window().xradAnotherFolder);
    EXPECT_TRUE(window().xradAnotherFolder->isChecked());
    EXPECT_EQ(window().OutputFolder(), run.work(u"elsewhere/"_s));
    EXPECT_TRUE(window().btnOpenOutputFolder->isEnabled());
    click(window().btnOpenOutputFolder);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(run.work(u"elsewhere/"_s)));
}

// The entities box is closed for a Unicode target unless Ctrl and Shift are held; once checked it
// stays usable, and unchecking it closes it again.
TEST_F(Converter, TheEntitiesBoxFollowsTheTargetGroup)
{
    window().show();
    window().selectTarget(u"utf_8"_s);
    EXPECT_FALSE(window().chkHTMLEntities->isEnabled());
    EXPECT_FALSE(window().chkHTMLEntities->isChecked());
    // Ctrl and Shift held together let it be used after all.
    QTest::keyPress(&window(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window().chkHTMLEntities->isEnabled());
    click(window().chkHTMLEntities);
    EXPECT_EQ(window().labWarning->text(),
              u"Do not output legacy HTML entities in Unicode documents.  Unicode supports all "
              u"characters natively."_s);
    QTest::keyRelease(&window(), Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(window().chkHTMLEntities->isEnabled()) << "checked, it stays usable";
    click(window().chkHTMLEntities);
    EXPECT_TRUE(window().labWarning->text().isEmpty());
    EXPECT_FALSE(window().chkHTMLEntities->isEnabled());

    // A legacy target opens the box without modifiers, and going back to UTF-8 unchecks it.
    window().selectTarget(u"cp1250"_s);
    EXPECT_TRUE(window().chkHTMLEntities->isEnabled());
    click(window().chkHTMLEntities);
    EXPECT_EQ(window().labWarning->text(),
              u"Output legacy character entities only if your chosen target encoding does not "
              u"support Latin accents and special characters natively."_s);
    window().selectTarget(u"utf_8"_s);
    EXPECT_FALSE(window().chkHTMLEntities->isChecked());
}

TEST_F(Converter, CheckListsWhatTheTargetCannotHoldBeforeAnythingIsWritten)
{
    const QString lossy =
        write(u"check/lossy.htm"_s, "<html><body>\r\n<p>Caf\xC3\xA9 \xE2\x82\xAC 5</p>\r\n"
                                    "<p>\xD0\x96</p></body></html>");
    write(u"check/fine.htm"_s, "<html><body><p>Caf\xC3\xA9</p></body></html>");
    chooseFolder(run.work(u"check"_s));
    window().selectSource(u"utf_8"_s);
    window().selectTarget(u"8859_1"_s);
    click(window().btnCheck);
    ASSERT_TRUE(window().xmemCheck->isVisible());
    const QStringList lines = window().xmemCheck->toPlainText().split(u'\n');
    EXPECT_EQ(lines, (QStringList{u"2 characters cannot be written in the target encoding; "
                                  u"converting replaces each by \"?\"."_s,
                                  u"lossy.htm:2:9: U+20AC '€'"_s, u"lossy.htm:3:4: U+0416 'Ж'"_s}));
    // Checking writes nothing, so the proposed output folder still does not exist.
    EXPECT_FALSE(QFileInfo::exists(window().OutputFolder()));
    // The command line's --strict lists the same characters.
    tl::TConvertCheck check({u"utf_8"_s, u"8859_1"_s, true, false, QString()});
    // The same check done outside the window gives the memo's lines without its summary line.
    EXPECT_EQ(tl::TConvertCheck::describe(check.check(lossy), u"lossy.htm"_s), lines.mid(1));

    window().selectTarget(u"utf_8"_s);
    click(window().btnCheck);
    EXPECT_EQ(window().xmemCheck->toPlainText(),
              u"Every character of the checked files can be written in the target encoding."_s);
}

// a.htm declares windows-1252 and holds é both as byte E9 and as &eacute;; with the entities box
// unchecked, both come out as UTF-8 é, and the declaration is rewritten to utf-8.
TEST_F(Converter, ConvertsTheCheckedFilesIntoTheProposedFolder)
{
    write(u"conv/a.htm"_s,
          "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
          "charset=windows-1252\"></head><body><p>Caf\xE9 &eacute;</p></body></html>");
    write(u"conv/b.htm"_s, "<p>b</p>");
    chooseFolder(run.work(u"conv"_s));
    // b.htm is unchecked, so it must not appear in the output folder.
    window().lbxFiles->item(1)->setCheckState(Qt::Unchecked);
    window().selectSource(u"cp1252"_s);
    window().selectTarget(u"utf_8"_s);
    run.ask.answers = {QMessageBox::Ok};
    click(window().btnConvert);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].sText, u"Conversion Complete."_s);
    const QString out = window().OutputFolder();
    EXPECT_EQ(out, run.work(u"conv"_s) + u" (Unicode UTF-8)/"_s);
    const QByteArray converted = uitest::readFile(out + u"a.htm"_s);
    EXPECT_TRUE(converted.contains("charset=utf-8")) << converted.constData();
    EXPECT_TRUE(converted.contains("Caf\xC3\xA9 \xC3\xA9")) << converted.constData();
    EXPECT_FALSE(QFileInfo::exists(out + u"b.htm"_s));
    EXPECT_TRUE(window().btnOpenOutputFolder->isEnabled());
    // The window is saved as a picture in the build folder once the conversion is done.
    window().grab().save(tltest::buildDir() + u"/encodingconverter.png"_s);
}

// A file is written under the proposed output folder's name, so that folder cannot be created, and
// the completion message must then report a failure instead of success.
TEST_F(Converter, AFileThatCannotBeWrittenIsNotReportedAsConverted)
{
    write(u"ro/a.htm"_s, "<p>a</p>");
    chooseFolder(run.work(u"ro"_s));
    // The output folder's name is taken by a file.
    ASSERT_EQ(window().OutputFolder(), run.work(u"ro (Unicode UTF-8)/"_s));
    write(u"ro (Unicode UTF-8)"_s, "x");
    // Written behind the window's back, so the window is asked to look at its state again before
    // Convert is clicked.
    window().UpdateState();
    run.ask.answers = {QMessageBox::Ok};
    click(window().btnConvert);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_TRUE(run.ask.asked[0].sText.startsWith(u"Some files could not be converted:"_s))
        << run.ask.asked[0].sText.toStdString();
}

TEST_F(Converter, TheMenuOpensItOnTheFolderOfTheOpenPage)
{
    // The menu shows the converter modally; the callback closes it so that trigger() returns and
    // the test can go on.
    uitest::whenModalShows([&](QWidget *shown) {
        EXPECT_EQ(shown, &window());
        window().done(0);
    });
    uitest::action(run.main(), u"mnuConverter"_s)->trigger();
    EXPECT_FALSE(window().SourceFolder().isEmpty());
}

} // namespace
