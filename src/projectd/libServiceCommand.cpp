/*
 * Reads the command line into a TCommandLine and runs one of five modes: help, version, listing or
 * releasing check-outs straight in the database, or serving. ParseCommandLine fills the database
 * path for every mode, returns early for help, version, list and release, and checks root, port,
 * listen address, networks and limits only for serving. RunCommand creates the database folder
 * before serving; serve raises the open-file limit, caps the connections to fit it, routes SIGTERM
 * and SIGINT into the event loop, starts the server and runs the loop until it quits.
 */
#include "libServiceCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

// Descriptors kept free for the database, the log, the listening socket and the resolver.
constexpr qint64 iReservedFiles = 64;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool parseNetwork(const QString &text, QPair<QHostAddress, int> &network)
{
    QString cidr = text.trimmed();
    if (!cidr.contains(u'/')) {
        const QHostAddress single(cidr);
        if (single.isNull())
            return false;
        cidr += single.protocol() == QAbstractSocket::IPv6Protocol ? u"/128"_s : u"/32"_s;
    }
    network = QHostAddress::parseSubnet(cidr);
    return !network.first.isNull() && network.second >= 0;
}

// Both bounds are inclusive; text that is not a whole number fails through bNumber.
bool parseInteger(const QString &text, qint64 min, qint64 max, qint64 &value)
{
    bool bNumber = false;
    value = text.toLongLong(&bNumber);
    return bNumber && value >= min && value <= max;
}

// Turns SIGTERM and SIGINT into a clean end of the event loop.
int signalPipe[2] = {-1, -1};

// Does nothing but write one byte; the quit happens later on the event loop, when the notifier
// sees the byte.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void quitOnSignals()
{
    // Without the pair no handler is installed, and SIGTERM and SIGINT keep their default action
    // of ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c = 0;
        // Reads the byte so the notifier does not fire again for it.
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by these signals are restarted rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A log or a terminal that went away must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
}

// With seconds, for the operator's listing and release messages.
QString since(const QDateTime &time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss t"_s);
}

// Works on the database alone, without the server; List() with no prefix gives every project's
// check-outs.
int listCheckouts(const TServerOptions &options)
{
    TCheckoutStore store;
    if (!store.Open(options.sDbFile)) {
        err() << "transloom-projectd: " << store.LastError() << Qt::endl;
        return 1;
    }
    const QList<TCheckout> list = store.List();
    if (list.isEmpty()) {
        out() << "No page is checked out." << Qt::endl;
        return 0;
    }
    for (const TCheckout &c : list)
        out() << c.sPath << '\t' << c.holder.Describe() << '\t' << since(c.since) << '\n';
    out().flush();
    return 0;
}

// The key is normalised first, so a path typed with either separator matches. Done reports the
// former holder; AlreadyDone means nothing was held and exits with 1; any other result prints the
// store's error.
int releaseCheckout(const TServerOptions &options, const QString &path)
{
    TCheckoutStore store;
    if (!store.Open(options.sDbFile)) {
        err() << "transloom-projectd: " << store.LastError() << Qt::endl;
        return 1;
    }
    const QString key = TShareRoot::NormaliseKey(path);
    TCheckout released;
    switch (store.Release(key, released)) {
    case TCheckoutStore::TResult::Done:
        out() << "Released " << key << " (checked out by " << released.holder.Describe()
              << " since " << since(released.since) << ")." << Qt::endl;
        return 0;
    case TCheckoutStore::TResult::AlreadyDone:
        err() << "transloom-projectd: " << key << " is not checked out." << Qt::endl;
        return 1;
    default:
        err() << "transloom-projectd: " << store.LastError() << Qt::endl;
        return 1;
    }
}

