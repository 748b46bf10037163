#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

namespace tl {

// The program's folders and the file operations the rest of the program needs. Folder fields end
// with the native separator. Operations that need a window (folder chooser, opening a file with
// its program) belong to the GUI layer.
class TFiles
{
public:
    TFiles();

    QString sExeStem;
    QString sExeFolder;
    QString sCompany;
    QString sUserDesktop;
    QString sUserDocumentsFolder;
    QString sUserDataFolder; // sUserDataRoot + sCompany + "/" + sExeStem + "/"
    QString sUserDataRoot;
    QString sAppDataRoot;

    static QString ExtractFileStem(const QString &path);
    static QString RemovePathEnd(const QString &path);
    static void EnsureTrailingSlash(QString &path);

    // Text with every line break made CR LF and, when not empty, a final CR LF.
    // Throws TFileError when the file cannot be read.
    static QString LoadString(const QString &filename,
                              QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Writes UTF-8 with CR LF breaks; throws TFileError when the file cannot be written.
    static void SaveString(const QString &text, const QString &filename, bool bWithBOM);
    // Bytes up to the first 0x1A; throws TFileError when the file cannot be opened.
    static QByteArray LoadDataToStr(const QString &filename);

    static bool FileRename(const QString &oldFilename, const QString &newFilename,
                           bool bForceRename);
    static bool FolderCopy(const QString &fromDir, const QString &toDir, bool bSilent);
    static bool FolderDelete(const QString &dir);
    static void FoldersGetList(const QString &path, QStringList &list);
    static qint64 FolderDir(const QString &path, QStringList &list, const QString &filter);
    static qint64 FolderDirSub(const QString &startPath, QStringList &list, const QString &filter);
    static QString FileGetDate(const QString &filename);

    QString GetAppVersion(QString &version, QString &build, bool bIncludeBetaRC) const;
    // The version texts of GetAppVersion for the given numbers and product version text.
    static QString ComposeAppVersion(int major, int minor, int release, int buildNo,
                                     const QString &productVersion, QString &version,
                                     QString &build, bool bIncludeBetaRC);
    QString GetAppCopyright() const;
    static QString GetUniversalName(const QString &fileName);
    static QString ReadRegistryString(const QString &key, const QString &name);
};

// The one instance of the run, created on first use.
TFiles &Files();

} // namespace tl
