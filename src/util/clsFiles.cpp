/*
 * Works out the program's folders once, in the single instance that Files() returns, and offers
 * static helpers for path strings, loading and saving whole files, and renaming, copying, deleting
 * and listing folders. The constructor fills the folder fields in a fixed order, because later
 * fields are built from sExeFolder and sUserDataRoot; each folder ends with "/". Text is saved
 * through TAtomicFile. Listings are sorted by name without regard to case. Version text comes from
 * the buildinfo constants, and ReadRegistryString reads through TKeyStore.
 */
#include "clsFiles.h"

#include "buildinfo.h"
#include "clsAtomicFile.h"
#include "clsKeyStore.h"
#include "libBytes.h"
#include "libErrors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>

namespace tl {

namespace {

// Returns a copy with "/" appended; an empty path stays empty.
QString withSlash(QString path)
{
    TFiles::EnsureTrailingSlash(path);
    return path;
}

// Drops at most one trailing "/": "/" becomes "" and "a//" becomes "a/", so callers must handle an
// empty result.
QString withoutOneSlash(const QString &path)
{
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

// Directory listings come sorted by name without regard to case, so that "the first match" of a
// listing is the same on every file system and from run to run.
constexpr QDir::SortFlags listingOrder = QDir::Name | QDir::IgnoreCase;

QStringList nameFilters(const QString &filter)
{
    // "*.*" means every entry, with or without an extension.
    if (filter.isEmpty() || filter == QLatin1String("*.*"))
        return {QStringLiteral("*")};
    return {filter};
}

// Copies the contents of `from` into `to`, creating `to` first. It keeps going after a failed
// entry and returns true only if every entry succeeded. Symbolic links are recreated as links, not
// followed, so a link loop cannot make the recursion endless.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, listingOrder);
    for (const QFileInfo &fi : entries) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isSymLink()) {
            // A link cannot be created over an existing name, so whatever is there is removed
            // first.
            QFile::remove(target);
            // The call stands before "&& ok", so an earlier failure does not skip the work on this
            // entry.
            ok = QFile::link(fi.symLinkTarget(), target) && ok;
        } else if (fi.isDir()) {
            ok = copyTree(fi.filePath(), target) && ok;
        } else {
            // Copying without confirmation replaces what is there.
            if (QFileInfo::exists(target)) {
                QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
                QFile::remove(target);
            }
            // QFile::copy does not overwrite an existing file, which is why the old one is removed
            // above.
            ok = QFile::copy(fi.filePath(), target) && ok;
        }
    }
    return ok;
}

} // namespace

TFiles::TFiles()
{
    sExeStem = QString::fromUtf8(buildinfo::sProgramStem);
    // applicationDirPath needs a QCoreApplication. Without one, the current directory is used, so
    // calling Files() before the application object exists gives a different sExeFolder.
    sExeFolder = withSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath());
    sCompany = QString::fromUtf8(buildinfo::sCompanyName);

    sUserDesktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (sUserDesktop.isEmpty())
        sUserDesktop = QDir::homePath();
    EnsureTrailingSlash(sUserDesktop);

    sUserDocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (sUserDocumentsFolder.isEmpty())
        sUserDocumentsFolder = sExeFolder + QStringLiteral("Documents");
    EnsureTrailingSlash(sUserDocumentsFolder);

    sUserDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (sUserDataRoot.isEmpty())
        sUserDataRoot = sExeFolder + QStringLiteral("UserData");
    EnsureTrailingSlash(sUserDataRoot);

    // Linux has no all-users folder that a user may write to, and the program installs
    // dictionaries there at run time: the per-user data root takes its place.
    sAppDataRoot = sUserDataRoot;
    if (sAppDataRoot.isEmpty())
        sAppDataRoot = sExeFolder + QStringLiteral("AppData");
    EnsureTrailingSlash(sAppDataRoot);

    // With a data root of "/home/u/.local/share/", this gives
    // "/home/u/.local/share/<company>/<stem>/".
    sUserDataFolder = sUserDataRoot + sCompany + u'/' + sExeStem + u'/';
}

