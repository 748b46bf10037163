#include "cliCommand.h"

#include <cstdio>

namespace tl::cli {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString &command, const QString &text)
{
    err() << "transloom-cli " << command << ": " << text << '\n'
          << "Try \"transloom-cli " << command << " --help\"." << Qt::endl;
    return exitUsage;
}

} // namespace tl::cli
