/*
 * Returns the text after the last '/', or the whole path when it has none.
 */
#include "libAidsMessages.h"

namespace tl {

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace tl
