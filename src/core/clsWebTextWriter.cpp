// Writing a page back: the values the program maintains itself, the pieces joined with a light
// re-wrapping of running text, the lines added after the head tag, UTF-8 with a byte-order mark.

#include "clsWebText.h"

#include "clsAtomicFile.h"
#include "clsCharsets.h"
#include "libByteAppend.h"
#include "libBytes.h"
#include "libLineBreaks.h"
#include "libPageEncodings.h"
#include "libPieceKinds.h"
#include "libReassembly.h"
#include "libSentences.h"
#include "libTranslate.h"
#include "libUnitUtf8.h"

#include <QUrl>

#include <cstring>
#include <string_view>
#include <vector>

namespace tl {

namespace {

// Running text is re-wrapped: a line break before the first space, then before the first space
// at least this many characters further on.
constexpr qsizetype kWrapDistance = 82;

bool isRightToLeftGroup(const QString &group)
{
    return group == QLatin1String("Arabic") || group == QLatin1String("Hebrew");
}

// Built in one pass: inserting each break into the text would move the rest of it every time,
// and a paragraph of megabytes would take minutes.
QString wrapText(const QString &text)
{
    qsizetype p = text.indexOf(QLatin1Char(' '));
    if (p < 0 || p >= text.size() - 1)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / kWrapDistance + 1);
    qsizetype from = 0;
    while (p >= 0 && p < text.size() - 1) {
        out += QStringView(text).sliced(from, p - from);
        out += QLatin1Char('\r');
        from = p;
        // The search goes on as if the break were already in the text (one character on).
        const qsizetype next = p + kWrapDistance - 1;
        if (next >= text.size() - 1)
            break;
        p = text.indexOf(QLatin1Char(' '), next);
    }
    out += QStringView(text).sliced(from);
    return out;
}

bool hasHighBytes(QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            return true;
    }
    for (; p < end; ++p) {
        if (uchar(*p) >= 0x80)
            return true;
    }
    return false;
}

// The same breaks as wrapText, made in UTF-8 bytes and appended to `out`: distances count
// UTF-16 units as wrapText does (a character of four bytes is two), so both give the same page.
// Each break is written as `lineBreak`: a CR, or CR LF where the page's line breaks become CR LF
// anyway (the CR of a break is always followed by a space, never by a LF it could pair with).
void appendWrappedUtf8(QByteArray &out, QByteArrayView text, QByteArrayView lineBreak)
{
    if (!hasHighBytes(text)) {
        // ASCII: a byte is a unit, and the distances are the positions themselves.
        const qsizetype total = text.size();
        qsizetype p = text.indexOf(' ');
        qsizetype from = 0;
        while (p >= 0 && p < total - 1) {
            appendBytes(out, text.sliced(from, p - from));
            appendBytes(out, lineBreak);
            from = p;
            const qsizetype next = p + kWrapDistance - 1;
            if (next >= total - 1)
                break;
            p = text.indexOf(' ', next);
        }
        appendBytes(out, text.sliced(from));
        return;
    }
    const auto units = [](char c) {
        const auto b = uchar(c);
        return (b & 0xC0) == 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
    };
    qsizetype total = 0;
    for (const char c : text)
        total += units(c);
    // b is a byte position and u the number of units before it.
    qsizetype b = 0;
    qsizetype u = 0;
    const auto unitsUpTo = [&](qsizetype byte) {
        for (; b < byte; ++b)
            u += units(text[b]);
        return u;
    };
    qsizetype p = text.indexOf(' ');
    if (p < 0 || unitsUpTo(p) >= total - 1) {
        appendBytes(out, text);
        return;
    }
    qsizetype from = 0;
    while (p >= 0 && unitsUpTo(p) < total - 1) {
        appendBytes(out, text.sliced(from, p - from));
        appendBytes(out, lineBreak);
        from = p;
        // The search goes on as if the break were already in the text (one character on).
        const qsizetype next = u + kWrapDistance - 1;
        if (next >= total - 1)
            break;
        while (u < next)
            u += units(text[b++]);
        p = text.indexOf(' ', b);
    }
    appendBytes(out, text.sliced(from));
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
}

