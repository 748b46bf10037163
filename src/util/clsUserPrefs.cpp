/*
 * Binds a TStringIni to one settings file: the constructor resolves the path, sets the password,
 * then loads, and the destructor saves back unless loading threw. A failed load leaves empty
 * settings and marks the file so shutdown does not overwrite it.
 */
#include "clsUserPrefs.h"

#include "clsFiles.h"
#include "libErrors.h"

#include <QtGlobal>

namespace tl {

TUserPrefs::TUserPrefs(const QString &folder, const QString &filename, const QString &password)
    : TStringIni(folder, filename, password)
{
    QString dir = folder.isEmpty() ? Files().sUserDataFolder : folder;
    TFiles::EnsureTrailingSlash(dir);
    sPath = dir + (filename.isEmpty() ? Files().sExeStem + QStringLiteral(".ini") : filename);
    SetPassword(password);
    try {
        LoadFromFile(sPath);
    } catch (const TError &e) {
        // Start with empty settings, but leave the unreadable file alone at shutdown.
        bLoadFailed = true;
        qWarning("Settings not loaded: %s", e.what());
    }
}

TUserPrefs::~TUserPrefs()
{
    if (bLoadFailed)
        return;
    try {
        // Exceptions must not escape a destructor, so every save failure is only logged.
        SaveNow();
    } catch (const std::exception &e) {
        qWarning("Settings not saved: %s", e.what());
    } catch (...) {
        qWarning("Settings not saved");
    }
}

void TUserPrefs::SaveNow()
{
    SaveToFile(sPath);
}

} // namespace tl
