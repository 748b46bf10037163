#pragma once

// Running the built transloom-cli as a user runs it, for the command-line tests.

#include "googletest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace clitest {

struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the front end with `home` as its HOME and XDG folders, so that its settings and backups
// stay in the test's own folder.
inline TRun runCli(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(TL_CLI_PATH), args);
    TRun r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = QStringLiteral("did not finish: ") + p.errorString();
        return r;
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The units of a page as the editor shows them ("units" command): source, target and status.
inline QList<QJsonObject> unitsOf(const QString &page, const QString &home)
{
    QList<QJsonObject> list;
    const TRun r = runCli({QStringLiteral("units"), page}, home);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
        list << QJsonDocument::fromJson(line.toUtf8()).object();
    return list;
}

} // namespace clitest