// Takes the name after the last "/" and cuts it at its last dot: "/a/b.tar.gz" gives "b.tar",
// "/a/.hidden" gives "", and "/a/" gives "".
QString TFiles::ExtractFileStem(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// Returns the parent part with its trailing slash: "/a/b/" and "/a/b" both give "/a/", "/a" gives
// "/", and "b" or "/" give "".
QString TFiles::RemovePathEnd(const QString &path)
{
    const QString p = withoutOneSlash(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash + 1);
}

void TFiles::EnsureTrailingSlash(QString &path)
{
    // Empty stays empty, so a folder that could not be found does not turn into the root "/".
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
}

QString TFiles::LoadString(const QString &filename, QStringConverter::Encoding encoding)
{
    QFile f(filename);
    // Open and read failures throw the same TFileError. A short read is caught by the error check
    // below.
    if (!f.open(QIODevice::ReadOnly))
        throw TFileError(QStringLiteral("Cannot read file %1").arg(filename));
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TFileError(QStringLiteral("Cannot read file %1").arg(filename));
    // The decoder drops a byte-order mark of its own encoding at the start.
    QStringDecoder decoder(encoding);
    // Line breaks are normalised after decoding, so this works the same for every encoding passed
    // in.
    return normaliseLineBreaks(QString(decoder(data)));
}

void TFiles::SaveString(const QString &text, const QString &filename, bool bWithBOM)
{
    QByteArray data = normaliseLineBreaks(text).toUtf8();
    // The mark is added after conversion and normalisation, so it appears once at the very start.
    if (bWithBOM)
        data.prepend(kUtf8Bom.data(), kUtf8Bom.size());
    // Written beside the target and renamed over it: a failed write leaves the old file whole.
    if (!TAtomicFile::write(filename, data))
        throw TFileError(QStringLiteral("Cannot write file %1").arg(filename));
}

QByteArray TFiles::LoadDataToStr(const QString &filename)
{
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        throw TFileError(QStringLiteral("Cannot read file %1").arg(filename));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TFileError(QStringLiteral("Cannot read file %1").arg(filename));
    // 0x1A is an end-of-file mark, as in old DOS text files.
    const qsizetype eof = data.indexOf('\x1A');
    if (eof >= 0)
        data.truncate(eof);
    return data;
}

// The third argument is ignored. Returns false when the source does not exist or the target is a
// folder.
bool TFiles::FileRename(const QString &oldFilename, const QString &newFilename, bool)
{
    const QFileInfo from(oldFilename);
    const QFileInfo to(newFilename);
    // Without these checks a missing source or a rename onto itself would delete the target
    // and then fail, losing the file.
    if (!from.exists() && !from.isSymLink())
        return false;
    // Canonical paths are empty for missing files; requiring `to` to exist keeps two empty paths
    // from matching.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    // rename() replaces an existing file in one step, whatever its permission bits.
    const QByteArray oldName = QFile::encodeName(oldFilename);
    const QByteArray newName = QFile::encodeName(newFilename);
    if (std::rename(oldName.constData(), newName.constData()) == 0)
        return true;
    // errno is read straight after std::rename, before any other call can change it. Only the
    // cross-device case gets the fallback.
    if (errno != EXDEV || to.isDir())
        return false;
    // Across file systems: remove the target, then let QFile copy and delete.
    if (to.exists() || to.isSymLink()) {
        QFile::setPermissions(newFilename, QFile::permissions(newFilename) | QFile::WriteOwner);
        if (!QFile::remove(newFilename))
            return false;
    }
    // QFile::rename copies and then deletes across file systems, but it refuses an existing
    // target, hence the removal above.
    return QFile::rename(oldFilename, newFilename);
}

// Copies the folder itself into `toDir`: FolderCopy("/a/src/", "/b", …) creates "/b/src". The
// third argument is ignored.
bool TFiles::FolderCopy(const QString &fromDir, const QString &toDir, bool)
{
    const QFileInfo from(withoutOneSlash(fromDir));
    if (fromDir.isEmpty() || toDir.isEmpty() || !from.isDir())
        return false;
    const QString source = from.canonicalFilePath();
    const QString target = QDir(toDir).absolutePath() + u'/' + from.fileName();
    // A copy into the folder itself or below it would never end.
    const QString targetParent = QFileInfo(toDir).canonicalFilePath();
    // When `toDir` does not exist yet, its canonical path is empty and the check is skipped.
    // copyTree then creates it.
    if (!targetParent.isEmpty() &&
        (targetParent == source || targetParent.startsWith(source + u'/')))
        return false;
    return copyTree(source, target);
}

bool TFiles::FolderDelete(const QString &dir)
{
    const QString path = withoutOneSlash(dir);
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (!fi.isDir())
        return false;
    // For a link to a folder, only the link is removed and the folder it points to is left alone.
    if (fi.isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

// Appends to `list` without clearing it. Symbolic links to folders count as folders.
void TFiles::FoldersGetList(const QString &path, QStringList &list)
{
    const QString prefix = withSlash(path);
    const QStringList names = QDir(path).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, listingOrder);
    for (const QString &name : names)
        list.append(prefix + name);
}

// Appends to `list` without clearing it and returns the total size of the non-folder entries. For
// "/", `dir` is "", so the listing is of "/" and entries come out as "/name".
qint64 TFiles::FolderDir(const QString &path, QStringList &list, const QString &filter)
{
    if (path.isEmpty())
        return 0;
    const QString dir = withoutOneSlash(path);
    qint64 total = 0;
    const QFileInfoList entries =
        QDir(dir.isEmpty() ? QStringLiteral("/") : dir)
            .entryInfoList(nameFilters(filter),
                           QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           listingOrder);
    for (const QFileInfo &fi : entries) {
        list.append(dir + u'/' + fi.fileName());
        if (!fi.isDir())
            total += fi.size();
    }
    return total;
}

qint64 TFiles::FolderDirSub(const QString &startPath, QStringList &list, const QString &filter)
{
    const QString start = withoutOneSlash(startPath);
    if (start.isEmpty())
        return 0;

    // Breadth first; a folder reached twice through symbolic links is visited once.
    QStringList folders{start};
    // Folders are compared by canonical path, so two paths that reach the same folder through
    // links count as one.
    QSet<QString> seen{QFileInfo(start).canonicalFilePath()};
    // Indexed because `folders` grows while it is walked; a range-for would be invalidated by the
    // append.
    for (qsizetype i = 0; i < folders.size(); ++i) {
        QStringList subs;
        FoldersGetList(folders[i], subs);
        for (const QString &sub : std::as_const(subs)) {
            const QString canonical = QFileInfo(sub).canonicalFilePath();
            // An empty canonical path, such as a dangling link, is skipped.
            if (!canonical.isEmpty() && !seen.contains(canonical)) {
                seen.insert(canonical);
                folders.append(sub);
            }
        }
    }

    // Unlike FolderDir, this clears `list` and lists only files. Their order is folder by folder,
    // breadth first, and then by name.
    list.clear();
    qint64 total = 0;
    for (const QString &folder : std::as_const(folders)) {
        // Files in a folder whose path contains "%" are not listed, but that folder's subfolders
        // were still walked above.
        if (folder.contains(u'%'))
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            nameFilters(filter), QDir::Files | QDir::Hidden | QDir::System, listingOrder);
        for (const QFileInfo &fi : entries) {
            list.append(folder + u'/' + fi.fileName());
            total += fi.size();
        }
    }
    return total;
}

QString TFiles::FileGetDate(const QString &filename)
{
    const QFileInfo fi(filename);
    QFile f(filename);
    // Returns empty unless the path is a regular file that can be opened for reading.
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
        return QString();
    return QLocale::system().toString(fi.lastModified().date(), QLocale::ShortFormat);
}

QString TFiles::GetAppVersion(QString &version, QString &build, bool bIncludeBetaRC) const
{
    return ComposeAppVersion(buildinfo::iMajor, buildinfo::iMinor, buildinfo::iRelease,
                             buildinfo::iBuild, QString::fromUtf8(buildinfo::sProductVersion),
                             version, build, bIncludeBetaRC);
}

QString TFiles::ComposeAppVersion(int major, int minor, int release, int buildNo,
                                  const QString &productVersion, QString &version, QString &build,
                                  bool bIncludeBetaRC)
{
    version = QString::number(major) + u'.' + QString::number(minor);
    build = QString::number(buildNo);
    QString result = version + u'.' + QString::number(release) + u'.' + build;
    if (bIncludeBetaRC) {
        QString mark;
        if (productVersion.contains(QLatin1String(" BETA")))
            mark = QStringLiteral(" BETA");
        else if (productVersion.contains(QLatin1String(" RC")))
            mark = QStringLiteral(" RC");
        version += mark;
        result += mark;
    }
    return result;
}

QString TFiles::GetAppCopyright() const
{
    return QString::fromUtf8(buildinfo::sLegalCopyright);
}

QString TFiles::GetUniversalName(const QString &fileName)
{
    // Network shares are mounted into the one tree: a path is already its universal form.
    return fileName;
}

QString TFiles::ReadRegistryString(const QString &key, const QString &name)
{
    const TKeyStore store;
    // The machine hive is read only when the user value is empty, so an empty string stored for
    // the user also falls through to it.
    const QString user = store.ReadString(TKeyStore::THive::User, key, name);
    return user.isEmpty() ? store.ReadString(TKeyStore::THive::Machine, key, name) : user;
}

TFiles &Files()
{
    // A function-local static, so it is built on first use and the constructor runs only once.
    static TFiles files;
    return files;
}

} // namespace tl
