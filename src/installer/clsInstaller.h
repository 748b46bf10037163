#pragma once

#include "clsKeyStore.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tl {

// Where the engine runs; everything has a default for the real program.
struct TInstallerSetup
{
    QString sExePath;      // the running program; empty: this process's executable
    QByteArray image;      // its bytes when already in memory; empty: read from sExePath
    QString sTargetFolder; // for an uninstaller copy: the installation to remove (--target)
    // Installing for all users writes below /opt and /usr/local/share and the machine hive of
    // the key store; by default when the effective user is root.
    std::optional<bool> bAllUsers;
    QString sUserKeyStore; // empty: TKeyStore's default files
    QString sMachineKeyStore;
    bool bRunDatabaseTools = true; // update-desktop-database and update-mime-database
    bool bCleanUpAfterExit = true; // start the clean-up script when an uninstaller ends
};

// The installer engine, without widgets: reads the payload appended to the running program,
// installs its files with an uninstaller, shortcuts, file associations and an uninstall entry,
// and removes an installation again from its ".ilg" list. Damaged payloads are refused when the
// engine is built, before anything is written.
class TInstaller
{
public:
    using TProgressHandler = std::function<void(TInstaller &sender)>;

    // Throws TError (a TPayloadError for a damaged payload) with the message to show.
    explicit TInstaller(const TInstallerSetup &setup = {});
    // Starts the clean-up script when an uninstaller has run.
    ~TInstaller();
    TInstaller(const TInstaller &) = delete;
    TInstaller &operator=(const TInstaller &) = delete;

    QString GetAppName() const { return AppName; }
    QString GetCompany() const { return AppCompany; }
    QString GetWelcome() const { return WelcomeText; }
    QString GetCurrentFile() const { return CurrentFile; }
    QString GetInstallFolder() const { return InstallFolder; }
    // Takes the folder unless it is empty or the folder for programs itself.
    void SetInstallFolder(const QString &folder);
    static bool FolderIsEmpty(const QString &folder);
    void GetProgress(qint64 &position, qint64 &fullScale) const;
    QString GetAboutText() const;
    QString GetAgreementText() const;
    void GetImages(QImage &splash, QImage &icon) const;
    bool IsUninstallMode() const { return UninstallMode; }

    // Throws TError when a file cannot be written; what this run wrote is removed again.
    void Install();
    // True when files remain in the installation folder (created after the installation).
    bool Uninstall();
    void RunProgram() const;
    void SetOnProgress(TProgressHandler handler) { OnProgress = std::move(handler); }

    QString GetProgramsFolder() const { return ProgramsFolder; }
    QString GetDesktopFolder() const { return DesktopFolder; }
    QString GetProgramFilesFolder() const { return ProgramFilesFolder; }
    // Where the file associations go: the "mime" folder beside the programs folder.
    QString GetMimeFolder() const { return sMimeFolder; }
    bool IsAllUsers() const { return bAllUsers; }
    // The paths the payload installs below the installation folder, relative ("/").
    QStringList GetPayloadPaths() const;
    // After Uninstall: what is left in the installation folder, and the listed paths that were
    // not removed because they lie outside the installation and its entry folders.
    QStringList GetRemainingFiles() const { return tsRemaining; }
    QStringList GetRefusedPaths() const { return tsRefused; }
    // The uninstall entry's key in the key store.
    QString UninstallKey() const;
    TKeyStore::THive Hive() const;

private:
    struct TEntry
    {
        QString sRelative; // below the installation folder, "/" between names
        qint64 iSize = 0;
        qsizetype iOffset = 0; // its zlib stream in Image
    };
    class TRollback;

    void lookUpFolders();
    QString shellFolder(const QString &commonName, const QString &userName) const;
    qsizetype readPictures(qsizetype pos);
    void checkNames() const;
    void checkFiles();
    void loadInstalledList(const QString &folder);
    QString listPath(const QString &folder) const;
    QString setting(const QString &key, bool *found = nullptr) const;
    qint64 count(const QString &key) const;
    void installFiles(TRollback &rollback);
    void writeUninstaller(TRollback &rollback);
    void writeShortcuts(TRollback &rollback);
    QString writeAssociations(TRollback &rollback);
    void writeUninstallEntry();
    bool mayRemove(const QString &path) const;
    void pruneFolders(const QString &folder) const;
    bool isProgramTarget(const QString &relative) const;
    void progress();

    QString ExeFolder;
    QString InstallFolder;
    QString ProgramsFolder;
    QString DesktopFolder;
    QString ProgramFilesFolder;
    QStringList Settings;
    QStringList InstalledList;
    QByteArray Image; // unscrambled in memory
    qsizetype DataStart = 0;
    qint64 FileDataStart = 0;
    QImage Splash, Icon;
    QString AppName, AppCompany;
    QString WelcomeText;
    QByteArray AboutText, AgreementText;
    QString RunPath;
    bool UninstallMode = false;
    QString UninstallerPath;
    qint64 Progress = 0, ProgressMax = 0;
    QString CurrentFile;
    TProgressHandler OnProgress;

    QString sExePath;
    QString sMimeFolder;
    bool bAllUsers = false;
    bool bScrambled = false;
    bool bRunDatabaseTools = true;
    bool bCleanUpAfterExit = true;
    TKeyStore vKeyStore;
    QHash<QString, QString> vSettingIndex; // lower-case key -> value of its first line
    qsizetype iScrambledFrom = -1;         // first scrambled byte, in a scrambled payload
    QList<TEntry> oblEntries;
    QStringList tsProgramEntries; // relative paths of installed programs (ELF or "#!")
    QStringList tsMimeTypes;      // the types of the file associations
    QStringList tsRemaining;
    QStringList tsRefused;
};

} // namespace tl
