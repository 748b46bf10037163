#pragma once

#include <QString>

namespace tl {

class TStringIni;

// Where the project service runs and where its shared folder is mounted here (section
// "Server" of the settings).
struct TServerSettings
{
    QString sHost = QStringLiteral("localhost");
    int iPort = 7411;
    // The shared project folder as mounted on this machine, the same path on every machine.
    QString sServerRoot = QStringLiteral("/mnt/Marshal Projects");
    // Seconds to wait for each reply line.
    int iReplyTimeout = 10;
};

// Absent or unusable values keep the defaults (a port outside 1..65535, a timeout below 1).
TServerSettings LoadServerSettings(const TStringIni &store);
void SaveServerSettings(TStringIni &store, const TServerSettings &settings);

// The maker's web site that the update check asks: key "UpdateSite" of section "Web", or the
// address compiled in.
QString LoadUpdateSite(const TStringIni &store);
QString DefaultUpdateSite();

} // namespace tl
