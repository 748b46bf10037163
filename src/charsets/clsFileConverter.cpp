#include "clsFileConverter.h"

#include "charsetsShared.h"
#include "clsAtomicFile.h"
#include "clsCharsets.h"
#include "clsDirectUtf8.h"
#include "clsEntityStream.h"
#include "libBytes.h"
#include "libCancel.h"
#include "libErrors.h"
#include "libPageEncodings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cstring>

namespace tl {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

TFileError readError(const QString &path, const QFile &in)
{
    return TFileError(
        QStringLiteral("Cannot read \"%1\": %2").arg(nativePath(path), in.errorString()));
}

// The whole file, in a buffer backed by huge pages where that helps.
QByteArray readWholeFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw readError(path, in);
    QByteArray bytes(in.size(), Qt::Uninitialized);
    adviseHugePages(bytes.data(), bytes.size());
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 n = in.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw readError(path, in);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew meanwhile, or one whose size is unknown (a pipe), is read to its end.
    const QByteArray rest = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw readError(path, in);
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

// How a page's bytes are read, from its start (and, for the whole way, from all of it).
struct TReading
{
    QString sFromId;
    QString sOwnDecoder; // a declared encoding that the catalogue reads with a related table
    bool bByDeclaration = false;
    bool bIsHtml = false;
};

// Markup is ASCII, so the declaration and the document kind are read from the bytes. When the
// page's own declaration decides, the page is read as browsers read it: a UTF-8 mark wins over
// a declaration, and Latin 1 is windows-1252.
TReading readingOf(const tCharsets &charsets, const TConvertRequest &request,
                   const QByteArray &content, bool hadUtf8Mark)
{
    TReading r;
    const QLatin1StringView markup(content.data(), content.size());
    if (request.bReadId && QFileInfo(request.sSrcFile).suffix().toLower() != u"txt") {
        QString webId = findDeclaration(markup).sWebId;
        if (webId.isEmpty())
            webId = html5MetaCharset(content);
        if (hadUtf8Mark)
            r.sFromId = QStringLiteral("utf_8");
        else if (!webId.isEmpty())
            r.sFromId = isWindows1252Label(webId) ? QStringLiteral("cp1252")
                                                  : charsets.GetIdFromWebId(webId);
        if (!hadUtf8Mark && !r.sFromId.isEmpty() && needsOwnDecoder(webId))
            r.sOwnDecoder = webId;
        r.bByDeclaration = !r.sFromId.isEmpty();
    }
    if (r.sFromId.isEmpty())
        r.sFromId = request.sSrcId;
    const QString kind = markupKind(markup);
    r.bIsHtml = kind == u"html" || kind == u"xhtml";
    return r;
}

// ---------------------------------------------------------------------------------------------
// Blocks

// What the start of a text leaves open: the markup whose first appearance further on would
// change how the whole is read or rewritten (the kind of document, the declaration, the head).
// Checked for in the bytes and in the converted text alike; markup is ASCII.
struct TOpenMarkup
{
    std::array<QLatin1StringView, 5> aNeedles;
    int iCount = 0;
    bool bUnclosedXml = false; // an XML declaration whose ">" is not in sight

