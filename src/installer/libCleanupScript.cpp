/*
 * Builds and starts the shell script that deletes an uninstaller and its folder once the
 * uninstaller's process has ended. StartCleanupScript writes the text from ScriptText, in which
 * ShellQuote protects each path, to a new temporary file and runs it detached under /bin/sh.
 */
#include "libCleanupScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tl::cleanup {

using namespace Qt::StringLiterals;

QByteArray ShellQuote(const QString &text)
{
    QByteArray quoted = QFile::encodeName(text);
    // Each single quote closes the quoted word, adds an escaped quote and reopens it, so "it's"
    // becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

QByteArray ScriptText(const QString &uninstallerPath, qint64 pid)
{
    const QString folder = QFileInfo(uninstallerPath).absolutePath();
    QByteArray script = "#!/bin/sh\n"
                        "# Removes an uninstaller and its folder once the uninstaller has ended.\n";
    // "kill -0" of 0 or less would ask about whole process groups.
    if (pid > 0) {
        // At most 600 checks of 0.2 seconds, so about two minutes, then removal goes ahead even if
        // the process still runs.
        script += "n=0\n"
                  "while kill -0 " +
                  QByteArray::number(pid) +
                  " 2>/dev/null && [ $n -lt 600 ]; do sleep 0.2; n=$((n + 1)); done\n";
    }
    return script + "rm -f -- " + ShellQuote(uninstallerPath) + "\n" + "rmdir -- " +
           ShellQuote(folder) + " 2>/dev/null\n" + "rm -f -- \"$0\"\n";
}

QString StartCleanupScript(const QString &uninstallerPath, qint64 pid)
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/unfurl-cleanup-XXXXXX";
    // mkstemp fills in the six X characters of pattern in place, so pattern holds the real file
    // name afterwards.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    const QByteArray text = ScriptText(uninstallerPath, pid);
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    const QString script = QFile::decodeName(pattern);
    // The script is run through /bin/sh from the root folder, so it needs no execute permission
    // and does not start inside the folder it removes.
    if (!written || !QProcess::startDetached(u"/bin/sh"_s, {script}, QDir::rootPath())) {
        QFile::remove(script);
        return {};
    }
    return script;
}

} // namespace tl::cleanup
