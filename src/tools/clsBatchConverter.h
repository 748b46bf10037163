#pragma once

#include "clsCharsets.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace tl {

class IJobMonitor;

// What a batch conversion does to every file.
struct TConvertSettings
{
    QString sFromId;              // charset of the files (and of those without a declaration)
    QString sToId;                // charset written
    bool bUseDeclaration = false; // a file's own declaration names its charset
    bool bLegacyEntities = false; // Latin-1 and symbol characters of HTML pages as references
    QString sOutFolder;           // where the converted files go, under their own names
};

// How one file fared.
struct TConvertedFile
{
    enum class TOutcome {
        Converted,
        Failed,   // sError says why (in English)
        SameName, // an earlier file of the same name was converted into sTarget: not written
    };
    QString sFile;
    QString sTarget;
    TOutcome iOutcome = TOutcome::Failed;
    int iFailures = 0; // characters that could not be converted and became "?"
    QString sError;
};

// Converts files from one charset to another into a folder: the converter window's batch and
// the command line's "convert". A file whose conversion fails is reported and the others are
// converted; a target is replaced only once its conversion has succeeded.
class TBatchConverter
{
public:
    explicit TBatchConverter(TConvertSettings settings, IJobMonitor *monitor = nullptr);

    // Ids are matched without regard to case, like the tables they name.
    static QString normalisedId(const QString &id);
    // A charset files can be read in (the catalogue's, or a table without a catalogue row), and
    // one that can be written (it has a table, or is UTF-8).
    bool canRead(const QString &id) const;
    static bool canWrite(const QString &id);
    // Creates the output folder when it is missing; false when it cannot be made.
    bool makeOutFolder() const;

    // One file. Raises TCancelled when the monitor asks to stop; the target is then as it was.
    TConvertedFile convert(const QString &file);
    // Files in order, each result handed to `onResult` as soon as it is known. Stops when the
    // monitor asks to (cancelled() tells), with the results so far.
    QList<TConvertedFile>
    convertAll(const QStringList &files,
               const std::function<void(const TConvertedFile &)> &onResult = {});
    bool cancelled() const { return bCancelled; }

private:
    TConvertSettings settings;
    IJobMonitor *vMonitor;
    tCharsets charsets;
    QSet<QString> written; // absolute paths of the targets written so far
    bool bCancelled = false;
};

} // namespace tl
