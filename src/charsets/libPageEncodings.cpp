#include "libPageEncodings.h"

#include "charsetsShared.h"
#include "clsCharsets.h"
#include "libBytes.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

#include <cerrno>
#include <iconv.h>

namespace tl {

namespace {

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

bool findHtml5CharsetValue(QByteArrayView lowerTag, qsizetype &start, qsizetype &length)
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

QString html5MetaCharset(const QByteArray &page)
{
    const qsizetype headStart = indexOfNoCase(page, "<head", 0);
    const qsizetype headStop = indexOfNoCase(page, "</head", 0);
    if (headStart < 0 || headStop <= headStart)
        return {};
    // Only the head is looked at: positions below count from its start.
    const QByteArray lower = asciiLower(page.mid(headStart, headStop - headStart));
    for (qsizetype m = lower.indexOf("<meta"); m >= 0; m = lower.indexOf("<meta", m + 5)) {
        const qsizetype close = lower.indexOf('>', m);
        if (close < 0)
            break;
        const QByteArrayView tag = QByteArrayView(lower).sliced(m, close - m);
        qsizetype start = 0;
        qsizetype length = 0;
        if (!findHtml5CharsetValue(tag, start, length))
            continue;
        const QString value = QString::fromLatin1(tag.sliced(start, length)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

namespace {

// findDeclaration over the page, which reads only the first "<?xml" and what follows it up to
// its ">", or else the first "<head" up to the first "</head": that part alone is handed to it,
// found by the quick search (for Latin-1 text, lower-casing as findDeclaration does it is
// lower-casing ASCII letters), instead of its search character by character over the page.
TDeclaration findPageDeclaration(QByteArrayView page)
{
    const QLatin1StringView text(page.data(), page.size());
    const qsizetype xml = indexOfNoCase(page, "<?xml", 0);
    if (xml >= 0) {
        TDeclaration d = findDeclaration(text.sliced(xml));
        if (d.iStart >= 0)
            d.iStart += xml;
        return d;
    }
    const qsizetype headEnd = indexOfNoCase(page, "</head", 0);
    if (headEnd < 0)
        return {};
    return findDeclaration(text.first(headEnd + 6));
}

} // namespace

TPageEncoding detectPageEncoding(const tCharsets &charsets, const QByteArray &page,
                                 const QString &defaultId)
{
    TPageEncoding enc;
    // Markup is ASCII: the declaration is read from the bytes as they stand.
    const TDeclaration declaration = findPageDeclaration(page);
    if (declaration.iStart >= 0) {
        enc.bDeclarationFound = true;
        const QString webId = declaration.sWebId.trimmed();
        QString id = webId.isEmpty() ? QString() : charsets.GetIdFromWebId(webId);
        if (id.isEmpty() && isWindows1252Label(webId))
            id = QStringLiteral("cp1252");
        if (!id.isEmpty()) {
            enc.bDeclared = true;
            enc.sCharsetId = id;
            enc.sWebId = webId;
        }
    }

    const QString html5 = html5MetaCharset(page);
    enc.bHtml5Charset = !html5.isEmpty();
    if (hasUtf8Bom(page)) {
        enc.sCharsetId = QStringLiteral("utf_8");
        enc.sWebId = QStringLiteral("utf-8");
        return enc;
    }
    if (enc.bDeclared)
        return enc;
    if (!html5.isEmpty()) {
        QString html5Id = charsets.GetIdFromWebId(html5);
        if (html5Id.isEmpty() && isWindows1252Label(html5))
            html5Id = QStringLiteral("cp1252");
        if (!html5Id.isEmpty()) {
            enc.sCharsetId = html5Id;
            enc.sWebId = html5.toLower();
            return enc;
        }
    }
    bool nonAscii = false;
    if (isValidUtf8(page, &nonAscii) && nonAscii)
        enc.sCharsetId = QStringLiteral("utf_8");
    else
        enc.sCharsetId = defaultId;
    return enc;
}

bool needsOwnDecoder(const QString &webId)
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

QString decodeWebCharset(const QByteArray &bytes, const QString &webId, int &iFailCount)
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

bool readsAsWindows1252(const QString &charsetId)
{
    return charsetId.compare(u"8859_1", Qt::CaseInsensitive) == 0 ||
           charsetId.compare(u"cp1252", Qt::CaseInsensitive) == 0;
}

bool isWindows1252Label(const QString &webId)
{
    // The labels of windows-1252 in the WHATWG Encoding Standard.
    static const QSet<QString> labels = {
        QStringLiteral("ansi_x3.4-1968"),
        QStringLiteral("ascii"),
        QStringLiteral("cp1252"),
        QStringLiteral("cp819"),
        QStringLiteral("csisolatin1"),
        QStringLiteral("ibm819"),
        QStringLiteral("iso-8859-1"),
        QStringLiteral("iso-ir-100"),
        QStringLiteral("iso8859-1"),
        QStringLiteral("iso88591"),
        QStringLiteral("iso_8859-1"),
        QStringLiteral("iso_8859-1:1987"),
        QStringLiteral("l1"),
        QStringLiteral("latin1"),
        QStringLiteral("us-ascii"),
        QStringLiteral("windows-1252"),
        QStringLiteral("x-cp1252"),
    };
    return labels.contains(webId.trimmed().toLower());
}

namespace {

// The bytes that windows-1252 leaves undefined.
bool isUndefinedIn1252(uchar b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Asked of every Latin-1 page: eight bytes at a time.
bool holdsC1Range(const QByteArray &bytes)
{
    // A byte is in 0x80-0x9F when its top three bits are 100.
    constexpr quint64 kTop3 = 0xE0E0E0E0E0E0E0E0ull;
    constexpr quint64 kC1 = 0x8080808080808080ull;
    constexpr quint64 kOnes = 0x0101010101010101ull;
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        // A zero byte of `diff` is a byte of the range.
        const quint64 diff = (word & kTop3) ^ kC1;
        if (((diff - kOnes) & ~diff & kC1) != 0)
            return true;
    }
    return std::any_of(data + i, data + n,
                       [](char c) { return uchar(c) >= 0x80 && uchar(c) <= 0x9F; });
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes, int &iFailCount)
{
    // Bytes 0x80-0x9F from the program's own table, the five it leaves undefined as their own
    // code point; every other byte is its own code point, as in Latin 1.
    static const std::array<char16_t, 32> c1Range = [] {
        QByteArray range;
        for (int b = 0x80; b <= 0x9F; ++b)
            range += char(b);
        tCharsets charsets;
        int fails = 0;
        const QString text = charsets.DecodeCharset(range, QStringLiteral("cp1252"), fails);
        std::array<char16_t, 32> map{};
        for (int i = 0; i < 32; ++i)
            map[size_t(i)] =
                isUndefinedIn1252(uchar(0x80 + i)) ? char16_t(0x80 + i) : text[i].unicode();
        return map;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<char16_t *>(out.data());
    int fails = 0;
    for (const char c : bytes) {
        const auto b = uchar(c);
        if (b == 0) {
            // NUL never converts, in any table.
            *o++ = u'?';
            ++fails;
        } else {
            *o++ = b >= 0x80 && b <= 0x9F ? c1Range[b - 0x80] : char16_t(b);
        }
    }
    iFailCount = fails;
    return out;
}

QString decodeAsBrowsers(tCharsets &charsets, const QByteArray &bytes, const QString &charsetId,
                         int &iFailCount)
{
    if (readsAsWindows1252(charsetId))
        return decodeWindows1252(bytes, iFailCount);
    return charsets.DecodeCharset(bytes, charsetId, iFailCount);
}

QString browserTableFor(const QByteArray &bytes, const QString &charsetId)
{
    if (!readsAsWindows1252(charsetId) || !holdsC1Range(bytes))
        return charsetId;
    if (std::any_of(bytes.cbegin(), bytes.cend(),
                    [](char c) { return isUndefinedIn1252(uchar(c)); }))
        return {};
    return QStringLiteral("cp1252");
}

} // namespace tl
