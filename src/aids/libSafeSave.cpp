#include "libSafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tl {

namespace {

bool writeWhole(const QString &filename, const QByteArray &data, QString *error)
{
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

bool SaveReplacing(const QString &filename, const QByteArray &data, bool bKeepBackup,
                   QString *error)
{
    const QFileInfo info(filename);
    // A file with no write bit at all is read-only even for the super-user, who could write it.
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() &&
        (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite))) {
        if (error)
            *error = QStringLiteral("%1 is not a writable file").arg(filename);
        return false;
    }
    if (bKeepBackup && info.exists()) {
        QFile previous(filename);
        if (!previous.open(QIODevice::ReadOnly)) {
            if (error)
                *error = previous.errorString();
            return false;
        }
        const QByteArray old = previous.readAll();
        if (previous.error() != QFileDevice::NoError) {
            if (error)
                *error = previous.errorString();
            return false;
        }
        if (!writeWhole(filename + QStringLiteral(".bak"), old, error))
            return false;
    }
    return writeWhole(filename, data, error);
}

} // namespace tl
