// The project service from the window: a page of the shared project folder opened, edited,
// saved and closed with the real buttons, against a scripted line server (the exact lines) and
// against the real service (what it stored); the Server page of the options.

#include "googletest.h"

#include "../net/tstLineServer.h"
#include "../projectd/tstShareFixture.h"
#include "clsCheckoutStore.h"
#include "clsDocumentSession.h"
#include "clsSegmentEditor.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsUserPrefs.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiServerWiring.h"
#include "libNetSettings.h"
#include "optionsTestUtil.h"
#include "uiTestUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

// The service binary's path comes from the TL_PROJECTD_PATH build macro.
const QString servicePath = QString::fromUtf8(TL_PROJECTD_PATH);
const QString pageName = u"Website/German/index.htm"_s;

// share is declared before run, so the share folder exists before the program starts and is
// removed only after the program is gone.
class ServerPages : public ::testing::Test
{
protected:
    // Each test starts from the same two-sentence page in the share and from one page outside it.
    void SetUp() override
    {
        // A real page of two sentences in place of the share's placeholder.
        uitest::writeFile(share.Page(pageName),
                          uitest::pageOf({u"Hello world."_s, u"Good morning."_s}));
        // local.htm lies outside the share, so opening it sends nothing to the service.
        uitest::writeFile(run.work(u"local.htm"_s), uitest::pageOf({u"Local page."_s}));
    }

    tl::TfrmMain &m() { return run.main(); }
    tl::TServerWiring &wiring()
    {
        // Looks the wiring up by object name among the main window's children.
        return *uitest::child<tl::TServerWiring>(m(), u"serverWiring"_s);
    }

    // The translator's settings: auto-connect on, the service at `port`.
    void configure(quint16 port)
    {
        // Stores the server settings in the program's prefs and turns on auto-connect in the live
        // settings, so the next open goes through the service.
        tl::SaveServerSettings(run.program().prefs(), {u"127.0.0.1"_s, port, share.Root(), 5});
        m().settings().bServerConnect = true;
    }

    void openWithDialog(const QString &path)
    {
        // Queues the path that the file dialog will return, then opens through the real button.
        run.ask.files = {path};
        uitest::button(m(), u"btnOpen"_s)->click();
        uitest::activate(m());
    }

    // Types into the in-place editor on the "Hello world." row and saves with the button. The
    // session must be modified before the save and clean after it.
    void typeAndSave(const QString &text)
    {
        tl::TSegmentEditor &editor = m().segmentEditor();
        editor.gotoRow(uitest::rowOf(m(), u"Hello world."_s));
        QTest::keyClicks(uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s), text);
        ASSERT_TRUE(m().session().isModified());
        uitest::button(m(), u"btnSaveOnly"_s)->click();
        EXPECT_FALSE(m().session().isModified());
    }

    tltest::TShareFolder share;
    uitest::TRunningProgram run;
};

// --- Against a scripted server: the lines on the wire ----------------------------------------

