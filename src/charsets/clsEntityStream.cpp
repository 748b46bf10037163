/*
 * Runs the HTML entity pass over text given whole or in blocks. `feed` splits the text at each "&"
 * into plain runs and reference pieces. Plain runs go to `appendPlain`, which re-escapes them with
 * legacy entities. Pieces go to `appendPiece`, which un-escapes them through a cache, shielding
 * inner numeric references that must stay with the mark character. A piece that reaches the end of
 * a block is kept in `sCarry` and put in front of the next `feed`. Outside callers can run the
 * same steps through `appendPiece`, `hold` and `poll`.
 */
#include "clsEntityStream.h"

#include "clsHtmlEntities.h"

#include <algorithm>

namespace tl {

namespace {

// Thirty-two noncharacters, so the units held can be recorded in one 32-bit mask.
constexpr char16_t kFirstMark = 0xFDD0;
constexpr char16_t kLastMark = 0xFDEF;

// Escaping goes character by character; short pieces stay in cache.
constexpr qsizetype kEscapePiece = 4096;

} // namespace

TEntityStream::TEntityStream(const THtmlEntities &entities, bool legacyEntities, QChar mark,
                             ICancelCheck *cancelCheck)
    : vEntities(entities), bLegacy(legacyEntities), cMark(mark), vCancelPoint(cancelCheck)
{}

QChar TEntityStream::markFor(QStringView text)
{
    quint32 held = 0;
    for (const QChar c : text) {
        // Unsigned subtraction wraps units below the range to large values, so one comparison
        // checks both ends.
        const unsigned offset = unsigned(c.unicode()) - kFirstMark;
        if (offset <= unsigned(kLastMark - kFirstMark))
            held |= quint32(1) << offset;
    }
    // The first clear bit gives the mark. A text that holds all 32 gets a null mark.
    for (unsigned k = 0; k <= unsigned(kLastMark - kFirstMark); ++k) {
        if (!(held & (quint32(1) << k)))
            return QChar(char16_t(kFirstMark + k));
    }
    return {};
}

bool TEntityStream::holdsMarkCandidates(QStringView text)
{
    // Without an early exit the loop vectorises; a block is short enough to go through whole.
    bool held = false;
    for (const QChar c : text)
        held |= unsigned(c.unicode()) - kFirstMark <= unsigned(kLastMark - kFirstMark);
    return held;
}

void TEntityStream::appendEscaped(QStringView part, QString &out) const
{
    for (qsizetype at = 0; at < part.size(); at += kEscapePiece)
        out += vEntities.Escape(part.mid(at, kEscapePiece).toString());
}

void TEntityStream::appendPlain(QStringView part, QString &out) const
{
    if (!bLegacy) {
        out += part;
        return;
    }
    // Every "&" between pieces starts a reference that keeps its reference: escaping must not
    // see it as an ampersand of the text.
    if (cMark.isNull() || !part.contains(u'&')) {
        appendEscaped(part, out);
        return;
    }
    // Each "&" becomes the mark so that escaping leaves it alone, then is restored only in the
    // newly appended range.
    QString marked = part.toString();
    marked.replace(u'&', cMark);
    const qsizetype from = out.size();
    appendEscaped(marked, out);
    std::replace(out.begin() + from, out.end(), cMark, QChar(u'&'));
}

void TEntityStream::appendPiece(QStringView piece, QString &out)
{
    QString key = piece.toString();
    bool marked = false;
    if (!cMark.isNull()) {
        // The search starts after the piece's own leading "&". Inner references that must stay are
        // marked so that UnEscape leaves them as written, and `atEnd` is true because the piece is
        // whole.
        for (qsizetype q = key.indexOf(u'&', 1); q >= 0; q = key.indexOf(u'&', q + 1)) {
            if (keepsAt(piece, q, true) > 0) {
                key[q] = cMark;
                marked = true;
            }
        }
    }
    // The cache key holds the marks, so pieces that differ only in kept references get separate
    // entries.
    auto known = hUnescaped.constFind(key);
    if (known == hUnescaped.cend()) {
        if (hUnescaped.size() >= 4096)
            hUnescaped.clear();
        known = hUnescaped.insert(key, vEntities.UnEscape(key));
    }
    const qsizetype from = out.size();
    // With legacy entities the un-escaped characters are written as references again.
    if (bLegacy)
        appendEscaped(*known, out);
    else
        out += *known;
    if (marked)
        std::replace(out.begin() + from, out.end(), cMark, QChar(u'&'));
}

void TEntityStream::feed(QStringView text, bool atEnd, QString &out)
{
    QString joined;
    QStringView buf = text;
    if (!sCarry.isEmpty()) {
        // Carried text comes first, so a piece cut by the block end is read whole.
        joined = sCarry + text;
        sCarry.clear();
        buf = joined;
    }
    const qsizetype n = buf.size();
    qsizetype at = 0;   // what is before has been appended
    qsizetype from = 0; // where to look for the next "&"
    for (;;) {
        vCancelPoint.poll();
        const qsizetype amp = buf.indexOf(u'&', from);
        if (amp < 0) {
            appendPlain(buf.sliced(at), out);
            return;
        }
        const int keeps = cMark.isNull() ? 0 : keepsAt(buf, amp, atEnd);
        // A kept reference stays in the current plain run, and the search goes on after its "&".
        if (keeps > 0) {
            from = amp + 1;
            continue;
        }
        qsizetype end = amp + 1;
        // For example, "&lt;b" gives the piece "&lt;" once the ";" is included below. If the scan
        // reaches the end and more blocks follow, the piece is carried instead.
        while (end < n && buf[end] > u' ' && buf[end] != u';')
            ++end;
        appendPlain(buf.sliced(at, amp - at), out);
        if (keeps < 0 || (end == n && !atEnd)) {
            sCarry = buf.sliced(amp).toString();
            return;
        }
        end = std::min(end + 1, n);
        appendPiece(buf.sliced(amp, end - amp), out);
        at = from = end;
    }
}

} // namespace tl
