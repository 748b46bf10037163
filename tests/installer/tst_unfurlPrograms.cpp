// The programs as a user or a script runs them: unfurl-build makes an installer from a folder,
// the installer installs silently, the uninstaller removes everything and its clean-up script
// takes the uninstaller and the folder away after it ended. Last, the Transloom installer that
// the build makes (the README's command) is installed, used and removed the same way.

#include "buildinfo.h"
#include "clsKeyStore.h"
#include "installerTestUtil.h"
#include "libPayload.h"

#include "googletest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using tltest::FilesBelow;

// Paths of the built installer stub and builder, supplied by the build through the TL_ macros.
const QString unfurl = QString::fromUtf8(TL_UNFURL);
const QString unfurlBuild = QString::fromUtf8(TL_UNFURL_BUILD);
// The key whose values name the start-menu and desktop folders; SetUp points them into the
// temporary folder.
const QString shellFolders =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s;

// iExit stays -1 when the program times out or crashes, which no normal exit code matches.
struct TRun
{
    int iExit = -1;
    QString sOut;
    QString sErr;
};

// A private home, configuration and temporary folder for the programs; the key store names the
// programs, start-menu and desktop folders inside it, for a root run and for a user's run.
class UnfurlPrograms : public ::testing::Test
{
protected:
    // Creates the private folders before any program runs. It then writes each folder under both
    // hives and under both the "Common " and the plain value names, so a root run and a user's run
    // land in the same temporary folders.
    void SetUp() override
    {
        for (const char *folder : {"home/.config", "home/.local/share", "etc-xdg", "tmp", "Desktop",
                                   "share/applications"})
            QDir().mkpath(path(QString::fromUtf8(folder)));
        tl::TKeyStore keys = keyStore();
        for (const tl::TKeyStore::THive hive :
             {tl::TKeyStore::THive::Machine, tl::TKeyStore::THive::User}) {
            for (const QString &prefix : {u"Common "_s, QString()}) {
                keys.WriteString(hive, shellFolders, prefix + u"Programs"_s, Applications());
                keys.WriteString(hive, shellFolders, prefix + u"Desktop"_s, path(u"Desktop"_s));
            }
            // The programs folder named here is the one the CommandLineMistakes test refuses as a
            // target.
            keys.WriteString(hive, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion"_s,
                             u"ProgramFilesDir"_s, path(u"programs"_s));
        }
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString Applications() const { return path(u"share/applications"_s); }

    // The two registry files lie under the private configuration home and the private etc-xdg
    // folder, the same folders run hands to the programs, so the tests read what the programs
    // wrote.
    tl::TKeyStore keyStore() const
    {
        const QString company = QString::fromUtf8(tl::buildinfo::sCompanyName);
        return tl::TKeyStore(path(u"home/.config/"_s + company + u"/registry.ini"_s),
                             path(u"etc-xdg/"_s + company + u"/registry.ini"_s));
    }

    // Every program sees only private folders, because HOME, the XDG folders and TMPDIR all point
    // inside dir. The offscreen platform lets windowed code start without a display.
    TRun run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, path(u"home"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, path(u"home/.config"_s));
        env.insert(u"XDG_DATA_HOME"_s, path(u"home/.local/share"_s));
        env.insert(u"XDG_CONFIG_DIRS"_s, path(u"etc-xdg"_s));
        env.insert(u"TMPDIR"_s, path(u"tmp"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        // The working folder is dir, so relative paths such as those build passes resolve inside
        // it.
        p.setWorkingDirectory(dir.path());
        p.start(program, args);
        TRun r;
        // Waits two minutes at most; on a timeout the result keeps iExit -1 and empty output.
        if (!p.waitForFinished(120000))
            return r;
        // A crash counts as -1 instead of whatever exit code QProcess reports.
        r.iExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.sOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.sErr = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // The clean-up script works after the uninstaller has ended; wait for its effect.
    static bool vanishes(const QString &path)
    {
        // Polls every 50 ms for up to 60 seconds and then checks once more, so a removal that
        // lands right at the deadline still counts.
        QDeadlineTimer deadline(60000);
        while (QFileInfo::exists(path) && !deadline.hasExpired())
            QThread::msleep(50);
        return !QFileInfo::exists(path);
    }

    // Polls the same way, but waits until the folder holds no entries at all, hidden ones
    // included.
    static bool emptied(const QString &folder)
    {
        QDeadlineTimer deadline(60000);
        while (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) &&
               !deadline.hasExpired())
            QThread::msleep(50);
        return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The Demo application's files on disk, with a settings file naming pictures and texts.
    QString makeDemoFolder(const QString &extraSettings = {}) const
    {
        // Lays out the payload's files under demo, turning their stored backslashes into slashes
        // for the local file system.
        const tl::TPayloadWriter demo = tltest::DemoPayload();
        for (const tl::TPayloadFile &f : demo.files)
            tltest::writeFile(path(u"demo/"_s + QString(f.sPath).replace(u'\\', u'/')), f.data);
        // The splash picture and the two texts are written outside the demo folder, next to
        // setup.ini, which names them.
        QImage splash(64, 148, QImage::Format_RGB32);
        splash.fill(QColor(0x20, 0x60, 0xA0));
        EXPECT_TRUE(splash.save(path(u"splash.png"_s)));
        tltest::writeFile(path(u"about.txt"_s), demo.aboutText);
        tltest::writeFile(path(u"agreement.txt"_s), demo.agreementText);
        // %ProgramFiles% in TargetFolder relates to the ProgramFilesDir value SetUp wrote.
        // extraSettings is appended after the fixed keys.
        const QString settings = u"[Settings]\n"
                                 u"AppName=Demo\n"
                                 u"AppCompany=by Tester\n"
                                 u"ExeName=demo\n"
                                 u"ExeShortcut=Demo\n"
                                 u"ShortcutName1=Demo Help\n"
                                 u"ShortcutPath1=help\\index.htm\n"
                                 u"TargetFolder=%ProgramFiles%\\Demo\n"
                                 u"ExeVersion=1.2.3.4\n"
                                 u"Splash=splash.png\n"
                                 u"About=about.txt\n"
                                 u"Agreement=agreement.txt\n"_s +
                                 extraSettings;
        tltest::writeFile(path(u"setup.ini"_s), settings.toUtf8());
        return path(u"demo"_s);
    }

    // Paths relative to the working folder, as a maker would type them.
    TRun build(const QStringList &extra = {}) const
    {
        // The extra flags are appended after the fixed ones, as with --scramble.
        return run(unfurlBuild, QStringList{u"--folder"_s, u"demo"_s, u"--settings"_s,
                                            u"setup.ini"_s, u"--out"_s, u"setup"_s} +
                                    extra);
    }

    // Every path the tests use lies inside this folder, which QTemporaryDir removes with its
    // contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(UnfurlPrograms, TheInstallerProgramCarriesNoMarkerOfItsOwn)
{
    // The size check keeps an empty or missing file from passing the three marker checks by
    // containing nothing; with no markers in the stub, the only markers in a built installer are
    // those of its payload.
    const QByteArray image = tltest::readFile(unfurl);
    ASSERT_GT(image.size(), 10000);
    EXPECT_FALSE(image.contains(tl::payload::StartMarker()));
    EXPECT_FALSE(image.contains(tl::payload::ScrambledMarker()));
    EXPECT_FALSE(image.contains(tl::payload::EndMarker()));
}

// Covers the full cycle: build, silent install into a given target, checks of files, menu entry
// and uninstall key, then silent uninstall and a wait for the clean-up script.
TEST_F(UnfurlPrograms, BuildInstallAndUninstallWithoutAWindow)
{
    makeDemoFolder();
    const TRun made = build();
    ASSERT_EQ(made.iExit, 0) << made.sErr.toStdString();
    EXPECT_TRUE(QFileInfo(path(u"setup"_s)).isExecutable());
    const QByteArray installer = tltest::readFile(path(u"setup"_s));
    // A built installer is the stub byte for byte, followed by its payload.
    EXPECT_TRUE(installer.startsWith(tltest::readFile(unfurl)));

    const QString target = path(u"installed/Demo"_s);
    const TRun installed = run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, target});
    ASSERT_EQ(installed.iExit, 0) << installed.sErr.toStdString();
    EXPECT_EQ(installed.sOut, u"Installation Complete. "_s + target + u'\n');
    // Besides the payload's files, the installed folder holds uninstall and Demo.ilg.
    EXPECT_EQ(FilesBelow(target),
              QStringList({u"Demo.ilg"_s, u"Examples/images/white.jpg"_s, u"Examples/page.htm"_s,
                           u"data/big.bin"_s, u"demo"_s, u"empty.txt"_s, u"help/index.htm"_s,
                           u"readme.txt"_s, u"run.sh"_s, u"uninstall"_s}));
    EXPECT_EQ(tltest::readFile(target + u"/run.sh"_s), QByteArray("#!/bin/sh\necho demo\n"));
    EXPECT_TRUE(QFileInfo::exists(Applications() + u"/Demo/Demo Help.desktop"_s));
    // The uninstall key is expected in the machine hive when the test runs as root (effective uid
    // 0), and in the user hive otherwise.
    const tl::TKeyStore::THive hive =
        ::geteuid() == 0 ? tl::TKeyStore::THive::Machine : tl::TKeyStore::THive::User;
    const QString key = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo"_s;
    // The stored command is the uninstaller's path followed by the argument uninstall.
    EXPECT_EQ(keyStore().ReadString(hive, key, u"UninstallString"_s),
              target + u"/uninstall uninstall"_s);

    // Removal finishes after the uninstaller exits, so the target is waited for. Its parent folder
    // installed must survive.
    const TRun removed = run(target + u"/uninstall"_s, {u"uninstall"_s, u"--silent"_s});
    ASSERT_EQ(removed.iExit, 0) << removed.sErr.toStdString();
    EXPECT_EQ(removed.sOut, u"Uninstall Complete.\n"_s);
    EXPECT_TRUE(vanishes(target));
    EXPECT_TRUE(QFileInfo(path(u"installed"_s)).isDir());
    EXPECT_FALSE(QFileInfo::exists(Applications() + u"/Demo"_s));
    EXPECT_FALSE(keyStore().KeyExists(hive, key));
    EXPECT_TRUE(emptied(path(u"tmp"_s))); // the script removed itself too
}

// A file added after installing keeps the folder. The report names it by full path, indented two
// spaces, and only the uninstaller itself is removed. The uninstaller is called here without the
// uninstall argument.
TEST_F(UnfurlPrograms, TheUninstallerReportsFilesAddedLaterAndKeepsTheFolder)
{
    makeDemoFolder();
    ASSERT_EQ(build().iExit, 0);
    const QString target = path(u"installed/Demo"_s);
    ASSERT_EQ(run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, target}).iExit, 0);
    tltest::writeFile(target + u"/notes.txt"_s, "mine");
    const TRun removed = run(target + u"/uninstall"_s, {u"--silent"_s});
    ASSERT_EQ(removed.iExit, 0);
    EXPECT_EQ(removed.sOut, u"Uninstall Complete.\nSome files created after the original "
                            u"installation are still in the application folder.\n  "_s +
                                target + u"/notes.txt\n"_s);
    EXPECT_TRUE(vanishes(target + u"/uninstall"_s));
    EXPECT_EQ(FilesBelow(target), QStringList({u"notes.txt"_s}));
}

