/*
 * Cuts a client's bytes into lines, passes each to a TProjectSession and writes its reply on the
 * socket, which it takes as a child. The server is the connection's QObject parent and is told
 * through removeConnection when the socket disconnects or is aborted. bClosed makes the end logged
 * once and stops reading further lines after Close.
 */
#include "clsClientConnection.h"

#include "clsProjectServer.h"
#include "libLineProtocol.h"

#include <QTcpSocket>
#include <QTimer>

namespace tl::projectd {

using namespace Qt::StringLiterals;

TClientConnection::TClientConnection(TProjectServer &server, QTcpSocket *socket,
                                     const QString &address)
    : QObject(&server), vServer(server), vSocket(socket),
      sPeer(address + u':' + QString::number(socket->peerPort())),
      vSession(server.vRoot, server.vStore, address,
               [&server, address] { return server.nameOf(address); })
{
    vSocket->setParent(this);
    vLastActivity.start();
    connect(vSocket, &QTcpSocket::readyRead, this, &TClientConnection::onReadyRead);
    // removeConnection ignores a connection it no longer lists, so reaching it from here and from
    // Close has no second effect.
    connect(vSocket, &QTcpSocket::disconnected, this, [this] {
        if (!bClosed) {
            bClosed = true;
            vServer.vLog.Write(sPeer, u"disconnected"_s);
        }
        vServer.removeConnection(this);
    });
}

void TClientConnection::Close(const QString &reason, bool bFlush)
{
    // A repeated Close without flushing aborts, cutting short an earlier flushing close still
    // waiting.
    if (bClosed) {
        if (!bFlush)
            vSocket->abort();
        return;
    }
    bClosed = true;
    vServer.vLog.Write(sPeer, u"closed: "_s + reason);
    if (bFlush) {
        vSocket->disconnectFromHost();
        // A client that does not take its last reply is not waited for long.
        QTimer::singleShot(10000, this, [this] { vSocket->abort(); });
    } else {
        vSocket->abort();
    }
    // abort disconnects at once; after a flushing close the socket usually stays connected until
    // the disconnected signal.
    if (vSocket->state() == QAbstractSocket::UnconnectedState)
        vServer.removeConnection(this);
}

void TClientConnection::onReadyRead()
{
    vLastActivity.restart();
    while (!bClosed) {
        const QByteArray chunk = vSocket->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        sPending += chunk;
        qsizetype start = 0;
        // `start` marks the unparsed rest; lines are cut in place and the consumed bytes removed
        // once after the loop.
        for (qsizetype lf = sPending.indexOf('\n'); lf >= 0 && !bClosed;
             lf = sPending.indexOf('\n', start)) {
            QByteArray line = sPending.sliced(start, lf - start);
            start = lf + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            // Counts the line with its CR LF: with iMaxProtocolLine 1000, a 999-byte line is
            // refused (1001 > 1000) and a 998-byte one accepted.
            if (line.size() + 2 > iMaxProtocolLine) {
                vSocket->write(BuildReplyLine(
                    u"0"_s, false, {u"ERROR"_s, u"Bad request: the line is too long"_s}));
                Close(u"line too long"_s, true);
                return;
            }
            answer(line);
        }
        if (bClosed)
            return;
        sPending.remove(0, start);
        // An unfinished line already over the limit can never become valid, so the client is cut
        // off without waiting for its line break.
        if (sPending.size() > iMaxProtocolLine) {
            vSocket->write(BuildReplyLine(u"0"_s, false,
                                          {u"ERROR"_s, u"Bad request: the line is too long"_s}));
            Close(u"line too long"_s, true);
            return;
        }
    }
}

void TClientConnection::answer(const QByteArray &line)
{
    if (line.trimmed().isEmpty())
        return; // a stray line break
    const TProjectSession::TAnswer reply = vSession.Handle(line);
    vServer.vLog.Write(sPeer, TRequestLog::Printable(QString::fromUtf8(line)) + u" -> "_s +
                                  TRequestLog::Printable(reply.sOutcome));
    vSocket->write(reply.sReply);
    // Unsent bytes above the limit mean the client is not reading; it is aborted without flushing.
    if (vSocket->bytesToWrite() > vServer.vOptions.iMaxUnsentBytes) {
        Close(u"replies left unread"_s, false);
        return;
    }
    // Only consecutive malformed requests count; any well-formed one resets the run.
    iBadInARow = reply.bMalformed ? iBadInARow + 1 : 0;
    if (iBadInARow >= vServer.vOptions.iMaxBadRequests)
        Close(u"too many bad requests"_s, true);
}

} // namespace tl::projectd