TEST_F(ServerPages, OpenSaveCloseSendTheirLinesAndKeepBackupsInTheProject)
{
    tltest::TLineTestServer server;
    // Answers every line with Ok, under the sequence number it carried.
    server.SetHandler([](const QByteArray &, int seq) { return tltest::TLineTestServer::Ok(seq); });
    configure(server.Port());
    const QString page = share.Page(pageName);

    openWithDialog(page);
    ASSERT_EQ(m().session().docName(), u"index.htm"_s);
    EXPECT_TRUE(m().session().isCheckedOut());
    EXPECT_EQ(m().windowTitle(), u"Transloom (index.htm from Website German)"_s);
    // Every request carries a running sequence number in its first field; the count goes on across
    // later requests (3, 4, 5 below).
    EXPECT_EQ(server.tsLines,
              (QList<QByteArray>{"login <1><Website><German><TL>", "check_out <2><index.htm>"}));
    auto *indicator = uitest::child<QToolButton>(m(), u"outServerState"_s);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->text(), u"Connected"_s);

    // The share keeps pages read-only while nobody has them; the check-out lets the save in.
    QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    typeAndSave(u"Hallo Welt."_s);
    EXPECT_TRUE(uitest::readFile(page).contains("<p>Hallo"))
        << uitest::readFile(page).toStdString();
    EXPECT_FALSE(QFileInfo(page).permissions() & QFileDevice::WriteOwner);
    const QString backups = share.Root() + u"/Website/%System/Backup"_s;
    EXPECT_EQ(QFileInfo(m().session().document().sBackupFileName).absolutePath(), backups);
    // The backup folder must hold two files: the backup and the status file.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 2) << "backup and status file";
    // mid(2) skips the open's two lines. A save logs in again and reports status 1 for the page.
    EXPECT_EQ(server.tsLines.mid(2), (QList<QByteArray>{"login <3><Website><German><TL>",
                                                        "set_file_status <4><index.htm><><><1>"}));

    // Opening another page closes this one: checked in, and the local page sends nothing.
    openWithDialog(run.work(u"local.htm"_s));
    ASSERT_EQ(m().session().docName(), u"local.htm"_s);
    EXPECT_FALSE(m().session().isCheckedOut());
    // Opening another page checks this one in, with no dialog raised on the way.
    EXPECT_EQ(server.tsLines.mid(4), (QList<QByteArray>{"check_in <5><index.htm>"}));
    EXPECT_EQ(m().windowTitle(), u"Transloom (local.htm)"_s);
    EXPECT_TRUE(run.ask.asked.isEmpty()) << run.ask.texts().join(u" | "_s).toStdString();

    // Reopened, the page finds its statuses beside its backup in the project.
    openWithDialog(page);
    // The translation made before is found again on reopening.
    EXPECT_EQ(m().segmentEditor().targetText(uitest::rowOf(m(), u"Hello world."_s)),
              u"Hallo Welt."_s);
}

// The share's read-only mark does not stop Recover Original of a checked-out page; the page is
// checked in and out again as it is opened anew.
TEST_F(ServerPages, RecoverOriginalOfACheckedOutPage)
{
    tltest::TLineTestServer server;
    server.SetHandler([](const QByteArray &, int seq) { return tltest::TLineTestServer::Ok(seq); });
    configure(server.Port());
    const QString page = share.Page(pageName);
    const QByteArray original = uitest::readFile(page);
    openWithDialog(page);
    typeAndSave(u"Hallo"_s);
    // The page is read-only before Recover Original runs, so the test covers that case.
    ASSERT_FALSE(QFileInfo(page).permissions() & QFileDevice::WriteOwner);

    run.ask.answers = {QMessageBox::Yes};
    uitest::action(m(), u"mnuRecover"_s)->trigger();
    EXPECT_EQ(uitest::readFile(page), original);
    EXPECT_TRUE(m().session().isCheckedOut());
    ASSERT_EQ(run.ask.asked.size(), 1) << run.ask.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(server.tsLines.mid(4),
              (QList<QByteArray>{"check_in <5><index.htm>", "login <6><Website><German><TL>",
                                 "check_out <7><index.htm>"}));
}

