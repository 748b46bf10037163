// The update check from the window against a local web server: Help > "Check for Updates",
// the outcome shown, the installer saved with Download (never run), a cancelled download
// leaving nothing behind, and the unseen check at start-up announcing a newer version.

#include "googletest.h"

#include "../net/tstHttpServer.h"
#include "clsFiles.h"
#include "clsStringIni.h"
#include "clsUpdateCheck.h"
#include "clsUserPrefs.h"
#include "guiCheck4Updates.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiUpdateWiring.h"
#include "optionsTestUtil.h"
#include "uiTestUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// The installer's bytes, 20010 in all, so a stall after 4000 bytes stops the download well before
// the end; their count is also served as File_Size_Bytes.
const QByteArray installer = QByteArray("INSTALLER-") + QByteArray(20000, 'x');

// Each test gets its own local HTTP server and running program; SetUp points the update site
// preference at the server and serves version 99.1 with the full installer.
class UpdateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preference is written before any check, so every request goes to the local server.
        run.program().prefs().WriteString(u"Web"_s, u"UpdateSite"_s, server.Url());
        serve(u"99.1"_s, installer);
    }

    // The site's two documents and the installer; `stallAfter` holds the installer back after
    // that many bytes.
    void serve(const QString &version, const QByteArray &body, qsizetype stallAfter = -1)
    {
        // The site page names the folder of the XML description through its pad element; the route
        // includes the "?transloom" query.
        server.Route("/softpad2.htm?transloom",
                     {200, "<html><body><pad folder=\"" + server.Url(u"/pad"_s).toUtf8() +
                               "\"/></body></html>"});
        // The description gives the version, the change text, byte and MB sizes, a more-info link
        // and the download link, all on this server.
        server.Route(
            "/pad/transloom.xml",
            {200, "<XML_DIZ_INFO><Program_Info><Program_Version>" + version.toUtf8() +
                      "</Program_Version><Program_Change_Info>Faster saving."
                      "</Program_Change_Info><File_Info><File_Size_Bytes>" +
                      QByteArray::number(body.size()) +
                      "</File_Size_Bytes><File_Size_MB>0.02</File_Size_MB></File_Info>"
                      "</Program_Info><Quillmarsh><Quillmarsh_UPGRADE_MAJOR>A new "
                      "editor.</Quillmarsh_UPGRADE_MAJOR><Quillmarsh_MORE_INFO_URL>" +
                      server.Url(u"/news.htm"_s).toUtf8() +
                      "</Quillmarsh_MORE_INFO_URL></Quillmarsh><Web_Info><Download_URLs>"
                      "<Primary_Download_URL>" +
                      server.Url(u"/files/transloom-setup.run"_s).toUtf8() +
                      "</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>"});
        // A stallAfter of -1, the default, serves the whole body.
        server.Route("/files/transloom-setup.run", {200, body, {}, stallAfter});
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TUpdateWiring &wiring()
    {
        // The wiring is found by its object name among the main window's children.
        return *uitest::child<tl::TUpdateWiring>(m(), u"updateWiring"_s);
    }
    tl::TdlgCheck4Updates &window() { return wiring().window(); }
    tl::TfraCheck4Updates &frame() { return window().frame(); }

    // The window must be visible right after the menu action; the check itself is awaited for up
    // to ten seconds.
    void checkFromMenu()
    {
        uitest::action(m(), u"mnuCheckUpdates"_s)->trigger();
        ASSERT_TRUE(window().isVisible());
        ASSERT_TRUE(uitest::waitFor([&] { return !wiring().engine().Checking(); }, 10000));
    }

    void screenshot(const QString &name)
    {
        // The fade-in has ended before the picture is taken.
        uitest::waitFor([&] { return window().alphaBlendValue() == 255; }, 5000);
        // Pictures are saved beside the test program.
        window().grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
    }

    tltest::THttpTestServer server;
    uitest::TRunningProgram run;
};

