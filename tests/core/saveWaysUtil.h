#pragma once

// A page saved the program's way compared with the general way of putting units back: every
// unit's target gathered into its pieces as a text of its own and set into them, the page joined
// from the pieces, and the status file's rows made from each text decoded and encoded again.

#include <QByteArray>
#include <QString>

#include <string>

namespace savetest {

// Opens the page at `path` (backups in `backupFolder`), edits some of its units with awkward
// targets (every `every`-th unit), saves it as the live view's tagged copy and as the page, and
// compares each file the save wrote with the general way; returns the differences found, empty
// when there are none.
std::string compareSaveWays(const QString &path, const QString &backupFolder, int every,
                            const QString &sourceCharset = {});

} // namespace savetest
