/*
 * Provides what every command of the command-line front end shares: one text stream each on stdout
 * and stderr, error messages that begin with the program's and the command's name, and
 * TCommandLine. A command builds a TCommandLine with its options and calls parse once before
 * reading values or positional arguments.
 */
#include "cliCommand.h"

#include "buildinfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tl::cli {

QTextStream &out()
{
    // A function-local static, created on first use, so every caller writes through the same
    // stream and its buffer.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString programName()
{
    return QString::fromUtf8(buildinfo::sCliName);
}

QTextStream &errorLine(const QString &command)
{
    return err() << programName() << (command.isEmpty() ? QString() : u' ' + command) << ": ";
}

int usageError(const QString &command, const QString &text)
{
    errorLine(command) << text << '\n'
                       << "Try \"" << programName() << ' ' << command << " --help\"." << Qt::endl;
    return exitUsage;
}

TCommandLine::TCommandLine(QString command, QString help, const QList<QCommandLineOption> &options)
    : sCommand(std::move(command)), sHelp(std::move(help)),
      helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")})
{
    // "-from" reads as "--from", as it always has; single-letter options are not combined.
    optionParser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    optionParser.addOptions(options);
    optionParser.addOption(helpOption);
}

bool TCommandLine::parse(const QStringList &args)
{
    // The parser takes the program's name first; the command's name stands in for it.
    if (!optionParser.parse(QStringList{sCommand} + args)) {
        iExitCode = usageError(sCommand, optionParser.errorText());
        return false;
    }
    if (optionParser.isSet(helpOption)) {
        out() << sHelp << Qt::flush;
        iExitCode = exitOk;
        return false;
    }
    return true;
}

bool finishOutput()
{
    out().flush();
    // errno is cleared first so that only a failure of this flush is reported. When writing fails
    // without setting errno, the message carries no reason.
    errno = 0;
    const bool failed =
        out().status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (failed) {
        const int error = errno;
        errorLine() << "cannot write the output"
                    << (error ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))
                              : QString())
                    << Qt::endl;
    }
    return !failed;
}

} // namespace tl::cli
