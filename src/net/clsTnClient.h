#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTcpSocket;

namespace tl {

// The line client of the project service: one TCP connection, one command at a time. Waiting
// for a connection or a reply runs a local event loop, so windows stay painted and buttons can
// be pressed meanwhile; a command started from such a button while another waits is refused
// with "Busy!".
class TTnClient : public QObject
{
    Q_OBJECT

public:
    explicit TTnClient(QObject *parent = nullptr);
    ~TTnClient() override;

    // Lines of the reply to the last command, first line first.
    QStringList Replies;
    // Lines received and not yet consumed, oldest first.
    QStringList Incoming;
    // A command (or a connection attempt) is waiting.
    bool InCommand = false;
    // Number of the last command sent on this connection (the first command sends 1).
    int Sequence = 0;
    // Seconds to wait for the next reply line, and for a connection.
    int ReplyTimeout = 10;
    // The last wait ended because ReplyTimeout passed.
    bool TimedOut = false;

    // Source address for the connection (a host with several addresses); null: the system's
    // choice.
    void SetLocalAddress(const QHostAddress &address) { vLocalAddress = address; }

    // Closes any connection and connects anew; false (with LastError) when the service cannot
    // be reached within ReplyTimeout seconds or a command is waiting.
    bool Connect(const QString &host, quint16 port);
    void Close();
    bool IsConnected() const;

    // Sends `command` with its already framed argument text ("<a><b>") and waits for the whole
    // reply into Replies. False when refused ("Busy!"), not connected, the line cannot be sent,
    // the wait times out, the connection ends or a reply line cannot be read; LastError says
    // which.
    bool SendCommand(const QString &command, const QString &argumentText);

    // Why the last Connect or SendCommand failed, as shown to the user (translated).
    QString LastError() const { return sLastError; }

signals:
    // The connection was made or ended (also when the service closes it).
    void connectedChanged(bool bConnected);

private:
    enum class TWait { Line, Connected };
    // Runs the local event loop until the wait is over; false on timeout or a dropped connection.
    bool wait(TWait what);
    void readLines();
    void fail(const QString &english);

    QTcpSocket *vSocket = nullptr;
    QHostAddress vLocalAddress;
    QByteArray sPending; // bytes after the last line break
    bool bLineTooLong = false;
    QString sLastError;
    // Ends the local loop of the current wait, if any.
    std::function<void()> fnWake;
};

} // namespace tl