// Whether the piece is a start tag of the element (white space before it allowed): "<head>",
// "<HEAD >", "<head lang=..." - not "<header>" or "<headline>".
bool isStartTag(const QByteArray &piece, const char *lowerName)
{
    qsizetype at = 0;
    while (at < piece.size() && uchar(piece[at]) <= 32)
        ++at;
    if (at >= piece.size() || piece[at] != '<')
        return false;
    const qsizetype nameAt = at + 1;
    if (!startsWithNoCase(piece, nameAt, lowerName))
        return false;
    const qsizetype after = nameAt + qsizetype(qstrlen(lowerName));
    return after >= piece.size() || !isNameChar(piece[after]);
}

// The value of an HTML5 meta charset attribute, rewritten in place; false if there is none.
bool rewriteHtml5Charset(QByteArray &piece)
{
    const QByteArray lower = asciiLower(piece);
    const qsizetype meta = lower.indexOf("<meta");
    if (meta < 0)
        return false;
    const qsizetype close = lower.indexOf('>', meta);
    qsizetype start = 0;
    qsizetype length = 0;
    if (!findHtml5CharsetValue(
            QByteArrayView(lower).sliced(meta, (close < 0 ? lower.size() : close) - meta), start,
            length))
        return false;
    piece.replace(meta + start, length, "utf-8");
    return true;
}

// A piece as the page will hold it: the reassembly's text where it covers the piece (held as
// SetPieceUtf8 holds it), else the piece table's.
QByteArrayView currentBytes(const TPieceTable &pieces, const TReassembly *reassembly, qsizetype i,
                            QByteArray &scratch, bool &translated)
{
    QByteArrayView text;
    if (!reassembly || !reassembly->textOf(i, scratch, text)) {
        translated = pieces.isTranslated(i);
        return pieces.view(i);
    }
    translated = true;
    if (pieces.kind(i).isAttributeValue()) {
        // The piece before a value ends with the quote that encloses it (the scanner adds double
        // quotes around an unquoted value): that quote inside the value would end it early.
        // That piece is markup, which the reassembly does not cover; were it covered, its new
        // text would count.
        const qsizetype previous = i - 1 >= 0 ? i - 1 : i;
        QByteArray beforeScratch;
        QByteArrayView before = pieces.view(previous);
        if (previous != i)
            reassembly->textOf(previous, beforeScratch, before);
        const char quote = before.endsWith('\'') ? '\'' : '"';
        if (text.contains(quote)) {
            QByteArray escaped = text.toByteArray();
            escaped.replace(quote, quote == '\'' ? "&#39;" : "&quot;");
            scratch = escaped;
            return scratch;
        }
    }
    return text;
}

// The pieces in increasing order as the page will hold them (see currentBytes), knowing which
// ones the reassembly covers without a search for each of the others.
class TPieceWalk
{
public:
    TPieceWalk(const TPieceTable &pieces, const TReassembly *reassembly)
        : vPieces(pieces), vReassembly(reassembly),
          iNext(reassembly ? reassembly->nextCovered(0) : -1)
    {}
    // With `needed`, a covered piece whose new text cannot hold that byte gives an empty text.
    QByteArrayView at(qsizetype i, QByteArray &scratch, bool &translated, char needed = 0)
    {
        if (iNext >= 0 && iNext < i)
            iNext = vReassembly->nextCovered(i);
        if (i != iNext) {
            translated = vPieces.isTranslated(i);
            return vPieces.view(i);
        }
        iNext = vReassembly->nextCovered(i + 1);
        if (needed && !vReassembly->mayHold(i, needed)) {
            translated = true;
            return {};
        }
        return currentBytes(vPieces, vReassembly, i, scratch, translated);
    }

private:
    const TPieceTable &vPieces;
    const TReassembly *vReassembly;
    qsizetype iNext;
};

