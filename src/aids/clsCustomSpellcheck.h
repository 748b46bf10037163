#pragma once

#include "libErrors.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tl {

// The step that Check performs before it scans on.
enum TSpellAction {
    saStart = 0,
    saRestart = 1,
    saSkip = 2,
    saSkipAll = 3,
    saChange = 4,
    saChangeAll = 5,
    saAdd = 6
};

// Errors of the spell-checking engine (no dictionary, a dictionary that cannot be loaded, an
// archive that cannot be installed); the message is translated.
class EHunspellError : public TError
{
public:
    using TError::TError;
};

// Word scanning shared by the engine and whoever needs its words: a word is a run of Unicode
// letters (Lu, Ll, Lt, Lm, Lo) and decimal digits (Nd), so "don't" is "don" and "t" and "abc123"
// is one word. Positions count UTF-16 units from 1; a letter outside the basic plane is one
// character of two units. From `position` (moved back to the start of the word it falls in)
// the next word up to `limit` (0: the whole text): true with its position and length, false
// when there is none.
bool NextWord(QStringView text, int &position, int &length, int limit = 0);
bool IsWordChar(char32_t c);

// The walk over one text and the memory of Skip All / Change All, on top of any dictionary.
// One walk is a Check(text, saStart) followed by one Check per decision until the result is
// true; after each step OnChange tells the view to show Text, and, while HasError, BadWord at
// Position with its Suggestions.
class TCustomSpellcheck
{
public:
    TCustomSpellcheck() = default;
    virtual ~TCustomSpellcheck() = default;
    TCustomSpellcheck(const TCustomSpellcheck &) = delete;
    TCustomSpellcheck &operator=(const TCustomSpellcheck &) = delete;

    using TChangeHandler = std::function<void(TCustomSpellcheck &sender)>;

    bool HasError() const { return bHasError; }
    int Position() const { return iPosition; }
    const QString &BadWord() const { return sBadWord; }
    const QString &Replacement() const { return sReplacement; }
    void SetReplacement(const QString &replacement) { sReplacement = replacement; }
    const QStringList &Suggestions() const { return tsSuggestions; }
    const QString &Text() const { return sText; }
    const QStringList &WordList() const { return tsWordList; }
    TChangeHandler OnChange;

    // Performs the step, then scans on to the next misspelled word that Skip All or Change All
    // does not cover. True when none is left; false when the walk stopped at one (HasError).
    // The text is used by saStart and saRestart only; a handler given replaces OnChange. Steps
    // that act on the current word do nothing while there is none. May throw EHunspellError.
    bool Check(const QString &text, TSpellAction action, TChangeHandler handler = {});
    // From `position` (1-based), the next word that IsCorrect rejects: false with position and
    // length on it, true when there is none.
    bool FindNextError(const QString &text, int &position, int &length);
    void ClearWordList() { tsWordList.clear(); }

    // Returns true when the dictionary named was loaded (or is loaded already); false leaves
    // the previous one loaded.
    virtual bool SetDictionary(const QString &name) = 0;
    virtual QString GetDictionary() const = 0;
    virtual bool IsCorrect(QStringView word) = 0;
    virtual void GetSuggestions(const QString &word, QStringList &suggestions) = 0;
    virtual bool AddWord(const QString &word) = 0;
    virtual void ListDictionaries(QStringList &list) = 0;
    virtual QString InstallDictionary(const QString &archive) = 0;

private:
    // The WordList entry for the word (compared without regard to case), or -1.
    int listed(const QString &word) const;

    bool bHasError = false;
    int iPosition = 1;
    QString sBadWord;
    QString sReplacement;
    QStringList tsSuggestions;
    QString sText;
    QStringList tsWordList; // word "=" replacement; Skip All stores the word as its replacement
};

} // namespace tl