    // Settled when nothing but a later XML declaration could still change things.
    bool settled() const { return !bUnclosedXml && iCount <= 1; }
    void add(const char *needle) { aNeedles[size_t(iCount++)] = QLatin1StringView(needle); }
};

template <typename View> TOpenMarkup openMarkupOf(View text)
{
    TOpenMarkup open;
    const auto has = [&](const char *needle) {
        return indexOfLowered(text, QLatin1StringView(needle)) >= 0;
    };
    const qsizetype xml = indexOfLowered(text, QLatin1StringView("<?xml"));
    if (xml < 0)
        open.add("<?xml");
    else if (text.indexOf(QLatin1Char('>'), xml) < 0)
        open.bUnclosedXml = true;
    if (xml < 0 && !has("<html") && !has("<xhtml")) {
        open.add("<html");
        open.add("<xhtml");
    }
    if (!has("<head") || !has("</head")) {
        open.add("<head");
        open.add("</head");
    }
    return open;
}

// Whether any of the open markup stands in the text, in one walk from "<" to "<". Letters
// compare as indexOfLowered compares them.
bool holdsAny(const TOpenMarkup &open, QStringView text)
{
    const auto at = [&text](qsizetype i) { return text[i]; };
    const auto next = [&text](qsizetype from) { return text.indexOf(u'<', from); };
    for (qsizetype lt = next(0); lt >= 0; lt = next(lt + 1)) {
        for (int k = 0; k < open.iCount; ++k) {
            const QLatin1StringView needle = open.aNeedles[size_t(k)];
            if (lt + needle.size() > text.size())
                continue;
            qsizetype i = 1;
            while (i < needle.size() && at(lt + i).toLower() == QChar(needle[i]))
                ++i;
            if (i == needle.size())
                return true;
        }
    }
    return false;
}

bool holdsAny(const TOpenMarkup &open, QByteArrayView bytes)
{
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    const auto next = [&](qsizetype from) -> qsizetype {
        if (from >= n)
            return -1;
        const void *found = std::memchr(data + from, '<', size_t(n - from));
        return found ? static_cast<const char *>(found) - data : -1;
    };
    for (qsizetype lt = next(0); lt >= 0; lt = next(lt + 1)) {
        for (int k = 0; k < open.iCount; ++k) {
            const QLatin1StringView needle = open.aNeedles[size_t(k)];
            if (lt + needle.size() > n)
                continue;
            qsizetype i = 1;
            while (i < needle.size() &&
                   QChar(QLatin1Char(data[lt + i])).toLower() == QChar(needle[i]))
                ++i;
            if (i == needle.size())
                return true;
        }
    }
    return false;
}

// Whether any of the open markup appears in a text that goes on from `tail`, the last
// characters before it.
template <typename View, typename Tail>
bool showsOpenMarkup(const TOpenMarkup &open, const Tail &tail, View text)
{
    if (open.iCount == 0)
        return false;
    // The markup is at most six characters: five of the tail and five of the text cover every
    // place where one runs across.
    Tail across = tail;
    across += text.first(std::min<qsizetype>(text.size(), 5));
    return holdsAny(open, View(across)) || holdsAny(open, text);
}

template <typename Tail, typename View> void keepTail(Tail &tail, View text)
{
    tail += text.last(std::min<qsizetype>(text.size(), 5));
    if (tail.size() > 5)
        tail.remove(0, tail.size() - 5);
}

// Line breaks of a text given in blocks made CR LF, as normaliseLineBreaks does for the whole:
// CR LF, a lone LF and a lone CR each become CR LF, and content that is not empty ends with one.
class TLineBreakStream
{
public:
    void feed(QByteArrayView in, bool atEnd, QByteArray &out)
    {
        const qsizetype base = out.size();
        out.resize(base + 2 * in.size() + 4);
        char *o = out.data() + base;
        const char *p = in.data();
        const char *const end = p + in.size();
        const auto lineBreak = [&o] {
            *o++ = '\r';
            *o++ = '\n';
        };
        if (bPendingCr) {
            bPendingCr = false;
            lineBreak();
            if (p < end && *p == '\n')
                ++p;
        }
        while (p < end) {
            const char *q = findLineBreak(p, end);
            std::memcpy(o, p, size_t(q - p));
            o += q - p;
            if (q == end)
                break;
            if (*q == '\r' && q + 1 == end && !atEnd) {
                // Whether an LF follows is for the next block to say.
                bPendingCr = true;
                p = end;
                break;
            }
            lineBreak();
            p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
        }
        out.truncate(o - out.constData());
        if (out.size() > base) {
            bAny = true;
            bEndsWithBreak = out.endsWith("\r\n") ||
                             (out.size() == base + 1 && bEndsWithCr && out.back() == '\n');
            bEndsWithCr = out.back() == '\r';
        }
        if (atEnd && bAny && !bEndsWithBreak) {
            out.append("\r\n");
            bEndsWithBreak = true;
        }
    }

private:
    bool bPendingCr = false;
    bool bAny = false;
    bool bEndsWithBreak = false;
    bool bEndsWithCr = false;
};

// The first and the last few characters of UTF-8 text that starts and ends on whole characters:
// enough for markup of up to six characters that runs across two blocks.
QString firstChars(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8.first(std::min<qsizetype>(utf8.size(), 5 * 4))).left(5);
}

QString lastChars(QByteArrayView utf8)
{
    qsizetype from = std::max<qsizetype>(utf8.size() - 5 * 4, 0);
    while (from < utf8.size() && (uchar(utf8[from]) & 0xC0) == 0x80)
        ++from;
    return QString::fromUtf8(utf8.sliced(from)).right(5);
}

// Raised inside inBlocks when the file turns out to need the whole way.
struct TNeedsWhole
{
};

} // namespace

TFileConverter::TFileConverter(tCharsets &charsets, TConvertRequest request,
                               ICancelCheck *cancelCheck)
    : vCharsets(charsets), vRequest(std::move(request)), vCancelCheck(cancelCheck)
{}

