#include "clsWordCounter.h"

#include "libFileKinds.h"
#include "libJobMonitor.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace tl {

TWordCounter::TWordCounter(IJobMonitor *monitor) : vMonitor(monitor)
{
    doc.bSilent = true;
    doc.vCancelCheck = monitor;
}

QStringList TWordCounter::filesBelow(const QString &folder)
{
    QStringList files;
    // Without QDir::System: pipes, sockets and devices are not listed.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (isTranslatableFile(file))
            files << file;
    }
    std::sort(files.begin(), files.end());
    return files;
}

TWordCount TWordCounter::count(const QString &file)
{
    TWordCount result;
    result.sFile = file;
    try {
        doc.Clear();
        // A pipe or a device would be read without end.
        if (!QFileInfo(file).isFile())
            return result;
        doc.LoadFromFile(file);
        result.iWords = doc.iTgtWordCount;
        result.sBackupFile = doc.sBackupFileName;
        result.bOk = true;
    } catch (const TCancelled &) {
        doc.Clear();
        throw;
    } catch (const TError &) {
        // The project manager marks the file; nothing else is to be done.
    }
    doc.Clear();
    return result;
}

QList<TWordCount> TWordCounter::countAll(const QStringList &files,
                                         const std::function<void(const TWordCount &)> &onResult)
{
    QList<TWordCount> results;
    bCancelled = !runJob(files, vMonitor, [&](const QString &file) {
        results.append(count(file));
        if (onResult)
            onResult(results.last());
    });
    return results;
}

} // namespace tl
