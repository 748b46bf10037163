// transloom-projectd as an administrator runs it: start, crash, restart, --list, --release.

#include "googletest.h"
#include "tstShareFixture.h"

#include "clsFerruleClient.h"
#include "libNetSettings.h"
#include "libServiceCommand.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <sys/resource.h>

namespace {

using namespace Qt::StringLiterals;
using tl::TClientKind;
using tl::TFerruleClient;
using tl::projectd::ParseCommandLine;
using tl::projectd::TCommandLine;

// Path of the service executable under test, taken from the TL_PROJECTD_PATH macro.
const QString program = QString::fromUtf8(TL_PROJECTD_PATH);

class ProjectdProgram : public ::testing::Test
{
protected:
    // The service and the --list and --release runs are all given this database path, so they
    // share one state.
    QString db() const { return share.Path(u"var/projectd.db"_s); }

    // Starts the service on an ephemeral port; answers the port it reports.
    quint16 start()
    {
        // Port 0 lets the system pick the port, and the service reports it on standard output. If
        // the process never starts, start returns 0. If it exits or the wait ends without the
        // line, captured(1) is empty and toUInt gives 0. Callers therefore check the port, and the
        // wait's result is not needed.
        service = std::make_unique<QProcess>();
        service->setProcessChannelMode(QProcess::SeparateChannels);
        service->start(program, {u"--root"_s, share.Root(), u"--port"_s, u"0"_s, u"--db"_s, db()});
        if (!service->waitForStarted(10000))
            return 0;
        static const QRegularExpression listening(u"listening on 127\\.0\\.0\\.1 port (\\d+)"_s);
        QString output;
        [[maybe_unused]] const bool bStarted = QTest::qWaitFor(
            [&] {
                // Output is collected across polls, because the listening line may arrive in
                // pieces.
                output += QString::fromUtf8(service->readAllStandardOutput());
                return listening.match(output).hasMatch() ||
                       service->state() == QProcess::NotRunning;
            },
            20000);
        return quint16(listening.match(output).captured(1).toUInt());
    }

    std::unique_ptr<TFerruleClient> client(quint16 port, const QString &from = QString())
    {
        auto c = std::make_unique<TFerruleClient>();
        c->ApplySettings({u"127.0.0.1"_s, port, share.Root(), 10});
        if (!from.isEmpty())
            c->LineClient().SetLocalAddress(QHostAddress(from));
        return c;
    }

