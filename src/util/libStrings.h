#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Stateless string routines shared by the whole program. Positions in their rules count from 1;
// "white space" means every character up to and including U+0020.
namespace tl {

// The one word count of pages, CSV files, the project manager and the command line: maximal runs
// of characters that are not among the 30 word separators. Chinese and Japanese text counts each
// Han ideograph and kana as a word, Thai text counts its dictionary word breaks, and their
// punctuation counts nothing; Latin words inside such text count as words.
int WordCount(QStringView text);
// The same count read straight from bytes that are all ASCII (each byte the character of its
// code), without decoding them; -1 when a byte is not ASCII.
int WordCountAscii(QByteArrayView text);

// How the word count reads one UTF-16 unit on its own: one that ends a word (a separator, CJK
// punctuation), part of a word, or a unit whose count depends on more than that (Thai, an
// ideograph or kana, a surrogate).
enum TWordCharKind : quint8 { wkSeparator = 0, wkWord = 1, wkInContext = 2 };
TWordCharKind WordCharKind(char16_t c);
// The count of a text whose bytes each stand for one character, read through the kind of each
// byte value (a TWordCharKind); -1 when a byte's kind is wkInContext, which needs the text.
int WordCountOfBytes(QByteArrayView text, const quint8 *kinds);
// WordCount of UTF-8 read straight from its bytes; -1 when the bytes are not well-formed UTF-8
// (whose replacement characters the decoder makes) or hold Thai (whose words the text tells).
int WordCountUtf8(QByteArrayView text);

// Field n (from 1; 0 counts as 1) of a separated line, read as RFC 4180 reads a record (libCsv):
// a quoted field loses its enclosing quotes and each doubled quote inside it stands for one.
// The byte-string overload applies the same rule to raw bytes.
QString CsvField(QStringView line, int n, QChar sep);
QByteArray CsvField(QByteArrayView line, int n, char sep);

// The text with every double quote doubled, enclosed in double quotes.
QString CsvQuote(QStringView text);
QByteArray CsvQuote(QByteArrayView text);

// The trimmed text between the n-th opening delimiter and the next closing one, or empty.
QString DelimitedField(QStringView text, int n, QChar open, QChar close);
QString BracketField(QStringView text, int n); // "[" ... "]"
QString AngleField(QStringView text, int n);   // "<" ... ">"

struct TOuterWhitespace
{
    QString sLeading;
    QString sTrailing;
    QString sCore;
};
// Leading + core + trailing always gives back the text.
TOuterWhitespace SplitOuterWhitespace(const QString &text);

QString TrimPunctuation(const QString &text);
QString TrimBoth(const QString &text);
void ReplaceChar(QString &text, QChar oldChar, QChar newChar);
int CountCharsIn(QStringView text, QStringView set);

// `count` letters drawn uniformly from the 51 letters A-Z (without X) and a-z.
QString RandomLetters(int count);

// Decimal form of number with "0" added on the left up to `width` characters (-5, 4 → "00-5").
QString ZeroPad(qint64 number, int width);

// A number written with "." as decimal separator, whatever the user's locale; else `def`.
double StrToFloatDot(const QString &text, double def);

// A text made fit for one line of a line-per-entry file: backslash, CR and LF are written as
// backslash + backslash, "r" and "n". Texts without them stay as they are. UnescapeLineBreaks
// undoes it exactly; a lone backslash at the end is kept.
QString EscapeLineBreaks(const QString &text);
QString UnescapeLineBreaks(const QString &text);

} // namespace tl
