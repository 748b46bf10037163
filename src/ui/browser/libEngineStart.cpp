/*
 * Prepares the web engine before the application object exists: drawing contexts are shared and,
 * for a root user, the sandbox switch is added to whatever switches the user set.
 */
#include "libEngineStart.h"

#include <QCoreApplication>

#include <unistd.h>

namespace tl {

QByteArray chromiumFlagsFor(bool bRoot, const QByteArray &userFlags)
{
    const QByteArray noSandbox = QByteArrayLiteral("--no-sandbox");
    // Splitting on single spaces means the switch counts as present only as a whole word.
    if (!bRoot || userFlags.split(' ').contains(noSandbox))
        return userFlags;
    // Example: root with "--foo " gives "--foo --no-sandbox"; a blank value gives the switch
    // alone.
    return userFlags.trimmed().isEmpty() ? noSandbox : userFlags.trimmed() + ' ' + noSandbox;
}

void prepareWebEngineStart()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QByteArray current = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = chromiumFlagsFor(geteuid() == 0, current);
    if (flags != current)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace tl
