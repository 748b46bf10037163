#pragma once

#include <QString>

namespace tl {

// Extraction of the members of an archive that match a file mask.
class TCustomZip
{
public:
    virtual ~TCustomZip() = default;
    // Creates the folder (with missing parents) and extracts into it the members whose file
    // names match the mask ("*.dic"; letter case does not matter). Without `restorePaths` every
    // member lands directly in the folder; with it, its stored sub-folders are made too. True on
    // success; throws EHunspellError (translated) when the archive cannot be read.
    virtual bool Extract(const QString &archive, const QString &folder, bool restorePaths,
                         const QString &mask) = 0;
};

// TCustomZip over libarchive. The kind of archive is taken from its first bytes: "PK" is zip,
// 1F 8B 08 a gzip-compressed tar; anything else is left to the reader's detection among zip,
// tar and 7-Zip (compressed with gzip, bzip2, xz or zstd). Whatever a member's stored name says,
// nothing is written outside the folder: links and devices are not extracted, and names with
// ".." or an absolute path are reduced to their last part (or, when paths are restored, left
// out).
class TLibArchiveZip : public TCustomZip
{
public:
    bool Extract(const QString &archive, const QString &folder, bool restorePaths,
                 const QString &mask) override;
};

} // namespace tl
