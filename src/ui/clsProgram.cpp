/*
 * Turns the command line into start-up options and builds the run's objects in order: files,
 * settings, the interface language, then the windows, which are handed to the main window. The
 * destructor takes them down in the reverse order of their dependencies.
 */
#include "clsProgram.h"

#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsUserPrefs.h"
#include "guiAbout.h"
#include "guiGlossary.h"
#include "guiHtmlError.h"
#include "guiMain.h"
#include "guiProgress.h"
#include "guiQuickGuide.h"
#include "guiTMemory.h"

#include <QApplication>
#include <QMenu>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

} // namespace

TStartupOptions parseCommandLine(const QStringList &arguments)
{
    TStartupOptions options;
    // Any non-empty value other than "0" turns the splash off, as --no-splash does.
    const QByteArray noSplash = qgetenv("TL_NO_SPLASH");
    if (!noSplash.isEmpty() && noSplash != "0")
        options.bSplash = false;
    bool optionsEnd = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // After "--" every argument, even "--no-splash", is kept as an argument; an unrecognised
        // option is kept as an argument too.
        if (!optionsEnd && arg == u"--")
            optionsEnd = true;
        else if (!optionsEnd && arg == u"--no-splash")
            options.bSplash = false;
        else
            options.tsArguments.append(arg);
    }
    return options;
}

TProgram::TProgram(const TStartupOptions &options)
{
    Files();
    vPrefs = std::make_unique<TUserPrefs>();
    vLanguage = std::make_unique<TGuiLanguage>(*vPrefs);
    // The language is registered globally before any window is built, since the main window takes
    // it at construction.
    SetGuiLanguage(vLanguage.get());
    QApplication::setApplicationName(u"Transloom"_s);

    frmMain = std::make_unique<TfrmMain>(*vPrefs, *vLanguage);
    frmQuickGuide = std::make_unique<TfrmQuickGuide>();
    frmAboutBox = std::make_unique<TfrmAboutBox>();
    frmGlossary = std::make_unique<TfrmGlossary>();
    dlgProgress = std::make_unique<TdlgProgress>();
    frmMemory = std::make_unique<TfrmMemory>();
    dlgHtmlError = std::make_unique<TdlgHtmlError>();

    frmAboutBox->setVersion(frmMain->appVersion(), Files().GetAppCopyright());
    frmMain->setWindows({frmQuickGuide.get(), frmAboutBox.get(), dlgProgress.get(),
                         dlgHtmlError.get(), frmGlossary.get(), frmMemory.get()});
    frmMain->setStartup(options.bSplash, options.tsArguments);
    frmMain->setStartRealtime(options.bRealtime);
}

TProgram::~TProgram()
{
    // Windows first: the main window's language callback and the document go with it.
    frmMain.reset();
    dlgHtmlError.reset();
    frmMemory.reset();
    dlgProgress.reset();
    frmGlossary.reset();
    frmAboutBox.reset();
    frmQuickGuide.reset();
    // The registration is cleared before the language object is destroyed, so it never points at a
    // freed object.
    SetGuiLanguage(nullptr);
    vLanguage.reset();
    vPrefs.reset();
}

void TProgram::show()
{
    frmMain->prepareFirstShow();
    frmMain->show();
}

} // namespace tl
