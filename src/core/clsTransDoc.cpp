/*
 * Keeps the counts, segment ids and per-unit texts of an open document. buildUnits walks the
 * parsed segments, takes running text and tag text as units and sums their word and character
 * counts. The counts come from TUnitCounter, which reads bytes through a per-charset table of byte
 * kinds and decodes only when a table cannot decide. WriteTgtText keeps those totals current by
 * the difference of one unit's counts. TSegIdList packs a segment's piece numbers into 64 bits or
 * points to a heap record, deep-copying that record on copy and handing it over on move.
 */
#include "clsTransDoc.h"

#include "clsCharsets.h"
#include "clsFiles.h"
#include "clsHtmlEntities.h"
#include "clsParserCsv.h"
#include "clsWebText.h"
#include "libFileKinds.h"
#include "libCancel.h"
#include "libHtml.h"
#include "libSentences.h"
#include "libStrings.h"

#include <QMutex>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tl {

namespace {

// Counting runs on the GUI thread only; one converter serves it.
tCharsets &countingCharsets()
{
    static tCharsets charsets;
    return charsets;
}

// How the word count reads each byte value of a charset on its own (TWordCharKind): a text of
// bytes that each read so is counted without decoding it.
struct TByteKinds
{
    // Indexed by byte value; wkInContext marks a byte whose kind needs the bytes around it.
    std::array<quint8, 256> aKinds{};
};

// Decodes each byte alone: a byte giving exactly one character gets that character's kind, any
// other result gets wkInContext. singles holds one character per byte, with U+D800 standing in for
// the rest, so that it lines up with the decoding of all 256 bytes at once.
TByteKinds makeByteKinds(TInternedName charset)
{
    tCharsets charsets;
    const QString &id = charset.toString();
    int fails = 0;
    QByteArray all(256, '\0');
    QString singles;
    TByteKinds kinds;
    for (int b = 0; b < 256; ++b) {
        all[b] = char(b);
        const QString one = charsets.DecodeCharset(QByteArray(1, char(b)), id, fails);
        kinds.aKinds[size_t(b)] = one.size() == 1 ? WordCharKind(one[0].unicode()) : wkInContext;
        singles += one.size() == 1 ? one : QString(QChar(0xD800));
    }
    // Decoding is by table and stateless: a charset whose 256 codes in a row read as each code
    // alone reads every text byte by byte. Others (UTF-8, double-byte charsets) lead with a byte
    // above 0x7F only, so their ASCII bytes read alone, when the 128 codes in a row say so.
    const bool utf8 = id.compare(QLatin1String("utf_8"), Qt::CaseInsensitive) == 0;
    // UTF-8 takes this path whatever the comparison gives. For a double-byte charset the run of
    // 256 bytes pairs high bytes into characters, so it differs from singles. If the first 128
    // still match, only bytes 128-255 become wkInContext; otherwise all 256 do.
    if (utf8 || charsets.DecodeCharset(all, id, fails) != singles) {
        const bool asciiAlone =
            charsets.DecodeCharset(all.first(128), id, fails) == singles.first(128);
        for (int b = asciiAlone ? 128 : 0; b < 256; ++b)
            kinds.aKinds[size_t(b)] = wkInContext;
    }
    return kinds;
}

// One table per charset number, made when first asked for; a document's units share a few.
const TByteKinds &byteKindsOf(TInternedName charset)
{
    // The map is shared between threads, so the mutex guards it. Each table lives on the heap
    // behind its unique_ptr, so a reference handed out stays valid when the map rehashes.
    static QMutex lock;
    static std::unordered_map<quint16, std::unique_ptr<const TByteKinds>> known;
    const QMutexLocker locker(&lock);
    auto &slot = known[charset.id()];
    if (!slot)
        slot = std::make_unique<const TByteKinds>(makeByteKinds(charset));
    return *slot;
}

// Counts units, keeping the table of the charset it last counted in.
class TUnitCounter
{
public:
    // charcount is the byte count, not the character count. A negative result from a faster way
    // means it could not decide, and the count falls through to the next way, ending in a full
    // decode.
    void count(const QByteArray &bytes, TInternedName enc, int &wordcount, int &charcount)
    {
        charcount = int(bytes.size());
        if (bytes.isEmpty()) {
            wordcount = 0;
            return;
        }
        // vKinds is checked first because a default lastEnc may equal enc before any table was
        // fetched.
        if (!vKinds || enc != lastEnc) {
            vKinds = &byteKindsOf(enc);
            lastEnc = enc;
        }
        // Most units of most pages read byte by byte: ASCII, or a single-byte charset.
        wordcount = WordCountOfBytes(bytes, vKinds->aKinds.data());
        if (wordcount >= 0)
            return;
        static const TInternedName utf8(QStringLiteral("utf_8"));
        if (enc == utf8) {
            wordcount = WordCountUtf8(bytes);
            if (wordcount >= 0)
                return;
        }
        // Otherwise in the decoded text, so that a byte of a multi-byte character is never
        // taken for a separator.
        int fails = 0;
        wordcount = WordCount(countingCharsets().DecodeCharset(bytes, enc, fails));
    }

private:
    TInternedName lastEnc;
    const TByteKinds *vKinds = nullptr;
};

// A fresh counter per call keeps no table between calls. buildUnits holds one counter for the
// whole document instead.
void countText(const QByteArray &bytes, TInternedName enc, int &wordcount, int &charcount)
{
    TUnitCounter().count(bytes, enc, wordcount, charcount);
}

} // namespace

