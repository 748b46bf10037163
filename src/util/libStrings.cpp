#include "libStrings.h"

#include "libCsv.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>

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

int WordCount(QStringView text)
{
    int count = 0;
    bool bInWord = false;
    for (QChar c : text) {
        const bool bSep = isWordSeparator(c.unicode());
        if (!bSep && !bInWord)
            ++count;
        bInWord = !bSep;
    }
    return count;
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
