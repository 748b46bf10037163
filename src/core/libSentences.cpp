#include "libSentences.h"

#include "clsCharsets.h"
#include "libCancel.h"
#include "libBytes.h"
#include "libPieceKinds.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

namespace tl {

namespace {

bool isMark(char c)
{
    return c == '.' || c == '!' || c == '?';
}

// Narrows [from, to) of b to the bytes without the white space around them.
void trimSpan(QByteArrayView b, qsizetype &from, qsizetype &to)
{
    while (from < to && uchar(b[from]) <= 32)
        ++from;
    while (to > from && uchar(b[to - 1]) <= 32)
        --to;
}

// Position (from 1) of the next mark of `needle` (a mark and a space) at or after from1, or 0:
// the mark is found by memchr and the space checked beside it, a long paragraph having many
// marks to look for.
qsizetype indexFrom1(QByteArrayView text, const char *needle, qsizetype from1)
{
    const char *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype at = from1 - 1; at >= 0 && at + 1 < n; ++at) {
        const auto *hit =
            static_cast<const char *>(std::memchr(data + at, needle[0], size_t(n - 1 - at)));
        if (!hit)
            return 0;
        at = hit - data;
        if (data[at + 1] == needle[1])
            return at + 1;
    }
    return 0;
}

TSegType classifyPieceType(const QString &pieceType);

// How many ". ", "! " and "? " a text holds: each may end a sentence. The marks are rare
// beside the spaces, so they are what is looked for.
qsizetype countMarks(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    qsizetype marks = 0;
    const char *data = text.data();
    const char *end = data + text.size();
    for (const char mark : {'.', '!', '?'}) {
        for (const char *at = data;
             (at = static_cast<const char *>(std::memchr(at, mark, size_t(end - at)))) != nullptr;
             ++at) {
            if (at + 1 < end && at[1] == ' ')
                ++marks;
        }
    }
    return marks;
}

} // namespace

TCharReader::TCharReader(const QString &charsetId)
    : sCharsetId(charsetId), bUtf8(charsetId == QLatin1String("utf_8")),
      bLatin1(charsetId == QLatin1String("8859_1"))
{}

TCharReader::~TCharReader() = default;

char32_t TCharReader::at(QByteArrayView text, qsizetype i)
{
    const auto b = uchar(text[i]);
    if (b < 0x80 || bLatin1)
        return b;
    if (bUtf8) {
        const qsizetype len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const QString s = QString::fromUtf8(text.sliced(i, std::min(len, text.size() - i)));
        return s.isEmpty() ? char32_t(b) : s.toUcs4().value(0, b);
    }
    if (!charsets)
        charsets = std::make_unique<tCharsets>();
    // Two bytes cover a double-byte character; a single-byte one comes first either way.
    int fails = 0;
    const QString s = charsets->DecodeCharset(
        text.sliced(i, std::min<qsizetype>(2, text.size() - i)).toByteArray(), sCharsetId, fails);
    return s.isEmpty() ? char32_t(b) : s.toUcs4().value(0, b);
}

qsizetype TCharReader::before(QByteArrayView text, qsizetype i) const
{
    if (i <= 0)
        return -1;
    --i;
    if (bUtf8)
        while (i > 0 && (uchar(text[i]) & 0xC0) == 0x80)
            --i;
    return i;
}

namespace {

bool isSentenceEndIn(QByteArrayView text, qsizetype p, TCharReader &reader)
{
    const qsizetype len = text.size();
    if (len == 0 || p < 1 || p > len)
        return false;
    // p counts bytes from 1; the rule counts characters, which in UTF-8 may be several bytes
    // (otherwise "т.п." would end a sentence in UTF-8 and not in Windows-1251).
    if (!isMark(text[p - 1]))
        return false;
    const qsizetype oneBefore = reader.before(text, p - 1);
    const qsizetype twoBefore = reader.before(text, oneBefore);
    if (twoBefore < 0)
        return false;
    if (isMark(text[twoBefore]) || text[twoBefore] == ' ')
        return false;
    if (p < len - 1 && text[p] == ' ') {
        const char32_t next = reader.at(text, p + 1);
        if (next >= U'.' && next <= U'?')
            return false;
        if (next > 96 && QChar::toLower(next) == next)
            return false;
    }
    return true;
}

} // namespace

bool IsSentenceEnd(const QByteArray &text, qsizetype p, TCharReader &reader)
{
    return isSentenceEndIn(text, p, reader);
}

