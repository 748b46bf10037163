// The project-server client against a scripted line server on 127.0.0.1.

#include "googletest.h"
#include "tstLineServer.h"

#include "clsFerruleClient.h"
#include "clsStringIni.h"
#include "libNetSettings.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using tl::TClientKind;
using tl::TFerruleClient;
using tl::tResolved;
using tl::TServerOutcome;
using tltest::TLineTestServer;

// Members are built in declaration order, so the server is listening before SetUp reads its port,
// and the client is destroyed first.
class FerruleClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tl::TServerSettings settings;
        settings.sHost = u"127.0.0.1"_s;
        settings.iPort = server.Port();
        settings.sServerRoot = root.path() + u"/Marshal Projects"_s;
        // A reply timeout of 5 keeps the tests from hanging when a reply never comes.
        settings.iReplyTimeout = 5;
        client.ApplySettings(settings);
    }

    TLineTestServer server;
    QTemporaryDir root;
    TFerruleClient client;
};

// Expects one connection whose commands are numbered 1 to 6 in order. Slashes become backslashes,
// empty arguments stay as empty fields, the two client kinds are sent as TL and PM, and logging
// out clears ProjectName.
TEST_F(FerruleClient, SendsEachCommandAsOneLineWithBackslashPaths)
{
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.Login(u"Website"_s, u"German"_s, TClientKind::Transloom));
    EXPECT_TRUE(client.CheckOut(u"pages/index.htm"_s));
    EXPECT_TRUE(client.SetFileStatus(u"pages\\index.htm"_s, QString(), QString(), u"1"_s));
    EXPECT_TRUE(client.CheckIn(u"pages/index.htm"_s));
    EXPECT_TRUE(client.Login(u"Website"_s, u"German"_s, TClientKind::ProjectManager));
    EXPECT_TRUE(client.Logout());
    EXPECT_EQ(server.tsLines, (QList<QByteArray>{
                                  "login <1><Website><German><TL>",
                                  "check_out <2><pages\\index.htm>",
                                  "set_file_status <3><pages\\index.htm><><><1>",
                                  "check_in <4><pages\\index.htm>",
                                  "login <5><Website><German><PM>",
                                  "logout <6>",
                              }));
    EXPECT_TRUE(client.ProjectName.isEmpty());
}

// The handler sends three lines with field two set to 1, 2 and 0. The command counts as complete
// only at 0, and all three lines are kept without their CR LF.
TEST_F(FerruleClient, MultiLineReplyIsCompleteAtFieldTwoZero)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        const QByteArray s = QByteArray::number(seq);
        return "<" + s + "><1><OK><first>\r\n<" + s + "><2><second>\r\n<" + s + "><0><third>\r\n";
    });
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LineClient().Replies,
              (QStringList{u"<1><1><OK><first>"_s, u"<1><2><second>"_s, u"<1><0><third>"_s}));
}

// The ERROR in the first line fails the command even though the final line says OK, and that
// line's fourth field becomes LastError.
TEST_F(FerruleClient, StatusIsTakenFromTheFirstLine)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        const QByteArray s = QByteArray::number(seq);
        return "<" + s + "><1><ERROR><Locked by anna>\r\n<" + s + "><0><OK><x>\r\n";
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LastError, u"Locked by anna"_s);
}

// Ahead of the real reply come lines for sequence 0, for 99 and for a non-number; none of them are
// recorded.
TEST_F(FerruleClient, LinesForOtherSequenceNumbersAreSkipped)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        return "<" + QByteArray::number(seq - 1) + "><0><ERROR><late answer>\r\n" +
               "<99><0><ERROR><someone else>\r\n<x><0><ERROR><no number>\r\n" +
               TLineTestServer::Ok(seq, "yours");
    });
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LineClient().Replies, QStringList{u"<1><0><OK><yours>"_s});
}

