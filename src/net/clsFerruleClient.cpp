/*
 * Runs project-service commands through a TTnClient. Each command is a word followed by its
 * arguments, each wrapped in "<" and ">", and its success is read from the status field of the
 * first reply line. ResolvePath splits a local page path below ServerRoot into project, subfolder
 * and a "\"-separated relative path. The open, save and close conversations build on it,
 * connecting and logging in before they check out, report status or check in. LastError is reset
 * to DefaultError before each command and holds the reason after a failure; calls that block in
 * the line client guard this object with a QPointer.
 */
#include "clsFerruleClient.h"

#include "libLineProtocol.h"
#include "libNetSettings.h"
#include "libTranslate.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Makes the path absolute against the current folder and cleans it; an empty path stays empty,
// which below() refuses.
QString absoluteClean(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path
                                                      : QDir::current().absoluteFilePath(path));
}

// The part of `path` below `root`, or empty when it is not below it.
QString below(const QString &path, const QString &root)
{
    // The path must be longer than the root plus its separator: "/a/b" below "/a" gives "b", while
    // "/a" and "/a/" give empty.
    if (root.isEmpty() || path.size() <= root.size() + 1)
        return QString();
    // A root of "/" has no separator after it to check, so every absolute path lies below it.
    if (root == u"/"_s)
        return path.mid(1);
    // The separator check keeps "/a/bc/d" from counting as below "/a/b".
    if (!path.startsWith(root) || path.at(root.size()) != u'/')
        return QString();
    return path.mid(root.size() + 1);
}

} // namespace

QString ClientKindCode(TClientKind kind)
{
    return kind == TClientKind::ProjectManager ? u"PM"_s : u"TL"_s;
}

TFerruleClient::TFerruleClient(QObject *parent)
    : QObject(parent), DefaultError(Translate(u"Could not connect to server"_s))
{
    // While Connect runs it sends the status itself afterwards, so only changes outside it, such
    // as the service closing the connection, report status here.
    connect(&vClient, &TTnClient::connectedChanged, this, [this](bool bConnected) {
        emit connectionChanged(bConnected);
        if (!bConnecting)
            emit statusChanged(StatusText());
    });
}

void TFerruleClient::ApplySettings(const TServerSettings &settings)
{
    sHost = settings.sHost;
    iPort = quint16(settings.iPort);
    ServerRoot = settings.sServerRoot;
    vClient.ReplyTimeout = settings.iReplyTimeout;
}

bool TFerruleClient::Connect()
{
    // The line client would refuse anyway while a command or connect is in progress; this gives
    // the user the short message.
    if (vClient.InCommand) {
        LastError = Translate(u"Busy!"_s);
        return false;
    }
    bConnecting = true;
    emit statusChanged(StatusText());
    // Logging out before closing ends the old session on the service side.
    if (IsConnected())
        Logout();
    vClient.Close();
    // vClient.Connect waits in an event loop; if this object is destroyed meanwhile, none of its
    // members may be touched afterwards.
    QPointer<TFerruleClient> self(this);
    const bool bConnected = vClient.Connect(sHost, iPort);
    if (!self)
        return false;
    bConnecting = false;
    if (!bConnected)
        LastError = DefaultError;
    emit statusChanged(StatusText());
    return bConnected;
}

void TFerruleClient::Disconnect()
{
    if (IsConnected())
        Logout();
    vClient.Close();
}

QString TFerruleClient::StatusText() const
{
    if (bConnecting)
        return Translate(u"Connecting..."_s);
    return Translate(IsConnected() ? u"Connected"_s : u"Not Connected"_s);
}

bool TFerruleClient::Login(const QString &project, const QString &subfolder, TClientKind kind)
{
    if (!command(u"login"_s, {project, subfolder, ClientKindCode(kind)}))
        return false;
    ProjectName = project;
    SubfolderName = subfolder;
    return true;
}

bool TFerruleClient::Logout()
{
    if (!command(u"logout"_s, {}))
        return false;
    ProjectName.clear();
    SubfolderName.clear();
    return true;
}

bool TFerruleClient::CheckOut(const QString &relativePath)
{
    return command(u"check_out"_s, {wirePath(relativePath)});
}

bool TFerruleClient::CheckIn(const QString &relativePath)
{
    return command(u"check_in"_s, {wirePath(relativePath)});
}

bool TFerruleClient::SetFileStatus(const QString &path, const QString &text1, const QString &text2,
                                   const QString &status)
{
    return command(u"set_file_status"_s, {wirePath(path), text1, text2, status});
}