// With an open-file limit of 1024 and 4096 connections asked for, the cap becomes 960; a limit of
// 50 still leaves 1. A negative answer (limit unreadable) leaves the option as given.
int serve(TServerOptions options)
{
    const qint64 files = RaiseOpenFileLimit();
    if (files > 0 && options.iMaxConnections > files - iReservedFiles)
        options.iMaxConnections = int(std::max<qint64>(files - iReservedFiles, 1));
    // Hooked before the server starts, so a signal during start-up already ends the loop cleanly.
    quitOnSignals();

    TProjectServer server(options);
    QString error;
    if (!server.Start(error)) {
        err() << "transloom-projectd: " << error << Qt::endl;
        return 1;
    }
    out() << "transloom-projectd: listening on " << server.Address().toString() << " port "
          << server.Port() << "; shared folder " << options.sRoot << "; database "
          << options.sDbFile << "; log " << options.sLogFile << "; at most "
          << options.iMaxConnections << " connections" << Qt::endl;
    // Returns when the signal notifier calls quit.
    return QCoreApplication::exec();
}

} // namespace

// The default database path is filled in when the text is built.
QString UsageText()
{
    return u"Usage:\n"
           "  transloom-projectd --root DIR --port N [--listen ADDRESS --allow CIDR...]\n"
           "                     [--db FILE] [--log FILE] [--idle-timeout SECONDS]\n"
           "                     [--max-connections N]\n"
           "  transloom-projectd --list [--db FILE]\n"
           "  transloom-projectd --release PATH [--db FILE]\n"
           "\n"
           "Serves check-outs of the pages in the shared project folder DIR (projects are its\n"
           "first-level folders, subfolders the second level) to Transloom and the project\n"
           "manager on the line protocol. Listens on 127.0.0.1 unless --listen names another\n"
           "address; clients outside this machine are served only from the networks named by\n"
           "--allow (for example 192.168.10.0/24; repeat it or separate networks by commas).\n"
           "\n"
           "  --db FILE             check-outs and statuses (SQLite); default:\n"
           "                        "_s +
           DefaultDatabaseFile() +
           u"\n"
           "  --log FILE            every request with time and peer; default: beside the\n"
           "                        database, transloom-projectd.log\n"
           "  --idle-timeout SECONDS  close connections silent this long (default 3600)\n"
           "  --max-connections N   (default 4096, less if the open-file limit is lower)\n"
           "  --list                print the check-outs: path, holder, since\n"
           "  --release PATH        release a check-out whoever holds it (PATH as --list\n"
           "                        prints it: project/subfolder/page)\n"_s;
}

// Under the current user's generic data folder.
QString DefaultDatabaseFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           u"/Quillmarsh/transloom-projectd/projectd.db"_s;
}