// Expects the lowercase status to count as an error and the message to lose its surrounding
// spaces.
TEST_F(FerruleClient, ErrorStatusGivesItsMessage)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        return "<" + QByteArray::number(seq) + "><0><error><  Unknown project 'X'  >\r\n";
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.Login(u"X"_s, u"Y"_s, TClientKind::Transloom));
    EXPECT_EQ(client.LastError, u"Unknown project 'X'"_s);
    EXPECT_TRUE(client.ProjectName.isEmpty());
}

// A status of " ok ", with padding and in lowercase, still counts as success.
TEST_F(FerruleClient, OkInAnyCase)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        return "<" + QByteArray::number(seq) + "><0>< ok ><fine>\r\n";
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.CheckIn(u"a.htm"_s));
}

// With no message field, the status word itself becomes LastError.
TEST_F(FerruleClient, ErrorWithoutMessageStillSaysSomething)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        return "<" + QByteArray::number(seq) + "><0><DENIED>\r\n";
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckIn(u"a.htm"_s));
    EXPECT_EQ(client.LastError, u"DENIED"_s);
}

TEST_F(FerruleClient, NoReplyTimesOut)
{
    server.SetHandler([](const QByteArray &, int) -> QByteArray { return QByteArray(); });
    // A shorter timeout than the fixture's 5 makes the wait short.
    client.LineClient().ReplyTimeout = 1;
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_TRUE(client.LineClient().TimedOut);
    EXPECT_FALSE(client.LineClient().InCommand);
    EXPECT_EQ(client.LastError, u"The project server did not answer in time."_s);

    // The late answer to the timed-out command is skipped by the next one.
    server.SetHandler(
        [](const QByteArray &, int seq) -> QByteArray { return TLineTestServer::Ok(seq); });
    // The answer to command 1 arrives late, before command 2 is sent; expects command 2 to record
    // only its own reply.
    server.Send(TLineTestServer::Ok(1, "late"));
    EXPECT_TRUE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LineClient().Replies, QStringList{u"<2><0><OK><done>"_s});
}

TEST_F(FerruleClient, ServerClosingMidReplyFailsTheCommand)
{
    server.SetHandler([&](const QByteArray &, int seq) -> QByteArray {
        // The close is queued, so the partial first line (field two 1) goes out before the
        // connection drops mid-reply.
        QTimer::singleShot(0, &server, [&] { server.CloseClient(); });
        return "<" + QByteArray::number(seq) + "><1><OK><first of three>\r\n";
    });
    QSignalSpy changed(&client, &TFerruleClient::connectionChanged);
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LastError, u"The project server closed the connection."_s);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.StatusText(), u"Not Connected"_s);
    // Expects at least a connect and a disconnect notification, the last one reporting false.
    ASSERT_GE(changed.count(), 2);
    EXPECT_FALSE(changed.last().at(0).toBool());
}

TEST_F(FerruleClient, FieldTwoNotANumberFails)
{
    server.SetHandler([](const QByteArray &, int seq) -> QByteArray {
        // The text "more" in field two is not a number, so the reply cannot be read.
        return "<" + QByteArray::number(seq) + "><more><OK><x>\r\n";
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LastError, u"The project server sent a reply that could not be read."_s);
}

TEST_F(FerruleClient, EndlessLineIsCutOff)
{
    // Sends 100000 bytes with no line end; expects the client to give up with a read error and
    // drop the connection.
    server.SetHandler(
        [](const QByteArray &, int) -> QByteArray { return QByteArray(100000, 'x'); });
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LastError, u"The project server sent a reply that could not be read."_s);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(FerruleClient, SecondCommandWhileOneWaitsIsRefusedWithBusy)
{
    bool bInnerResult = true;
    QString innerError;
    // The check_out reply is withheld. A zero-delay timer then runs CheckIn while CheckOut is
    // still waiting, and sends the awaited reply afterwards.
    server.SetHandler([&](const QByteArray &line, int seq) -> QByteArray {
        if (!line.startsWith("check_out"))
            return TLineTestServer::Ok(seq);
        // While the client waits for this reply, its window starts another command.
        QTimer::singleShot(0, &client, [&, seq] {
            bInnerResult = client.CheckIn(u"b.htm"_s);
            innerError = client.LastError;
            server.Send(TLineTestServer::Ok(seq, "late but whole"));
        });
        return QByteArray();
    });
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.CheckOut(u"a.htm"_s));
    EXPECT_FALSE(bInnerResult);
    EXPECT_EQ(innerError, u"Busy!"_s);
    // CheckIn is refused with "Busy!" before anything is sent, so the server sees only the
    // check_out, and the outer command completes with the late reply.
    EXPECT_EQ(client.LineClient().Replies, QStringList{u"<1><0><OK><late but whole>"_s});
    EXPECT_EQ(server.tsLines, QList<QByteArray>{"check_out <1><a.htm>"});
}

