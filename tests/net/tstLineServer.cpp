/*
 * Accepts TCP connections on loopback, splits the incoming bytes into lines, records each line in
 * tsLines and writes back whatever the handler returns for it. Only the newest connection is kept
 * in vClient, and it uses the single sPending buffer, so Send and CloseClient act on that
 * connection alone.
 */
#include "tstLineServer.h"

#include "googletest.h"

namespace tltest {

TLineTestServer::TLineTestServer()
{
    // The default handler answers each line with an OK reply for its own sequence number.
    fnHandler = [](const QByteArray &, int sequence) { return Ok(sequence); };
    connect(&vServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = vServer.nextPendingConnection()) {
            ++iConnections;
            vClient = socket;
            // Clearing the shared buffer drops any half line left over from the previous
            // connection.
            sPending.clear();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                sPending += socket->readAll();
                // Handles every complete line in the buffer; a trailing partial line waits in
                // sPending for more bytes.
                for (qsizetype lf = sPending.indexOf('\n'); lf >= 0; lf = sPending.indexOf('\n')) {
                    QByteArray line = sPending.left(lf);
                    sPending.remove(0, lf + 1);
                    if (line.endsWith('\r'))
                        line.chop(1);
                    tsLines << line;
                    const qsizetype open = line.indexOf('<');
                    // The sequence is the text between the first '<' and the first '>': in "login
                    // <1><Web>", open is 6 and '>' is at 8, so mid(7, 1) gives "1"; text that is
                    // not a number gives 0.
                    const int sequence = line.mid(open + 1, line.indexOf('>') - open - 1).toInt();
                    const QByteArray reply = fnHandler(line, sequence);
                    // The handler may have closed the connection already, so the reply is written
                    // only while it is still connected.
                    if (socket->state() == QAbstractSocket::ConnectedState)
                        socket->write(reply);
                }
            });
        }
    });
    EXPECT_TRUE(vServer.listen(QHostAddress::LocalHost, 0));
}

void TLineTestServer::Send(const QByteArray &bytes)
{
    if (vClient)
        vClient->write(bytes);
}

void TLineTestServer::CloseClient()
{
    if (vClient)
        vClient->disconnectFromHost();
}

QByteArray TLineTestServer::Ok(int sequence, const QByteArray &message)
{
    // Ok(3) gives "<3><0><OK><done>" followed by CR LF; the 0 in field two marks the reply as
    // complete.
    return "<" + QByteArray::number(sequence) + "><0><OK><" + message + ">\r\n";
}

} // namespace tltest
