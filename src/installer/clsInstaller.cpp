#include "clsInstaller.h"
#include "clsAtomicFile.h"

#include "libCleanupScript.h"
#include "libDesktopEntries.h"
#include "libPayload.h"
#include "libTranslate.h"
#include "libZStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tl {

using namespace Qt::StringLiterals;
using payload::TPayloadError;
using payload::TPayloadFault;

namespace {

// Names as texts made when needed: no global objects whose construction order could matter.
constexpr char16_t sUninstallerName[] = u"uninstall";
constexpr char16_t sShellFoldersKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char16_t sCurrentVersionKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr char16_t sUninstallKeys[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Pictures are small; a size beyond this in the control information leaves the picture empty
// instead of reserving memory for it.
constexpr qint64 iMaxPictureBytes = 32 * 1024 * 1024;
// The smallest zlib stream (of an empty file) has 8 bytes.
constexpr qint64 iMinStreamBytes = 8;

[[noreturn]] void fail()
{
    throw TPayloadError(TPayloadFault::Failed);
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void failInstall(const QString &path, const QString &reason = {})
{
    QString message = Translate(u"Could not install file - aborting installation"_s) + u'\n' + path;
    if (!reason.isEmpty())
        message += u"\n"_s + reason;
    throw TError(message);
}

enum class TNodeKind { Missing, Folder, File, SymLink, Other };

TNodeKind nodeKind(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return TNodeKind::Missing;
    if (S_ISLNK(st.st_mode))
        return TNodeKind::SymLink;
    if (S_ISDIR(st.st_mode))
        return TNodeKind::Folder;
    return S_ISREG(st.st_mode) ? TNodeKind::File : TNodeKind::Other;
}

bool isProgramContent(QByteArrayView head)
{
    return head.startsWith("\x7F"
                           "ELF") ||
           head.startsWith("#!");
}

// Whether `path` is `folder` or lies below it.
bool isWithin(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder == u"/"_s ? folder : folder + u'/');
}

QString canonical(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

// Everything an installation has written so far, so that a failed one can be taken back.
class TInstaller::TRollback
{
public:
    ~TRollback() { undo(); }

    void addFolder(const QString &folder) { tsFolders << folder; }
    void addTemporary(const QString &file) { tsTemporary << file; }
    void dropTemporary(const QString &file) { tsTemporary.removeOne(file); }
    void addWritten(const QString &file) { tsWritten << file; }
    void keep()
    {
        tsFolders.clear();
        tsTemporary.clear();
        tsWritten.clear();
    }

private:
    void undo()
    {
        for (const QString &f : std::as_const(tsTemporary))
            QFile::remove(f);
        for (auto it = tsWritten.crbegin(); it != tsWritten.crend(); ++it)
            QFile::remove(*it);
        for (auto it = tsFolders.crbegin(); it != tsFolders.crend(); ++it)
            QDir().rmdir(*it);
    }

    QStringList tsFolders, tsTemporary, tsWritten;
};

namespace {

// Creates `folder` with every missing parent, recording the folders it creates. No name at or
// below `guarded` may be a symbolic link: the installation writes only where it means to.
void makeFolders(const QString &folder, const QString &guarded,
                 const std::function<void(const QString &)> &created)
{
    const QStringList names = folder.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString &name : names) {
        path += u'/' + name;
        const TNodeKind kind = nodeKind(path);
        if (kind == TNodeKind::SymLink && isWithin(path, guarded) && path != guarded)
            failInstall(path, u"(symbolic link)"_s);
        if (kind == TNodeKind::Missing) {
            if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0)
                failInstall(path, systemError());
            created(path);
        } else if (kind != TNodeKind::Folder && kind != TNodeKind::SymLink) {
            failInstall(path, systemError());
        }
    }
}

// A new file of a name nobody can guess in `folder`, with `mode` (which `fill` may still
// change), filled by `fill`; answers its path. The caller moves it into place.
QString writeTemporary(const QString &folder, mode_t mode, const std::function<bool(int fd)> &fill)
{
    QByteArray pattern = QFile::encodeName(folder) + "/.unfurl-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    const bool ok = ::fchmod(fd, mode) == 0 && fill(fd);
    const int saved = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(pattern.constData());
        errno = ok ? errno : saved;
        return {};
    }
    return QFile::decodeName(pattern);
}

// Writes a small file in one piece; a symbolic link of its name is replaced, never followed.
bool writeSmallFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    const QString temp = writeTemporary(QFileInfo(path).absolutePath(), mode,
                                        [&](int fd) { return TAtomicFile::writeAll(fd, bytes); });
    if (temp.isEmpty())
        return false;
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

QStringList readListFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << payload::AnsiText(line);
    }
    return lines;
}

} // namespace