// Installing into a folder that already holds files replaces payload files, so readme.txt gets the
// payload's text. Other files are left and listed relative to the target.
TEST_F(UnfurlPrograms, ASilentInstallIntoAFullFolderNamesTheFilesItLeaves)
{
    makeDemoFolder();
    ASSERT_EQ(build().iExit, 0);
    const QString target = path(u"installed/Demo"_s);
    tltest::writeFile(target + u"/readme.txt"_s, "old");
    tltest::writeFile(target + u"/sub/mine.txt"_s, "mine");
    const TRun installed = run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, target});
    ASSERT_EQ(installed.iExit, 0);
    EXPECT_TRUE(installed.sOut.endsWith(u"Files in the folder that are not part of the "
                                        u"installation (left as they are):\n  sub/mine.txt\n"_s));
    EXPECT_EQ(tltest::readFile(target + u"/readme.txt"_s), QByteArray("Read me.\n"));
}

// Scrambling hides the settings text in the built file, and the scrambled installer still installs
// normally.
TEST_F(UnfurlPrograms, AScrambledInstallerInstallsAndADamagedCopyIsRefused)
{
    makeDemoFolder();
    ASSERT_EQ(build({u"--scramble"_s}).iExit, 0);
    QByteArray installer = tltest::readFile(path(u"setup"_s));
    EXPECT_FALSE(installer.contains("AppName=Demo"));
    const QString target = path(u"installed/Demo"_s);
    const TRun installed = run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, target});
    ASSERT_EQ(installed.iExit, 0) << installed.sErr.toStdString();
    EXPECT_EQ(tltest::readFile(target + u"/readme.txt"_s), QByteArray("Read me.\n"));

    // One bit 100 bytes before the end is flipped. The copy gets setup's permissions so it can
    // run, and it must exit 1 with the checksum message without creating the second target.
    installer[installer.size() - 100] = char(installer[installer.size() - 100] ^ 1);
    tltest::writeFile(path(u"damaged"_s), installer);
    QFile::setPermissions(path(u"damaged"_s), QFile::permissions(path(u"setup"_s)));
    const TRun refused = run(path(u"damaged"_s), {u"--silent"_s, u"--target"_s, path(u"second"_s)});
    EXPECT_EQ(refused.iExit, 1);
    EXPECT_TRUE(refused.sErr.startsWith(u"Checksum error (damaged installer?)\n\nPart of the "
                                        u"installer seems to be missing."_s));
    EXPECT_FALSE(QFileInfo::exists(path(u"second"_s)));
}

