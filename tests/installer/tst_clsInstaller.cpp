// The installer engine: installing a payload into a private world of folders, uninstalling it,
// and refusing damaged payloads before anything is written.

#include "clsInstaller.h"
#include "clsKeyStore.h"
#include "clsPayloadWriter.h"
#include "installerTestUtil.h"
#include "libCleanupScript.h"
#include "libPayload.h"
#include "googletest.h"

#include "googletest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using tl::TInstaller;
using tl::payload::TPayloadError;
using tl::payload::TPayloadFault;
using tltest::FilesBelow;
using tltest::PrintTo;
using tltest::TInstallerWorld;

// The same key path that TInstallerWorld fills. Tests use it to plant shell-folder values
// directly.
const QString shellFolders =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s;
// The key under which the engine records Demo's uninstall entry. Tests check that it is written on
// install and gone after uninstall.
const QString uninstallKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo"_s;

// The demo installer, plain or scrambled; made once, when first needed.
const QByteArray &demoImage(bool scramble = false)
{
    // Stub bytes followed by the payload. bScramble must be set before Payload() is called to get
    // the scrambled variant.
    const auto make = [](bool scrambled) -> QByteArray {
        tl::TPayloadWriter w = tltest::DemoPayload();
        w.bScramble = scrambled;
        return tltest::StubImage() + w.Payload();
    };
    // The first call initialises both statics, whichever variant it asks for. After that every
    // test shares the same bytes, so no test may change them.
    static const QByteArray plain = make(false);
    static const QByteArray hidden = make(true);
    return scramble ? hidden : plain;
}

const QByteArray &demoData()
{
    // Only the files' data, without control lines. withLines reassembles images around edited
    // control lines with it.
    static const QByteArray data = tltest::DemoPayload().Data();
    return data;
}

// A file counts as executable only when all three execute bits are set.
QFileDevice::Permissions exec =
    QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

class InstallerEngine : public ::testing::Test
{
protected:
    // Each test gets a new world in its own temporary folder, so installs never see each other's
    // files or keys.
    TInstallerWorld world;
};

TEST_F(InstallerEngine, ReadsThePayloadAtConstruction)
{
    const auto installer = world.Make(demoImage());
    EXPECT_EQ(installer->GetAppName(), u"Demo"_s);
    EXPECT_EQ(installer->GetCompany(), u"by Tester"_s);
    EXPECT_EQ(installer->GetWelcome(),
              u"Welcome.  This program will install Demo.  It is recommended that you exit all "
              u"other programs before continuing."_s);
    // The default is the program-files folder from the world's key store plus Demo, the part of
    // the target after its first backslash.
    EXPECT_EQ(installer->GetInstallFolder(), world.DemoFolder());
    EXPECT_EQ(installer->GetAboutText(), u"Demo 1.2\r\nA program for the tests."_s);
    EXPECT_EQ(installer->GetAgreementText(), u"Use it as you like."_s);
    EXPECT_FALSE(installer->IsUninstallMode());
    QImage splash, icon;
    installer->GetImages(splash, icon);
    // The sizes and the RGB888 format come from the decoded default splash and icon.
    EXPECT_EQ(splash.size(), QSize(128, 296));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(splash.format(), QImage::Format_RGB888);
    // Index 4 is the fifth payload file, reported with its backslashes turned into slashes.
    EXPECT_EQ(installer->GetPayloadPaths().value(4), u"Examples/images/white.jpg"_s);
}

