#pragma once

#include <QByteArray>
#include <QString>

namespace tl {

class TParserCsv;
class TTransDoc;

// A document's translation units as a two-column CSV file, and back: what the command-line front
// end's "export" and "import" do, and what a file exchanged with other tools holds.

// One row per unit: its source and its target as the grid shows them (decoded, entity references
// resolved, TAB where markup stands), every field quoted; UTF-8 with a byte-order mark.
QByteArray unitsToCsv(TTransDoc &doc);

struct TUnitsImport
{
    enum class TRefusal {
        None,
        NoSecondColumn, // no row of the file has a second column
        ShortRow,       // row iRow (from 1), beginning on line iLine, has no second column
        RowCount,       // the file has iRows rows, the document iUnits units
    };
    TRefusal iRefusal = TRefusal::None;
    int iChanged = 0; // units whose target changed (and so became translated)
    int iRow = 0;
    int iLine = 0;
    int iRows = 0;
    int iUnits = 0;
};

// Whether every row of the file names a target: refusal NoSecondColumn or ShortRow, or None.
TUnitsImport checkUnitsCsv(const TParserCsv &csv);

// Takes column 1 of row i as the new target of unit i, as the editor stores typed text. Cells
// are read by the one rule for CSV text (csvCellText). Nothing is imported when the rows do not
// match the units one to one or a row has no second column.
TUnitsImport unitsFromCsv(TTransDoc &doc, const TParserCsv &csv);

} // namespace tl