namespace {

// Finds sentence ends in one text from increasing start positions. The next place of each mark
// is kept between calls, so that a paragraph of many sentences is searched once, not once per
// sentence for a mark it never holds.
class TSentenceEnds
{
public:
    TSentenceEnds(QByteArrayView sentences, TCharReader &charReader)
        : text(sentences), reader(charReader)
    {}

    qsizetype next(qsizetype start)
    {
        qsizetype p = 0;
        for (TMark &mark : marks) {
            if (mark.at < 0 || (mark.at > 0 && mark.at < start))
                mark.at = indexFrom1(text, mark.needle, start);
            if (mark.at > 0 && (p == 0 || mark.at < p))
                p = mark.at;
        }
        // After a rejected mark only full stops are looked for.
        TMark &fullStop = marks[0];
        while (p != 0 && !isSentenceEndIn(text, p, reader)) {
            if (fullStop.at != 0 && fullStop.at <= p)
                fullStop.at = indexFrom1(text, fullStop.needle, p + 1);
            p = fullStop.at;
        }
        return p;
    }

private:
    struct TMark
    {
        const char *needle;
        qsizetype at; // position (from 1) of the next occurrence, 0 for none, -1 not searched
    };
    QByteArrayView text;
    TCharReader &reader;
    TMark marks[3] = {{". ", -1}, {"! ", -1}, {"? ", -1}};
};

} // namespace

qsizetype FindSentenceEnd(const QByteArray &text, qsizetype start, TCharReader &reader)
{
    return TSentenceEnds(text, reader).next(start);
}

TSegType SegTypeOfPiece(const QString &pieceType)
{
    // A page has thousands of pieces but a handful of types.
    static QHash<QString, TSegType> known;
    const auto hit = known.constFind(pieceType);
    if (hit != known.cend())
        return *hit;
    const TSegType type = classifyPieceType(pieceType);
    known.insert(pieceType, type);
    return type;
}

namespace {
TSegType classifyPieceType(const QString &pieceType)
{
    // In this order: the text value of an input is running text.
    const TPieceKind kind(pieceType);
    if (kind.isText())
        return ttPlainText;
    if (kind.mentionsTag() && !kind.isContentType() && !kind.isHtmlDirection())
        return ttTagText;
    if (kind.isInline())
        return ttCodeInline;
    return ttCode;
}
} // namespace

namespace {

// A line break tag standing alone in its piece ("<br>", "<BR>", white space around it).
bool isLineBreakTag(QByteArrayView piece)
{
    qsizetype from = 0;
    qsizetype to = piece.size();
    while (from < to && uchar(piece[from]) <= 32)
        ++from;
    while (to > from && uchar(piece[to - 1]) <= 32)
        --to;
    if (to - from != 4)
        return false;
    const char *c = piece.data() + from;
    return c[0] == '<' && (c[1] | 0x20) == 'b' && (c[2] | 0x20) == 'r' && c[3] == '>';
}

// What a piece type stands for, looked up once per distinct type: a page has hundreds of
// thousands of pieces but a handful of types, and each segment shares its type's label.
struct TPieceTypeInfo
{
    TSegType ttType;
    TInternedName sLabel;
};

} // namespace

namespace {

// The texts of sentences over several pieces, their parts joined by TAB, one after the other in
// blocks that the segments share: a page has such a sentence every few units, and a heap block
// of its own for each cost a header, its growth a part at a time and a squeeze at the end.
class TJoinedTexts
{
public:
    QByteArray join(const std::vector<QByteArrayView> &parts)
    {
        qsizetype size = qsizetype(parts.size()) - 1;
        for (const QByteArrayView part : parts)
            size += part.size();
        if (size <= 0)
            return {};
        if (iUsed + size > sBlock.size())
            startBlock(size);
        char *at = pBase + iUsed;
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k > 0)
                *at++ = '\t';
            if (!parts[k].isEmpty()) {
                std::memcpy(at, parts[k].data(), size_t(parts[k].size()));
                at += parts[k].size();
            }
        }
        // The block is written only through pBase, where no slice reaches: a slice of it that
        // is written to is copied, as any slice.
        QByteArray text = sharedSlice(sBlock, iUsed, size);
        iUsed += size;
        return text;
    }

