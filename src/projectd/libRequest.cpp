/*
 * Parses one protocol line into a command word, a sequence number and argument fields, and
 * recovers the sequence from a line that fails to parse. ParseRequest decodes strict UTF-8,
 * refuses control characters, reads a leading word of letters, digits and underscores, then fields
 * in angle brackets separated by optional whitespace; the first field must be the sequence.
 * SalvageSequence looks only at the raw bytes of the first bracketed field.
 */
#include "libRequest.h"

#include <QStringDecoder>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

bool isCommandChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// One to ten ASCII digits; the text is kept as sent, so "007" is answered as "007".
bool isSequence(const QString &text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

bool ParseRequest(const QByteArray &line, TRequest &request, QString &error)
{
    request = {};
    // Stateless, so each line is decoded on its own; invalid UTF-8 sets hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(line);
    if (decoder.hasError()) {
        error = u"the request is not UTF-8 text"_s;
        return false;
    }
    // A tab is a control character too, so whitespace between fields can only be spaces or other
    // non-control spaces.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            error = u"the request holds a control character"_s;
            return false;
        }
    }

    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size && isCommandChar(text.at(at)))
        ++at;
    // The word ends at the first other character, so no space is needed: "list<1>" gives command
    // "list".
    request.sCommand = text.first(at);
    if (request.sCommand.isEmpty()) {
        error = u"the request has no command word"_s;
        return false;
    }

    QStringList fields;
    for (;;) {
        while (at < size && text.at(at).isSpace())
            ++at;
        if (at == size)
            break;
        if (text.at(at) != u'<') {
            error = u"text outside the fields"_s;
            return false;
        }
        // The first ">" closes a field, so a field cannot hold ">", and a "<" before it is
        // refused: "x <1><a<b>" fails.
        const qsizetype close = text.indexOf(u'>', at + 1);
        const qsizetype nextOpen = text.indexOf(u'<', at + 1);
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            error = u"a field is not closed"_s;
            return false;
        }
        // "<>" gives an empty argument.
        fields << text.sliced(at + 1, close - at - 1).trimmed();
        at = close + 1;
    }
    if (fields.isEmpty()) {
        error = u"the request has no sequence number field"_s;
        return false;
    }
    if (!isSequence(fields.first())) {
        error = u"the sequence field is not a number"_s;
        return false;
    }
    request.sSequence = fields.takeFirst();
    request.tsArgs = fields;
    return true;
}

// Reads "<42>" from "bad\x01 <42>" as "42"; with no closed first field, or one that is not a
// sequence, the answer is "0".
QString SalvageSequence(const QByteArray &line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = open < 0 ? -1 : line.indexOf('>', open + 1);
    if (close < 0)
        return u"0"_s;
    const QString field = QString::fromLatin1(line.sliced(open + 1, close - open - 1)).trimmed();
    return isSequence(field) ? field : u"0"_s;
}

} // namespace tl::projectd
