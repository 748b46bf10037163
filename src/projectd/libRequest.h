#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tl::projectd {

// One request line as the service reads it: `command <sequence><arg>...`.
struct TRequest
{
    QString sCommand;
    QString sSequence; // decimal, as sent
    QStringList tsArgs;
};

// Reads one line (its CR LF already removed). False with `error` (a short English text for the
// reply) when the line is not UTF-8, holds a control character, lacks the command word or the
// sequence field, or has text outside the fields. Fields are trimmed, as the client trims them.
bool ParseRequest(const QByteArray &line, TRequest &request, QString &error);

// The sequence field of a line that could not be parsed, so that its error reply can still name
// it; "0" when there is none.
QString SalvageSequence(const QByteArray &line);

} // namespace tl::projectd