bool TFerruleClient::command(const QString &word, const QStringList &args)
{
    // Reset first, so even the not-connected return leaves a message.
    LastError = DefaultError;
    if (!IsConnected())
        return false;
    QString framed;
    for (const QString &arg : args) {
        if (!IsSendableArgument(arg)) {
            LastError = UnsendableMessage(arg);
            return false;
        }
        // For example {"Proj", "Sub", "TL"} becomes "<Proj><Sub><TL>"; an argument that cannot be
        // sent stops the command before anything leaves.
        framed += u'<' + arg + u'>';
    }
    QPointer<TFerruleClient> self(this);
    const bool bReplied = vClient.SendCommand(word, framed);
    if (!self)
        return false; // destroyed while the reply was awaited
    if (!bReplied) {
        LastError = vClient.LastError();
        return false;
    }
    const QString first = vClient.Replies.value(0);
    // Only the first reply line is judged: field 3 is its status, compared without regard to case,
    // and field 4 its message.
    if (LineField(first, 3).compare(u"OK"_s, Qt::CaseInsensitive) == 0)
        return true;
    // A refusal without a message still has to say something.
    const QString message = LineField(first, 4);
    const QString status = LineField(first, 3);
    LastError = !message.isEmpty() ? message : !status.isEmpty() ? status : DefaultError;
    return false;
}

QString TFerruleClient::wirePath(const QString &relativePath)
{
    QString path = relativePath;
    path.replace(u'/', u'\\');
    return path;
}

bool TFerruleClient::ResolvePath(const QString &fullPath, tResolved &resolved)
{
    bRefusedName = false;
    // Both paths are made absolute and cleaned first, so relative paths and ".." parts compare
    // correctly.
    const QString root = absoluteClean(ServerRoot);
    QString rest = below(absoluteClean(fullPath), root);
    if (rest.isEmpty()) {
        // The share may be reached through a link on one side only.
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        rest = below(QFileInfo(fullPath).canonicalFilePath(), canonicalRoot);
    }
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    // A page needs a project, a subfolder and at least one name of its own: "<root>/P/S/page.txt"
    // gives P, S and "page.txt".
    if (parts.size() < 3)
        return false;
    for (const QString &part : parts) {
        // The names are joined with "\" for the service, so a "\" inside one would split it;
        // bRefusedName makes notResolved report Failed rather than NotServerPage.
        if (part.contains(u'\\')) {
            bRefusedName = true;
            LastError = UnsendableMessage(part);
            return false;
        }
    }
    resolved.sProject = parts.at(0);
    resolved.sSubfolder = parts.at(1);
    resolved.sRelativePath = parts.mid(2).join(u'\\');
    BackupFolder = root + u'/' + resolved.sProject + u"/%System/Backup"_s;
    return true;
}

TServerOutcome TFerruleClient::notResolved() const
{
    return bRefusedName ? TServerOutcome::Failed : TServerOutcome::NotServerPage;
}

bool TFerruleClient::ensureConnected()
{
    return IsConnected() || Connect();
}

bool TFerruleClient::loginFor(const tResolved &resolved)
{
    return Login(resolved.sProject, resolved.sSubfolder, TClientKind::Transloom);
}

TServerOutcome TFerruleClient::OpenServerPage(const QString &fullPath)
{
    // Pages elsewhere open without waiting for a service that may be down.
    tResolved resolved;
    if (!ResolvePath(fullPath, resolved))
        return notResolved();
    // A failed connect is not handled here; the login then fails while not connected and leaves
    // DefaultError in LastError.
    if (!IsConnected())
        Connect();
    if (!loginFor(resolved) || !CheckOut(resolved.sRelativePath))
        return TServerOutcome::Failed;
    return TServerOutcome::Done;
}

TServerOutcome TFerruleClient::ReportServerPageSaved(const QString &fullPath)
{
    tResolved resolved;
    if (!ResolvePath(fullPath, resolved))
        return notResolved();
    if (!ensureConnected()) {
        // Replaces whatever Connect left, such as "Busy!", with the connection message.
        LastError = Translate(u"Could not connect to server"_s);
        return TServerOutcome::Failed;
    }
    if (!loginFor(resolved) || !SetFileStatus(resolved.sRelativePath, QString(), QString(), u"1"_s))
        return TServerOutcome::Failed;
    return TServerOutcome::Done;
}

TServerOutcome TFerruleClient::CloseServerPage(const QString &fullPath)
{
    tResolved resolved;
    if (!ResolvePath(fullPath, resolved))
        return notResolved();
    // The login may be gone: the service closed an idle connection, or "Connect Now" started
    // a new one while the page was open.
    const bool bLoggedIn =
        IsConnected() && ProjectName == resolved.sProject && SubfolderName == resolved.sSubfolder;
    // Unless the current login matches the page's project and subfolder, the client reconnects
    // when needed and logs in again before checking in.
    if (!bLoggedIn && !(ensureConnected() && loginFor(resolved)))
        return TServerOutcome::Failed;
    return CheckIn(resolved.sRelativePath) ? TServerOutcome::Done : TServerOutcome::Failed;
}

} // namespace tl
