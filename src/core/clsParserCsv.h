#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tl {

// A CSV file as columns of byte-string cells: column 0 holds sources, column 1 targets, further
// columns travel along unchanged. Every column keeps one entry per row; empty and missing cells
// are empty entries.
class TParserCsv
{
public:
    TParserCsv() { Clear(); }

    void Clear();
    // Throws TFileError when the file cannot be read.
    bool LoadFromFile(const QString &filename);
    // False when the file could not be written.
    bool SaveToFile(const QString &filename) const;
    QByteArray ReadItem(int col, int row) const;
    void WriteItem(int col, int row, const QByteArray &text);

    QList<QList<QByteArray>> items;
    int iColCount = 0;
    int iRowCount = 0;
    bool bHasUtf8Marker = false;
};

// The number of fields in a CSV line: separators outside quoted stretches, plus one.
int CsvFieldCount(QByteArrayView line, char sep);

} // namespace tl
