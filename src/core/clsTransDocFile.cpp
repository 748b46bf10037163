// Opening and saving a translation document: pages with their backup and status file, and CSV
// files.

#include "clsTransDoc.h"

#include "clsCharsets.h"
#include "clsFiles.h"
#include "clsParserCsv.h"
#include "clsWebText.h"
#include "libErrors.h"
#include "libPreviewPieces.h"
#include "libSentences.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tl {

namespace {

const QString kPageExtensions = QStringLiteral(".htm.html.php.php3.php4.php5.asp.aspx.xml.hhc.hhk");

// Status files written by this program hold texts rather than raw bytes, with line breaks
// escaped; the fourth header field says so. Older files (three header fields) hold each byte
// as the character it denotes in Windows-1252.
const QByteArray kStatusHeader = QByteArrayLiteral("\"status\",\"src\",\"tgt\"");
const QByteArray kTextFormatField = QByteArrayLiteral(",\"text\"");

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
    const QString name = QFileInfo(filename).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();

    if (ext == QLatin1String(".csv")) {
        loadCsv(filename);
        sDocFilename = filename;
        dtDocType = dtCsv;
    } else if (!ext.isEmpty() && kPageExtensions.contains(ext)) {
        loadPage(filename);
    }
    buildUnits();
    restoreFromStatusFile();
    return true;
}

void TTransDoc::loadCsv(const QString &filename)
{
    docCsv = std::make_unique<TParserCsv>();
    docCsv->LoadFromFile(filename);
    if (docCsv->iColCount < 2)
        throw TError(Translate(QStringLiteral("CSV Filter requires source and target columns")));
    const QString enc = docCsv->bHasUtf8Marker ? QStringLiteral("utf_8") : sDefaultEncoding;
    const QString info = Translate(QStringLiteral("text"));
    for (int r = 0; r < docCsv->iRowCount; ++r) {
        auto seg = std::make_unique<TSeg>();
        seg->sSegId = QString::number(r);
        seg->sTuId = QString::number(r);
        seg->sSrcText = docCsv->ReadItem(0, r);
        seg->sTgtText = docCsv->ReadItem(1, r);
        seg->ttType = ttPlainText;
        seg->sInfo = info;
        seg->ssStatus = seg->sSrcText == seg->sTgtText ? statUntranslated : statTranslated;
        seg->sSrcEnc = enc;
        seg->sTgtEnc = enc;
        oblParsedDoc.push_back(std::move(seg));
    }
}

void TTransDoc::loadPage(const QString &filename)
{
    docHtml = std::make_unique<tWebText>();
    docHtml->sDefaultEncoding = sDefaultEncoding;
    docHtml->bAskOnErr = !bSilent;
    docHtml->vErrorHandler = vHtmlErrorHandler;
    docHtml->LoadFromFile(filename, QFileInfo(filename).suffix().toLower() == QLatin1String("xml"));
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
    oblParsedDoc = SegmentPieces(docHtml->tsExtracted, docHtml->tsType, docHtml->sTextEncoding);
}

QString TTransDoc::makeSourceId(const QString &filename) const
{
    const QFileInfo info(filename);
    const QString suffix =
        info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();
    QString id;
    do {
        QString head = TFiles::ExtractFileStem(filename).left(10) + QLatin1Char('~');
        id = head + RandomLetters(16 - int(head.size())) + suffix;
    } while (QFileInfo::exists(sBackupFolder + QLatin1Char('/') + id));
    return id;
}

