#pragma once

#include "libCancel.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace tl {

class THtmlEntities;

// The entity pass of page conversions, over a text given whole or block by block: named Latin-1
// and extended references become characters, so that they survive in a charset that has them;
// with legacy entities every such character is written as a reference again.
//
// Un-escaping goes in short pieces: each runs from an "&" to just after the next blank or ";",
// where no reference can go on, and so comes out as it would within the whole text. Given in
// blocks, a piece that reaches the end of a block is held back and finished with the next one,
// so the result does not depend on where the blocks end.
//
// Numeric references that would not stand for themselves as raw characters (markup characters,
// controls, noncharacters, anything beyond one UTF-16 unit) keep their reference. While a piece
// is un-escaped the "&" of such a reference inside it is swapped for `mark`, a character the
// text does not hold; a null mark (the text holds every candidate) keeps no reference.
class TEntityStream
{
public:
    TEntityStream(const THtmlEntities &entities, bool legacyEntities, QChar mark,
                  ICancelCheck *cancelCheck = nullptr);

    // Appends to `out` what the text given so far comes to; with `atEnd` false, a reference
    // that may go on in the next block waits for it.
    void feed(QStringView text, bool atEnd, QString &out);
    // How much text waits for the next block.
    qsizetype held() const { return sCarry.size(); }

    // The steps of feed for a caller that walks the text itself (a block converted straight from
    // bytes, where one byte is one character): what feed appends for one whole piece, and the
    // start of a piece that feed would hold back for the next block.
    void appendPiece(QStringView piece, QString &out);
    void hold(QStringView pieceStart) { sCarry = pieceStart.toString(); }
    // Where feed would ask whether to go on: once for every "&" it looks at.
    void poll() { vCancelPoint.poll(); }
    QChar mark() const { return cMark; }

    // 1: the "&" at `amp` starts a reference that keeps its reference, 0: it does not, -1: the
    // text ends before that is known. `at(i)` gives unit i of a text of n units.
    template <typename At> static int keepsAt(At at, qsizetype n, qsizetype amp, bool atEnd);

    // The first noncharacter U+FDD0-U+FDEF that the text does not hold, or a null QChar.
    static QChar markFor(QStringView text);
    // Whether the text holds any of the noncharacters a mark is taken from.
    static bool holdsMarkCandidates(QStringView text);

private:
    static bool keepsReference(char32_t value)
    {
        return value < 0x20 || value > 0xFFFF || value == u'&' || value == u'<' || value == u'>' ||
               value == u'"' || value == u'\'' || (value >= 0xD800 && value <= 0xDFFF) ||
               (value >= 0xFDD0 && value <= 0xFDEF) || value >= 0xFFFE;
    }
    static int keepsAt(QStringView text, qsizetype amp, bool atEnd)
    {
        return keepsAt([text](qsizetype i) { return text[i].unicode(); }, text.size(), amp, atEnd);
    }
    void appendPlain(QStringView part, QString &out) const;
    void appendEscaped(QStringView part, QString &out) const;

    const THtmlEntities &vEntities;
    bool bLegacy;
    QChar cMark;
    TCancelPoint vCancelPoint;
    QString sCarry;                     // the start of a piece that goes on in the next block
    QHash<QString, QString> hUnescaped; // pages use a handful of references over and over
};

template <typename At> int TEntityStream::keepsAt(At at, qsizetype n, qsizetype amp, bool atEnd)
{
    const int unknown = atEnd ? 0 : -1;
    if (amp + 1 >= n)
        return unknown;
    if (at(amp + 1) != u'#')
        return 0;
    qsizetype j = amp + 2;
    if (j >= n)
        return unknown;
    const bool hex = at(j) == u'x';
    if (hex)
        ++j;
    char32_t value = 0;
    qsizetype digits = 0;
    for (;; ++j, ++digits) {
        if (j >= n) {
            if (!atEnd)
                return -1;
            break;
        }
        const char16_t c = at(j);
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(d), 0x110000);
    }
    return digits > 0 && keepsReference(value) ? 1 : 0;
}

} // namespace tl
