#include "googletest.h"

#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "guiMain.h"
#include "guiQuickGuide.h"
#include "uiTestUtil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using uitest::TRunningProgram;

// Line i of a language's section is the translation of English line i.
QString translationOf(const QString &code, const QString &english)
{
    const QStringList en = uitest::englishLines();
    const QStringList lines = uitest::localiseLines(code);
    const qsizetype i = en.indexOf(english);
    return i >= 0 && i < lines.size() ? lines.at(i) : QString();
}

TEST(MainWindowStartup, FirstStartCopiesExamplesShowsGuideAndSeedsRecentList)
{
    TRunningProgram run(true);
    tl::TfrmMain &m = run.main();
    const QString examples = tl::Files().sUserDocumentsFolder + u"Transloom/Examples/"_s;

    // Everything shipped beside the program is copied.
    QStringList shipped;
    tl::TFiles::FolderDirSub(uitest::examplesDir(), shipped, u"*.*"_s);
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString &file : std::as_const(shipped)) {
        const QString relative = QDir(uitest::examplesDir()).relativeFilePath(file);
        EXPECT_TRUE(QFileInfo::exists(examples + relative)) << relative.toStdString();
    }
    EXPECT_EQ(QDir::currentPath(), QDir(examples).canonicalPath());
    EXPECT_EQ(m.settings.sUserName, u"User"_s);
    EXPECT_EQ(run.program().Prefs().ReadString(u"Options"_s, u"UserName"_s, {}), u"User"_s);
    EXPECT_TRUE(run.program().QuickGuide().isVisible());

    const QStringList expected = {examples + u"example1.htm"_s, examples + u"example2.htm"_s,
                                  examples + u"unicode utf8.htm"_s};
    EXPECT_EQ(m.RecentFiles().list().mid(0, 3), expected);
    EXPECT_EQ(m.outMnuRecent[0]->text(), u"example1.htm"_s);
    EXPECT_EQ(m.outMnuRecent[1]->text(), u"example2.htm"_s);
    EXPECT_EQ(m.outMnuRecent[2]->text(), u"unicode utf8.htm"_s);
    EXPECT_FALSE(m.outMnuRecent[3]->isVisible());
    EXPECT_TRUE(run.ask.asked.isEmpty());
}

TEST(MainWindowStartup, LaterStartKeepsTheStoredRecentList)
{
    uitest::clearUserFolders();
    QTemporaryDir pages;
    const QString page =
        uitest::writeFile(pages.filePath(u"mine.htm"_s), uitest::pageOf({u"One."_s}));
    {
        tl::TStringIni ini;
        ini.WriteString(u"Options"_s, u"UserName"_s, u"User"_s);
        ini.WriteString(u"Recent"_s, u"0"_s, page);
        ini.SaveToFile(tl::Files().sUserDataFolder + u"transloom.ini"_s);
    }
    tl::TStartupOptions options;
    options.bSplash = false;
    tl::TProgram program(options);
    uitest::TScriptedAsk ask;
    program.Main().SetAsk(&ask);
    program.Main().FormShow();
    EXPECT_EQ(program.Main().RecentFiles().entry(0), page);
    EXPECT_TRUE(program.Main().outMnuRecent[0]->isEnabled());
    EXPECT_FALSE(program.QuickGuide().isVisible());
    EXPECT_FALSE(QFileInfo::exists(tl::Files().sUserDocumentsFolder + u"Transloom/Examples"_s));
}

TEST(MainWindowStartup, CommandLinePageIsOpened)
{
    QTemporaryDir pages;
    const QString page =
        uitest::writeFile(pages.filePath(u"start.htm"_s), uitest::pageOf({u"First sentence."_s}));
    TRunningProgram run(false, {page});
    EXPECT_EQ(run.main().sDocName, u"start.htm"_s);
    EXPECT_EQ(run.main().windowTitle(), u"Transloom (start.htm)"_s);
    EXPECT_EQ(run.main().RecentFiles().entry(0), page);
}

TEST(MainWindowStartup, FailingCommandLinePageLeavesAnEmptyWindow)
{
    QTemporaryDir pages;
    // The open procedure reports the failure itself; nothing escapes start-up.
    TRunningProgram run(false, {pages.filePath(u"missing.htm"_s)}, {QMessageBox::Ok});
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Error);
    EXPECT_EQ(run.ask.texts().value(0).section(u'\n', 0, 0), u"Could not open HTML file"_s);
    EXPECT_TRUE(run.main().sDocName.isEmpty());
    EXPECT_EQ(run.main().windowTitle(), u"Transloom"_s);
}

