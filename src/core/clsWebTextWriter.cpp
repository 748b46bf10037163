// Writing a page back: the values the program maintains itself, the pieces joined with a light
// re-wrapping of running text, the lines added after the head tag, UTF-8 with a byte-order mark.

#include "clsWebText.h"

#include "clsAtomicFile.h"
#include "clsCharsets.h"
#include "libBytes.h"
#include "libPageEncodings.h"
#include "libPieceKinds.h"
#include "libSentences.h"
#include "libTranslate.h"

#include <QUrl>

#include <string_view>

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

// The same breaks as wrapText, made in UTF-8 bytes and appended to `out`: distances count
// UTF-16 units as wrapText does (a character of four bytes is two), so both give the same page.
void appendWrappedUtf8(QByteArray &out, QByteArrayView text)
{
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
        out.append(text);
        return;
    }
    qsizetype from = 0;
    while (p >= 0 && unitsUpTo(p) < total - 1) {
        out.append(text.sliced(from, p - from));
        out += '\r';
        from = p;
        // The search goes on as if the break were already in the text (one character on).
        const qsizetype next = u + kWrapDistance - 1;
        if (next >= total - 1)
            break;
        while (u < next)
            u += units(text[b++]);
        p = text.indexOf(' ', b);
    }
    out.append(text.sliced(from));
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

} // namespace

QByteArray tWebText::pageBytes()
{
    const QString group = sCharsets->GetGroup(sSourceEncoding);
    const bool rtl = isRightToLeftGroup(group);

    // A Unicode page's charset says nothing about its direction: its own dir value stays (a
    // right-to-left page saved once is UTF-8 from then on, and must not turn left-to-right).
    if (bHasHtmlDir && group != QLatin1String("Unicode")) {
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (tsExtracted.kind(i).isHtmlDirection()) {
                SetPieceText(i, rtl ? QStringLiteral("RTL") : QStringLiteral("LTR"));
                break;
            }
        }
    }
    // The page is written as UTF-8, so every declaration it carries must say so.
    if (bHasLanguageId || bHasDeclaration) {
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (tsExtracted.kind(i).isContentType() &&
                PieceText(i).toLower().contains(QLatin1String("charset"))) {
                SetPieceText(i, QStringLiteral("text/html; charset=utf-8"));
                break;
            }
        }
    }
    for (int i = 0; i < tsExtracted.size(); ++i) {
        const QByteArrayView bytes = tsExtracted.view(i);
        if (std::string_view(bytes.data(), size_t(bytes.size())).find("<?") ==
                std::string_view::npos ||
            !asciiLower(tsExtracted[i]).contains("<?xml"))
            continue;
        QString piece = PieceText(i);
        int start = 0, length = 0;
        const QString declared = sCharsets->LocateDocEncodingId(piece, start, length);
        if (start > 0 && length > 0 && declared != QLatin1String("utf_8") &&
            piece.mid(start - 1, length).toLower().contains(QLatin1String("encoding"))) {
            sCharsets->SetDocEncodingTag(piece, QStringLiteral("utf_8"));
            SetPieceText(i, piece);
        }
        break;
    }
    if (bHasHtml5Charset) {
        for (int i = 0; i < tsExtracted.size(); ++i) {
            if (!tsExtracted.kind(i).isMarkup())
                continue;
            QByteArray piece = tsExtracted.view(i).toByteArray();
            // An ASCII edit: the piece keeps its own charset.
            if (asciiLower(piece).contains("<meta") && rewriteHtml5Charset(piece))
                tsExtracted.setText(i, piece, tsExtracted.isTranslated(i));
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

    // Joined behind the byte-order mark, and copied again only when its line breaks change.
    QByteArray page = joinPieces(after, added);
    if (page.size() > kUtf8Bom.size() && (bLFOnly || !hasNormalLineBreaks(page)))
        page = setLineBreaks(page, bLFOnly ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n"));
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

QByteArray tWebText::joinPieces(int afterPiece, const QByteArray &addedLines)
{
    QByteArray out;
    out.reserve(kUtf8Bom.size() + sSource.size() + sSource.size() / 8 + addedLines.size());
    out += kUtf8Bom;
    if (afterPiece < 0)
        out += addedLines;
    // Right after the tag: the white space that follows a tag belongs to its piece.
    const auto addAfterTag = [&] {
        qsizetype at = out.size();
        while (at > kUtf8Bom.size() && uchar(out[at - 1]) <= 32)
            --at;
        out.insert(at, addedLines);
    };
    iPreCount = 0;
    const bool utf8Bytes = sTextEncoding == QLatin1String("utf_8");
    const TInternedName textCharset(sTextEncoding);
    for (int i = 0; i < tsExtracted.size(); ++i) {
        if (i > 0 && i - 1 == afterPiece)
            addAfterTag();
        const TPieceKind kind = tsExtracted.kind(i);
        const QByteArrayView bytes = tsExtracted.view(i);
        const bool code = kind.isMarkup();
        if (code) {
            const QByteArray slice = tsExtracted[i];
            if (indexOfNoCase(slice, "<pre", 0) >= 0)
                ++iPreCount;
            if (indexOfNoCase(slice, "</pre", 0) >= 0)
                --iPreCount;
        }
        const bool rewrap = !bShortPhrases && iPreCount < 1 && bytes.size() >= 2;
        // Attribute values (tag-*) are not re-wrapped: a line break inside a value would come
        // back as an extra space at every save.
        if (rewrap && kind.isText() && !kind.isAttributeValue()) {
            // UTF-8 bytes are wrapped as they stand, without a round trip through UTF-16; a
            // text that opens with a byte-order mark keeps that round trip, which decides what
            // becomes of the mark.
            if ((PieceIsTranslated(i) || (utf8Bytes && bytes.isValidUtf8())) &&
                !bytes.startsWith(kUtf8Bom))
                appendWrappedUtf8(out, bytes);
            else
                out += wrapText(PieceText(i)).toUtf8();
            continue;
        }
        // Spaces that lead a code piece stand for the line break that reading turned into a
        // space: the break takes the first space's place. Added in front, it would come back
        // as one more space at every save.
        const bool lineBreak = rewrap && code && bytes.startsWith(' ');
        if (lineBreak)
            out += '\r';
        const qsizetype skip = lineBreak ? 1 : 0;
        // Markup of a legacy page is mostly ASCII, the same bytes in UTF-8.
        if (PieceIsTranslated(i) || utf8Bytes || IsAsciiIn(bytes, textCharset))
            out.append(bytes.sliced(skip));
        else
            out.append(QByteArrayView(PieceText(i).toUtf8()).sliced(skip));
    }
    if (afterPiece >= 0 && afterPiece == tsExtracted.size() - 1)
        addAfterTag();
    return out;
}

int tWebText::findStartTag(const char *lowerName) const
{
    for (int i = 0; i < tsExtracted.size(); ++i) {
        // Markup pieces only: a tag in a comment or script is no tag.
        if (tsExtracted.kind(i).isMarkup() && isStartTag(tsExtracted[i], lowerName))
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
    for (int i = 0; i < tsExtracted.size(); ++i) {
        const QByteArray trimmed = tsExtracted[i].trimmed();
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
