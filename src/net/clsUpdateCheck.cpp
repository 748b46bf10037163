/*
 * Runs the update check as a chain of two requests, then an optional installer download, all
 * driven by the signals of one QNetworkReply at a time. StartCheck sends the first request.
 * onHeaders and onData update the view as data arrives, and onFinished collects the body. For the
 * first body, finishCheckStep reads the folder and sends the second request with bPadStage set.
 * For the second, finishDescription compares the versions. StartDownload reuses send, but onData
 * writes each block to a QSaveFile, and finishDownload then commits the file or discards it.
 * bChecking marks any running request; each change of state ends with progress(), and each ended
 * check or download with finished().
 */
#include "clsUpdateCheck.h"

#include "libTranslate.h"

#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include <utility>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// The two documents of a check are small; anything bigger is not what the check asked for.
constexpr qint64 iMaxDocument = 4 * 1024 * 1024;
// Passed to setMaximumRedirectsAllowed in send, as the limit on how many redirects one request
// follows.
constexpr int iMaxRedirects = 5;
// The transfer rate is shown once the download has run this long.
constexpr qint64 iRateAfterMsecs = 5000;

// True only for a valid URL that has a host and the scheme http or https, in any case; a file: URL
// or a relative path such as "pads/x.xml" gives false.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

// Errors of the connection itself, as opposed to an answer the server gave.
bool isConnectionError(QNetworkReply::NetworkError error)
{
    // Each listed error gets showCheckError's connection-error text; any other error, such as an
    // HTTP error status or a cancel, falls to the default.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

bool isProxyError(QNetworkReply::NetworkError error)
{
    // Relies on the proxy errors forming one contiguous range of the enum, from
    // ProxyConnectionRefusedError to UnknownProxyError.
    return error >= QNetworkReply::ProxyConnectionRefusedError &&
           error <= QNetworkReply::UnknownProxyError;
}

bool isSuccessStatus(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply with no HTTP status counts as success, so only a real status outside 200..299
    // rejects it; for example 302 and 404 give false.
    if (!status.isValid())
        return true;
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

} // namespace

// The manager is a child of this object, and the clock defaults to wall time in milliseconds until
// SetClock replaces it.
TUpdateCheck::TUpdateCheck(QObject *parent)
    : QObject(parent), vManager(new QNetworkAccessManager(this)),
      vSslConfig(QSslConfiguration::defaultConfiguration()),
      fnClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Requests of this manager go out directly, without a proxy.
    vManager->setProxy(QNetworkProxy::NoProxy);
    vView.sVersion = Translate(u"Update Check"_s);
    vView.sCloseCaption = Translate(u"Cancel"_s);
}

TUpdateCheck::~TUpdateCheck()
{
    if (vReply) {
        // Disconnecting first keeps the finished signal raised by the abort from reaching
        // onFinished while this object is being destroyed.
        vReply->disconnect(this);
        vReply->abort();
    }
}

bool TUpdateCheck::StartCheck(const QString &site, const QString &appTitle,
                              const QString &currentVersion)
{
    // A running check or download refuses a new check and carries on undisturbed.
    if (bChecking) {
        emit refused(Translate(u"busy"_s));
        return false;
    }
    bChecking = true;
    // Every result of a previous check is cleared, so the getters never mix an old answer with a
    // new one.
    bCheckDone = bNewerAvailable = bDownloading = bPadStage = false;
    sAppTitle = appTitle;
    sCurrentVersion = currentVersion;
    sRemoteVersion.clear();
    sChangeInfo.clear();
    sDownloadUrl.clear();
    sFileSizeBytes.clear();
    sFileSizeMB.clear();
    sMoreInfoUrl.clear();
    sDownloadedFile.clear();
    Received.clear();

    // The view starts fresh; onHeaders and onData each append a dot to sVersion, so the status
    // line grows while the check runs.
    vView = TUpdateView();
    vView.sCloseCaption = Translate(u"Cancel"_s);
    vView.sVersion = Translate(u"Checking for updates"_s);
    emit progress();
    // First request: the site's check page, whose answer names the folder of the description that
    // finishCheckStep then asks for.
    send(UpdateCheckAddress(site, appTitle));
    return true;
}

QString TUpdateCheck::DownloadDialogTitle() const
{
    return format(u"Download %s Installer..."_s, {sAppTitle});
}

QString TUpdateCheck::ProposedFileName() const
{
    return ProposedDownloadName(sDownloadUrl, sAppTitle);
}