private:
    void startBlock(qsizetype atLeast)
    {
        // Blocks double up to a megabyte: a small page takes a small one, a large page few.
        iNextSize = std::min<qsizetype>(iNextSize * 2, qsizetype(1) << 20);
        sBlock = QByteArray(std::max(atLeast, iNextSize), Qt::Uninitialized);
        pBase = sBlock.data();
        iUsed = 0;
    }

    QByteArray sBlock;
    char *pBase = nullptr;
    qsizetype iUsed = 0;
    qsizetype iNextSize = qsizetype(1) << 13;
};

// The parsed list, or with `unitsOnly` just its units (running text and attribute values): the
// document keeps only those, a page having a markup segment for every unit or two.
std::vector<TSeg> segment(const TPieceTable &pieces, const QString &charsetId,
                          ICancelCheck *cancelCheck, bool unitsOnly)
{
    std::vector<TSeg> parsed;
    TCancelPoint cancelPoint(cancelCheck);
    TCharReader reader(charsetId);
    const TInternedName charset(charsetId);
    // Between two sentences of one piece.
    static const QByteArray space(1, ' ');
    // Per type number of the table: a page has hundreds of thousands of pieces and a handful of
    // types.
    std::vector<TPieceTypeInfo> typeInfo(size_t(pieces.typeCount()));
    for (int id = 0; id < pieces.typeCount(); ++id) {
        const QString &type = pieces.typeName(quint16(id));
        typeInfo[size_t(id)] = TPieceTypeInfo{SegTypeOfPiece(type), TPieceKind(type).label()};
    }
    const auto infoOf = [&](qsizetype i) -> const TPieceTypeInfo & {
        return typeInfo[pieces.typeId(i)];
    };

    qsizetype most = 0;
    // The pieces of text without a mark that may end a sentence, which need no search (most
    // pieces of text are a few words between two tags); known when the marks are counted.
    std::vector<bool> markless;
    if (unitsOnly) {
        // At most a unit per piece of text or attribute value and one more per mark that may
        // end a sentence inside a piece: room for that once, so that the list never moves (a
        // long paragraph is one piece of many sentences). Room never used is never touched.
        markless.resize(size_t(pieces.size()));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const TSegType type = infoOf(i).ttType;
            if (type == ttTagText) {
                ++most;
            } else if (type == ttPlainText) {
                const qsizetype marks = countMarks(pieces.view(i));
                markless[size_t(i)] = marks == 0;
                most += 1 + marks;
            }
        }
    } else {
        // About one segment per piece, and a separator between sentences.
        most = pieces.size() + pieces.size() / 8;
    }
    parsed.reserve(size_t(most));
    // Written once from start to end: a large page's list is most of its first-touched memory.
    adviseHugePages(parsed.data(), most * qsizetype(sizeof(TSeg)));

    // Position in the whole parsed list, markup included.
    int position = 0;
    const auto add = [&](TSegType type, TSegIdList ids, const TPieceTypeInfo &info,
                         QByteArray text) {
        TSeg &seg = parsed.emplace_back();
        seg.sSegId = std::move(ids);
        seg.sTuId = position++;
        seg.ttType = type;
        seg.sInfo = info.sLabel;
        seg.sSrcEnc = charset;
        seg.sTgtEnc = charset;
        seg.setTexts(std::move(text));
    };
    const auto pieceSeg = [&](qsizetype i, const TPieceTypeInfo &info) {
        add(info.ttType, TSegIdList::ofPiece(int(i)), info, pieces[i]);
    };
    const auto pushMarkup = [&](qsizetype i, const TPieceTypeInfo &info) {
        if (unitsOnly)
            ++position;
        else
            pieceSeg(i, info);
    };

    // The sentence being gathered: one part per piece it covers. Its first part is kept as a
    // slice of the page, which is its text when it stays alone; two or more are joined.
    TJoinedTexts joined;
    const TPieceTypeInfo *pendingInfo = nullptr;
    QByteArray pendingFirst;
    std::vector<QByteArrayView> pendingParts;
    std::vector<int> pendingPieces;
    const auto flushPending = [&] {
        QByteArray text =
            pendingParts.size() == 1 ? std::move(pendingFirst) : joined.join(pendingParts);
        add(ttPlainText,
            TSegIdList::ofPieces(pendingPieces.data(), qsizetype(pendingPieces.size())),
            *pendingInfo, std::move(text));
        pendingInfo = nullptr;
        pendingFirst = QByteArray();
        pendingParts.clear();
        pendingPieces.clear();
    };

    for (qsizetype i = 0; i < pieces.size(); ++i) {
        cancelPoint.poll();
        const TPieceTypeInfo &info = infoOf(i);

        if (info.ttType == ttCode ||
            (info.ttType == ttCodeInline && isLineBreakTag(pieces.view(i)))) {
            if (pendingInfo)
                flushPending();
            pushMarkup(i, info);
            continue;
        }
        if (info.ttType == ttCodeInline) {
            pushMarkup(i, info);
            continue;
        }
        if (info.ttType == ttTagText) {
            pieceSeg(i, info);
            continue;
        }

        const QByteArray text = pieces[i];
        TSentenceEnds ends(text, reader);
        const bool searched = markless.empty() || !markless[size_t(i)];
        qsizetype start = 1;
        forever
        {
            cancelPoint.poll();
            const qsizetype e = searched ? ends.next(start) : 0;
            const qsizetype to = e > 0 ? e : text.size();
            qsizetype from = start - 1;
            qsizetype end = to;
            trimSpan(text, from, end);
            const QByteArrayView part(text.constData() + from, end - from);
            if (!pendingInfo) {
                pendingInfo = &info;
                pendingFirst =
                    from == 0 && end == text.size() ? text : sharedSlice(text, from, end - from);
            }
            // Each piece adds one part to a sentence: after a part comes its end or the piece's.
            pendingPieces.push_back(int(i));
            pendingParts.push_back(part);
            if (e == 0) {
                if (isSentenceEndIn(part, part.size(), reader))
                    flushPending();
                break;
            }
            flushPending();
            if (unitsOnly) {
                ++position;
            } else {
                TSegIdList ids = TSegIdList::ofPiece(int(i));
                add(ttCodeInline, std::move(ids), info, space);
            }
            start = e + 1;
        }
    }
    if (pendingInfo)
        flushPending();
    return parsed;
}

} // namespace