TInstaller::TInstaller(const TInstallerSetup &setup)
    : bRunDatabaseTools(setup.bRunDatabaseTools), bCleanUpAfterExit(setup.bCleanUpAfterExit),
      vKeyStore(setup.sUserKeyStore, setup.sMachineKeyStore)
{
    sExePath = setup.sExePath;
    if (sExePath.isEmpty())
        sExePath = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    sExePath = QFileInfo(sExePath).absoluteFilePath();
    ExeFolder = QFileInfo(sExePath).absolutePath() + u'/';
    bAllUsers = setup.bAllUsers.value_or(::geteuid() == 0);
    lookUpFolders();

    Image = setup.image;
    if (Image.isEmpty()) {
        QFile exe(sExePath);
        if (!exe.open(QIODevice::ReadOnly))
            fail();
        Image = exe.readAll();
    }

    // An uninstaller copy of a scrambled installer lacks the files whose bytes made the sum 0.
    const bool uninstallerName = QFileInfo(sExePath).fileName().compare(
                                     QStringView(sUninstallerName), Qt::CaseInsensitive) == 0;
    const payload::TControlInformation info =
        payload::ReadControlInformation(Image, uninstallerName);
    Settings = info.tsLines;
    DataStart = info.iDataStart;
    bScrambled = info.bScrambled;
    iScrambledFrom = info.iScrambledFrom;
    // The first line of a key wins.
    for (const QString &line : std::as_const(Settings)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && !vSettingIndex.contains(line.left(eq).toLower()))
            vSettingIndex.insert(line.left(eq).toLower(), line.mid(eq + 1));
    }

    qsizetype pos = readPictures(DataStart);

    AppName = setting(u"AppName"_s);
    AppCompany = setting(u"AppCompany"_s);
    WelcomeText = Translate(u"Welcome.  This program will install %s.  It is recommended that you "
                            u"exit all other programs before continuing."_s)
                      .replace(u"%s"_s, AppName);
    checkNames();

    // Only the part from the first "\" on names the folder below the programs folder; without
    // one, the application's name does.
    const QString target = setting(u"TargetFolder"_s);
    const qsizetype slash = target.indexOf(u'\\');
    QString below = slash < 0 ? QString() : target.mid(slash);
    while (below.startsWith(u'\\'))
        below.remove(0, 1);
    if (below.isEmpty())
        below = AppName;
    const QString relative = payload::SafeRelativePath(below);
    if (relative.isEmpty())
        fail();
    InstallFolder = ProgramFilesFolder + u'/' + relative;

    const qint64 aboutBytes = count(u"InfoAbout"_s);
    const qint64 agreementBytes = count(u"InfoInstall"_s);
    if (aboutBytes > Image.size() - pos || agreementBytes > Image.size() - pos - aboutBytes)
        fail();
    AboutText = Image.mid(pos, qsizetype(aboutBytes));
    pos += qsizetype(aboutBytes);
    AgreementText = Image.mid(pos, qsizetype(agreementBytes));
    pos += qsizetype(agreementBytes);
    FileDataStart = pos;

    // An uninstaller copy (no file data) may be pointed at the installation it belongs to;
    // otherwise the list beside the program decides.
    QString listFolder = ExeFolder;
    const bool uninstallerCopy = Image.size() == FileDataStart && count(u"Filecount"_s) > 0;
    const QString targetFolder =
        setup.sTargetFolder.isEmpty() ? QString() : QDir(setup.sTargetFolder).absolutePath();
    if (uninstallerCopy && !targetFolder.isEmpty() && QFileInfo(listPath(targetFolder)).isFile())
        listFolder = targetFolder + u'/';
    if (QFileInfo(listPath(listFolder)).isFile()) {
        loadInstalledList(listFolder);
        UninstallMode = true;
        InstallFolder = withoutTrailingSlash(QDir::cleanPath(listFolder));
    } else {
        checkFiles();
    }
}

