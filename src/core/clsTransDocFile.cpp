// Opening and saving a translation document: pages with their backup and status file, and CSV
// files.

#include "clsTransDoc.h"

#include "clsAtomicFile.h"
#include "clsCharsets.h"
#include "clsFiles.h"
#include "clsParserCsv.h"
#include "clsStatusFile.h"
#include "clsWebText.h"
#include "libBytes.h"
#include "libCancel.h"
#include "libErrors.h"
#include "libFileKinds.h"
#include "libHash.h"
#include "libNoTranslate.h"
#include "libPreviewPieces.h"
#include "libReassembly.h"
#include "libSentences.h"
#include "libStrings.h"
#include "libTranslate.h"
#include "libUnitUtf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tl {

namespace {

// Bytes back from the older status-file form: each character is the Windows-1252 reading of
// one byte.
QByteArray bytesFromCp1252Text(tCharsets &charsets, const QString &text)
{
    static QHash<char16_t, char> reverse = [&charsets] {
        QHash<char16_t, char> h;
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b)
            all += char(b);
        int fails = 0;
        const QString decoded = charsets.DecodeCharset(all, QStringLiteral("cp1252"), fails);
        for (int i = 0; i < decoded.size(); ++i) {
            if (decoded[i] != QLatin1Char('?'))
                h.insert(decoded[i].unicode(), char(0x80 + i));
        }
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else if (reverse.contains(c.unicode()))
            out += reverse.value(c.unicode());
        else
            out += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    }
    return out;
}

// Read in steps of a few megabytes, so that a window can stop the reading of a huge file.
QByteArray readWholeFile(const QString &path, bool *ok, ICancelCheck *cancelCheck = nullptr)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    TCancelPoint cancelPoint(cancelCheck, 1);
    // Straight into one buffer of the file's size: no step is copied again. The buffer is
    // filled whole, so any huge page inside it is used to the last byte. (Starting it at a huge
    // page's boundary, in a slice of a larger buffer, saved more faults but raised the peak of a
    // 10 MB page by 0.3 bytes per byte.)
    QByteArray bytes(f.size(), Qt::Uninitialized);
    char *const advised = bytes.data();
    const qsizetype advisedSize = bytes.size();
    adviseHugePages(advised, advisedSize, kHugePageBytes);
    qsizetype done = 0;
    constexpr qint64 kStep = 4 << 20;
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown since its size was asked.
            if (f.atEnd())
                break;
            bytes.resize(done + kStep);
        }
        const qint64 got =
            f.read(bytes.data() + done, std::min<qint64>(kStep, bytes.size() - done));
        if (got <= 0)
            break;
        done += got;
        cancelPoint.poll();
    }
    endHugePages(advised, advisedSize, kHugePageBytes);
    bytes.truncate(done);
    *ok = f.error() == QFileDevice::NoError;
    return bytes;
}

// A file name's stem made fit for a source id: it stands in a comment of the page, between
// "[SourceID:" and "]", and names a file in the backup folder.
QString sourceIdStem(const QString &filename)
{
    QString stem;
    for (const QChar c : TFiles::ExtractFileStem(filename)) {
        const bool unsafe = c.unicode() < 32 || c == QLatin1Char('[') || c == QLatin1Char(']') ||
                            c == QLatin1Char('<') || c == QLatin1Char('>') ||
                            c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                            (c == QLatin1Char('-') && stem.endsWith(QLatin1Char('-')));
        stem += unsafe ? QChar(u'_') : c;
    }
    return stem;
}

// The status file of a save, begun, written in steps of 256 KiB instead of built whole and
// finished: the header of `head` (which holds no rows), then a row for each unit with its texts
// as UTF-8.
bool writeStatusRows(TAtomicFile &file, const TStatusFile &head, const std::vector<TSeg *> &units,
                     TUnitUtf8 &utf8)
{
    // A step the processor's cache holds, whose buffer is filled again and again: memory
    // touched for the first time costs a page fault per 4 KiB.
    constexpr qsizetype kStep = 256 << 10;
    QByteArray out = head.content();
    out.reserve(kStep + kStep / 4);
    QByteArray srcScratch;
    QByteArray tgtScratch;
    for (const TSeg *seg : units) {
        const QByteArrayView src = utf8.view(seg->srcText(), seg->sSrcEnc, srcScratch);
        // A unit whose target was never set holds its source's bytes: converted once.
        const bool sameText = !seg->hasOwnTarget() && seg->sTgtEnc == seg->sSrcEnc;
        TStatusFile::appendRow(out, int(seg->ssStatus), src,
                               sameText ? src
                                        : utf8.view(seg->tgtText(), seg->sTgtEnc, tgtScratch));
        if (out.size() >= kStep) {
            if (!file.append(out))
                return false;
            out.resize(0);
        }
    }
    return file.append(out) && file.finish();
}

} // namespace

