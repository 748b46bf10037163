#pragma once

#include "clsTransDoc.h"
#include "clsXliffExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tl {

// One translation unit as an XLIFF file holds it, its inline codes read back into the unit
// text's form: a TAB for each placeholder. A 2.1 unit cut into several segments by another tool
// is joined again.
struct TXliffUnit
{
    QString sId;
    QString sSource;
    QString sTarget;
    bool bHasTarget = false;
    // The status the file gives the unit; statUntranslated also where it names none and has no
    // target.
    TSegStatus ssStatus = statUntranslated;
    qint64 iLine = 0; // where the unit begins in the file
};

// An XLIFF 1.x or 2.x file as far as an import needs it. Notes, alternative translations,
// metadata and elements of other namespaces are passed over.
struct TXliffFile
{
    TXliffVersion iVersion = TXliffVersion::V12;
    QStringList tsOriginals; // the original attribute of each file element
    QString sSourceLanguage;
    QString sTargetLanguage;
    QList<TXliffUnit> units;
};

// Reads the bytes of an XLIFF file; false with `error` (translated, naming line and column
// where it applies) when they are no well-formed XLIFF.
bool ReadXliff(const QByteArray &bytes, TXliffFile &file, QString &error);

// What an import would do to a document, decided before anything is changed.
struct TXliffImportPlan
{
    enum class TRefusal {
        None,
        NotXliff,  // sMessage says why
        OtherPage, // the file names another page (sMessage)
        Mismatch,  // units of the file do not fit the page: tsProblems, one line each
    };
    struct TChange
    {
        int iUnit = 0; // document unit, from 0
        bool bHasTarget = false;
        QString sTarget; // in the grid's form: TAB where markup stands
        TSegStatus ssStatus = statUntranslated;
    };
    TRefusal iRefusal = TRefusal::None;
    QString sMessage;
    QStringList tsProblems;
    QList<TChange> changes; // only units whose target or status would change
    int iUnits = 0;         // units in the file
};

// Matches the file's units to the document's by id, checks every source against the page and
// every target's placeholders against its source, and lists what would change. A file of
// another page, or with any unit that does not fit, is refused whole.
TXliffImportPlan PlanXliffImport(TTransDoc &doc, const QByteArray &bytes);

// Writes a plan's targets and statuses as the editor would (markup characters escaped in pages);
// for front ends without a grid. Answers the number of units changed.
int ApplyXliffImport(TTransDoc &doc, const TXliffImportPlan &plan);

// The plan's refusal as one message (translated), the problems listed one a line; at most
// `maxProblems` of them, then how many more there are.
QString XliffRefusalText(const TXliffImportPlan &plan, int maxProblems);

} // namespace tl
