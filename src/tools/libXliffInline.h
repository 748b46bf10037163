#pragma once

#include <QList>
#include <QString>

namespace tl {

// A unit's text as the inline content of an XLIFF source or target: runs of text, a placeholder
// for each TAB (where markup stands in the page), and the characters XML 1.0 cannot carry.
struct TInlinePart
{
    enum class TKind { Text, Placeholder, Character };
    TKind iKind = TKind::Text;
    QString sText;      // Text
    int iNumber = 0;    // Placeholder and Character: counted from 1 within the text
    char32_t iCode = 0; // Character
};

QList<TInlinePart> inlineParts(const QString &text);

// Whether XML 1.0 may carry the character in its text.
bool isXmlChar(char32_t code);

// A code point as XLIFF 2.1's <cp hex="..."/> names it: at least four upper-case hex digits.
QString hexCode(char32_t code);
// The code point of such a name, or 0 when it names none.
char32_t codeFromHex(QStringView hex);

// The ctype of a 1.2 placeholder that stands for a character XML cannot carry.
inline constexpr char16_t kCharCtypePrefix[] = u"x-transloom-char-";

} // namespace tl