QString TTransDoc::LastError() const
{
    if (!sLastError.isEmpty())
        return sLastError;
    return docHtml ? docHtml->sErr : QString();
}

bool TTransDoc::LoadFromFile(const QString &filename)
{
    Clear();
    switch (fileKindOf(filename)) {
    case TFileKind::Csv:
        loadCsv(filename);
        sDocFilename = filename;
        dtDocType = dtCsv;
        buildUnits();
        break;
    case TFileKind::WebPage:
    case TFileKind::XmlPage:
        loadPage(filename);
        break;
    case TFileKind::None:
        break;
    }
    return true;
}

void TTransDoc::loadCsv(const QString &filename)
{
    docCsv = std::make_unique<TParserCsv>();
    docCsv->LoadFromFile(filename);
    if (docCsv->iColCount < 2)
        throw TError(Translate(QStringLiteral("CSV Filter requires source and target columns")));
    for (int r = 0; r < docCsv->iRowCount; ++r) {
        if (docCsv->fieldCount(r) < 2) {
            throw TError(translateFormat(
                QStringLiteral("CSV file error : chosen separator is missing on line %d\\r\\r"
                               "Line reads: %s"),
                {QString::number(docCsv->lineOfRow(r)),
                 csvCellText(docCsv->ReadItem(0, r), docCsv->bHasUtf8Marker, *charsets,
                             sDefaultEncoding)}));
        }
    }
    // Every cell as UTF-8 from here on, read by the one rule for CSV text: the file's mark, or
    // the cell's own bytes when they are valid UTF-8, else the default charset.
    const bool marked = docCsv->bHasUtf8Marker;
    TCancelPoint cancelPoint(vCancelCheck);
    for (int c = 0; c < docCsv->iColCount; ++c) {
        for (int r = 0; r < docCsv->iRowCount; ++r) {
            cancelPoint.poll();
            docCsv->WriteItem(
                c, r,
                csvCellText(docCsv->ReadItem(c, r), marked, *charsets, sDefaultEncoding).toUtf8());
        }
    }
    docCsv->bHasUtf8Marker = true;

    const TInternedName enc(QStringLiteral("utf_8"));
    const TInternedName info(Translate(QStringLiteral("text")));
    oblParsedDoc.reserve(size_t(docCsv->iRowCount));
    for (int r = 0; r < docCsv->iRowCount; ++r) {
        TSeg seg;
        seg.sSegId = TSegIdList::ofRow(r);
        seg.sTuId = r;
        const QByteArray src = docCsv->ReadItem(0, r);
        const QByteArray tgt = docCsv->ReadItem(1, r);
        seg.setTexts(src);
        if (tgt != src)
            seg.setTgtText(tgt);
        seg.ttType = ttPlainText;
        seg.sInfo = info;
        seg.ssStatus = src == tgt ? statUntranslated : statTranslated;
        seg.sSrcEnc = enc;
        seg.sTgtEnc = enc;
        oblParsedDoc.push_back(std::move(seg));
    }
}

std::unique_ptr<tWebText> TTransDoc::makeReader(const QString &defaultEncoding) const
{
    auto web = std::make_unique<tWebText>();
    web->sDefaultEncoding = defaultEncoding;
    web->bAskOnErr = !bSilent;
    web->vErrorHandler = vHtmlErrorHandler;
    web->vCancelCheck = vCancelCheck;
    return web;
}

bool TTransDoc::backupFolderIsOurs() const
{
    // A link in place of the folder was made by someone else: files named after pages are not
    // written, nor status read, wherever it leads.
    return !QFileInfo(sBackupFolder).isSymLink();
}

