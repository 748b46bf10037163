#pragma once

#include "clsBatchConverter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tl {

class IJobMonitor;

// A character of a file that the target charset cannot hold: converting would write "?".
struct TUnheldChar
{
    int iLine = 0;   // from 1
    int iColumn = 0; // from 1, in characters of the line as it would be written
    char32_t cChar = 0;
};

// What checking one file found.
struct TCheckedFile
{
    QString sFile;
    QList<TUnheldChar> unheld;
    QString sError; // the file could not be read (in English); nothing was checked

    bool isClean() const { return sError.isEmpty() && unheld.isEmpty(); }
};

// Finds, before anything is written, the characters that a conversion with the same settings
// cannot write in the target charset: each file is converted as TBatchConverter converts it,
// but into Unicode in a scratch folder, and every character of the result is tried in the
// target charset. The converter window's "Check" and "convert --strict" show its list.
class TConvertCheck
{
public:
    explicit TConvertCheck(TConvertSettings settings, IJobMonitor *monitor = nullptr);

    // Raises TCancelled when the monitor asks to stop.
    TCheckedFile check(const QString &file);
    // Files in order; stops when the monitor asks to (cancelled() tells).
    QList<TCheckedFile> checkAll(const QStringList &files);
    bool cancelled() const { return bCancelled; }

    // One line per unheld character, "FILE:LINE:COLUMN: U+00E9 'é'", and one per file that
    // could not be read, "FILE: error"; `name` is how the file is shown.
    static QStringList describe(const TCheckedFile &checked, const QString &name);

private:
    TConvertSettings settings;
    IJobMonitor *vMonitor;
    tCharsets charsets;
    bool bCancelled = false;
};

} // namespace tl