TEST_F(InstallerEngine, InstallsEveryFileAndListsEverythingInOrder)
{
    const QByteArray image = demoImage();
    const auto installer = world.Make(image);
    QStringList seen;
    // Records GetCurrentFile at each progress event, which gives the order in which the payload
    // files were written.
    installer->SetOnProgress([&](TInstaller &sender) { seen << sender.GetCurrentFile(); });
    installer->Install();

    const tl::TPayloadWriter w = tltest::DemoPayload();
    QStringList expectedList;
    for (const tl::TPayloadFile &f : w.files) {
        const QString path = world.DemoFolder() + u'/' + QString(f.sPath).replace(u'\\', u'/');
        EXPECT_EQ(tltest::readFile(path), f.data) << path.toStdString();
        expectedList << path;
    }
    // Only the eight payload files are reported, as relative slash paths in payload order. The
    // uninstaller and the desktop entries are not reported.
    EXPECT_EQ(seen, QStringList({u"demo"_s, u"run.sh"_s, u"readme.txt"_s, u"Examples/page.htm"_s,
                                 u"Examples/images/white.jpg"_s, u"help/index.htm"_s,
                                 u"empty.txt"_s, u"data/big.bin"_s}));
    // After the payload files, the installation list names the uninstaller, the list itself, the
    // desktop entry, three menu entries and the MIME package, all as absolute paths, 15 in all.
    expectedList << world.DemoFolder() + u"/uninstall"_s << world.DemoFolder() + u"/Demo.ilg"_s
                 << world.Desktop() + u"/Demo.desktop"_s
                 << world.Applications() + u"/Demo/Demo.desktop"_s
                 << world.Applications() + u"/Demo/Demo Help.desktop"_s
                 << world.Applications() + u"/Demo/Demo Script.desktop"_s
                 << world.Mime() + u"/packages/Demo.xml"_s;
    // The list is UTF-8, with CRLF after every entry including the last.
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/Demo.ilg"_s),
              (expectedList.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    for (const QString &path : std::as_const(expectedList))
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // fullScale is the sum of the payload file sizes. position ends above it, because writing the
    // uninstaller advances it without raising the scale.
    qint64 position = 0, fullScale = 0;
    installer->GetProgress(position, fullScale);
    qint64 sum = 0;
    for (const tl::TPayloadFile &f : w.files)
        sum += f.data.size();
    EXPECT_EQ(fullScale, sum);
    EXPECT_GT(position, sum); // the uninstaller's bytes count too
    // No hidden staging file is left behind.
    for (const QString &f : FilesBelow(world.DemoFolder()))
        EXPECT_FALSE(QFileInfo(f).fileName().startsWith(u".unfurl-"_s)) << f.toStdString();
}

TEST_F(InstallerEngine, MakesProgramsAndShortcutTargetsExecutable)
{
    world.Make(demoImage())->Install();
    // True only when all three execute bits of the file below the Demo folder are set.
    const auto executable = [&](const char *name) {
        return (QFile::permissions(world.DemoFolder() + u'/' + QString::fromUtf8(name)) & exec) ==
               exec;
    };
    EXPECT_TRUE(executable("demo"));           // ExeName, and an ELF header
    EXPECT_TRUE(executable("run.sh"));         // "#!" and a shortcut target
    EXPECT_TRUE(executable("help/index.htm")); // a shortcut target
    EXPECT_TRUE(executable("uninstall"));
    EXPECT_FALSE(executable("readme.txt"));
    EXPECT_FALSE(executable("Examples/images/white.jpg"));
    EXPECT_FALSE(executable("Demo.ilg"));
    // Files without execute bits are still readable by others.
    EXPECT_TRUE(QFile::permissions(world.DemoFolder() + u"/readme.txt"_s) & QFileDevice::ReadOther);
}

TEST_F(InstallerEngine, UninstallerIsTheInstallerCutBeforeTheFiles)
{
    // Each variant runs in a world of its own, because both install to the same Demo folder.
    for (const bool scramble : {false, true}) {
        TInstallerWorld w;
        const QByteArray image = demoImage(scramble);
        w.Make(image)->Install();
        const QByteArray copy = tltest::readFile(w.DemoFolder() + u"/uninstall"_s);
        // Exactly the first bytes of the installer as stored, up to the first file's stream.
        ASSERT_LT(copy.size(), image.size());
        EXPECT_EQ(copy, image.left(copy.size()));
        QByteArray work = image;
        // iDataStart is read from a copy of the image. The expected length ends just after the
        // agreement text, which follows the about text: the offset of the about text plus both
        // text lengths.
        const tl::payload::TControlInformation info =
            tl::payload::ReadControlInformation(work, false);
        const tl::TPayloadWriter demo = tltest::DemoPayload();
        const qsizetype expected = work.indexOf(demo.aboutText, info.iDataStart) +
                                   demo.aboutText.size() + demo.agreementText.size();
        EXPECT_EQ(copy.size(), expected) << (scramble ? "scrambled" : "plain");
    }
}

TEST_F(InstallerEngine, TheUninstallerOpensInUninstallModeWithTheSameTexts)
{
    world.Make(demoImage(true))->Install();
    // An engine opened on the installed uninstaller reads the payload from that file and switches
    // to uninstall mode.
    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    EXPECT_TRUE(uninstaller.IsUninstallMode());
    EXPECT_EQ(uninstaller.GetAppName(), u"Demo"_s);
    EXPECT_EQ(uninstaller.GetAboutText(), u"Demo 1.2\r\nA program for the tests."_s);
    QImage splash, icon;
    uninstaller.GetImages(splash, icon);
    // The splash is found in the uninstaller's bytes as well, because the cut comes after the
    // images.
    EXPECT_FALSE(splash.isNull());
}

TEST_F(InstallerEngine, WritesDesktopEntriesForTheShortcuts)
{
    world.Make(demoImage())->Install();
    const QString program = world.DemoFolder() + u"/demo"_s;
    const QString menu =
        QString::fromUtf8(tltest::readFile(world.Applications() + u"/Demo/Demo.desktop"_s));
    // The menu entry for the program passes %F and lists the MIME type. The desktop copy below has
    // neither.
    EXPECT_TRUE(menu.startsWith(u"[Desktop Entry]\nType=Application\n"_s));
    EXPECT_TRUE(menu.contains(u"\nName=Demo\n"_s));
    EXPECT_TRUE(menu.contains(u"\nExec="_s + program + u" %F\n"_s));
    EXPECT_TRUE(menu.contains(u"\nPath="_s + world.DemoFolder() + u'\n'));
    EXPECT_TRUE(menu.contains(u"\nMimeType=application/x-demo-dmo;\n"_s));
    const QString desktop =
        QString::fromUtf8(tltest::readFile(world.Desktop() + u"/Demo.desktop"_s));
    EXPECT_TRUE(desktop.contains(u"\nExec="_s + program + u'\n'));
    EXPECT_FALSE(desktop.contains(u"MimeType"_s));
    EXPECT_TRUE((QFile::permissions(world.Desktop() + u"/Demo.desktop"_s) & exec) == exec);

    const QString help =
        QString::fromUtf8(tltest::readFile(world.Applications() + u"/Demo/Demo Help.desktop"_s));
    EXPECT_TRUE(help.contains(u"\nName=Demo Help\n"_s));
    // A shortcut to a page goes through xdg-open, while a script shortcut runs its target
    // directly.
    EXPECT_TRUE(help.contains(u"\nExec=xdg-open "_s + world.DemoFolder() + u"/help/index.htm\n"_s));
    const QString script =
        QString::fromUtf8(tltest::readFile(world.Applications() + u"/Demo/Demo Script.desktop"_s));
    EXPECT_TRUE(script.contains(u"\nExec="_s + world.DemoFolder() + u"/run.sh\n"_s));

    // The external validator is optional. Without it the test is skipped, not failed, after the
    // content checks above have run.
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    // The script's menu entry is not passed to the validator.
    const QStringList entries = {world.Applications() + u"/Demo/Demo.desktop"_s,
                                 world.Applications() + u"/Demo/Demo Help.desktop"_s,
                                 world.Desktop() + u"/Demo.desktop"_s};
    for (const QString &entry : entries) {
        QProcess p;
        p.start(validator, {entry});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }
}

TEST_F(InstallerEngine, RegistersAndRemovesTheFileTypes)
{
    const auto installer = world.Make(demoImage());
    installer->Install();
    // The MIME package names the type, its comment from the association text, and the glob for the
    // extension.
    const QByteArray package = tltest::readFile(world.Mime() + u"/packages/Demo.xml"_s);
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-demo-dmo\">"));
    EXPECT_TRUE(package.contains("<comment>Demo document</comment>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.dmo\"/>"));
    if (QStandardPaths::findExecutable(u"update-mime-database"_s).isEmpty())
        GTEST_SKIP() << "update-mime-database is not installed (Debian: shared-mime-info)";
    // The database tool ran: the type is known in the private MIME folder.
    EXPECT_TRUE(QFileInfo::exists(world.Mime() + u"/application/x-demo-dmo.xml"_s));
    // Uninstalling must remove both the package and the entry the database tool made from it.
    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    uninstaller.Uninstall();
    EXPECT_FALSE(QFileInfo::exists(world.Mime() + u"/packages/Demo.xml"_s));
    EXPECT_FALSE(QFileInfo::exists(world.Mime() + u"/application/x-demo-dmo.xml"_s));
}

