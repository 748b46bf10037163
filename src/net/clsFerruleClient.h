#pragma once

#include "clsTnClient.h"

#include <QObject>
#include <QString>

namespace tl {

struct TServerSettings;

// A page path split at the shared folder: project (first level below the server root),
// subfolder (second level) and the rest, with "\" separators as the service expects them.
struct tResolved
{
    QString sProject;
    QString sSubfolder;
    QString sRelativePath;
};

// Who logs in: this program or the project manager, the other kind the service knows.
enum class TClientKind { Transloom, ProjectManager };
// The two-letter code a kind logs in with ("TL", "PM").
QString ClientKindCode(TClientKind kind);

// Result of one of the document commands' conversations with the service.
enum class TServerOutcome {
    NotServerPage, // the page is not below the server root: nothing was sent
    Done,
    Failed // LastError says why
};

// The project-service client: log in to a project's subfolder, check pages out and in, report
// their status. One instance serves the main window and the options dialog. A command whose
// reply is awaited fails cleanly when the client is destroyed meanwhile; the conversations
// below expect it to live on, so its owner destroys it with deleteLater().
class TFerruleClient : public QObject
{
    Q_OBJECT

public:
    explicit TFerruleClient(QObject *parent = nullptr);

    // The shared folder as mounted here ("/mnt/team/Marshal Projects"); any name will do.
    QString ServerRoot;
    // Backup folder of the page last resolved: "%System/Backup" in its project.
    QString BackupFolder;
    // Message of the last failure, for the user.
    QString LastError;
    // Project and subfolder of the last successful login.
    QString ProjectName;
    QString SubfolderName;
    // What LastError is reset to before each command.
    QString DefaultError;

    // Host, port, server root and reply timeout; a connection already open stays as it is.
    void ApplySettings(const TServerSettings &settings);
    TTnClient &LineClient() { return vClient; }

    bool IsConnected() const { return vClient.IsConnected(); }
    // "Connect Now": logs out and closes an existing connection, then connects. The status
    // follows ("Connecting...", then "Connected" or "Not Connected").
    bool Connect();
    // Logs out (errors ignored), then closes the connection.
    void Disconnect();
    // "Connected", "Not Connected" or, while connecting, "Connecting..." (translated).
    QString StatusText() const;

    bool Login(const QString &project, const QString &subfolder, TClientKind kind);
    bool Logout();
    // Relative paths may use "/" or "\" separators; they are sent with "\".
    bool CheckOut(const QString &relativePath);
    bool CheckIn(const QString &relativePath);
    bool SetFileStatus(const QString &path, const QString &text1, const QString &text2,
                       const QString &status);

    // Whether `fullPath` lies below ServerRoot, at least three levels down; fills `resolved` and
    // BackupFolder. A name holding "\" (which the service would read as a separator) is refused
    // with LastError set.
    bool ResolvePath(const QString &fullPath, tResolved &resolved);

    // The document commands' conversations. Opening: connect when needed, log in to the page's
    // project and subfolder, check the page out. Saving (after the file is written): reconnect
    // when needed, log in again, report status "1". Closing: check the page in, reconnecting
    // and logging in first when the connection was lost meanwhile (the service knows the
    // holder by host, so the page is released).
    TServerOutcome OpenServerPage(const QString &fullPath);
    TServerOutcome ReportServerPageSaved(const QString &fullPath);
    TServerOutcome CloseServerPage(const QString &fullPath);

signals:
    // The connection was made or ended; also when the service closes it.
    void connectionChanged(bool bConnected);
    // StatusText changed.
    void statusChanged(const QString &text);

private:
    // Sends one command with its arguments; false with LastError set on any failure.
    bool command(const QString &word, const QStringList &args);
    bool ensureConnected();
    bool loginFor(const tResolved &resolved);
    // A page below the root whose name cannot be sent fails; any other page is not ours.
    TServerOutcome notResolved() const;
    static QString wirePath(const QString &relativePath);

    TTnClient vClient;
    QString sHost;
    quint16 iPort = 0;
    bool bConnecting = false;
    bool bRefusedName = false;
};

} // namespace tl