void TTransDoc::loadPage(const QString &filename)
{
    bool read = false;
    const QByteArray bytes = readWholeFile(filename, &read, vCancelCheck);
    if (!read) {
        throw TError(Translate(QStringLiteral("Could not open HTML file")) + QLatin1Char(' ') +
                     QFileInfo(filename).fileName());
    }
    const bool shortPhrases = fileKindOf(filename) == TFileKind::XmlPage;

    // A page this program saved names its backup; the status file beside the backup tells
    // whether the page is still as it was written.
    TStatusFile status;
    const QString savedId = sourceIdInPage(bytes);
    const QString backup = sBackupFolder + QLatin1Char('/') + savedId;
    const bool hasStatus = !savedId.isEmpty() && backupFolderIsOurs() &&
                           !QFileInfo(backup + QStringLiteral(".bak")).isSymLink() &&
                           status.read(backup + QStringLiteral(".bak"));
    if (hasStatus && !status.sPageHash.isEmpty() &&
        status.sPageHash == TStatusFile::pageHash(bytes) &&
        restoreFromBackup(filename, bytes, savedId, status, shortPhrases))
        return;

    docHtml = makeReader(sDefaultEncoding);
    docHtml->loadFromBytes(bytes, shortPhrases, filename);
    if (docHtml->bErr)
        throw TError(docHtml->sErr);
    docHtml->sWebTextVersion = sAppName;
    if (!IsUsableSourceId(docHtml->sSourceId)) {
        // No id, or one that names a path outside the backup folder: the page gets a new id,
        // and the writer adds a comment carrying it.
        docHtml->bHasSourceId = false;
        docHtml->sSourceId = makeSourceId(filename);
    }
    sBackupFileName = sBackupFolder + QLatin1Char('/') + docHtml->sSourceId;
    sDocFilename = filename;
    dtDocType = dtHtml;
    if (bKeepNoTranslate)
        KeepNoTranslatePieces(docHtml->tsExtracted);
    oblParsedDoc = SegmentUnits(docHtml->tsExtracted, docHtml->sTextEncoding, vCancelCheck);
    buildUnits();
    bSrcFromBackup = false;
    if (hasStatus && docHtml->sSourceId == savedId)
        restoreByText(status);
    else
        sBackupFileName.clear();
}

// The page is as this program last wrote it: the units are those of the original page (the
// backup) cut exactly as when it was first opened, with the statuses, sources and targets of
// the status file. So a page opens with the units it was saved with, however its targets would
// be cut into sentences.
bool TTransDoc::restoreFromBackup(const QString &filename, const QByteArray &pageBytes,
                                  const QString &sourceId, const TStatusFile &status,
                                  bool shortPhrases)
{
    const QString backup = sBackupFolder + QLatin1Char('/') + sourceId;
    if (QFileInfo(backup).isSymLink())
        return false;
    bool read = false;
    const QByteArray original = readWholeFile(backup, &read);
    if (!read)
        return false;
    auto web =
        makeReader(status.sDefaultEncoding.isEmpty() ? sDefaultEncoding : status.sDefaultEncoding);
    web->loadFromBytes(original, shortPhrases, filename);
    if (web->bErr) {
        // Cancelled at the HTML error report: the page stays closed, as any page would.
        if (web->sErr.isEmpty())
            throw TError(QString());
        return false;
    }
    // The backup keeps the page's line breaks as CR LF; the saved page shows what it had.
    web->bLFOnly = !pageBytes.contains('\r');
    if (!web->bHasSourceId || web->sSourceId != sourceId) {
        web->bHasSourceId = false;
        web->sSourceId = sourceId;
    }
    if (bKeepNoTranslate)
        KeepNoTranslatePieces(web->tsExtracted);
    auto parsed = SegmentUnits(web->tsExtracted, web->sTextEncoding, vCancelCheck);

    QList<TSeg *> units;
    for (TSeg &seg : parsed) {
        if (seg.ttType == ttPlainText || seg.ttType == ttTagText)
            units.append(&seg);
    }
    if (units.size() != status.rows.size() || !status.bTextForm)
        return false;
    for (qsizetype k = 0; k < units.size(); ++k) {
        int fails = 0;
        if (charsets->DecodeCharset(units[k]->srcText(), units[k]->sSrcEnc, fails) !=
            status.rows[k].sSrc)
            return false;
    }
    for (qsizetype k = 0; k < units.size(); ++k) {
        TSeg &unit = *units[k];
        const TStatusFile::TRow &row = status.rows[k];
        unit.ssStatus = TSegStatus(row.iStatus);
        int fails = 0;
        // An untouched target keeps the page's own bytes, an edited one is UTF-8, as before.
        if (charsets->DecodeCharset(unit.tgtText(), unit.sTgtEnc, fails) != row.sTgt) {
            unit.setTgtText(row.sTgt.toUtf8());
            unit.sTgtEnc = QStringLiteral("utf_8");
        }
    }

    docHtml = std::move(web);
    docHtml->sWebTextVersion = sAppName;
    oblParsedDoc = std::move(parsed);
    sBackupFileName = backup;
    sDocFilename = filename;
    dtDocType = dtHtml;
    buildUnits();
    bSrcFromBackup = !units.isEmpty();
    return true;
}

