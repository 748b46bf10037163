// Load run of transloom-projectd (bench/README.md: project service): the real service as its own
// process on 127.0.0.1, 50 clients (each from its own loopback address, so each is its own
// holder) sending 20,000 commands in all on 100 pages they compete for. Checks that no check-out
// is ever held twice and none is lost, and reports throughput and reply times.

#include "clsCheckoutStore.h"
#include "clsFerruleClient.h"
#include "fileBytes.h"
#include "libNetSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// Each client gets iCommands / iClients = 400 commands, its login included, spread over 100 pages
// that every client picks from, so refusals are expected.
constexpr int iClients = 50;
constexpr int iCommands = 20000;
constexpr int iPages = 100;

// CPU seconds a process has used so far (user + system), from /proc.
double cpuSeconds(qint64 pid)
{
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the closing parenthesis and its space, index 0 is the state field, so 11 and 12 are
    // the utime and stime fields in clock ticks; the sum is divided by the ticks per second. A
    // missing process gives 0.
    const double ticks = double(fields.value(11).toLongLong() + fields.value(12).toLongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

QString pageName(int page)
{
    // Pads to three digits, so page 7 becomes page007.htm; the store check below reads these three
    // digits back.
    return u"page"_s + QString::number(page).rightJustified(3, u'0') + u".htm"_s;
}

// Who holds each page by the replies the clients got.
struct TLedger
{
    std::mutex lock;
    // One slot per page, holding the client index that the replies say holds it, or -1 for nobody;
    // writes happen under lock.
    std::vector<int> holder = std::vector<int>(iPages, -1);
    std::atomic<int> iDoubled{0};
    std::atomic<int> iFailed{0};
};

struct TClientRun
{
    // Every command's time is recorded, whether it succeeded or not, so the total is compared
    // against iCommands.
    std::vector<qint64> latencies; // nanoseconds per command
    int iCheckedOut = 0;
    int iRefused = 0;
    QString sError;
};

void runClient(int index, quint16 port, const QString &root, TLedger &ledger, TClientRun &run)
{
    tl::TFerruleClient client;
    client.ApplySettings({u"127.0.0.1"_s, port, root, 30});
    client.LineClient().SetLocalAddress(QHostAddress(u"127.0.0."_s + QString::number(index + 2)));
    if (!client.Connect()) {
        run.sError = client.LastError;
        ++ledger.iFailed;
        return;
    }
    // A fixed seed per client makes each client's sequence of picked pages the same on every run,
    // though the interleaving between clients is not.
    std::mt19937 random(unsigned(index) * 7919u + 1u);
    std::uniform_int_distribution<int> pick(0, iPages - 1);
    const int budget = iCommands / iClients;
    run.latencies.reserve(size_t(budget));
    QElapsedTimer timer;
    // One timer per client is enough because a client's commands run one after another on its own
    // thread.
    const auto timed = [&](auto &&command) {
        timer.start();
        const bool bOk = command();
        run.latencies.push_back(timer.nsecsElapsed());
        return bOk;
    };

    // A failed login ends this client with its budget unspent, so the command count falls short
    // and the run is skipped.
    if (!timed([&] { return client.Login(u"Load"_s, u"Team"_s, tl::TClientKind::Transloom); })) {
        run.sError = client.LastError;
        ++ledger.iFailed;
        return;
    }
    while (int(run.latencies.size()) < budget) {
        const int page = pick(random);
        const QString name = pageName(page);
        if (!timed([&] { return client.CheckOut(name); })) {
            // Only a refusal because another client holds the page is expected; any other error is
            // counted both as failed and as refused.
            if (!client.LastError.contains(u"is checked out by"_s)) {
                run.sError = client.LastError;
                ++ledger.iFailed;
            }
            ++run.iRefused;
            continue;
        }
        ++run.iCheckedOut;
        {
            const std::lock_guard guard(ledger.lock);
            // The service granting a page that the ledger gives to another client means two
            // holders at once.
            if (ledger.holder[size_t(page)] != -1 && ledger.holder[size_t(page)] != index)
                ++ledger.iDoubled;
            ledger.holder[size_t(page)] = index;
        }
        if (int(run.latencies.size()) >= budget)
            break; // the budget ends with this page held, which the service must remember
        if (!timed([&] { return client.SetFileStatus(name, {}, {}, u"1"_s); })) {
            run.sError = client.LastError;
            ++ledger.iFailed;
        }
        // SetFileStatus may also use the last command, leaving the page held and recorded in the
        // ledger.
        if (int(run.latencies.size()) >= budget)
            break;
        {
            // Released in the ledger before the service can hand the page to anyone else.
            const std::lock_guard guard(ledger.lock);
            ledger.holder[size_t(page)] = -1;
        }
        // If CheckIn fails, the ledger already says -1 while the service may still hold the page,
        // which the store check counts as lost.
        if (!timed([&] { return client.CheckIn(name); })) {
            run.sError = client.LastError;
            ++ledger.iFailed;
        }
    }
    client.LineClient().Close();
}

void LoadRun(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString root = dir.filePath(u"Marshal Projects"_s);
        for (int i = 0; i < iPages; ++i)
            tltest::writeBytes(root + u"/Load/Team/"_s + pageName(i),
                               "<html><body><p>Page.</p></body></html>");
        const QString db = dir.filePath(u"projectd.db"_s);

        QProcess service;
        // Port 0 lets the service choose; the chosen port is read from its output.
        service.start(QString::fromUtf8(TL_PROJECTD_PATH),
                      {u"--root"_s, root, u"--port"_s, u"0"_s, u"--db"_s, db});
        static const QRegularExpression listening(u"port (\\d+)"_s);
        QString output;
        // Reads output until "port N" appears or 20 seconds pass with nothing new; no match leaves
        // the port at 0.
        while (!listening.match(output).hasMatch() && service.waitForReadyRead(20000))
            output += QString::fromUtf8(service.readAllStandardOutput());
        const quint16 port = quint16(listening.match(output).captured(1).toUInt());
        if (port == 0) {
            state.SkipWithError("the service did not start");
            return;
        }

        TLedger ledger;
        std::vector<TClientRun> runs(iClients);
        std::vector<QThread *> threads;
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < iClients; ++i) {
            // Each thread writes only its own runs slot, so only the ledger is shared.
            threads.push_back(QThread::create(runClient, i, port, root, std::ref(ledger),
                                              std::ref(runs[size_t(i)])));
            threads.back()->start();
        }
        // The wall time covers everything from the first connect to the last client's end.
        for (QThread *thread : threads) {
            thread->wait();
            delete thread;
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);

        // What the service stored against what its replies said.
        int lost = 0;
        {
            tl::projectd::TCheckoutStore store;
            if (!store.Open(db)) {
                state.SkipWithError("the database cannot be read");
                return;
            }
            std::vector<int> stored(iPages, -1);
            for (const auto &checkout : store.List()) {
                // For a path whose third part is page042.htm, mid(4, 3) takes 042, giving page 42.
                const int page = checkout.sPath.section(u'/', 2).mid(4, 3).toInt();
                stored[size_t(page)] = checkout.holder.sAddress.section(u'.', 3).toInt() - 2;
            }
            for (int p = 0; p < iPages; ++p)
                lost += stored[size_t(p)] != ledger.holder[size_t(p)];
        }
        // Read before terminate, while the process's /proc entry still exists.
        const double serviceCpu = cpuSeconds(service.processId());
        service.terminate();
        service.waitForFinished(10000);

        std::vector<qint64> all;
        int checkedOut = 0;
        int refused = 0;
        for (const TClientRun &run : runs) {
            all.insert(all.end(), run.latencies.begin(), run.latencies.end());
            checkedOut += run.iCheckedOut;
            refused += run.iRefused;
        }
        std::sort(all.begin(), all.end());
        const auto quantile = [&](double q) {
            // Takes the entry at floor(q × (n − 1)); with 20,000 times p99 is index 19,799 and q =
            // 1 is the maximum.
            return all.empty() ? 0.0 : double(all[size_t(q * double(all.size() - 1))]) / 1e6;
        };
        state.counters["commands"] = double(all.size());
        state.counters["commands_per_s"] = double(all.size()) / seconds;
        state.counters["p50_ms"] = quantile(0.50);
        state.counters["p99_ms"] = quantile(0.99);
        state.counters["max_ms"] = quantile(1.0);
        state.counters["service_cpu_s"] = serviceCpu;
        state.counters["checked_out"] = checkedOut;
        state.counters["refused"] = refused;
        state.counters["doubled"] = ledger.iDoubled.load();
        state.counters["lost"] = lost;
        state.counters["failed"] = ledger.iFailed.load();
        // With no early failure each client spends exactly its 400, so the total must be 20,000.
        if (ledger.iDoubled > 0 || lost > 0 || ledger.iFailed > 0 || int(all.size()) != iCommands) {
            state.SkipWithError("a check-out was doubled or lost, or a command failed");
            return;
        }
        if (seconds > 60)
            state.SkipWithError("the load run took longer than 60 seconds");
    }
}

// Three repetitions of one iteration each, every one with a fresh directory, database and service.
BENCHMARK(LoadRun)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