// failsWith overwrites setup.ini, builds, and expects exit 1, the given text on stderr and no
// setup file. The later cases change the demo folder instead and undo each change, so every case
// carries a single fault.
TEST_F(UnfurlPrograms, TheBuilderExplainsWhatIsWrong)
{
    makeDemoFolder();
    // A settings file is read key by key; each case writes its own.
    const auto failsWith = [&](const QString &settings, const QString &expected) {
        tltest::writeFile(path(u"setup.ini"_s), settings.toUtf8());
        const TRun r = build();
        EXPECT_EQ(r.iExit, 1) << settings.toStdString();
        EXPECT_TRUE(r.sErr.contains(expected)) << r.sErr.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(u"setup"_s)));
    };
    // Each settings case differs from a working file by one key: a missing AppName, an ExeName not
    // in the folder, a shortcut to a missing file, a target that leaves %ProgramFiles% through
    // "..", and a missing splash picture.
    failsWith(u"[Settings]\nExeName=demo\n"_s, u"AppName must name the application"_s);
    failsWith(u"[Settings]\nAppName=Demo\nExeName=nothere\n"_s, u"ExeName nothere is not a file"_s);
    failsWith(u"[Settings]\nAppName=Demo\nShortcutName1=Help\nShortcutPath1=help\\gone.htm\n"_s,
              u"ShortcutPath1 help\\gone.htm is not in"_s);
    failsWith(u"[Settings]\nAppName=Demo\nTargetFolder=%ProgramFiles%\\..\\etc\n"_s,
              u"TargetFolder must read"_s);
    failsWith(u"[Settings]\nAppName=Demo\nSplash=missing.png\n"_s,
              u"cannot read the splash picture"_s);
    // Refused folder contents: a symbolic link, a name holding '>', the character that closes a
    // path in a file entry, and a file named uninstall, a name the installed folder also gets for
    // the uninstaller.
    ASSERT_TRUE(QFile::link(path(u"demo/readme.txt"_s), path(u"demo/link.txt"_s)));
    failsWith(u"[Settings]\nAppName=Demo\n"_s, u"is a symbolic link"_s);
    QFile::remove(path(u"demo/link.txt"_s));
    tltest::writeFile(path(u"demo/a>b.txt"_s), "x");
    failsWith(u"[Settings]\nAppName=Demo\n"_s, u"cannot be carried"_s);
    QFile::remove(path(u"demo/a>b.txt"_s));
    tltest::writeFile(path(u"demo/uninstall"_s), "x");
    failsWith(u"[Settings]\nAppName=Demo\n"_s, u"would be overwritten"_s);
}

