#pragma once

#include "libUpdateCheck.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QUrl;

namespace tl {

// What the update window shows, kept by the engine so that the window only mirrors it.
struct TUpdateView
{
    QString sVersion;          // labVersion: status or headline
    bool bVersionBold = false; // the headline of a newer version is bold
    QString sSize;             // labSize: "12.5MB"
    QString sChanges;          // labChanges
    bool bChangesVisible = true;
    bool bDetailsVisible = false; // "Full Details..." (opens MoreInfoUrl)
    bool bDownloadEnabled = false;
    QString sCloseCaption; // "Cancel", "Close" after a finished download
    bool bDownloadPanelVisible = false;
    QString sElapsedTime;    // labElapsedTime: "m:ss"
    QString sTransferRate;   // labTransferRate: "Connecting", "Connected", "42 KB/sec"
    qint64 iProgress = 0;    // bytes received
    qint64 iProgressMax = 0; // bytes expected; 0 while unknown
};

// The update check without its window: asks the maker's site for the latest release's
// description, compares versions and downloads the installer into a chosen file. Every change
// of state is announced by progress(); all texts are translated.
class TUpdateCheck : public QObject
{
    Q_OBJECT

public:
    explicit TUpdateCheck(QObject *parent = nullptr);
    ~TUpdateCheck() override;

    // Starts a check of `site` (the maker's web address) for `appTitle` at `currentVersion`
    // (major.minor). Refused with refused("busy") while a request runs.
    bool StartCheck(const QString &site, const QString &appTitle, const QString &currentVersion);

    // After a check found a newer version: the save dialog's title and proposed file name.
    QString DownloadDialogTitle() const;
    QString ProposedFileName() const;
    // Downloads the installer into `filePath` (the save dialog has asked before overwriting).
    // The file appears only when the download is complete, never executable; a failed or
    // cancelled download leaves no partial file. Ignored while a download runs.
    bool StartDownload(const QString &filePath);

    // Aborts the running request (the window's "Cancel").
    void Cancel();

    // Settings. No data for this long ends a request (0: never).
    void SetTransferTimeout(int msecs) { iTransferTimeout = msecs; }
    // TLS settings for https addresses (a private certificate authority, for instance).
    void SetSslConfiguration(const QSslConfiguration &config) { vSslConfig = config; }
    // Milliseconds since some fixed point; the transfer rate and elapsed time are measured on it.
    void SetClock(std::function<qint64()> clock) { fnClock = std::move(clock); }

    const TUpdateView &View() const { return vView; }

    bool Checking() const { return bChecking; }
    bool PadStage() const { return bPadStage; }
    bool Downloading() const { return bDownloading; }
    bool CheckDone() const { return bCheckDone; }
    bool NewerAvailable() const { return bNewerAvailable; }
    QString AppTitle() const { return sAppTitle; }
    QString CurrentVersion() const { return sCurrentVersion; }
    QString RemoteVersion() const { return sRemoteVersion; }
    QString ChangeInfo() const { return sChangeInfo; }
    QString DownloadUrl() const { return sDownloadUrl; }
    QString FileSizeBytes() const { return sFileSizeBytes; }
    QString FileSizeMB() const { return sFileSizeMB; }
    QString MoreInfoUrl() const { return sMoreInfoUrl; }
    QString StatusText() const { return sStatusText; }
    QString DownloadedFile() const { return sDownloadedFile; }

signals:
    // After each change of state or of the view (the frame's OnProgress).
    void progress();
    // A request was refused; the window shows the message.
    void refused(const QString &message);
    // A check or a download has ended, however it ended.
    void finished();

private:
    void send(const QString &address);
    void onHeaders();
    void onData();
    void onFinished();
    void finishCheckStep(const QByteArray &body, const QUrl &address);
    void finishDescription(const QByteArray &body);
    void finishDownload(bool bOk);
    void showCheckError(QNetworkReply *reply);
    QString format(const QString &english, const QStringList &args) const;
    qint64 now() const;

    QNetworkAccessManager *vManager = nullptr;
    QPointer<QNetworkReply> vReply;
    std::unique_ptr<QSaveFile> vFile;
    QSslConfiguration vSslConfig;
    std::function<qint64()> fnClock;
    int iTransferTimeout = 30000;
    bool bTooLarge = false;
    QString sFileFailure;
    // When the installer's first bytes came, on the clock; -1 before.
    qint64 iDownloadStart = -1;

    TUpdateView vView;
    bool bChecking = false;
    bool bPadStage = false;
    bool bDownloading = false;
    bool bCheckDone = false;
    bool bNewerAvailable = false;
    QString sAppTitle;
    QString sCurrentVersion;
    QString sRemoteVersion;
    QString sChangeInfo;
    QString sDownloadUrl;
    QString sFileSizeBytes;
    QString sFileSizeMB;
    QString sMoreInfoUrl;
    QString sStatusText;
    QString sDownloadedFile;
    // Body of the current check request.
    QByteArray Received;
};

} // namespace tl
