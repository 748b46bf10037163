#pragma once

// The glossary's two look-ups written out as plainly as their rules read, one entry at a time,
// for comparison with the indexed ones: slow, and obviously right.

#include <QList>
#include <QPair>
#include <QString>

namespace aidstest {

using TEntry = QPair<QString, QString>; // source term, target term

// Each UTF-16 unit lower-cased on its own.
QString referenceFold(const QString &text);

// Replaces terms at most 100 times: each round, every entry from the last to the first looks
// at the first occurrence of its source term in the mask (exact: 2 x length; else ignoring
// case: length + the characters that agree in case), which must stand between delimiters;
// the highest score wins, the later entry among equal ones. The replaced stretch is masked.
QString referenceTranslate(const QList<TEntry> &entries, const QString &text);

// The indexes of the first maxMatches entries whose folded source term occurs in the folded
// text.
QList<int> referenceScan(const QList<TEntry> &entries, const QString &text, int maxMatches);

} // namespace aidstest