// While the service has not answered the status report, a second save is written but its
// report is refused with "Busy!"; the first report then completes.
TEST_F(ServerPages, SaveWhileTheReportWaitsIsRefusedAsBusy)
{
    tltest::TLineTestServer server;
    bool bHeldBack = false;
    int heldSequence = 0;
    // Holds back only the first status report by returning no reply; bHeldBack lets every later
    // line through with Ok.
    server.SetHandler([&](const QByteArray &line, int seq) -> QByteArray {
        if (!line.startsWith("set_file_status") || bHeldBack)
            return tltest::TLineTestServer::Ok(seq);
        bHeldBack = true;
        heldSequence = seq;
        // The translator saves again while the reply is awaited.
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(uitest::child<tl::TTargetEditor>(m(), u"xmemInplace"_s), u"!"_s);
            uitest::button(m(), u"btnSaveOnly"_s)->click();
            // The held reply goes out only after the second save, so that save finds the first
            // report still pending.
            server.Send(tltest::TLineTestServer::Ok(heldSequence));
        });
        return {};
    });
    configure(server.Port());
    openWithDialog(share.Page(pageName));
    ASSERT_TRUE(m().session().isCheckedOut());
    // OK answers the "Busy!" warning from the second save.
    run.ask.answers = {QMessageBox::Ok};
    typeAndSave(u"Hallo"_s);
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Warning);
    EXPECT_EQ(run.ask.asked[0].sText, u"Busy!"_s);
    // The second save still reaches the file ("Hallo" plus "!"), and only one status report
    // appears on the wire.
    EXPECT_TRUE(uitest::readFile(share.Page(pageName)).contains("<p>Hallo!"));
    EXPECT_EQ(server.tsLines.mid(2), (QList<QByteArray>{"login <3><Website><German><TL>",
                                                        "set_file_status <4><index.htm><><><1>"}));
}

TEST_F(ServerPages, RefusedCheckOutLeavesThePageClosedWithTheServiceMessage)
{
    tltest::TLineTestServer server;
    server.SetHandler([](const QByteArray &line, int seq) -> QByteArray {
        // Builds the refusal in the reply form the client reads: sequence, a 0, ERR and the
        // message text.
        if (line.startsWith("check_out"))
            return "<" + QByteArray::number(seq) +
                   "><0><ERR><index.htm is checked out by anna (PM) since 09:12>\r\n";
        return tltest::TLineTestServer::Ok(seq);
    });
    configure(server.Port());
    run.ask.answers = {QMessageBox::Ok};
    openWithDialog(share.Page(pageName));
    EXPECT_FALSE(m().session().hasDocument());
    EXPECT_FALSE(m().session().isCheckedOut());
    ASSERT_EQ(run.ask.asked.size(), 1);
    EXPECT_EQ(run.ask.asked[0].kind, tl::TMsgKind::Warning);
    // The service's message is shown to the translator word for word.
    EXPECT_EQ(run.ask.asked[0].sText, u"index.htm is checked out by anna (PM) since 09:12"_s);
    EXPECT_EQ(m().windowTitle(), u"Transloom"_s);
}

TEST_F(ServerPages, IndicatorShowsOnceTheSettingsAskForTheService)
{
    auto *indicator = uitest::child<QToolButton>(m(), u"outServerState"_s);
    EXPECT_FALSE(indicator->isVisible());
    m().settings().bServerConnect = true;
    // Emits started by hand, so the indicator reacts to the setting changed just before.
    emit m().started();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->text(), u"Not Connected"_s);

    // In another interface language the indicator speaks it.
    const QStringList english = uitest::englishLines();
    // The German text sits at the same index in the localised lines as "Not Connected" does in the
    // English lines.
    const QString german =
        uitest::localiseLines(u"de"_s).value(english.indexOf(u"Not Connected"_s));
    // An empty German text would make the comparison below meaningless.
    ASSERT_FALSE(german.isEmpty());
    uitest::clickLanguage(m(), u"Deutsch"_s);
    EXPECT_EQ(indicator->text(), german);
}

TEST_F(ServerPages, WithoutAutoConnectNothingIsSent)
{
    tltest::TLineTestServer server;
    configure(server.Port());
    m().settings().bServerConnect = false;
    openWithDialog(share.Page(pageName));
    EXPECT_EQ(m().session().docName(), u"index.htm"_s);
    EXPECT_FALSE(m().session().isCheckedOut());
    // With auto-connect off, the listening server never sees a connection.
    EXPECT_EQ(server.iConnections, 0);
    EXPECT_FALSE(uitest::child<QToolButton>(m(), u"outServerState"_s)->isVisible());
}

