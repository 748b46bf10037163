#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tl {

// Reads decoded CSV text record by record as RFC 4180 does, with the separator given: a field
// that starts with a double quote runs to the next lone double quote and may hold separators,
// line breaks and doubled quotes; anything between its closing quote and the next separator is
// kept as written. A quote inside an unquoted field is an ordinary character. Records end at
// CR LF, CR or LF outside quotes; empty lines are skipped. A quote that is never closed stays an
// ordinary character of a field that ends with its line, so one stray quote cannot swallow the
// rest of the file. (Its interface is that of the program-wide CSV reader of util, so that the
// glossary can move over to that one.)
class TCsvRecordReader
{
public:
    TCsvRecordReader(QStringView text, QChar separator) : vText(text), cSep(separator) {}
    // The fields of the next record (at least one); false when no record is left.
    bool ReadRecord(QStringList &fields);
    // The line (from 1) where the record last read began.
    int LineNumber() const { return iRecordLine; }
    // The record last read as written, without its line break.
    QStringView RecordText() const { return vText.sliced(iRecordStart, iRecordEnd - iRecordStart); }

private:
    bool atLineBreak(qsizetype pos) const;
    qsizetype skipLineBreak(qsizetype pos);
    bool readQuoted(QString &field);
    void readPlain(QString &field);

    QStringView vText;
    QChar cSep;
    qsizetype iPos = 0;
    int iLine = 1;
    int iRecordLine = 0;
    qsizetype iRecordStart = 0;
    qsizetype iRecordEnd = 0;
};

} // namespace tl