// Exit codes: 0 for help, 2 for a usage mistake, 1 when there is nothing to install.
TEST_F(UnfurlPrograms, CommandLineMistakesAreExplained)
{
    const TRun help = run(unfurl, {u"--help"_s});
    EXPECT_EQ(help.iExit, 0);
    EXPECT_TRUE(help.sOut.startsWith(u"Usage: unfurl [--silent [--target DIR]]"_s));
    const TRun noSilent = run(unfurl, {u"--target"_s, path(u"x"_s)});
    EXPECT_EQ(noSilent.iExit, 2);
    EXPECT_TRUE(noSilent.sErr.startsWith(u"unfurl: --target needs --silent"_s));
    // The bare program carries no payload.
    const TRun bare = run(unfurl, {u"--silent"_s});
    EXPECT_EQ(bare.iExit, 1);
    EXPECT_TRUE(bare.sErr.startsWith(u"Can't find control information"_s));
    // With no arguments at all, the builder prints its usage to stderr and exits 2.
    const TRun buildHelp = run(unfurlBuild, {});
    EXPECT_EQ(buildHelp.iExit, 2);
    EXPECT_TRUE(buildHelp.sErr.contains(u"Usage: unfurl-build --folder DIR"_s));

    makeDemoFolder();
    ASSERT_EQ(build().iExit, 0);
    // The folder for all programs itself is no target.
    const TRun programsFolder =
        run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, path(u"programs"_s)});
    EXPECT_EQ(programsFolder.iExit, 2);
    EXPECT_TRUE(programsFolder.sErr.contains(u"is the folder for all programs"_s));
    // An uninstaller removes its own installation, not one named elsewhere.
    const QString target = path(u"installed/Demo"_s);
    ASSERT_EQ(run(path(u"setup"_s), {u"--silent"_s, u"--target"_s, target}).iExit, 0);
    // --target names a different folder than the one the uninstaller sits in, so the call is
    // refused with 2, and the installed files stay.
    const TRun elsewhere =
        run(target + u"/uninstall"_s, {u"--silent"_s, u"--target"_s, path(u"other"_s)});
    EXPECT_EQ(elsewhere.iExit, 2);
    EXPECT_TRUE(
        elsewhere.sErr.contains(u"this uninstaller removes the installation in "_s + target));
    EXPECT_TRUE(QFileInfo::exists(target + u"/readme.txt"_s));
}

