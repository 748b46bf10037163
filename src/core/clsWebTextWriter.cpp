// Writing a page back: the values the program maintains itself, the pieces joined with a light
// re-wrapping of running text, the lines added after the head tag, UTF-8 with a byte-order mark.

#include "clsWebText.h"

#include "clsCharsets.h"
#include "libBytes.h"
#include "libPageEncodings.h"
#include "libTranslate.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace tl {

namespace {

// Running text is re-wrapped: a line break before the first space, then before the first space
// at least this many characters further on.
constexpr qsizetype kWrapDistance = 82;

bool isRightToLeftGroup(const QString &group)
{
    return group == QLatin1String("Arabic") || group == QLatin1String("Hebrew");
}

QString wrapText(QString text)
{
    qsizetype p = text.indexOf(QLatin1Char(' '));
    while (p >= 0 && p < text.size() - 1) {
        text.insert(p, QLatin1Char('\r'));
        const qsizetype from = p + kWrapDistance;
        if (from >= text.size() - 1)
            break;
        p = text.indexOf(QLatin1Char(' '), from);
    }
    return text;
}

// The value of an HTML5 meta charset attribute, rewritten in place; false if there is none.
bool rewriteHtml5Charset(QByteArray &piece)
{
    const QByteArray lower = AsciiLower(piece);
    const qsizetype meta = lower.indexOf("<meta");
    if (meta < 0)
        return false;
    const qsizetype close = lower.indexOf('>', meta);
    qsizetype start = 0;
    qsizetype length = 0;
    if (!FindHtml5CharsetValue(
            QByteArrayView(lower).sliced(meta, (close < 0 ? lower.size() : close) - meta), start,
            length))
        return false;
    piece.replace(meta + start, length, "utf-8");
    return true;
}

} // namespace

void tWebText::SaveToFile(const QString &filename)
{
    bErr = false;
    sErr = QStringLiteral("Could not save: internal error 01");
    const QString group = sCharsets->GetGroup(sSourceEncoding);
    const bool rtl = isRightToLeftGroup(group);

    // A Unicode page's charset says nothing about its direction: its own dir value stays (a
    // right-to-left page saved once is UTF-8 from then on, and must not turn left-to-right).
    if (bHasHtmlDir && group != QLatin1String("Unicode")) {
        for (int i = 0; i < tsType.size(); ++i) {
            if (tsType[i].contains(QLatin1String("html"))) {
                SetPieceText(i, rtl ? QStringLiteral("RTL") : QStringLiteral("LTR"));
                break;
            }
        }
    }
    // The page is written as UTF-8, so every declaration it carries must say so.
    if (bHasLanguageId || bHasDeclaration) {
        for (int i = 0; i < tsType.size(); ++i) {
            if (tsType[i].contains(QLatin1String("content-type")) &&
                PieceText(i).toLower().contains(QLatin1String("charset"))) {
                SetPieceText(i, QStringLiteral("text/html; charset=utf-8"));
                break;
            }
        }
    }
    for (int i = 0; i < tsExtracted.size(); ++i) {
        if (!tsExtracted[i].contains("<?") || !AsciiLower(tsExtracted[i]).contains("<?xml"))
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
            if (!tsType[i].startsWith(QLatin1String("code")))
                continue;
            QByteArray piece = tsExtracted[i];
            // An ASCII edit: the piece keeps its own charset.
            if (AsciiLower(piece).contains("<meta") && rewriteHtml5Charset(piece))
                tsExtracted[i] = piece;
        }
    }

    QByteArray page = joinPieces();
    sErr = QStringLiteral("Could not save: internal error 02");

    if (!bHasSourceId) {
        addLineAfterHead(page, "<!--Translated using " + sWebTextVersion.toUtf8() +
                                   " [SourceID:" + sSourceId.toUtf8() + "] //-->");
    }
    if (rtl && !bHasHtmlDir)
        addLineAfterHead(page, "<html dir=\"RTL\">");
    if (!bHasLanguageId && !bHasDeclaration && !bHasHtml5Charset)
        addLineAfterHead(page,
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    if (!sBase.isEmpty())
        addLineAfterHead(page, "<base href=\"" + QUrl::fromLocalFile(sBase).toEncoded() + "\">");

    page = SetLineBreaks(page, bLFOnly ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n"));
    tsTgtHtml =
        QString::fromUtf8(page).split(bLFOnly ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    if (!tsTgtHtml.isEmpty() && tsTgtHtml.last().isEmpty())
        tsTgtHtml.removeLast();

    // A read-only page is refused even though an atomic replace could go around it.
    const QFileInfo info(filename);
    QSaveFile out(filename);
    const bool written = !(info.exists() && !info.isWritable()) && out.open(QIODevice::WriteOnly) &&
                         out.write("\xEF\xBB\xBF", 3) == 3 && out.write(page) == page.size() &&
                         out.commit();
    if (!written) {
        bErr = true;
        const bool readOnly = info.exists() && !info.isWritable();
        sErr =
            Translate(QStringLiteral("Could not save ")) + QLatin1Char(' ') + filename +
            QStringLiteral("\n\n") +
            Translate(readOnly ? QStringLiteral("The file 'read-only' attribute is set")
                               : QStringLiteral("Check the drive is not full or write-protected"));
        return;
    }
    sErr.clear();
}

QByteArray tWebText::joinPieces()
{
    QByteArray out;
    out.reserve(sSource.size() + sSource.size() / 8);
    iPreCount = 0;
    const bool utf8Bytes = sTextEncoding == QLatin1String("utf_8");
    for (int i = 0; i < tsExtracted.size(); ++i) {
        const QString &type = tsType[i];
        const bool code = type.contains(QLatin1String("code"));
        if (code) {
            if (IndexOfNoCase(tsExtracted[i], "<pre", 0) >= 0)
                ++iPreCount;
            if (IndexOfNoCase(tsExtracted[i], "</pre", 0) >= 0)
                --iPreCount;
        }
        const bool rewrap = !bShortPhrases && iPreCount < 1 && tsExtracted[i].size() >= 2;
        // Attribute values (tag-*) are not re-wrapped: a line break inside a value would come
        // back as an extra space at every save.
        if (rewrap && type.contains(QLatin1String("text")) &&
            !type.startsWith(QLatin1String("tag-"))) {
            out += wrapText(PieceText(i)).toUtf8();
            continue;
        }
        // Spaces that lead a code piece stand for the line break that reading turned into a
        // space: the break takes the first space's place. Added in front, it would come back
        // as one more space at every save.
        const bool lineBreak = rewrap && code && tsExtracted[i].startsWith(' ');
        if (lineBreak)
            out += '\r';
        QByteArray piece =
            PieceIsTranslated(i) || utf8Bytes ? tsExtracted[i] : PieceText(i).toUtf8();
        if (lineBreak)
            piece.remove(0, 1);
        out += piece;
    }
    return out;
}

void tWebText::addLineAfterHead(QByteArray &page, const QByteArray &line) const
{
    const qsizetype c = IndexOfNoCase(page, "<head>", 0);
    if (c < 0)
        return;
    page.insert(c + 6, "\r\n" + line);
}

} // namespace tl
