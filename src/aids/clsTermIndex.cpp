/*
 * Builds and keeps up the sorted key index. The constructor groups entries with equal terms into
 * keys, sorts them by head and then by full text, links each key to its longest proper prefix key
 * with a stack walk, and maps each first unit to its range of the sorted list. floorKey searches
 * only that range. AddEntry and RemoveEntry update viSorted and viParent in place and then rebuild
 * the first-unit map. A removed key keeps its number and its slot in vKeys but leaves viSorted.
 */
#include "clsTermIndex.h"

#include <algorithm>

namespace tl {

namespace {

std::u16string_view viewOf(const QString &s)
{
    // The view points into the QString's own UTF-16 buffer and holds only while that string lives
    // unchanged.
    return {reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())};
}

bool isPrefix(std::u16string_view prefix, std::u16string_view text)
{
    return prefix.size() <= text.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

// The first four units side by side, missing ones as 0: comparing two heads as numbers gives
// the order of the texts whenever the heads differ.
uint64_t TTermIndex::head(std::u16string_view text)
{
    // "ab" gives 0x0061006200000000 and "abc" gives 0x0061006200630000, so "ab" sorts first, just
    // as the texts do.
    uint64_t h = 0;
    for (size_t i = 0; i < 4; ++i)
        h = (h << 16) | (i < text.size() ? text[i] : 0);
    return h;
}

int TTermIndex::compare(int key, uint64_t textHead, std::u16string_view text) const
{
    // Unequal heads settle the order; equal heads fall back to comparing the whole texts unit by
    // unit.
    const uint64_t h = vKeys[size_t(key)].iHead;
    if (h != textHead)
        return h < textHead ? -1 : 1;
    return view(key).compare(text);
}

TTermIndex::TTermIndex(const std::vector<QString> &terms)
{
    struct TItem
    {
        uint64_t iHead;
        int iTerm;
    };
    std::vector<TItem> items;
    items.reserve(terms.size());
    for (size_t i = 0; i < terms.size(); ++i)
        if (!terms[i].isEmpty())
            items.push_back({head(viewOf(terms[i])), int(i)});
    // Equal texts are ordered by entry number, so each key's viEntries ends up ascending.
    std::sort(items.begin(), items.end(), [&](const TItem &a, const TItem &b) {
        if (a.iHead != b.iHead)
            return a.iHead < b.iHead;
        const int c = viewOf(terms[size_t(a.iTerm)]).compare(viewOf(terms[size_t(b.iTerm)]));
        return c != 0 ? c < 0 : a.iTerm < b.iTerm;
    });

    // Equal terms are neighbours now: one key each, in sorted order.
    for (size_t k = 0; k < items.size(); ++k) {
        const QString &term = terms[size_t(items[k].iTerm)];
        // Equal texts are adjacent after the sort, so comparing with the last key is enough.
        if (vKeys.empty() || vKeys.back().iHead != items[k].iHead || vKeys.back().sText != term)
            vKeys.push_back({term, items[k].iHead, {}});
        vKeys.back().viEntries.push_back(items[k].iTerm);
    }
    // Keys were created in sorted order, so the sorted list starts as 0, 1, 2 and so on.
    viSorted.resize(vKeys.size());
    for (size_t k = 0; k < viSorted.size(); ++k)
        viSorted[k] = int(k);

    // A key's prefix keys come before it in sorted order and form the chain on the stack.
    viParent.assign(vKeys.size(), -1);
    std::vector<int> chain;
    // For the keys "a", "ab", "abc" and "b": at "abc" the stack holds a and ab, so its parent is
    // "ab"; at "b" everything is popped, so its parent is -1.
    for (int k : viSorted) {
        while (!chain.empty() && !isPrefix(view(chain.back()), view(k)))
            chain.pop_back();
        viParent[size_t(k)] = chain.empty() ? -1 : chain.back();
        chain.push_back(k);
    }
    mapFirstUnits();
}

void TTermIndex::mapFirstUnits()
{
    // First units below 128 are looked up directly. The others go into vFirstOther in ascending
    // order, because viSorted is ordered by head and a head's top 16 bits are the first unit;
    // lower_bound relies on that order. A unit with no keys keeps lo == hi == 0, an empty range.
    viFirstLo.assign(128, 0);
    viFirstHi.assign(128, 0);
    vFirstOther.clear();
    for (size_t k = 0; k < viSorted.size();) {
        const auto first = char16_t(vKeys[size_t(viSorted[k])].iHead >> 48);
        size_t end = k + 1;
        while (end < viSorted.size() && char16_t(vKeys[size_t(viSorted[end])].iHead >> 48) == first)
            ++end;
        if (first < 128) {
            viFirstLo[first] = uint32_t(k);
            viFirstHi[first] = uint32_t(end);
        } else {
            vFirstOther.push_back({first, {uint32_t(k), uint32_t(end)}});
        }
        k = end;
    }
}

int TTermIndex::floorKey(std::u16string_view rest) const
{
    // An empty rest has no key, because empty terms never become keys.
    if (rest.empty())
        return -1;
    const char16_t first = rest.front();
    uint32_t lo, hi;
    if (first < 128) {
        lo = viFirstLo[first];
        hi = viFirstHi[first];
    } else {
        const auto it =
            std::lower_bound(vFirstOther.begin(), vFirstOther.end(), first,
                             [](const auto &entry, char16_t c) { return entry.first < c; });
        if (it == vFirstOther.end() || it->first != first)
            return -1;
        lo = it->second.first;
        hi = it->second.second;
    }
    if (lo == hi)
        return -1;
    const uint64_t restHead = head(rest);
    const auto begin = viSorted.begin() + lo;
    // upper_bound finds the first key greater than rest, and the key before it is the floor. For
    // the keys "ab", "abc" and "abd" and the rest "abcx", the result is "abc".
    const auto it =
        std::upper_bound(begin, viSorted.begin() + hi, rest, [&](std::u16string_view r, int key) {
            return compare(key, restHead, r) > 0;
        });
    return it == begin ? -1 : *(it - 1);
}

size_t TTermIndex::commonPrefix(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

int TTermIndex::longestPrefixKey(std::u16string_view text) const
{
    int longest = -1;
    ForEachAt(text, 0, [&](int key) {
        // ForEachAt reports the longest key first, so the first key shorter than the text is the
        // longest proper prefix; a key equal to the text is skipped.
        if (longest < 0 && size_t(vKeys[size_t(key)].sText.size()) < text.size())
            longest = key;
    });
    return longest;
}

size_t TTermIndex::sortedPlace(std::u16string_view text) const
{
    const uint64_t textHead = head(text);
    return size_t(std::lower_bound(viSorted.begin(), viSorted.end(), text,
                                   [&](int key, std::u16string_view t) {
                                       return compare(key, textHead, t) < 0;
                                   }) -
                  viSorted.begin());
}

void TTermIndex::AddEntry(const QString &term, int entry)
{
    if (term.isEmpty())
        return;
    const std::u16string_view text = viewOf(term);
    const size_t place = sortedPlace(text);
    // A key equal to the term already sits at its sorted place, so the entry joins it.
    if (place < viSorted.size() && view(viSorted[place]) == text) {
        vKeys[size_t(viSorted[place])].viEntries.push_back(entry);
        return;
    }
    const int key = int(vKeys.size());
    // The parent is found before the new key enters viSorted, so the key cannot find itself.
    viParent.push_back(longestPrefixKey(text));
    vKeys.push_back({term, head(text), {entry}});
    viSorted.insert(viSorted.begin() + ptrdiff_t(place), key);
    // Keys that begin with the new one follow it; it becomes the parent of those whose parent
    // was shorter.
    for (size_t j = place + 1; j < viSorted.size() && isPrefix(text, view(viSorted[j])); ++j) {
        int &parent = viParent[size_t(viSorted[j])];
        // Inserting "ab" before "abc", whose parent was "a", makes "ab" the parent of "abc";
        // "abcd" keeps its parent "abc" because that key is longer.
        if (parent < 0 || vKeys[size_t(parent)].sText.size() < term.size())
            parent = key;
    }
    // An insertion shifts the ranges, so the whole map is rebuilt, at a cost that grows with the
    // number of keys.
    mapFirstUnits();
}

void TTermIndex::RemoveEntry(const QString &term, int entry)
{
    if (term.isEmpty())
        return;
    const std::u16string_view text = viewOf(term);
    const size_t place = sortedPlace(text);
    if (place >= viSorted.size() || view(viSorted[place]) != text)
        return;
    const int key = viSorted[place];
    std::vector<int> &entries = vKeys[size_t(key)].viEntries;
    // Every occurrence of the entry number is removed.
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    if (!entries.empty())
        return;
    // The emptied key leaves the sorted order, but its number stays valid in vKeys.
    viSorted.erase(viSorted.begin() + ptrdiff_t(place));
    for (size_t j = place; j < viSorted.size() && isPrefix(text, view(viSorted[j])); ++j)
        if (viParent[size_t(viSorted[j])] == key)
            viParent[size_t(viSorted[j])] = viParent[size_t(key)];
    mapFirstUnits();
}

} // namespace tl
