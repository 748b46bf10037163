/*
 * Holds a CSV file as one byte-array list per column. Loading resets all state first. Each record
 * read by TCsvReader then pads every column to the same row count and stores the row's field count
 * and starting line. Saving writes the columns back row by row as quoted, comma-separated fields
 * ending in CR LF, after the UTF-8 mark when the loaded file had one. csvCellText turns one cell
 * into text.
 */
#include "clsParserCsv.h"

#include "clsAtomicFile.h"
#include "libBytes.h"
#include "libCsv.h"
#include "libErrors.h"
#include "libPageEncodings.h"
#include "libStrings.h"

#include <QFile>

namespace tl {

void TParserCsv::Clear()
{
    items.clear();
    iColCount = 0;
    iRowCount = 0;
    bHasUtf8Marker = false;
    aFieldCounts.clear();
    aLines.clear();
}

bool TParserCsv::LoadFromFile(const QString &filename)
{
    Clear();
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        throw TFileError(QStringLiteral("Could not read %1").arg(filename));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TFileError(QStringLiteral("Could not read %1").arg(filename));
    loadFromBytes(std::move(bytes));
    return true;
}

void TParserCsv::loadFromBytes(QByteArray bytes)
{
    Clear();
    bHasUtf8Marker = stripUtf8Bom(bytes);
    TCsvReader reader(bytes);
    QList<QByteArray> fields;
    while (reader.readRecord(fields)) {
        const int count = int(fields.size());
        // Example: a row of 2 fields followed by one of 4 creates columns 2 and 3 here, each
        // holding one empty entry for row 0.
        while (iColCount < count) {
            // A column that first appears in a later row is empty in the rows before it.
            items.append(QList<QByteArray>(iRowCount));
            ++iColCount;
        }
        // Cells missing from a short row are stored empty, so every column keeps iRowCount
        // entries.
        for (int c = 0; c < iColCount; ++c)
            items[c].append(c < count ? fields[c] : QByteArray());
        aFieldCounts.append(count);
        aLines.append(reader.lineNumber());
        ++iRowCount;
    }
}

bool TParserCsv::SaveToFile(const QString &filename, QString *error) const
{
    QByteArray out;
    if (bHasUtf8Marker)
        out += kUtf8Bom;
    // The row count comes from column 0's length, so with no columns only the mark is written.
    const int rows = items.isEmpty() ? 0 : int(items[0].size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < iColCount; ++c) {
            if (c)
                out += ',';
            out += CsvQuote(items[c].value(r));
        }
        out += "\r\n";
    }
    return TAtomicFile::write(filename, out, error);
}

QByteArray TParserCsv::ReadItem(int col, int row) const
{
    if (col < 0 || row < 0 || col >= iColCount || row >= iRowCount)
        return {};
    return items[col].value(row);
}

void TParserCsv::WriteItem(int col, int row, const QByteArray &text)
{
    // Cells outside the loaded grid are ignored: writing never adds rows or columns.
    if (col < 0 || row < 0 || col >= iColCount || row >= iRowCount)
        return;
    items[col][row] = text;
}

QString csvCellText(const QByteArray &cell, bool bFileHasMark, tCharsets &charsets,
                    const QString &defaultId)
{
    // A file with the mark reads every cell as UTF-8, even when its bytes are not valid UTF-8. The
    // failure count is discarded.
    if (bFileHasMark || isValidUtf8(cell))
        return QString::fromUtf8(cell);
    int fails = 0;
    return decodeAsBrowsers(charsets, cell, defaultId, fails);
}

} // namespace tl
