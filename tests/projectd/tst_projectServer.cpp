// The service in process, with the project-server client and with raw sockets on 127.0.0.1.

#include "googletest.h"
#include "tstShareFixture.h"

#include "clsFerruleClient.h"
#include "clsProjectServer.h"
#include "libNetSettings.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <sys/resource.h>

namespace {

using namespace Qt::StringLiterals;
using tl::TFerruleClient;
using tl::TServerOutcome;
using tl::projectd::TCheckout;
using tl::projectd::TProjectServer;
using tl::projectd::TServerOptions;

// A client socket driven through the event loop, which the server in the same thread needs.
class TRawClient
{
public:
    explicit TRawClient(quint16 port, const QHostAddress &from = QHostAddress())
    {
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
        bConnected = QTest::qWaitFor(
            [&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // write only queues the bytes; they go out when Line or WaitClosed next runs the event loop.
    void Send(const QByteArray &bytes) { socket.write(bytes); }
    // The next line without its CR LF; empty when none came in time.
    QByteArray Line()
    {
        if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
            return QByteArray();
        return socket.readLine().trimmed();
    }
    bool WaitClosed()
    {
        // Ten seconds leaves room for the server's own cut-offs, such as the 300 ms idle timeout
        // used below.
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                               10000);
    }

    QTcpSocket socket;
    bool bConnected = false;
};

class ProjectServer : public ::testing::Test
{
protected:
    void SetUp() override { start(); }

    // A test may call start again. The new server replaces the one SetUp made, and adjust runs
    // after the defaults, so it can shorten timeouts or limits. The state folder is made first
    // because the database and the log live there.
    void start(const std::function<void(TServerOptions &)> &adjust = {})
    {
        TServerOptions options;
        options.sRoot = share.Root();
        options.sDbFile = share.Path(u"state/projectd.db"_s);
        options.sLogFile = share.Path(u"state/projectd.log"_s);
        QDir().mkpath(share.Path(u"state"_s));
        if (adjust)
            adjust(options);
        server = std::make_unique<TProjectServer>(options);
        QString error;
        ASSERT_TRUE(server->Start(error)) << error.toStdString();
    }

    // from sets the client's local address, so the server sees it as a different host. The share
    // root lets the client turn absolute page paths into paths within a subfolder.
    std::unique_ptr<TFerruleClient> client(const QHostAddress &from = QHostAddress())
    {
        auto c = std::make_unique<TFerruleClient>();
        tl::TServerSettings settings;
        settings.sHost = u"127.0.0.1"_s;
        settings.iPort = server->Port();
        settings.sServerRoot = share.Root();
        settings.iReplyTimeout = 10;
        c->ApplySettings(settings);
        if (!from.isNull())
            c->LineClient().SetLocalAddress(from);
        return c;
    }

    // Rereads the whole log on each call, so checks see everything written so far.
    QString log() const
    {
        return QString::fromUtf8(tltest::readFile(share.Path(u"state/projectd.log"_s)));
    }

    tltest::TShareFolder share;
    std::unique_ptr<TProjectServer> server;
};

// The store is keyed by share-relative paths with forward slashes, though the client sent
// 'pages\\about.htm'. The log lines show the peer address and each request followed by its reply.
TEST_F(ProjectServer, OpenSaveCloseAsTheServiceStoresThem)
{
    const QString page = share.Page(u"Website/German/pages/about.htm"_s);
    const QByteArray before = tltest::readFile(page);
    auto translator = client();
    ASSERT_EQ(translator->OpenServerPage(page), TServerOutcome::Done)
        << translator->LastError.toStdString();
    // The backup folder is derived from the share root and the project: root +
    // '/Website/%System/Backup'.
    EXPECT_EQ(translator->BackupFolder, share.Root() + u"/Website/%System/Backup"_s);

    const auto holder = server->Store().Holder(u"Website/German/pages/about.htm"_s);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->holder.sAddress, u"127.0.0.1"_s);
    EXPECT_EQ(holder->holder.sKind, u"TL"_s);

    ASSERT_EQ(translator->ReportServerPageSaved(page), TServerOutcome::Done);
    const auto status = server->Store().Status(u"Website/German/pages/about.htm"_s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->sStatus, u"1"_s);
    EXPECT_EQ(status->holder.sKind, u"TL"_s);
    // The stored time is UTC and must lie within a minute of now.
    EXPECT_LE(std::abs(status->time.secsTo(QDateTime::currentDateTimeUtc())), 60);

    ASSERT_EQ(translator->CloseServerPage(page), TServerOutcome::Done);
    EXPECT_FALSE(server->Store().Holder(u"Website/German/pages/about.htm"_s).has_value());
    EXPECT_EQ(tltest::readFile(page), before) << "the service never changes a page";

    const QString text = log();
    for (const QString &expected :
         {u"127.0.0.1:"_s, u"login <1><Website><German><TL> -> OK Logged in"_s,
          u"check_out <2><pages\\about.htm> -> OK Checked out"_s,
          u"set_file_status <4><pages\\about.htm><><><1> -> OK Status stored"_s,
          u"check_in <5><pages\\about.htm> -> OK Checked in"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    }
}

TEST_F(ProjectServer, TwoClientsCompeteForOnePage)
{
    const QString page = share.Page(u"Website/German/index.htm"_s);
    auto first = client();
    auto second = client(QHostAddress(u"127.0.0.2"_s));
    ASSERT_EQ(first->OpenServerPage(page), TServerOutcome::Done);
    ASSERT_EQ(second->OpenServerPage(page), TServerOutcome::Failed);
    EXPECT_TRUE(second->LastError.startsWith(u"'index.htm' is checked out by "_s))
        << second->LastError.toStdString();
    // Either holder form is accepted: with a name before the address, or the address alone.
    EXPECT_TRUE(second->LastError.contains(u"(127.0.0.1, TL) since "_s) ||
                second->LastError.contains(u"127.0.0.1 (TL) since "_s))
        << second->LastError.toStdString();
    // The loser cannot release it either.
    EXPECT_EQ(second->CloseServerPage(page), TServerOutcome::Failed);
    EXPECT_TRUE(second->LastError.endsWith(u"only its holder can check it in"_s));

    ASSERT_EQ(first->CloseServerPage(page), TServerOutcome::Done);
    EXPECT_EQ(second->OpenServerPage(page), TServerOutcome::Done);
    // Once released, the page goes to the second client, and the store records its address.
    EXPECT_EQ(server->Store().Holder(u"Website/German/index.htm"_s)->holder.sAddress,
              u"127.0.0.2"_s);
}

// Same host but a different client kind is a different holder. The manager can neither check out
// nor set the status of the translator's page, yet it can set the status of a page nobody holds.
TEST_F(ProjectServer, ProjectManagerOnTheSameHostIsAnotherHolder)
{
    auto translator = client();
    ASSERT_TRUE(translator->Connect());
    ASSERT_TRUE(translator->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
    ASSERT_TRUE(translator->CheckOut(u"index.htm"_s));
    auto manager = client();
    ASSERT_TRUE(manager->Connect());
    ASSERT_TRUE(manager->Login(u"Website"_s, u"German"_s, tl::TClientKind::ProjectManager));
    EXPECT_FALSE(manager->CheckOut(u"index.htm"_s));
    EXPECT_FALSE(manager->SetFileStatus(u"index.htm"_s, QString(), QString(), u"2"_s));
    EXPECT_TRUE(manager->SetFileStatus(u"pages/about.htm"_s, QString(), QString(), u"2"_s));
}

// A connection closed without logout keeps its check-outs. A new connection from the same address
// and kind is taken as the same holder and may check the page in.
TEST_F(ProjectServer, DroppedConnectionKeepsItsCheckOutsForTheSameHost)
{
    auto first = client();
    ASSERT_TRUE(first->Connect());
    ASSERT_TRUE(first->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
    ASSERT_TRUE(first->CheckOut(u"index.htm"_s));
    first->LineClient().Close(); // no logout, no check-in: a crash of the client
    first.reset();
    // Waits until the server has noticed the closed socket, so the check below sees what a
    // disconnect leaves behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->ConnectionCount() == 0; }, 5000));
    ASSERT_TRUE(server->Store().Holder(u"Website/German/index.htm"_s).has_value());

    auto again = client();
    ASSERT_TRUE(again->Connect());
    ASSERT_TRUE(again->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
    EXPECT_TRUE(again->CheckOut(u"index.htm"_s));
    // value(0) gives an empty string when no reply came, so the test fails instead of reading out
    // of range.
    EXPECT_EQ(again->LineClient().Replies.value(0).contains(u"Already checked out by you"_s), true);
    EXPECT_TRUE(again->CheckIn(u"index.htm"_s));
    EXPECT_FALSE(server->Store().Holder(u"Website/German/index.htm"_s).has_value());
}

struct TRefusalRow
{
    const char *name;
    QByteArray sRequest; // after a login to Website/German, unless it is a login itself
    QByteArray sReplyStart;
};

void PrintTo(const TRefusalRow &row, std::ostream *os)
{
    *os << row.name;
}

class ProjectServerRefusal : public ProjectServer, public ::testing::WithParamInterface<TRefusalRow>
{
};

// After every refusal the same connection must still work. The reply must have exactly four
// fields, so no quoted text split it. The check_out with sequence 50 must succeed, and the store
// must list one page, so the refused request checked nothing out.
TEST_P(ProjectServerRefusal, AnswersWithAnErrorAndGoesOn)
{
    TRawClient raw(server->Port());
    ASSERT_TRUE(raw.bConnected);
    raw.Send("login <1><Website><German><TL>\r\n");
    ASSERT_TRUE(raw.Line().startsWith("<1><0><OK>"));
    raw.Send(GetParam().sRequest + "\r\n");
    const QByteArray reply = raw.Line();
    EXPECT_TRUE(reply.startsWith(GetParam().sReplyStart)) << reply.toStdString();
    EXPECT_EQ(reply.count('<'), 4) << reply.toStdString();
    raw.Send("check_out <50><index.htm>\r\n");
    EXPECT_EQ(raw.Line(), "<50><0><OK><Checked out>");
    EXPECT_TRUE(server->Store().List().size() == 1);
}

// Lines that cannot be parsed are answered with the salvaged sequence: '0' when there are no
// fields, and '2' in the binary row, where '<2>' follows junk bytes. Length 9 keeps that row's NUL
// byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectServerRefusal,
    ::testing::Values(
        TRefusalRow{"unknown_project", "login <2><Intranet><German><TL>",
                    "<2><0><ERROR><Unknown project 'Intranet'>"},
        TRefusalRow{"unknown_subfolder", "login <2><Website><Dutch><TL>",
                    "<2><0><ERROR><Unknown subfolder 'Dutch' in project 'Website'>"},
        TRefusalRow{"kind_not_two_letters", "login <2><Website><German><TLX>",
                    "<2><0><ERROR><The client kind must be two letters"},
        TRefusalRow{"login_arguments_missing", "login <2><Website>", "<2><0><ERROR><login needs"},
        TRefusalRow{"leaving_the_subfolder", "check_out <2><..\\French\\index.htm>",
                    "<2><0><ERROR><Paths may not leave the subfolder"},
        TRefusalRow{"absolute", "check_out <2></etc/passwd>",
                    "<2><0><ERROR><Absolute paths are refused"},
        TRefusalRow{"link_out", "check_out <2><leak.htm>",
                    "<2><0><ERROR><Paths may not leave the shared folder"},
        TRefusalRow{"missing_page", "check_out <2><nothing.htm>",
                    "<2><0><ERROR><No such page: nothing.htm>"},
        TRefusalRow{"status_arguments_missing", "set_file_status <2><index.htm><1>",
                    "<2><0><ERROR><set_file_status needs 4 argument(s)>"},
        TRefusalRow{"unknown_command", "delete <2><index.htm>",
                    "<2><0><ERROR><Unknown command 'delete'>"},
        TRefusalRow{"no_fields", "check_out index.htm", "<0><0><ERROR><Bad request"},
        TRefusalRow{"binary", QByteArray("\x01\x02\xff\0<2>zz", 9), "<2><0><ERROR><Bad request"},
        TRefusalRow{"half_field", "check_out <2><index.htm", "<2><0><ERROR><Bad request"}),
    tltest::TRowName());

// Several requests in one write are answered in order. The lower-case kind 'tl' is reported as TL,
// and logout returns the connection to the not-logged-in state.
TEST_F(ProjectServer, CommandsBeforeLoginAreRefused)
{
    TRawClient raw(server->Port());
    raw.Send("check_out <1><index.htm>\r\n");
    EXPECT_EQ(raw.Line(), "<1><0><ERROR><Not logged in: send login first>");
    raw.Send("login <2><Website><German><tl>\r\nlogout <3>\r\ncheck_in <4><index.htm>\r\n");
    EXPECT_TRUE(raw.Line().startsWith("<2><0><OK><Logged in to project 'Website', subfolder "
                                      "'German' as TL>"));
    EXPECT_EQ(raw.Line(), "<3><0><OK><Logged out>");
    EXPECT_EQ(raw.Line(), "<4><0><ERROR><Not logged in: send login first>");
}

// Sequences run login 1, two check-outs 2 and 3, list 4. In each reply line the second field is 1
// while more lines follow and 0 on the last one. The first line gives the count, then one line
// follows per page.
TEST_F(ProjectServer, ListIsAMultiLineReply)
{
    auto c = client();
    ASSERT_TRUE(c->Connect());
    ASSERT_TRUE(c->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
    ASSERT_TRUE(c->CheckOut(u"index.htm"_s));
    ASSERT_TRUE(c->CheckOut(u"pages\\about.htm"_s));
    ASSERT_TRUE(c->LineClient().SendCommand(u"list"_s, QString()));
    const QStringList &replies = c->LineClient().Replies;
    ASSERT_EQ(replies.size(), 3);
    EXPECT_EQ(replies.at(0), u"<4><1><OK><2 page(s) checked out>"_s);
    EXPECT_TRUE(replies.at(1).startsWith(u"<4><1><index.htm><localhost (127.0.0.1, TL)><"_s) ||
                replies.at(1).startsWith(u"<4><1><index.htm><127.0.0.1 (TL)><"_s))
        << replies.at(1).toStdString();
    EXPECT_TRUE(replies.at(2).startsWith(u"<4><0><pages\\about.htm>"_s));
}

// 20000 bytes with no line end get a reply with sequence 0, since no line was complete, and then
// the server closes the connection.
TEST_F(ProjectServer, OversizeLineIsAnsweredAndCut)
{
    TRawClient raw(server->Port());
    raw.Send("check_out <1><" + QByteArray(20000, 'a'));
    EXPECT_EQ(raw.Line(), "<0><0><ERROR><Bad request: the line is too long>");
    EXPECT_TRUE(raw.WaitClosed());
    EXPECT_TRUE(log().contains(u"closed: line too long"_s));
}

// Twenty unparseable lines in one write are enough for the server to close the connection.
TEST_F(ProjectServer, ARunOfBadRequestsIsCut)
{
    TRawClient raw(server->Port());
    QByteArray junk;
    for (int i = 0; i < 20; ++i)
        junk += "junk\r\n";
    raw.Send(junk);
    EXPECT_TRUE(raw.WaitClosed());
    EXPECT_TRUE(log().contains(u"closed: too many bad requests"_s));
}

// Each round sends a burst of about 700 KB and pauses 10 ms so the server can run. Rounds stop
// once the server has cut the client off, at most 200 of them. The fresh client's login then shows
// the server kept serving others.
TEST_F(ProjectServer, ClientThatNeverReadsIsCutAndOthersGoOn)
{
    TRawClient greedy(server->Port());
    // Requests whose replies pile up unread; the socket takes no more than it must.
    greedy.socket.setReadBufferSize(1);
    // Each refused login echoes its long project name, so the replies are as big as the requests.
    const QByteArray name(7000, 'p');
    QByteArray burst;
    for (int i = 0; i < 100; ++i)
        burst += "login <" + QByteArray::number(i) + "><" + name + "><S><TL>\r\n";
    for (int round = 0; round < 200 && greedy.socket.state() == QAbstractSocket::ConnectedState &&
                        !log().contains(u"closed: replies left unread"_s);
         ++round) {
        greedy.Send(burst);
        QTest::qWait(10);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log().contains(u"closed: replies left unread"_s); }, 20000));
    auto other = client();
    ASSERT_TRUE(other->Connect());
    EXPECT_TRUE(other->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
}

TEST_F(ProjectServer, HalfLineAndSilenceEndInTheIdleTimeout)
{
    // Replaces the SetUp server with one whose idle timeout is 300 ms. An unfinished line does not
    // count as a request: it is never logged, and the connection still ends as idle.
    start([](TServerOptions &o) { o.iIdleTimeoutMsecs = 300; });
    TRawClient raw(server->Port());
    raw.Send("check_out <1><ind");
    EXPECT_TRUE(raw.WaitClosed());
    EXPECT_TRUE(log().contains(u"closed: idle"_s));
    EXPECT_FALSE(log().contains(u"check_out <1>"_s));
}

// Worked example: a soft limit raised to a hard limit of 4096 gives min(2000, (4096 - 200) / 2) =
// 1948 connections, keeping 200 descriptors spare. The limit is read again because the setrlimit
// result is not checked.
TEST_F(ProjectServer, ThousandsOfIdleConnectionsLeaveRoomForWork)
{
    // This process holds both ends of every connection.
    rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    const int count = int(std::min<rlim_t>(2000, (limit.rlim_cur - 200) / 2));
    ASSERT_GE(count, 100);

    // A 15 s idle timeout lets every connection, the worker's included, be closed before the final
    // 60 s wait ends.
    start([](TServerOptions &o) { o.iIdleTimeoutMsecs = 15000; });
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < count; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server->Port());
    }
    // The count reaches the target only once the server has accepted every idle socket.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->ConnectionCount() == count; }, 60000))
        << server->ConnectionCount();

    auto worker = client();
    ASSERT_TRUE(worker->Connect());
    EXPECT_TRUE(worker->Login(u"Website"_s, u"German"_s, tl::TClientKind::Transloom));
    EXPECT_TRUE(worker->CheckOut(u"index.htm"_s));

    ASSERT_TRUE(QTest::qWaitFor([&] { return server->ConnectionCount() == 0; }, 60000))
        << server->ConnectionCount();
}

TEST_F(ProjectServer, ConnectionsBeyondTheLimitAreRefused)
{
    // With a limit of two, the third connection is accepted by the system and then closed by the
    // server, which logs the refusal. The first connection keeps working.
    start([](TServerOptions &o) { o.iMaxConnections = 2; });
    TRawClient a(server->Port()), b(server->Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->ConnectionCount() == 2; }, 5000));
    TRawClient c(server->Port());
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_TRUE(log().contains(u"refused: too many connections"_s));
    a.Send("logout <1>\r\n");
    EXPECT_EQ(a.Line(), "<1><0><OK><Logged out>");
}

// IsAllowed needs no Start. Loopback in both families is always allowed, and an IPv4-mapped IPv6
// address is matched against the IPv4 networks.
TEST(ProjectServerNetworks, LoopbackAndAllowedNetworksOnly)
{
    TServerOptions options;
    options.tsAllow = {QHostAddress::parseSubnet(u"192.168.10.0/24"_s),
                       QHostAddress::parseSubnet(u"fd00:1::/64"_s)};
    const TProjectServer server(options);
    EXPECT_TRUE(server.IsAllowed(QHostAddress(u"127.0.0.1"_s)));
    EXPECT_TRUE(server.IsAllowed(QHostAddress(u"::1"_s)));
    EXPECT_TRUE(server.IsAllowed(QHostAddress(u"192.168.10.77"_s)));
    EXPECT_TRUE(server.IsAllowed(QHostAddress(u"::ffff:192.168.10.77"_s)));
    EXPECT_TRUE(server.IsAllowed(QHostAddress(u"fd00:1::5"_s)));
    EXPECT_FALSE(server.IsAllowed(QHostAddress(u"192.168.11.1"_s)));
    EXPECT_FALSE(server.IsAllowed(QHostAddress(u"::ffff:10.0.0.1"_s)));
    EXPECT_FALSE(server.IsAllowed(QHostAddress(u"fd00:2::5"_s)));
}

// A missing root folder makes Start fail with a reason, not the constructor.
TEST(ProjectServerStart, MissingFolderIsReported)
{
    QTemporaryDir dir;
    TServerOptions options;
    options.sRoot = dir.filePath(u"missing"_s);
    options.sDbFile = dir.filePath(u"x.db"_s);
    TProjectServer server(options);
    QString error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_TRUE(error.startsWith(u"The shared folder does not exist"_s));
}

} // namespace