TInstaller::~TInstaller()
{
    if (!UninstallerPath.isEmpty() && bCleanUpAfterExit)
        cleanup::StartCleanupScript(UninstallerPath, QCoreApplication::applicationPid());
}

QString TInstaller::setting(const QString &key, bool *found) const
{
    const auto it = vSettingIndex.constFind(key.toLower());
    if (found)
        *found = it != vSettingIndex.cend();
    return it == vSettingIndex.cend() ? QString() : *it;
}

// A count from the control information; a missing key counts 0, a value that is not a number
// means the payload is damaged.
qint64 TInstaller::count(const QString &key) const
{
    bool found = false;
    const QString value = setting(key, &found);
    if (!found)
        return 0;
    const qint64 n = payload::ParseCount(value);
    if (n < 0)
        fail();
    return n;
}

// The folders come from the key store when it names them, as the shell-folder values did on
// the original platform, and otherwise from the freedesktop.org locations. Values that name the
// all-users folders ("Common ...") and the machine hive count only when installing for all
// users.
QString TInstaller::shellFolder(const QString &commonName, const QString &userName) const
{
    const QList<TKeyStore::THive> hives =
        bAllUsers ? QList{TKeyStore::THive::Machine, TKeyStore::THive::User}
                  : QList{TKeyStore::THive::User};
    QStringList names;
    if (bAllUsers && !commonName.isEmpty())
        names << commonName;
    names << userName;
    for (const QString &name : std::as_const(names)) {
        for (const TKeyStore::THive hive : hives) {
            const QString key = QString::fromUtf16(name == u"ProgramFilesDir"_s ? sCurrentVersionKey
                                                                                : sShellFoldersKey);
            const QString value = vKeyStore.ReadString(hive, key, name);
            if (!value.isEmpty())
                return withoutTrailingSlash(QDir::cleanPath(value));
        }
    }
    return {};
}

void TInstaller::lookUpFolders()
{
    ProgramsFolder = shellFolder(u"Common Programs"_s, u"Programs"_s);
    if (ProgramsFolder.isEmpty()) {
        ProgramsFolder =
            bAllUsers ? u"/usr/local/share/applications"_s
                      : QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    // Linux has no desktop shared by all users: only a key store value gives one.
    DesktopFolder = shellFolder(u"Common Desktop"_s, u"Desktop"_s);
    if (DesktopFolder.isEmpty() && !bAllUsers) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (QFileInfo(desktop).isDir() && QDir(desktop) != QDir::home())
            DesktopFolder = withoutTrailingSlash(desktop);
    }
    ProgramFilesFolder = shellFolder({}, u"ProgramFilesDir"_s);
    if (ProgramFilesFolder.isEmpty())
        ProgramFilesFolder = bAllUsers ? u"/opt"_s : QDir::homePath() + u"/.local/opt"_s;
    if (!ProgramsFolder.isEmpty())
        sMimeFolder = QFileInfo(ProgramsFolder).absolutePath() + u"/mime"_s;
}

qsizetype TInstaller::readPictures(qsizetype pos)
{
    for (QImage *picture : {&Splash, &Icon}) {
        bool found = false;
        const QString key = picture == &Splash ? u"Splash"_s : u"Icon"_s;
        setting(key, &found);
        if (!found)
            continue;
        zstream::TInflated inflated;
        const QByteArray jpeg =
            zstream::InflateToBytes(Image, pos, count(key), iMaxPictureBytes, inflated);
        // A picture that does not inflate or decode stays empty, but the items after it can
        // only be found when its stream is whole.
        if (!inflated.bEnded)
            fail();
        pos = inflated.iEnd;
        if (inflated.bOk && picture->loadFromData(jpeg, "JPEG"))
            *picture = picture->convertToFormat(QImage::Format_RGB888);
        else
            *picture = QImage();
    }
    return pos;
}

