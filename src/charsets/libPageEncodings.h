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

// A declaration in the XML or META content-type form decides. Without one: the HTML5 meta
// charset element, then a UTF-8 byte-order mark, then bytes that are valid UTF-8 with non-ASCII
// content are read as utf_8; anything else in `defaultId`.
TPageEncoding DetectPageEncoding(const tCharsets &charsets, const QByteArray &page,
                                 const QString &defaultId);

// Where the value of an HTML5 charset attribute stands in a lower-cased meta tag (quotes
// excluded); false when the tag has none, or is of the content-type form.
bool FindHtml5CharsetValue(QByteArrayView lowerTag, qsizetype &start, qsizetype &length);

// The value of the charset attribute of the first HTML5 meta element in the page's head.
QString Html5MetaCharset(const QByteArray &page);

// The catalogue reads some web ids with the table of a related encoding (euc-jp with Shift-JIS,
// windows-1255 with ISO-8859-8 ...). Pages declared in those need a decoder of their own.
bool NeedsOwnDecoder(const QString &webId);

// Decodes bytes in the encoding `webId` names; malformed input becomes U+FFFD and is counted.
QString DecodeWebCharset(const QByteArray &bytes, const QString &webId, int &iFailCount);

} // namespace tl