TEST(FerruleClientLifetime, DestroyedWhileWaitingForAReply)
{
    TLineTestServer server;
    server.SetHandler([](const QByteArray &, int) { return QByteArray(); });
    auto *client = new TFerruleClient;
    // Field order is host, port, server root and reply timeout.
    client->ApplySettings({u"127.0.0.1"_s, server.Port(), QString(), 30});
    ASSERT_TRUE(client->Connect());
    // The window that owned it went away while the reply was awaited.
    QTimer::singleShot(0, [client] { delete client; });
    EXPECT_FALSE(client->CheckOut(u"a.htm"_s));
}

struct TArgumentRow
{
    const char *name;
    QString sArgument;
};

// Prints only the row name, so each parameterised case is labelled by it in test output.
void PrintTo(const TArgumentRow &row, std::ostream *os)
{
    *os << row.name;
}

class FerruleClientArguments : public FerruleClient,
                               public ::testing::WithParamInterface<TArgumentRow>
{
};

// Expects a bad name to be refused before it is sent, with a one-line message. The Login that
// follows is refused too. The logout going out as sequence 1 shows that nothing else was sent and
// no number was used up.
TEST_P(FerruleClientArguments, AreRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.CheckOut(GetParam().sArgument));
    EXPECT_TRUE(client.LastError.startsWith(u"The name "_s));
    EXPECT_TRUE(client.LastError.endsWith(u"a backslash or a control character."_s));
    EXPECT_FALSE(client.LastError.contains(u'\n'));
    EXPECT_FALSE(client.Login(u"P"_s, GetParam().sArgument, TClientKind::Transloom));
    EXPECT_TRUE(client.Logout());
    EXPECT_EQ(server.tsLines, QList<QByteArray>{"logout <1>"});
}

// Rows cover the field delimiters, CR and LF that would smuggle in a second command, tab, NUL, DEL
// and a C1 control character.
INSTANTIATE_TEST_SUITE_P(
    Rows, FerruleClientArguments,
    ::testing::Values(TArgumentRow{"less_than", u"a<b.htm"_s},
                      TArgumentRow{"greater_than", u"a>b.htm"_s},
                      TArgumentRow{"carriage_return", u"a.htm\rlogout <9>"_s},
                      TArgumentRow{"line_feed", u"a.htm\ncheck_in <9><b.htm>"_s},
                      TArgumentRow{"tab", u"a\tb.htm"_s}, TArgumentRow{"nul", QString(u"a\0b"_s)},
                      TArgumentRow{"delete", u"a\x7f"_s},
                      TArgumentRow{"c1_control", u"a\u0085b"_s}),
    tltest::TRowName());

// Without Connect, the command fails at once with DefaultError and never opens a connection.
TEST_F(FerruleClient, NotConnectedFailsAtOnceWithTheDefaultError)
{
    EXPECT_FALSE(client.CheckOut(u"a.htm"_s));
    EXPECT_EQ(client.LastError, client.DefaultError);
    EXPECT_EQ(client.LastError, u"Could not connect to server"_s);
    EXPECT_EQ(server.iConnections, 0);
}

