#include "clsGlossary.h"

#include "clsTermIndex.h"
#include "libAidsMessages.h"
#include "libFoldCase.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tl {

namespace {

constexpr int iMaxReplacements = 100;

std::u16string_view view(QStringView s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
}

// The 34 characters at which a replaced term may begin and end. Letters, digits, TAB, line
// breaks and U+0001 (a stretch already replaced) are not among them.
bool isDelimiter(char16_t c)
{
    static constexpr std::u16string_view ascii = u" !\"#$%&'()*+,-./:;<=>?@[\\]^_~{|}";
    if (c < 0x80)
        return ascii.find(c) != std::u16string_view::npos;
    return c == u'\u00A3' || c == u'\u00A9';
}

} // namespace

// The entries by a number of their own that never changes while the index lives (so deleting
// an entry renumbers nothing), the index of their case-folded source terms, and the scratch
// state of Translate (marks by round number, so that nothing is cleared between rounds).
// Entry numbers grow with the entries' places in the list, so comparing numbers compares
// places.
struct tGlossary::TPrepared
{
    explicit TPrepared(const QStringList &entries) : vIndex(split(entries)) { sizeMarks(); }

    std::vector<QString> split(const QStringList &entries)
    {
        vEntries.reserve(size_t(entries.size()));
        viAtPlace.reserve(size_t(entries.size()));
        std::vector<QString> folded;
        folded.reserve(size_t(entries.size()));
        for (const QString &entry : entries) {
            viAtPlace.push_back(int(vEntries.size()));
            vEntries.push_back({entry, entry.indexOf(cEntrySeparator)});
            folded.push_back(FoldCase(src(int(vEntries.size()) - 1)));
        }
        return folded;
    }

    void sizeMarks()
    {
        vKeyMark.resize(size_t(vIndex.KeyCount()));
        vEntryMark.resize(vEntries.size());
    }

    void append(const QString &entry)
    {
        const int id = int(vEntries.size());
        vEntries.push_back({entry, entry.indexOf(cEntrySeparator)});
        viAtPlace.push_back(id);
        vIndex.AddEntry(FoldCase(src(id)), id);
        sizeMarks();
    }

    void remove(int place)
    {
        const int id = viAtPlace[size_t(place)];
        vIndex.RemoveEntry(FoldCase(src(id)), id);
        viAtPlace.erase(viAtPlace.begin() + place);
        vEntries[size_t(id)] = TEntry();
    }

    int placeOf(int id) const
    {
        return int(std::lower_bound(viAtPlace.begin(), viAtPlace.end(), id) - viAtPlace.begin());
    }

    QStringView src(int id) const
    {
        const TEntry &e = vEntries[size_t(id)];
        return e.iCut < 0 ? QStringView(e.sEntry) : QStringView(e.sEntry).left(e.iCut);
    }
    QStringView tgt(int id) const
    {
        const TEntry &e = vEntries[size_t(id)];
        return e.iCut < 0 ? QStringView() : QStringView(e.sEntry).sliced(e.iCut + 1);
    }

    struct TEntry
    {
        QString sEntry;
        qsizetype iCut = -1; // where U+0001 stands
    };
    struct TKeyMark
    {
        uint32_t iRound = 0;
        uint32_t iFirst = 0; // first position of the folded key in the folded mask
        size_t iPending = 0; // entries of the key without an exact occurrence yet
    };
    struct TEntryMark
    {
        uint32_t iRound = 0; // equal to the round when the entry occurs exactly
        uint32_t iExact = 0; // its first exact position
    };

    uint32_t nextRound()
    {
        if (++iRound == 0) {
            std::fill(vKeyMark.begin(), vKeyMark.end(), TKeyMark());
            std::fill(vEntryMark.begin(), vEntryMark.end(), TEntryMark());
            iRound = 1;
        }
        return iRound;
    }