TEST_F(InstallerEngine, RecordsTheUninstallEntryInTheUsersKeyStore)
{
    world.Make(demoImage())->Install();
    const tl::TKeyStore keys(world.UserKeys(), world.MachineKeys());
    // Reads from the User hive, because this world installs for one user.
    const auto value = [&](const char *name) {
        return keys.ReadString(tl::TKeyStore::THive::User, uninstallKey, QString::fromUtf8(name));
    };
    EXPECT_EQ(value("DisplayName"), u"Demo"_s);
    EXPECT_EQ(value("Publisher"), u"by Tester"_s);
    // The uninstaller's path followed by the argument uninstall.
    EXPECT_EQ(value("UninstallString"), world.DemoFolder() + u"/uninstall uninstall"_s);
    EXPECT_EQ(value("DisplayIcon"), world.DemoFolder() + u"/demo"_s);
    EXPECT_EQ(value("DisplayVersion"), u"1.2.3.4"_s);
    // A single-user install leaves the Machine hive untouched.
    EXPECT_FALSE(keys.KeyExists(tl::TKeyStore::THive::Machine, uninstallKey));

    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    uninstaller.Uninstall();
    EXPECT_FALSE(keys.KeyExists(tl::TKeyStore::THive::User, uninstallKey));
}

TEST(InstallerForAllUsers, WritesTheMachineHiveAndTheCommonFolders)
{
    // An all-users world whose constructor wrote the "Common" values into the Machine hive.
    TInstallerWorld world(true);
    const auto installer = world.Make(demoImage());
    EXPECT_TRUE(installer->IsAllUsers());
    // The engine takes the programs and desktop folders from those Common values.
    EXPECT_EQ(installer->GetProgramsFolder(), world.Applications());
    EXPECT_EQ(installer->GetDesktopFolder(), world.Desktop());
    installer->Install();
    const tl::TKeyStore keys(world.UserKeys(), world.MachineKeys());
    EXPECT_EQ(keys.ReadString(tl::TKeyStore::THive::Machine, uninstallKey, u"DisplayName"_s),
              u"Demo"_s);
    EXPECT_TRUE(QFileInfo::exists(world.Applications() + u"/Demo/Demo.desktop"_s));
}

TEST(InstallerFolders, FollowTheDesktopConventionsWithoutKeyStoreValues)
{
    // Empty key stores, so the engine falls back to its built-in defaults for both modes.
    QTemporaryDir keys;
    for (const bool allUsers : {false, true}) {
        tl::TInstallerSetup setup;
        setup.image = demoImage();
        setup.sExePath = keys.filePath(u"setup"_s);
        setup.bAllUsers = allUsers;
        setup.sUserKeyStore = keys.filePath(u"user.ini"_s);
        setup.sMachineKeyStore = keys.filePath(u"machine.ini"_s);
        const TInstaller installer(setup);
        if (allUsers) {
            EXPECT_EQ(installer.GetProgramFilesFolder(), u"/opt"_s);
            EXPECT_EQ(installer.GetProgramsFolder(), u"/usr/local/share/applications"_s);
            EXPECT_EQ(installer.GetMimeFolder(), u"/usr/local/share/mime"_s);
            // With all users there is no shared desktop, so the desktop folder is empty.
            EXPECT_EQ(installer.GetDesktopFolder(), QString()); // no desktop shared by all
            EXPECT_EQ(installer.GetInstallFolder(), u"/opt/Demo"_s);
        } else {
            // Single-user folders are compared against XDG_DATA_HOME as read when the test runs.
            const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
            EXPECT_EQ(installer.GetProgramFilesFolder(), QDir::homePath() + u"/.local/opt"_s);
            EXPECT_EQ(installer.GetProgramsFolder(), data + u"/applications"_s);
            EXPECT_EQ(installer.GetMimeFolder(), data + u"/mime"_s);
        }
    }
}

