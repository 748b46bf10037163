#pragma once

// What the installer tests share: a payload made from a small test folder, and a private set of
// folders (programs, start menu, desktop, key store) that the engine is pointed at.

#include "clsInstaller.h"
#include "clsPayloadWriter.h"

#include "googletest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tltest {

// The bytes that stand for the installer program in front of the payload.
QByteArray StubImage();

// The test application "Demo": a program (an ELF header), a script, texts, example pages with a
// picture, an empty file and one file large enough to take several inflation steps; two extra
// shortcuts and one file association.
tl::TPayloadWriter DemoPayload();

// Every file below `folder`, relative, sorted.
QStringList FilesBelow(const QString &folder);

// A fresh world for one engine: its folders live in a temporary folder and the key store names
// them, as an administrator's shell-folder values would.
class TInstallerWorld
{
public:
    explicit TInstallerWorld(bool bAllUsers = false);

    QString Root() const { return dir.path(); }
    QString ProgramFiles() const { return Root() + QStringLiteral("/programs"); }
    QString Applications() const { return Root() + QStringLiteral("/share/applications"); }
    QString Mime() const { return Root() + QStringLiteral("/share/mime"); }
    QString Desktop() const { return Root() + QStringLiteral("/Desktop"); }
    QString Download() const { return Root() + QStringLiteral("/download"); }
    QString UserKeys() const { return Root() + QStringLiteral("/keys/user.ini"); }
    QString MachineKeys() const { return Root() + QStringLiteral("/keys/machine.ini"); }
    // Where the Demo application goes by default.
    QString DemoFolder() const { return ProgramFiles() + QStringLiteral("/Demo"); }

    // A setup for an installer image saved as `exeName` in the download folder.
    tl::TInstallerSetup Setup(const QByteArray &image,
                              const QString &exeName = QStringLiteral("setup")) const;
    // A setup for a program file that exists (an installed uninstaller, say).
    tl::TInstallerSetup SetupFor(const QString &exePath) const;
    std::unique_ptr<tl::TInstaller> Make(const QByteArray &image) const;

    bool bAllUsers;

private:
    QTemporaryDir dir;
};

} // namespace tltest
