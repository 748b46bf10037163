#pragma once

#include "clsTransDoc.h"
#include "libPieceTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tl {

class tCharsets;
class ICancelCheck;

// Reads single characters of a page's text, which is held in the page's charset: whether a mark
// ends a sentence depends on the letter that follows, and a byte of a legacy charset is a letter
// only through its table (in KOI8-R the lower-case letters have the bytes that are upper-case
// letters in Latin-1).
class TCharReader
{
public:
    explicit TCharReader(const QString &charsetId);
    ~TCharReader();
    TCharReader(const TCharReader &) = delete;
    TCharReader &operator=(const TCharReader &) = delete;

    // The character that starts at byte index i (from 0).
    char32_t at(QByteArrayView text, qsizetype i);
    // Byte index (from 0) where the character that ends just before byte index i starts; -1 at
    // the start of the text. Double-byte legacy charsets cannot be read backwards, so there a
    // byte stands for a character.
    qsizetype before(QByteArrayView text, qsizetype i) const;

private:
    QString sCharsetId;
    bool bUtf8 = false;
    bool bLatin1 = false;
    std::unique_ptr<tCharsets> charsets; // made when a byte first needs its table
};

// Whether the character at position p (from 1) ends a sentence: ".", "!" or "?" not right after
// a single letter or another mark, and not followed by a space and a digit or lower-case letter.
bool IsSentenceEnd(const QByteArray &text, qsizetype p, TCharReader &reader);

// Position (from 1) of the mark that ends the first sentence at or after `start`, or 0.
qsizetype FindSentenceEnd(const QByteArray &text, qsizetype start, TCharReader &reader);

// The segment kind a piece type stands for.
TSegType SegTypeOfPiece(const QString &pieceType);

// Turns a page's pieces into the parsed list: markup segments, and running text cut into
// sentences that may span several pieces (their parts joined by TAB). `cancelCheck`, when
// given, is asked now and then; a stop raises TCancelled.
// The segments' texts share the table's buffers.
std::vector<TSeg> SegmentPieces(const TPieceTable &pieces, const QString &charsetId,
                                ICancelCheck *cancelCheck = nullptr);
// The units of that list alone (running text and attribute values), in the same order, each
// with its position in the whole list: what a document keeps, markup being read from the pieces.
std::vector<TSeg> SegmentUnits(const TPieceTable &pieces, const QString &charsetId,
                               ICancelCheck *cancelCheck = nullptr);

// A piece's new text after reassembly.
struct TPieceText
{
    int iPiece = -1;
    QString sText;
    bool bTagText = false; // the piece holds an attribute value
};

// A piece's new text after reassembly, as UTF-8.
struct TPieceBytes
{
    int iPiece = -1;
    QByteArray sText;
    bool bTagText = false;
};

// Whether every byte is ASCII and reads, in the charset, as the character of its code: such a
// text is the same in its charset and in UTF-8, and needs no decoding.
bool IsAsciiIn(QByteArrayView bytes, TInternedName charset);

// A unit's text as UTF-8: as it stands when it is UTF-8 already, else decoded from its charset.
QByteArray UnitTextUtf8(const QByteArray &bytes, const QString &enc, tCharsets &charsets);
QByteArray UnitTextUtf8(const QByteArray &bytes, TInternedName enc, tCharsets &charsets);

// Puts the units' targets back into the pieces they cover: sentences of one piece are rejoined
// with single spaces; with `tagged`, each running-text part is wrapped in a span whose id names
// the piece and the part number (tl12_0, tl12_1 ...); `rendered`, when given, names the pieces
// (by index) that such a span may wrap, and parts of the others are numbered but left bare.
// Parts beyond the pieces a unit lists join the unit's last piece.
QList<TPieceText> ReassembleUnits(const std::vector<TSeg *> &units, tCharsets &charsets,
                                  bool tagged, const QList<bool> *rendered = nullptr);
// The same, the texts as UTF-8: what a save writes into the pieces.
QList<TPieceBytes> ReassembleUnitsUtf8(const std::vector<TSeg *> &units, tCharsets &charsets,
                                       bool tagged, const QList<bool> *rendered = nullptr);

// Index of the unit holding part number iSentence (from 0) of piece sId ("7" or "[7]"), counted
// over the units whose segment id lists that piece; -1 when there is none.
int FindTuIn(const std::vector<TSeg *> &units, QString sId, int iSentence);

} // namespace tl
