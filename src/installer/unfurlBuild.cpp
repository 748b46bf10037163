// unfurl-build: makes an installer from a folder and a settings file.
//
//   unfurl-build --folder DIR --settings FILE --out INSTALLER [--scramble] [--stub UNFURL]

#include "clsInstallerBuilder.h"
#include "libErrors.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

using namespace Qt::StringLiterals;

// Printed to stdout for --help and after the problem line to stderr for any argument error.
const char sUsage[] =
    "Usage: unfurl-build --folder DIR --settings FILE --out INSTALLER [--scramble]\n"
    "                    [--stub UNFURL]\n"
    "\n"
    "Makes INSTALLER: the unfurl program followed by a payload that carries every file below\n"
    "DIR, described by the [Settings] section of the INI file FILE (ExeName, ExeShortcut,\n"
    "ShortcutName1-9, ShortcutPath1-9, TargetFolder, AppName, AppCompany, ExeVersion,\n"
    "Extensions; Splash and Icon pictures and About and Agreement texts, relative to FILE).\n"
    "\n"
    "  --scramble     store the payload scrambled\n"
    "  --stub UNFURL  the unfurl program to put in front (default: unfurl beside this tool)\n";

// Exit status 2 marks a command-line problem, apart from 1 for a failed build.
int usage(const char *problem)
{
    std::fprintf(stderr, "unfurl-build: %s\n\n%s", problem, sUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tl::TInstallerBuilder builder;
    QString out;
    // mid(1) drops the program name; the options may come in any order, and a repeated one keeps
    // its last value.
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // An option that needs a value but comes last falls through to the error branch instead of
        // reading past the list.
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--help"_s || arg == u"-h"_s) {
            std::fputs(sUsage, stdout);
            return 0;
        } else if (arg == u"--scramble"_s) {
            builder.bScramble = true;
        } else if (arg == u"--folder"_s && hasValue) {
            builder.sFolder = args[++i];
        } else if (arg == u"--settings"_s && hasValue) {
            builder.sSettingsFile = args[++i];
        } else if (arg == u"--out"_s && hasValue) {
            out = args[++i];
        } else if (arg == u"--stub"_s && hasValue) {
            builder.sStubFile = args[++i];
        } else {
            // For example "--out" as the final argument reports "unknown or incomplete argument
            // '--out'".
            return usage(qPrintable(u"unknown or incomplete argument '%1'"_s.arg(arg)));
        }
    }
    // --stub and --scramble are optional; an empty sStubFile is left for the builder to handle.
    if (builder.sFolder.isEmpty() || builder.sSettingsFile.isEmpty() || out.isEmpty())
        return usage("--folder, --settings and --out are needed");
    try {
        // Any TError thrown while building becomes its message on stderr and exit status 1.
        builder.Write(out);
    } catch (const tl::TError &e) {
        std::fprintf(stderr, "unfurl-build: %s\n", e.what());
        return 1;
    }
    return 0;
}