    std::vector<TEntry> vEntries; // by number
    std::vector<int> viAtPlace;   // the number of the entry at each place of the list
    TTermIndex vIndex;
    std::vector<TKeyMark> vKeyMark;
    std::vector<TEntryMark> vEntryMark;
    std::vector<int> viTouched;
    uint32_t iRound = 0;
};

tGlossary::tGlossary() = default;
tGlossary::~tGlossary() = default;

void tGlossary::changed()
{
    vPrepared.reset();
}

void tGlossary::Prepare() const
{
    prepared();
}

tGlossary::TPrepared &tGlossary::prepared() const
{
    if (!vPrepared)
        vPrepared = std::make_unique<TPrepared>(sGlossary);
    return *vPrepared;
}

void tGlossary::warn(const QString &text, bool bAbortButton)
{
    sLastWarning = text;
    if (vWarnings)
        vWarnings->Warn(text, bAbortButton ? TWarningButton::Abort : TWarningButton::Ok);
}

void tGlossary::New(const QString &filename)
{
    sGlossaryName = filename;
    clear();
}

void tGlossary::clear()
{
    sGlossary.clear();
    tsEntrySet.clear();
    changed();
}

bool tGlossary::appendEntry(const QString &entry)
{
    if (tsEntrySet.contains(entry))
        return false;
    tsEntrySet.insert(entry);
    sGlossary.append(entry);
    if (vPrepared)
        vPrepared->append(entry);
    return true;
}

bool tGlossary::AddQuiet(const QString &txtSrc, const QString &txtTgt, bool *added)
{
    // White space is every character up to U+0020, as everywhere in the program.
    const QString src = TrimBoth(txtSrc);
    const QString tgt = TrimBoth(txtTgt);
    if (added)
        *added = false;
    if (src.isEmpty() || tgt.isEmpty() || src.contains(cEntrySeparator) ||
        tgt.contains(cEntrySeparator))
        return false;
    const bool isNew = appendEntry(src + cEntrySeparator + tgt);
    if (added)
        *added = isNew;
    return true;
}

bool tGlossary::Add(const QString &txtSrc, const QString &txtTgt)
{
    bErrGlossary = false;
    sErrGlossary = QStringLiteral("Could not add glossary entry");
    if (AddQuiet(txtSrc, txtTgt))
        return true;
    bErrGlossary = true;
    warn(tl::Translate(sErrGlossary));
    return false;
}

bool tGlossary::Delete(int entryNumber)
{
    bErrGlossary = false;
    sErrGlossary = QStringLiteral("Could not delete glossary entry");
    if (entryNumber < 0 || entryNumber >= sGlossary.size()) {
        bErrGlossary = true;
        warn(tl::Translate(sErrGlossary));
        return false;
    }
    tsEntrySet.remove(sGlossary.at(entryNumber));
    sGlossary.removeAt(entryNumber);
    if (vPrepared)
        vPrepared->remove(entryNumber);
    return true;
}

QString tGlossary::GlossaryGetSrc(int f) const
{
    if (f < 0 || f >= sGlossary.size())
        return QString();
    const QString &entry = sGlossary.at(f);
    const qsizetype cut = entry.indexOf(cEntrySeparator);
    return cut < 0 ? entry : entry.left(cut);
}

QString tGlossary::GlossaryGetTgt(int f) const
{
    if (f < 0 || f >= sGlossary.size())
        return QString();
    const QString &entry = sGlossary.at(f);
    const qsizetype cut = entry.indexOf(cEntrySeparator);
    return cut < 0 ? QString() : entry.mid(cut + 1);
}