TEST_F(ServerPages, ServerPageConnectsWithItsFieldsAndOkKeepsThem)
{
    tltest::TLineTestServer server;
    server.SetHandler([](const QByteArray &, int seq) { return tltest::TLineTestServer::Ok(seq); });
    auto &options = *uitest::child<tl::TfrmOptions>(m(), u"frmOptions"_s);
    QString statusAfterConnect;
    // Runs while the options dialog is shown. The status is read in here, because once OK is
    // clicked the dialog is closed.
    optionstest::whenShown(&options, [&] {
        options.PageControl1->setCurrentWidget(options.tabServer);
        options.edtServerHost->clear();
        QTest::keyClicks(options.edtServerHost, u"127.0.0.1"_s);
        options.edtServerPort->clear();
        QTest::keyClicks(options.edtServerPort, QString::number(server.Port()));
        options.edtServerRoot->clear();
        QTest::keyClicks(options.edtServerRoot, share.Root());
        options.edtReplyTimeout->clear();
        QTest::keyClicks(options.edtReplyTimeout, u"7"_s);
        // A successful Connect now must also tick the auto-connect box.
        QTest::mouseClick(options.btnConnectNow, Qt::LeftButton);
        statusAfterConnect = options.labServerStatus->text();
        EXPECT_TRUE(options.chkServerConnect->isChecked());
        // The screenshot goes beside the test binary, and whether it was written is not checked.
        const QString shot = QCoreApplication::applicationDirPath() + u"/options-server-page.png"_s;
        options.grab().save(shot);
        QTest::mouseClick(options.btnOK, Qt::LeftButton);
    });
    uitest::action(m(), u"mnuOptions"_s)->trigger();
    EXPECT_EQ(statusAfterConnect, u"Connected"_s);
    EXPECT_TRUE(m().settings().bServerConnect);
    EXPECT_TRUE(wiring().client().IsConnected());
    // OK must store each field typed in, and must leave the client connected.
    const tl::TServerSettings kept = tl::LoadServerSettings(run.program().prefs());
    EXPECT_EQ(kept.sHost, u"127.0.0.1"_s);
    EXPECT_EQ(kept.iPort, server.Port());
    EXPECT_EQ(kept.sServerRoot, share.Root());
    EXPECT_EQ(kept.iReplyTimeout, 7);
    EXPECT_TRUE(run.program().prefs().ReadBool(u"Options"_s, u"ServerConnect"_s, false));
    EXPECT_EQ(uitest::child<QToolButton>(m(), u"outServerState"_s)->text(), u"Connected"_s);
}

TEST_F(ServerPages, ConnectNowToNobodySaysNotConnected)
{
    // A port nobody listens on: taken from a server that is gone again.
    quint16 port = 0;
    {
        // The server only lives in this scope, so its port is closed again when the block ends.
        tltest::TLineTestServer gone;
        port = gone.Port();
    }
    auto &options = *uitest::child<tl::TfrmOptions>(m(), u"frmOptions"_s);
    QString status;
    optionstest::whenShown(&options, [&] {
        options.PageControl1->setCurrentWidget(options.tabServer);
        options.edtServerHost->setText(u"127.0.0.1"_s);
        options.edtServerPort->setValue(port);
        QTest::mouseClick(options.btnConnectNow, Qt::LeftButton);
        status = options.labServerStatus->text();
        EXPECT_FALSE(options.chkServerConnect->isChecked());
        // Escape cancels the dialog, so auto-connect stays off.
        QTest::keyClick(&options, Qt::Key_Escape);
    });
    uitest::action(m(), u"mnuOptions"_s)->trigger();
    EXPECT_EQ(status, u"Not Connected"_s);
    EXPECT_FALSE(m().settings().bServerConnect);
}

// --- Against the real service: what it stored ------------------------------------------------

