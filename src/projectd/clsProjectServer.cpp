/*
 * Accepts TCP clients, admitting only loopback or allowed networks up to a connection limit, and
 * wraps each in a TClientConnection. Start must run first: it sets the root folder, opens the
 * store and optional log, then listens and starts the idle sweep. Connections use vRoot, vStore,
 * vLog, vOptions and the reverse-name cache vNames, and leave through removeConnection, which
 * keeps tsConnections and the emitted count in step.
 */
#include "clsProjectServer.h"

#include "clsClientConnection.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

// Clients of IPv6 sockets that reach an IPv4 address appear as ::ffff:a.b.c.d.
QHostAddress plainAddress(const QHostAddress &address)
{
    // Succeeds for plain IPv4 and IPv4-mapped IPv6 addresses alike, so IPv4 allow-list entries
    // match either form.
    bool bIsV4 = false;
    const quint32 v4 = address.toIPv4Address(&bIsV4);
    return bIsV4 ? QHostAddress(v4) : address;
}

} // namespace

TProjectServer::TProjectServer(TServerOptions options, QObject *parent)
    : QObject(parent), vOptions(std::move(options))
{
    connect(&vIdleTimer, &QTimer::timeout, this, &TProjectServer::sweepIdle);
}

TProjectServer::~TProjectServer()
{
    // Connections log their end through this object; they go first.
    const QSet<TClientConnection *> connections = std::exchange(tsConnections, {});
    for (TClientConnection *connection : connections)
        delete connection;
}

bool TProjectServer::Start(QString &error)
{
    if (!vRoot.SetFolder(vOptions.sRoot)) {
        error = u"The shared folder does not exist: "_s + vOptions.sRoot;
        return false;
    }
    if (!vStore.Open(vOptions.sDbFile)) {
        error = u"The database cannot be opened: "_s + vStore.LastError();
        return false;
    }
    if (!vOptions.sLogFile.isEmpty() && !vLog.Open(vOptions.sLogFile, error)) {
        error = u"The log cannot be written: "_s + vOptions.sLogFile + u": "_s + error;
        return false;
    }
    vServer = new QTcpServer(this);
    // A whole team reconnecting at once (after a restart of the service) must not overflow the
    // kernel's queue of connections waiting to be accepted.
    vServer->setListenBacklogSize(1024);
    vServer->setMaxPendingConnections(1024);
    connect(vServer, &QTcpServer::newConnection, this, &TProjectServer::onNewConnection);
    if (!vServer->listen(vOptions.vListen, vOptions.iPort)) {
        error = u"Cannot listen on "_s + vOptions.vListen.toString() + u" port "_s +
                QString::number(vOptions.iPort) + u": "_s + vServer->errorString();
        return false;
    }
    const qint64 idleMsecs = vOptions.iIdleTimeoutMsecs;
    // The sweep runs at a quarter of the idle timeout, held between 50 and 5000 ms: a 60000 ms
    // timeout gives 15000, clamped to a check every 5000 ms.
    vIdleTimer.start(int(std::clamp<qint64>(idleMsecs / 4, 50, 5000)));
    vLog.Write(Address().toString() + u':' + QString::number(Port()),
               u"listening; shared folder "_s + vRoot.Folder());
    return true;
}

quint16 TProjectServer::Port() const
{
    // Zero here and a null address below until Start has created the server.
    return vServer ? vServer->serverPort() : 0;
}

QHostAddress TProjectServer::Address() const
{
    return vServer ? vServer->serverAddress() : QHostAddress();
}

bool TProjectServer::IsAllowed(const QHostAddress &peer) const
{
    const QHostAddress address = plainAddress(peer);
    // Loopback is admitted whatever tsAllow holds.
    if (address.isLoopback())
        return true;
    return std::any_of(vOptions.tsAllow.begin(), vOptions.tsAllow.end(),
                       [&](const QPair<QHostAddress, int> &net) {
                           return address.isInSubnet(net.first, net.second);
                       });
}

void TProjectServer::onNewConnection()
{
    while (QTcpSocket *socket = vServer->nextPendingConnection()) {
        const QHostAddress address = plainAddress(socket->peerAddress());
        const QString peer = address.toString() + u':' + QString::number(socket->peerPort());
        if (!IsAllowed(address)) {
            vLog.Write(peer, u"refused: not in an allowed network"_s);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Checked before the new connection joins tsConnections, so at most iMaxConnections are
        // served at once.
        if (ConnectionCount() >= vOptions.iMaxConnections) {
            vLog.Write(peer, u"refused: too many connections"_s);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QString text = address.toString();
        // An empty entry goes in before the lookup so each address is looked up once; nameOf stays
        // empty until an answer arrives, and stays so when the lookup fails or returns the address
        // itself.
        if (!vNames.contains(text)) {
            vNames.insert(text, QString());
            QHostInfo::lookupHost(text, this, [this, text](const QHostInfo &info) {
                if (info.error() == QHostInfo::NoError && info.hostName() != text)
                    vNames.insert(text, info.hostName());
            });
        }
        auto *connection = new TClientConnection(*this, socket, text);
        tsConnections.insert(connection);
        vLog.Write(connection->Peer(), u"connected"_s);
        emit connectionCountChanged(ConnectionCount());
    }
}

void TProjectServer::removeConnection(TClientConnection *connection)
{
    // Only the first call for a connection acts; deleteLater lets the connection finish the code
    // that called here.
    if (!tsConnections.remove(connection))
        return;
    connection->deleteLater();
    emit connectionCountChanged(ConnectionCount());
}

void TProjectServer::sweepIdle()
{
    const qint64 idleMsecs = vOptions.iIdleTimeoutMsecs;
    // Iterates over a copy because Close may call removeConnection, which changes tsConnections.
    const QSet<TClientConnection *> connections = tsConnections;
    for (TClientConnection *connection : connections) {
        if (connection->IdleMsecs() > idleMsecs)
            connection->Close(u"idle"_s, false);
    }
}

QString TProjectServer::nameOf(const QString &address)
{
    // Empty for an address not yet resolved or never seen.
    return vNames.value(address);
}

} // namespace tl::projectd
