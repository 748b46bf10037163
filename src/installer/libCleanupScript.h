#pragma once

#include <QByteArray>
#include <QString>

// A running uninstaller cannot remove itself and its folder cleanly: it leaves that to a small
// shell script that waits for it to end.
namespace tl::cleanup {

// The script: waits until process `pid` has ended (two minutes at most), removes the
// uninstaller, then its folder if nothing else is left in it, then itself.
QByteArray ScriptText(const QString &uninstallerPath, qint64 pid);

// A text as one word of a POSIX shell command, in single quotes.
QByteArray ShellQuote(const QString &text);

// Writes the script to a new file of a name nobody can guess or take first (mkstemp) in the
// temporary folder and starts it detached. Answers the script's path, or empty on failure.
QString StartCleanupScript(const QString &uninstallerPath, qint64 pid);

} // namespace tl::cleanup
