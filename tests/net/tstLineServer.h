#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace tltest {

// A scripted line server for the project-server client: records every line it receives and
// answers through a handler, which may reply with any bytes (several lines, lines for other
// sequence numbers, half a reply), reply later, or close the connection.
class TLineTestServer : public QObject
{
    Q_OBJECT

public:
    // Gets the line (without CR LF) and its sequence number; returns the bytes to send back.
    using THandler = std::function<QByteArray(const QByteArray &line, int sequence)>;

    TLineTestServer();
    quint16 Port() const { return vServer.serverPort(); }
    void SetHandler(THandler handler) { fnHandler = std::move(handler); }
    // Sends bytes on the newest connection, and closes it.
    void Send(const QByteArray &bytes);
    void CloseClient();

    QList<QByteArray> tsLines;
    int iConnections = 0;

    // An "OK" reply line for `sequence`.
    static QByteArray Ok(int sequence, const QByteArray &message = "done");

private:
    QTcpServer vServer;
    QPointer<QTcpSocket> vClient;
    QByteArray sPending;
    THandler fnHandler;
};

} // namespace tltest