std::vector<TSeg> SegmentPieces(const TPieceTable &pieces, const QString &charsetId,
                                ICancelCheck *cancelCheck)
{
    return segment(pieces, charsetId, cancelCheck, false);
}

std::vector<TSeg> SegmentUnits(const TPieceTable &pieces, const QString &charsetId,
                               ICancelCheck *cancelCheck)
{
    return segment(pieces, charsetId, cancelCheck, true);
}

namespace {

// How ASCII bytes read in a charset. Decoding is stateless and by table (a lead byte among the
// ASCII codes would join two bytes into one character), so the codes in a row tell. Tables mark
// a code they lack with 0, so NUL, which a text seldom holds, is often read as "?".
enum TAsciiReading : signed char { arUnknown, arOther, arAsItself, arAsItselfButNul };

TAsciiReading asciiReading(TInternedName charset)
{
    // Per charset number, found once; two threads that find it at once find the same.
    static std::array<std::atomic<signed char>, 65536> known{};
    std::atomic<signed char> &slot = known[charset.id()];
    auto reading = TAsciiReading(slot.load(std::memory_order_relaxed));
    if (reading == arUnknown) {
        QByteArray ascii(128, '\0');
        for (int b = 0; b < 128; ++b)
            ascii[b] = char(b);
        tCharsets charsets;
        int fails = 0;
        const QString decoded = charsets.DecodeCharset(ascii, charset, fails);
        const QString expected = QString::fromLatin1(ascii);
        reading = decoded == expected                 ? arAsItself
                  : decoded.mid(1) == expected.mid(1) ? arAsItselfButNul
                                                      : arOther;
        slot.store(reading, std::memory_order_relaxed);
    }
    return reading;
}

} // namespace

bool IsAsciiIn(QByteArrayView bytes, TInternedName charset)
{
    const TAsciiReading reading = asciiReading(charset);
    if (reading != arAsItself && reading != arAsItselfButNul)
        return false;
    const bool nulApart = reading == arAsItselfButNul;
    // Eight bytes at a time: asked for every unit at loading and saving. A byte above 0x7F sets
    // its top bit; a zero byte sets it in word - 0x01..01 where the byte's own top bit is clear.
    constexpr quint64 kTops = 0x8080808080808080ull;
    constexpr quint64 kOnes = 0x0101010101010101ull;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        if (word & kTops)
            return false;
        if (nulApart && ((word - kOnes) & ~word & kTops))
            return false;
    }
    for (; i < size; ++i) {
        if (uchar(data[i]) >= 0x80 || (nulApart && data[i] == '\0'))
            return false;
    }
    return true;
}