// Installs the application installer the build produced under opt in the private folder. It checks
// the program files and menu entries, runs the installed command-line program, then uninstalls and
// checks the private desktop is empty.
TEST_F(UnfurlPrograms, TransloomsInstallerInstallsAWorkingProgramAndRemovesItCleanly)
{
    const QString installer = QString::fromUtf8(TL_TRANSLOOM_INSTALLER);
    ASSERT_TRUE(QFileInfo(installer).isExecutable()) << installer.toStdString();
    const QString target = path(u"opt/Transloom"_s);
    const TRun installed = run(installer, {u"--silent"_s, u"--target"_s, target});
    ASSERT_EQ(installed.iExit, 0) << installed.sErr.toStdString();

    for (const char *file :
         {"transloom", "transloom-cli", "transloom.png", "Examples/example1.htm",
          "Examples/images/teacup.png", "help/transloom.htm", "uninstall", "Transloom.ilg"})
        EXPECT_TRUE(QFileInfo::exists(target + u'/' + QString::fromUtf8(file))) << file;
    EXPECT_TRUE(QFileInfo(target + u"/transloom"_s).isExecutable());
    const QString entry =
        QString::fromUtf8(tltest::readFile(Applications() + u"/Transloom/Transloom.desktop"_s));
    // The menu entry names the program and the icon by their absolute installed paths.
    EXPECT_TRUE(entry.contains(u"\nExec="_s + target + u"/transloom\n"_s));
    EXPECT_TRUE(entry.contains(u"\nIcon="_s + target + u"/transloom.png\n"_s));
    EXPECT_TRUE(QFileInfo::exists(Applications() + u"/Transloom/Transloom Help.desktop"_s));

    // The installed command-line front end runs from the installed folder.
    const TRun help = run(target + u"/transloom-cli"_s, {u"--help"_s});
    EXPECT_EQ(help.iExit, 0) << help.sErr.toStdString();
    EXPECT_TRUE(help.sOut.startsWith(u"Usage: transloom-cli COMMAND"_s)) << help.sOut.toStdString();
    // The units command on an installed example must print output holding a "source" key, which
    // shows the installed program works on real input.
    const TRun units =
        run(target + u"/transloom-cli"_s, {u"units"_s, target + u"/Examples/example1.htm"_s});
    EXPECT_EQ(units.iExit, 0) << units.sErr.toStdString();
    EXPECT_TRUE(units.sOut.contains(u"\"source\""_s)) << units.sOut.left(300).toStdString();

    const TRun removed = run(target + u"/uninstall"_s, {u"--silent"_s});
    ASSERT_EQ(removed.iExit, 0) << removed.sErr.toStdString();
    EXPECT_EQ(removed.sOut, u"Uninstall Complete.\n"_s);
    EXPECT_TRUE(vanishes(target));
    EXPECT_FALSE(QFileInfo::exists(Applications() + u"/Transloom"_s));
    EXPECT_EQ(FilesBelow(path(u"Desktop"_s)), QStringList());
}