bool containsNoCase(QByteArrayView bytes, const char *lowerNeedle)
{
    return indexOfNoCase(QByteArray::fromRawData(bytes.data(), bytes.size()), lowerNeedle, 0) >= 0;
}

// Whether a markup piece opens or closes a pre element: "<pre" and "</pre" in any case, wherever
// they stand in the piece.
void preTags(QByteArrayView piece, bool &opens, bool &closes)
{
    opens = closes = false;
    const char *const data = piece.data();
    const qsizetype n = piece.size();
    const auto isPre = [&](qsizetype at) {
        return at + 3 <= n && (data[at] | 0x20) == 'p' && (data[at + 1] | 0x20) == 'r' &&
               (data[at + 2] | 0x20) == 'e';
    };
    for (qsizetype at = 0; at < n && !(opens && closes); ++at) {
        const void *lt = std::memchr(data + at, '<', size_t(n - at));
        if (!lt)
            break;
        at = static_cast<const char *>(lt) - data;
        if (isPre(at + 1))
            opens = true;
        else if (at + 1 < n && data[at + 1] == '/' && isPre(at + 2))
            closes = true;
    }
}

} // namespace

QByteArray tWebText::pageBytes(TReassembly *reassembly)
{
    bool written = true;
    return buildPage(reassembly, nullptr, written);
}

bool tWebText::writePage(const TPageWriter &write, TReassembly *reassembly)
{
    bool written = true;
    const QByteArray rest = buildPage(reassembly, &write, written);
    return written && write(rest);
}