void TInstaller::checkNames() const
{
    if (!payload::IsSafeName(AppName))
        fail();
    const QString exeShortcut = setting(u"ExeShortcut"_s);
    const QString exeName = setting(u"ExeName"_s);
    if ((!exeShortcut.isEmpty() && !payload::IsSafeName(exeShortcut)) ||
        (!exeName.isEmpty() && payload::SafeRelativePath(exeName).isEmpty()))
        fail();
    for (int n = 1; n <= 9; ++n) {
        const QString name = setting(u"ShortcutName%1"_s.arg(n));
        if (name.isEmpty())
            break;
        if (!payload::IsSafeName(name) ||
            payload::SafeRelativePath(setting(u"ShortcutPath%1"_s.arg(n))).isEmpty())
            fail();
    }
}

// Every file entry must be there, safe, and inflate to exactly its size, and nothing may follow
// the last one: a damaged installer is refused before it writes anything.
void TInstaller::checkFiles()
{
    const qint64 files = count(u"Filecount"_s);
    if (files > (Image.size() - FileDataStart) / iMinStreamBytes)
        fail();
    qsizetype pos = qsizetype(FileDataStart);
    for (qint64 k = 1; k <= files; ++k) {
        bool found = false;
        const QString value = setting(u"f"_s + QString::number(k), &found);
        TEntry entry;
        payload::TFileEntry stored;
        if (!found || !payload::ParseFileEntry(value, stored))
            fail();
        entry.sRelative = payload::SafeRelativePath(stored.sPath);
        entry.iSize = stored.iSize;
        entry.iOffset = pos;
        if (entry.sRelative.isEmpty())
            fail();
        const zstream::TInflated inflated =
            zstream::InflateExact(Image, pos, entry.iSize, [](QByteArrayView) { return true; });
        if (!inflated.bOk)
            fail();
        pos = inflated.iEnd;
        oblEntries << entry;
    }
    if (pos != Image.size())
        fail();
}

QString TInstaller::listPath(const QString &folder) const
{
    QString f = folder;
    if (!f.endsWith(u'/'))
        f += u'/';
    return f + AppName + u".ilg"_s;
}

void TInstaller::loadInstalledList(const QString &folder)
{
    InstalledList = readListFile(listPath(folder));
}

void TInstaller::SetInstallFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return;
    const QString path = withoutTrailingSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    if (path == ProgramFilesFolder)
        return;
    InstallFolder = path;
}

bool TInstaller::FolderIsEmpty(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
}

void TInstaller::GetProgress(qint64 &position, qint64 &fullScale) const
{
    position = Progress;
    fullScale = ProgressMax;
}

QString TInstaller::GetAboutText() const
{
    return payload::AnsiText(AboutText);
}

QString TInstaller::GetAgreementText() const
{
    return payload::AnsiText(AgreementText);
}

void TInstaller::GetImages(QImage &splash, QImage &icon) const
{
    splash = Splash;
    icon = Icon;
}

QStringList TInstaller::GetPayloadPaths() const
{
    QStringList paths;
    for (const TEntry &e : oblEntries)
        paths << e.sRelative;
    return paths;
}

QString TInstaller::UninstallKey() const
{
    return QString::fromUtf16(sUninstallKeys) + AppName;
}

TKeyStore::THive TInstaller::Hive() const
{
    return bAllUsers ? TKeyStore::THive::Machine : TKeyStore::THive::User;
}

void TInstaller::progress()
{
    if (OnProgress)
        OnProgress(*this);
}

bool TInstaller::isProgramTarget(const QString &relative) const
{
    return relative == payload::SafeRelativePath(setting(u"ExeName"_s)) ||
           tsProgramEntries.contains(relative);
}