TEST_F(UpdateWindow, NewerVersionIsShownAndDownloadSavesTheInstallerWithoutRunningIt)
{
    checkFromMenu();
    EXPECT_EQ(window().windowTitle(), u"Check for Updates"_s);
    EXPECT_EQ(frame().labVersion->text(), u"NEW Transloom 99.1 is available for download."_s);
    EXPECT_TRUE(frame().labVersion->font().bold());
    // The change text joins Program_Change_Info and the UPGRADE_MAJOR line with a blank line
    // between them.
    EXPECT_EQ(frame().labChanges->text(), u"Faster saving.\r\n\r\nA new editor."_s);
    // Taken from File_Size_MB with "MB" appended, not from the byte count.
    EXPECT_EQ(frame().labSize->text(), u"0.02MB"_s);
    EXPECT_TRUE(frame().labFullDetails->isVisible());
    EXPECT_TRUE(frame().btnDownload->isEnabled());
    EXPECT_EQ(frame().btnClose->text(), u"Cancel"_s);
    screenshot(u"update-window-newer.png"_s);

    // "Full Details..." opens the page in the browser.
    QTest::mouseClick(frame().labFullDetails, Qt::LeftButton, {},
                      QPoint(8, frame().labFullDetails->height() / 2));
    // Clicking near the label's left edge hits its link; the fake desktop records the URL it was
    // asked to open.
    EXPECT_EQ(run.desktop.opened.value(0), QUrl(server.Url(u"/news.htm"_s)));

    const QString target = run.work(u"saved-setup.run"_s);
    // The queued file name answers the save dialog, whose suggested name is the last path part of
    // the download link.
    run.ask.files = {target};
    QTest::mouseClick(frame().btnDownload, Qt::LeftButton);
    ASSERT_EQ(run.ask.dialogs.size(), 1);
    EXPECT_EQ(run.ask.dialogs[0].sTitle, u"Download Transloom Installer..."_s);
    EXPECT_EQ(frame().dlgSaveDownload->selectedFiles().value(0).section(u'/', -1),
              u"transloom-setup.run"_s);
    ASSERT_TRUE(uitest::waitFor([&] { return !wiring().engine().Checking(); }, 10000));
    EXPECT_EQ(frame().labVersion->text(), u"Download Complete"_s);
    EXPECT_EQ(frame().btnClose->text(), u"Close"_s);
    EXPECT_EQ(frame().trkProgress->value(), frame().trkProgress->maximum());
    EXPECT_TRUE(frame().panDownload->isVisible());
    EXPECT_EQ(uitest::readFile(target), installer);
    // The saved file matches the served bytes and is not marked executable.
    EXPECT_FALSE(QFileInfo(target).isExecutable());
    screenshot(u"update-window-downloaded.png"_s);

    // "Close" fades the window out.
    QTest::mouseClick(frame().btnClose, Qt::LeftButton);
    EXPECT_TRUE(uitest::waitFor([&] { return !window().isVisible(); }, 5000));
    // On failure the texts of all messages asked are printed.
    EXPECT_TRUE(run.ask.asked.isEmpty()) << run.ask.texts().join(u" | "_s).toStdString();
}

TEST_F(UpdateWindow, SameVersionSaysItIsTheLatest)
{
    QString version, build;
    tl::Files().GetAppVersion(version, build, false);
    // Serving the program's own version yields the "latest version" result.
    serve(version, installer);
    checkFromMenu();
    EXPECT_EQ(frame().labVersion->text(), u"You have the latest version."_s);
    EXPECT_FALSE(frame().labVersion->font().bold());
    EXPECT_FALSE(frame().btnDownload->isEnabled());
    EXPECT_FALSE(frame().labFullDetails->isVisible());
    EXPECT_TRUE(frame().labSize->text().isEmpty());
    screenshot(u"update-window-latest.png"_s);
}