bool ParseCommandLine(const QStringList &arguments, TCommandLine &command, QString &error)
{
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-root" works like "--root".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption root(u"root"_s, QString(), u"DIR"_s);
    const QCommandLineOption port(u"port"_s, QString(), u"N"_s);
    const QCommandLineOption listen(u"listen"_s, QString(), u"ADDRESS"_s);
    const QCommandLineOption allow(u"allow"_s, QString(), u"CIDR"_s);
    const QCommandLineOption db(u"db"_s, QString(), u"FILE"_s);
    const QCommandLineOption log(u"log"_s, QString(), u"FILE"_s);
    const QCommandLineOption idle(u"idle-timeout"_s, QString(), u"SECONDS"_s);
    const QCommandLineOption maxConnections(u"max-connections"_s, QString(), u"N"_s);
    const QCommandLineOption list(u"list"_s, QString());
    const QCommandLineOption release(u"release"_s, QString(), u"PATH"_s);
    const QCommandLineOption help(QStringList{u"help"_s, u"h"_s}, QString());
    const QCommandLineOption version(u"version"_s, QString());
    parser.addOptions(
        {root, port, listen, allow, db, log, idle, maxConnections, list, release, help, version});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = u"unexpected argument: "_s + parser.positionalArguments().first();
        return false;
    }
    TServerOptions &options = command.options;
    // Set before the mode branches, so --list and --release use --db too.
    options.sDbFile = parser.isSet(db) ? parser.value(db) : DefaultDatabaseFile();
    if (parser.isSet(help)) {
        command.mode = TCommandLine::TMode::Help;
        return true;
    }
    if (parser.isSet(version)) {
        command.mode = TCommandLine::TMode::Version;
        return true;
    }
    // The clash is tested before either mode returns early.
    if (parser.isSet(list) && parser.isSet(release)) {
        error = u"--list and --release cannot be combined"_s;
        return false;
    }
    if (parser.isSet(list)) {
        command.mode = TCommandLine::TMode::List;
        return true;
    }
    if (parser.isSet(release)) {
        command.mode = TCommandLine::TMode::Release;
        command.sReleasePath = parser.value(release);
        // A path of separators only, such as "/", normalises to nothing and is refused.
        if (TShareRoot::NormaliseKey(command.sReleasePath).isEmpty()) {
            error = u"--release needs the path of a page"_s;
            return false;
        }
        return true;
    }

    if (!parser.isSet(root) || !parser.isSet(port)) {
        error = u"--root DIR and --port N are needed"_s;
        return false;
    }
    options.sRoot = parser.value(root);
    qint64 number = 0;
    // 0 passes the range check.
    if (!parseInteger(parser.value(port), 0, 65535, number)) {
        error = u"--port needs a number from 0 to 65535, not "_s + parser.value(port);
        return false;
    }
    options.iPort = quint16(number);
    if (parser.isSet(listen)) {
        // Only address text: a host name gives a null address and is refused.
        options.vListen = QHostAddress(parser.value(listen));
        if (options.vListen.isNull()) {
            error = u"--listen needs an IP address, not "_s + parser.value(listen);
            return false;
        }
    }
    for (const QString &value : parser.values(allow)) {
        // Repeated --allow options and comma-separated lists add up into one list.
        for (const QString &item : value.split(u',', Qt::SkipEmptyParts)) {
            QPair<QHostAddress, int> network;
            if (!parseNetwork(item, network)) {
                error = u"--allow needs networks such as 192.168.10.0/24, not "_s + item;
                return false;
            }
            options.tsAllow << network;
        }
    }
    if (!options.vListen.isLoopback() && options.tsAllow.isEmpty()) {
        error = u"--listen "_s + options.vListen.toString() +
                u" opens the service to a network: name the networks it serves with --allow"_s;
        return false;
    }
    if (parser.isSet(idle)) {
        // From 1 second to 7 days; 60 is stored as 60000 ms.
        if (!parseInteger(parser.value(idle), 1, 7 * 24 * 3600, number)) {
            error = u"--idle-timeout needs a number of seconds, not "_s + parser.value(idle);
            return false;
        }
        options.iIdleTimeoutMsecs = number * 1000;
    }
    if (parser.isSet(maxConnections)) {
        if (!parseInteger(parser.value(maxConnections), 1, 1000000, number)) {
            error =
                u"--max-connections needs a positive number, not "_s + parser.value(maxConnections);
            return false;
        }
        options.iMaxConnections = int(number);
    }
    // Placed beside the database, whose path is already settled here.
    options.sLogFile = parser.isSet(log) ? parser.value(log)
                                         : QFileInfo(options.sDbFile).absolutePath() +
                                               u"/transloom-projectd.log"_s;
    command.mode = TCommandLine::TMode::Serve;
    return true;
}

// Raises the soft limit to the hard one and answers the soft limit then in force: the old one if
// raising failed, -1 if it cannot be read, and the largest qint64 when unlimited, so serve's cap
// never applies.
qint64 RaiseOpenFileLimit()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qint64>::max()
                                           : qint64(limit.rlim_cur);
}

// Help, version, list and release return before any folder is made; only serving creates the
// database folder first.
int RunCommand(const TCommandLine &command)
{
    switch (command.mode) {
    case TCommandLine::TMode::Help:
        out() << UsageText();
        out().flush();
        return 0;
    case TCommandLine::TMode::Version:
        out() << "transloom-projectd " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    case TCommandLine::TMode::List:
        return listCheckouts(command.options);
    case TCommandLine::TMode::Release:
        return releaseCheckout(command.options, command.sReleasePath);
    case TCommandLine::TMode::Serve:
        break;
    }
    QDir().mkpath(QFileInfo(command.options.sDbFile).absolutePath());
    return serve(command.options);
}

} // namespace tl::projectd