void TTransDoc::restoreFromStatusFile()
{
    bSrcFromBackup = false;
    if (sBackupFileName.isEmpty())
        return;
    QFile f(sBackupFileName + QStringLiteral(".bak"));
    if (!f.open(QIODevice::ReadOnly)) {
        sBackupFileName.clear();
        return;
    }
    QByteArray content = f.readAll();
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QList<QByteArray> lines = content.split('\n');
    const bool textForm = !lines.isEmpty() && lines[0].contains(kTextFormatField);
    for (int k = 0; k < SegCount() && k + 1 < lines.size(); ++k) {
        QByteArray line = lines[k + 1];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        const QString status = CsvField(text, 1, QLatin1Char(','));
        QString src = CsvField(text, 2, QLatin1Char(','));
        QString tgt = CsvField(text, 3, QLatin1Char(','));
        TSeg &seg = *oblTUs[size_t(k)];
        QByteArray srcBytes;
        if (textForm) {
            src = UnescapeLineBreaks(src);
            tgt = UnescapeLineBreaks(tgt);
            int fails = 0;
            if (tgt != charsets->DecodeCharset(seg.sTgtText, seg.sTgtEnc, fails))
                continue;
            srcBytes = src.toUtf8();
        } else {
            if (bytesFromCp1252Text(*charsets, tgt) != seg.sTgtText)
                continue;
            srcBytes = bytesFromCp1252Text(*charsets, src);
        }
        bool ok = false;
        const int ordinal = status.toInt(&ok);
        seg.ssStatus = TSegStatus(ok && ordinal >= 0 && ordinal <= statPartial ? ordinal : 0);
        seg.sSrcText = srcBytes;
        seg.sSrcEnc = QStringLiteral("utf_8");
        bSrcFromBackup = true;
    }
    // The page's own texts were counted before the status file gave the units their sources
    // back; after a save they are translations, and the count must stay the source's.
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

QByteArray TTransDoc::statusFileContent()
{
    QByteArray out = "\xEF\xBB\xBF" + kStatusHeader + kTextFormatField + "\r\n";
    for (int k = 0; k < SegCount(); ++k) {
        const TSeg &seg = *oblTUs[size_t(k)];
        int fails = 0;
        const QString src = charsets->DecodeCharset(seg.sSrcText, seg.sSrcEnc, fails);
        const QString tgt = charsets->DecodeCharset(seg.sTgtText, seg.sTgtEnc, fails);
        out += '"' + QByteArray::number(int(seg.ssStatus)) + "\"," +
               CsvQuote(EscapeLineBreaks(src)).toUtf8() + ',' +
               CsvQuote(EscapeLineBreaks(tgt)).toUtf8() + "\r\n";
    }
    return out;
}

bool TTransDoc::SaveToFile(const QString &filename, const QString &encoding, bool bTaggedPreview)
{
    Q_UNUSED(encoding) // saved pages are always UTF-8, saved CSV files always marked as UTF-8
    sLastError.clear();
    for (const auto &tu : oblTUs) {
        const size_t at = size_t(tu->sTuId.toInt());
        if (at < oblParsedDoc.size())
            *oblParsedDoc[at] = *tu;
    }
    if (dtDocType == dtCsv)
        return saveCsv(filename);
    if (dtDocType != dtHtml)
        return false;
    if (!savePage(filename, bTaggedPreview))
        return false;
    // The status file describes the page on disk; the live view's copy is not that page.
    if (!sBackupFileName.isEmpty() && filename != sRealtimeFile) {
        const QByteArray status = statusFileContent();
        QSaveFile f(sBackupFileName + QStringLiteral(".bak"));
        if (!(f.open(QIODevice::WriteOnly) && f.write(status) == status.size() && f.commit())) {
            sLastError =
                Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') + f.fileName();
            return false;
        }
    }
    return true;
}

bool TTransDoc::savePage(const QString &filename, bool bTaggedPreview)
{
    const bool preview = filename == sRealtimeFile;
    if (!preview) {
        docHtml->sBase.clear();
        sBackupFileName = sBackupFolder + QLatin1Char('/') + docHtml->sSourceId;
        if (!QFileInfo::exists(sBackupFileName)) {
            // The page as first opened is kept before anything overwrites it.
            QDir().mkpath(sBackupFolder);
            QSaveFile backup(sBackupFileName);
            if (!(backup.open(QIODevice::WriteOnly) &&
                  backup.write(docHtml->sPageBytes) == docHtml->sPageBytes.size() &&
                  backup.commit())) {
                sLastError = Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') +
                             sBackupFileName;
                return false;
            }
        }
    } else {
        docHtml->sBase = QFileInfo(sDocFilename).absolutePath() + QLatin1Char('/');
    }

    const QList<bool> rendered =
        bTaggedPreview ? RenderedTextPieces(docHtml->tsExtracted, docHtml->tsType) : QList<bool>();
    for (const TPieceText &piece :
         ReassembleUnits(oblTUs, *charsets, bTaggedPreview, bTaggedPreview ? &rendered : nullptr)) {
        QString text = piece.sText;
        // The page's own quote around a value stays closed whatever the translator typed.
        if (piece.bTagText && piece.iPiece > 0 &&
            docHtml->tsExtracted.value(piece.iPiece - 1).endsWith('\''))
            text.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
        docHtml->SetPieceText(piece.iPiece, text);
    }
    docHtml->SaveToFile(filename);
    return !docHtml->bErr;
}

bool TTransDoc::saveCsv(const QString &filename)
{
    // Cells read without the UTF-8 mark are in the default charset: converted once, so the
    // file written with the mark holds nothing but UTF-8.
    if (!docCsv->bHasUtf8Marker) {
        for (int c = 0; c < docCsv->iColCount; ++c) {
            for (int r = 0; r < docCsv->iRowCount; ++r) {
                int fails = 0;
                docCsv->WriteItem(
                    c, r,
                    charsets->DecodeCharset(docCsv->ReadItem(c, r), sDefaultEncoding, fails)
                        .toUtf8());
            }
        }
        docCsv->bHasUtf8Marker = true;
    }
    for (size_t i = 0; i < oblParsedDoc.size(); ++i) {
        const TSeg &seg = *oblParsedDoc[i];
        int fails = 0;
        const QByteArray tgt =
            seg.sTgtEnc == QLatin1String("utf_8")
                ? seg.sTgtText
                : charsets->DecodeCharset(seg.sTgtText, seg.sTgtEnc, fails).toUtf8();
        docCsv->WriteItem(1, int(i), tgt);
    }
    if (!docCsv->SaveToFile(filename)) {
        sLastError = Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') + filename;
        return false;
    }
    return true;
}

bool TTransDoc::RecoverOriginalFromBackup()
{
    if (sBackupFileName.isEmpty() || sDocFilename.isEmpty())
        return false;
    QFile backup(sBackupFileName);
    if (!backup.open(QIODevice::ReadOnly))
        return false;
    const QByteArray original = backup.readAll();
    backup.close();
    // Replace the page in one step, so that a failure leaves it as it was.
    QSaveFile page(sDocFilename);
    if (!(page.open(QIODevice::WriteOnly) && page.write(original) == original.size() &&
          page.commit()))
        return false;
    QFile::remove(sBackupFileName);
    QFile::remove(sBackupFileName + QStringLiteral(".bak"));
    return true;
}

} // namespace tl