    // Runs the program to its end: exit status and output.
    static std::pair<int, QString> run(const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return {p.exitCode(),
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

    tltest::TShareFolder share;
    std::unique_ptr<QProcess> service;
};

TEST_F(ProjectdProgram, CheckOutSurvivesACrashOfTheService)
{
    quint16 port = start();
    ASSERT_NE(port, 0);
    auto translator = client(port);
    ASSERT_EQ(translator->OpenServerPage(share.Page(u"Website/German/index.htm"_s)),
              tl::TServerOutcome::Done)
        << translator->LastError.toStdString();

    service->kill(); // SIGKILL: no chance to close anything
    ASSERT_TRUE(service->waitForFinished(10000));
    // Waits until the client sees the dead connection before it is pointed at the restarted
    // service.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !translator->IsConnected(); }, 10000));

    // The check-out made before the kill is read back from the database by the new process. The
    // translator keeps its address and kind, so it may still check the page in.
    port = start();
    ASSERT_NE(port, 0);
    translator->ApplySettings({u"127.0.0.1"_s, port, share.Root(), 10});
    auto other = client(port, u"127.0.0.2"_s);
    EXPECT_EQ(other->OpenServerPage(share.Page(u"Website/German/index.htm"_s)),
              tl::TServerOutcome::Failed);
    EXPECT_TRUE(other->LastError.contains(u"is checked out by"_s))
        << other->LastError.toStdString();

    EXPECT_EQ(translator->CloseServerPage(share.Page(u"Website/German/index.htm"_s)),
              tl::TServerOutcome::Done)
        << translator->LastError.toStdString();
    EXPECT_EQ(other->OpenServerPage(share.Page(u"Website/German/index.htm"_s)),
              tl::TServerOutcome::Done);
    // terminate sends SIGTERM, which the service must answer with a normal exit and code 0.
    service->terminate();
    EXPECT_TRUE(service->waitForFinished(10000));
    EXPECT_EQ(service->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service->exitCode(), 0);
}

TEST_F(ProjectdProgram, ListAndReleaseByTheAdministrator)
{
    const quint16 port = start();
    ASSERT_NE(port, 0);
    auto translator = client(port);
    ASSERT_EQ(translator->OpenServerPage(share.Page(u"Website/German/pages/about.htm"_s)),
              tl::TServerOutcome::Done);

    // Each listing line starts with the key and a tab, followed by holder details such as the
    // address.
    auto [listed, listing] = run({u"--list"_s, u"--db"_s, db()});
    EXPECT_EQ(listed, 0) << listing.toStdString();
    EXPECT_TRUE(listing.startsWith(u"Website/German/pages/about.htm\t"_s)) << listing.toStdString();
    EXPECT_TRUE(listing.contains(u"127.0.0.1"_s));

    // A key with backslashes is accepted and reported in slash form. A second release of the same
    // key exits with 1.
    auto [released, message] =
        run({u"--release"_s, u"Website\\German\\pages\\about.htm"_s, u"--db"_s, db()});
    EXPECT_EQ(released, 0) << message.toStdString();
    EXPECT_TRUE(message.startsWith(u"Released Website/German/pages/about.htm (checked out by "_s))
        << message.toStdString();

    auto [again, notHeld] =
        run({u"--release"_s, u"Website/German/pages/about.htm"_s, u"--db"_s, db()});
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(notHeld.contains(u"is not checked out"_s));

    auto [empty, nothing] = run({u"--list"_s, u"--db"_s, db()});
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(nothing.trimmed(), u"No page is checked out."_s);

    // The released page is free for someone else while its old holder's window still has it.
    auto other = client(port, u"127.0.0.2"_s);
    EXPECT_EQ(other->OpenServerPage(share.Page(u"Website/German/pages/about.htm"_s)),
              tl::TServerOutcome::Done);
    service->terminate();
    service->waitForFinished(10000);
}

TEST_F(ProjectdProgram, UsageErrorsExplainThemselves)
{
    // Exit code 2 marks a usage error and prints the usage text, while a missing shared folder
    // exits with 1.
    auto [noRoot, text] = run({u"--port"_s, u"7411"_s});
    EXPECT_EQ(noRoot, 2);
    EXPECT_TRUE(text.contains(u"--root DIR and --port N are needed"_s));
    EXPECT_TRUE(text.contains(u"Usage:"_s));

    auto [missing, missingText] =
        run({u"--root"_s, share.Path(u"nowhere"_s), u"--port"_s, u"0"_s, u"--db"_s, db()});
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(missingText.contains(u"The shared folder does not exist"_s));
}

struct TArgsRow
{
    const char *name;
    QStringList tsArgs;
    QString sErrorStart; // empty: accepted
};

void PrintTo(const TArgsRow &row, std::ostream *os)
{
    *os << row.name;
}

class ProjectdArguments : public ::testing::TestWithParam<TArgsRow>
{
};

// ParseCommandLine takes the whole argument list, program name first, as in argv.
TEST_P(ProjectdArguments, AreCheckedBeforeAnythingStarts)
{
    TCommandLine command;
    QString error;
    const bool bOk =
        ParseCommandLine(QStringList{u"transloom-projectd"_s} + GetParam().tsArgs, command, error);
    EXPECT_EQ(bOk, GetParam().sErrorStart.isEmpty()) << error.toStdString();
    EXPECT_TRUE(error.startsWith(GetParam().sErrorStart)) << error.toStdString();
}

// A non-loopback --listen needs at least one --allow. --allow takes comma lists and may repeat. A
// /33 prefix, a port over 65535, a host name for --listen and an idle timeout of 0 are refused.
// '/' is refused as a --release target.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectdArguments,
    ::testing::Values(
        TArgsRow{"local", {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"7411"_s}, QString()},
        TArgsRow{"network_with_allow",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"7411"_s, u"--listen"_s, u"0.0.0.0"_s,
                  u"--allow"_s, u"192.168.10.0/24,10.1.0.0/16"_s, u"--allow"_s, u"192.168.20.5"_s},
                 QString()},
        TArgsRow{"network_without_allow",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"7411"_s, u"--listen"_s, u"0.0.0.0"_s},
                 u"--listen 0.0.0.0 opens the service to a network"_s},
        TArgsRow{"bad_network",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"7411"_s, u"--listen"_s, u"::"_s,
                  u"--allow"_s, u"192.168.10.0/33"_s},
                 u"--allow needs networks"_s},
        TArgsRow{"bad_port",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"70000"_s},
                 u"--port needs a number"_s},
        TArgsRow{"bad_listen",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"1"_s, u"--listen"_s, u"server.lan"_s},
                 u"--listen needs an IP address"_s},
        TArgsRow{"bad_idle",
                 {u"--root"_s, u"/srv/p"_s, u"--port"_s, u"1"_s, u"--idle-timeout"_s, u"0"_s},
                 u"--idle-timeout needs"_s},
        TArgsRow{"list", {u"--list"_s, u"--db"_s, u"/tmp/x.db"_s}, QString()},
        TArgsRow{"release_nothing", {u"--release"_s, u"/"_s}, u"--release needs"_s},
        TArgsRow{"stray_argument", {u"--list"_s, u"extra"_s}, u"unexpected argument"_s},
        TArgsRow{"unknown_option", {u"--lst"_s}, u"Unknown option"_s}),
    tltest::TRowName());

// --idle-timeout is given in seconds: 600 becomes 600000 ms. The log file defaults to
// transloom-projectd.log in the database's folder.
TEST(ProjectdArgumentValues, NetworksTimeoutsAndLogBesideTheDatabase)
{
    TCommandLine command;
    QString error;
    ASSERT_TRUE(ParseCommandLine({u"transloom-projectd"_s, u"--root"_s, u"/srv/p"_s, u"--port"_s,
                                  u"7411"_s, u"--listen"_s, u"192.168.10.2"_s, u"--allow"_s,
                                  u"192.168.10.0/24"_s, u"--db"_s, u"/var/lib/p/state.db"_s,
                                  u"--idle-timeout"_s, u"600"_s, u"--max-connections"_s, u"50"_s},
                                 command, error));
    const auto &o = command.options;
    EXPECT_EQ(o.vListen, QHostAddress(u"192.168.10.2"_s));
    ASSERT_EQ(o.tsAllow.size(), 1);
    EXPECT_EQ(o.tsAllow.at(0).second, 24);
    EXPECT_EQ(o.iIdleTimeoutMsecs, 600000);
    EXPECT_EQ(o.iMaxConnections, 50);
    EXPECT_EQ(o.sLogFile, u"/var/lib/p/transloom-projectd.log"_s);
    EXPECT_EQ(o.iPort, 7411);
}

TEST(ProjectdLimits, OpenFileLimitIsRaisedToTheHardLimit)
{
    // RaiseOpenFileLimit sets the soft limit to the hard one and returns the new soft value.
    const qint64 raised = tl::projectd::RaiseOpenFileLimit();
    rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
    EXPECT_EQ(raised, qint64(limit.rlim_cur));
}

} // namespace
