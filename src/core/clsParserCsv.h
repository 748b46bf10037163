#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tl {

class tCharsets;

// A CSV file as columns of byte-string cells: column 0 holds sources, column 1 targets, further
// columns travel along unchanged. Every column keeps one entry per row; empty and missing cells
// are empty entries. Records are read as RFC 4180 defines them (libCsv).
class TParserCsv
{
public:
    TParserCsv() { Clear(); }

    void Clear();
    // Throws TFileError when the file cannot be read.
    bool LoadFromFile(const QString &filename);
    // The same for data already in memory.
    void loadFromBytes(QByteArray bytes);
    // False (with the reason in `error`) when the file could not be written; the file is then
    // as it was.
    bool SaveToFile(const QString &filename, QString *error = nullptr) const;
    QByteArray ReadItem(int col, int row) const;
    void WriteItem(int col, int row, const QByteArray &text);
    // How many fields the row has in the file, and the line (from 1) where it begins.
    int fieldCount(int row) const { return aFieldCounts.value(row); }
    int lineOfRow(int row) const { return aLines.value(row); }

    QList<QList<QByteArray>> items;
    int iColCount = 0;
    int iRowCount = 0;
    bool bHasUtf8Marker = false;

private:
    QList<int> aFieldCounts;
    QList<int> aLines;
};

// The text of a cell by the one rule for CSV text: UTF-8 when the file carries the UTF-8 mark or
// the cell's bytes are valid UTF-8, otherwise the charset `defaultId`, read as browsers read it
// (Latin 1 as windows-1252).
QString csvCellText(const QByteArray &cell, bool bFileHasMark, tCharsets &charsets,
                    const QString &defaultId);

} // namespace tl
