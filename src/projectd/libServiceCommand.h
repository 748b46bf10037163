#pragma once

#include "clsProjectServer.h"

#include <QString>
#include <QStringList>

namespace tl::projectd {

// What the command line asks of transloom-projectd.
struct TCommandLine
{
    enum class TMode { Serve, List, Release, Help, Version };
    TMode mode = TMode::Serve;
    TServerOptions options;
    QString sReleasePath;
};

// Reads the arguments (program name first). False with `error` for a usage error.
bool ParseCommandLine(const QStringList &arguments, TCommandLine &command, QString &error);
QString UsageText();

// Where the database lives unless --db names it.
QString DefaultDatabaseFile();

// Raises the soft limit of open files to the hard limit; answers the soft limit now in force.
qint64 RaiseOpenFileLimit();

// Runs the command; the process's exit status. Needs a QCoreApplication.
int RunCommand(const TCommandLine &command);

} // namespace tl::projectd
