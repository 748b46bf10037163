#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tl {

// The project service's line protocol, shared by the client and the service.
//
// A request is one line: the command word, a space, the sequence number in "<" and ">", then each
// argument in "<" and ">", ended by CR LF ("check_out <7><pages\index.htm>"). A reply is one or
// more lines of fields in "<" and ">": the sequence number it answers, 0 on its last line (else
// non-zero), and on its first line the status ("OK" in any case means success) and the message.
// Text travels as UTF-8.

// Longest line either side accepts, CR LF included; a peer that sends more is cut off.
inline constexpr qsizetype iMaxProtocolLine = 8192;

// Whether the text can travel as one field: no "<", ">" and no control character (CR and LF
// above all, which would end the line and start a second request).
bool IsSendableArgument(const QString &text);

// The message shown when `text` is not sendable (translated), naming the text with its control
// characters made visible as "?".
QString UnsendableMessage(const QString &text);

// The request line with its CR LF. Arguments must be sendable.
QByteArray BuildRequestLine(const QString &command, int sequence, const QStringList &args);

// Field n (from 1) of a line: the trimmed text after the n-th "<" up to the next ">"; empty when
// the field is empty or missing.
QString LineField(const QString &line, int n);

// One reply line with its CR LF: sequence, the "more lines follow" flag, then the given fields.
// "<" and ">" and control characters inside a field become "?", so a field can never end early
// or break the line.
QByteArray BuildReplyLine(const QString &sequence, bool bMoreFollow, const QStringList &fields);

} // namespace tl
