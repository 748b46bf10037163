/*
 * Keeps one TCP connection to a line-based service and runs commands on it synchronously. Connect
 * and SendCommand block in wait(), which spins a local QEventLoop until a socket signal, readLines
 * or the timer wakes it through fnWake. InCommand marks that one of them is running, and both
 * refuse to start while it is set. Each command line carries an increasing Sequence number;
 * readLines splits incoming bytes into lines and keeps them only during a command, and SendCommand
 * collects those answering its number until one says no more follow. Failures leave a translated
 * message in sLastError.
 */
#include "clsTnClient.h"

#include "libLineProtocol.h"
#include "libTranslate.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Lines arriving faster than a command consumes them; more means the service is flooding.
constexpr qsizetype iMaxIncoming = 10000;

// Letters, digits and "_" only, at least one, so the word cannot hold a space or the "<" that
// starts the arguments.
bool isCommandWord(const QString &command)
{
    if (command.isEmpty())
        return false;
    for (const QChar c : command) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

// Other_Control covers CR, LF, tab and the other control characters.
bool hasLineBreakOrControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

TTnClient::TTnClient(QObject *parent) : QObject(parent) {}

TTnClient::~TTnClient()
{
    // A wait in progress must not go on with a destroyed client.
    if (fnWake)
        fnWake();
}

bool TTnClient::Connect(const QString &host, quint16 port)
{
    if (InCommand) {
        fail(u"Busy!"_s);
        return false;
    }
    // Any old socket is closed, and the sequence and buffers start over, so nothing left from the
    // previous connection can be taken as a reply.
    Close();
    Sequence = 0;
    Incoming.clear();
    Replies.clear();
    sPending.clear();
    bLineTooLong = false;

    vSocket = new QTcpSocket(this);
    connect(vSocket, &QTcpSocket::readyRead, this, &TTnClient::readLines);
    connect(vSocket, &QTcpSocket::connected, this, [this] {
        emit connectedChanged(true);
        if (fnWake)
            fnWake();
    });
    connect(vSocket, &QTcpSocket::disconnected, this, [this] {
        emit connectedChanged(false);
        if (fnWake)
            fnWake();
    });
    connect(vSocket, &QTcpSocket::errorOccurred, this, [this] {
        if (fnWake)
            fnWake();
    });
    if (!vLocalAddress.isNull())
        vSocket->bind(vLocalAddress);
    vSocket->connectToHost(host, port);

    // Set across the wait so SendCommand and another Connect refuse while the event loop runs.
    InCommand = true;
    QPointer<TTnClient> self(this);
    const bool bConnected = wait(TWait::Connected);
    if (!self)
        return false;
    InCommand = false;
    if (!bConnected) {
        // vSocket may already be gone if Close ran during the wait; abort stops an attempt still
        // in progress.
        if (vSocket)
            vSocket->abort();
        fail(u"Could not connect to server"_s);
    }
    return bConnected;
}

void TTnClient::Close()
{
    if (!vSocket)
        return;
    // vSocket is cleared first, so IsConnected and the wait predicates see the socket as gone at
    // once.
    QTcpSocket *socket = vSocket;
    vSocket = nullptr;
    const bool bWasConnected = socket->state() == QAbstractSocket::ConnectedState;
    // Cuts the old socket's signals off from this object, so readLines and connectedChanged no
    // longer follow it.
    socket->disconnect(this);
    // The socket lives on until what is written has left, then removes itself.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // Left for a socket that is already unconnected, since the disconnected connection above would
    // not delete it.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    if (bWasConnected)
        emit connectedChanged(false);
    if (fnWake)
        fnWake();
}

bool TTnClient::IsConnected() const
{
    return vSocket && vSocket->state() == QAbstractSocket::ConnectedState;
}

bool TTnClient::SendCommand(const QString &command, const QString &argumentText)
{
    if (InCommand) {
        fail(u"Busy!"_s);
        return false;
    }
    if (!IsConnected()) {
        fail(u"Not Connected"_s);
        return false;
    }
    if (!isCommandWord(command) || hasLineBreakOrControl(argumentText)) {
        // Anything else would end the line early and let the rest pass as a second request.
        sLastError = UnsendableMessage(command + u' ' + argumentText);
        return false;
    }
    InCommand = true;
    Replies.clear();
    // For example, "login" with "<P><S><TL>" as sequence 3 is sent as "login <3><P><S><TL>"
    // followed by CR LF.
    ++Sequence;
    const QByteArray line =
        (command + u" <" + QString::number(Sequence) + u'>' + argumentText).toUtf8() + "\r\n";
    if (vSocket->write(line) != line.size()) {
        InCommand = false;
        fail(u"The project server closed the connection."_s);
        return false;
    }

    QPointer<TTnClient> self(this);
    for (;;) {
        if (Incoming.isEmpty()) {
            const bool bLine = wait(TWait::Line);
            if (!self)
                return false;
            if (!bLine) {
                InCommand = false;
                if (TimedOut)
                    fail(u"The project server did not answer in time."_s);
                else if (bLineTooLong)
                    fail(u"The project server sent a reply that could not be read."_s);
                else
                    fail(u"The project server closed the connection."_s);
                return false;
            }
        }
        const QString reply = Incoming.takeFirst();
        bool bNumber = false;
        // Field 1 names the sequence being answered; a reply to an earlier number is dropped and
        // the loop waits for the next line.
        if (LineField(reply, 1).toInt(&bNumber) != Sequence || !bNumber)
            continue; // the late answer to an earlier command
        Replies << reply;
        // Field 2 counts the lines still to follow: 0 ends the command, and a value that is not a
        // number ends it as unreadable.
        const int more = LineField(reply, 2).toInt(&bNumber);
        if (!bNumber) {
            InCommand = false;
            fail(u"The project server sent a reply that could not be read."_s);
            return false;
        }
        if (more == 0)
            break;
    }
    InCommand = false;
    return true;
}

// done() says the awaited event has happened: a line has arrived, or the socket is connected.
// over() says it no longer can: for a line, the socket is gone or not connected; for a connect,
// the socket is gone or back to unconnected. The result is done() at the end.
bool TTnClient::wait(TWait what)
{
    // Close() may take the socket away while the loop runs.
    const auto done = [this, what] {
        if (what == TWait::Line)
            return !Incoming.isEmpty();
        return vSocket && vSocket->state() == QAbstractSocket::ConnectedState;
    };
    const auto over = [this, what] {
        if (!vSocket)
            return true;
        if (what == TWait::Line)
            return vSocket->state() != QAbstractSocket::ConnectedState;
        return vSocket->state() == QAbstractSocket::UnconnectedState;
    };

    TimedOut = false;
    if (done())
        return true;
    if (over())
        return false;

    QPointer<TTnClient> self(this);
    QEventLoop loop;
    bool bWoken = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        if (self)
            TimedOut = true;
        loop.quit();
    });
    // ReplyTimeout is in seconds, raised to at least 1.
    timer.start(std::max(ReplyTimeout, 1) * 1000);
    // fnWake points at this frame's loop and flag, and is cleared before the normal return so
    // later signals do not reach a finished wait.
    fnWake = [&] {
        bWoken = true;
        loop.quit();
    };
    while (!done() && !over() && !TimedOut) {
        // Every wake ends exec and the predicates are checked again, so a wake for an unrelated
        // event simply waits once more.
        bWoken = false;
        loop.exec();
        if (!self)
            return false;
        // Ended by someone else: the application is quitting, and the wait with it.
        if (!bWoken && !TimedOut) {
            TimedOut = true;
            break;
        }
    }
    fnWake = nullptr;
    return done();
}

