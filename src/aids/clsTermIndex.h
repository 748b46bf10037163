#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tl {

// Finds which of many terms start at a position of a text, in time that grows with the log of
// the number of terms, not with it. Terms are kept once each (entries that share a term share
// it), sorted; each remembers the longest other term that is a prefix of it. The terms that
// start at a position are then the longest term that is at most the rest of the text, and its
// chain of prefix terms as far as they agree with the text.
class TTermIndex
{
public:
    // Term number i is `terms[i]`; empty terms are never found. Terms are compared unit by unit,
    // exactly as given (fold them first to match without regard to case).
    explicit TTermIndex(const std::vector<QString> &terms);

    // Distinct terms: each has its text and the numbers of the terms (entries) that share it.
    struct TKey
    {
        std::u16string_view sText;
        std::vector<int> viEntries; // ascending
    };
    const std::vector<TKey> &Keys() const { return vKeys; }

    // Calls found(key) for every key that starts at `pos` of `text`, longest first.
    template <typename Found>
    void ForEachAt(std::u16string_view text, size_t pos, Found &&found) const
    {
        const std::u16string_view rest = text.substr(pos);
        int key = floorKey(rest);
        if (key < 0)
            return;
        const size_t agree = commonPrefix(vKeys[size_t(key)].sText, rest);
        for (; key >= 0; key = viParent[size_t(key)])
            if (vKeys[size_t(key)].sText.size() <= agree)
                found(key);
    }

private:
    // The last key (in sorted order) that is not greater than `rest`, or -1; only keys that
    // begin with rest's first unit can be prefixes of it, so the search stays within those.
    int floorKey(std::u16string_view rest) const;
    static size_t commonPrefix(std::u16string_view a, std::u16string_view b);

    std::vector<QString> vStore;     // the keys' texts, shared with the caller's strings
    std::vector<TKey> vKeys;         // in sorted order of their texts
    std::vector<int> viParent;       // longest key that is a proper prefix, or -1
    std::vector<uint32_t> viFirstLo; // for first units below 128: [lo, hi) range of keys
    std::vector<uint32_t> viFirstHi;
    std::vector<std::pair<char16_t, std::pair<uint32_t, uint32_t>>> vFirstOther;
};

} // namespace tl
