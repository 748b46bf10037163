#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tl {

class THtmlEntities;
class ICancelCheck;

// The one component that knows the supported character sets: catalogue queries, table-driven
// decoding and encoding, encoding declarations in pages and whole-file conversion. Each owner
// holds its own instance; the two conversion maps are cached per direction.
class tCharsets
{
public:
    tCharsets();
    ~tCharsets();
    tCharsets(const tCharsets &) = delete;
    tCharsets &operator=(const tCharsets &) = delete;

    // Catalogue queries; unknown arguments give an empty result or -1.
    QString GetInfo(const QString &id) const;
    QString GetWebId(const QString &id) const;
    QString GetGroup(const QString &id) const;
    QString GetIdFromInfo(const QString &info) const;
    QString GetIdFromWebId(const QString &webId) const;
    int GetFontCharsetForGroup(const QString &group) const;
    QString GetIdFromFontCharset(int fontCharset) const;
    QStringList GetLangList() const;
    QStringList GetCsetList(const QString &langGroup) const;
    // The ids of a group's charsets, in the order of GetCsetList; every web id of an id.
    QStringList GetIdList(const QString &langGroup) const;
    QStringList GetWebIds(const QString &id) const;

    // Unmappable characters become "?" and are counted in the failure count.
    QString DecodeCharset(const QByteArray &src, const QString &charsetID, int &iFailCount);
    // Throws TResourceNotFound for an id without a code-page table (other than utf_8).
    QByteArray EncodeCharset(const QString &strUnicode, const QString &charsetID, int &iFailCount);
    QByteArray Remap(const QByteArray &str, const QString &id, const QString &newid,
                     int &iFailedChars);
    QByteArray RemapEx(const QByteArray &str, const QString &id, const QString &newid,
                       int &iFailedChars, bool bIsHtml, bool bOutputLegacyEntities);

    // Declarations. `start` counts from 1 (0: none found); `length` in characters.
    QString LocateDocEncodingId(const QString &doc, int &start, int &length) const;
    QString GetIdFromDocEncodingTag(const QString &doc) const;
    bool SetDocEncodingTag(QString &doc, const QString &id) const;
    // Throws TFileError or TResourceNotFound; returns the number of characters replaced by "?".
    // `cancelCheck`, when given, is asked between the steps; a stop raises TCancelled and
    // leaves the target as it was.
    int ConvertFile(const QString &srcFile, const QString &tgtFile, const QString &srcId,
                    const QString &tgtId, bool readId, bool legacyEntities,
                    ICancelCheck *cancelCheck = nullptr);

private:
    friend class TFileConverter;

    void loadSrcMap(const QString &charsetID);
    // DecodeCharset of one block of a longer text, appended to `out`: with `atEnd` false a
    // character cut off at the end of the block is left for the next block. Returns the number
    // of bytes used.
    qsizetype decodeBlock(QByteArrayView src, const QString &charsetID, QString &out,
                          int &iFailCount, bool atEnd);
    // decodeBlock with the text appended to `out` as UTF-8 (for a charset with a table), the
    // failures added to `iFailCount`; -1, with `out` as it was, for a table that gives a
    // surrogate, whose encoding depends on its neighbours.
    qsizetype decodeToUtf8(QByteArrayView src, const QString &charsetID, QByteArray &out,
                           qsizetype &iFailCount, bool atEnd);
    // Whether a code of the charset's table decodes to a unit from `first` to `last`; always
    // true for utf_8.
    bool decodesInto(const QString &charsetID, char16_t first, char16_t last);
    void loadTgtMap(const QString &charsetID);
    // EncodeCharset of the text that UTF-8 bytes stand for, straight from the bytes, appended to
    // `out`, its failures added to `iFailCount`. Only for well-formed UTF-8, which the decoder
    // reads unchanged: false, with `out` as it was, at the first byte that is not (a sequence
    // cut off at the end included), whose replacement is for the decoder to make. For utf_8
    // the bytes are their own result.
    bool encodeFromUtf8(QByteArrayView src, const QString &charsetID, QByteArray &out,
                        qsizetype &iFailCount);
    QString entityPass(QString text, bool bIsHtml, bool bOutputLegacyEntities,
                       ICancelCheck *cancelCheck = nullptr) const;

    struct TCodeMap;
    static std::shared_ptr<const TCodeMap> sharedMap(const QString &path, bool encode);

    // The catalogue, the entities and the maps are read once for the whole program and shared.
    QStringList tsAlphabets;
    const THtmlEntities *vHtmlEntities;
    std::shared_ptr<const TCodeMap> vSrcMap; // code → UTF-16 unit; 0 = unmapped
    std::shared_ptr<const TCodeMap> vTgtMap; // UTF-16 unit → code; 0 = unmapped
    QString sSrcCharmap;
    QString sTgtCharmap;
};

// True for utf_8 and every id with a code-page table (catalogue ids, 8859_16, ksc5601): the
// charsets that can be written, and read without falling back to ISO-8859-1.
bool HasCharsetTable(const QString &id);

// Attribute routines of the declaration code (1-based rules as for the string routines).
QString ExtractAttributeValue(const QString &name, const QString &text, const QString &separator);
void ReplaceAttributeValue(QString &tag, const QString &name, const QString &value);
// "xml", "html", "xhtml" or empty.
QString DetectMarkupKind(const QString &text);

} // namespace tl