TEST_F(FerruleClient, ConnectingToNothingReportsNotConnected)
{
    tl::TServerSettings settings;
    settings.sHost = u"127.0.0.1"_s;
    {
        // This server is destroyed at the end of the block, so nothing listens on the port it was
        // given.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        settings.iPort = closed.serverPort();
    }
    client.ApplySettings(settings);
    QSignalSpy status(&client, &TFerruleClient::statusChanged);
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.LastError, u"Could not connect to server"_s);
    // Expects exactly two status texts: the attempt, then the failure.
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toString(), u"Connecting..."_s);
    EXPECT_EQ(status.at(1).at(0).toString(), u"Not Connected"_s);
}

// A second Connect sends logout as number 2 on the old connection. The new connection, the second
// one, starts counting again from 1.
TEST_F(FerruleClient, ConnectingAgainLogsOutFirstAndRestartsTheSequence)
{
    QSignalSpy status(&client, &TFerruleClient::statusChanged);
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(status.last().at(0).toString(), u"Connected"_s);
    EXPECT_TRUE(client.CheckOut(u"a.htm"_s));
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.CheckIn(u"a.htm"_s));
    EXPECT_EQ(server.iConnections, 2);
    EXPECT_EQ(server.tsLines,
              (QList<QByteArray>{"check_out <1><a.htm>", "logout <2>", "check_in <1><a.htm>"}));
}

TEST_F(FerruleClient, DisconnectLogsOutAndCloses)
{
    ASSERT_TRUE(client.Connect());
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
    // The logout reaches the server asynchronously, so the test waits up to 5000 ms for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.tsLines.isEmpty(); }, 5000));
    EXPECT_EQ(server.tsLines, QList<QByteArray>{"logout <1>"});
}

// --- ResolvePath ---------------------------------------------------------------------------------

struct TResolveRow
{
    // sName labels the row; bResolved is the expected result, and the last three fields are
    // checked only when it is true.
    const char *name;
    QString sRoot; // below the test folder
    QString sPath; // below the test folder
    bool bResolved;
    QString sProject;
    QString sSubfolder;
    QString sRelative;
};

void PrintTo(const TResolveRow &row, std::ostream *os)
{
    *os << row.name;
}

class ResolvePath : public ::testing::TestWithParam<TResolveRow>
{
protected:
    QTemporaryDir dir;
};

// Expects the path below the root to split into project, subfolder and a backslash-joined rest,
// and BackupFolder to be built from the cleaned root as root/project/%System/Backup.
TEST_P(ResolvePath, SplitsPagesBelowTheServerRoot)
{
    const TResolveRow &row = GetParam();
    TFerruleClient client;
    client.ServerRoot = dir.path() + row.sRoot;
    tResolved resolved;
    ASSERT_EQ(client.ResolvePath(dir.path() + row.sPath, resolved), row.bResolved);
    if (!row.bResolved)
        return;
    EXPECT_EQ(resolved.sProject, row.sProject);
    EXPECT_EQ(resolved.sSubfolder, row.sSubfolder);
    EXPECT_EQ(resolved.sRelativePath, row.sRelative);
    EXPECT_EQ(client.BackupFolder,
              QDir::cleanPath(dir.path() + row.sRoot) + u'/' + row.sProject + u"/%System/Backup"_s);
}