// Runs a program with the test's own environment and waits the default 30 seconds; only standard
// output is kept, and a program that fails to start yields an empty string.
QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The packages of the libraries that ELF files load directly (their NEEDED entries), found
// through ldd and one call of dpkg.
QStringList packagesLoadedBy(const QStringList &files)
{
    QStringList paths;
    for (const QString &file : files) {
        QHash<QString, QString> resolved; // "libfoo.so.1 => /lib/.../libfoo.so.1 (0x...)"
        for (const QString &line : output(u"ldd"_s, {file}).split(u'\n')) {
            // simplified collapses runs of whitespace so the fields split on single spaces;
            // parts[2] is the resolved path.
            const QStringList parts = line.simplified().split(u' ');
            if (parts.size() >= 3 && parts[1] == u"=>"_s)
                resolved.insert(parts[0], parts[2]);
            // The dynamic loader is listed by its path alone: "/lib64/ld-linux-x86-64.so.2 (0x1)".
            else if (parts.size() == 2 && parts[0].startsWith(u'/'))
                resolved.insert(parts[0].section(u'/', -1), parts[0]);
        }
        // objdump -p lists lines such as "NEEDED libfoo.so.1", so only direct dependencies are
        // mapped. A name ldd did not resolve keeps a marker text that no package list contains, so
        // the test reports it.
        for (const QString &line : output(u"objdump"_s, {u"-p"_s, file}).split(u'\n')) {
            const QStringList words = line.simplified().split(u' ');
            if (words.size() == 2 && words[0] == u"NEEDED"_s)
                paths << resolved.value(words[1], u"<not found: "_s + words[1] + u'>');
        }
    }
    paths.removeDuplicates();
    // dpkg knows a library under the name its package gave it, with or without "/usr".
    QStringList candidates = paths;
    // For example, /lib/x86_64-linux-gnu/libc.so.6 is also queried as
    // /usr/lib/x86_64-linux-gnu/libc.so.6, and a /usr path loses its prefix.
    for (const QString &path : std::as_const(paths))
        candidates << (path.startsWith(u"/usr/"_s) ? path.mid(4) : QString(u"/usr"_s + path));
    QHash<QString, QString> owners;
    // dpkg -S prints "package:arch: path". The path follows the first ": ", and the package is
    // what precedes any ':' in the part before, so "libc6:amd64: /lib/x86_64-linux-gnu/libc.so.6"
    // maps that path to libc6.
    for (const QString &line : output(u"dpkg"_s, QStringList{u"-S"_s} + candidates).split(u'\n')) {
        const qsizetype colon = line.indexOf(u": "_s);
        if (colon > 0)
            owners.insert(line.mid(colon + 2), line.left(colon).section(u':', 0, 0));
    }
    QStringList packages;
    // The owner of the exact path is preferred, then the owner of the other form, and otherwise a
    // marker text that makes the test fail.
    for (const QString &path : std::as_const(paths)) {
        const QString alternative =
            path.startsWith(u"/usr/"_s) ? path.mid(4) : QString(u"/usr"_s + path);
        packages << owners.value(path,
                                 owners.value(alternative, u"<no package for "_s + path + u'>'));
    }
    packages.removeDuplicates();
    return packages;
}