// The page was changed since this program wrote it (or the status file is an older one): the
// status file's rows are matched to the page's units by their targets, in order. A matched unit
// gets the row's status and source; the others stay untranslated with their own text.
void TTransDoc::restoreByText(const TStatusFile &status)
{
    QList<QByteArray> rowKeys;
    for (const TStatusFile::TRow &row : status.rows) {
        rowKeys << normalisedUnitText(status.bTextForm ? row.sTgt.toUtf8()
                                                       : bytesFromCp1252Text(*charsets, row.sTgt));
    }
    QList<QByteArray> unitKeys;
    for (const auto &unit : oblTUs) {
        int fails = 0;
        unitKeys << normalisedUnitText(
            status.bTextForm
                ? charsets->DecodeCharset(unit->tgtText(), unit->sTgtEnc, fails).toUtf8()
                : unit->tgtText());
    }
    for (const auto &[r, u] : alignInOrder(rowKeys, unitKeys)) {
        TSeg &seg = *oblTUs[size_t(u)];
        const TStatusFile::TRow &row = status.rows[r];
        seg.ssStatus = TSegStatus(row.iStatus);
        // The target keeps the page's text.
        seg.setSrcText(status.bTextForm ? row.sSrc.toUtf8()
                                        : bytesFromCp1252Text(*charsets, row.sSrc));
        seg.sSrcEnc = QStringLiteral("utf_8");
        bSrcFromBackup = true;
    }
    // The page's own texts were counted before the rows gave units their sources back; those
    // texts are translations now, and translators bill by the source's words.
    if (bSrcFromBackup) {
        iSrcWordCount = iSrcCharCount = 0;
        for (const auto &tu : oblTUs) {
            int words = 0, chars = 0;
            tu->WordCountSrc(words, chars);
            iSrcWordCount += words;
            iSrcCharCount += chars;
        }
    }
}

QString TTransDoc::makeSourceId(const QString &filename) const
{
    const QFileInfo info(filename);
    const QString suffix =
        info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();
    QString id;
    do {
        QString head = sourceIdStem(filename).left(10) + QLatin1Char('~');
        id = head + RandomLetters(16 - int(head.size())) + suffix;
    } while (QFileInfo::exists(sBackupFolder + QLatin1Char('/') + id) ||
             QFileInfo(sBackupFolder + QLatin1Char('/') + id).isSymLink());
    return id;
}

bool TTransDoc::SaveToFile(const QString &filename, const QString &encoding, bool bTaggedPreview)
{
    Q_UNUSED(encoding) // saved pages are always UTF-8, saved CSV files always marked as UTF-8
    sLastError.clear();
    if (dtDocType == dtCsv)
        return saveCsv(filename);
    if (dtDocType != dtHtml)
        return false;
    return savePage(filename, bTaggedPreview);
}

