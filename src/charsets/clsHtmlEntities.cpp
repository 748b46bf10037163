#include "clsHtmlEntities.h"

#include "libResources.h"

#include <QStringDecoder>

namespace tl {

namespace {

const QChar cAmp = u'&';
const QChar cHash = u'#';
const QChar cSemicolon = u';';

// Largest code point a numeric reference may stand for.
constexpr char32_t iMaxCodePoint = 0x10FFFF;

// The character at i, or a null character past the end of the text.
QChar charAt(const QString &text, qsizetype i)
{
    return i < text.size() ? text.at(i) : QChar();
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// Appends the entries of one embedded list ("name=character" per line) to the names and chars.
void appendList(const QString &resource, TEntities &entities)
{
    // The lists carry a byte-order mark, which the decoder drops.
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    const QString text = decoder.decode(LoadResource(resource));
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        // A line without a name or a character is no entry (the trailing line break leaves one).
        if (eq <= 0 || eq + 1 >= line.size())
            continue;
        entities.append(line.left(eq).toString());
        entities.swChars.append(line.at(eq + 1));
    }
}

} // namespace

THtmlEntities::THtmlEntities(THtmlEntitySet esEntitySet)
{
    SetEntities(esEntitySet);
}

void THtmlEntities::SetEntities(THtmlEntitySet esEntitySet)
{
    elEntities.clear();
    elEntities.swChars.clear();
    hNameToChar.clear();
    // The order matters: Escape relies on amp, the first basic entry, coming first.
    if (esEntitySet & esBasic)
        appendList(QStringLiteral("entities_basic"), elEntities);
    if (esEntitySet & esLatin1)
        appendList(QStringLiteral("entities_general"), elEntities);
    if (esEntitySet & esExtended)
        appendList(QStringLiteral("entities_xtended"), elEntities);
    for (qsizetype k = 0; k < elEntities.size(); ++k) {
        // The first entry of a name wins, as in a search of the list from its start.
        if (!hNameToChar.contains(elEntities.at(k)))
            hNameToChar.insert(elEntities.at(k), elEntities.swChars.at(k));
    }
}

QString THtmlEntities::Escape(const QString &swText) const
{
    const QString &chars = elEntities.swChars;
    qsizetype first = 0;
    QString text;
    if (!chars.isEmpty() && chars.at(0) == cAmp) {
        // Every ampersand except the start of a numeric reference is escaped, including those
        // that start a named reference: such a reference is taken as literal text.
        text.reserve(swText.size());
        for (qsizetype i = 0; i < swText.size(); ++i) {
            const QChar c = swText.at(i);
            if (c == cAmp && !(i + 1 < swText.size() && swText.at(i + 1) == cHash))
                text.append(u"&amp;");
            else
                text.append(c);
        }
        first = 1;
    } else {
        text = swText;
    }
    for (qsizetype k = first; k < chars.size(); ++k) {
        if (text.contains(chars.at(k)))
            text.replace(chars.at(k), QString(cAmp + elEntities.at(k) + cSemicolon));
    }
    return text;
}

QString THtmlEntities::UnEscape(const QString &swText) const
{
    // The text is rebuilt in one pass: `out` holds what is done, the rest of swText from `src`
    // is still to do, so the text as the rules see it is out + swText.sliced(src). Positions
    // in that text are compared with `end`, the length of the text as passed in, which is kept
    // while the text shrinks: a numeric reference never takes the last original character as
    // a digit, and the reference must start more than two characters before it.
    const qsizetype n = swText.size();
    const qsizetype end = n;
    QString out;
    out.reserve(n);
    qsizetype src = 0;
    for (;;) {
        const qsizetype amp = swText.indexOf(cAmp, src);
        if (amp < 0) {
            out.append(QStringView(swText).sliced(src));
            return out;
        }
        out.append(QStringView(swText).sliced(src, amp - src));
        src = amp;
        const qsizetype p = out.size();  // the ampersand's position in the text
        const qsizetype shift = src - p; // text position = position in swText - shift

        qsizetype i = amp + 1;
        while (i < n && swText.at(i) != cSemicolon && swText.at(i).unicode() >= u'0')
            ++i;
        const auto it =
            hNameToChar.constFind(QStringView(swText).sliced(amp + 1, i - amp - 1).toString());
        if (it != hNameToChar.cend()) {
            out.append(*it);
            src = charAt(swText, i) == cSemicolon ? i + 1 : i;
            continue;
        }

        auto keepAmpersand = [&] {
            out.append(cAmp);
            src = amp + 1;
        };
        if (!(end - 1 - p > 2 && charAt(swText, amp + 1) == cHash)) {
            keepAmpersand();
            continue;
        }
        // Only a lower-case x marks a hexadecimal reference.
        const bool bHex = charAt(swText, amp + 2) == u'x';
        const qsizetype digits = amp + (bHex ? 3 : 2);
        qsizetype k = digits;
        while (k - shift < end - 1 && k < n && isHexDigit(swText.at(k)))
            ++k;
        // Digits that go on past the limit: replacing only the first of them would turn
        // "&#x41" at the end of a text into U+0004 followed by "1". Such a reference stays.
        if (k < n && isHexDigit(swText.at(k))) {
            keepAmpersand();
            continue;
        }
        const QStringView run = QStringView(swText).sliced(digits, k - digits);

        char32_t value = 0;
        bool ok = false;
        if (bHex) {
            qsizetype lead = 0;
            while (lead < run.size() && run.at(lead) == u'0')
                ++lead;
            if (!run.isEmpty() && run.size() - lead <= 8)
                value = run.toUInt(&ok, 16);
        } else if (run.size() >= 2) {
            const qint64 number = run.toLongLong(&ok, 10); // fails on hexadecimal letters
            ok = ok && number >= 0 && number <= 2147483647;
            value = char32_t(number);
        }
        // A value beyond Unicode names no character; the reference is left as written.
        if (!ok || value > iMaxCodePoint) {
            keepAmpersand();
            continue;
        }
        // Values up to U+FFFF become one unit as they are (a lone surrogate included); larger
        // ones become their surrogate pair instead of being cut to the low 16 bits.
        if (QChar::requiresSurrogates(value)) {
            out.append(QChar(QChar::highSurrogate(value)));
            out.append(QChar(QChar::lowSurrogate(value)));
        } else {
            out.append(QChar(char16_t(value)));
        }
        src = charAt(swText, k) == cSemicolon ? k + 1 : k;
    }
}

} // namespace tl