// A page has a segment every 10 to 20 bytes: their size is most of a document's memory.
static_assert(sizeof(TSegIdList) <= 8);
static_assert(sizeof(TSeg) <= 56);

// "" gives the empty list, "7" gives ofRow(7), and "[12][14]" is stripped to "12][14", split on
// "][" and becomes ofPieces({12, 14}). The round trip keeps the text exact: "07" parses as 7, but
// 7 writes as "7", so "07" is held as Text. "[]" has an empty field that fails toInt and is held
// as Text too.
TSegIdList::TSegIdList(const QString &text)
{
    if (text.isEmpty())
        return;
    // Numbers in the forms this list writes; anything else is kept as it was given.
    bool ok = !text.startsWith(QLatin1Char('['));
    if (ok) {
        const int row = text.toInt(&ok);
        if (ok)
            *this = ofRow(row);
    } else {
        ok = text.endsWith(QLatin1Char(']'));
        std::vector<int> pieces;
        for (const QStringView field : QStringView(text).sliced(1).chopped(1).split(u"][")) {
            if (!ok)
                break;
            pieces.push_back(field.toInt(&ok));
        }
        if (ok)
            *this = ofPieces(pieces.data(), qsizetype(pieces.size()));
    }
    if (!ok || toString() != text)
        *this = held(THeld{TForm::Text, {}, text});
}

// In-place bits are copied as they are; a held list gets its own THeld, so each list owns and
// deletes only its own.
TSegIdList::TSegIdList(const TSegIdList &other) : iBits(other.iBits)
{
    if (other.isHeld())
        iBits = quint64(reinterpret_cast<quintptr>(new THeld(other.heldList())));
}

// The source is left empty (0), so its destructor frees nothing.
TSegIdList::TSegIdList(TSegIdList &&other) noexcept : iBits(other.iBits)
{
    other.iBits = 0;
}

