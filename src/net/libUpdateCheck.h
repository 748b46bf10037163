#pragma once

#include <QByteArray>
#include <QString>

namespace tl {

// The pieces of the update check that need no network: addresses, the two documents and the
// version comparison.

// Address of the first request: the maker's site, "/softpad2.htm" and "?" + the program's name
// in lower case. A site without "http://" or "https://" gets "http://" in front.
QString UpdateCheckAddress(const QString &site, const QString &appTitle);

// Address of the description file: the folder, a "/" when it lacks one, the program's name and
// ".xml", all lower-cased.
QString DescriptionAddress(const QString &folder, const QString &appTitle);

// Whether `remote` is newer than `current`: fields split at ".", compared as integers from the
// first on, a missing or non-numeric field counting as -1, so the first field that differs
// decides and "3.91.0" is newer than "3.91".
bool IsNewerVersion(const QString &current, const QString &remote);
// Whether the number before the first "." rises (each 0 when not a number).
bool IsMajorRise(const QString &current, const QString &remote);

// The first document: attribute "folder" of root / body / pad. False when the XML cannot be
// read; `folder` is then empty, and also when the attribute is missing.
bool ReadPadFolder(const QByteArray &xml, QString &folder);

// What the description file says (element texts trimmed, empty when missing).
struct TPadDescription
{
    QString sProgramVersion;
    QString sChangeInfo;
    QString sUpgradeMajor;
    QString sUpgradeMinor;
    QString sMoreInfoUrl;
    QString sFileSizeBytes;
    QString sFileSizeMB;
    QString sDownloadUrl;
};
// False when the XML cannot be read.
bool ReadPadDescription(const QByteArray &xml, TPadDescription &description);

// The file name the save dialog proposes: what follows the download address's last "/", or the
// program's name + " Installer.exe" when nothing does.
QString ProposedDownloadName(const QString &downloadUrl, const QString &appTitle);

// "m:ss" of a duration in milliseconds.
QString ElapsedTimeText(qint64 msecs);
// Kilobytes per second, rounded, for `bytes` received in `msecs`.
qint64 TransferRateKBs(qint64 bytes, qint64 msecs);

} // namespace tl
