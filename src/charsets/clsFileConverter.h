#pragma once

#include <QString>

#include <optional>

namespace tl {

class tCharsets;
class ICancelCheck;

// What tCharsets::ConvertFile is asked to do.
struct TConvertRequest
{
    QString sSrcFile;
    QString sTgtFile;
    QString sSrcId;
    QString sTgtId;
    bool bReadId = false;
    bool bLegacyEntities = false;
};

// How a file is read in blocks: the first bytes, up to iPrefixLimit, until the page's kind and
// declaration are known; then iBlock bytes at a time.
struct TConvertBlocks
{
    qsizetype iBlock = 256 * 1024;
    qsizetype iPrefixLimit = 1024 * 1024;
};

// Converts one file for tCharsets::ConvertFile, in one of two ways that give the same bytes:
// in blocks, holding a few blocks whatever the size of the file, or whole in memory. Blocks
// serve every file whose result does not depend on what lies beyond its start in ways a block
// cannot see: UTF-16 files, pages read with a decoder of their own, and pages whose head or
// declaration lies beyond the first megabyte (or that show a second one further on) go whole.
// Both ways throw TFileError and TCancelled as ConvertFile does, and leave the target as it was
// then.
class TFileConverter
{
public:
    TFileConverter(tCharsets &charsets, TConvertRequest request, ICancelCheck *cancelCheck);

    // The number of characters replaced by "?"; std::nullopt (nothing written) when the file
    // must go whole.
    std::optional<int> inBlocks(const TConvertBlocks &blocks = {});
    int whole();

private:
    tCharsets &vCharsets;
    TConvertRequest vRequest;
    ICancelCheck *vCancelCheck;
};

} // namespace tl
