// Whole-file conversion from one charset to another, the converter's and the command line's.

#include "clsCharsets.h"

#include "charsetsShared.h"
#include "clsFileConverter.h"
#include "libErrors.h"

#include <QDir>
#include <QFileInfo>

namespace tl {

int tCharsets::ConvertFile(const QString &srcFile, const QString &tgtFile, const QString &srcId,
                           const QString &tgtId, bool readId, bool legacyEntities,
                           ICancelCheck *cancelCheck)
{
    // Nothing is read or written for a target charset that cannot be written.
    if (!HasCharsetTable(tgtId))
        throwNoTable(tgtId);

    // A pipe or a device would be read without end.
    const QFileInfo source(srcFile);
    if (source.exists() && !source.isFile()) {
        throw TFileError(QStringLiteral("Cannot read \"%1\": not a regular file")
                             .arg(QDir::toNativeSeparators(srcFile)));
    }
    TFileConverter converter(*this, {srcFile, tgtFile, srcId, tgtId, readId, legacyEntities},
                             cancelCheck);
    if (const std::optional<int> fails = converter.inBlocks())
        return *fails;
    return converter.whole();
}

} // namespace tl
