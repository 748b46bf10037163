#pragma once

#include "clsPayloadWriter.h"

#include <QByteArray>
#include <QString>

namespace tl {

// Makes an installer from a folder and a settings file: the unfurl program followed by a
// payload that carries every file of the folder.
//
// The settings file is an INI file whose [Settings] section holds the control-information keys
// a maker chooses (ExeName, ExeShortcut, ShortcutName1-9, ShortcutPath1-9, TargetFolder,
// AppName, AppCompany, ExeVersion, Extensions) and the optional pictures and texts: Splash and
// Icon (pictures in any format the toolkit reads; stored as JPEG) and About and Agreement (text
// files). Their paths are relative to the settings file. Without pictures, plain default ones
// are drawn.
class TInstallerBuilder
{
public:
    QString sFolder;
    QString sSettingsFile;
    QString sStubFile; // the unfurl program; empty: "unfurl" beside the running program
    bool bScramble = false;

    // Reads the folder and the settings; throws TError naming what is wrong.
    TPayloadWriter Prepare() const;
    // The installer: the stub's bytes and the payload.
    QByteArray Build() const;
    // Writes the installer, executable, replacing the file only when it is complete.
    void Write(const QString &installerFile) const;

    static QByteArray DefaultSplash();
    static QByteArray DefaultIcon();
};

} // namespace tl
