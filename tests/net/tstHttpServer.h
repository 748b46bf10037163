#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <utility>

class QTcpServer;
class QTcpSocket;

namespace tltest {

// A small HTTP/1.1 server for the update-check tests, on 127.0.0.1 at an ephemeral port,
// optionally over TLS with the test certificate. Each request gets one response and the
// connection is closed.
class THttpTestServer : public QObject
{
    Q_OBJECT

public:
    struct TRoute
    {
        TRoute(int status = 200, QByteArray body = {}, QByteArray location = {},
               qsizetype stallAfter = -1)
            : iStatus(status), sBody(std::move(body)), sLocation(std::move(location)),
              iStallAfter(stallAfter)
        {}
        int iStatus = 200;
        QByteArray sBody;
        QByteArray sLocation; // for redirects
        // Send the headers and this many bytes of the body, then nothing more (until the
        // client gives up); -1 sends everything.
        qsizetype iStallAfter = -1;
    };

    explicit THttpTestServer(bool bTls = false, QObject *parent = nullptr);
    ~THttpTestServer() override;

    // Path with query ("/softpad2.htm?transloom") -> response; unknown paths answer 404.
    void Route(const QByteArray &pathAndQuery, const TRoute &route)
    {
        vRoutes[pathAndQuery] = route;
    }
    // The site's address: "http://127.0.0.1:PORT" (or https).
    QString Url(const QString &path = QString()) const;
    quint16 Port() const;
    // Sends more of the body to every stalled response.
    void SendMore(const QByteArray &bytes);

    // Each request's head (request line and headers), oldest first.
    QList<QByteArray> tsRequests;
    // The configuration a client needs to trust the test certificate.
    static QSslConfiguration TrustingClientConfiguration();

private:
    void onConnection();
    void onData(QTcpSocket *socket);

    QTcpServer *vServer;
    bool bTls;
    QHash<QByteArray, TRoute> vRoutes;
    QHash<QTcpSocket *, QByteArray> vBuffers;
    QList<QPointer<QTcpSocket>> tsStalled;
};

} // namespace tltest