TEST(MainWindow, NoDocumentStateDisablesDocumentCommands)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    EXPECT_EQ(m.windowTitle(), u"Transloom"_s);
    EXPECT_TRUE(m.MnuOpen->isEnabled());
    EXPECT_TRUE(m.btnOpen->isEnabled());
    EXPECT_FALSE(m.MnuSave->isEnabled());
    EXPECT_FALSE(m.MnuSaveACopy->isEnabled());
    EXPECT_FALSE(m.btnSaveOnly->isEnabled());
    EXPECT_FALSE(m.btnSaveAndPreview->isEnabled());
    EXPECT_FALSE(m.btnPreviewO->isEnabled());
    EXPECT_FALSE(m.mnuEdit->isEnabled());
    EXPECT_FALSE(m.stGrid->isEnabled());
    EXPECT_FALSE(m.memTarget->isEnabled());
    EXPECT_FALSE(m.xmemInplace->isVisible());
    EXPECT_EQ(m.stGrid->RowCount(), 50);
    EXPECT_EQ(m.gbxSource->title(), u"Source Text 0 of 0"_s);
    EXPECT_TRUE(m.btnPreviewT->isHidden());
    EXPECT_FALSE(m.panRealtime->isVisible());
    EXPECT_EQ(m.PageControl1->currentWidget(), m.tabWebPageEditor);
    for (int i = 1; i < m.PageControl1->count(); ++i)
        EXPECT_FALSE(m.PageControl1->isTabVisible(i)) << i;
}

TEST(MainWindow, CommandsOfLaterWindowsAreDisabled)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    for (QAction *item :
         {m.mnuProjectManager, m.mnuPrint,      m.mnuOptions,       m.Findtext1,
          m.mnuSpellCheck,     m.mnuActivate,   m.mnuCopySelected,  m.mnuGlossaryNew,
          m.mnuGlossaryOpen,   m.mnuMerge,      m.mnuApply,         m.mnuUpdateBlue,
          m.mnuMemoryNew,      m.mnuMemoryOpen, m.mnuStandardTable, m.mnuRealtime,
          m.mnuOffline,        m.mnuWordCount,  m.mnuConverter,     m.mnuCheckUpdates})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    for (QAction *item : {m.MnuOpen, m.mnuExit, m.mnuQuickGuide, m.MnuUsing, m.mnuHelpdesk,
                          m.mnuWebSite, m.mnuAbout})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST(MainWindow, ShortcutsOfTheMenus)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    EXPECT_EQ(m.MnuOpen->shortcut(), QKeySequence(u"Ctrl+O"_s));
    EXPECT_EQ(m.MnuSave->shortcut(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(m.mnuProjectManager->shortcut(), QKeySequence(u"Ctrl+L"_s));
    EXPECT_EQ(m.Findtext1->shortcut(), QKeySequence(u"Ctrl+F"_s));
    EXPECT_EQ(m.mnuSpellCheck->shortcut(), QKeySequence(u"Ctrl+E"_s));
    EXPECT_EQ(m.MnuUsing->shortcut(), QKeySequence(u"Ctrl+F1"_s));
}

TEST(MainWindow, EveryRecordedInterfaceTextIsATranslatableLine)
{
    TRunningProgram run;
    const QStringList english = uitest::englishLines();
    QStringList languageNames;
    run.program().Language().ListAvailableGuiLanguages(languageNames);
    const QStringList &keys = run.program().Language().originalCtrls();
    const QStringList &texts = run.program().Language().originalText();
    ASSERT_FALSE(texts.isEmpty());
    for (int i = 0; i < texts.size(); ++i) {
        QString text = texts.at(i);
        text.replace(u'\n', u"\\r"_s);
        if (languageNames.contains(text) || text == u"Transloom")
            continue;
        EXPECT_TRUE(english.contains(text, Qt::CaseInsensitive))
            << keys.at(i).toStdString() << " = " << text.toStdString();
    }
}

TEST(MainWindow, HelpCommandsOpenHelpFileAndAddresses)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    m.MnuUsing->trigger();
    m.mnuWebSite->trigger();
    m.mnuHelpdesk->trigger();
    ASSERT_EQ(run.desktop.opened.size(), 3);
    EXPECT_EQ(run.desktop.opened[0],
              QUrl::fromLocalFile(run.exeDir.path() + u"/help/transloom.htm"_s));
    EXPECT_EQ(run.desktop.opened[1], QUrl(tl::DefaultWebSiteAddress()));
    EXPECT_EQ(run.desktop.opened[2], QUrl(tl::DefaultHelpdeskAddress()));

    m.settings.sWebSite = u"https://example.org/site"_s;
    m.mnuWebSite->trigger();
    EXPECT_EQ(run.desktop.opened.value(3), QUrl(u"https://example.org/site"_s));
}

