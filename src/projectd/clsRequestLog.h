#pragma once

#include <QFile>
#include <QString>

namespace tl::projectd {

// The service's log: one line per request and per connection event, with the time (UTC) and
// the peer. What a client sent is shown escaped and cut short, so no client can forge log lines
// or fill the disk with one request.
class TRequestLog
{
public:
    // Appends to `file` (created with its folder when missing); false with `error`.
    bool Open(const QString &file, QString &error);
    void Write(const QString &peer, const QString &what);
    QString FileName() const { return vFile.fileName(); }

    // Control characters as \xNN, the whole cut to `limit` characters.
    static QString Printable(const QString &text, qsizetype limit = 300);

private:
    QFile vFile;
};

} // namespace tl::projectd
