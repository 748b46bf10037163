#pragma once

#include "libCancel.h"

#include <QHash>
#include <QString>
#include <QStringView>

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

    // The first noncharacter U+FDD0-U+FDEF that the text does not hold, or a null QChar.
    static QChar markFor(QStringView text);
    // Whether the text holds any of the noncharacters a mark is taken from.
    static bool holdsMarkCandidates(QStringView text);

private:
    // 1: the "&" at `amp` starts a reference that keeps its reference, 0: it does not, -1: the
    // text ends before that is known.
    int keepsAt(QStringView text, qsizetype amp, bool atEnd) const;
    void appendPlain(QStringView part, QString &out) const;
    void appendPiece(QStringView piece, QString &out);
    void appendEscaped(QStringView part, QString &out) const;

    const THtmlEntities &vEntities;
    bool bLegacy;
    QChar cMark;
    TCancelPoint vCancelPoint;
    QString sCarry;                     // the start of a piece that goes on in the next block
    QHash<QString, QString> hUnescaped; // pages use a handful of references over and over
};

} // namespace tl
