// Fuzz target for the installer's payload reader: any bytes, read as an installer, must either
// be refused or install without crashing and without writing anywhere but the installation
// and its entry folders; read as the ".ilg" list of an installation, they must never make the
// uninstaller delete anything outside it. The first byte chooses the mode. In a list, "%IN%"
// stands for the installation folder and "%OUT%" for a folder outside it, so that seeds can
// name paths of the run's temporary folders.
// Built as a libFuzzer program with -DTL_BUILD_FUZZERS=ON (clang); its seed corpus is replayed
// by an ordinary test.

#include "clsInstaller.h"
#include "clsKeyStore.h"
#include "clsPayloadWriter.h"
#include "fileBytes.h"
#include "libErrors.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace Qt::StringLiterals;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "installer property violated: %s\n", what);
        std::abort();
    }
}

// One run's folders. Everything the engine may touch lies in "world/"; "outside/" holds a file
// that must survive.
class TWorld
{
public:
    TWorld()
    {
        for (const char *folder :
             {"world/programs", "world/share/applications", "world/Desktop", "world/download"})
            QDir().mkpath(dir.filePath(QString::fromUtf8(folder)));
        check(tltest::writeBytes(Sentinel(), "keep me"), "cannot write the sentinel");
        tl::TKeyStore keys(Keys(), Keys());
        const QString shellFolders =
            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s;
        keys.WriteString(tl::TKeyStore::THive::User, shellFolders, u"Programs"_s,
                         World() + u"/share/applications"_s);
        keys.WriteString(tl::TKeyStore::THive::User, shellFolders, u"Desktop"_s,
                         World() + u"/Desktop"_s);
        keys.WriteString(tl::TKeyStore::THive::User,
                         u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion"_s, u"ProgramFilesDir"_s,
                         World() + u"/programs"_s);
    }

    QString World() const { return dir.filePath(u"world"_s); }
    QString Keys() const { return World() + u"/keys.ini"_s; }
    QString Sentinel() const { return dir.filePath(u"outside/sentinel.txt"_s); }

    tl::TInstallerSetup Setup(const QString &exePath, const QByteArray &image) const
    {
        tl::TInstallerSetup setup;
        setup.sExePath = exePath;
        setup.image = image;
        setup.bAllUsers = false;
        setup.sUserKeyStore = Keys();
        setup.sMachineKeyStore = Keys();
        setup.bRunDatabaseTools = false;
        setup.bCleanUpAfterExit = false;
        return setup;
    }

    // Nothing but the world and the sentinel exists, and the sentinel is whole.
    void CheckNothingOutside() const
    {
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            check(path.startsWith(World()) || path == Sentinel() ||
                      path == QFileInfo(Sentinel()).absolutePath(),
                  "a file was written outside the installation");
        }
        check(tltest::readFile(Sentinel()) == "keep me",
              "a file outside the installation was changed or removed");
    }

private:
    QTemporaryDir dir;
};

// A small valid installer, installed once per run before its list is replaced by the input.
QByteArray smallInstaller()
{
    tl::TPayloadWriter w;
    w.settings.sAppName = u"Fuzz"_s;
    w.settings.sExeName = u"app"_s;
    w.settings.sExeShortcut = u"Fuzz"_s;
    w.settings.sTargetFolder = u"%ProgramFiles%\\Fuzz"_s;
    w.files = {{u"app"_s, "#!/bin/sh\n"}, {u"docs\\a.txt"_s, "a"}};
    return QByteArray("stub ") + w.Payload();
}

void asInstaller(const QByteArray &image)
{
    TWorld world;
    try {
        tl::TInstaller installer(world.Setup(world.World() + u"/download/setup"_s, image));
        if (!installer.IsUninstallMode()) {
            installer.SetInstallFolder(world.World() + u"/programs/Target"_s);
            installer.Install();
        }
    } catch (const tl::TError &) {
        // Refused: fine, as long as nothing was written outside.
    }
    world.CheckNothingOutside();
}

void asList(const QByteArray &list)
{
    TWorld world;
    const QString folder = world.World() + u"/programs/Fuzz"_s;
    try {
        tl::TInstaller installer(
            world.Setup(world.World() + u"/download/setup"_s, smallInstaller()));
        installer.Install();
    } catch (const tl::TError &) {
        check(false, "the small installer does not install");
    }
    QByteArray text = list;
    text.replace("%IN%", QFile::encodeName(folder));
    text.replace("%OUT%", QFile::encodeName(QFileInfo(world.Sentinel()).absolutePath()));
    check(tltest::writeBytes(folder + u"/Fuzz.ilg"_s, text), "cannot write the list");
    try {
        tl::TInstaller uninstaller(world.Setup(folder + u"/uninstall"_s, {}));
        check(uninstaller.IsUninstallMode(), "the uninstaller does not see its list");
        uninstaller.Uninstall();
    } catch (const tl::TError &) {
        check(false, "the uninstaller does not start");
    }
    world.CheckNothingOutside();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0)
        asInstaller(bytes);
    else
        asList(bytes);
    return 0;
}