void TInstaller::Install()
{
    const QString exeName = payload::SafeRelativePath(setting(u"ExeName"_s));
    RunPath = exeName.isEmpty() ? QString() : InstallFolder + u'/' + exeName;
    Progress = 0;
    ProgressMax = payload::ParseCount(setting(u"Filebytes"_s));
    if (ProgressMax <= 0) {
        ProgressMax = 0;
        for (const TEntry &e : std::as_const(oblEntries))
            ProgressMax += e.iSize;
    }
    InstalledList.clear();
    tsProgramEntries.clear();

    TRollback rollback;
    installFiles(rollback);
    writeUninstaller(rollback);
    const QString list = listPath(InstallFolder);
    InstalledList << list;
    // The start-menu entry names the associated types; the package file that defines new ones
    // is listed after the shortcuts.
    const QString package = writeAssociations(rollback);
    writeShortcuts(rollback);
    if (!package.isEmpty())
        InstalledList << package;

    QByteArray text;
    for (const QString &path : std::as_const(InstalledList))
        text += path.toUtf8() + "\r\n";
    if (!writeSmallFile(list, text, 0644))
        failInstall(list, systemError());
    rollback.keep();

    writeUninstallEntry();
    if (bRunDatabaseTools) {
        desktop::RunDatabaseTool(u"update-desktop-database"_s, ProgramsFolder);
        if (!package.isEmpty())
            desktop::RunDatabaseTool(u"update-mime-database"_s, sMimeFolder);
    }
}

// Each file is inflated into a hidden file beside its place, and all of them are moved into
// place only when every one has been written: a failure leaves the folder as it was.
void TInstaller::installFiles(TRollback &rollback)
{
    const auto created = [&](const QString &folder) { rollback.addFolder(folder); };
    makeFolders(InstallFolder, InstallFolder, created);

    const QString exeName = payload::SafeRelativePath(setting(u"ExeName"_s));
    QStringList shortcutTargets;
    for (int n = 1; n <= 9 && !setting(u"ShortcutName%1"_s.arg(n)).isEmpty(); ++n)
        shortcutTargets << payload::SafeRelativePath(setting(u"ShortcutPath%1"_s.arg(n)));

    QStringList temporaries;
    for (const TEntry &entry : std::as_const(oblEntries)) {
        CurrentFile = entry.sRelative;
        progress();
        const QString path = InstallFolder + u'/' + entry.sRelative;
        const QString folder = QFileInfo(path).absolutePath();
        makeFolders(folder, InstallFolder, created);
        const TNodeKind kind = nodeKind(path);
        if (kind == TNodeKind::SymLink)
            failInstall(path, u"(symbolic link)"_s);
        if (kind != TNodeKind::Missing && kind != TNodeKind::File)
            failInstall(path);
        InstalledList << path;

        bool program = false;
        bool first = true;
        const bool executable =
            entry.sRelative == exeName || shortcutTargets.contains(entry.sRelative);
        const QString temp = writeTemporary(folder, 0644, [&](int fd) {
            const zstream::TInflated inflated =
                zstream::InflateExact(Image, entry.iOffset, entry.iSize, [&](QByteArrayView p) {
                    if (first)
                        program = isProgramContent(p);
                    first = false;
                    return TAtomicFile::writeAll(fd, p);
                });
            return inflated.bOk && ::fchmod(fd, executable || program ? 0755 : 0644) == 0;
        });
        if (temp.isEmpty())
            failInstall(path, systemError());
        if (program)
            tsProgramEntries << entry.sRelative;
        rollback.addTemporary(temp);
        temporaries << temp;
        Progress += entry.iSize;
    }

    for (qsizetype i = 0; i < oblEntries.size(); ++i) {
        const QString path = InstallFolder + u'/' + oblEntries[i].sRelative;
        if (::rename(QFile::encodeName(temporaries[i]).constData(),
                     QFile::encodeName(path).constData()) != 0)
            failInstall(path, systemError());
        rollback.dropTemporary(temporaries[i]);
        rollback.addWritten(path);
        if (!QFileInfo::exists(path))
            failInstall(path);
    }
}

// The uninstaller is this installer cut short before the first file, exactly as stored: a
// scrambled payload is scrambled again.
void TInstaller::writeUninstaller(TRollback &rollback)
{
    const QString path = InstallFolder + u'/' + QStringView(sUninstallerName);
    InstalledList << path;
    QByteArray stored = Image.left(qsizetype(FileDataStart));
    if (bScrambled)
        payload::Scramble(stored.data() + iScrambledFrom, stored.size() - iScrambledFrom);
    // Failing to write it does not stop the installation.
    if (writeSmallFile(path, stored, 0755)) {
        rollback.addWritten(path);
        Progress += stored.size();
    }
}

