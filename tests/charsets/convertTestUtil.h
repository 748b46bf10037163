#pragma once
// What the conversion tests share: a file converted the whole way and in blocks, with the bytes
// written and the count of characters that failed, to compare one way with the other.

#include "googletest.h"

#include "clsCharsets.h"
#include "clsFileConverter.h"

#include <optional>

namespace converttest {

struct TResult
{
    QByteArray bytes;
    int fails = 0;
    bool operator==(const TResult &) const = default;
};

class TConversionTest : public tltest::TScratchFolder
{
protected:
    TResult whole(const tl::TConvertRequest &request)
    {
        tl::TFileConverter converter(cs, request, nullptr);
        const int fails = converter.whole();
        return {read(request.sTgtFile), fails};
    }

    // Nothing when the converter goes the whole way with these blocks.
    std::optional<TResult> inBlocks(const tl::TConvertRequest &request,
                                    const tl::TConvertBlocks &blocks)
    {
        tl::TFileConverter converter(cs, request, nullptr);
        const std::optional<int> fails = converter.inBlocks(blocks);
        if (!fails)
            return std::nullopt;
        return TResult{read(request.sTgtFile), *fails};
    }

    tl::tCharsets cs;
};

} // namespace converttest
