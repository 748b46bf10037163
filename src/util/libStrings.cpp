#include "libStrings.h"

#include "libCsv.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <array>
#include <atomic>
#include <cmath>

namespace tl {

namespace {

bool isWhite(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isWordSeparator(char16_t c)
{
    switch (c) {
    case u' ':
    case u'.':
    case u',':
    case u'~':
    case u'!':
    case u'"':
    case u'^':
    case u'*':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u'_':
    case u'-':
    case u'+':
    case u'=':
    case u'`':
    case u'|':
    case u':':
    case u'@':
    case u'?':
    case u'<':
    case u'>':
    case u'\u00A9':
    case u'/':
    case u'\r':
    case u'\n':
    case u'\t':
        return true;
    default:
        return false;
    }
}

// The CSV rules are the same for text and for raw bytes; only the character type differs.
template <typename View> struct TCsvTraits;

template <> struct TCsvTraits<QStringView>
{
    using Out = QString;
    static constexpr char16_t quote = u'"';
    static QString toOut(QStringView v) { return v.toString(); }
};

template <> struct TCsvTraits<QByteArrayView>
{
    using Out = QByteArray;
    static constexpr char quote = '"';
    static QByteArray toOut(QByteArrayView v) { return v.toByteArray(); }
};

template <typename View> typename TCsvTraits<View>::Out csvQuote(View text)
{
    using Out = typename TCsvTraits<View>::Out;
    constexpr auto quote = TCsvTraits<View>::quote;
    Out result;
    result.reserve(text.size() + 2);
    result.append(quote);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == quote)
            result.append(quote);
        result.append(text[i]);
    }
    result.append(quote);
    return result;
}

QRandomGenerator &randomGenerator()
{
    // Seeded from the clock, once per process.
    static QRandomGenerator generator = [] {
        const quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch());
        return QRandomGenerator(quint32(ms ^ (ms >> 32)));
    }();
    return generator;
}

} // namespace