// Copying first and then moving leaves this list unchanged if the copy throws.
TSegIdList &TSegIdList::operator=(const TSegIdList &other)
{
    if (this != &other) {
        TSegIdList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TSegIdList &TSegIdList::operator=(TSegIdList &&other) noexcept
{
    if (this != &other) {
        release();
        iBits = other.iBits;
        other.iBits = 0;
    }
    return *this;
}

TSegIdList::~TSegIdList()
{
    release();
}

// Resetting to 0 makes a second release do nothing.
void TSegIdList::release()
{
    if (isHeld())
        delete &heldList();
    iBits = 0;
}

TSegIdList TSegIdList::inPlace(TForm form, int first)
{
    TSegIdList list;
    // Bit 0 marks the list as in place, and bits 1-2 take the form (Piece 1, Row 2, Steps 3). The
    // number goes through quint32 so that a negative number keeps its 32 bits. Example: ofRow(7) =
    // 1 | 2<<1 | 7<<32 = 0x0000000700000005.
    list.iBits = 1 | quint64(form) << 1 | quint64(quint32(first)) << 32;
    return list;
}

TSegIdList TSegIdList::held(THeld list)
{
    TSegIdList ids;
    // A THeld's alignment leaves bit 0 of its address clear, which is what tells a held list from
    // an in-place one.
    ids.iBits = quint64(reinterpret_cast<quintptr>(new THeld(std::move(list))));
    return ids;
}

TSegIdList::TForm TSegIdList::form() const
{
    if (iBits == 0)
        return TForm::Empty;
    if (iBits & 1)
        return TForm((iBits >> 1) & 3);
    return heldList().eForm;
}

TSegIdList TSegIdList::ofPiece(int piece)
{
    return inPlace(TForm::Piece, piece);
}

TSegIdList TSegIdList::ofRow(int row)
{
    return inPlace(TForm::Row, row);
}

TSegIdList TSegIdList::ofPieces(const int *pieces, qsizetype count)
{
    if (count <= 0)
        return TSegIdList();
    if (count == 1)
        return ofPiece(pieces[0]);
    // Steps are used only for at most five steps, each 1 to 31. Example: {12, 14, 19} gives first
    // 12, stepCount 2 in bits 3-5, step 2 in bits 6-10 and step 5 in bits 11-15. Equal, falling or
    // wider steps go to the heap as Pieces. Each step is computed in 64 bits so that far-apart
    // ints cannot overflow.
    bool steps = count - 1 <= kMostSteps;
    for (qsizetype k = 1; steps && k < count; ++k) {
        const qint64 step = qint64(pieces[k]) - pieces[k - 1];
        steps = step >= 1 && step <= kLargestStep;
    }
    if (!steps)
        return held(THeld{TForm::Pieces, std::vector<int>(pieces, pieces + count), {}});
    TSegIdList list = inPlace(TForm::Steps, pieces[0]);
    list.iBits |= quint64(count - 1) << 3;
    for (qsizetype k = 1; k < count; ++k)
        list.iBits |= quint64(pieces[k] - pieces[k - 1]) << (6 + kStepBits * (k - 1));
    return list;
}

// Row and Text count no parts: their numbers are read from the text in piece().
int TSegIdList::partCount() const
{
    switch (form()) {
    case TForm::Piece:
        return 1;
    case TForm::Steps:
        return stepCount() + 1;
    case TForm::Pieces:
        return int(heldList().aPieces.size());
    case TForm::Empty:
    case TForm::Row:
    case TForm::Text:
        break;
    }
    return 0;
}

// If either side is Row or Text, the texts are joined and parsed again: "[3]" + "7" gives "[3]7",
// which is kept as Text. Otherwise the pieces are gathered and re-encoded, so [12] + [14] becomes
// Steps.
void TSegIdList::append(const TSegIdList &other)
{
    const TForm mine = form();
    const TForm theirs = other.form();
    if (mine == TForm::Text || theirs == TForm::Text || mine == TForm::Row ||
        theirs == TForm::Row) {
        *this = TSegIdList(toString() + other.toString());
        return;
    }
    if (theirs == TForm::Empty)
        return;
    if (mine == TForm::Empty) {
        *this = other;
        return;
    }
    std::vector<int> pieces;
    const int myParts = partCount();
    const int theirParts = other.partCount();
    pieces.reserve(size_t(myParts + theirParts));
    for (int k = 0; k < myParts; ++k)
        pieces.push_back(piece(k));
    for (int k = 0; k < theirParts; ++k)
        pieces.push_back(other.piece(k));
    *this = ofPieces(pieces.data(), qsizetype(pieces.size()));
}

int TSegIdList::piece(int part) const
{
    switch (form()) {
    case TForm::Empty:
        return -1;
    case TForm::Piece:
        return part == 0 ? first() : -1;
    // Adds the steps up to the part asked for: part 2 of 12/+2/+5 is 19.
    case TForm::Steps: {
        if (part < 0 || part > stepCount())
            return -1;
        int at = first();
        for (int k = 0; k < part; ++k)
            at += step(k);
        return at;
    }
    case TForm::Pieces: {
        const std::vector<int> &pieces = heldList().aPieces;
        return part >= 0 && size_t(part) < pieces.size() ? pieces[size_t(part)] : -1;
    }
    case TForm::Row:
    case TForm::Text:
        break;
    }
    // Row and Text read field part + 1 of the text through BracketField; a field that is not a
    // number gives -1.
    bool ok = false;
    const int id = BracketField(toString(), part + 1).toInt(&ok);
    return ok ? id : -1;
}

// A numbers form checked against a single bracketed piece compares numbers without building the
// text. Anything else falls back to a substring search in the text form.
bool TSegIdList::lists(const QString &bracketed) const
{
    const TForm mine = form();
    if (mine != TForm::Row && mine != TForm::Text) {
        const TSegIdList one(bracketed);
        if (one.form() == TForm::Piece) {
            const int parts = partCount();
            for (int k = 0; k < parts; ++k) {
                if (piece(k) == one.first())
                    return true;
            }
            return false;
        }
    }
    return toString().contains(bracketed);
}

QString TSegIdList::toString() const
{
    switch (form()) {
    case TForm::Empty:
        return QString();
    case TForm::Row:
        return QString::number(first());
    case TForm::Text:
        return heldList().sText;
    case TForm::Piece:
    case TForm::Steps:
    case TForm::Pieces:
        break;
    }
    // Example: Steps 12/+2/+5 writes "[12][14][19]".
    QString text;
    const int parts = partCount();
    for (int k = 0; k < parts; ++k)
        text += QLatin1Char('[') + QString::number(piece(k)) + QLatin1Char(']');
    return text;
}

void TSeg::Clear()
{
    *this = TSeg();
}

// A segment without its own target is given the old source as its target before the source
// changes, so the target keeps its bytes.
void TSeg::setSrcText(QByteArray text)
{
    if (!vTgtBytes.get())
        vTgtBytes.set(sSrcBytes);
    sSrcBytes = std::move(text);
}

void TSeg::WordCountSrc(int &wordcount, int &charcount) const
{
    countText(srcText(), sSrcEnc, wordcount, charcount);
}

void TSeg::WordCountTgt(int &wordcount, int &charcount) const
{
    countText(tgtText(), sTgtEnc, wordcount, charcount);
}

TTransDoc::TTransDoc()
    : sDefaultEncoding(QStringLiteral("8859_1")), charsets(std::make_unique<tCharsets>()),
      vHtmlEntities(std::make_unique<THtmlEntities>(esBasic | esLatin1 | esExtended))
{
    // Clear sets every field it resets; the two paths are set afterwards, since Clear leaves the
    // backup folder as it is.
    Clear();
    sBackupFolder = Files().sUserDataFolder + QStringLiteral("Backup");
    sRealtimeFile = Files().sUserDataFolder + QStringLiteral("realtime.htm");
}

TTransDoc::~TTransDoc() = default;

void TTransDoc::Clear()
{
    docCsv.reset();
    docHtml.reset();
    sDocFilename.clear();
    sBackupFileName.clear();
    dtDocType = dtEmpty;
    iSrcWordCount = iTgtWordCount = iSrcCharCount = iTgtCharCount = 0;
    bSrcFromBackup = false;
    QString version, build;
    const TFiles &files = Files();
    sAppName = files.sExeStem + QLatin1Char(' ') + files.GetAppVersion(version, build, true);
    // The backup folder stays: whoever opens a page may have chosen where its backups go (a
    // page of a shared project keeps them in the project), and LoadFromFile begins here.
    // Freeing a document of a million segments takes a while: the window gets its turns.
    TCancelPoint cancelPoint(vCancelCheck, 4096);
    // The unit pointers go first, since they point into oblParsedDoc. Segments are then dropped
    // one at a time, so that the window gets its turn between them.
    oblTUs.clear();
    while (!oblParsedDoc.empty()) {
        oblParsedDoc.pop_back();
        cancelPoint.yield();
    }
    sLastError.clear();
}

bool TTransDoc::SupportsFileType(const QString &filename)
{
    return isTranslatableFile(filename);
}

const TSeg *TTransDoc::unit(int index) const
{
    return inRange(index) ? oblTUs[size_t(index)] : nullptr;
}

TSegStatus TTransDoc::ReadSegStatus(int index) const
{
    return inRange(index) ? oblTUs[size_t(index)]->ssStatus : statUntranslated;
}

void TTransDoc::WriteSegStatus(int index, TSegStatus segStatus)
{
    if (inRange(index))
        oblTUs[size_t(index)]->ssStatus = segStatus;
}

// The totals change by the difference of this unit's counts, without a recount. Example: a target
// of 3 words replaced by one of 5 adds 2. The stored target is always UTF-8 and tagged utf_8.
void TTransDoc::WriteTgtText(int index, const QString &text)
{
    if (!inRange(index))
        return;
    TSeg &seg = *oblTUs[size_t(index)];
    int wordsBefore, charsBefore, wordsAfter, charsAfter;
    seg.WordCountTgt(wordsBefore, charsBefore);
    seg.setTgtText(text.toUtf8());
    static const TInternedName utf8(QStringLiteral("utf_8"));
    seg.sTgtEnc = utf8;
    seg.WordCountTgt(wordsAfter, charsAfter);
    iTgtWordCount += wordsAfter - wordsBefore;
    iTgtCharCount += charsAfter - charsBefore;
}

// An out-of-range index gives unit 0's charset; an empty document gives an empty string.
QString TTransDoc::ReadSrcEncoding(int index) const
{
    if (oblTUs.empty())
        return {};
    return oblTUs[size_t(inRange(index) ? index : 0)]->sSrcEnc;
}

void TTransDoc::WriteSrcEncoding(int index, const QString &encoding)
{
    if (inRange(index))
        oblTUs[size_t(index)]->sSrcEnc = encoding;
}

void TTransDoc::WriteSrcEncodingAll(const QString &encoding)
{
    for (int i = 0; i < SegCount(); ++i)
        WriteSrcEncoding(i, encoding);
}

QString TTransDoc::GetSegIdList(int index) const
{
    return inRange(index) ? oblTUs[size_t(index)]->sSegId.toString() : QString();
}

// tabCount serves as the part index: the piece of the part after that many TABs.
int TTransDoc::GetSegId(const TSeg &seg, int tabCount)
{
    return seg.sSegId.piece(tabCount);
}

int TTransDoc::GetSegId(int index, int tabCount) const
{
    return inRange(index) ? GetSegId(*oblTUs[size_t(index)], tabCount) : -1;
}

int TTransDoc::FindTu(QString sId, int iSentence) const
{
    return FindTuIn(oblTUs, std::move(sId), iSentence);
}

QString TTransDoc::decodeForDisplay(const QByteArray &bytes, const QString &enc)
{
    int fails = 0;
    const QString text = charsets->DecodeCharset(bytes, enc, fails);
    // Entity references are resolved for pages only; CSV texts are shown as decoded.
    return dtDocType == dtHtml ? vHtmlEntities->UnEscape(text) : text;
}

QString TTransDoc::DisplaySrcText(int index)
{
    const TSeg *seg = unit(index);
    return seg ? decodeForDisplay(seg->srcText(), seg->sSrcEnc) : QString();
}

QString TTransDoc::DisplayTgtText(int index)
{
    const TSeg *seg = unit(index);
    return seg ? decodeForDisplay(seg->tgtText(), seg->sTgtEnc) : QString();
}

// Compared with the displayed text, so re-entering the same text neither writes it nor marks the
// unit translated. Pages get markup characters escaped again, because the display had entities
// resolved.
bool TTransDoc::EditTgtText(int index, const QString &text)
{
    if (!inRange(index) || text == DisplayTgtText(index))
        return false;
    WriteTgtText(index, dtDocType == dtHtml ? HtmlEscapeBasic(text) : text);
    WriteSegStatus(index, statTranslated);
    return true;
}

void TTransDoc::DocToTable(ITextTable &table, int numCol, int srcCol, int tgtCol, int infoCol)
{
    // An empty document still gets 50 blank rows. Otherwise row 0 is the header and unit k goes in
    // row k + 1, which the number column shows.
    if (oblTUs.empty()) {
        table.setRowCount(50);
        return;
    }
    table.setRowCount(SegCount() + 1);
    for (int k = 0; k < SegCount(); ++k) {
        const int r = k + 1;
        if (numCol >= 0)
            table.setCell(numCol, r, QString::number(r));
        if (infoCol >= 0)
            table.setCell(infoCol, r, oblTUs[size_t(k)]->sInfo);
        if (srcCol >= 0)
            table.setCell(srcCol, r, DisplaySrcText(k));
        if (tgtCol >= 0)
            table.setCell(tgtCol, r, DisplayTgtText(k));
    }
}

// Only ttPlainText and ttTagText segments become units. Their pointers stay valid only while
// oblParsedDoc is not resized, so the units are rebuilt after each parse. The four totals restart
// from 0 here.
void TTransDoc::buildUnits()
{
    oblTUs.clear();
    oblTUs.reserve(oblParsedDoc.size());
    iSrcWordCount = iTgtWordCount = iSrcCharCount = iTgtCharCount = 0;
    // Counting decodes every text: asked more often than the scanner's tokens.
    TCancelPoint cancelPoint(vCancelCheck, 256);
    TUnitCounter counter;
    for (TSeg &seg : oblParsedDoc) {
        if (seg.ttType != ttPlainText && seg.ttType != ttTagText)
            continue;
        cancelPoint.poll();
        oblTUs.push_back(&seg);
        int words, chars;
        counter.count(seg.srcText(), seg.sSrcEnc, words, chars);
        iSrcWordCount += words;
        iSrcCharCount += chars;
        // A unit fresh from the page has its source as its target: counted once.
        if (seg.hasOwnTarget() || seg.sTgtEnc != seg.sSrcEnc)
            counter.count(seg.tgtText(), seg.sTgtEnc, words, chars);
        iTgtWordCount += words;
        iTgtCharCount += chars;
    }
}

} // namespace tl
