/*
 * Serves canned HTTP/1.1 responses for tests on the loopback interface, either plain or over TLS.
 * The constructor picks the server kind and starts listening. Each accepted socket's bytes collect
 * in vBuffers until a blank line ends the request head. The head is logged to tsRequests, and its
 * target is looked up in the vRoutes table filled through Route. The reply is then written and the
 * socket closed, or, for a stalling route, the socket is kept in tsStalled so SendMore can feed it
 * later.
 */
#include "tstHttpServer.h"

#include "googletest.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

namespace tltest {

namespace {

QByteArray readTestFile(const char *name)
{
    const QByteArray bytes =
        readFile(QStringLiteral(TL_NET_TEST_DATA "/") + QString::fromLatin1(name));
    // If the bytes equal the marker string, the test fails and names the file; the bytes are
    // returned either way.
    EXPECT_NE(bytes, "<unreadable>") << name;
    return bytes;
}

QSslConfiguration serverConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readTestFile("localhost-test.crt")));
    config.setPrivateKey(QSslKey(readTestFile("localhost-test.key"), QSsl::Rsa));
    // The server asks for no client certificate, so clients only have to trust the server's
    // certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

// Gives the reason phrase for the status line; any status not listed gets the generic word, so 500
// becomes "HTTP/1.1 500 Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

THttpTestServer::THttpTestServer(bool bTlsServer, QObject *parent)
    : QObject(parent), bTls(bTlsServer)
{
    if (bTls) {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(serverConfiguration());
        vServer = server;
    } else {
        vServer = new QTcpServer(this);
    }
    // Both server kinds are wired through the QTcpServer signal so one slot serves plain and TLS
    // connections.
    connect(vServer, &QTcpServer::pendingConnectionAvailable, this, &THttpTestServer::onConnection);
    // Port 0 lets the system pick a free port; Port and Url read it back from the listening
    // server.
    EXPECT_TRUE(vServer->listen(QHostAddress::LocalHost, 0));
}

THttpTestServer::~THttpTestServer() = default;

quint16 THttpTestServer::Port() const
{
    return vServer->serverPort();
}

QString THttpTestServer::Url(const QString &path) const
{
    return (bTls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(Port()) + path;
}

void THttpTestServer::SendMore(const QByteArray &bytes)
{
    // QPointer turns null once a stalled socket is deleted after disconnecting, so sockets that
    // are gone are skipped.
    for (const QPointer<QTcpSocket> &socket : std::as_const(tsStalled)) {
        if (socket)
            socket->write(bytes);
    }
}

QSslConfiguration THttpTestServer::TrustingClientConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The CA list is replaced by the test certificate alone, so a client using this configuration
    // accepts the server's certificate.
    config.setCaCertificates({QSslCertificate(readTestFile("localhost-test.crt"))});
    return config;
}

void THttpTestServer::onConnection()
{
    while (QTcpSocket *socket = vServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The lambda uses the raw pointer only as a hash key, to drop the socket's buffer once the
        // socket is destroyed.
        connect(socket, &QObject::destroyed, this, [this, socket] { vBuffers.remove(socket); });
        // Handles data that is already buffered when the connection is taken, instead of waiting
        // for a later readyRead.
        if (socket->bytesAvailable() > 0)
            onData(socket);
    }
}

void THttpTestServer::onData(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on the first chunk, so a head split across several reads
    // is joined here.
    QByteArray &buffer = vBuffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buffer.left(end);
    // Bytes after the blank line, such as a request body, are discarded together with the head.
    buffer.clear();
    tsRequests << head;
    // The target is the second space-separated token: "GET /softpad2.htm?x HTTP/1.1" gives
    // "/softpad2.htm?x", which must match a Route key exactly, query included.
    const QByteArray target = head.split(' ').value(1);
    const auto it = vRoutes.constFind(target);
    const TRoute route = it != vRoutes.constEnd() ? *it : TRoute{404, "no such page", {}, -1};

    QByteArray response = "HTTP/1.1 " + QByteArray::number(route.iStatus) + ' ' +
                          reason(route.iStatus) +
                          "\r\nContent-Length: " + QByteArray::number(route.sBody.size()) + "\r\n";
    if (!route.sLocation.isEmpty())
        response += "Location: " + route.sLocation + "\r\n";
    response += "Content-Type: text/xml\r\nConnection: close\r\n\r\n";
    if (route.iStallAfter < 0) {
        socket->write(response + route.sBody);
        // disconnectFromHost lets the pending written data go out before the socket closes.
        socket->disconnectFromHost();
    } else {
        socket->write(response + route.sBody.left(route.iStallAfter));
        // Flushes so the partial body leaves at once while the socket stays open and is remembered
        // for SendMore.
        socket->flush();
        tsStalled << socket;
    }
}

} // namespace tltest