TEST(InstallerFolders, CommonValuesWinForAllUsersAndAreIgnoredForOne)
{
    QTemporaryDir keysDir;
    tl::TKeyStore keys(keysDir.filePath(u"user.ini"_s), keysDir.filePath(u"machine.ini"_s));
    // Crossed values: Programs in the Machine hive, Common Programs in the User hive, and a User
    // Programs value with a trailing slash.
    keys.WriteString(tl::TKeyStore::THive::Machine, shellFolders, u"Programs"_s, u"/m/programs"_s);
    keys.WriteString(tl::TKeyStore::THive::User, shellFolders, u"Common Programs"_s,
                     u"/u/common"_s);
    keys.WriteString(tl::TKeyStore::THive::User, shellFolders, u"Programs"_s, u"/u/programs/"_s);
    for (const bool allUsers : {true, false}) {
        tl::TInstallerSetup setup;
        setup.image = demoImage();
        setup.sExePath = keysDir.filePath(u"setup"_s);
        setup.bAllUsers = allUsers;
        setup.sUserKeyStore = keys.FileOf(tl::TKeyStore::THive::User);
        setup.sMachineKeyStore = keys.FileOf(tl::TKeyStore::THive::Machine);
        const TInstaller installer(setup);
        // All users gets /u/common, the Common value from the User hive, ahead of the Machine
        // Programs value. A single user gets /u/programs with its trailing slash removed.
        EXPECT_EQ(installer.GetProgramsFolder(), allUsers ? u"/u/common"_s : u"/u/programs"_s);
    }
}

TEST_F(InstallerEngine, UninstallRemovesWhatWasInstalled)
{
    world.Make(demoImage())->Install();
    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    ASSERT_TRUE(uninstaller.IsUninstallMode());
    EXPECT_EQ(uninstaller.GetInstallFolder(), world.DemoFolder());
    qint64 steps = 0;
    uninstaller.SetOnProgress([&](TInstaller &) { ++steps; });
    // Returns false when nothing is left behind. The next test shows true when user files remain.
    EXPECT_FALSE(uninstaller.Uninstall());
    // One event per entry of the installation list: 8 files, uninstaller, list, desktop entry, 3
    // menu entries and the MIME package make 15.
    EXPECT_EQ(steps, 15);
    EXPECT_TRUE(uninstaller.GetRemainingFiles().isEmpty());
    EXPECT_TRUE(uninstaller.GetRefusedPaths().isEmpty());
    // Only the emptied installation folder is left, for the clean-up script.
    EXPECT_TRUE(QFileInfo(world.DemoFolder()).isDir());
    EXPECT_TRUE(TInstaller::FolderIsEmpty(world.DemoFolder()));
    EXPECT_FALSE(QFileInfo::exists(world.Applications() + u"/Demo"_s));
    // The shared menu and desktop folders stay. Only Demo's own menu subfolder and its desktop
    // entry go.
    EXPECT_TRUE(QFileInfo(world.Applications()).isDir());
    EXPECT_TRUE(QFileInfo(world.Desktop()).isDir());
    EXPECT_FALSE(QFileInfo::exists(world.Desktop() + u"/Demo.desktop"_s));
}

TEST_F(InstallerEngine, UninstallKeepsFilesAddedLaterAndReportsThem)
{
    world.Make(demoImage())->Install();
    // Files the user added after the install, one of them inside an installed subfolder.
    tltest::writeFile(world.DemoFolder() + u"/notes.txt"_s, "mine");
    tltest::writeFile(world.DemoFolder() + u"/Examples/my page.htm"_s, "mine too");
    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    EXPECT_TRUE(uninstaller.Uninstall());
    // Remaining files come back as absolute paths, and the uninstall leaves them in place.
    EXPECT_EQ(uninstaller.GetRemainingFiles(),
              QStringList({world.DemoFolder() + u"/Examples/my page.htm"_s,
                           world.DemoFolder() + u"/notes.txt"_s}));
    EXPECT_EQ(FilesBelow(world.DemoFolder()),
              QStringList({u"Examples/my page.htm"_s, u"notes.txt"_s}));
}