bool TTransDoc::savePage(const QString &filename, bool bTaggedPreview)
{
    docHtml->bErr = false;
    docHtml->sErr.clear();
    const auto fail = [this](const QString &message) {
        sLastError = message;
        return false;
    };
    const bool preview = filename == sRealtimeFile;
    if (!preview && TAtomicFile::isReadOnly(filename))
        return fail(tWebText::saveErrorMessage(filename, true));

    docHtml->sBase =
        preview ? QFileInfo(sDocFilename).absolutePath() + QLatin1Char('/') : QString();
    // Only running text that the browser renders as markup may carry the preview's spans.
    const QList<bool> rendered =
        bTaggedPreview ? RenderedTextPieces(docHtml->tsExtracted) : QList<bool>();
    // The units' targets go into the page as the writer reaches their pieces, straight from
    // the units' bytes where those are UTF-8 already; the page goes to its file in steps as it
    // is made, with its hash, instead of being held whole.
    TUnitUtf8 utf8(*charsets);
    TAtomicFile pageFile(filename);
    QByteArray pageHash;
    const auto writePage = [&] {
        TReassembly units(oblTUs, utf8, bTaggedPreview, bTaggedPreview ? &rendered : nullptr);
        TSha256 hash;
        const bool written = pageFile.begin() &&
                             docHtml->writePage(
                                 [&](QByteArrayView bytes) {
                                     hash.add(bytes);
                                     return pageFile.append(bytes);
                                 },
                                 &units) &&
                             pageFile.finish();
        if (!written)
            pageFile.discard();
        pageHash = hash.result().toHex();
        return written;
    };

    if (preview) {
        // A preview copy has no backup, and leaves the status file to the saved page.
        if (!(writePage() && pageFile.commit()))
            return fail(tWebText::saveErrorMessage(filename, false));
        return true;
    }

    const QString backup = sBackupFolder + QLatin1Char('/') + docHtml->sSourceId;
    const QString couldNotSave = Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ');
    QDir().mkpath(sBackupFolder);
    if (!backupFolderIsOurs() || !QFileInfo(sBackupFolder).isDir())
        return fail(couldNotSave + sBackupFolder);

    // The page as first opened is kept before anything overwrites it, once; a link at its name
    // is no backup of ours.
    const QFileInfo backupInfo(backup);
    const bool makeBackup = !backupInfo.exists() || backupInfo.isSymLink();
    if (makeBackup &&
        !TAtomicFile::write(backup, docHtml->sPageBytes, nullptr, TAtomicFile::TLinks::Replace))
        return fail(couldNotSave + backup);
    // Page and status file replace the old pair together, or neither does; a failed first save
    // leaves no backup behind. The status file, which names the page's hash, is begun first
    // and finished after the page.
    const auto dropBackup = [&] {
        if (makeBackup)
            QFile::remove(backup);
    };
    TAtomicFile statusFile(backup + QStringLiteral(".bak"), TAtomicFile::TLinks::Replace);
    if (!statusFile.begin()) {
        dropBackup();
        return fail(couldNotSave + statusFile.path());
    }
    if (!writePage()) {
        statusFile.discard();
        dropBackup();
        return fail(tWebText::saveErrorMessage(filename, pageFile.failure() ==
                                                             TAtomicFile::TFailure::ReadOnly));
    }
    TStatusFile status;
    status.sPageHash = pageHash;
    status.sDefaultEncoding = docHtml->sDefaultEncoding;
    if (!writeStatusRows(statusFile, status, oblTUs, utf8)) {
        pageFile.discard();
        dropBackup();
        return fail(couldNotSave + statusFile.path());
    }
    if (!commitTogether({&statusFile, &pageFile})) {
        dropBackup();
        return fail(tWebText::saveErrorMessage(filename, false));
    }
    sBackupFileName = backup;
    return true;
}

bool TTransDoc::saveCsv(const QString &filename)
{
    // Every cell was made UTF-8 on reading; targets written since are UTF-8 too.
    for (size_t i = 0; i < oblParsedDoc.size(); ++i) {
        const TSeg &seg = oblParsedDoc[i];
        int fails = 0;
        const QByteArray tgt =
            seg.sTgtEnc.toString() == QLatin1String("utf_8")
                ? seg.tgtText()
                : charsets->DecodeCharset(seg.tgtText(), seg.sTgtEnc, fails).toUtf8();
        docCsv->WriteItem(1, int(i), tgt);
    }
    QString error;
    if (!docCsv->SaveToFile(filename, &error)) {
        sLastError = Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') + filename;
        return false;
    }
    return true;
}

bool TTransDoc::RecoverOriginalFromBackup()
{
    if (sBackupFileName.isEmpty() || sDocFilename.isEmpty() ||
        QFileInfo(sBackupFileName).isSymLink())
        return false;
    bool read = false;
    const QByteArray original = readWholeFile(sBackupFileName, &read);
    // Replace the page in one step, so that a failure leaves it as it was.
    if (!read || !TAtomicFile::write(sDocFilename, original))
        return false;
    QFile::remove(sBackupFileName);
    QFile::remove(sBackupFileName + QStringLiteral(".bak"));
    return true;
}

} // namespace tl