QByteArray tWebText::buildPage(TReassembly *reassembly, const TPageWriter *write, bool &written)
{
    vReassembly = reassembly;
    struct TReset
    {
        TReassembly *&vSet;
        ~TReset() { vSet = nullptr; }
    } reset{vReassembly};

    const QString group = sCharsets->GetGroup(sSourceEncoding);
    const bool rtl = isRightToLeftGroup(group);
    QByteArray scratch;
    bool translated = false;
    const auto currentPiece = [this](qsizetype i, QByteArray &into, bool &isTranslated) {
        return currentBytes(tsExtracted, vReassembly, i, into, isTranslated);
    };
    const auto currentPieceText = [&](qsizetype i) {
        QByteArray into;
        bool isTranslated = false;
        const QByteArrayView bytes = currentPiece(i, into, isTranslated);
        return isTranslated ? QString::fromUtf8(bytes) : decodeBytes(bytes.toByteArray());
    };
    // The piece holds its own text from now on, in place of the reassembly's.
    const auto setCurrentPiece = [this](int i, const QString &text) {
        if (vReassembly)
            vReassembly->drop(i);
        SetPieceText(i, text);
    };

    // A Unicode page's charset says nothing about its direction: its own dir value stays (a
    // right-to-left page saved once is UTF-8 from then on, and must not turn left-to-right).
    if (bHasHtmlDir && group != QLatin1String("Unicode")) {
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (tsExtracted.kind(i).isHtmlDirection()) {
                setCurrentPiece(i, rtl ? QStringLiteral("RTL") : QStringLiteral("LTR"));
                break;
            }
        }
    }
    // The page is written as UTF-8, so every declaration it carries must say so.
    if (bHasLanguageId || bHasDeclaration) {
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (tsExtracted.kind(i).isContentType() &&
                currentPieceText(i).toLower().contains(QLatin1String("charset"))) {
                setCurrentPiece(i, QStringLiteral("text/html; charset=utf-8"));
                break;
            }
        }
    }
    TPieceWalk declarations(tsExtracted, vReassembly);
    for (int i = 0; i < tsExtracted.size(); ++i) {
        // A new text without a "<" cannot hold the declaration; it need not be made.
        const QByteArrayView bytes = declarations.at(i, scratch, translated, '<');
        if (std::string_view(bytes.data(), size_t(bytes.size())).find("<?") ==
                std::string_view::npos ||
            !asciiLower(bytes.toByteArray()).contains("<?xml"))
            continue;
        QString piece = currentPieceText(i);
        int start = 0, length = 0;
        const QString declared = sCharsets->LocateDocEncodingId(piece, start, length);
        if (start > 0 && length > 0 && declared != QLatin1String("utf_8") &&
            piece.mid(start - 1, length).toLower().contains(QLatin1String("encoding"))) {
            sCharsets->SetDocEncodingTag(piece, QStringLiteral("utf_8"));
            setCurrentPiece(i, piece);
        }
        break;
    }
    if (bHasHtml5Charset) {
        TPieceWalk metas(tsExtracted, vReassembly);
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (!tsExtracted.kind(i).isMarkup())
                continue;
            const QByteArrayView bytes = metas.at(i, scratch, translated);
            if (!containsNoCase(bytes, "<meta"))
                continue;
            QByteArray piece = bytes.toByteArray();
            // An ASCII edit: the piece keeps its own charset.
            if (rewriteHtml5Charset(piece)) {
                if (vReassembly)
                    vReassembly->drop(i);
                tsExtracted.setText(i, piece, translated);
            }
        }
    }

    // The added lines follow the head start tag; without a head element the html start tag,
    // and without that the top of the page, after a doctype or XML declaration. Only the
    // source-id comment, which links the page to its backup and status file, goes to the top:
    // the other lines belong inside an html element.
    int after = headPiece();
    if (after < 0)
        after = tagEndPiece(findStartTag("html"));
    const bool insideHtml = after >= 0;
    if (!insideHtml)
        after = topPiece();
    QList<QByteArray> lines;
    if (insideHtml && !sBase.isEmpty())
        lines << "<base href=\"" + QUrl::fromLocalFile(sBase).toEncoded() + "\">";
    if (insideHtml && !bHasLanguageId && !bHasDeclaration && !bHasHtml5Charset)
        lines << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    if (insideHtml && rtl && !bHasHtmlDir)
        lines << "<html dir=\"RTL\">";
    if (!bHasSourceId) {
        lines << "<!--Translated using " + sWebTextVersion.toUtf8() +
                     " [SourceID:" + sSourceId.toUtf8() + "] //-->";
    }
    QByteArray added;
    for (const QByteArray &line : std::as_const(lines))
        added += after >= 0 || !added.isEmpty() ? "\r\n" + line : line;
    if (after < 0 && !added.isEmpty())
        added += "\r\n";

    // Joined behind the byte-order mark, its line breaks made those of the file on the way.
    QByteArray page = joinPieces(after, added, write, written);
    // The page is built as bytes; a copy split into lines of characters would cost three times
    // the page's size in memory and is read by nobody.
    tsTgtHtml.clear();
    return page;
}

QString tWebText::saveErrorMessage(const QString &filename, bool readOnly)
{
    return Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') + filename +
           QStringLiteral("\n\n") +
           Translate(readOnly ? QStringLiteral("The file 'read-only' attribute is set")
                              : QStringLiteral("Check the drive is not full or write-protected"));
}

void tWebText::SaveToFile(const QString &filename)
{
    bErr = false;
    sErr.clear();
    const QByteArray page = pageBytes();
    TAtomicFile file(filename);
    if (!(file.stage(page) && file.commit())) {
        bErr = true;
        sErr = saveErrorMessage(filename, file.failure() == TAtomicFile::TFailure::ReadOnly);
    }
}

