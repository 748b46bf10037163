#pragma once

// The document commands are members of the main window (guiMain.h), implemented in guiCode.cpp
// over the document session (clsDocumentSession.h); this header holds what they use besides.

#include <QString>

namespace tl {

// Whether a page's file name marks an interface translation of the program itself:
// "#localise transloom <language>.csv" (letter case ignored).
bool IsInterfaceTranslationFile(const QString &path);

} // namespace tl
