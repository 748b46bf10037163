/*
 * Splits the text into records by walking one position, iPos, forward. ReadRecord skips blank
 * lines, then reads fields one after another: a field that starts with a quote goes through
 * readQuoted, and falls back to readPlain when its quote never closes. iLine counts the line
 * breaks passed, including those inside quoted fields, so each record knows its first line.
 * iRecordStart and iRecordEnd frame the record's text without its line break.
 */
#include "libCsvRecords.h"

namespace tl {

bool TCsvRecordReader::atLineBreak(qsizetype pos) const
{
    return pos < vText.size() && (vText[pos] == u'\r' || vText[pos] == u'\n');
}

// Past one line break (CR LF counts once), counting it.
qsizetype TCsvRecordReader::skipLineBreak(qsizetype pos)
{
    if (vText[pos] == u'\r' && pos + 1 < vText.size() && vText[pos + 1] == u'\n')
        ++pos;
    ++iLine;
    return pos + 1;
}

bool TCsvRecordReader::readQuoted(QString &field)
{
    qsizetype pos = iPos + 1;
    int lines = 0;
    QString text;
    while (pos < vText.size()) {
        const QChar c = vText[pos];
        if (c == u'"') {
            if (pos + 1 < vText.size() && vText[pos + 1] == u'"') {
                text += u'"';
                pos += 2;
                continue;
            }
            iPos = pos + 1;
            iLine += lines;
            field = text;
            readPlain(field);
            return true;
        }
        // A line break inside the quotes counts once: CR LF is counted at its LF, and a lone CR is
        // counted on its own.
        if (c == u'\n' || (c == u'\r' && (pos + 1 >= vText.size() || vText[pos + 1] != u'\n')))
            ++lines;
        text += c;
        ++pos;
    }
    return false;
}

void TCsvRecordReader::readPlain(QString &field)
{
    const qsizetype start = iPos;
    while (iPos < vText.size() && vText[iPos] != cSep && !atLineBreak(iPos))
        ++iPos;
    field += vText.sliced(start, iPos - start);
}

bool TCsvRecordReader::ReadRecord(QStringList &fields)
{
    fields.clear();
    while (atLineBreak(iPos))
        iPos = skipLineBreak(iPos);
    if (iPos >= vText.size())
        return false;

    iRecordLine = iLine;
    iRecordStart = iPos;
    for (;;) {
        QString field;
        if (vText[iPos] != u'"' || !readQuoted(field))
            readPlain(field);
        fields.append(field);
        if (iPos < vText.size() && vText[iPos] == cSep) {
            ++iPos;
            // A separator at the very end of the record or of the text means one more, empty
            // field, so "a," gives two fields.
            if (iPos >= vText.size() || atLineBreak(iPos)) {
                fields.append(QString());
                break;
            }
            continue;
        }
        break;
    }
    iRecordEnd = iPos;
    if (atLineBreak(iPos))
        iPos = skipLineBreak(iPos);
    return true;
}

} // namespace tl
