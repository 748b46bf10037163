#pragma once

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tl {

// Finds which of many terms start at a position of a text, in time that grows with the log of
// the number of terms, not with it. Each distinct term is a key (entries with equal terms share
// it); keys are kept in sorted order, and each remembers the longest other key that is a prefix
// of it. The keys that start at a position are then the last key not greater than the rest of
// the text, and its chain of prefix keys as far as they agree with the text. Entries are
// numbers chosen by the caller; they can be added and removed one by one.
class TTermIndex
{
public:
    // Entry i has the term `terms[i]`; empty terms are never found. Terms are compared unit by
    // unit, exactly as given (fold them first to match without regard to case).
    explicit TTermIndex(const std::vector<QString> &terms);

    struct TKey
    {
        QString sText;
        uint64_t iHead = 0;         // the first four units, for quick comparisons
        std::vector<int> viEntries; // ascending; empty once the key is gone
    };
    // Keys by number; numbers stay valid while entries come and go.
    const TKey &Key(int key) const { return vKeys[size_t(key)]; }
    int KeyCount() const { return int(vKeys.size()); }

    // A new entry with a number above every entry so far.
    void AddEntry(const QString &term, int entry);
    void RemoveEntry(const QString &term, int entry);

    // Calls found(key) for every key that starts at `pos` of `text`, longest first.
    template <typename Found>
    void ForEachAt(std::u16string_view text, size_t pos, Found &&found) const
    {
        const std::u16string_view rest = text.substr(pos);
        int key = floorKey(rest);
        if (key < 0)
            return;
        const size_t agree = commonPrefix(view(key), rest);
        for (; key >= 0; key = viParent[size_t(key)])
            if (size_t(vKeys[size_t(key)].sText.size()) <= agree)
                found(key);
    }

private:
    std::u16string_view view(int key) const
    {
        const QString &s = vKeys[size_t(key)].sText;
        return {reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())};
    }
    static uint64_t head(std::u16string_view text);
    // Order of a key against a text: the heads first, the whole texts only when they agree.
    int compare(int key, uint64_t textHead, std::u16string_view text) const;
    // The last key (in sorted order) not greater than `rest`, or -1. Only keys that begin with
    // rest's first unit can be prefixes of it, so the search stays among those.
    int floorKey(std::u16string_view rest) const;
    static size_t commonPrefix(std::u16string_view a, std::u16string_view b);
    // The longest key that is a proper prefix of the text, or -1.
    int longestPrefixKey(std::u16string_view text) const;
    // The first place in viSorted whose key is not less than the text.
    size_t sortedPlace(std::u16string_view text) const;
    void mapFirstUnits();

    std::vector<TKey> vKeys;
    std::vector<int> viSorted; // the live keys in sorted order of their texts
    std::vector<int> viParent; // by key: its longest proper prefix key, or -1
    // Where the keys with a given first unit lie in viSorted: [lo, hi).
    std::vector<uint32_t> viFirstLo;
    std::vector<uint32_t> viFirstHi;
    std::vector<std::pair<char16_t, std::pair<uint32_t, uint32_t>>> vFirstOther;
};

} // namespace tl
