/*
 * Replaces a file through TAtomicFile. When asked, it first writes the previous content into a
 * ".bak" file the same way, so the backup is complete before the file itself is touched.
 */
#include "libSafeSave.h"

#include "clsAtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace tl {

bool SaveReplacing(const QString &filename, const QByteArray &data, bool bKeepBackup,
                   QString *error)
{
    // The program's one atomic writer refuses a read-only file and keeps mode and owner.
    if (TAtomicFile::isReadOnly(filename)) {
        if (error)
            *error = QStringLiteral("%1 is not a writable file").arg(filename);
        return false;
    }
    if (bKeepBackup && QFileInfo(filename).isFile()) {
        QFile previous(filename);
        if (!previous.open(QIODevice::ReadOnly)) {
            if (error)
                *error = previous.errorString();
            return false;
        }
        const QByteArray old = previous.readAll();
        // A read that fails part way is caught here, so a partial copy never becomes the backup.
        if (previous.error() != QFileDevice::NoError) {
            if (error)
                *error = previous.errorString();
            return false;
        }
        if (!TAtomicFile::write(filename + QStringLiteral(".bak"), old, error))
            return false;
    }
    return TAtomicFile::write(filename, data, error);
}

} // namespace tl
