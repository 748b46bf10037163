// transloom-projectd: the project service that Transloom's project-server client talks to.

#include "libServiceCommand.h"

#include "buildinfo.h"

#include <QCoreApplication>
#include <QTextStream>

// Names the application from the build info, parses the arguments and runs the command, whose
// result becomes the exit status; a usage error goes to stderr with the usage text and exits with
// 2.
int main(int argc, char **argv)
{
    // Made first and kept until main returns, because RunCommand needs a QCoreApplication.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("transloom-projectd"));
    QCoreApplication::setOrganizationName(QString::fromUtf8(tl::buildinfo::sCompanyName));
    QCoreApplication::setApplicationVersion(QString::number(tl::buildinfo::iMajor) + u'.' +
                                            QString::number(tl::buildinfo::iMinor) + u'.' +
                                            QString::number(tl::buildinfo::iRelease));

    tl::projectd::TCommandLine command;
    QString error;
    if (!tl::projectd::ParseCommandLine(QCoreApplication::arguments(), command, error)) {
        QTextStream(stderr) << "transloom-projectd: " << error << "\n\n"
                            << tl::projectd::UsageText();
        return 2;
    }
    return tl::projectd::RunCommand(command);
}
