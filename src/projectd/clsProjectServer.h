#pragma once

#include "clsCheckoutStore.h"
#include "clsRequestLog.h"
#include "clsShareRoot.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>

class QTcpServer;

namespace tl::projectd {

class TClientConnection;

struct TServerOptions
{
    QString sRoot;
    QHostAddress vListen = QHostAddress(QHostAddress::LocalHost);
    quint16 iPort = 0;
    // Networks whose clients are served besides the machine itself.
    QList<QPair<QHostAddress, int>> tsAllow;
    QString sDbFile;
    QString sLogFile;
    // A client that sends nothing for this long is cut off.
    qint64 iIdleTimeoutMsecs = 3600 * 1000;
    int iMaxConnections = 4096;
    // Replies a client leaves unread beyond this are not kept for it: it is cut off.
    qint64 iMaxUnsentBytes = 256 * 1024;
    // A client that sends this many requests in a row that are not requests at all is cut off.
    int iMaxBadRequests = 16;
};

// The project service: serves the line protocol to many clients at once on one thread; each
// request is answered (and its change committed) before the next is read.
class TProjectServer : public QObject
{
    Q_OBJECT

public:
    explicit TProjectServer(TServerOptions options, QObject *parent = nullptr);
    ~TProjectServer() override;

    // Checks the folder, opens the database and the log, and listens; false with `error`.
    bool Start(QString &error);
    quint16 Port() const;
    QHostAddress Address() const;
    int ConnectionCount() const { return int(tsConnections.size()); }
    TCheckoutStore &Store() { return vStore; }

    // Whether a client at `peer` is served.
    bool IsAllowed(const QHostAddress &peer) const;

signals:
    void connectionCountChanged(int count);

private:
    friend class TClientConnection;
    void onNewConnection();
    void removeConnection(TClientConnection *connection);
    void sweepIdle();
    // Reverse name of `address` once the lookup has answered; empty before.
    QString nameOf(const QString &address);

    TServerOptions vOptions;
    QTcpServer *vServer = nullptr;
    TShareRoot vRoot;
    TCheckoutStore vStore;
    TRequestLog vLog;
    QSet<TClientConnection *> tsConnections;
    QTimer vIdleTimer;
    QHash<QString, QString> vNames;
};

} // namespace tl::projectd