std::optional<int> TFileConverter::inBlocks(const TConvertBlocks &blocks)
{
    TCancelPoint cancelPoint(vCancelCheck);
    QFile in(vRequest.sSrcFile);
    if (!in.open(QIODevice::ReadOnly))
        throw readError(vRequest.sSrcFile, in);
    bool atEnd = false;
    QByteArray raw;
    // Fills `raw` with up to `want` bytes; fewer only at the end of the file.
    const auto readBlock = [&](qsizetype want) {
        raw.resize(want);
        qsizetype got = 0;
        while (got < want) {
            const qint64 n = in.read(raw.data() + got, want - got);
            if (n < 0)
                throw readError(vRequest.sSrcFile, in);
            if (n == 0) {
                atEnd = true;
                break;
            }
            got += n;
        }
        raw.truncate(got);
        cancelPoint.ask();
    };

    // The start: byte-order marks, then enough of the page to know its kind and declaration.
    readBlock(std::max<qsizetype>(blocks.iBlock, 4));
    QByteArrayView first(raw);
    if (first.startsWith("\xFF\xFE") || first.startsWith("\xFE\xFF"))
        return std::nullopt;
    const bool hadUtf8Mark = hasUtf8Bom(first);
    if (hadUtf8Mark)
        first = first.sliced(kUtf8Bom.size());
    TLineBreakStream lines;
    QByteArray bytes;
    lines.feed(first, atEnd, bytes);
    TOpenMarkup openBytes = openMarkupOf(QLatin1StringView(bytes));
    while (!atEnd && bytes.size() < blocks.iPrefixLimit && !openBytes.settled()) {
        readBlock(blocks.iBlock);
        lines.feed(raw, atEnd, bytes);
        openBytes = openMarkupOf(QLatin1StringView(bytes));
    }
    if (openBytes.bUnclosedXml)
        return std::nullopt;
    const TReading reading = readingOf(vCharsets, vRequest, bytes, hadUtf8Mark);
    if (!reading.sOwnDecoder.isEmpty())
        return std::nullopt;
    const bool asWindows1252 = reading.bByDeclaration && readsAsWindows1252(reading.sFromId);
    QByteArray byteTail;
    keepTail(byteTail, QByteArrayView(bytes));

    TAtomicFile save(vRequest.sTgtFile);
    if (!save.begin())
        throw TFileError(save.error());
    TEntityStream entities(*vCharsets.vHtmlEntities, vRequest.bLegacyEntities, QChar(0xFDD0),
                           vCancelCheck);
    const QString tgtWebId = vCharsets.GetWebId(vRequest.sTgtId);
    // The entity pass marks references with a noncharacter the text must not hold. Only UTF-8
    // and a table that has one can give one; in UTF-8 its bytes start EF B7.
    const bool utf8Source =
        !asWindows1252 && reading.sFromId.compare(u"utf_8", Qt::CaseInsensitive) == 0;
    const bool tableMarks =
        !asWindows1252 && !utf8Source && vCharsets.decodesInto(reading.sFromId, 0xFDD0, 0xFDEF);
    qsizetype fails = 0;
    QByteArray undecoded; // the start of a character that the next block finishes
    QString decoded;
    QString text;
    QString textTail;
    QChar heldHigh; // a high surrogate whose low one is in the next block
    bool startOfText = true;
    TOpenMarkup openText;
    QByteArray encoded;

    const bool utf8Target = vRequest.sTgtId.compare(u"utf_8", Qt::CaseInsensitive) == 0;
    TDirectUtf8 direct = !asWindows1252 && !utf8Source && utf8Target
                             ? TDirectUtf8::of(vCharsets, reading.sFromId)
                             : TDirectUtf8();
    // Markup that would change the reading is looked for in the UTF-8 of the text, which holds
    // it where the text does: no character but ASCII letters lower-cases into the markup's.
    const auto checkMarkup = [&](QByteArrayView utf8) {
        if (startOfText) {
            // Only a start without markup comes this way (see convert): the declaration and
            // the head it could hold are what the general way rewrites in the first block. A
            // table that reads "<" from other bytes leaves the choice to the whole way.
            if (utf8.contains('<'))
                throw TNeedsWhole();
            startOfText = false;
            openText = openMarkupOf(QLatin1StringView(utf8.data(), utf8.size()));
        }
        if (openText.iCount > 0) {
            const QString across = textTail + firstChars(utf8);
            if (holdsAny(openText, QStringView(across)) || holdsAny(openText, utf8))
                throw TNeedsWhole();
        }
        keepTail(textTail, QStringView(lastChars(utf8)));
    };
    const auto writeOut = [&](QByteArrayView out) {
        if (!save.append(out))
            throw TFileError(save.error());
        cancelPoint.ask();
    };
    // A block of a single-byte charset to UTF-8 without the UTF-16 step, the entity pass made
    // on the bytes. Returns false where the general way must go.
    const auto convertSingleByte = [&](QByteArrayView block) {
        if (!direct.usable() || !undecoded.isEmpty() ||
            (reading.bIsHtml && (vRequest.bLegacyEntities || tableMarks)))
            return false;
        encoded.resize(0);
        fails += reading.bIsHtml ? direct.appendHtml(block, atEnd, entities, encoded)
                                 : direct.append(block, encoded);
        checkMarkup(encoded);
        // A piece of text without a blank or ";" for megabytes: the whole way is faster.
        if (entities.held() > blocks.iPrefixLimit)
            throw TNeedsWhole();
        writeOut(encoded);
        return true;
    };
    // A block of another table's charset (a double-byte one) to UTF-8 without the UTF-16 step,
    // where the entity pass has nothing to do. Returns false where the general way must go.
    const auto convertTable = [&](QByteArrayView block) {
        if (utf8Source || asWindows1252 || !utf8Target ||
            (reading.bIsHtml && (vRequest.bLegacyEntities || tableMarks || block.contains('&'))))
            return false;
        qsizetype blockFails = 0;
        encoded.resize(0);
        const qsizetype used =
            vCharsets.decodeToUtf8(block, reading.sFromId, encoded, blockFails, atEnd);
        if (used < 0)
            return false;
        checkMarkup(encoded);
        undecoded = block.sliced(used).toByteArray();
        fails += blockFails;
        writeOut(encoded);
        return true;
    };
    // A block of UTF-8 without anything for the entity pass to do, straight into the target
    // charset (as it is, for UTF-8). Returns false where the general way must go: malformed
    // UTF-8, whose replacements the decoder makes, and a page that may hold the noncharacters
    // the entity pass marks with.
    const auto convertUtf8 = [&](QByteArrayView block) {
        if (!utf8Source || (reading.bIsHtml && (vRequest.bLegacyEntities || block.contains('&') ||
                                                block.indexOf("\xEF\xB7") >= 0)))
            return false;
        const qsizetype use = atEnd ? block.size() : utf8BlockEnd(block);
        const QByteArrayView complete = block.first(use);
        qsizetype blockFails = 0;
        encoded.resize(0);
        if (utf8Target ? !isValidUtf8(complete)
                       : !vCharsets.encodeFromUtf8(complete, vRequest.sTgtId, encoded, blockFails))
            return false;
        checkMarkup(complete);
        undecoded = block.sliced(use).toByteArray();
        fails += blockFails;
        writeOut(utf8Target ? complete : QByteArrayView(encoded));
        return true;
    };
    // Decodes a block (after what was left over), passes the entities and writes the text.
    const auto convert = [&](QByteArrayView fresh) {
        // A start without markup (a plain text, a page whose first tag is further on) has
        // nothing for the rewrite of the first block and may go the faster ways as well.
        if ((!startOfText || !fresh.contains('<')) && heldHigh.isNull() && entities.held() == 0 &&
            (convertSingleByte(fresh) || convertTable(fresh) || convertUtf8(fresh)))
            return;
        QByteArrayView input = fresh;
        QByteArray joined;
        if (!undecoded.isEmpty()) {
            joined = undecoded + fresh;
            input = joined;
        }
        decoded.resize(0);
        int decodeFails = 0;
        qsizetype used = input.size();
        if (asWindows1252)
            decoded = decodeWindows1252(input, decodeFails);
        else
            used = vCharsets.decodeBlock(input, reading.sFromId, decoded, decodeFails, atEnd);
        undecoded = input.sliced(used).toByteArray();
        fails += decodeFails;
        cancelPoint.ask();

        // The text to write: the decoded block, after a high surrogate held back from the last
        // one, through the entity pass where that changes anything.
        QString *out = &decoded;
        if (reading.bIsHtml &&
            (tableMarks || (utf8Source && input.first(used).indexOf("\xEF\xB7") >= 0)) &&
            TEntityStream::holdsMarkCandidates(decoded))
            throw TNeedsWhole();
        if (reading.bIsHtml &&
            (vRequest.bLegacyEntities || entities.held() > 0 || decoded.contains(u'&'))) {
            text.resize(0);
            if (!heldHigh.isNull())
                text += heldHigh;
            entities.feed(decoded, atEnd, text);
            out = &text;
            // A piece of text without a blank or ";" for megabytes: the whole way is faster.
            if (entities.held() > blocks.iPrefixLimit)
                throw TNeedsWhole();
        } else if (!heldHigh.isNull()) {
            decoded.prepend(heldHigh);
        }
        heldHigh = QChar();

        if (startOfText) {
            // The declaration and the head are rewritten where they stand, in the first block.
            startOfText = false;
            openText = openMarkupOf(QStringView(*out));
            if (openText.bUnclosedXml)
                throw TNeedsWhole();
            keepTail(textTail, QStringView(*out));
            vCharsets.SetDocEncodingTag(*out, vRequest.sTgtId);
            setHtml5Charset(*out, tgtWebId);
        } else {
            if (showsOpenMarkup(openText, textTail, QStringView(*out)))
                throw TNeedsWhole();
            keepTail(textTail, QStringView(*out));
        }
        // A character outside the Basic Multilingual Plane cut in two waits for its second half.
        if (!atEnd && !out->isEmpty() && out->back().isHighSurrogate()) {
            heldHigh = out->back();
            out->chop(1);
        }
        int encodeFails = 0;
        encoded = vCharsets.EncodeCharset(*out, vRequest.sTgtId, encodeFails);
        fails += encodeFails;
        writeOut(encoded);
    };

    try {
        convert(bytes);
        while (!atEnd) {
            readBlock(blocks.iBlock);
            // What the last block left undecoded goes first, without a copy of the block.
            bytes.resize(0);
            bytes += undecoded;
            const qsizetype carried = undecoded.size();
            undecoded.clear();
            lines.feed(raw, atEnd, bytes);
            const QByteArrayView fresh = QByteArrayView(bytes).sliced(carried);
            if (showsOpenMarkup(openBytes, byteTail, fresh))
                throw TNeedsWhole();
            keepTail(byteTail, fresh);
            convert(bytes);
        }
    } catch (const TNeedsWhole &) {
        return std::nullopt;
    }
    if (!save.finish())
        throw TFileError(save.error());
    // The file is written but not yet in place: a stop now leaves the target as it was.
    cancelPoint.ask();
    if (!save.commit())
        throw TFileError(save.error());
    return int(fails);
}