QByteArray tWebText::joinPieces(int afterPiece, const QByteArray &addedLines,
                                const TPageWriter *write, bool &written)
{
    // Handed on in steps when there is a writer: once the added lines are in, nothing written
    // is looked at again but the last line break (kept in `tail`).
    // Small enough for the processor's cache, and one buffer filled again and again: memory
    // touched for the first time costs a page fault per 4 KiB.
    constexpr qsizetype kStep = 256 << 10;
    qsizetype handedOn = 0;
    QByteArray tail;
    // The page's line breaks become CR LF, or LF where the page had LF only, as the pieces are
    // appended (TLineBreakNormaliser), instead of in a copy of the whole page: a step at a time
    // (up to `normalised`), in one search for breaks over the step rather than one per piece.
    TLineBreakNormaliser breaks(bLFOnly);
    const QByteArrayView wrapBreak = bLFOnly ? QByteArrayView("\r") : QByteArrayView("\r\n");

    QByteArray out;
    qsizetype normalised = 0;
    const auto normalise = [&] {
        breaks.normaliseFrom(out, normalised);
        normalised = out.size();
    };
    const qsizetype whole =
        kUtf8Bom.size() + sSource.size() + sSource.size() / 8 + addedLines.size();
    out.reserve(write ? std::min(whole, kStep + kStep / 2) : whole);
    out += kUtf8Bom;
    if (afterPiece < 0) {
        out += addedLines;
        breaks.normaliseFrom(out, kUtf8Bom.size());
    }
    normalised = out.size();
    // Right after the tag: the white space that follows a tag belongs to its piece.
    const auto addAfterTag = [&] {
        normalise();
        qsizetype at = out.size();
        while (at > kUtf8Bom.size() && uchar(out[at - 1]) <= 32)
            --at;
        // The lines end with a tag, so no line break pairs across their ends.
        QByteArray lines = addedLines;
        TLineBreakNormaliser(bLFOnly).normaliseFrom(lines, 0);
        out.insert(at, lines);
        normalised = out.size();
    };
    iPreCount = 0;
    const bool utf8Bytes = sTextEncoding == QLatin1String("utf_8");
    const TInternedName textCharset(sTextEncoding);
    TUnitUtf8 utf8(*sCharsets);
    // What the writer asks of a piece type, found once per type.
    enum TTypeFlag : quint8 { tfKnown = 1, tfMarkup = 2, tfText = 4, tfValue = 8 };
    std::vector<quint8> typeFlags;
    QByteArray scratch;
    QByteArray converted;
    TPieceWalk walk(tsExtracted, vReassembly);
    for (int i = 0; i < tsExtracted.size(); ++i) {
        if (i > 0 && i - 1 == afterPiece)
            addAfterTag();
        // A stretch whose breaks must be made again is copied from its first wrong break on:
        // never more than a step.
        if (out.size() - normalised >= kStep)
            normalise();
        if (write && out.size() >= kStep && i > afterPiece) {
            normalise();
            if (!(*write)(out)) {
                written = false;
                return {};
            }
            handedOn += out.size();
            tail = out.last(2);
            out.resize(0);
            normalised = 0;
        }
        const quint16 typeId = tsExtracted.typeId(i);
        if (size_t(typeId) >= typeFlags.size())
            typeFlags.resize(size_t(typeId) + 1, 0);
        if (!typeFlags[typeId]) {
            const TPieceKind kind = tsExtracted.kind(i);
            typeFlags[typeId] = tfKnown | (kind.isMarkup() ? tfMarkup : 0) |
                                (kind.isText() ? tfText : 0) |
                                (kind.isAttributeValue() ? tfValue : 0);
        }
        const quint8 flags = typeFlags[typeId];
        bool translated = false;
        const QByteArrayView bytes = walk.at(i, scratch, translated);
        const bool code = flags & tfMarkup;
        if (code) {
            bool opens = false, closes = false;
            preTags(bytes, opens, closes);
            iPreCount += int(opens) - int(closes);
        }
        const bool rewrap = !bShortPhrases && iPreCount < 1 && bytes.size() >= 2;
        // Attribute values (tag-*) are not re-wrapped: a line break inside a value would come
        // back as an extra space at every save.
        if (rewrap && (flags & tfText) && !(flags & tfValue)) {
            // A paragraph larger than a step is made room for once, with its breaks (at most
            // two bytes for every 81 of text), instead of growing the step by doubling, which
            // holds both copies as it moves.
            const qsizetype room = out.size() + bytes.size() + bytes.size() / 32 + 16;
            if (room > out.capacity())
                out.reserve(room);
            // UTF-8 bytes are wrapped as they stand, without a round trip through UTF-16; a
            // text that opens with a byte-order mark keeps that round trip, which decides what
            // becomes of the mark.
            if ((translated || (utf8Bytes && bytes.isValidUtf8())) && !bytes.startsWith(kUtf8Bom)) {
                appendWrappedUtf8(out, bytes, wrapBreak);
            } else {
                const QByteArray raw = bytes.toByteArray();
                const bool direct = !translated && !utf8Bytes &&
                                    utf8.form(raw, textCharset) != TUnitUtf8::TForm::Whole;
                const QByteArrayView text =
                    direct ? utf8.view(raw, textCharset, converted) : QByteArrayView();
                if (direct && !text.startsWith(kUtf8Bom))
                    appendWrappedUtf8(out, text, wrapBreak);
                else
                    out +=
                        wrapText(translated ? QString::fromUtf8(bytes) : decodeBytes(raw)).toUtf8();
            }
            continue;
        }
        // Spaces that lead a code piece stand for the line break that reading turned into a
        // space: the break takes the first space's place. Added in front, it would come back
        // as one more space at every save.
        const bool lineBreak = rewrap && code && bytes.startsWith(' ');
        if (lineBreak)
            appendByte(out, '\r');
        const qsizetype skip = lineBreak ? 1 : 0;
        // Markup of a legacy page is mostly ASCII, the same bytes in UTF-8.
        if (translated || utf8Bytes || utf8.form(bytes, textCharset) == TUnitUtf8::TForm::Own)
            appendBytes(out, bytes.sliced(skip));
        else
            appendBytes(out, utf8.view(bytes.toByteArray(), textCharset, converted).sliced(skip));
    }
    if (afterPiece >= 0 && afterPiece == tsExtracted.size() - 1)
        addAfterTag();
    normalise();
    // The final line break as setLineBreaks gives it to the whole page.
    const QByteArrayView lineBreak = breaks.lineBreak();
    const bool endsWithBreak = out.size() >= lineBreak.size()
                                   ? out.endsWith(lineBreak)
                                   : QByteArray(tail + out).endsWith(lineBreak);
    if (handedOn + out.size() > kUtf8Bom.size() && !endsWithBreak)
        out.append(lineBreak);
    return out;
}

