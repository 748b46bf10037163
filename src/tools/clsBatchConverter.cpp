/*
 * Converts files one at a time into the output folder through tCharsets::ConvertFile, with the ids
 * normalised once when the converter is built. convertAll drives convert through runJob and the
 * monitor, collects each result and passes it to an optional callback. Absolute paths of the
 * targets written so far stop a later file of the same name from overwriting an earlier result. A
 * TCancelled passes straight through convert, while any other TError becomes a Failed result
 * carrying its message.
 */
#include "clsBatchConverter.h"

#include "libErrors.h"
#include "libJobMonitor.h"

#include <QDir>
#include <QFileInfo>

namespace tl {

TBatchConverter::TBatchConverter(TConvertSettings conversion, IJobMonitor *monitor)
    : settings(std::move(conversion)), vMonitor(monitor)
{
    // Normalised once here, so every ConvertFile call gets trimmed lower-case ids: " UTF_8 "
    // becomes "utf_8".
    settings.sFromId = normalisedId(settings.sFromId);
    settings.sToId = normalisedId(settings.sToId);
}

QString TBatchConverter::normalisedId(const QString &id)
{
    return id.trimmed().toLower();
}

bool TBatchConverter::canRead(const QString &id) const
{
    const QString normalised = normalisedId(id);
    return !charsets.GetInfo(normalised).isEmpty() || HasCharsetTable(normalised);
}

bool TBatchConverter::canWrite(const QString &id)
{
    return HasCharsetTable(normalisedId(id));
}

bool TBatchConverter::makeOutFolder() const
{
    return QDir().mkpath(settings.sOutFolder);
}

TConvertedFile TBatchConverter::convert(const QString &file)
{
    TConvertedFile result;
    result.sFile = file;
    result.sTarget = QDir(settings.sOutFolder).filePath(QFileInfo(file).fileName());
    // Two sources of one name would overwrite each other's result.
    const QString key = QFileInfo(result.sTarget).absoluteFilePath();
    if (written.contains(key)) {
        result.iOutcome = TConvertedFile::TOutcome::SameName;
        return result;
    }
    try {
        result.iFailures =
            charsets.ConvertFile(file, result.sTarget, settings.sFromId, settings.sToId,
                                 settings.bUseDeclaration, settings.bLegacyEntities, vMonitor);
        result.iOutcome = TConvertedFile::TOutcome::Converted;
        // Recorded only after a success, so a file that failed does not stop a later file of that
        // name from being written.
        written.insert(key);
    } catch (const TCancelled &) {
        throw;
    } catch (const TError &e) {
        result.sError = e.message();
    }
    return result;
}

QList<TConvertedFile>
TBatchConverter::convertAll(const QStringList &files,
                            const std::function<void(const TConvertedFile &)> &onResult)
{
    QList<TConvertedFile> results;
    // When runJob answers false, the run counts as cancelled, and results holds only the files
    // handled before the stop.
    bCancelled = !runJob(files, vMonitor, [&](const QString &file) {
        results.append(convert(file));
        if (onResult)
            onResult(results.last());
    });
    return results;
}

} // namespace tl