TEST(TransloomPackages, TheReadmeNamesWhatTheProgramsLoad)
{
    // Without these tools the check cannot map libraries to packages, so it is skipped instead of
    // failed.
    if (QStandardPaths::findExecutable(u"dpkg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"objdump"_s).isEmpty())
        GTEST_SKIP() << "needs dpkg and objdump (binutils)";
    const QStringList listed = QString::fromUtf8(TL_RUNTIME_PACKAGES).split(u' ');
    // The README's command names exactly the list the Debian package depends on.
    const QString readme =
        QString::fromUtf8(tltest::readFile(QString::fromUtf8(TL_SOURCE_DIR) + u"/README.md"_s));
    // at points at the newline before the indented command, so at + 5 skips that newline and four
    // spaces; mid(2) then drops "apt-get install" and leaves the package names.
    const qsizetype at = readme.indexOf(u"\n    apt-get install lib"_s);
    ASSERT_GE(at, 0);
    const QString command = readme.mid(at + 5, readme.indexOf(u'\n', at + 1) - at - 5);
    EXPECT_EQ(command.split(u' ').mid(2), listed);

    const QString stage = QString::fromUtf8(TL_INSTALLER_STAGE);
    const QStringList programs = {stage + u"/transloom"_s, stage + u"/transloom-cli"_s,
                                  QString::fromUtf8(TL_INSTALLER_STUB)};
    const QStringList loaded = packagesLoadedBy(programs);
    // libqt6core6 must appear, which shows the lookup found packages at all; then every package
    // found must be in the listed set.
    EXPECT_TRUE(loaded.contains(u"libqt6core6"_s)) << loaded.join(u' ').toStdString();
    for (const QString &package : loaded)
        EXPECT_TRUE(listed.contains(package))
            << "the programs load a library of " << package.toStdString()
            << ": add it to TL_RUNTIME_PACKAGES (cmake/TransloomPackaging.cmake) and to the "
               "README's command";
}

// Builds the Debian package with cpack into a temporary folder and unpacks it with dpkg-deb. The
// program folder must match the installer's staging folder, and the command link, desktop entry
// and Depends field must match as well.
TEST(TransloomPackages, TheDebianPackageCarriesTheInstallersFiles)
{
    const QString cpack = QStandardPaths::findExecutable(u"cpack"_s);
    const QString dpkgDeb = QStandardPaths::findExecutable(u"dpkg-deb"_s);
    if (cpack.isEmpty() || dpkgDeb.isEmpty())
        GTEST_SKIP() << "needs cpack and dpkg-deb";
    QTemporaryDir out;
    QProcess make;
    make.start(cpack, {u"-G"_s, u"DEB"_s, u"--config"_s, QString::fromUtf8(TL_CPACK_CONFIG),
                       u"-B"_s, out.path()});
    // Five minutes, since packaging can take much longer than the default 30 seconds.
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardOutput().toStdString();
    // The package file name is fixed, so its version and architecture must match what the
    // packaging configuration produces.
    const QString deb = out.filePath(u"transloom_1.0.0_amd64.deb"_s);
    ASSERT_TRUE(QFileInfo::exists(deb));

    QProcess unpack;
    unpack.start(dpkgDeb, {u"-x"_s, deb, out.filePath(u"root"_s)});
    ASSERT_TRUE(unpack.waitForFinished());
    const QString programs = out.filePath(u"root/opt/Transloom/bin"_s);
    EXPECT_EQ(FilesBelow(programs), FilesBelow(QString::fromUtf8(TL_INSTALLER_STAGE)));
    EXPECT_EQ(QFileInfo(out.filePath(u"root/usr/bin/transloom-cli"_s)).symLinkTarget(),
              u"/opt/Transloom/bin/transloom-cli"_s);
    const QString entry = QString::fromUtf8(
        tltest::readFile(out.filePath(u"root/usr/share/applications/transloom.desktop"_s)));
    EXPECT_TRUE(entry.contains(u"\nExec=/opt/Transloom/bin/transloom %f\n"_s));
    // The unpacked command-line front end runs.
    QProcess help;
    help.start(programs + u"/transloom-cli"_s, {u"--help"_s});
    ASSERT_TRUE(help.waitForFinished());
    EXPECT_EQ(help.exitCode(), 0);

    QProcess fields;
    fields.start(dpkgDeb, {u"-f"_s, deb, u"Depends"_s});
    ASSERT_TRUE(fields.waitForFinished());
    // Depends lists TL_RUNTIME_PACKAGES in the same order, separated by a comma and a space.
    EXPECT_EQ(QString::fromUtf8(fields.readAllStandardOutput()).trimmed(),
              QString::fromUtf8(TL_RUNTIME_PACKAGES).split(u' ').join(u", "_s));
}

} // namespace
