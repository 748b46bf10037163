#include "clsTermIndex.h"

#include <QHash>

#include <algorithm>

namespace tl {

namespace {

std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
}

bool isPrefix(std::u16string_view prefix, std::u16string_view text)
{
    return prefix.size() <= text.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

TTermIndex::TTermIndex(const std::vector<QString> &terms) : viFirstLo(128, 0), viFirstHi(128, 0)
{
    QHash<QStringView, int> keyOf;
    keyOf.reserve(qsizetype(terms.size()));
    std::vector<int> keyTerm; // a term that holds each key's text
    std::vector<std::vector<int>> entries;
    for (size_t i = 0; i < terms.size(); ++i) {
        if (terms[i].isEmpty())
            continue;
        const QStringView term(terms[i]);
        auto it = keyOf.constFind(term);
        if (it == keyOf.constEnd()) {
            it = keyOf.insert(term, int(keyTerm.size()));
            keyTerm.push_back(int(i));
            entries.emplace_back();
        }
        entries[size_t(*it)].push_back(int(i));
    }

    std::vector<int> order(keyTerm.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return view(terms[size_t(keyTerm[size_t(a)])]) < view(terms[size_t(keyTerm[size_t(b)])]);
    });

    vStore.reserve(order.size());
    vKeys.reserve(order.size());
    for (int k : order) {
        vStore.push_back(terms[size_t(keyTerm[size_t(k)])]);
        vKeys.push_back({view(vStore.back()), std::move(entries[size_t(k)])});
    }

    // Each key's prefix keys come before it in sorted order, and form the chain on the stack.
    viParent.assign(vKeys.size(), -1);
    std::vector<int> chain;
    for (size_t k = 0; k < vKeys.size(); ++k) {
        while (!chain.empty() && !isPrefix(vKeys[size_t(chain.back())].sText, vKeys[k].sText))
            chain.pop_back();
        viParent[k] = chain.empty() ? -1 : chain.back();
        chain.push_back(int(k));
    }

    for (size_t k = 0; k < vKeys.size();) {
        const char16_t first = vKeys[k].sText.front();
        size_t end = k + 1;
        while (end < vKeys.size() && vKeys[end].sText.front() == first)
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
    // First key greater than rest, then one back.
    const auto begin = vKeys.begin() + lo;
    const auto it =
        std::upper_bound(begin, vKeys.begin() + hi, rest,
                         [](std::u16string_view r, const TKey &key) { return r < key.sText; });
    return it == begin ? -1 : int(it - vKeys.begin()) - 1;
}

size_t TTermIndex::commonPrefix(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace tl
