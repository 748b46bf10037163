#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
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

// The front end's name, from the build information.
QString programName();
// Standard error with a message begun: "transloom-cli: ", or "transloom-cli <command>: ".
QTextStream &errorLine(const QString &command = {});

// The message of a usage error: "transloom-cli <command>: <text>" on stderr, then a hint.
int usageError(const QString &command, const QString &text);

// A command's options and arguments, read the one way every command reads them: "--help" or
// "-h" shows the command's help, "--" ends the options (so that a file may begin with "-"), an
// unknown option is a usage error.
class TCommandLine
{
public:
    TCommandLine(QString command, QString help, const QList<QCommandLineOption> &options = {});

    // False when the command is already done (its help was shown, or the command line was
    // wrong); exitCode() then tells the status to end with.
    bool parse(const QStringList &args);
    int exitCode() const { return iExitCode; }
    QStringList positional() const { return optionParser.positionalArguments(); }
    QCommandLineParser &parser() { return optionParser; }

private:
    QString sCommand;
    QString sHelp;
    QCommandLineParser optionParser;
    QCommandLineOption helpOption;
    int iExitCode = exitOk;
};

// Ends the program's output: false (with a message on stderr) when standard output could not
// be written, a full disk for instance.
bool finishOutput();

} // namespace tl::cli
