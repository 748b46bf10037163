#include "libReassembly.h"

#include "clsTransDoc.h"
#include "libByteAppend.h"
#include "libBytes.h"
#include "libUnitUtf8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tl {

namespace {

// The TABs of a text, eight bytes at a time: the parts of every unit are counted before they
// are listed.
size_t countTabs(const QByteArray &text)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const char *p = text.constData();
    const char *const end = p + text.size();
    size_t count = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        word ^= ones * uchar('\t');
        // Exact per byte (no borrow from a lower byte): a byte is zero when its low seven bits
        // and its high bit are.
        const quint64 zeros = ~(((word & ~highs) + ~highs) | word) & highs;
        // One high bit per TAB, added up in the top byte.
        count += size_t(((zeros >> 7) * ones) >> 56);
    }
    for (; p < end; ++p)
        count += *p == '\t';
    return count;
}

} // namespace

TReassembly::TReassembly(const std::vector<TSeg *> &units, TUnitUtf8 &utf8, bool tagged,
                         const QList<bool> *rendered)
    : vUnits(units), vUtf8(utf8), bTagged(tagged), vRendered(rendered)
{
    static_assert(sizeof(TPart) == 12);
    // A part per TAB and one more: counted first, so that the list is made once at its size.
    size_t count = 0;
    for (const TSeg *unit : units)
        count += 1 + countTabs(unit->tgtText());
    aParts.reserve(count);
    // Written once from start to end; a large page's list is worth huge pages.
    adviseHugePages(aParts.data(), qsizetype(count * sizeof(TPart)));
    for (size_t u = 0; u < units.size(); ++u) {
        const TSeg &unit = *units[u];
        const QByteArray &target = unit.tgtText();
        // TAB, which parts the text, is ASCII: where the bytes convert byte by byte, the parts
        // are found in the bytes; otherwise in the UTF-8 of the whole, made once.
        const TUnitUtf8::TForm form = vUtf8.form(target, unit.sTgtEnc);
        const bool aside = form == TUnitUtf8::TForm::Whole;
        const bool own = form == TUnitUtf8::TForm::Own;
        qsizetype base = 0;
        if (aside) {
            base = sAside.size();
            vUtf8.append(sAside, target, unit.sTgtEnc);
            // Ends the text's last part for bytesOf.
            appendByte(sAside, '\t');
        }
        const char *const text = aside ? sAside.constData() + base : target.constData();
        const qsizetype size = aside ? sAside.size() - 1 - base : target.size();
        // The bytes the parts are taken from, as mayHold reads them.
        if (!bAnyLessThan && std::memchr(text, '<', size_t(size)))
            bAnyLessThan = true;
        qsizetype lastPiece = -1;
        qsizetype from = 0;
        for (int k = 0;; ++k) {
            const void *tab = std::memchr(text + from, '\t', size_t(size - from));
            const qsizetype to = tab ? static_cast<const char *>(tab) - text : size;
            const int id = TTransDoc::GetSegId(unit, k);
            const bool extra = id < 0;
            if (!extra)
                lastPiece = id;
            if (lastPiece >= 0) {
                TPart part;
                part.iPiece = quint32(lastPiece);
                part.iUnit = quint32(u);
                part.bAside = aside;
                part.bOwn = own;
                part.bExtra = extra;
                part.iFrom = quint32(base + from);
                aParts.push_back(part);
            }
            if (!tab)
                break;
            from = to + 1;
        }
    }
    sortByPiece();
}

void TReassembly::sortByPiece()
{
    // Most parts come in piece order already; an attribute value inside a sentence comes
    // before the sentence around it. The order within a piece is the order of the units, which
    // is that of (unit, place in the unit's text): the parts are ordered by that key, with the
    // piece first, and no sort needs to keep an order of its own.
    const auto before = [](const TPart &a, const TPart &b) {
        if (a.iPiece != b.iPiece)
            return a.iPiece < b.iPiece;
        if (a.iUnit != b.iUnit)
            return a.iUnit < b.iUnit;
        return a.iFrom < b.iFrom;
    };
    const size_t n = aParts.size();
    // From the end: a part whose piece is above one after it is out of place. Those few are
    // taken out and sorted apart; the rest, in order, is merged with them from the back, in
    // place, without a second list of the whole page's parts.
    std::vector<bool> outOfPlace(n);
    size_t moved = 0;
    quint32 least = std::numeric_limits<quint32>::max();
    for (size_t k = n; k-- > 0;) {
        if (aParts[k].iPiece > least) {
            outOfPlace[k] = true;
            ++moved;
        } else {
            least = aParts[k].iPiece;
        }
    }
    if (moved == 0)
        return;
    std::vector<TPart> taken;
    taken.reserve(moved);
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k) {
        if (outOfPlace[k])
            taken.push_back(aParts[k]);
        else
            aParts[kept++] = aParts[k];
    }
    std::sort(taken.begin(), taken.end(), before);
    size_t to = n;
    size_t fromTaken = taken.size();
    while (fromTaken > 0) {
        if (kept > 0 && before(taken[fromTaken - 1], aParts[kept - 1]))
            aParts[--to] = aParts[--kept];
        else
            aParts[--to] = taken[--fromTaken];
    }
}

