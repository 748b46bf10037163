#pragma once

#include "libInternedName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tl {

class tCharsets;
class THtmlEntities;
class tWebText;
class TParserCsv;
class TStatusFile;
class IHtmlErrorHandler;
class ICancelCheck;

enum TDocType { dtEmpty, dtCsv, dtHtml };

enum TSegType : quint8 { ttEmpty, ttPlainText, ttTagText, ttCode, ttCodeInline, ttScript };

// Stored as its ordinal (0-3) wherever it is written out.
enum TSegStatus : quint8 { statUntranslated, statTranslated, statProtected, statPartial };

// The pieces a segment covers: for a page one number per part ("[12][14]" as text), for a CSV
// file the row ("7"). Numbers are kept as numbers, in eight bytes: a page has a segment every
// few bytes, and a text per segment cost more than the segment. Most segments cover one piece;
// a sentence over a few pieces keeps them in place too, as small steps from its first piece (a
// sentence's pieces follow one another closely). Other lists of numbers are held on the heap;
// a text in any other form is kept as given.
class TSegIdList
{
public:
    TSegIdList() = default;
    // From the text form.
    TSegIdList(const QString &text);
    TSegIdList(const TSegIdList &other);
    TSegIdList(TSegIdList &&other) noexcept;
    TSegIdList &operator=(const TSegIdList &other);
    TSegIdList &operator=(TSegIdList &&other) noexcept;
    ~TSegIdList();
    static TSegIdList ofPiece(int piece);
    static TSegIdList ofRow(int row);
    // The pieces pieces[0 .. count), in that order.
    static TSegIdList ofPieces(const int *pieces, qsizetype count);

    // The parts of `other` after this one's.
    void append(const TSegIdList &other);
    // The piece of part `part` (from 0), -1 when there is none.
    int piece(int part) const;
    // Whether the list names the piece written as `bracketed` ("[7]").
    bool lists(const QString &bracketed) const;
    bool isEmpty() const { return iBits == 0; }
    QString toString() const;
    operator QString() const { return toString(); }
    bool operator==(const TSegIdList &other) const { return toString() == other.toString(); }

private:
    // Steps: each piece after the first is 1 to kLargestStep past the one before it.
    enum class TForm : quint8 { Empty, Piece, Row, Steps, Pieces, Text };
    static constexpr int kMostSteps = 5;
    static constexpr int kStepBits = 5;
    static constexpr int kLargestStep = (1 << kStepBits) - 1;
    // A list held on the heap: numbers that do not fit in place, or a text.
    struct THeld
    {
        TForm eForm;
        std::vector<int> aPieces;
        QString sText;
    };

    static TSegIdList inPlace(TForm form, int first);
    static TSegIdList held(THeld list);
    TForm form() const;
    int first() const { return int(qint32(quint32(iBits >> 32))); }
    int stepCount() const { return int((iBits >> 3) & 7); }
    int step(int k) const { return int((iBits >> (6 + kStepBits * k)) & kLargestStep); }
    const THeld &heldList() const { return *reinterpret_cast<const THeld *>(iBits); }
    bool isHeld() const { return iBits != 0 && (iBits & 1) == 0; }
    void release();
    // The number of parts of a numbers form.
    int partCount() const;

    // Bit 0 set: the list in place - bits 1-2 its form (Piece, Row or Steps), bits 3-5 the
    // number of steps, bits 6-30 up to five steps of five bits, bits 32-63 the first piece or
    // the row. Otherwise the address of a THeld, or 0 for the empty list.
    quint64 iBits = 0;
};

// A segment's own copy of a text, held apart: most segments never get one.
class TOwnedBytes
{
public:
    TOwnedBytes() = default;
    TOwnedBytes(const TOwnedBytes &other)
        : pBytes(other.pBytes ? std::make_unique<QByteArray>(*other.pBytes) : nullptr)
    {}
    TOwnedBytes(TOwnedBytes &&) noexcept = default;
    TOwnedBytes &operator=(const TOwnedBytes &other)
    {
        if (this != &other)
            pBytes = other.pBytes ? std::make_unique<QByteArray>(*other.pBytes) : nullptr;
        return *this;
    }
    TOwnedBytes &operator=(TOwnedBytes &&) noexcept = default;

    const QByteArray *get() const { return pBytes.get(); }
    void set(QByteArray bytes)
    {
        if (pBytes)
            *pBytes = std::move(bytes);
        else
            pBytes = std::make_unique<QByteArray>(std::move(bytes));
    }
    void reset() { pBytes.reset(); }

private:
    std::unique_ptr<QByteArray> pBytes;
};

// One segment: a piece of a page (running text cut into sentences, an attribute value, markup)
// or a row of a CSV file. Texts are byte strings in the charset named beside them; a segment that
// covers several pieces holds one TAB-separated part per piece listed in sSegId.
// A segment's target is its source's bytes until a target is set: markup is never translated,
// and a unit fresh from the page holds its source as its target.
class TSeg
{
public:
    TSegIdList sSegId; // pages: "[12][14]"; CSV: the row number
    int sTuId = -1;    // position in the parsed list, markup segments included
    TSegType ttType = ttEmpty;
    TSegStatus ssStatus = statUntranslated;
    TInternedName sInfo; // kind label shown in the grid: "text", "img", "title" ...
    TInternedName sSrcEnc;
    TInternedName sTgtEnc;