class ServerPagesWithService : public ServerPages
{
protected:
    // The service's database lies inside the share folder.
    QString db() const { return share.Path(u"var/projectd.db"_s); }

    // Starts the service on port 0 and reads the port it reports from its standard output. It
    // returns 0 if the service fails to start, exits, or never prints the line.
    quint16 startService()
    {
        service.setProcessChannelMode(QProcess::SeparateChannels);
        service.start(servicePath,
                      {u"--root"_s, share.Root(), u"--port"_s, u"0"_s, u"--db"_s, db()});
        if (!service.waitForStarted(10000))
            return 0;
        static const QRegularExpression listening(u"listening on 127\\.0\\.0\\.1 port (\\d+)"_s);
        QString output;
        // Output is added up across polls, because each read returns only new bytes. The wait also
        // ends if the service exits.
        uitest::waitFor(
            [&] {
                output += QString::fromUtf8(service.readAllStandardOutput());
                return listening.match(output).hasMatch() ||
                       service.state() == QProcess::NotRunning;
            },
            20000);
        // Without a match, captured(1) is empty and converts to 0, which the tests reject with
        // ASSERT_NE.
        return quint16(listening.match(output).captured(1).toUInt());
    }

    // Stops the service after each test, so the next test starts from a new process.
    void TearDown() override
    {
        service.terminate();
        service.waitForFinished(10000);
    }

    QProcess service;
};

TEST_F(ServerPagesWithService, TheServiceHoldsThePageWhileOpenAndKeepsItsStatus)
{
    const quint16 port = startService();
    ASSERT_NE(port, 0);
    configure(port);
    const QString key = pageName;

    openWithDialog(share.Page(pageName));
    ASSERT_TRUE(m().session().isCheckedOut()) << run.ask.texts().join(u" | "_s).toStdString();
    {
        // Each store is opened in its own block, so it is closed again before the program acts on
        // the page.
        tl::projectd::TCheckoutStore store;
        ASSERT_TRUE(store.Open(db())) << store.LastError().toStdString();
        const auto holder = store.Holder(key);
        ASSERT_TRUE(holder.has_value());
        // The holder kind "TL" is the same token the login line carries.
        EXPECT_EQ(holder->holder.sKind, u"TL"_s);
    }

    typeAndSave(u"Hallo Welt."_s);
    {
        tl::projectd::TCheckoutStore store;
        ASSERT_TRUE(store.Open(db()));
        const auto status = store.Status(key);
        ASSERT_TRUE(status.has_value());
        // The stored status "1" is the value the save reported.
        EXPECT_EQ(status->sStatus, u"1"_s);
        EXPECT_TRUE(store.Holder(key).has_value());
    }

    // A second translator on another address is refused while the page is out.
    {
        tl::TFerruleClient other;
        other.ApplySettings({u"127.0.0.1"_s, port, share.Root(), 5});
        // A second local address makes the service see another client, so the page still held
        // counts as checked out by someone else.
        other.LineClient().SetLocalAddress(QHostAddress(u"127.0.0.2"_s));
        EXPECT_EQ(other.OpenServerPage(share.Page(pageName)), tl::TServerOutcome::Failed);
        EXPECT_TRUE(other.LastError.contains(u"is checked out by"_s))
            << other.LastError.toStdString();
    }

    openWithDialog(run.work(u"local.htm"_s));
    ASSERT_EQ(m().session().docName(), u"local.htm"_s);
    {
        tl::projectd::TCheckoutStore store;
        ASSERT_TRUE(store.Open(db()));
        // After the check-in no one holds the page, but its status is kept.
        EXPECT_FALSE(store.Holder(key).has_value());
        EXPECT_EQ(store.Status(key)->sStatus, u"1"_s);
    }
    EXPECT_TRUE(run.ask.asked.isEmpty()) << run.ask.texts().join(u" | "_s).toStdString();
}

} // namespace
