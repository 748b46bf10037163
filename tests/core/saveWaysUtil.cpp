/*
 * Compares a page saved by TTransDoc with the same page rebuilt the general way. compareSaveWays
 * loads the page and edits every every-th unit with one of ten awkward kinds of target. It can
 * also set every unit's source charset. It then saves the tagged preview to realtime.htm and the
 * page itself, and reads back each file and the status backup. generalSave rebuilds the page and
 * status from the same document: units are reassembled into piece texts, set into the document's
 * web text and joined, and each status row is made by decoding a unit's text. The general saves
 * change that web text, so they run only after the program's saves.
 */
#include "saveWaysUtil.h"

#include "coreTestUtil.h"

#include "clsCharsets.h"
#include "clsStatusFile.h"
#include "clsTransDoc.h"
#include "clsWebText.h"
#include "libPreviewPieces.h"
#include "libSentences.h"

#include <QFileInfo>

#include <vector>

namespace savetest {

namespace {

// The general way, as the status file's rows were written first: each text decoded and encoded.
QByteArray decodedAndEncoded(tl::tCharsets &charsets, const QByteArray &bytes,
                             const QString &charset)
{
    // The count of failed characters is not used; only the decoded text matters here.
    int fails = 0;
    return charsets.DecodeCharset(bytes, charset, fails).toUtf8();
}

QByteArray field(QByteArray text)
{
    // Backslashes are doubled first, so the backslashes added for CR and LF are not doubled again.
    // Quotes are doubled: a"b followed by LF becomes "a""b\n", with a literal backslash and n.
    text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\"", "\"\"");
    return '"' + text + '"';
}

struct TSaved
{
    QByteArray page;
    QByteArray status;
};

TSaved generalSave(tl::TTransDoc &doc, bool tagged)
{
    // The pieces set below go into the document's own web text.
    tl::tWebText &web = *doc.webText();
    std::vector<tl::TSeg *> units;
    for (int i = 0; i < doc.SegCount(); ++i)
        units.push_back(const_cast<tl::TSeg *>(doc.unit(i)));
    // The base is the page's folder with a trailing slash for the tagged preview, and empty for
    // the page.
    web.sBase = tagged ? QFileInfo(doc.sDocFilename).absolutePath() + QLatin1Char('/') : QString();
    const QList<bool> rendered = tagged ? tl::RenderedTextPieces(web.tsExtracted) : QList<bool>();
    for (const tl::TPieceBytes &piece :
         tl::ReassembleUnitsUtf8(units, doc.charsetsObj(), tagged, tagged ? &rendered : nullptr))
        web.SetPieceUtf8(piece.iPiece, piece.sText);
    TSaved saved;
    saved.page = web.pageBytes();
    tl::TStatusFile status;
    // The status header carries the hash of the page bytes just joined.
    status.sPageHash = tl::TStatusFile::pageHash(saved.page);
    status.sDefaultEncoding = web.sDefaultEncoding;
    saved.status = status.content();
    tl::tCharsets charsets;
    for (const tl::TSeg *unit : units) {
        // Each row holds the quoted status number, the source field and the target field, and ends
        // in CR LF.
        saved.status += '"' + QByteArray::number(int(unit->ssStatus)) + "\"," +
                        field(decodedAndEncoded(charsets, unit->srcText(), unit->sSrcEnc)) + ',' +
                        field(decodedAndEncoded(charsets, unit->tgtText(), unit->sTgtEnc)) + "\r\n";
    }
    return saved;
}

// Targets of every kind a translator or a tool may give: characters outside the page's
// charset, TABs beyond the unit's pieces and none where it has several, quotes inside attribute
// values, line breaks of each kind, nothing, a byte-order mark, markup, and runs long enough to
// be wrapped.
void edit(tl::TTransDoc &doc, int unit, int kind)
{
    const QString text = doc.DisplayTgtText(unit);
    // Units 0, every, 2·every, … get kinds 0, 1, 2, …, so with every = 3, unit 9 gets kind 3.
    switch (kind % 10) {
    case 0:
        doc.EditTgtText(unit, text + QStringLiteral(" Größe ändern ключ 日本"));
        break;
    case 1:
        doc.WriteTgtText(unit, QStringLiteral("eins\tzwei\tdrei\tvier"));
        break;
    case 2:
        doc.WriteTgtText(unit, QStringLiteral("say \"hi\" and 'bye' & <b>"));
        break;
    case 3:
        doc.WriteTgtText(unit, QStringLiteral("line\r\nbreak\nand\rmore\r"));
        break;
    case 4:
        doc.WriteTgtText(unit, QString());
        break;
    case 5:
        doc.WriteTgtText(unit, QStringLiteral("\uFEFFmarked ") + text);
        break;
    case 6:
        doc.WriteTgtText(unit,
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?> <pre>x"));
        break;
    case 7:
        // The unit's text and a space, twelve times over, gives a run long enough to be wrapped.
        doc.EditTgtText(unit, QString(text + QLatin1Char(' ')).repeated(12));
        break;
    case 8:
        doc.WriteTgtText(unit, QStringLiteral("\t") + text + QStringLiteral("\t"));
        break;
    default:
        // Kind 9 changes only the status, cycling through four values by row.
        doc.WriteSegStatus(unit, tl::TSegStatus(unit % 4));
        break;
    }
}

std::string compare(const char *what, const QByteArray &fast, const QByteArray &general)
{
    if (fast == general)
        return {};
    return std::string(what) + " differs: " + coretest::firstDifference(fast, general) + "\n";
}

} // namespace

std::string compareSaveWays(const QString &path, const QString &backupFolder, int every,
                            const QString &sourceCharset)
{
    tl::TTransDoc doc;
    doc.bSilent = true;
    doc.sBackupFolder = backupFolder;
    doc.LoadFromFile(path);
    if (!doc.webText())
        return "not opened as a page\n";
    for (int i = 0; i < doc.SegCount(); i += every)
        edit(doc, i, i / every);
    // The charset is set after the edits, so it applies to edited units as well.
    if (!sourceCharset.isEmpty())
        doc.WriteSrcEncodingAll(sourceCharset);
    doc.sRealtimeFile = QFileInfo(path).absolutePath() + QStringLiteral("/realtime.htm");

    std::string differences;
    // The preview is saved first and the page save follows; that save's status backup is read from
    // sBackupFileName with ".bak".
    if (!doc.SaveToFile(doc.sRealtimeFile, QStringLiteral("utf_8"), true))
        return "preview not saved\n";
    const QByteArray fastPreview = coretest::readFile(doc.sRealtimeFile);
    if (!doc.SaveToFile(path, QStringLiteral("utf_8"), false))
        return "page not saved\n";
    const QByteArray fastPage = coretest::readFile(path);
    const QByteArray fastStatus = coretest::readFile(doc.sBackupFileName + QStringLiteral(".bak"));

    // The untagged general save runs before the tagged one, because the tagged run leaves sBase
    // and the preview's piece texts in the web text.
    const TSaved general = generalSave(doc, false);
    differences += compare("page", fastPage, general.page);
    differences += compare("status file", fastStatus, general.status);
    differences += compare("preview", fastPreview, generalSave(doc, true).page);
    return differences;
}

} // namespace savetest
