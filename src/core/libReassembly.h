#pragma once

#include "libInternedName.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

namespace tl {

class TSeg;
class TUnitUtf8;

// The units' targets put back into the pieces they cover, as a save writes them: what
// ReassembleUnitsUtf8 gives, made when the writer asks for a piece instead of all at once. Each
// piece's parts are stretches of the units' own bytes (or, for a text that converts to UTF-8
// only as a whole, of its UTF-8 made once), so a piece of one part in UTF-8 or ASCII is written
// straight from its unit and the targets are not copied.
class TReassembly
{
public:
    // With `tagged`, each running-text part is wrapped in a span numbered per piece; `rendered`,
    // when given, names the pieces (by index) such a span may wrap. The units and `utf8` must
    // outlive the object.
    TReassembly(const std::vector<TSeg *> &units, TUnitUtf8 &utf8, bool tagged,
                const QList<bool> *rendered = nullptr);

    // Whether the piece gets a new text.
    bool covers(qsizetype piece) const;
    // Whether the new text of a covered piece may hold the ASCII byte `c` outside the spans:
    // false when no part of it holds the byte (a legacy byte never becomes an ASCII one but
    // "?", so "?" is not asked for).
    bool mayHold(qsizetype piece, char c) const;
    // The new text of the piece as UTF-8, where it stands or made in `scratch`; false (and
    // `text` untouched) when the piece gets none.
    bool textOf(qsizetype piece, QByteArray &scratch, QByteArrayView &text) const;
    // The first piece at or after `from` that gets a new text, -1 when there is none; fast
    // when asked with increasing `from`.
    qsizetype nextCovered(qsizetype from) const;
    // The piece keeps the text it holds from now on (it was set by other means).
    void drop(qsizetype piece);

private:
    // 12 bytes: a page has a part every 20 to 40 bytes, and the list is memory touched for the
    // first time at every save. A part runs from its start to the next TAB or the end of its
    // text (see bytesOf), so its length is not kept. (A page of 2^29 units and more, some
    // gigabytes, is beyond it.)
    struct TPart
    {
        quint32 iPiece;
        quint32 iUnit : 29;
        quint32 bAside : 1;
        quint32 bOwn : 1;   // the unit's bytes are their own UTF-8
        quint32 bExtra : 1; // a part beyond the unit's pieces: joins the last one, bare, unnumbered
        quint32 iFrom;      // in the unit's target bytes, or in sAside
    };
    QByteArrayView bytesOf(const TPart &part) const;
    // The piece's parts, [first, last), none for a dropped piece.
    std::pair<qsizetype, qsizetype> find(qsizetype piece) const;
    std::pair<qsizetype, qsizetype> search(qsizetype piece) const;
    void sortByPiece();
    void appendPart(QByteArray &out, const TPart &part) const;

    const std::vector<TSeg *> &vUnits;
    TUnitUtf8 &vUtf8;
    bool bTagged;
    const QList<bool> *vRendered;
    std::vector<TPart> aParts; // by piece, each piece's in the order they are joined
    QByteArray sAside;         // the UTF-8 of the texts converted whole, each followed by a TAB
    bool bAnyLessThan = false; // a "<" in any part
    std::vector<qsizetype> aDropped;
    mutable qsizetype iCursor = 0;     // where the last search ended: the writer asks in order
    mutable qsizetype iNext = 0;       // the same for nextCovered
    mutable qsizetype iLastPiece = -1; // the last piece found, and its parts
    mutable qsizetype iLastFirst = 0;
    mutable qsizetype iLastLast = 0;
};

} // namespace tl
