// Whole-file conversion from one charset to another, the converter's and the command line's.

#include "clsCharsets.h"

#include "charsetsShared.h"
#include "clsAtomicFile.h"
#include "libBytes.h"
#include "libCancel.h"
#include "libErrors.h"
#include "libPageEncodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tl {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The whole file, in a buffer backed by huge pages where that helps.
QByteArray readWholeFile(const QString &path)
{
    QFile in(path);
    const auto fail = [&] {
        return TFileError(
            QStringLiteral("Cannot read \"%1\": %2").arg(nativePath(path), in.errorString()));
    };
    if (!in.open(QIODevice::ReadOnly))
        throw fail();
    QByteArray bytes(in.size(), Qt::Uninitialized);
    adviseHugePages(bytes.data(), bytes.size());
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 n = in.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw fail();
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew meanwhile, or one whose size is unknown (a pipe), is read to its end.
    const QByteArray rest = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw fail();
    bytes += rest;
    return bytes;
}

// Every HTML5 meta charset value in the head of the page made `webId`, as saving a page does.
void setHtml5Charset(QString &doc, const QString &webId)
{
    if (webId.isEmpty())
        return;
    const qsizetype head = indexOfLowered(QStringView(doc), QLatin1StringView("<head"));
    const qsizetype headEnd = indexOfLowered(QStringView(doc), QLatin1StringView("</head"));
    if (head < 0 || headEnd <= head)
        return;
    const QByteArray lower =
        lowerSameLength(QStringView(doc).sliced(head, headEnd - head)).toLatin1();
    // Right to left, so that earlier positions stay valid as values change length.
    QList<QPair<qsizetype, qsizetype>> values;
    for (qsizetype m = lower.indexOf("<meta"); m >= 0; m = lower.indexOf("<meta", m + 5)) {
        const qsizetype close = lower.indexOf('>', m);
        const QByteArrayView tag =
            QByteArrayView(lower).sliced(m, (close < 0 ? lower.size() : close) - m);
        qsizetype start = 0;
        qsizetype length = 0;
        if (findHtml5CharsetValue(tag, start, length))
            values.append({head + m + start, length});
    }
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        doc.replace(it->first, it->second, webId);
}

} // namespace

int tCharsets::ConvertFile(const QString &srcFile, const QString &tgtFile, const QString &srcId,
                           const QString &tgtId, bool readId, bool legacyEntities,
                           ICancelCheck *cancelCheck)
{
    // Each step below runs at about a gigabyte a second; between them the caller is asked.
    TCancelPoint cancelPoint(cancelCheck);
    // Nothing is read or written for a target charset that cannot be written.
    if (!HasCharsetTable(tgtId))
        throwNoTable(tgtId);

    // A pipe or a device would be read without end.
    const QFileInfo source(srcFile);
    if (source.exists() && !source.isFile()) {
        throw TFileError(
            QStringLiteral("Cannot read \"%1\": not a regular file").arg(nativePath(srcFile)));
    }
    QByteArray raw = readWholeFile(srcFile);
    cancelPoint.ask();
    QByteArrayView bytes(raw);
    QString fromId;
    bool hadUtf8Mark = false;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with a byte-order mark is unambiguous whatever the caller or a declaration
        // says: it is read as UTF-16 and carried on as UTF-8.
        QStringDecoder utf16(QStringConverter::Utf16);
        raw = QString(utf16.decode(bytes)).toUtf8();
        bytes = raw;
        fromId = QStringLiteral("utf_8");
    } else if (hasUtf8Bom(bytes)) {
        bytes = bytes.sliced(kUtf8Bom.size());
        hadUtf8Mark = true;
    }
    // Pages made on Windows have CR LF already: then nothing is copied.
    QByteArray normalised;
    if (!hasNormalLineBreaks(bytes)) {
        normalised = normaliseLineBreaks(bytes);
        raw.clear();
        bytes = normalised;
        cancelPoint.ask();
    }
    const QByteArray content = QByteArray::fromRawData(bytes.data(), bytes.size());

    // Markup is ASCII, so the declaration and the document kind are read from the bytes. When
    // the page's own declaration decides, the page is read as browsers read it: a UTF-8 mark
    // wins over a declaration, and Latin 1 is windows-1252.
    const QLatin1StringView markup(bytes.data(), bytes.size());
    bool byDeclaration = false;
    QString ownDecoder; // a declared encoding that the catalogue reads with a related table
    if (fromId.isEmpty() && readId && QFileInfo(srcFile).suffix().toLower() != u"txt") {
        QString webId = findDeclaration(markup).sWebId;
        if (webId.isEmpty())
            webId = html5MetaCharset(content);
        if (hadUtf8Mark)
            fromId = QStringLiteral("utf_8");
        else if (!webId.isEmpty())
            fromId = isWindows1252Label(webId) ? QStringLiteral("cp1252") : GetIdFromWebId(webId);
        if (!hadUtf8Mark && !fromId.isEmpty() && needsOwnDecoder(webId))
            ownDecoder = webId;
        byDeclaration = !fromId.isEmpty();
    }
    if (fromId.isEmpty())
        fromId = srcId;
    const QString kind = markupKind(markup);
    const bool bIsHtml = kind == u"html" || kind == u"xhtml";

    // RemapEx with the declaration rewritten on the text between decoding and encoding: the
    // declaration is ASCII, so this gives the bytes a rewrite of the encoded page would.
    int decodeFails = 0;
    int encodeFails = 0;
    // An euc-jp page read with the Shift-JIS table would come out as other characters.
    QString text = !ownDecoder.isEmpty() ? decodeWebCharset(content, ownDecoder, decodeFails)
                   : byDeclaration       ? decodeAsBrowsers(*this, content, fromId, decodeFails)
                                         : DecodeCharset(content, fromId, decodeFails);
    raw = normalised = QByteArray();
    cancelPoint.ask();
    text = entityPass(std::move(text), bIsHtml, legacyEntities, cancelCheck);
    SetDocEncodingTag(text, tgtId);
    setHtml5Charset(text, GetWebId(tgtId));
    const QByteArray out = EncodeCharset(text, tgtId, encodeFails);
    text = QString();
    cancelPoint.ask();

    TAtomicFile save(tgtFile);
    if (!save.stage(out))
        throw TFileError(save.error());
    // The file is written but not yet in place: a stop now leaves the target as it was.
    cancelPoint.ask();
    if (!save.commit())
        throw TFileError(save.error());
    return decodeFails + encodeFails;
}

} // namespace tl