TEST_F(InstallerEngine, UninstallLeavesAloneWhatTheListNamesOutsideTheInstallation)
{
    world.Make(demoImage())->Install();
    const QString victim = world.Root() + u"/elsewhere/victim.txt"_s;
    // This path reaches the same file through a link inside the installation folder.
    const QString viaLink = world.DemoFolder() + u"/linked/victim.txt"_s;
    tltest::writeFile(victim, "precious");
    // The link points from inside the Demo folder to a folder outside the installation.
    ASSERT_TRUE(QFile::link(world.Root() + u"/elsewhere"_s, world.DemoFolder() + u"/linked"_s));
    const QString list = world.DemoFolder() + u"/Demo.ilg"_s;
    QByteArray text = tltest::readFile(list);
    // Three entries go in front of the list: an absolute path outside, a path through the link,
    // and a path that climbs out with "..". Each one is refused.
    text.prepend((victim + u"\r\n"_s + viaLink + u"\r\n"_s + world.DemoFolder() +
                  u"/../../elsewhere/victim.txt\r\n"_s)
                     .toUtf8());
    tltest::writeFile(list, text);

    TInstaller uninstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s));
    uninstaller.Uninstall();
    EXPECT_EQ(tltest::readFile(victim), QByteArray("precious"));
    // All three refusals are reported, and the path through the link is reported as written.
    EXPECT_EQ(uninstaller.GetRefusedPaths().size(), 3);
    EXPECT_TRUE(uninstaller.GetRefusedPaths().contains(viaLink));
}

TEST_F(InstallerEngine, RunningBesideTheListOpensTheUninstaller)
{
    world.Make(demoImage())->Install();
    // The full installer, copied into the installation folder, finds the list beside it.
    tltest::writeFile(world.DemoFolder() + u"/setup"_s, demoImage());
    TInstaller again(world.SetupFor(world.DemoFolder() + u"/setup"_s));
    EXPECT_TRUE(again.IsUninstallMode());
}

TEST_F(InstallerEngine, AnUninstallerKeptElsewhereIsPointedAtItsInstallation)
{
    world.Make(demoImage())->Install();
    const QString kept = world.Root() + u"/kept/uninstall"_s;
    ASSERT_TRUE(QDir().mkpath(world.Root() + u"/kept"_s));
    ASSERT_TRUE(QFile::copy(world.DemoFolder() + u"/uninstall"_s, kept));
    tl::TInstallerSetup setup = world.SetupFor(kept);
    // sTargetFolder tells the copy where its installation is, since no list lies beside it.
    setup.sTargetFolder = world.DemoFolder();
    TInstaller uninstaller(setup);
    EXPECT_TRUE(uninstaller.IsUninstallMode());
    EXPECT_FALSE(uninstaller.Uninstall());
    EXPECT_TRUE(TInstaller::FolderIsEmpty(world.DemoFolder()));
    // Without the folder it has nothing to install.
    EXPECT_THROW(TInstaller{world.SetupFor(kept)}, TPayloadError);
}

TEST_F(InstallerEngine, OverwritesItsFilesAndLeavesOthersAlone)
{
    tltest::writeFile(world.DemoFolder() + u"/readme.txt"_s, "old text");
    tltest::writeFile(world.DemoFolder() + u"/mine.txt"_s, "mine");
    world.Make(demoImage())->Install();
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/readme.txt"_s), QByteArray("Read me.\n"));
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/mine.txt"_s), QByteArray("mine"));
}

// --- damaged and hostile payloads ----------------------------------------------------------

struct TDamageRow
{
    // Row name shown by TRowName in the test's name.
    const char *name;
    // Builds the image when the row runs, so building the damaged bytes happens inside the test.
    std::function<QByteArray()> image;
    // The fault that TPayloadError must report for this row.
    TPayloadFault fault;
};

// Edits only Demo's control lines and reassembles them with the unchanged file data, so the files'
// bytes match the real payload.
QByteArray withLines(const std::function<void(QStringList &)> &change, bool scramble = false)
{
    QStringList lines = tltest::DemoPayload().ControlLines();
    change(lines);
    return tltest::StubImage() + tl::AssemblePayload(lines, demoData(), scramble);
}

void replaceLine(QStringList &lines, const QString &key, const QString &value)
{
    for (QString &line : lines) {
        // Rewrites every line that starts with "key=". A key missing from the list stays missing.
        if (line.startsWith(key + u'='))
            line = key + u'=' + value;
    }
}

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    // XOR with 0x55 always changes the byte: for example 0x00 becomes 0x55 and 0x55 becomes 0x00.
    bytes[at] = char(bytes[at] ^ 0x55);
    return bytes;
}

// The demo installer with the value of one key changed.
std::function<QByteArray()> withValue(const QString &key, const QString &value)
{
    // Captures key and value by copy, so the image is assembled when the row runs, after the
    // instantiation arguments have gone out of scope.
    return [key, value] { return withLines([&](QStringList &l) { replaceLine(l, key, value); }); };
}

class DamagedPayloads : public ::testing::TestWithParam<TDamageRow>
{
};

TEST_P(DamagedPayloads, AreRefusedBeforeAnythingIsWritten)
{
    // A world of its own, so the check that nothing was written sees only this engine's effects.
    TInstallerWorld world;
    try {
        // The constructor reads and checks the payload, so a damaged image must throw here, before
        // Install is ever called.
        world.Make(GetParam().image());
        FAIL() << "a damaged payload was accepted";
    } catch (const TPayloadError &e) {
        EXPECT_EQ(e.fault(), GetParam().fault);
        // Every refusal ends with the same hint about an unfinished download, whatever the fault.
        EXPECT_TRUE(e.message().endsWith(u"Maybe the download did not finish - try downloading "
                                         u"again."_s));
    }
    // Neither program nor menu folder exists and the desktop is empty: the payload is refused
    // before any folder is made.
    EXPECT_FALSE(QFileInfo::exists(world.ProgramFiles()));
    EXPECT_FALSE(QFileInfo::exists(world.Applications()));
    EXPECT_TRUE(TInstaller::FolderIsEmpty(world.Desktop()));
}