bool TUpdateCheck::StartDownload(const QString &filePath)
{
    // A download needs a finished check that found a newer version, and no request running.
    if (bChecking || !bNewerAvailable)
        return false;
    // The download address comes from the description; any address that is not http or https, such
    // as a file: URL, is refused before any file is created.
    if (!isWebAddress(QUrl(sDownloadUrl))) {
        vView.sVersion = Translate(u"Unable to check for updates"_s);
        emit progress();
        return false;
    }
    // QSaveFile writes into a temporary file and replaces filePath only on commit in
    // finishDownload.
    vFile = std::make_unique<QSaveFile>(filePath);
    if (!vFile->open(QIODevice::WriteOnly)) {
        vFile.reset();
        vView.sVersion = Translate(u"Could not save"_s) + u' ' + filePath;
        emit progress();
        return false;
    }
    sDownloadedFile.clear();
    sFileFailure.clear();
    bChecking = true;
    bDownloading = true;
    // Stays -1 until the first data block, so the elapsed time leaves out connecting and waiting
    // for headers.
    iDownloadStart = -1;
    vView.bDownloadEnabled = false;
    vView.bVersionBold = false;
    vView.sVersion = format(u"Downloading %s %s Installer..."_s, {sAppTitle, sRemoteVersion});
    vView.bChangesVisible = false;
    vView.bDetailsVisible = false;
    vView.bDownloadPanelVisible = true;
    vView.sTransferRate = Translate(u"Connecting"_s);
    vView.sElapsedTime = ElapsedTimeText(0);
    vView.iProgress = 0;
    // The size named in the description becomes the progress maximum. If that text is missing, not
    // a whole number or not positive, the maximum stays 0 and onHeaders may take Content-Length
    // instead; for example "1048576" gives 1048576, while "1.5" gives 0.
    bool bNumber = false;
    const qint64 size = sFileSizeBytes.toLongLong(&bNumber);
    vView.iProgressMax = bNumber && size > 0 ? size : 0;
    emit progress();
    send(sDownloadUrl);
    return true;
}

void TUpdateCheck::Cancel()
{
    // Aborting makes the reply emit finished with an error, so onFinished does the cleanup through
    // its usual failure path.
    if (vReply)
        vReply->abort();
}

void TUpdateCheck::send(const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Mozilla/3.0 (compatible)"_s);
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    // Redirects are followed, but never from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(iMaxRedirects);
    // HTTP/2 is turned off for these requests.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A request aborts after iTransferTimeout ms without data; 0 turns the limit off.
    request.setTransferTimeout(iTransferTimeout);
    request.setSslConfiguration(vSslConfig);
    // Cleared for each request, so a size abort of the first request cannot mark the second.
    bTooLarge = false;

    // vReply is a QPointer, so it turns null if the reply is deleted. onFinished clears it itself
    // before calling deleteLater.
    vReply = vManager->get(request);
    connect(vReply, &QNetworkReply::metaDataChanged, this, &TUpdateCheck::onHeaders);
    connect(vReply, &QNetworkReply::readyRead, this, &TUpdateCheck::onData);
    connect(vReply, &QNetworkReply::finished, this, &TUpdateCheck::onFinished);
}

void TUpdateCheck::onHeaders()
{
    if (bDownloading) {
        vView.sTransferRate = Translate(u"Connected"_s);
        // Content-Length is used only when the description gave no size, and only from a success
        // status, so a redirect or error page's length is never taken. A negative value becomes 0.
        if (vView.iProgressMax == 0 && isSuccessStatus(vReply)) {
            const QVariant length = vReply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                vView.iProgressMax = std::max<qint64>(length.toLongLong(), 0);
        }
    } else {
        sStatusText = Translate(u"Connected"_s);
        // During a check, each change of headers adds one dot to the status line.
        vView.sVersion += u'.';
    }
    emit progress();
}

