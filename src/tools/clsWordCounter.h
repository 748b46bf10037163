#pragma once

#include "clsTransDoc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tl {

class IJobMonitor;

// The words of a file as the project manager counts them: the target words of a silent load.
struct TWordCount
{
    QString sFile;
    int iWords = 0;
    bool bOk = false;    // false: the file could not be opened ("error in page")
    QString sBackupFile; // the backup the document names (it may not exist yet), or empty
};

// Counts the words of files and folders: the project manager's list, the command line's
// "count". Files are opened as the editor opens them, without a question.
class TWordCounter
{
public:
    explicit TWordCounter(IJobMonitor *monitor = nullptr);

    // The files of a folder and its sub-folders that the program translates, in path order;
    // pipes and devices are none.
    static QStringList filesBelow(const QString &folder);

    // One file. Raises TCancelled when the monitor asks to stop.
    TWordCount count(const QString &file);
    // Files in order, each result handed to `onResult` as soon as it is known. Stops when the
    // monitor asks to (cancelled() tells), with the results so far.
    QList<TWordCount> countAll(const QStringList &files,
                               const std::function<void(const TWordCount &)> &onResult = {});
    bool cancelled() const { return bCancelled; }

private:
    IJobMonitor *vMonitor;
    TTransDoc doc;
    bool bCancelled = false;
};

} // namespace tl