void TInstaller::writeShortcuts(TRollback &rollback)
{
    const QString exeShortcut = setting(u"ExeShortcut"_s);
    const QString exeName = payload::SafeRelativePath(setting(u"ExeName"_s));

    // The program's picture is one shipped beside it under its own name, if any.
    QString icon = u"application-x-executable"_s;
    for (const char *ext : {".png", ".svg", ".xpm"}) {
        const QString candidate = QFileInfo(RunPath).path() + u'/' +
                                  QFileInfo(RunPath).completeBaseName() + QLatin1StringView(ext);
        if (!RunPath.isEmpty() && InstalledList.contains(candidate))
            icon = candidate;
    }

    const QString menuFolder =
        ProgramsFolder.isEmpty() ? QString() : ProgramsFolder + u'/' + AppName;
    const auto write = [&](const QString &folder, const QString &name,
                           const desktop::TDesktopEntry &entry, mode_t mode) {
        const QString path = folder + u'/' + name + u".desktop"_s;
        try {
            makeFolders(folder, folder, [&](const QString &f) { rollback.addFolder(f); });
        } catch (const TError &) {
            return; // a shortcut that cannot be made is left out
        }
        if (nodeKind(path) != TNodeKind::Folder &&
            writeSmallFile(path, desktop::DesktopEntryText(entry), mode)) {
            InstalledList << path;
            rollback.addWritten(path);
        }
    };

    if (!exeShortcut.isEmpty() && !exeName.isEmpty()) {
        desktop::TDesktopEntry entry{exeShortcut, RunPath, true, icon, {}};
        // Desktop launchers must be executable to be started from the desktop.
        if (!DesktopFolder.isEmpty() && QFileInfo(DesktopFolder).isDir())
            write(DesktopFolder, exeShortcut, entry, 0755);
        if (!menuFolder.isEmpty()) {
            entry.tsMimeTypes = tsMimeTypes;
            write(menuFolder, exeShortcut, entry, 0644);
        }
    }
    if (menuFolder.isEmpty())
        return;
    for (int n = 1; n <= 9; ++n) {
        const QString name = setting(u"ShortcutName%1"_s.arg(n));
        if (name.isEmpty())
            break;
        const QString relative = payload::SafeRelativePath(setting(u"ShortcutPath%1"_s.arg(n)));
        desktop::TDesktopEntry entry{
            name, InstallFolder + u'/' + relative, isProgramTarget(relative), {}, {}};
        entry.sIcon = entry.bProgram ? icon : QString();
        write(menuFolder, name, entry, 0644);
    }
}

// Answers the package file written, if any.
QString TInstaller::writeAssociations(TRollback &rollback)
{
    tsMimeTypes.clear();
    if (RunPath.isEmpty())
        return {};
    const QList<desktop::TAssociation> associations =
        desktop::ParseExtensions(setting(u"Extensions"_s), AppName);
    for (const desktop::TAssociation &a : associations)
        tsMimeTypes << a.sMimeType;
    const QByteArray package = desktop::MimePackageText(associations);
    if (package.isEmpty() || sMimeFolder.isEmpty())
        return {};
    const QString folder = sMimeFolder + u"/packages"_s;
    const QString path = folder + u'/' + AppName + u".xml"_s;
    // Associations are a convenience: failing to write them does not stop the installation.
    if (!QDir().mkpath(folder) || nodeKind(path) == TNodeKind::Folder ||
        !writeSmallFile(path, package, 0644))
        return {};
    rollback.addWritten(path);
    return path;
}

