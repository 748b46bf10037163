#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "libPieceTable.h"

#include <functional>
#include <memory>

namespace tl {

class tCharsets;
class ICancelCheck;
class TReassembly;

// The scanner's state, kept in tWebText::xError: still running, or why it stopped or complained.
enum TScanError : int {
    ScanRunning = 0,
    ScanEndOfText = 1,
    ScanFaultyTag = 2,     // a ">" inside quotes, with markup and a line break: a string not closed
    ScanOpenBlock = 5,     // a comment, script, style or server block without its end marker
    ScanMarkupInValue = 9, // "<" and ">" inside an attribute value
};

// What the translator is shown when a page holds faulty HTML: the excerpt around the faulty tag,
// split so that the window can colour the faulty stretch and the marker.
struct THtmlErrorReport
{
    int iError = 0;  // ScanFaultyTag or ScanMarkupInValue
    QString sBefore; // up to the "<" of the faulty tag
    QString sFaulty; // from that "<" to where the scanner stopped
    QString sMarker; // "«ERROR" + number
    QString sAfter;  // what follows, up to 100 characters
    QString sFileName;
};

// Asked whether to continue extracting a page with faulty HTML (OK) or stop (Cancel).
class IHtmlErrorHandler
{
public:
    virtual ~IHtmlErrorHandler() = default;
    virtual bool ContinueAfterHtmlError(const THtmlErrorReport &report) = 0;
};

// A source id names the backup file inside the backup folder; one that could name a path
// elsewhere (or nothing) is not used.
bool IsUsableSourceId(const QString &id);

// IsBlockTag for the scanner, which asks it for every tag of a page: its answer depends only on
// the tag's bytes up to its first space, and a page repeats a few dozen such starts, so the
// answers are remembered (per thread).
bool isBlockTagMemo(QByteArrayView tag);

// The extraction rules (as bits, by their order) whose element list holds `lowerName`; and the
// same with the answers for short names remembered (per thread), as the scanner asks it for
// every tag.
quint32 rulesForElement(QByteArrayView lowerName);
quint32 rulesForElementMemo(QByteArrayView lowerName);

// Whether two spaces stand side by side in the text: the scanner asks it for every run of text,
// and reads eight bytes at a time.
bool hasDoubleSpace(QByteArrayView text);

// The id in the source-id comment of a page saved by the program (the first usable one when
// there are several), or empty; read from the raw bytes, before the page is scanned.
QString sourceIdInPage(const QByteArray &page);

// Reads one web page and cuts it into typed pieces (running text, translatable attribute values,
// markup written back unchanged); after the translated texts are put back, writes it as UTF-8.
// The scanner is a single pass over the page bytes, not a tree parser.
class tWebText
{
public:
    tWebText();
    ~tWebText();
    tWebText(const tWebText &) = delete;
    tWebText &operator=(const tWebText &) = delete;

    void Reset();
    void LoadFromFile(const QString &filename, bool shortPhrases);
    // The same for a page already read into memory; `fileName` names it in error reports.
    void loadFromBytes(const QByteArray &raw, bool shortPhrases, const QString &fileName = {});
    void SaveToFile(const QString &filename);
    // The page SaveToFile writes - the pieces joined, the lines it adds, the declarations
    // brought up to date, UTF-8 with a byte-order mark - without writing it; with
    // `reassembly`, the pieces it covers hold its texts (as if set by SetPieceUtf8).
    QByteArray pageBytes(TReassembly *reassembly = nullptr);
    // The same page handed to `write` in steps of about a megabyte instead of built whole;
    // false as soon as `write` refuses a step (the rest is not made).
    using TPageWriter = std::function<bool(QByteArrayView)>;
    bool writePage(const TPageWriter &write, TReassembly *reassembly = nullptr);
    // The message for a page that could not be written; `readOnly` when the file was refused
    // as read-only.
    static QString saveErrorMessage(const QString &filename, bool readOnly);