namespace {

// Chinese and Japanese write without spaces: each ideograph and kana is billed as a word.
bool isCountedAlone(char32_t cp)
{
    switch (QChar::script(cp)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// The prolonged sound mark lengthens the kana before it: part of that word, not one of its own.
bool isKanaLengthMark(char32_t cp)
{
    return cp == 0x30FC || cp == 0xFF70;
}

// Punctuation and symbols of the CJK blocks (。、「」・！？ and their kin) count nothing.
bool isCjkPunctuation(char32_t cp)
{
    const bool cjkBlock = (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                          (cp >= 0xFF00 && cp <= 0xFF65) || cp == 0x30FB;
    if (!cjkBlock)
        return false;
    switch (QChar::category(cp)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

bool isThai(char32_t cp)
{
    return cp >= 0x0E00 && cp <= 0x0E7F;
}

// Thai writes words without spaces: the dictionary word breaks say where they end. A stretch
// between two breaks is a word when it holds a letter or a digit (not only marks).
int thaiWordCount(const QString &run)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, run);
    int count = 0;
    qsizetype start = 0;
    while (start < run.size()) {
        qsizetype end = words.toNextBoundary();
        if (end < 0)
            end = run.size();
        for (qsizetype i = start; i < end; ++i) {
            if (run.at(i).isLetterOrNumber()) {
                ++count;
                break;
            }
        }
        start = end;
    }
    return count;
}

} // namespace

int WordCount(QStringView text)
{
    int count = 0;
    bool bInWord = false;
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isThai(cp)) {
            qsizetype end = i;
            while (end < text.size() && isThai(text[end].unicode()))
                ++end;
            count += thaiWordCount(text.sliced(i, end - i).toString());
            bInWord = false;
            i = end;
            continue;
        }
        if (isCountedAlone(cp)) {
            ++count;
            bInWord = false;
        } else if (isKanaLengthMark(cp)) {
            bInWord = false;
        } else if (cp < 0x10000 && isWordSeparator(char16_t(cp))) {
            bInWord = false;
        } else if (isCjkPunctuation(cp)) {
            bInWord = false;
        } else {
            // Every other script: maximal runs of characters that are not separators.
            if (!bInWord)
                ++count;
            bInWord = true;
        }
        i += width;
    }
    return count;
}

TWordCharKind WordCharKind(char16_t c)
{
    // In the order of WordCount; the kana length mark and CJK punctuation end a word as a
    // separator does.
    if (QChar::isSurrogate(c) || isThai(c) || isCountedAlone(c))
        return wkInContext;
    if (isKanaLengthMark(c) || isWordSeparator(c) || isCjkPunctuation(c))
        return wkSeparator;
    return wkWord;
}

int WordCountOfBytes(QByteArrayView text, const quint8 *kinds)
{
    // Eight bytes at a time, without a branch per byte: their kinds side by side in one word,
    // a word starting at each byte of kind wkWord after one that is not; whether a byte needed
    // its context is looked at once, at the end.
    constexpr quint64 kOnes = 0x0101010101010101ull;
    const auto *p = reinterpret_cast<const uchar *>(text.data());
    const auto *const end = p + text.size();
    quint64 count = 0;
    quint64 inWord = 0; // the last byte's word bit
    quint64 seen = 0;
    for (; end - p >= 8; p += 8) {
        const quint64 k = quint64(kinds[p[0]]) | quint64(kinds[p[1]]) << 8 |
                          quint64(kinds[p[2]]) << 16 | quint64(kinds[p[3]]) << 24 |
                          quint64(kinds[p[4]]) << 32 | quint64(kinds[p[5]]) << 40 |
                          quint64(kinds[p[6]]) << 48 | quint64(kinds[p[7]]) << 56;
        seen |= k;
        // A text that must be decoded is known at its first such byte.
        if (seen & (kOnes * wkInContext))
            return -1;
        const quint64 words = k & kOnes;
        const quint64 starts = words & ~((words << 8) | inWord);
        // At most one bit a byte: the top byte of the product sums them.
        count += (starts * kOnes) >> 56;
        inWord = words >> 56;
    }
    for (; p < end; ++p) {
        const quint64 k = kinds[*p];
        seen |= k;
        const quint64 word = k & wkWord;
        count += word & ~inWord;
        inWord = word;
    }
    return (seen & (kOnes * wkInContext)) ? -1 : int(count);
}

namespace {

// How WordCount reads a code point: as WordCharKind, and apart from it the ideographs and kana
// that count one word each.
enum TCodePointKind : quint8 { ckSeparator, ckWord, ckAlone, ckThai };

TCodePointKind codePointKind(char32_t cp)
{
    if (isThai(cp))
        return ckThai;
    if (isCountedAlone(cp))
        return ckAlone;
    if (isKanaLengthMark(cp) || (cp < 0x10000 && isWordSeparator(char16_t(cp))) ||
        isCjkPunctuation(cp))
        return ckSeparator;
    return ckWord;
}

// The kinds of the Basic Multilingual Plane in blocks of 256, each made when first asked for
// (finding a character's script is the dear part of counting it).
TCodePointKind bmpKind(char32_t cp)
{
    static std::array<std::atomic<const quint8 *>, 256> blocks{};
    std::atomic<const quint8 *> &slot = blocks[cp >> 8];
    const quint8 *block = slot.load(std::memory_order_acquire);
    if (!block) {
        auto *made = new quint8[256];
        for (char32_t c = 0; c < 256; ++c)
            made[c] = codePointKind((cp & ~char32_t(0xFF)) | c);
        const quint8 *expected = nullptr;
        if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
            block = made;
        } else {
            delete[] made;
            block = expected;
        }
    }
    return TCodePointKind(block[cp & 0xFF]);
}

} // namespace

int WordCountUtf8(QByteArrayView text)
{
    const auto *p = reinterpret_cast<const uchar *>(text.data());
    const auto *const end = p + text.size();
    const auto continuation = [&](const uchar *at) { return at < end && (*at & 0xC0) == 0x80; };
    int count = 0;
    bool bInWord = false;
    while (p < end) {
        const uchar b = *p;
        char32_t cp;
        if (b < 0x80) {
            cp = b;
            p += 1;
        } else if (b >= 0xC2 && b <= 0xDF && continuation(p + 1)) {
            cp = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF && continuation(p + 1) && continuation(p + 2)) {
            cp = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            // Overlong forms and surrogates are not well-formed.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return -1;
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(p + 1) && continuation(p + 2) &&
                   continuation(p + 3)) {
            cp = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                 char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF)
                return -1;
            p += 4;
        } else {
            return -1;
        }
        switch (cp < 0x10000 ? bmpKind(cp) : codePointKind(cp)) {
        case ckSeparator:
            bInWord = false;
            break;
        case ckWord:
            if (!bInWord)
                ++count;
            bInWord = true;
            break;
        case ckAlone:
            ++count;
            bInWord = false;
            break;
        case ckThai:
            return -1;
        }
    }
    return count;
}