TEST(MainWindow, QuickGuideMenuShowsTheGuide)
{
    TRunningProgram run;
    EXPECT_FALSE(run.program().QuickGuide().isVisible());
    run.main().mnuQuickGuide->trigger();
    EXPECT_TRUE(run.program().QuickGuide().isVisible());
}

TEST(MainWindow, OpeningAMenuClearsTheStatusHint)
{
    TRunningProgram run;
    run.main().outPanel1->setText(u"hint"_s);
    run.main().mnuHelp->popup(run.main().mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(run.main().outPanel1->text().isEmpty());
    run.main().mnuHelp->hide();
}

TEST(MainWindow, ResizeSharesTheTextColumnsAndHalvesPanel1)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    m.resize(1000, 700);
    QTest::qWait(50);
    const int expected = qRound((m.stGrid->width() - 137) / 2.0);
    EXPECT_EQ(m.stGrid->ColWidth(0), 45);
    EXPECT_EQ(m.stGrid->ColWidth(1), 67);
    EXPECT_EQ(m.stGrid->ColWidth(2), expected);
    EXPECT_EQ(m.stGrid->ColWidth(3), expected);
    EXPECT_EQ(m.gbxSource->height(), m.Panel1->height() / 2);
}

using uitest::clickLanguage;

TEST(MainWindowLanguage, GermanMenusAndBackToEnglish)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    clickLanguage(m, u"Deutsch"_s);
    EXPECT_EQ(run.program().Language().currentLangCode(), u"de"_s);
    EXPECT_EQ(m.mnuFile->title(), translationOf(u"de"_s, u"File"_s));
    EXPECT_EQ(m.MnuOpen->text(), translationOf(u"de"_s, u"Open Web Page"_s));
    EXPECT_EQ(m.btnOpen->text(), translationOf(u"de"_s, u"Open"_s));
    EXPECT_EQ(m.stGrid->Cell(0, 0), translationOf(u"de"_s, u"No."_s));
    EXPECT_NE(m.mnuFile->title(), u"File"_s);
    // Remembered for the next start.
    EXPECT_EQ(run.program().Prefs().ReadString(u"Gui"_s, u"Language"_s, {}), u"de"_s);

    clickLanguage(m, u"English"_s);
    EXPECT_EQ(m.mnuFile->title(), u"File"_s);
    EXPECT_EQ(m.stGrid->Cell(0, 0), u"No."_s);
}

TEST(MainWindowScreenshot, ExamplePageInEnglishAndGerman)
{
    TRunningProgram run;
    tl::TfrmMain &m = run.main();
    QString page = QDir(uitest::examplesDir()).filePath(u"example1.htm"_s);
    if (!QFileInfo::exists(page))
        page = uitest::writeFile(run.work(u"example1.htm"_s),
                                 uitest::pageOf({u"Welcome to our <b>small</b> shop."_s,
                                                 u"Prices include tax."_s, u"Contact us!"_s}));
    m.resize(1180, 780);
    m.OpenDocument(page);
    ASSERT_FALSE(m.sDocName.isEmpty());
    // A row translated and one marked safe, so that the statuses show.
    m.GotoRow(2);
    QTest::keyClicks(m.xmemInplace, u"Willkommen!"_s);
    m.CycleStatus(3);
    m.CycleStatus(3);
    m.GotoRow(2);
    QTest::qWait(300);

    const QString folder = tltest::buildDir().isEmpty() ? QDir::tempPath() : tltest::buildDir();
    EXPECT_TRUE(m.grab().save(folder + u"/transloom-main-en.png"_s));
    clickLanguage(m, u"Deutsch"_s);
    QTest::qWait(300);
    EXPECT_TRUE(m.grab().save(folder + u"/transloom-main-de.png"_s));
    EXPECT_EQ(m.btnSaveOnly->text(), translationOf(u"de"_s, u"Save"_s));
}

} // namespace