// Demo carries eight files, so file counts of 9 and 7 fail. Entry f3 is readme.txt, which is 9
// bytes, so sizes of 8 or 10 fail. Paths that leave the folder fail. Only the damaged scrambled
// images report Checksum.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedPayloads,
    ::testing::Values(
        TDamageRow{"noControlInformation", [] { return tltest::StubImage(); },
                   TPayloadFault::NoControlInformation},
        TDamageRow{"cutInTheControlInformation",
                   [] { return demoImage().left(demoImage().indexOf("ExeName")); },
                   TPayloadFault::NotTerminated},
        TDamageRow{"scrambledWithAWrongByte",
                   [] { return flipped(demoImage(true), demoImage(true).size() - 1000); },
                   TPayloadFault::Checksum},
        TDamageRow{"scrambledCutShort",
                   [] { return demoImage(true).left(demoImage(true).size() - 1000); },
                   TPayloadFault::Checksum},
        TDamageRow{"moreFilesCountedThanCarried", withValue(u"Filecount"_s, u"9"_s),
                   TPayloadFault::Failed},
        TDamageRow{"fewerFilesCountedThanCarried", withValue(u"Filecount"_s, u"7"_s),
                   TPayloadFault::Failed},
        TDamageRow{"countNotANumber", withValue(u"Filecount"_s, u"eight"_s), TPayloadFault::Failed},
        TDamageRow{"entryMissing",
                   [] {
                       // Removes entry f3 outright while the file count stays at eight.
                       return withLines([](QStringList &l) {
                           l.removeIf([](const QString &s) { return s.startsWith(u"f3="_s); });
                       });
                   },
                   TPayloadFault::Failed},
        TDamageRow{"entryMalformed", withValue(u"f3"_s, u"readme.txt 9"_s), TPayloadFault::Failed},
        TDamageRow{"sizeTooSmall", withValue(u"f3"_s, u"<readme.txt><8>"_s), TPayloadFault::Failed},
        TDamageRow{"sizeTooLarge", withValue(u"f3"_s, u"<readme.txt><10>"_s),
                   TPayloadFault::Failed},
        TDamageRow{"lastStreamCutShort", [] { return demoImage().left(demoImage().size() - 40); },
                   TPayloadFault::Failed},
        TDamageRow{"streamCorrupt", [] { return flipped(demoImage(), demoImage().size() - 3000); },
                   TPayloadFault::Failed},
        TDamageRow{"bytesAfterTheLastFile", []() -> QByteArray { return demoImage() + "tail"; },
                   TPayloadFault::Failed},
        TDamageRow{"aboutTextBeyondTheEnd", withValue(u"InfoAbout"_s, u"99999999"_s),
                   TPayloadFault::Failed},
        TDamageRow{
            "splashStreamBroken",
            [] { return flipped(demoImage(), demoImage().indexOf("d>a>t>a>e>n>d") + 15 + 40); },
            TPayloadFault::Failed},
        TDamageRow{"parentFolderInAPath", withValue(u"f3"_s, u"<..\\..\\readme.txt><9>"_s),
                   TPayloadFault::Failed},
        TDamageRow{"absolutePath", withValue(u"f3"_s, u"<\\tmp\\readme.txt><9>"_s),
                   TPayloadFault::Failed},
        TDamageRow{"drivePath", withValue(u"f3"_s, u"<C:readme.txt><9>"_s), TPayloadFault::Failed},
        TDamageRow{"slashPath", withValue(u"f3"_s, u"<a/../../readme.txt><9>"_s),
                   TPayloadFault::Failed},
        TDamageRow{"appNameWithAFolder", withValue(u"AppName"_s, u"../Demo"_s),
                   TPayloadFault::Failed},
        TDamageRow{"shortcutOutsideTheFolder", withValue(u"ShortcutPath1"_s, u"..\\..\\bin\\sh"_s),
                   TPayloadFault::Failed},
        TDamageRow{"targetFolderOutsideProgramFiles",
                   withValue(u"TargetFolder"_s, u"%ProgramFiles%\\..\\etc"_s),
                   TPayloadFault::Failed}),
    tltest::TRowName());

TEST_F(InstallerEngine, RefusesToWriteThroughASymbolicLinkAndTakesBackWhatItWrote)
{
    const QString elsewhere = world.Root() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(world.DemoFolder()));
    // Examples inside the Demo folder is a link to a folder outside it.
    ASSERT_TRUE(QFile::link(elsewhere, world.DemoFolder() + u"/Examples"_s));
    const auto installer = world.Make(demoImage());
    try {
        installer->Install();
        FAIL() << "installed through a symbolic link";
    } catch (const tl::TError &e) {
        // The message names the linked folder where the install stopped.
        EXPECT_TRUE(e.message().startsWith(u"Could not install file - aborting installation\n"_s +
                                           world.DemoFolder() + u"/Examples"_s));
    }
    // Nothing reached the link's target, and every file written before the refusal was taken back.
    EXPECT_TRUE(TInstaller::FolderIsEmpty(elsewhere));
    EXPECT_EQ(FilesBelow(world.DemoFolder()), QStringList());
    // The failed install left no menu entries behind.
    EXPECT_FALSE(QFileInfo::exists(world.Applications() + u"/Demo"_s));
}

