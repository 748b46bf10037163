/*
 * Appends timestamped lines to a text log: Open creates the folder and opens the file for
 * appending, Write adds one UTC-stamped line per call and does nothing while the file is not open,
 * and Printable escapes client text before it goes into a line.
 */
#include "clsRequestLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tl::projectd {

using namespace Qt::StringLiterals;

bool TRequestLog::Open(const QString &file, QString &error)
{
    // The result is not checked; a folder that could not be made shows up as the open error.
    QDir().mkpath(QFileInfo(file).absolutePath());
    vFile.setFileName(file);
    if (!vFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error = vFile.errorString();
        return false;
    }
    return true;
}

void TRequestLog::Write(const QString &peer, const QString &what)
{
    if (!vFile.isOpen())
        return;
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + peer +
                         u' ' + what + u'\n';
    vFile.write(line.toUtf8());
    // Written through at once: the log must hold the last request before a crash.
    vFile.flush();
}

// The limit is tested before each character, so "abcdef" with limit 3 gives "abc...", a text of
// exactly `limit` characters gets no "...", and a tab becomes "\x09".
QString TRequestLog::Printable(const QString &text, qsizetype limit)
{
    QString out;
    out.reserve(std::min(text.size(), limit) + 8);
    for (const QChar c : text) {
        if (out.size() >= limit) {
            out += u"..."_s;
            break;
        }
        if (c.category() == QChar::Other_Control)
            out += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

} // namespace tl::projectd
