/*
 * Reference versions of the glossary's fold, translate and scan that walk the entries one at a
 * time with no index, so the tests can check tGlossary's results against them. Translation matches
 * terms case-insensitively through referenceFold, and scanning folds both the text and each term
 * with it. referenceTranslate keeps two strings of equal length: output, which receives the
 * targets, and mask, where every replaced stretch is overwritten with U+0001 units so that it
 * cannot match again.
 */
#include "glossaryReference.h"

#include <QChar>

namespace aidstest {

namespace {

// Characters that may stand next to a term. Tab is not among them, and neither is U+0001, so a
// term directly beside an earlier replacement fails the boundary check.
bool isDelimiter(QChar c)
{
    static const QString delimiters =
        QStringLiteral(" !\"#$%&'()*+,-./:;<=>?@[\\]^_\u00A3~\u00A9{|}");
    return delimiters.contains(c);
}

} // namespace

QString referenceFold(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        // Only a result that fits in one unit is used, so the folded string has exactly as many
        // units as the text and a position found in it also indexes the original.
        const char32_t lower = QChar::toLower(char32_t(c.unicode()));
        if (lower <= 0xFFFF)
            c = QChar(char16_t(lower));
    }
    return folded;
}

QString referenceTranslate(const QList<TEntry> &entries, const QString &text)
{
    QString output = text;
    QString mask = text;
    // Each round replaces at most one term.
    for (int round = 0; round < 100; ++round) {
        // The mask changes every round, so it is folded again each time.
        const QString foldedMask = referenceFold(mask);
        qsizetype best = -1;
        qsizetype bestScore = 0;
        qsizetype bestPos = 0;
        // The loop runs from the last entry down and only a strictly higher score replaces the
        // best, so among equal scores the later entry wins.
        for (qsizetype e = entries.size() - 1; e >= 0; --e) {
            const QString &s = entries[e].first;
            if (s.isEmpty())
                continue;
            qsizetype score = 0;
            qsizetype p = mask.indexOf(s);
            if (p >= 0) {
                score = 2 * s.size();
            } else {
                // For example, "Cat" against "cat" scores 3 + 2 = 5, while an exact "Cat" would
                // score 6.
                p = foldedMask.indexOf(referenceFold(s));
                if (p < 0)
                    continue;
                score = s.size();
                for (qsizetype k = 0; k < s.size(); ++k)
                    if (s[k] == output[p + k])
                        ++score;
            }
            // Only the first occurrence counts. If it sits inside a word the entry drops out for
            // this round and no later occurrence is tried.
            if (p > 0 && !isDelimiter(mask[p - 1]))
                score = 0;
            if (p + s.size() < mask.size() && !isDelimiter(mask[p + s.size()]))
                score = 0;
            if (score > bestScore) {
                best = e;
                bestScore = score;
                bestPos = p;
            }
        }
        if (best < 0)
            break;
        const QString &s = entries[best].first;
        const QString &t = entries[best].second;
        output.replace(bestPos, s.size(), t);
        // Filling the mask with t.size() marks keeps it the same length as output.
        mask.replace(bestPos, s.size(), QString(t.size(), QChar(0x0001)));
    }
    return output;
}

// Entries are taken in order and no delimiter check applies. A maxMatches of zero or less gives an
// empty list.
QList<int> referenceScan(const QList<TEntry> &entries, const QString &text, int maxMatches)
{
    QList<int> found;
    const QString folded = referenceFold(text);
    for (qsizetype e = 0; e < entries.size() && found.size() < maxMatches; ++e) {
        const QString &s = entries[e].first;
        if (!s.isEmpty() && folded.contains(referenceFold(s)))
            found.append(int(e));
    }
    return found;
}

} // namespace aidstest
