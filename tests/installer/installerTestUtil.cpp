/*
 * Builds the fixtures the installer tests share: a fixed byte image that goes in front of a
 * payload, the Demo payload with its settings and eight files, a sorted list of relative file
 * paths, and TInstallerWorld, which puts all of an engine's folders inside one temporary folder.
 * The world's constructor writes shell-folder and program-files values into the world's private
 * key store. Setup saves an image into the download folder, and SetupFor fills a TInstallerSetup
 * that points at the world's key-store files. Make wraps Setup in a new TInstaller, so an engine
 * made from a world sees the key-store values written when that world was built.
 */
#include "installerTestUtil.h"

#include "clsInstallerBuilder.h"
#include "clsKeyStore.h"
#include "googletest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tltest {

using namespace Qt::StringLiterals;

QByteArray StubImage()
{
    // Begins with the ELF magic bytes and a line of text, which gives the bytes in front of the
    // payload a program header.
    QByteArray stub("\x7F"
                    "ELF stand-in for the unfurl program\n");
    // Appends 512 bytes of the form i*7+3, cut to a char: i = 0 gives 3, and i = 37 gives 262,
    // stored as 6. The pattern is fixed, so every call returns the same bytes and payload offsets
    // stay the same from run to run.
    for (int i = 0; i < 512; ++i)
        stub += char(i * 7 + 3);
    return stub;
}

// The values set here come back word for word in the engine tests' expectations (company, version,
// about text, folder names), so a change here means changing those tests too.
tl::TPayloadWriter DemoPayload()
{
    tl::TPayloadWriter w;
    tl::TPayloadSettings &s = w.settings;
    s.sAppName = u"Demo"_s;
    s.sAppCompany = u"by Tester"_s;
    s.sExeName = u"demo"_s;
    s.sExeShortcut = u"Demo"_s;
    // Extra shortcuts fill slots 0 and 1. Their paths use backslashes, as payload paths do, and
    // are relative to the installation folder.
    s.shortcutNames[0] = u"Demo Help"_s;
    s.shortcutPaths[0] = u"help\\index.htm"_s;
    s.shortcutNames[1] = u"Demo Script"_s;
    s.shortcutPaths[1] = u"run.sh"_s;
    // The engine replaces the %ProgramFiles% prefix with the program-files folder, and the part
    // after the first backslash, Demo, becomes the subfolder.
    s.sTargetFolder = u"%ProgramFiles%\\Demo"_s;
    s.sExeVersion = u"1.2.3.4"_s;
    // One file association, extension dmo described as Demo document. The engine registers it as
    // the MIME type application/x-demo-dmo.
    s.sExtensions = u"dmo=Demo document"_s;
    w.splashJpeg = tl::TInstallerBuilder::DefaultSplash();
    w.iconJpeg = tl::TInstallerBuilder::DefaultIcon();
    w.aboutText = "Demo 1.2\r\nA program for the tests.";
    w.agreementText = "Use it as you like.";

    // Larger than one inflation step.
    QByteArray big;
    // Appends numbered lines until the file holds at least 300 KiB (307200 bytes). The counter
    // keeps every line different, and the last line appended may carry the size a little past the
    // limit.
    for (int i = 0; big.size() < 300 * 1024; ++i)
        big += "line " + QByteArray::number(i) + " of the big file\n";
    // Seed 17 makes the 2000 random-looking bytes the same on every run, so the picture compresses
    // poorly but stays reproducible.
    QRandomGenerator random(17);
    QByteArray picture;
    for (int i = 0; i < 2000; ++i)
        picture += char(random.bounded(256));
    // Files are installed and reported in this order. The tests expect Examples\images\white.jpg
    // at index 4, and they expect one empty file and one file larger than an inflation step.
    w.files = {
        {u"demo"_s, QByteArray("\x7F"
                               "ELF program of the demo")},
        {u"run.sh"_s, "#!/bin/sh\necho demo\n"},
        {u"readme.txt"_s, "Read me.\n"},
        {u"Examples\\page.htm"_s, "<html><body><p>Example</p></body></html>\n"},
        {u"Examples\\images\\white.jpg"_s, picture},
        {u"help\\index.htm"_s, "<html><body>Help</body></html>\n"},
        {u"empty.txt"_s, {}},
        {u"data\\big.bin"_s, big},
    };
    return w;
}

QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // Hidden and System make dot-files count, such as leftover staging files. Only files are
    // listed, so a folder tree holding no files gives an empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Each path is made relative to folder, so it reads like "Examples/page.htm".
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Sorting lets tests compare against fixed lists whatever order the iterator walked in.
    files.sort();
    return files;
}

// Only the desktop and download folders are created here. The program, menu and MIME folders are
// left for the engine to make, so their absence shows that a refused payload wrote nothing.
TInstallerWorld::TInstallerWorld(bool allUsers) : bAllUsers(allUsers)
{
    QDir().mkpath(Desktop());
    QDir().mkpath(Download());
    const QString shellFolders =
        u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s;
    // An all-users world writes the Machine hive under the "Common" value names, and a single-user
    // world writes the User hive under the plain names.
    tl::TKeyStore keys(UserKeys(), MachineKeys());
    const tl::TKeyStore::THive hive =
        allUsers ? tl::TKeyStore::THive::Machine : tl::TKeyStore::THive::User;
    keys.WriteString(hive, shellFolders, allUsers ? u"Common Programs"_s : u"Programs"_s,
                     Applications());
    keys.WriteString(hive, shellFolders, allUsers ? u"Common Desktop"_s : u"Desktop"_s, Desktop());
    // ProgramFilesDir goes into the same hive, so the engine's default install folder becomes
    // ProgramFiles()/Demo.
    keys.WriteString(hive, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion"_s, u"ProgramFilesDir"_s,
                     ProgramFiles());
}

tl::TInstallerSetup TInstallerWorld::Setup(const QByteArray &image, const QString &exeName) const
{
    const QString exe = Download() + u'/' + exeName;
    // Writes the image to disk, so sExePath names a real file that holds the same bytes as
    // setup.image.
    tltest::writeFile(exe, image);
    tl::TInstallerSetup setup = SetupFor(exe);
    // SetupFor leaves the image unset. Callers use SetupFor directly for files already on disk,
    // such as an installed uninstaller.
    setup.image = image;
    return setup;
}

tl::TInstallerSetup TInstallerWorld::SetupFor(const QString &exePath) const
{
    tl::TInstallerSetup setup;
    setup.sExePath = exePath;
    setup.bAllUsers = bAllUsers;
    setup.sUserKeyStore = UserKeys();
    setup.sMachineKeyStore = MachineKeys();
    // Turned off in every setup made here. The clean-up script has its own tests in the
    // CleanupScript suite.
    setup.bCleanUpAfterExit = false;
    return setup;
}

std::unique_ptr<tl::TInstaller> TInstallerWorld::Make(const QByteArray &image) const
{
    // Uses the default file name, so each call overwrites download/setup in this world.
    return std::make_unique<tl::TInstaller>(Setup(image));
}

} // namespace tltest
