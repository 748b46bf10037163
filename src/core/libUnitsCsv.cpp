/*
 * Turns a document's translation units into a two-column CSV and reads new targets back from one.
 * Export writes a UTF-8 byte-order mark, then one row per unit, with the quoted source and target
 * joined by a comma and ended by CR LF. Import runs every check first (each row has a second
 * column, and there are as many rows as units), so a refused file edits no unit. Only after that
 * does each row's second cell become the matching unit's target.
 */
#include "libUnitsCsv.h"

#include "clsCharsets.h"
#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "libBytes.h"
#include "libStrings.h"

namespace tl {

QByteArray unitsToCsv(TTransDoc &doc)
{
    QByteArray csv = kUtf8Bom.toByteArray();
    for (int i = 0; i < doc.SegCount(); ++i) {
        csv += CsvQuote(doc.DisplaySrcText(i)).toUtf8() + ',' +
               CsvQuote(doc.DisplayTgtText(i)).toUtf8() + "\r\n";
    }
    return csv;
}

TUnitsImport checkUnitsCsv(const TParserCsv &csv)
{
    using TRefusal = TUnitsImport::TRefusal;
    TUnitsImport result;
    result.iRows = csv.iRowCount;
    // An empty file passes this check; it is refused later by the row count only when the document
    // has units.
    if (csv.iRowCount > 0 && csv.iColCount < 2) {
        result.iRefusal = TRefusal::NoSecondColumn;
        return result;
    }
    for (int r = 0; r < csv.iRowCount; ++r) {
        // Without a second column the row names no target: taken as empty, it would wipe the
        // unit's translation.
        if (csv.fieldCount(r) < 2) {
            result.iRefusal = TRefusal::ShortRow;
            // Rows are reported from 1, while r counts from 0.
            result.iRow = r + 1;
            result.iLine = csv.lineOfRow(r);
            return result;
        }
    }
    return result;
}

TUnitsImport unitsFromCsv(TTransDoc &doc, const TParserCsv &csv)
{
    using TRefusal = TUnitsImport::TRefusal;
    TUnitsImport result = checkUnitsCsv(csv);
    result.iUnits = doc.SegCount();
    if (result.iRefusal != TRefusal::None)
        return result;
    // The counts are compared only after the column check, so a short row is reported with its
    // line rather than as a count mismatch.
    if (csv.iRowCount != doc.SegCount()) {
        result.iRefusal = TRefusal::RowCount;
        return result;
    }
    tCharsets &charsets = doc.charsetsObj();
    for (int r = 0; r < csv.iRowCount; ++r) {
        const QString text =
            csvCellText(csv.ReadItem(1, r), csv.bHasUtf8Marker, charsets, doc.sDefaultEncoding);
        // EditTgtText reports whether the target changed, so a row that repeats the current target
        // is not counted.
        if (doc.EditTgtText(r, text))
            ++result.iChanged;
    }
    return result;
}

} // namespace tl