    // Sets piece i to translated text (held as UTF-8 from then on). In an attribute value, the
    // quote that encloses the value is written as a reference, so the tag stays closed.
    void SetPieceText(int i, const QString &text);
    // The same for a text given as UTF-8.
    void SetPieceUtf8(int i, QByteArray utf8);
    bool PieceIsTranslated(int i) const
    {
        return i >= 0 && i < tsExtracted.size() && tsExtracted.isTranslated(i);
    }
    // A piece's text as characters: translated text, or the page bytes decoded.
    QString PieceText(int i);
    int PieceCount() const { return int(tsExtracted.size()); }

    QString sWebTextVersion;
    bool bErr = false;
    QString sErr;
    bool bContainsScript = false;
    bool bAskOnErr = true;
    int iPreCount = 0;
    QStringList tsTagsToExtract;
    std::unique_ptr<tCharsets> sCharsets;
    // Charset id of the page as the catalogue names it (declared, or the default); decides the
    // group and so the writing direction.
    QString sSourceEncoding;
    // Charset id of the bytes in the pieces: sSourceEncoding, or utf_8 when the page was
    // decoded on reading because the catalogue's table for its declared name is another encoding.
    QString sTextEncoding;
    QString sDefaultEncoding;
    QByteArray sPageBytes; // the page as read, line breaks CR LF: what the backup keeps
    QStringList tsTgtHtml;
    QByteArray sSource; // the page text being scanned (sPageBytes, or its UTF-8 form)
    // The pieces with their types ("text-2", "code-inline-3", "tag-img" ...).
    TPieceTable tsExtracted;
    QString sSourceId;
    QString sBase;
    bool bShortPhrases = true;
    bool bHasSourceId = false;
    bool bHasLanguageId = false;
    bool bHasHtmlDir = false;
    // The page names its charset only in the HTML5 form (a meta element with a charset
    // attribute); the writer rewrites that value to utf-8.
    bool bHasHtml5Charset = false;
    // A declaration was found, even one naming a charset the catalogue does not list.
    bool bHasDeclaration = false;
    int iTerminateBelow = 10;
    bool bLFOnly = false;
    int xError = ScanRunning; // a TScanError
    IHtmlErrorHandler *vErrorHandler = nullptr;
    // Asked now and then while a page is scanned; a load it stops raises TCancelled.
    ICancelCheck *vCancelCheck = nullptr;

private:
    void detectEncoding();
    void findSourceId();
    void scan();
    void startNewPiece()
    {
        if (tsExtracted.size() >= 2 && lastPieceType() == TPieceTable::ptNone)
            return;
        tsExtracted.appendPiece();
    }
    void appendToPiece(QByteArrayView text) { tsExtracted.appendToLast(text); }
    void appendToPiece(char c) { tsExtracted.appendToLast(c); }
    void setPieceType(quint16 type) { tsExtracted.setType(tsExtracted.size() - 1, type); }
    quint16 lastPieceType() const { return tsExtracted.typeId(tsExtracted.size() - 1); }
    void addPiece(QByteArrayView text, quint16 type);
    void scanText(qsizetype start, qsizetype end);
    qsizetype scanTag(qsizetype lt);
    void extractFromTag(qsizetype lt, QByteArrayView tag);
    bool reportError(TScanError error, qsizetype lt, qsizetype stop);
    QString decodeBytes(const QByteArray &bytes);
    QByteArray buildPage(TReassembly *reassembly, const TPageWriter *write, bool &written);
    QByteArray joinPieces(int afterPiece, const QByteArray &addedLines, const TPageWriter *write,
                          bool &written);
    int findStartTag(const char *lowerName) const;
    int tagEndPiece(int first) const;
    int headPiece() const;
    int topPiece() const;

    struct TRule
    {
        QString sElements;
        QString sSelector;
        QString sAttribute;
        QString sTypeName; // empty: the element name
        QByteArray sAttributeBytes;
        QByteArray sTypeNameBytes;
        QByteArray sMatchBytes; // what the lower-cased tag must contain
    };
    QList<TRule> aRules;
    bool bErrorShown = false;
    QString sFileName;
    TReassembly *vReassembly = nullptr; // while pageBytes() runs
};

} // namespace tl