void TUpdateCheck::onData()
{
    // The bodies of redirects and error pages are not the document.
    if (!isSuccessStatus(vReply)) {
        // The data is read and dropped, so it does not pile up inside the reply.
        vReply->readAll();
        return;
    }
    const QByteArray block = vReply->readAll();
    if (!bDownloading) {
        Received += block;
        // A check body over 4 MiB aborts the request. bTooLarge makes onFinished treat it as
        // failed even though the abort was not the user's.
        if (Received.size() > iMaxDocument) {
            bTooLarge = true;
            vReply->abort();
            return;
        }
        vView.sVersion += u'.';
        emit progress();
        return;
    }

    // The clock is read once per block, so the start time and the elapsed time agree.
    const qint64 at = now();
    if (iDownloadStart < 0)
        iDownloadStart = at;
    // A short write, such as on a full disk, records the failure and aborts; finishDownload then
    // shows sFileFailure and discards the temporary file.
    if (vFile->write(block) != block.size()) {
        sFileFailure = Translate(u"Could not save"_s) + u' ' + vFile->fileName();
        vReply->abort();
        return;
    }
    vView.iProgress += block.size();
    // Progress is held at the expected size, because more bytes can arrive than the description
    // announced.
    if (vView.iProgressMax > 0)
        vView.iProgress = std::min(vView.iProgress, vView.iProgressMax);
    const qint64 elapsed = at - iDownloadStart;
    vView.sElapsedTime = ElapsedTimeText(elapsed);
    // Until 5 s of data have passed, the rate keeps the text onHeaders set. For example, 2,560,000
    // bytes in 10,000 ms gives 250 KB/sec.
    if (elapsed > iRateAfterMsecs) {
        vView.sTransferRate = QString::number(TransferRateKBs(vView.iProgress, elapsed)) + u' ' +
                              Translate(u"KB/sec"_s);
    }
    emit progress();
}

void TUpdateCheck::onFinished()
{
    // vReply is taken and cleared first, so a repeated finished signal returns at once. This also
    // leaves vReply free for the second request that finishCheckStep may start below.
    QNetworkReply *reply = vReply;
    vReply = nullptr;
    if (!reply)
        return;
    // deleteLater and not delete, because this runs inside the reply's own signal.
    reply->deleteLater();
    // bOk covers transport errors and the size cap; the HTTP status is checked on its own in the
    // next line.
    bool bOk = reply->error() == QNetworkReply::NoError && !bTooLarge;
    if (bOk && isSuccessStatus(reply)) {
        const QByteArray rest = reply->readAll();
        if (bDownloading) {
            if (vFile->write(rest) != rest.size())
                sFileFailure = Translate(u"Could not save"_s) + u' ' + vFile->fileName();
        } else {
            Received += rest;
        }
    }
    // Cleared before the finish steps, which set it again only when they start another request.
    bChecking = false;

    if (bDownloading) {
        // A download counts as done only when both the transfer and every write succeeded.
        finishDownload(bOk && sFileFailure.isEmpty());
        return;
    }
    if (!bOk) {
        showCheckError(reply);
    } else if (Received.isEmpty() || Received.size() > iMaxDocument) {
        vView.sVersion = Translate(u"Unable to check for updates"_s);
    } else if (!bPadStage) {
        // std::exchange hands over the first body and leaves Received empty for the second
        // request. The reply's URL after redirects is the base for a relative folder.
        finishCheckStep(std::exchange(Received, QByteArray()), reply->url());
        // bChecking is set only if finishCheckStep sent the second request; progress and finished
        // then wait for that request to end.
        if (bChecking)
            return; // the second request runs
    } else {
        finishDescription(std::exchange(Received, QByteArray()));
    }
    emit progress();
    emit finished();
}

void TUpdateCheck::finishCheckStep(const QByteArray &body, const QUrl &address)
{
    QString folder;
    // A body that is not well-formed XML is a check error; a missing folder attribute gives an
    // empty folder, which is rejected below.
    if (!ReadPadFolder(body, folder)) {
        vView.sVersion = Translate(u"Update check error"_s);
        return;
    }
    // A folder given as a path belongs to the site that named it; only web addresses are
    // followed (never a local file).
    const QUrl second =
        folder.isEmpty() ? QUrl() : address.resolved(QUrl(DescriptionAddress(folder, sAppTitle)));
    if (!isWebAddress(second)) {
        vView.sVersion = Translate(u"Update check failed - no address"_s);
        return;
    }
    // bPadStage sends the next onFinished to finishDescription.
    bPadStage = true;
    bChecking = true;
    send(second.toString());
}

