#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tl {

// One record of a CSV text.
struct TCsvRecord
{
    int iLine = 0;        // its first line, from 1
    QString sText;        // the record as written, without its line break
    QStringList tsFields; // at least one; quotes removed, each doubled quote inside made one
};

// Reads decoded CSV text record by record as RFC 4180 does, with the separator given: a field
// that starts with a double quote runs to the next lone double quote and may hold separators,
// line breaks and doubled quotes; anything between its closing quote and the next separator is
// kept as written. A quote inside an unquoted field is an ordinary character. Records end at
// CR LF, CR or LF outside quotes; empty lines are skipped. A quote that is never closed stays an
// ordinary character of a field that ends with its line, so one stray quote cannot swallow the
// rest of the file.
class TCsvRecordReader
{
public:
    TCsvRecordReader(QStringView text, QChar separator) : vText(text), cSep(separator) {}
    // False when no record is left.
    bool Next(TCsvRecord &record);

private:
    bool atLineBreak(qsizetype pos) const;
    qsizetype skipLineBreak(qsizetype pos);
    bool readQuoted(QString &field);
    void readPlain(QString &field);

    QStringView vText;
    QChar cSep;
    qsizetype iPos = 0;
    int iLine = 1;
};

} // namespace tl