QByteArray UnitTextUtf8(const QByteArray &bytes, TInternedName enc, tCharsets &charsets)
{
    static const TInternedName utf8(QStringLiteral("utf_8"));
    // Decoding ASCII that reads as itself, and encoding it again, gives the same bytes.
    if (IsAsciiIn(bytes, enc))
        return bytes;
    if (enc == utf8 && bytes.isValidUtf8())
        return bytes;
    return UnitTextUtf8(bytes, enc.toString(), charsets);
}

QByteArray UnitTextUtf8(const QByteArray &bytes, const QString &enc, tCharsets &charsets)
{
    // Decoding valid UTF-8 and encoding it again gives the same bytes.
    if (enc.compare(QLatin1String("utf_8"), Qt::CaseInsensitive) == 0 && bytes.isValidUtf8())
        return bytes;
    int fails = 0;
    return charsets.DecodeCharset(bytes, enc, fails).toUtf8();
}

QList<TPieceBytes> ReassembleUnitsUtf8(const std::vector<TSeg *> &units, tCharsets &charsets,
                                       bool tagged, const QList<bool> *rendered)
{
    // A piece's parts need not come from consecutive units: an attribute value inside a sentence
    // is a unit of its own, flushed before the sentence around it ends. So parts are gathered
    // per piece, in unit order, and rejoined at the end. TAB, the joining space and the spans
    // are ASCII, so the work is done on the UTF-8 bytes.
    QList<TPieceBytes> out;
    out.reserve(qsizetype(units.size()));
    std::vector<qsizetype> slot; // piece -> its entry in out, -1 for none yet
    QList<int> partCount;        // parts gathered so far, per entry
    for (const TSeg *unit : units) {
        const QByteArray text = UnitTextUtf8(unit->tgtText(), unit->sTgtEnc, charsets);
        const bool wrap = tagged && unit->ttType == ttPlainText;
        qsizetype lastEntry = -1;
        qsizetype from = 0;
        for (int k = 0;; ++k) {
            const qsizetype tab = text.indexOf('\t', from);
            const qsizetype to = tab < 0 ? text.size() : tab;
            // Most units lie in one piece: their text is their one part, not copied.
            QByteArray part = from == 0 && tab < 0 ? text : text.mid(from, to - from);
            const int id = TTransDoc::GetSegId(*unit, k);
            if (id < 0) {
                // More parts than pieces: the text joins the unit's last piece.
                if (lastEntry >= 0) {
                    appendToSlice(out[lastEntry].sText, ' ');
                    appendToSlice(out[lastEntry].sText, part);
                }
            } else {
                if (size_t(id) >= slot.size())
                    slot.resize(size_t(id) + 1 + slot.size() / 2, -1);
                const qsizetype found = slot[size_t(id)];
                const qsizetype entry = found < 0 ? out.size() : found;
                const int partNo = found < 0 ? 0 : partCount[entry];
                if (wrap && (!rendered || rendered->value(id))) {
                    part = "<span id=\"tl" + QByteArray::number(id) + '_' +
                           QByteArray::number(partNo) + "\">" + part + "</span>";
                }
                if (found < 0) {
                    slot[size_t(id)] = entry;
                    out.append(TPieceBytes{id, part, unit->ttType == ttTagText});
                    partCount.append(1);
                } else {
                    appendToSlice(out[entry].sText, ' ');
                    appendToSlice(out[entry].sText, part);
                    ++partCount[entry];
                }
                lastEntry = entry;
            }
            if (tab < 0)
                break;
            from = tab + 1;
        }
    }
    return out;
}

QList<TPieceText> ReassembleUnits(const std::vector<TSeg *> &units, tCharsets &charsets,
                                  bool tagged, const QList<bool> *rendered)
{
    QList<TPieceText> out;
    for (const TPieceBytes &piece : ReassembleUnitsUtf8(units, charsets, tagged, rendered))
        out.append(TPieceText{piece.iPiece, QString::fromUtf8(piece.sText), piece.bTagText});
    return out;
}

int FindTuIn(const std::vector<TSeg *> &units, QString sId, int iSentence)
{
    if (sId.isEmpty())
        return -1;
    // Bracketed, so that piece 7 does not match a unit covering piece 17.
    if (!sId.startsWith(QLatin1Char('[')))
        sId = QLatin1Char('[') + sId + QLatin1Char(']');
    for (size_t i = 0; i < units.size(); ++i) {
        if (!units[i]->sSegId.lists(sId))
            continue;
        if (iSentence <= 0)
            return int(i);
        --iSentence;
    }
    return -1;
}

} // namespace tl
