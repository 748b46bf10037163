#include "libPageEncodings.h"

#include "clsCharsets.h"
#include "libBytes.h"

#include <QSet>

#include <cerrno>
#include <iconv.h>

namespace tl {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// The charset name of a META declaration's content value, or of an XML declaration.
QString declaredWebId(const QString &span)
{
    const QString lower = span.toLower();
    QString webId;
    if (lower.contains(QLatin1String("<?xml"))) {
        webId = ExtractAttributeValue(QStringLiteral("encoding"), lower, QStringLiteral("="));
        if (webId.isEmpty())
            webId = QStringLiteral("utf-8");
    } else {
        const QString content =
            ExtractAttributeValue(QStringLiteral("content"), lower, QStringLiteral("="));
        webId = ExtractAttributeValue(QStringLiteral("charset"), content, QStringLiteral("="));
    }
    return webId.trimmed();
}

// Decodes with glibc's iconv: used for the stateful and three-byte encodings.
QString decodeWithIconv(const QByteArray &bytes, const char *name, int &iFailCount)
{
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1)) {
        iFailCount += int(bytes.size());
        return QString(bytes.size(), QChar::ReplacementCharacter);
    }
    QString out;
    out.reserve(bytes.size());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    auto flush = [&](char *outPtr) {
        out.append(QStringView(reinterpret_cast<const char16_t *>(buffer.constData()),
                               (outPtr - buffer.data()) / 2));
    };
    while (inLeft > 0) {
        char *outPtr = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        flush(outPtr);
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ: a byte that starts no valid sequence; EINVAL: a sequence cut off at the end.
        out.append(QChar::ReplacementCharacter);
        ++iFailCount;
        ++in;
        --inLeft;
    }
    // Let a stateful decoder return to its initial state.
    char *outPtr = buffer.data();
    size_t outLeft = size_t(buffer.size());
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    flush(outPtr);
    iconv_close(cd);
    return out;
}

// HZ (RFC 1843) wraps GB 2312 in "~{" ... "~}" with the high bits cleared: restore the EUC form
// and read it with the GB table.
QString decodeHz(const QByteArray &bytes, int &iFailCount)
{
    QByteArray euc;
    euc.reserve(bytes.size());
    bool gb = false;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const char b = bytes[i];
        const char next = i + 1 < n ? bytes[i + 1] : '\0';
        if (b == '~') {
            if (next == '~' && !gb) {
                euc += '~';
                i += 2;
                continue;
            }
            if (next == '{' || next == '}') {
                gb = next == '{';
                i += 2;
                continue;
            }
            if (next == '\n' && !gb) {
                i += 2;
                continue;
            }
            if (next == '\r' && !gb) {
                i += (i + 2 < n && bytes[i + 2] == '\n') ? 3 : 2;
                continue;
            }
        }
        if (gb && b >= 0x21 && b <= 0x7E && next >= 0x21 && next <= 0x7E) {
            euc += char(b | 0x80);
            euc += char(next | 0x80);
            i += 2;
            continue;
        }
        if (b == '\r' || b == '\n')
            gb = false; // a line never continues GB mode
        euc += b;
        ++i;
    }
    tCharsets charsets;
    return charsets.DecodeCharset(euc, QStringLiteral("gb2312"), iFailCount);
}

} // namespace

bool FindHtml5CharsetValue(QByteArrayView lowerTag, qsizetype &start, qsizetype &length)
{
    if (lowerTag.contains("content="))
        return false; // the content-type form, not the HTML5 one
    const qsizetype at = lowerTag.indexOf("charset");
    if (at < 0)
        return false;
    qsizetype p = at + 7;
    while (p < lowerTag.size() && uchar(lowerTag[p]) <= 32)
        ++p;
    if (p >= lowerTag.size() || lowerTag[p] != '=')
        return false;
    ++p;
    while (p < lowerTag.size() && uchar(lowerTag[p]) <= 32)
        ++p;
    char quote = 0;
    if (p < lowerTag.size() && (lowerTag[p] == '"' || lowerTag[p] == '\''))
        quote = lowerTag[p++];
    qsizetype end = p;
    while (end < lowerTag.size() && lowerTag[end] != quote && lowerTag[end] != '/' &&
           (quote || uchar(lowerTag[end]) > 32))
        ++end;
    start = p;
    length = end - p;
    return true;
}

