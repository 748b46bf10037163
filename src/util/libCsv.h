#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <type_traits>

// The one reader of CSV data in the program: documents, imports, status files and glossaries
// all read their records here, so a file that one part writes, every part reads back alike.
namespace tl {

// Reads separated values as RFC 4180 defines them, with the common separators other than ",":
// - a field that begins with a double quote is quoted; it ends at the next quote that is not
//   doubled, and inside it two quotes stand for one quote while separators, CR, LF and CR LF
//   are text (a record may so span several lines);
// - in a field that does not begin with a quote, every quote is text;
// - a record ends at CR LF, LF or CR outside a quoted field; a line with nothing on it is no
//   record.
// Where a file breaks the rules the reader keeps every character and goes on: text after the
// closing quote of a quoted field joins that field, and a quote that is never closed is an
// ordinary character of a field that ends with its line, so that one stray quote cannot swallow
// the rest of the file.
template <typename View> class TCsvReaderOf
{
public:
    using Field = std::conditional_t<std::is_same_v<View, QStringView>, QString, QByteArray>;
    using Char = std::conditional_t<std::is_same_v<View, QStringView>, QChar, char>;

    explicit TCsvReaderOf(View data, Char separator = Char(u','));

    // The fields of the next record; false when no record is left.
    bool readRecord(QList<Field> &fields);
    // Number (from 1) of the record last read, and of the line (from 1) where it began.
    int recordNumber() const { return iRecord; }
    int lineNumber() const { return iRecordLine; }
    // The record last read as it stands in the data, line breaks included.
    View recordText() const { return vData.sliced(iRecordStart, iRecordEnd - iRecordStart); }

private:
    View vData;
    Char cSeparator;
    qsizetype iPos = 0;
    int iLine = 1;
    int iRecord = 0;
    int iRecordLine = 0;
    qsizetype iRecordStart = 0;
    qsizetype iRecordEnd = 0;
};

using TCsvReader = TCsvReaderOf<QByteArrayView>;
using TCsvTextReader = TCsvReaderOf<QStringView>;

extern template class TCsvReaderOf<QByteArrayView>;
extern template class TCsvReaderOf<QStringView>;

// Every record of the data.
QList<QList<QByteArray>> readCsvRecords(QByteArrayView data, char separator = ',');
QList<QStringList> readCsvRecords(QStringView text, QChar separator = u',');

} // namespace tl