// The rows cover a root with a trailing slash and dots to be cleaned. They also check that these
// are rejected: a page directly in a project folder, a path outside the root, a sibling folder
// that shares the root's prefix, dots that climb out of the root and a backslash inside a name.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolvePath,
    ::testing::Values(
        TResolveRow{"page_in_subfolder", u"/Marshal Projects"_s,
                    u"/Marshal Projects/Website/German/index.htm"_s, true, u"Website"_s,
                    u"German"_s, u"index.htm"_s},
        TResolveRow{"deeper_page", u"/Marshal Projects"_s,
                    u"/Marshal Projects/Website/German/pages/en/a.htm"_s, true, u"Website"_s,
                    u"German"_s, u"pages\\en\\a.htm"_s},
        TResolveRow{"root_of_another_name", u"/share/Team Pages/"_s,
                    u"/share/Team Pages/P/S/a.htm"_s, true, u"P"_s, u"S"_s, u"a.htm"_s},
        TResolveRow{"dots_cleaned", u"/Marshal Projects"_s, u"/Marshal Projects/P/x/../S/./a.htm"_s,
                    true, u"P"_s, u"S"_s, u"a.htm"_s},
        TResolveRow{"page_in_project_folder",
                    u"/Marshal Projects"_s,
                    u"/Marshal Projects/P/a.htm"_s,
                    false,
                    {},
                    {},
                    {}},
        TResolveRow{
            "outside", u"/Marshal Projects"_s, u"/Elsewhere/P/S/a.htm"_s, false, {}, {}, {}},
        TResolveRow{"same_prefix_sibling",
                    u"/Marshal Projects"_s,
                    u"/Marshal Projects 2/P/S/a.htm"_s,
                    false,
                    {},
                    {},
                    {}},
        TResolveRow{"dots_leading_out",
                    u"/Marshal Projects"_s,
                    u"/Marshal Projects/../P/S/a.htm"_s,
                    false,
                    {},
                    {},
                    {}},
        TResolveRow{"backslash_in_a_name",
                    u"/Marshal Projects"_s,
                    u"/Marshal Projects/P/S/a\\b.htm"_s,
                    false,
                    {},
                    {},
                    {}}),
    tltest::TRowName());

TEST(ResolvePathNames, BackslashInANameSaysWhy)
{
    QTemporaryDir dir;
    TFerruleClient client;
    client.ServerRoot = dir.path();
    tResolved resolved;
    EXPECT_FALSE(client.ResolvePath(dir.path() + u"/P/S/a\\b.htm"_s, resolved));
    // LastError has to name the offending file.
    EXPECT_TRUE(client.LastError.contains(u"a\\b.htm"_s));
}

TEST(ResolvePathNames, RootReachedThroughALink)
{
    QTemporaryDir dir;
    tltest::writeFile(dir.path() + u"/real/P/S/a.htm"_s, QByteArray());
    // The root is set through a link while the page is given by the link's target path; expects
    // the two to be matched.
    ASSERT_TRUE(QFile::link(dir.path() + u"/real"_s, dir.path() + u"/link"_s));
    TFerruleClient client;
    client.ServerRoot = dir.path() + u"/link"_s;
    tResolved resolved;
    ASSERT_TRUE(client.ResolvePath(dir.path() + u"/real/P/S/a.htm"_s, resolved));
    EXPECT_EQ(resolved.sRelativePath, u"a.htm"_s);
}

// --- The document commands' conversations
// ---------------------------------------------------------

TEST_F(FerruleClient, LocalPageOpensWithoutAnyCommand)
{
    // A page outside the server root needs no command and opens no connection.
    EXPECT_EQ(client.OpenServerPage(root.path() + u"/Other/P/S/a.htm"_s),
              TServerOutcome::NotServerPage);
    EXPECT_EQ(server.iConnections, 0);
}

TEST_F(FerruleClient, OpenSaveCloseConversation)
{
    const QString page = root.path() + u"/Marshal Projects/Web/German/pages/index.htm"_s;
    // Expects opening to log in and check out, saving to log in again before setting the file
    // status, and closing to check in, all numbered 1 to 5 on one connection.
    ASSERT_EQ(client.OpenServerPage(page), TServerOutcome::Done);
    EXPECT_EQ(client.ProjectName, u"Web"_s);
    EXPECT_EQ(client.SubfolderName, u"German"_s);
    EXPECT_EQ(client.BackupFolder, root.path() + u"/Marshal Projects/Web/%System/Backup"_s);
    ASSERT_EQ(client.ReportServerPageSaved(page), TServerOutcome::Done);
    ASSERT_EQ(client.CloseServerPage(page), TServerOutcome::Done);
    EXPECT_EQ(server.tsLines, (QList<QByteArray>{
                                  "login <1><Web><German><TL>",
                                  "check_out <2><pages\\index.htm>",
                                  "login <3><Web><German><TL>",
                                  "set_file_status <4><pages\\index.htm><><><1>",
                                  "check_in <5><pages\\index.htm>",
                              }));
}