int WordCountAscii(QByteArrayView text)
{
    // An ASCII character is neither Thai nor CJK; every other byte is refused.
    static const std::array<quint8, 256> kinds = [] {
        std::array<quint8, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[size_t(c)] = c < 0x80 ? WordCharKind(char16_t(c)) : wkInContext;
        return table;
    }();
    return WordCountOfBytes(text, kinds.data());
}

QString CsvField(QStringView line, int n, QChar sep)
{
    TCsvTextReader reader(line, sep);
    QStringList fields;
    reader.readRecord(fields);
    return fields.value(std::max(n, 1) - 1);
}

QByteArray CsvField(QByteArrayView line, int n, char sep)
{
    TCsvReader reader(line, sep);
    QList<QByteArray> fields;
    reader.readRecord(fields);
    return fields.value(std::max(n, 1) - 1);
}

QString CsvQuote(QStringView text)
{
    return csvQuote(text);
}

QByteArray CsvQuote(QByteArrayView text)
{
    return csvQuote(text);
}

QString DelimitedField(QStringView text, int n, QChar open, QChar close)
{
    if (n < 1)
        return QString();
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(open, at + 1);
        if (at < 0)
            return QString();
    }
    if (at == text.size() - 1 || text.at(at + 1) == close)
        return QString();
    const qsizetype stop = text.indexOf(close, at + 1);
    if (stop < 0)
        return QString();
    return TrimBoth(text.sliced(at + 1, stop - at - 1).toString());
}

QString BracketField(QStringView text, int n)
{
    return DelimitedField(text, n, u'[', u']');
}

QString AngleField(QStringView text, int n)
{
    return DelimitedField(text, n, u'<', u'>');
}

TOuterWhitespace SplitOuterWhitespace(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && isWhite(text.at(first)))
        ++first;
    qsizetype last = text.size();
    while (last > first && isWhite(text.at(last - 1)))
        --last;
    return {text.first(first), text.sliced(last), text.sliced(first, last - first)};
}

QString TrimPunctuation(const QString &text)
{
    static const QString set = QStringLiteral(" !\"()*+,-./:;<=>@[\\]^_{|}~");
    QString s = text;
    for (;;) {
        bool bRemoved = false;
        if (!s.isEmpty() && set.contains(s.front())) {
            if (s.size() < 2)
                return QString();
            s.remove(0, 1);
            bRemoved = true;
        }
        if (!s.isEmpty() && set.contains(s.back())) {
            if (s.size() < 2)
                return QString();
            s.chop(1);
            bRemoved = true;
        }
        if (!bRemoved)
            return s;
    }
}

QString TrimBoth(const QString &text)
{
    return SplitOuterWhitespace(text).sCore;
}

void ReplaceChar(QString &text, QChar oldChar, QChar newChar)
{
    text.replace(oldChar, newChar);
}

int CountCharsIn(QStringView text, QStringView set)
{
    int count = 0;
    for (QChar c : text) {
        if (set.contains(c))
            ++count;
    }
    return count;
}

QString RandomLetters(int count)
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWYZabcdefghijklmnopqrstuvwxyz");
    QString s;
    if (count <= 0)
        return s;
    s.reserve(count);
    QRandomGenerator &generator = randomGenerator();
    for (int i = 0; i < count; ++i)
        s.append(letters.at(generator.bounded(int(letters.size()))));
    return s;
}

QString ZeroPad(qint64 number, int width)
{
    QString s = QString::number(number);
    if (s.size() < width)
        s.prepend(QString(width - s.size(), u'0'));
    return s;
}

double StrToFloatDot(const QString &text, double def)
{
    // The C locale reads "." as the decimal separator whatever the user's settings are; group
    // separators are not part of the format.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(TrimBoth(text), &ok);
    return ok && std::isfinite(value) ? value : def;
}

QString EscapeLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString UnescapeLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('r')   ? QChar(u'\r')
               : next == QLatin1Char('n') ? QChar(u'\n')
                                          : next;
    }
    return out;
}

} // namespace tl