QString Html5MetaCharset(const QByteArray &page)
{
    const qsizetype headStart = IndexOfNoCase(page, "<head", 0);
    const qsizetype headStop = IndexOfNoCase(page, "</head", 0);
    if (headStart < 0 || headStop <= headStart)
        return {};
    // Only the head is looked at: positions below count from its start.
    const QByteArray lower = AsciiLower(page.mid(headStart, headStop - headStart));
    for (qsizetype m = lower.indexOf("<meta"); m >= 0; m = lower.indexOf("<meta", m + 5)) {
        const qsizetype close = lower.indexOf('>', m);
        if (close < 0)
            break;
        const QByteArrayView tag = QByteArrayView(lower).sliced(m, close - m);
        qsizetype start = 0;
        qsizetype length = 0;
        if (!FindHtml5CharsetValue(tag, start, length))
            continue;
        const QString value = QString::fromLatin1(tag.sliced(start, length)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

TPageEncoding DetectPageEncoding(const tCharsets &charsets, const QByteArray &page,
                                 const QString &defaultId)
{
    TPageEncoding enc;
    const QString text = QString::fromLatin1(page);
    int start = 0;
    int length = 0;
    const QString id = charsets.LocateDocEncodingId(text, start, length);
    if (start > 0) {
        enc.bDeclarationFound = true;
        if (!id.isEmpty()) {
            enc.bDeclared = true;
            enc.sCharsetId = id;
            enc.sWebId = declaredWebId(text.mid(start - 1, length));
        }
    }

    const QString html5 = Html5MetaCharset(page);
    enc.bHtml5Charset = !html5.isEmpty();
    if (enc.bDeclared)
        return enc;
    if (!html5.isEmpty()) {
        const QString html5Id = charsets.GetIdFromWebId(html5);
        if (!html5Id.isEmpty()) {
            enc.sCharsetId = html5Id;
            enc.sWebId = html5.toLower();
            return enc;
        }
    }
    bool nonAscii = false;
    if (page.startsWith(kBom) || (IsValidUtf8(page, &nonAscii) && nonAscii))
        enc.sCharsetId = QStringLiteral("utf_8");
    else
        enc.sCharsetId = defaultId;
    return enc;
}

bool NeedsOwnDecoder(const QString &webId)
{
    static const QSet<QString> ids = {
        QStringLiteral("euc-jp"),      QStringLiteral("x-euc-jp"),
        QStringLiteral("iso-2022-jp"), QStringLiteral("windows-1255"),
        QStringLiteral("cp1255"),      QStringLiteral("windows-1257"),
        QStringLiteral("cp1257"),      QStringLiteral("x-mac-thai"),
        QStringLiteral("iso-2022-kr"), QStringLiteral("iso-2022-cn"),
        QStringLiteral("hz-gb-2312"),
    };
    return ids.contains(webId.trimmed().toLower());
}

QString DecodeWebCharset(const QByteArray &bytes, const QString &webId, int &iFailCount)
{
    const QString id = webId.trimmed().toLower();
    if (id == QLatin1String("euc-jp") || id == QLatin1String("x-euc-jp"))
        return decodeWithIconv(bytes, "EUC-JP", iFailCount);
    if (id == QLatin1String("iso-2022-jp"))
        return decodeWithIconv(bytes, "ISO-2022-JP-2", iFailCount);
    if (id == QLatin1String("iso-2022-kr"))
        return decodeWithIconv(bytes, "ISO-2022-KR", iFailCount);
    if (id == QLatin1String("iso-2022-cn"))
        return decodeWithIconv(bytes, "ISO-2022-CN-EXT", iFailCount);
    if (id == QLatin1String("hz-gb-2312"))
        return decodeHz(bytes, iFailCount);

    // Single-byte encodings whose own tables the program carries beside the catalogue's.
    QString table;
    if (id == QLatin1String("windows-1255") || id == QLatin1String("cp1255"))
        table = QStringLiteral("cp1255");
    else if (id == QLatin1String("windows-1257") || id == QLatin1String("cp1257"))
        table = QStringLiteral("cp1257");
    else if (id == QLatin1String("x-mac-thai"))
        table = QStringLiteral("mac_thai");
    tCharsets charsets;
    if (table.isEmpty())
        table = charsets.GetIdFromWebId(id);
    return charsets.DecodeCharset(bytes, table, iFailCount);
}

} // namespace tl
