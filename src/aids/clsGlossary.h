#pragma once

#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tl {

class IAidsWarnings;
class TTermIndex;

// What an entry stands for in memory: source term, U+0001, target term.
inline constexpr QChar cEntrySeparator = QChar(0x0001);

// A two-column term list kept in a CSV file, used both as the glossary (terms looked up in the
// segment being edited) and as the translation memory (whole segments replaced in targets).
// Operations report failure through bErrGlossary and a warning; none throws. Lookups go through
// an index of the case-folded source terms, built when first needed after a change.
class tGlossary
{
public:
    tGlossary();
    ~tGlossary();
    tGlossary(const tGlossary &) = delete;
    tGlossary &operator=(const tGlossary &) = delete;

    QString sErrGlossary;
    bool bErrGlossary = false;
    QStringList sMatches;    // target terms found by the last Scan, in entry order
    QStringList sMatchIndex; // the decimal entry index of each of sMatches
    QChar cSeparator = u',';
    QString sGlossaryName;
    // Where warnings are shown; without one they are only kept in LastWarning().
    IAidsWarnings *vWarnings = nullptr;

    void New(const QString &filename);
    // Adds the pair after trimming white space; false (with a warning) when a term is empty or
    // holds U+0001. An entry equal to an existing one is not added again and is no failure.
    bool Add(const QString &txtSrc, const QString &txtTgt);
    bool Delete(int entryNumber);
    void clear();
    bool LoadFromFile(const QString &filename, QChar separator);
    bool MergeFromFile(const QString &filename, QChar separator);
    bool SaveToFile(const QString &filename);
    // The target terms of the first `maxMatches` entries (in entry order) whose source term
    // occurs in the text, ignoring case; any substring counts.
    void Scan(const QString &text, int maxMatches);
    // The text with glossary terms replaced, longest and best-matching first (at most 100
    // replacements); identical to the one-entry-at-a-time rule, only faster.
    QString Translate(const QString &text) const;
    QString GlossaryGetSrc(int f) const;
    QString GlossaryGetTgt(int f) const;

    int Count() const { return int(sGlossary.size()); }
    const QStringList &Entries() const { return sGlossary; }
    // Adds without a warning: false when a term is empty or holds U+0001. `added` tells whether
    // the entry was new.
    bool AddQuiet(const QString &txtSrc, const QString &txtTgt, bool *added = nullptr);
    // The text of the last warning given (translated), empty when none was given yet.
    const QString &LastWarning() const { return sLastWarning; }
    // Builds the lookup index now rather than at the first Scan or Translate.
    void Prepare() const;

private:
    struct TPrepared;
    bool readFile(const QString &filename);
    bool appendEntry(const QString &entry);
    void warn(const QString &text, bool bAbortButton = false);
    void changed();
    TPrepared &prepared() const;

    QStringList sGlossary;
    QSet<QString> tsEntrySet;
    QString sLastWarning;
    mutable std::unique_ptr<TPrepared> vPrepared;
};

} // namespace tl