TEST_F(FerruleClient, RefusedCheckOutFailsTheOpen)
{
    server.SetHandler([](const QByteArray &line, int seq) -> QByteArray {
        // Only check_out is refused; the server's message becomes LastError and the open fails.
        if (line.startsWith("check_out"))
            return "<" + QByteArray::number(seq) + "><0><ERROR><checked out by anna>\r\n";
        return TLineTestServer::Ok(seq);
    });
    EXPECT_EQ(client.OpenServerPage(root.path() + u"/Marshal Projects/P/S/a.htm"_s),
              TServerOutcome::Failed);
    EXPECT_EQ(client.LastError, u"checked out by anna"_s);
}

TEST_F(FerruleClient, ClosingAfterTheConnectionDroppedReconnectsAndLogsIn)
{
    const QString page = root.path() + u"/Marshal Projects/P/S/a.htm"_s;
    ASSERT_EQ(client.OpenServerPage(page), TServerOutcome::Done);
    server.CloseClient();
    // Waits until the client notices that the server has closed the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.IsConnected(); }, 5000));
    ASSERT_EQ(client.CloseServerPage(page), TServerOutcome::Done);
    EXPECT_EQ(server.iConnections, 2);
    // mid(2) skips the first connection's login and check_out. Closing reconnects, starts again at
    // 1 and logs in before check_in.
    EXPECT_EQ(server.tsLines.mid(2),
              (QList<QByteArray>{"login <1><P><S><TL>", "check_in <2><a.htm>"}));
}

TEST_F(FerruleClient, SavingWithoutAServiceSaysCouldNotConnect)
{
    tl::TServerSettings settings;
    settings.sHost = u"127.0.0.1"_s;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        settings.iPort = closed.serverPort();
    }
    settings.sServerRoot = root.path();
    client.ApplySettings(settings);
    EXPECT_EQ(client.ReportServerPageSaved(root.path() + u"/P/S/a.htm"_s), TServerOutcome::Failed);
    EXPECT_EQ(client.LastError, u"Could not connect to server"_s);
}

TEST(NetSettings, DefaultsAndStoredValues)
{
    tl::TStringIni store;
    tl::TServerSettings settings = tl::LoadServerSettings(store);
    // An empty store gives the default settings.
    EXPECT_EQ(settings.sHost, u"localhost"_s);
    EXPECT_EQ(settings.iPort, 7411);
    EXPECT_EQ(settings.sServerRoot, u"/mnt/Marshal Projects"_s);
    EXPECT_EQ(settings.iReplyTimeout, 10);
    EXPECT_EQ(tl::LoadUpdateSite(store), tl::DefaultUpdateSite());

    // Values saved and then loaded again must come back unchanged.
    settings = {u"files.team.lan"_s, 9000, u"/srv/Team"_s, 30};
    tl::SaveServerSettings(store, settings);
    store.WriteString(u"Web"_s, u"UpdateSite"_s, u"https://mirror.example/"_s);
    const tl::TServerSettings read = tl::LoadServerSettings(store);
    EXPECT_EQ(read.sHost, u"files.team.lan"_s);
    EXPECT_EQ(read.iPort, 9000);
    EXPECT_EQ(read.sServerRoot, u"/srv/Team"_s);
    EXPECT_EQ(read.iReplyTimeout, 30);
    EXPECT_EQ(tl::LoadUpdateSite(store), u"https://mirror.example/"_s);

    // A port above 65535 and a timeout of 0 are out of range; expects them to fall back to the
    // defaults 7411 and 10.
    store.WriteInteger(u"Server"_s, u"Port"_s, 70000);
    store.WriteInteger(u"Server"_s, u"ReplyTimeout"_s, 0);
    EXPECT_EQ(tl::LoadServerSettings(store).iPort, 7411);
    EXPECT_EQ(tl::LoadServerSettings(store).iReplyTimeout, 10);
}

} // namespace