void TUpdateCheck::finishDescription(const QByteArray &body)
{
    TPadDescription pad;
    if (!ReadPadDescription(body, pad)) {
        vView.sVersion = Translate(u"Update check error"_s);
        return;
    }
    sRemoteVersion = pad.sProgramVersion;
    sChangeInfo = pad.sChangeInfo;
    // The note for a major or a minor rise is appended to the change text; for example, current
    // "2.3" and remote "3.0" pick sUpgradeMajor.
    const QString upgrade =
        IsMajorRise(sCurrentVersion, sRemoteVersion) ? pad.sUpgradeMajor : pad.sUpgradeMinor;
    if (!upgrade.isEmpty())
        sChangeInfo += u"\r\n\r\n"_s + upgrade;
    sMoreInfoUrl = pad.sMoreInfoUrl;
    sFileSizeBytes = pad.sFileSizeBytes;
    sFileSizeMB = pad.sFileSizeMB;
    sDownloadUrl = pad.sDownloadUrl;
    // Without a remote version nothing can be compared, so bCheckDone stays false.
    if (sRemoteVersion.isEmpty()) {
        vView.sVersion = Translate(u"Update check failed - no version info"_s);
        return;
    }

    bCheckDone = true;
    // Fields compare as numbers, so current 2.3 and remote 2.10 count as newer.
    bNewerAvailable = IsNewerVersion(sCurrentVersion, sRemoteVersion);
    if (bNewerAvailable) {
        sStatusText = format(u"Newer version %s available."_s, {sRemoteVersion});
        vView.sVersion =
            format(u"NEW %s %s is available for download."_s, {sAppTitle, sRemoteVersion});
        vView.bVersionBold = true;
        vView.sSize = sFileSizeMB + u"MB"_s;
        vView.sChanges = sChangeInfo;
        // "Full Details..." is offered only for an http or https address.
        vView.bDetailsVisible = isWebAddress(QUrl(sMoreInfoUrl));
        vView.bDownloadEnabled = true;
    } else {
        vView.sVersion = Translate(u"You have the latest version."_s);
        vView.sSize.clear();
        vView.sChanges.clear();
    }
}

void TUpdateCheck::finishDownload(bool bOk)
{
    bDownloading = false;
    // commit moves the temporary file over the target. If commit fails, the else branch runs
    // instead.
    if (bOk && vFile->commit()) {
        // Saved, never run: whatever the file it replaced allowed, the installer is not
        // executable until the user makes it so.
        QFile::setPermissions(vFile->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther);
        sDownloadedFile = vFile->fileName();
        vView.sVersion = Translate(u"Download Complete"_s);
        // When the size was never known, the received total becomes the maximum, so the bar ends
        // full.
        if (vView.iProgressMax == 0)
            vView.iProgressMax = vView.iProgress;
        vView.iProgress = vView.iProgressMax;
        vView.sCloseCaption = Translate(u"Close"_s);
    } else {
        // Here bOk can only be true if commit failed, and that case still needs its own failure
        // text.
        if (bOk && sFileFailure.isEmpty())
            sFileFailure = Translate(u"Could not save"_s) + u' ' + vFile->fileName();
        // The partial download lived in a temporary file beside the target; it goes, and the
        // target keeps whatever it held before.
        vFile->cancelWriting();
        vView.sVersion = Translate(u"Download Cancelled"_s);
        // A cancel or a network error leaves sFileFailure empty, so only the removal note shows; a
        // write failure puts its own text first.
        vView.sChanges =
            sFileFailure.isEmpty()
                ? Translate(u"The incomplete download was removed."_s)
                : sFileFailure + u"\n"_s + Translate(u"The incomplete download was removed."_s);
        vView.bChangesVisible = true;
        // The download button is enabled again, so the user can retry.
        vView.bDownloadEnabled = true;
    }
    // The file object is released in both cases; the next StartDownload creates a new one.
    vFile.reset();
    emit progress();
    emit finished();
}

void TUpdateCheck::showCheckError(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    // Connection errors get a fixed text, and proxy errors get the reply's own description. Every
    // other error, such as an HTTP error status or a cancel, gets the general failure text.
    if (isConnectionError(error))
        vView.sVersion = Translate(u"Check for updates - Connection Error"_s);
    else if (isProxyError(error))
        vView.sVersion = Translate(u"Check for updates -"_s) + u' ' + reply->errorString();
    else
        vView.sVersion = Translate(u"Unable to check for updates"_s);
}

QString TUpdateCheck::format(const QString &english, const QStringList &args) const
{
    // The English pattern is translated first, then each %s is filled in order. Arguments beyond
    // the placeholders are dropped, and placeholders beyond the arguments stay as %s. For example,
    // "Download %s Installer..." with "Editor" gives "Download Editor Installer...", before
    // translation.
    QString text = Translate(english);
    qsizetype from = 0;
    // Values are never searched again, so a version holding "%s" stays as it is.
    for (const QString &arg : args) {
        const qsizetype at = text.indexOf(u"%s"_s, from);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        // The next search starts after the inserted value; for example, with the value "1.%s" the
        // search resumes past its whole text.
        from = at + arg.size();
    }
    return text;
}

qint64 TUpdateCheck::now() const
{
    // All timing goes through this clock, so SetClock can replace it.
    return fnClock();
}

} // namespace tl