TEST_F(UpdateWindow, CancelledDownloadRemovesThePartialFileAndSaysSo)
{
    // The installer stops after 4000 bytes, so the download is still running when Cancel is
    // clicked.
    serve(u"99.1"_s, installer, 4000);
    checkFromMenu();
    const QString target = run.work(u"saved-setup.run"_s);
    run.ask.files = {target};
    QTest::mouseClick(frame().btnDownload, Qt::LeftButton);
    ASSERT_TRUE(uitest::waitFor([&] { return wiring().engine().View().iProgress >= 4000; }, 10000));
    EXPECT_GT(frame().trkProgress->value(), 0);
    EXPECT_FALSE(frame().btnDownload->isEnabled());
    EXPECT_TRUE(frame().panDownload->isVisible());
    // Cancel stops the download; the window goes, and says on its way what happened.
    QTest::mouseClick(frame().btnClose, Qt::LeftButton);
    // Checked straight after the click, without waiting: the cancel has ended the check by then.
    EXPECT_FALSE(wiring().engine().Checking());
    EXPECT_EQ(frame().labVersion->text(), u"Download Cancelled"_s);
    EXPECT_TRUE(frame().labChanges->text().contains(u"The incomplete download was removed."_s));
    EXPECT_FALSE(QFileInfo::exists(target));
    // Hidden files count too, so no partial download of any name is left in the work folder.
    EXPECT_EQ(QDir(run.workDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{})
        << "no partial file left beside it";
    EXPECT_TRUE(uitest::waitFor([&] { return !window().isVisible(); }, 5000));
}

// Emitting started runs the check without showing the window; a newer version shows a note in the
// status bar, and a click on that note opens the window with the result already loaded.
TEST_F(UpdateWindow, StartupCheckRunsUnseenAndAnnouncesANewerVersionInTheStatusBar)
{
    m().settings().bUpdateCheck = true;
    emit m().started();
    ASSERT_TRUE(uitest::waitFor([&] { return !wiring().engine().Checking(); }, 10000));
    EXPECT_FALSE(window().isVisible());
    auto *note = uitest::child<QLabel>(m(), u"outUpdateNote"_s);
    ASSERT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(u"Newer version 99.1 available."_s));
    EXPECT_EQ(note->parentWidget(), m().statusBar());

    // The line follows the interface language.
    const QStringList english = uitest::englishLines();
    // The German line is the one at the index of the English source line.
    const QString german =
        uitest::localiseLines(u"de"_s).value(english.indexOf(u"Newer version %s available."_s));
    ASSERT_FALSE(german.isEmpty());
    uitest::clickLanguage(m(), u"Deutsch"_s);
    EXPECT_TRUE(note->text().contains(QString(german).replace(u"%s"_s, u"99.1"_s)))
        << note->text().toStdString();
    uitest::clickLanguage(m(), u"English"_s);

    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(6, note->height() / 2));
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(frame().labVersion->text(), u"NEW Transloom 99.1 is available for download."_s);
    // No second check was made for it.
    EXPECT_EQ(server.tsRequests.size(), 2);
}

// Switched off, started makes no request; switched on with the program's own version served, it
// makes both requests but shows neither the note nor the window.
TEST_F(UpdateWindow, StartupCheckStaysSilentWithoutNewsOrWhenSwitchedOff)
{
    m().settings().bUpdateCheck = false;
    emit m().started();
    EXPECT_FALSE(wiring().engine().Checking());
    EXPECT_TRUE(server.tsRequests.isEmpty());

    QString version, build;
    tl::Files().GetAppVersion(version, build, false);
    serve(version, installer);
    m().settings().bUpdateCheck = true;
    emit m().started();
    ASSERT_TRUE(uitest::waitFor([&] { return !wiring().engine().Checking(); }, 10000));
    EXPECT_EQ(server.tsRequests.size(), 2);
    EXPECT_FALSE(uitest::child<QLabel>(m(), u"outUpdateNote"_s)->isVisible());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(UpdateWindow, TheStartupBoxIsOnTheTextHandlingPage)
{
    auto &options = *uitest::child<tl::TfrmOptions>(m(), u"frmOptions"_s);
    // The box is cleared first, so the click turns it on and OK must store that in both the
    // settings and the preferences.
    optionstest::whenShown(&options, [&] {
        EXPECT_TRUE(options.isPageVisible(tl::TfrmOptions::pgTextHandling));
        options.PageControl1->setCurrentWidget(options.tabTextHandling);
        options.chkUpdateCheck->setChecked(false);
        QTest::mouseClick(options.chkUpdateCheck, Qt::LeftButton, {},
                          QPoint(4, options.chkUpdateCheck->height() / 2));
        QTest::mouseClick(options.btnOK, Qt::LeftButton);
    });
    uitest::action(m(), u"mnuOptions"_s)->trigger();
    EXPECT_TRUE(m().settings().bUpdateCheck);
    EXPECT_TRUE(run.program().prefs().ReadBool(u"Options"_s, u"UpdateCheck"_s, false));
}

} // namespace
