/*
 * Finds words in a text and walks it word by word for a spell-check dialog. NextWord finds the
 * next run of letters and digits, FindNextError asks the derived engine's IsCorrect about each
 * such run, and Check drives one step of the walk. Check first applies the translator's decision
 * to the current bad word. It then scans on from iPosition, passing words that a Skip All entry
 * covers and rewriting those that a Change All entry covers, until it stops at an unlisted
 * misspelling or reaches the end. The text, position, bad word, suggestions and word list stay in
 * the object between calls.
 */
#include "clsCustomSpellcheck.h"

#include <QChar>

#include <algorithm>

namespace tl {

namespace {

// The character starting at index i and its length in units; a lone surrogate is itself.
char32_t charAt(QStringView text, qsizetype i, int &units)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    }
    units = 1;
    return c;
}

// The character ending just before index i.
char32_t charBefore(QStringView text, qsizetype i, int &units)
{
    const char16_t c = text[i - 1].unicode();
    // Precondition: i is at least 1; only a low surrogate with a high one before it is read as a
    // pair.
    if (QChar::isLowSurrogate(c) && i >= 2 && QChar::isHighSurrogate(text[i - 2].unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(text[i - 2].unicode(), c);
    }
    units = 1;
    return c;
}

} // namespace

bool IsWordChar(char32_t c)
{
    // ASCII is decided directly: only a-z, A-Z and 0-9 count, so '_' and the apostrophe split
    // words.
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

bool NextWord(QStringView text, int &position, int &length, int limit)
{
    const qsizetype size = text.size();
    const qsizetype end = limit > 0 && limit < size ? limit : size;
    // Position is 1-based; 0 and 1 both start at index 0. In "the shop", position 7 (on 'o') gives
    // i=6, which is moved back to 4, so the result is position 5 and length 4.
    qsizetype i = position > 1 ? position - 1 : 0;
    int units = 1;
    if (i < size) {
        // A position on the second half of a surrogate pair is moved to its first half, so the
        // pair is read as one character.
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --i;
        if (IsWordChar(charAt(text, i, units))) {
            while (i > 0 && IsWordChar(charBefore(text, i, units)))
                i -= units;
        }
    }
    while (i < end && !IsWordChar(charAt(text, i, units)))
        i += units;
    if (i >= end)
        return false;
    qsizetype j = i;
    while (j < end && IsWordChar(charAt(text, j, units)))
        j += units;
    position = int(i + 1);
    // The backward move ignores limit, but the word is cut at it: "bread" from position 1 with
    // limit 3 gives length 3.
    length = int(std::min(j, end) - i);
    return true;
}

bool TCustomSpellcheck::FindNextError(const QString &text, int &position, int &length)
{
    int pos = position;
    int len = 0;
    while (NextWord(text, pos, len)) {
        if (!IsCorrect(QStringView(text).sliced(pos - 1, len))) {
            position = pos;
            length = len;
            return false;
        }
        // pos + len is the 1-based position just after the word; NextWord reads a non-word
        // character there and does not move back.
        pos += len;
        len = 0;
    }
    return true;
}

int TCustomSpellcheck::listed(const QString &word) const
{
    for (qsizetype k = 0; k < tsWordList.size(); ++k) {
        const QString &entry = tsWordList.at(k);
        // Only the part before the first '=' is the key. The first matching entry wins, so a later
        // entry for the same word in another case is never reached.
        const QStringView key = QStringView(entry).left(entry.indexOf(u'='));
        if (key.compare(word, Qt::CaseInsensitive) == 0)
            return int(k);
    }
    return -1;
}

bool TCustomSpellcheck::Check(const QString &text, TSpellAction action, TChangeHandler handler)
{
    if (handler)
        OnChange = std::move(handler);
    switch (action) {
    case saRestart:
        ClearWordList();
        // Restart also forgets every Skip All and Change All entry; Start keeps them.
        [[fallthrough]];
    case saStart:
        iPosition = 1;
        sText = text;
        break;
    case saSkip:
        // Moving past the bad word keeps the scan from meeting it again.
        if (bHasError)
            iPosition += int(sBadWord.size());
        break;
    case saSkipAll:
        if (bHasError) {
            tsWordList.append(sBadWord + u'=' + sBadWord);
            iPosition += int(sBadWord.size());
        }
        break;
    case saChange:
        // The scan starts on the replacement, which may still be misspelled.
        if (bHasError)
            sText.replace(iPosition - 1, sBadWord.size(), sReplacement);
        break;
    case saChangeAll:
        // Not replaced here: the scan meets the word again and applies the new entry.
        if (bHasError)
            tsWordList.append(sBadWord + u'=' + sReplacement);
        break;
    case saAdd:
        // The position is not moved, so the scan checks the same word again.
        if (bHasError)
            AddWord(sBadWord);
        break;
    }
    sBadWord.clear();
    sReplacement.clear();
    tsSuggestions.clear();
    // After a step that finds nothing, HasError is false and BadWord and Suggestions are empty.
    bHasError = false;

    bool done = false;
    int p = iPosition;
    for (;;) {
        int len = 0;
        if (FindNextError(sText, p, len)) {
            done = true;
            break;
        }
        const QString word = sText.mid(p - 1, len);
        // Listed words match without regard to case, so Skip All on "Teh" also passes "teh".
        const int k = listed(word);
        if (k < 0) {
            sBadWord = word;
            iPosition = p;
            bHasError = true;
            GetSuggestions(word, tsSuggestions);
            break;
        }
        const QString &entry = tsWordList.at(k);
        const qsizetype eq = entry.indexOf(u'=');
        const QStringView key = QStringView(entry).left(eq);
        const QString replacement = entry.mid(eq + 1);
        // Skip All lets every later occurrence pass as it is written; rewriting it with the
        // skipped spelling would change the case of a word the translator chose to keep.
        if (replacement == key) {
            p += len;
            continue;
        }
        sText.replace(p - 1, len, replacement);
        // The scan resumes after the replacement, which is never checked. A Change All whose
        // replacement contains the listed word therefore cannot rewrite it over and over.
        p += int(replacement.size());
    }
    // When the scan stopped at a word, iPosition was already set to it; only a finished walk
    // stores the end position here.
    if (done)
        iPosition = p;
    // The handler runs after every step, the last one included, so the view can show the final
    // text.
    if (OnChange)
        OnChange(*this);
    return done;
}

} // namespace tl