TEST_F(InstallerEngine, AFailedWriteLeavesTheFolderAsItWas)
{
    tltest::writeFile(world.DemoFolder() + u"/readme.txt"_s, "old text");
    // A pre-existing readme.txt, which the install overwrites before it fails.
    const auto installer = world.Make(demoImage());
    {
        // The big file cannot be written; everything before it was.
        tltest::TFileSizeLimit limit(100 * 1024);
        // The limit applies only inside this block, where the big file exceeds 100 KiB and the
        // write throws.
        EXPECT_THROW(installer->Install(), tl::TError);
    }
    // The overwritten readme is back with its old content, and no other file remains.
    EXPECT_EQ(FilesBelow(world.DemoFolder()), QStringList({u"readme.txt"_s}));
    EXPECT_EQ(tltest::readFile(world.DemoFolder() + u"/readme.txt"_s), QByteArray("old text"));
    // entryList also lists folders, so this checks that no empty subfolder of the aborted install
    // was left.
    EXPECT_EQ(QDir(world.DemoFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({u"readme.txt"_s}));
    EXPECT_FALSE(QFileInfo::exists(world.Desktop() + u"/Demo.desktop"_s));
    const tl::TKeyStore keys(world.UserKeys(), world.MachineKeys());
    // The uninstall entry is written only after every file has been installed.
    EXPECT_FALSE(keys.KeyExists(tl::TKeyStore::THive::User, uninstallKey));
}

TEST_F(InstallerEngine, ScrambledPayloadInstallsAndItsUninstallerPassesByItsName)
{
    world.Make(demoImage(true))->Install();
    const QByteArray copy = tltest::readFile(world.DemoFolder() + u"/uninstall"_s);
    // The offset just past the marker in front of the scrambled data; 17 is the marker's length in
    // bytes.
    const qsizetype first = copy.indexOf("d>a>t>a>c>r>y>p>t") + 17;
    QByteArray unscrambled = copy.mid(first);
    // Undoes the scrambling in place so the checksum can be recomputed over what the copy holds.
    tl::payload::Scramble(unscrambled.data(), unscrambled.size());
    // The copy lacks the files' bytes, so its XOR is not zero and it cannot pass the check on its
    // contents alone.
    ASSERT_NE(tl::payload::XorOf(unscrambled), 0); // the files' bytes are missing from the sum

    // Under its own name the truncated uninstaller is accepted and opens in uninstall mode.
    EXPECT_TRUE(TInstaller(world.SetupFor(world.DemoFolder() + u"/uninstall"_s)).IsUninstallMode());
    // The same bytes under another name fail the check.
    ASSERT_TRUE(QFile::copy(world.DemoFolder() + u"/uninstall"_s, world.DemoFolder() + u"/copy"_s));
    // The same bytes under the name "copy" are checked as a full payload and fail with Checksum.
    try {
        TInstaller copyEngine(world.SetupFor(world.DemoFolder() + u"/copy"_s));
        FAIL() << "accepted a scrambled copy that fails the check";
    } catch (const TPayloadError &e) {
        EXPECT_EQ(e.fault(), TPayloadFault::Checksum);
    }
}

// --- the edge cases of the control information ---------------------------------------------

QByteArray demoWith(const std::function<void(tl::TPayloadWriter &)> &change)
{
    // Changes the writer's settings and builds a complete image, so the control lines stay
    // consistent with each other.
    tl::TPayloadWriter w = tltest::DemoPayload();
    change(w);
    return tltest::StubImage() + w.Payload();
}

TEST_F(InstallerEngine, ATabInAValueIsDropped)
{
    // The company value has a tab between its two words.
    const auto installer = world.Make(
        demoWith([](tl::TPayloadWriter &w) { w.settings.sAppCompany = u"by	Tester"_s; }));
    // The tab is removed, not replaced, so the words join.
    EXPECT_EQ(installer->GetCompany(), u"byTester"_s);
}

TEST_F(InstallerEngine, TheFirstLineOfAKeyWinsWhateverItsCase)
{
    // Inserted right after the first control line: lowercase appcompany before the real
    // AppCompany, and APPNAME before AppName. Both are found first, so both win.
    const auto installer = world.Make(withLines([](QStringList &lines) {
        lines.insert(1, u"appcompany=first"_s);
        lines.insert(2, u"APPNAME=Other"_s);
    }));
    EXPECT_EQ(installer->GetCompany(), u"first"_s);
    EXPECT_EQ(installer->GetAppName(), u"Other"_s);
}

TEST_F(InstallerEngine, AnEmptyShortcutNameEndsTheList)
{
    world
        .Make(demoWith([](tl::TPayloadWriter &w) {
            // An empty name in slot 1 ends the list, so the shortcut in slot 2 is never made.
            w.settings.shortcutNames[1].clear();
            w.settings.shortcutNames[2] = u"Hidden"_s;
            w.settings.shortcutPaths[2] = u"readme.txt"_s;
        }))
        ->Install();
    EXPECT_TRUE(QFileInfo::exists(world.Applications() + u"/Demo/Demo Help.desktop"_s));
    // Left are the help shortcut and the program's own menu entry.
    EXPECT_EQ(FilesBelow(world.Applications() + u"/Demo"_s),
              QStringList({u"Demo Help.desktop"_s, u"Demo.desktop"_s}));
}

TEST_F(InstallerEngine, TheTargetFolderIsTakenFromItsFirstBackslash)
{
    // Everything after the first backslash becomes the subfolder: A\B gives ProgramFiles/A/B.
    const auto installer = world.Make(demoWith(
        [](tl::TPayloadWriter &w) { w.settings.sTargetFolder = u"%ProgramFiles%\\A\\B"_s; }));
    EXPECT_EQ(installer->GetInstallFolder(), world.ProgramFiles() + u"/A/B"_s);
    // Without a backslash the value gives no subfolder, and the folder falls back to
    // ProgramFiles/Demo.
    const auto named = world.Make(
        demoWith([](tl::TPayloadWriter &w) { w.settings.sTargetFolder = u"nothing"_s; }));
    EXPECT_EQ(named->GetInstallFolder(), world.ProgramFiles() + u"/Demo"_s);
}

TEST_F(InstallerEngine, TheProgramsFolderItselfIsNoTarget)
{
    const auto installer = world.Make(demoImage());
    // The programs folder itself, the same with a trailing slash, and a blank value are each
    // ignored, so the Demo folder stays.
    installer->SetInstallFolder(world.ProgramFiles());
    installer->SetInstallFolder(world.ProgramFiles() + u"/"_s);
    installer->SetInstallFolder(u"  "_s);
    EXPECT_EQ(installer->GetInstallFolder(), world.DemoFolder());
    // An accepted folder loses its trailing slash.
    installer->SetInstallFolder(world.Root() + u"/other/"_s);
    EXPECT_EQ(installer->GetInstallFolder(), world.Root() + u"/other"_s);
}

TEST_F(InstallerEngine, WithoutAProgramShortcutOnlyTheExtraShortcutsAreMade)
{
    // Without a program shortcut there is no desktop entry and no program menu entry, only the two
    // extras.
    world.Make(demoWith([](tl::TPayloadWriter &w) { w.settings.sExeShortcut.clear(); }))->Install();
    EXPECT_TRUE(TInstaller::FolderIsEmpty(world.Desktop()));
    EXPECT_EQ(FilesBelow(world.Applications() + u"/Demo"_s),
              QStringList({u"Demo Help.desktop"_s, u"Demo Script.desktop"_s}));
}

TEST_F(InstallerEngine, AFolderWithOnlyAHiddenFileIsNotEmpty)
{
    EXPECT_TRUE(TInstaller::FolderIsEmpty(world.Desktop()));
    // A dot-file is enough to make a folder count as not empty.
    tltest::writeFile(world.Desktop() + u"/.hidden"_s, "x");
    EXPECT_FALSE(TInstaller::FolderIsEmpty(world.Desktop()));
}

// --- the clean-up script -------------------------------------------------------------------

// The id of a process that has ended.
qint64 endedProcess()
{
    // Runs the true command to get a process id that is known to have ended.
    QProcess p;
    p.start(u"true"_s, {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

TEST(CleanupScript, RemovesTheUninstallerAndItsFolderOnceItHasEnded)
{
    QTemporaryDir dir;
    // The second name holds single and double quotes and $HOME, so the script must quote paths
    // rather than let the shell expand them.
    for (const QString &name : {u"plain"_s, u"it's a \"folder\" $HOME"_s}) {
        const QString folder = dir.filePath(name);
        const QString uninstaller = folder + u"/uninstall"_s;
        tltest::writeFile(uninstaller, "x");
        const QString script = dir.filePath(u"script.sh"_s);
        // The script waits on an ended process, so it goes on to its removals at once.
        tltest::writeFile(script, tl::cleanup::ScriptText(uninstaller, endedProcess()));
        QProcess sh;
        sh.start(u"/bin/sh"_s, {script});
        ASSERT_TRUE(sh.waitForFinished());
        EXPECT_FALSE(QFileInfo::exists(folder)) << name.toStdString();
        // The script also deletes itself.
        EXPECT_FALSE(QFileInfo::exists(script));
    }
}

TEST(CleanupScript, KeepsAFolderThatStillHoldsFiles)
{
    QTemporaryDir dir;
    const QString uninstaller = dir.filePath(u"app/uninstall"_s);
    tltest::writeFile(uninstaller, "x");
    tltest::writeFile(dir.filePath(u"app/notes.txt"_s), "mine");
    const QString script = dir.filePath(u"script.sh"_s);
    tltest::writeFile(script, tl::cleanup::ScriptText(uninstaller, endedProcess()));
    QProcess sh;
    sh.start(u"/bin/sh"_s, {script});
    ASSERT_TRUE(sh.waitForFinished());
    // The uninstaller goes, but a folder that still holds a user file stays.
    EXPECT_FALSE(QFileInfo::exists(uninstaller));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"app/notes.txt"_s)));
}

TEST(CleanupScript, IsMadeWithAnUnguessableNameAndStarted)
{
    QTemporaryDir dir;
    const QString uninstaller = dir.filePath(u"app/uninstall"_s);
    tltest::writeFile(uninstaller, "x");
    // Writes the script to a temporary file and starts it, and returns its path.
    const QString script = tl::cleanup::StartCleanupScript(uninstaller, endedProcess());
    ASSERT_FALSE(script.isEmpty());
    EXPECT_TRUE(QFileInfo(script).fileName().startsWith(u"unfurl-cleanup-"_s));
    // The random part of the name was filled in, so the template itself was not used.
    EXPECT_NE(QFileInfo(script).fileName(), u"unfurl-cleanup-XXXXXX"_s);
}

} // namespace
