#include "clsParserCsv.h"

#include "libErrors.h"
#include "libStrings.h"

#include <QFile>
#include <QSaveFile>

namespace tl {

void TParserCsv::Clear()
{
    items.clear();
    iColCount = 0;
    iRowCount = 0;
    bHasUtf8Marker = false;
}

int CsvFieldCount(QByteArrayView line, char sep)
{
    int fields = 1;
    int quotes = 0;
    for (char c : line) {
        if (c == '"')
            ++quotes;
        else if (c == sep && quotes % 2 == 0)
            ++fields;
    }
    return fields;
}

bool TParserCsv::LoadFromFile(const QString &filename)
{
    Clear();
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        throw TFileError(QStringLiteral("Could not read %1").arg(filename));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        bHasUtf8Marker = true;
    }
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line(bytes.constData() + pos, end - pos);
        pos = end +
              ((end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ? 2 : 1);
        if (line.isEmpty())
            continue;
        const int fields = CsvFieldCount(line, ',');
        while (iColCount < fields) {
            // A column that first appears in a later row is empty in the rows before it.
            items.append(QList<QByteArray>(iRowCount));
            ++iColCount;
        }
        for (int c = 0; c < iColCount; ++c)
            items[c].append(c < fields ? CsvField(line, c + 1, ',') : QByteArray());
        ++iRowCount;
    }
    return true;
}

bool TParserCsv::SaveToFile(const QString &filename) const
{
    QByteArray out;
    if (bHasUtf8Marker)
        out += "\xEF\xBB\xBF";
    const int rows = items.isEmpty() ? 0 : int(items[0].size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < iColCount; ++c) {
            if (c)
                out += ',';
            out += CsvQuote(items[c].value(r));
        }
        out += "\r\n";
    }
    QSaveFile f(filename);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
}

QByteArray TParserCsv::ReadItem(int col, int row) const
{
    if (col < 0 || row < 0 || col >= iColCount || row >= iRowCount)
        return {};
    return items[col].value(row);
}

void TParserCsv::WriteItem(int col, int row, const QByteArray &text)
{
    if (col < 0 || row < 0 || col >= iColCount || row >= iRowCount)
        return;
    items[col][row] = text;
}

} // namespace tl
