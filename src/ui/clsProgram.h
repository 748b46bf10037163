#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tl {

class TGuiLanguage;
class TUserPrefs;
class TdlgHtmlError;
class TdlgProgress;
class TfrmAboutBox;
class TfrmGlossary;
class TfrmMain;
class TfrmMemory;
class TfrmQuickGuide;

// How the program was started.
struct TStartupOptions
{
    // The start-up splash (the about box for 3 s); off with --no-splash or TL_NO_SPLASH=1.
    bool bSplash = true;
    // Command-line arguments after the program name, options removed; the first is a page.
    QStringList tsArguments;
    // The live browser view switched on at start-up; off, the window starts with the Standard
    // Table Editor and the web engine starts only when the view is first switched on.
    bool bRealtime = true;
};

// Reads the options out of the program's arguments (the program name first).
TStartupOptions parseCommandLine(const QStringList &arguments);

// The objects of the run in their start-up order: the settings (read from the user data folder's
// "transloom.ini"), the interface language that every message is translated through, and the
// windows, created once. Destroying it closes the windows and writes the settings file.
class TProgram
{
public:
    explicit TProgram(const TStartupOptions &options);
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    // Shows the main window; its start-up (FormShow) follows from the event loop.
    void show();

    TUserPrefs &prefs() { return *vPrefs; }
    TGuiLanguage &language() { return *vLanguage; }
    TfrmMain &mainWindow() { return *frmMain; }
    TfrmQuickGuide &quickGuide() { return *frmQuickGuide; }
    TfrmAboutBox &aboutBox() { return *frmAboutBox; }
    TdlgProgress &progress() { return *dlgProgress; }
    TdlgHtmlError &htmlError() { return *dlgHtmlError; }
    TfrmGlossary &glossaryWindow() { return *frmGlossary; }
    TfrmMemory &memoryWindow() { return *frmMemory; }

private:
    std::unique_ptr<TUserPrefs> vPrefs;
    std::unique_ptr<TGuiLanguage> vLanguage;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmQuickGuide> frmQuickGuide;
    std::unique_ptr<TfrmAboutBox> frmAboutBox;
    std::unique_ptr<TfrmGlossary> frmGlossary;
    std::unique_ptr<TdlgProgress> dlgProgress;
    std::unique_ptr<TdlgHtmlError> dlgHtmlError;
    std::unique_ptr<TfrmMemory> frmMemory;
};

} // namespace tl
