#pragma once

// The document commands are members of the main window (guiMain.h), implemented in guiCode.cpp;
// this header holds what they use besides the window.

#include <QString>
#include <QStringList>

namespace tl {

// The emergency program state: line 1 the open page's full path, then one line per grid row
// (header row included) with the row's target text, as UTF-8 text.
struct TProgramState
{
    QString sPage;
    QStringList tsTargets;
};

// False when the file cannot be written.
bool WriteProgramState(const QString &filename, const TProgramState &state);
// False when the file cannot be read.
bool ReadProgramState(const QString &filename, TProgramState &state);

// Whether a page's file name marks an interface translation of the program itself:
// "#localise transloom <language>.csv" (letter case ignored).
bool IsInterfaceTranslationFile(const QString &path);

} // namespace tl
