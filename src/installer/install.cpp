// unfurl: the installer, and as "uninstall" in an installation folder, its uninstaller.
//
//   unfurl [--silent [--target DIR]]
//
// The window leads through the installation; --silent installs (or uninstalls) without one, for
// scripts. The argument "uninstall" that the uninstall entry carries is accepted and ignored:
// the mode follows from the ".ilg" list beside the program.

#include "clsInstaller.h"
#include "guiInstall.h"
#include "libErrors.h"
#include "libTranslate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace Qt::StringLiterals;

// Printed on stdout for --help, and on stderr after the message when the arguments are refused.
const char sUsage[] =
    "Usage: unfurl [--silent [--target DIR]]\n"
    "\n"
    "Installs the program this installer carries; run as the uninstaller of an installation\n"
    "(\"uninstall\" in its folder), removes it again.\n"
    "\n"
    "  --silent      no window: install into the default folder, or uninstall\n"
    "  --target DIR  install into DIR; for an uninstaller kept elsewhere, the installation\n"
    "                folder to remove\n"
    "  --help        this text\n";

struct TOptions
{
    bool bSilent = false;
    bool bHelp = false;
    QString sTarget;
    // Empty when the arguments are usable; otherwise the message main prints before exiting with
    // 2.
    QString sError;
};

// Reads every argument without stopping, so a later unknown argument replaces an earlier message;
// "--target" as the last argument has nothing to take and is reported as unknown.
TOptions parseOptions(int argc, char **argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--silent"_s) {
            options.bSilent = true;
        } else if (arg == u"--help"_s || arg == u"-h"_s) {
            options.bHelp = true;
        } else if (arg == u"--target"_s && i + 1 < argc) {
            options.sTarget = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith(u"--target="_s)) {
            // Skips the nine characters of "--target=", so "--target=/opt/x" gives "/opt/x".
            options.sTarget = arg.mid(9);
        } else if (arg != u"uninstall"_s) {
            options.sError = u"unfurl: unknown argument '%1'"_s.arg(arg);
        }
    }
    // Only the first broken rule is reported; "--target=" with nothing after it counts as no
    // target at all.
    if (options.sError.isEmpty() && !options.sTarget.isEmpty() && !options.bSilent)
        options.sError = u"unfurl: --target needs --silent"_s;
    if (options.sError.isEmpty() && options.sTarget.trimmed().isEmpty() &&
        !options.sTarget.isEmpty())
        options.sError = u"unfurl: --target needs a folder"_s;
    return options;
}

// The canonical path resolves links but is empty for a path that does not exist; the cleaned
// absolute path then lets folders not yet created be compared.
QString same(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

// Exit codes: 0 done, 1 the engine failed, 2 the named folder does not fit what the engine would
// do.
int runSilent(const TOptions &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    tl::TInstallerSetup setup;
    setup.sTargetFolder = options.sTarget;
    std::unique_ptr<tl::TInstaller> installer;
    try {
        installer = std::make_unique<tl::TInstaller>(setup);
    } catch (const tl::TError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }

    // The mode comes from the engine, not the options; a --target here only confirms the
    // installation, and any other folder stops with 2 before anything is removed.
    if (installer->IsUninstallMode()) {
        if (!options.sTarget.isEmpty() &&
            same(options.sTarget) != same(installer->GetInstallFolder())) {
            err << u"unfurl: this uninstaller removes the installation in %1"_s.arg(
                       installer->GetInstallFolder())
                << Qt::endl;
            return 2;
        }
        // Its result alone decides whether the remaining files are listed; refused paths are
        // listed either way.
        const bool remaining = installer->Uninstall();
        out << tl::Translate(u"Uninstall Complete."_s) << Qt::endl;
        if (remaining) {
            out << tl::Translate(u"Some files created after the original installation are "
                                 u"still in the application folder."_s)
                << Qt::endl;
            for (const QString &path : installer->GetRemainingFiles())
                out << u"  "_s << path << Qt::endl;
        }
        if (!installer->GetRefusedPaths().isEmpty()) {
            out << tl::Translate(u"Listed as installed but outside the installation, and "
                                 u"therefore left alone:"_s)
                << Qt::endl;
            for (const QString &path : installer->GetRefusedPaths())
                out << u"  "_s << path << Qt::endl;
        }
        return 0;
    }

    if (!options.sTarget.isEmpty()) {
        // When the engine settles on another folder than the one named, the run stops with 2
        // rather than install elsewhere.
        installer->SetInstallFolder(options.sTarget);
        if (same(installer->GetInstallFolder()) != same(options.sTarget)) {
            err << u"unfurl: %1 is the folder for all programs; name a folder inside it"_s.arg(
                       options.sTarget)
                << Qt::endl;
            return 2;
        }
    }
    // Files the installation does not carry stay as they are; say which.
    const QString folder = installer->GetInstallFolder();
    // Collected before Install: each file below the folder, hidden ones included, that the payload
    // does not carry and that is neither "uninstall" nor the ".ilg" list.
    QStringList foreign;
    if (QFileInfo(folder).isDir()) {
        const QStringList carried = installer->GetPayloadPaths();
        const QString list = installer->GetAppName() + u".ilg"_s;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(folder).relativeFilePath(it.next());
            if (!carried.contains(relative) && relative != u"uninstall"_s && relative != list)
                foreign << relative;
        }
        foreign.sort();
    }
    try {
        installer->Install();
    } catch (const tl::TError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    out << tl::Translate(u"Installation Complete."_s) << u' ' << folder << Qt::endl;
    if (!foreign.isEmpty()) {
        out << u"Files in the folder that are not part of the installation (left as they are):"_s
            << Qt::endl;
        for (const QString &path : std::as_const(foreign))
            out << u"  "_s << path << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Help is checked before errors, so --help beside a bad argument still prints the usage and
    // ends with 0.
    const TOptions options = parseOptions(argc, argv);
    if (options.bHelp) {
        std::fputs(sUsage, stdout);
        return 0;
    }
    if (!options.sError.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", options.sError.toLocal8Bit().constData(), sUsage);
        return 2;
    }
    if (options.bSilent) {
        // A silent run needs no windowing system, so a core application is enough.
        QCoreApplication app(argc, argv);
        return runSilent(options);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(tl::Translate(u"Setup"_s));
    tl::TMessageBoxQuestions questions;
    // A default setup with no target folder; when the engine cannot be built the window has
    // already shown why, and main ends with 1.
    tl::TfrmInstall window(tl::TInstallerSetup{}, &questions);
    if (!window.IsReady())
        return 1;
    window.show();
    return app.exec();
}