// ---------------------------------------------------------------------------------------------
// Whole

int TFileConverter::whole()
{
    // Each step below runs at about a gigabyte a second; between them the caller is asked.
    TCancelPoint cancelPoint(vCancelCheck);
    QByteArray raw = readWholeFile(vRequest.sSrcFile);
    cancelPoint.ask();
    QByteArrayView bytes(raw);
    bool utf16 = false;
    bool hadUtf8Mark = false;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with a byte-order mark is unambiguous whatever the caller or a declaration
        // says: it is read as UTF-16 and carried on as UTF-8.
        QStringDecoder decoder(QStringConverter::Utf16);
        raw = QString(decoder.decode(bytes)).toUtf8();
        bytes = raw;
        utf16 = true;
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
    TReading reading = readingOf(vCharsets, vRequest, content, hadUtf8Mark);
    if (utf16) {
        reading.sFromId = QStringLiteral("utf_8");
        reading.sOwnDecoder.clear();
        reading.bByDeclaration = false;
    }

    // RemapEx with the declaration rewritten on the text between decoding and encoding: the
    // declaration is ASCII, so this gives the bytes a rewrite of the encoded page would.
    int decodeFails = 0;
    int encodeFails = 0;
    // An euc-jp page read with the Shift-JIS table would come out as other characters.
    QString text = !reading.sOwnDecoder.isEmpty()
                       ? decodeWebCharset(content, reading.sOwnDecoder, decodeFails)
                   : reading.bByDeclaration
                       ? decodeAsBrowsers(vCharsets, content, reading.sFromId, decodeFails)
                       : vCharsets.DecodeCharset(content, reading.sFromId, decodeFails);
    raw = normalised = QByteArray();
    cancelPoint.ask();
    text = vCharsets.entityPass(std::move(text), reading.bIsHtml, vRequest.bLegacyEntities,
                                vCancelCheck);
    vCharsets.SetDocEncodingTag(text, vRequest.sTgtId);
    setHtml5Charset(text, vCharsets.GetWebId(vRequest.sTgtId));
    const QByteArray out = vCharsets.EncodeCharset(text, vRequest.sTgtId, encodeFails);
    text = QString();
    cancelPoint.ask();

    TAtomicFile save(vRequest.sTgtFile);
    if (!save.stage(out))
        throw TFileError(save.error());
    // The file is written but not yet in place: a stop now leaves the target as it was.
    cancelPoint.ask();
    if (!save.commit())
        throw TFileError(save.error());
    return decodeFails + encodeFails;
}

} // namespace tl