    const QByteArray &srcText() const { return sSrcBytes; }
    const QByteArray &tgtText() const
    {
        const QByteArray *own = vTgtBytes.get();
        return own ? *own : sSrcBytes;
    }
    // Source and target both `text`, as on a fresh segment.
    void setTexts(QByteArray text)
    {
        sSrcBytes = std::move(text);
        vTgtBytes.reset();
    }
    // The source alone: the target keeps its bytes.
    void setSrcText(QByteArray text);
    void setTgtText(QByteArray text) { vTgtBytes.set(std::move(text)); }
    // Whether a target was set apart from the source.
    bool hasOwnTarget() const { return vTgtBytes.get() != nullptr; }

    void Assign(const TSeg &seg) { *this = seg; }
    void Clear();
    bool IsEmpty() const { return ttType == ttEmpty; }
    void WordCountSrc(int &wordcount, int &charcount) const;
    void WordCountTgt(int &wordcount, int &charcount) const;

private:
    QByteArray sSrcBytes;
    TOwnedBytes vTgtBytes;
};

// Receives the document's translation units for display: row 0 is the header, row r shows unit
// r - 1. The editor's grid and the command-line front end implement it.
class ITextTable
{
public:
    virtual ~ITextTable() = default;
    virtual void setRowCount(int rows) = 0;
    virtual void setCell(int col, int row, const QString &text) = 0;
};

// The open file - a web page or a CSV file - as its parsed list of segments and the translation
// units the translator works on, with loading, saving, backups and status files.
class TTransDoc
{
public:
    TTransDoc();
    ~TTransDoc();
    TTransDoc(const TTransDoc &) = delete;
    TTransDoc &operator=(const TTransDoc &) = delete;

    QString sDocFilename;
    TDocType dtDocType = dtEmpty;
    QString sDefaultEncoding;
    int iSrcWordCount = 0;
    int iTgtWordCount = 0;
    int iSrcCharCount = 0;
    int iTgtCharCount = 0;
    QString sAppName;
    QString sBackupFolder;
    QString sBackupFileName;
    bool bSrcFromBackup = false;
    bool bSilent = false;
    // Text that a page marks translate="no" (or class "notranslate") is kept as protected markup
    // instead of being offered as units; applies to pages opened from then on.
    bool bKeepNoTranslate = true;
    // The live-view copy; a save to exactly this path is a preview save.
    QString sRealtimeFile;
    // Asked whether to go on when a page holds faulty HTML; without one the load fails.
    IHtmlErrorHandler *vHtmlErrorHandler = nullptr;
    // Asked now and then while a file is read, so that a window can stop a long load; a load
    // it stops raises TCancelled and leaves the document to be cleared.
    ICancelCheck *vCancelCheck = nullptr;

    void Clear();
    // Whether the file is of a kind the document opens: its exact extension is in the one list
    // of file kinds.
    static bool SupportsFileType(const QString &filename);

    // Throws TError (message possibly empty, after the translator cancelled) on failure.
    bool LoadFromFile(const QString &filename);
    // False when the page could not be written; LastError() tells why.
    bool SaveToFile(const QString &filename, const QString &encoding, bool bTaggedPreview);
    bool RecoverOriginalFromBackup();
    void DocToTable(ITextTable &table, int numCol, int srcCol, int tgtCol, int infoCol);
    QString LastError() const;

    int SegCount() const { return int(oblTUs.size()); }
    TSegStatus ReadSegStatus(int index) const;
    void WriteSegStatus(int index, TSegStatus segStatus);
    void WriteTgtText(int index, const QString &text);
    QString ReadSrcEncoding(int index) const;
    void WriteSrcEncoding(int index, const QString &encoding);
    void WriteSrcEncodingAll(const QString &encoding);
    QString GetSegIdList(int index) const;
    static int GetSegId(const TSeg &seg, int tabCount);
    int GetSegId(int index, int tabCount) const;
    int FindTu(QString sId, int iSentence) const;

    // The unit's texts as the grid shows them: decoded, and for pages with entity references
    // resolved; TABs stay where markup stands.
    QString DisplaySrcText(int index);
    QString DisplayTgtText(int index);
    // Stores a target as the editor does: escapes markup characters for pages, writes it and
    // marks the unit translated when the text changed. True when it changed.
    bool EditTgtText(int index, const QString &text);

    const TSeg *unit(int index) const;
    // The segments the document keeps: a page's units (running text and attribute values, in
    // page order; its markup stays in the pieces of webText()), a CSV file's rows.
    const std::vector<TSeg> &parsedDoc() const { return oblParsedDoc; }
    tWebText *webText() const { return docHtml.get(); }
    TParserCsv *csv() const { return docCsv.get(); }
    tCharsets &charsetsObj() { return *charsets; }

private:
    bool inRange(int index) const { return index >= 0 && index < SegCount(); }
    QString decodeForDisplay(const QByteArray &bytes, const QString &enc);
    void loadCsv(const QString &filename);
    void loadPage(const QString &filename);
    std::unique_ptr<tWebText> makeReader(const QString &defaultEncoding) const;
    bool backupFolderIsOurs() const;
    bool restoreFromBackup(const QString &filename, const QByteArray &pageBytes,
                           const QString &sourceId, const TStatusFile &status, bool shortPhrases);
    void restoreByText(const TStatusFile &status);
    void buildUnits();
    bool saveCsv(const QString &filename);
    bool savePage(const QString &filename, bool bTaggedPreview);
    QString makeSourceId(const QString &filename) const;

    std::unique_ptr<tCharsets> charsets;
    std::unique_ptr<THtmlEntities> vHtmlEntities;
    // A page has a markup piece for every unit or two: only the units are kept as segments.
    std::vector<TSeg> oblParsedDoc;
    // The units are segments of oblParsedDoc itself, which does not change while they exist.
    std::vector<TSeg *> oblTUs;
    std::unique_ptr<TParserCsv> docCsv;
    std::unique_ptr<tWebText> docHtml;
    QString sLastError;
};

} // namespace tl
