/*
 * Finds embedded Qt resources under :/tl by file name alone, ignoring case and subfolder, through
 * an index built on first use. When two files share a lower-cased name, the one inserted last
 * wins.
 */
#include "libResources.h"

#include "libErrors.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace tl {

namespace {

// Built once: every embedded file keyed by its lower-cased base name.
const QHash<QString, QString> &resourceIndex()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> h;
        QDirIterator it(QStringLiteral(":/tl"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            h.insert(it.fileName().toLower(), path);
        }
        return h;
    }();
    return index;
}

} // namespace

QString ResourcePath(const QString &name)
{
    return resourceIndex().value(name.toLower());
}

QByteArray LoadResource(const QString &name)
{
    const QString path = ResourcePath(name);
    QFile f(path);
    // An unknown name gives an empty path, reported as not found, like a file that will not open.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw TResourceNotFound(QStringLiteral("Resource %1 not found").arg(name));
    return f.readAll();
}

} // namespace tl