int tWebText::findStartTag(const char *lowerName) const
{
    QByteArray scratch;
    bool translated = false;
    for (int i = 0; i < tsExtracted.size(); ++i) {
        // Markup pieces only: a tag in a comment or script is no tag.
        if (!tsExtracted.kind(i).isMarkup())
            continue;
        const QByteArrayView bytes = currentBytes(tsExtracted, vReassembly, i, scratch, translated);
        if (isStartTag(QByteArray::fromRawData(bytes.data(), bytes.size()), lowerName))
            return i;
    }
    return -1;
}

int tWebText::headPiece() const
{
    return tagEndPiece(findStartTag("head"));
}

int tWebText::tagEndPiece(int first) const
{
    // A tag whose attribute value was taken out spans three pieces: up to the value (type
    // ending in 6), the value, and the rest (type ending in 7).
    if (first < 0 || !tsExtracted.kind(first).isTagBeforeValue())
        return first;
    for (int i = first + 1; i < tsExtracted.size(); ++i) {
        if (tsExtracted.kind(i).isTagAfterValue())
            return i;
    }
    return first;
}

int tWebText::topPiece() const
{
    // After an XML declaration and a doctype that open the page; -1 for the very top.
    int after = -1;
    QByteArray scratch;
    bool translated = false;
    for (int i = 0; i < tsExtracted.size(); ++i) {
        const QByteArray trimmed =
            currentBytes(tsExtracted, vReassembly, i, scratch, translated).toByteArray().trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!tsExtracted.kind(i).isMarkup())
            break;
        if (startsWithNoCase(trimmed, 0, "<?xml") || startsWithNoCase(trimmed, 0, "<!doctype")) {
            after = tagEndPiece(i);
            i = after;
            continue;
        }
        break;
    }
    return after;
}

} // namespace tl