void TTnClient::readLines()
{
    for (;;) {
        // Reads at most one line's worth at a time and repeats until the socket has nothing more
        // buffered.
        const QByteArray chunk = vSocket->read(iMaxProtocolLine);
        if (chunk.isEmpty())
            break;
        sPending += chunk;
        qsizetype start = 0;
        // Each complete line is cut out and start moves past its LF; the unfinished rest stays in
        // sPending for the next chunk.
        for (qsizetype lf = sPending.indexOf('\n'); lf >= 0; lf = sPending.indexOf('\n', start)) {
            QByteArray line = sPending.sliced(start, lf - start);
            start = lf + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            // Outside a command every line is the late answer to an earlier one.
            if (InCommand)
                Incoming << QString::fromUtf8(line);
        }
        sPending.remove(0, start);
        // A partial line longer than the limit, or too many unconsumed lines, aborts the
        // connection; bLineTooLong lets SendCommand report an unreadable reply.
        if (sPending.size() > iMaxProtocolLine || Incoming.size() > iMaxIncoming) {
            bLineTooLong = true;
            sPending.clear();
            vSocket->abort();
            break;
        }
    }
    // Wakes a waiting command so it can take the new lines, or see the aborted socket.
    if (fnWake)
        fnWake();
}

void TTnClient::fail(const QString &english)
{
    sLastError = Translate(english);
}

} // namespace tl