void TInstaller::writeUninstallEntry()
{
    // Failures are ignored: the installation works without its entry.
    QString uninstaller = InstallFolder + u'/' + QStringView(sUninstallerName);
    if (uninstaller.contains(QRegularExpression(u"[^A-Za-z0-9_./+,:@%-]"_s)))
        uninstaller = QString::fromLocal8Bit(cleanup::ShellQuote(uninstaller));
    const QString key = UninstallKey();
    vKeyStore.WriteString(Hive(), key, u"DisplayName"_s, AppName);
    vKeyStore.WriteString(Hive(), key, u"Publisher"_s, AppCompany);
    vKeyStore.WriteString(Hive(), key, u"UninstallString"_s, uninstaller + u" uninstall"_s);
    vKeyStore.WriteString(Hive(), key, u"DisplayIcon"_s, RunPath);
    const QString version = setting(u"ExeVersion"_s);
    if (!version.isEmpty())
        vKeyStore.WriteString(Hive(), key, u"DisplayVersion"_s, version);
}

// The list may only name files inside the installation folder and the installer's own entries
// (the desktop shortcut, the start-menu folder, the MIME package): whatever else a damaged or
// altered list names is left alone, also when a folder on the way has become a symbolic link.
bool TInstaller::mayRemove(const QString &path) const
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    const QString folder = canonical(QFileInfo(path).absolutePath());
    if (folder.isEmpty())
        return false;
    const QString root = canonical(InstallFolder);
    if (!root.isEmpty() && isWithin(folder, root))
        return true;
    const QStringList entryFolders = {canonical(DesktopFolder),
                                      canonical(ProgramsFolder + u'/' + AppName),
                                      canonical(sMimeFolder + u"/packages"_s)};
    return !folder.isEmpty() && entryFolders.contains(folder);
}

// Removes the emptied folders between `folder` and the installation folder or the start-menu
// folder, never those themselves nor anything outside them.
void TInstaller::pruneFolders(const QString &folder) const
{
    const QString root = canonical(InstallFolder);
    const QString menu = canonical(ProgramsFolder + u'/' + AppName);
    const auto removable = [&](const QString &f) {
        return (!root.isEmpty() && f != root && isWithin(f, root)) ||
               (!menu.isEmpty() && isWithin(f, menu));
    };
    for (QString f = canonical(folder); !f.isEmpty() && removable(f);
         f = QFileInfo(f).absolutePath()) {
        if (!QDir().rmdir(f))
            break;
    }
}

bool TInstaller::Uninstall()
{
    Progress = 0;
    ProgressMax = InstalledList.size();
    tsRefused.clear();
    tsRemaining.clear();
    const QString root = canonical(InstallFolder);
    bool touchedMenu = false, touchedMime = false;
    for (auto it = InstalledList.crbegin(); it != InstalledList.crend(); ++it) {
        const QString &path = *it;
        const QFileInfo fi(path);
        const bool exists = nodeKind(path) != TNodeKind::Missing;
        if (exists && (!mayRemove(path) || fi.isDir())) {
            tsRefused << path;
        } else if (exists) {
            if (UninstallerPath.isEmpty() && fi.fileName() == QStringView(sUninstallerName) &&
                canonical(fi.absolutePath()) == root)
                UninstallerPath = path;
            QFile::remove(path);
            touchedMenu = touchedMenu || path.endsWith(u".desktop"_s);
            touchedMime = touchedMime || path.endsWith(u".xml"_s);
            pruneFolders(fi.absolutePath());
        }
        ++Progress;
        progress();
    }
    if (!AppName.isEmpty())
        vKeyStore.DeleteKey(Hive(), UninstallKey());
    if (bRunDatabaseTools) {
        if (touchedMenu)
            desktop::RunDatabaseTool(u"update-desktop-database"_s, ProgramsFolder);
        if (touchedMime)
            desktop::RunDatabaseTool(u"update-mime-database"_s, sMimeFolder);
    }

    QDirIterator it(InstallFolder,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isDir() || it.fileInfo().isSymLink())
            tsRemaining << path;
    }
    tsRemaining.sort();
    return !tsRemaining.isEmpty();
}

void TInstaller::RunProgram() const
{
    if (RunPath.isEmpty())
        return;
    const QString folder = QFileInfo(RunPath).absolutePath();
    QFile f(RunPath);
    const bool program = f.open(QIODevice::ReadOnly) && isProgramContent(f.read(4));
    if (program && QFileInfo(RunPath).isExecutable())
        QProcess::startDetached(RunPath, {}, folder);
    else
        QProcess::startDetached(u"xdg-open"_s, {RunPath}, folder);
}

} // namespace tl
