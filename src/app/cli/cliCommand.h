#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace tl::cli {

// Exit statuses of transloom-cli.
enum TExitCode {
    exitOk = 0,
    exitFailed = 1, // a file or charset could not be handled; the rest was done
    exitUsage = 2,  // wrong command line
};

// One sub-command of transloom-cli. Each unit (cliConvert, later units, count, ...) contributes
// its commands; main() only dispatches.
struct TCommand
{
    QString sName;
    QString sSummary; // one line for the command list
    QString sHelp;    // synopsis, options and output, shown by --help
    // Runs with the arguments after the command's name; returns a TExitCode.
    std::function<int(const QStringList &args)> run;
};

// Standard output and error as UTF-8 text.
QTextStream &out();
QTextStream &err();

// The message of a usage error: "transloom-cli <command>: <text>" on stderr, then a hint.
int usageError(const QString &command, const QString &text);

} // namespace tl::cli
