#pragma once

#include <QByteArray>
#include <QString>

namespace tl {

// Replaces a file's content so that a failure at any point (a full disk, a protected folder)
// leaves the previous file as it was: the data go to a temporary file beside it, which is
// renamed over the file only once it is complete. With `bKeepBackup`, the previous content is
// first kept as filename + ".bak" (replacing an older backup the same way), so that at every
// moment the file itself exists, either old or new. A file that exists without write permission
// for this user, or without any write bit, is not replaced. False on failure, with the reason in
// `error` when given.
bool SaveReplacing(const QString &filename, const QByteArray &data, bool bKeepBackup,
                   QString *error = nullptr);

} // namespace tl
