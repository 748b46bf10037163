// transloom-cli: dispatches to the sub-commands that the cli* units contribute.

#include "cliCommand.h"
#include "cliConvert.h"
#include "cliDocument.h"
#include "cliPretranslate.h"
#include "cliXliff.h"

#include <QCoreApplication>

#include <algorithm>

using namespace tl::cli;

namespace {

// The order of concatenation sets the order of commands in the usage text. It also decides
// dispatch: the loops return on the first command whose name matches.
QList<TCommand> allCommands()
{
    return convertCommands() + documentCommands() + pretranslateCommands() + xliffCommands();
}

// Builds the summary table, the help line, every command's full help and the exit-status legend
// into one text.
QString usage(const QList<TCommand> &commands)
{
    QString text = QStringLiteral("Usage: %1 COMMAND [OPTION...] [FILE...]\n"
                                  "       %1 help [COMMAND]\n"
                                  "\n"
                                  "Commands:\n")
                       .arg(programName());
    // arg(c.sName, -10) pads the name on the right to 10 characters so the summaries line up:
    // "units" becomes "units" followed by five spaces.
    for (const TCommand &c : commands)
        text += QStringLiteral("  %1  %2\n").arg(c.sName, -10).arg(c.sSummary);
    text += QStringLiteral("  %1  %2\n")
                .arg(QStringLiteral("help"), -10)
                .arg(QStringLiteral("show this text, or the full help of a command"));
    text += QStringLiteral("\n\"%1 COMMAND --help\" explains a command and its options.\n\n")
                .arg(programName());
    // The full help of every command follows the table, each with an extra line break after it.
    for (const TCommand &c : commands)
        text += c.sHelp + u'\n';
    text += QStringLiteral("Exit status: 0 done, 1 some file or character set failed, 2 wrong "
                           "command line.\n");
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(programName());
    const QList<TCommand> commands = allCommands();
    // mid(1) drops the program path, so the first remaining argument names the command.
    QStringList args = QCoreApplication::arguments().mid(1);

    if (args.isEmpty()) {
        err() << usage(commands) << Qt::flush;
        return exitUsage;
    }
    const QString name = args.takeFirst();
    // help, --help and -h count only as the first argument; a second argument selects one
    // command's help.
    if (name == u"help" || name == u"--help" || name == u"-h") {
        for (const TCommand &c : commands) {
            if (!args.isEmpty() && c.sName == args.first()) {
                out() << c.sHelp;
                return finishOutput() ? exitOk : exitFailed;
            }
        }
        // Reached only when the second argument named no command.
        if (!args.isEmpty()) {
            errorLine() << "unknown command \"" << args.first() << "\".\n\n"
                        << usage(commands) << Qt::flush;
            return exitUsage;
        }
        out() << usage(commands);
        return finishOutput() ? exitOk : exitFailed;
    }
    for (const TCommand &c : commands) {
        if (c.sName == name) {
            const int status = c.run(args);
            // When finishOutput() fails, the status rises to at least exitFailed, while max keeps
            // a higher status the command already returned.
            return finishOutput() ? status : std::max(status, int(exitFailed));
        }
    }
    // An unknown command prints the whole usage text to the error stream and exits with exitUsage.
    errorLine() << "unknown command \"" << name << "\".\n\n" << usage(commands) << Qt::flush;
    return exitUsage;
}
