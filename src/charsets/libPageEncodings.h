#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tl {

class tCharsets;

// How a page's bytes are to be read.
struct TPageEncoding
{
    QString sCharsetId;             // the catalogue id the page is read in
    QString sWebId;                 // the charset name the page itself gives (lower case), if any
    bool bDeclared = false;         // an XML or META declaration names a catalogued charset
    bool bDeclarationFound = false; // such a declaration exists, catalogued or not
    bool bHtml5Charset = false; // a meta element with a charset attribute of its own in the head
};

// A UTF-8 byte-order mark decides, as in browsers, whatever a (then stale) declaration says.
// Otherwise a declaration in the XML or META content-type form decides. Without one: the HTML5
// meta charset element, then bytes that are valid UTF-8 with non-ASCII content are read as
// utf_8; anything else in `defaultId`. A label that browsers read as windows-1252 but the
// catalogue does not list (us-ascii, ascii ...) names cp1252.
TPageEncoding detectPageEncoding(const tCharsets &charsets, const QByteArray &page,
                                 const QString &defaultId);

// Where the value of an HTML5 charset attribute stands in a lower-cased meta tag (quotes
// excluded); false when the tag has none, or is of the content-type form.
bool findHtml5CharsetValue(QByteArrayView lowerTag, qsizetype &start, qsizetype &length);

// The value of the charset attribute of the first HTML5 meta element in the page's head.
QString html5MetaCharset(const QByteArray &page);

// The catalogue reads some web ids with the table of a related encoding (euc-jp with Shift-JIS,
// windows-1255 with ISO-8859-8 ...). Pages declared in those need a decoder of their own.
bool needsOwnDecoder(const QString &webId);

// Decodes bytes in the encoding `webId` names; malformed input becomes U+FFFD and is counted.
QString decodeWebCharset(const QByteArray &bytes, const QString &webId, int &iFailCount);

// Browsers read every page labelled Latin 1 or windows-1252 (or US-ASCII, or read so by default)
// as windows-1252 of the WHATWG Encoding Standard: bytes 0x80-0x9F are the typographic
// characters of windows-1252, not C1 controls, and the five bytes that windows-1252 leaves
// undefined stand for the control of their own value. The program does the same for pages and
// CSV cells; the code-page tables, and explicit conversions, stay exact.
bool readsAsWindows1252(const QString &charsetId);
bool isWindows1252Label(const QString &webId);
// A NUL byte becomes "?" and is counted, as in every table.
QString decodeWindows1252(QByteArrayView bytes, int &iFailCount);

// Text of a page or CSV cell in `charsetId`, read as browsers read it (see above).
QString decodeAsBrowsers(tCharsets &charsets, const QByteArray &bytes, const QString &charsetId,
                         int &iFailCount);

// The table in which the bytes of a page that `charsetId` names read as browsers read them:
// `charsetId` itself, or cp1252 for a Latin 1 page that holds bytes 0x80-0x9F; empty when no
// table does (a windows-1252 page with a byte that windows-1252 leaves undefined), so that the
// page must be decoded on reading.
QString browserTableFor(const QByteArray &bytes, const QString &charsetId);

} // namespace tl