std::pair<qsizetype, qsizetype> TReassembly::find(qsizetype piece) const
{
    // The writer often asks twice about a piece (whether it may hold a byte, then its text).
    if (piece != iLastPiece) {
        const auto [first, last] = search(piece);
        iLastPiece = piece;
        iLastFirst = first;
        iLastLast = last;
    }
    if (iLastFirst < iLastLast && !aDropped.empty() &&
        std::find(aDropped.cbegin(), aDropped.cend(), piece) != aDropped.cend())
        return {iLastFirst, iLastFirst};
    return {iLastFirst, iLastLast};
}

std::pair<qsizetype, qsizetype> TReassembly::search(qsizetype piece) const
{
    const auto n = qsizetype(aParts.size());
    qsizetype first = iCursor;
    // The writer asks for the pieces in order: the search goes on where the last one ended,
    // past a few parts of pieces it did not ask about.
    for (int step = 0; step < 8 && first < n && aParts[size_t(first)].iPiece < piece; ++step)
        ++first;
    // Or back over a few: the piece before an attribute value is asked about after the value.
    for (int step = 0; step < 8 && first > 0 && aParts[size_t(first - 1)].iPiece >= piece; ++step)
        --first;
    const bool hint = first <= n && (first == 0 || aParts[size_t(first - 1)].iPiece < piece) &&
                      (first == n || aParts[size_t(first)].iPiece >= piece);
    if (!hint) {
        first = std::lower_bound(aParts.cbegin(), aParts.cend(), piece,
                                 [](const TPart &part, qsizetype p) { return part.iPiece < p; }) -
                aParts.cbegin();
    }
    qsizetype last = first;
    while (last < n && aParts[size_t(last)].iPiece == piece)
        ++last;
    iCursor = last;
    return {first, last};
}

bool TReassembly::covers(qsizetype piece) const
{
    const auto [first, last] = find(piece);
    return first < last;
}

qsizetype TReassembly::nextCovered(qsizetype from) const
{
    const auto n = qsizetype(aParts.size());
    if (iNext > n || (iNext > 0 && aParts[size_t(iNext - 1)].iPiece >= from)) {
        iNext = std::lower_bound(aParts.cbegin(), aParts.cend(), from,
                                 [](const TPart &part, qsizetype p) { return part.iPiece < p; }) -
                aParts.cbegin();
    }
    for (; iNext < n; ++iNext) {
        const qsizetype piece = aParts[size_t(iNext)].iPiece;
        if (piece >= from &&
            std::find(aDropped.cbegin(), aDropped.cend(), piece) == aDropped.cend())
            return piece;
    }
    return -1;
}

bool TReassembly::mayHold(qsizetype piece, char c) const
{
    // Targets rarely hold a "<", which a page's markup is looked for by.
    if (c == '<' && !bAnyLessThan)
        return false;
    const auto [first, last] = find(piece);
    for (qsizetype at = first; at < last; ++at) {
        const QByteArrayView bytes = bytesOf(aParts[size_t(at)]);
        if (std::memchr(bytes.data(), c, size_t(bytes.size())))
            return true;
    }
    return false;
}

void TReassembly::drop(qsizetype piece)
{
    aDropped.push_back(piece);
}

QByteArrayView TReassembly::bytesOf(const TPart &part) const
{
    const QByteArray &text = part.bAside ? sAside : vUnits[part.iUnit]->tgtText();
    const char *const from = text.constData() + part.iFrom;
    const char *const end = text.constData() + text.size();
    const void *const tab = std::memchr(from, '\t', size_t(end - from));
    return QByteArrayView(from, tab ? static_cast<const char *>(tab) : end);
}

void TReassembly::appendPart(QByteArray &out, const TPart &part) const
{
    const QByteArrayView bytes = bytesOf(part);
    if (part.bAside || part.bOwn)
        appendBytes(out, bytes);
    else
        vUtf8.appendStretch(out, bytes, vUnits[part.iUnit]->sTgtEnc);
}

bool TReassembly::textOf(qsizetype piece, QByteArray &scratch, QByteArrayView &text) const
{
    const auto [first, last] = find(piece);
    if (first == last)
        return false;
    int number = 0; // of the piece's parts that are not extra, for the spans
    for (qsizetype at = first; at < last; ++at) {
        const TPart &part = aParts[size_t(at)];
        const TSeg &unit = *vUnits[part.iUnit];
        const bool span = !part.bExtra && bTagged && unit.ttType == ttPlainText &&
                          (!vRendered || vRendered->value(piece));
        if (last - first == 1 && !span) {
            // The one part of the piece: its unit's own bytes where they are UTF-8 already.
            const QByteArrayView bytes = bytesOf(part);
            if (part.bAside || part.bOwn ||
                vUtf8.form(bytes, unit.sTgtEnc) == TUnitUtf8::TForm::Own) {
                text = bytes;
                return true;
            }
        }
        // Emptied only now: most pieces are one part, which is written where it stands.
        if (at == first)
            scratch.resize(0);
        else
            appendByte(scratch, ' ');
        if (span) {
            scratch += "<span id=\"tl";
            scratch += QByteArray::number(piece);
            scratch += '_';
            scratch += QByteArray::number(number);
            scratch += "\">";
        }
        appendPart(scratch, part);
        if (span)
            scratch += "</span>";
        if (!part.bExtra)
            ++number;
    }
    text = scratch;
    return true;
}

} // namespace tl