void tGlossary::Scan(const QString &text, int maxMatches)
{
    sMatches.clear();
    sMatchIndex.clear();
    if (maxMatches <= 0 || sGlossary.isEmpty())
        return;
    TPrepared &p = prepared();
    // Folding again is harmless for a text the caller lower-cased already, and makes a text
    // lower-cased some other way match the folded terms.
    const QString folded = FoldCase(text);
    const std::u16string_view fv = view(folded);
    const uint32_t round = p.nextRound();
    std::vector<int> found;
    for (size_t i = 0; i < fv.size(); ++i) {
        p.vIndex.ForEachAt(fv, i, [&](int key) {
            TPrepared::TKeyMark &mark = p.vKeyMark[size_t(key)];
            if (mark.iRound == round)
                return;
            mark.iRound = round;
            const std::vector<int> &entries = p.vIndex.Key(key).viEntries;
            found.insert(found.end(), entries.begin(), entries.end());
        });
    }
    const size_t take = std::min(found.size(), size_t(maxMatches));
    std::partial_sort(found.begin(), found.begin() + ptrdiff_t(take), found.end());
    for (size_t k = 0; k < take; ++k) {
        sMatches.append(p.tgt(found[k]).toString());
        sMatchIndex.append(QString::number(p.placeOf(found[k])));
    }
}

// Each round finds, for every entry at once, what the one-entry-at-a-time rule looks at: the
// first exact occurrence of its source term in the mask, else the first occurrence ignoring
// case. Every exact occurrence is also one ignoring case (folding keeps positions), so one walk
// over the folded mask finds both.
QString tGlossary::Translate(const QString &text) const
{
    if (sGlossary.isEmpty() || text.isEmpty())
        return text;
    TPrepared &p = prepared();
    QString output = text;
    QString mask = text;
    QString folded;
    for (int replacement = 0; replacement < iMaxReplacements; ++replacement) {
        FoldCaseInto(mask, folded);
        const std::u16string_view fv = view(folded);
        const std::u16string_view mv = view(mask);
        const uint32_t round = p.nextRound();
        p.viTouched.clear();
        for (size_t i = 0; i < fv.size(); ++i) {
            p.vIndex.ForEachAt(fv, i, [&](int key) {
                const TTermIndex::TKey &k = p.vIndex.Key(key);
                TPrepared::TKeyMark &mark = p.vKeyMark[size_t(key)];
                if (mark.iRound != round) {
                    mark.iRound = round;
                    mark.iFirst = uint32_t(i);
                    mark.iPending = k.viEntries.size();
                    p.viTouched.push_back(key);
                }
                if (mark.iPending == 0)
                    return;
                const std::u16string_view here = mv.substr(i, size_t(k.sText.size()));
                for (int e : k.viEntries) {
                    TPrepared::TEntryMark &em = p.vEntryMark[size_t(e)];
                    if (em.iRound != round && here == view(p.src(e))) {
                        em.iRound = round;
                        em.iExact = uint32_t(i);
                        --mark.iPending;
                    }
                }
            });
        }

        int best = -1;
        size_t bestScore = 0;
        size_t bestPos = 0;
        for (int key : p.viTouched) {
            const TTermIndex::TKey &k = p.vIndex.Key(key);
            const size_t n = size_t(k.sText.size());
            for (int e : k.viEntries) {
                const TPrepared::TEntryMark &em = p.vEntryMark[size_t(e)];
                const bool exact = em.iRound == round;
                const size_t pos = exact ? em.iExact : p.vKeyMark[size_t(key)].iFirst;
                if ((pos > 0 && !isDelimiter(mv[pos - 1])) ||
                    (pos + n < mv.size() && !isDelimiter(mv[pos + n])))
                    continue;
                size_t score = 2 * n;
                if (!exact) {
                    const std::u16string_view src = view(p.src(e));
                    score = n;
                    for (size_t j = 0; j < n; ++j)
                        score += src[j] == mv[pos + j] ? 1 : 0;
                }
                if (score > bestScore || (score == bestScore && e > best)) {
                    best = e;
                    bestScore = score;
                    bestPos = pos;
                }
            }
        }
        if (best < 0)
            break;
        const QStringView tgt = p.tgt(best);
        const qsizetype n = p.src(best).size();
        output.replace(qsizetype(bestPos), n, tgt.constData(), tgt.size());
        mask.replace(qsizetype(bestPos), n, QString(tgt.size(), cEntrySeparator));
    }
    return output;
}

} // namespace tl
