#pragma once

#include "clsProjectSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace tl::projectd {

class TProjectServer;

// One client's socket: cuts what arrives into lines, lets the session answer each, and cuts the
// client off when it misbehaves (oversize lines, a run of non-requests, replies left unread).
class TClientConnection : public QObject
{
    Q_OBJECT

public:
    TClientConnection(TProjectServer &server, QTcpSocket *socket, const QString &address);

    QString Peer() const { return sPeer; }
    qint64 IdleMsecs() const { return vLastActivity.elapsed(); }
    // Ends the connection, logging why; `bFlush` lets the last reply leave first.
    void Close(const QString &reason, bool bFlush);

private:
    void onReadyRead();
    void answer(const QByteArray &line);

    TProjectServer &vServer;
    QTcpSocket *vSocket;
    QString sPeer;
    TProjectSession vSession;
    QByteArray sPending;
    QElapsedTimer vLastActivity;
    int iBadInARow = 0;
    bool bClosed = false;
};

} // namespace tl::projectd
