#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// What the charsets units share: markup reading for declarations, file conversion and page
// encodings, and the code-page tables' limits. Used inside the charsets library only. Positions and
// lengths count UTF-16 units, or bytes for markup read as Latin-1 straight from a page's bytes.
namespace tl {

// Size of the flat conversion maps: one entry per 16-bit code or UTF-16 unit.
inline constexpr qsizetype kCodeMapSize = 0x10000;

// Where a block of UTF-8 may end so that it decodes as it would within the whole text: before the
// lead byte of a sequence that may be cut off. Every byte that is no continuation byte starts
// afresh in the decoder, whatever came before it.
qsizetype utf8BlockEnd(QByteArrayView src);

// The UTF-8 of the text appended to `out`, as EncodeCharset writes utf_8; returns the failures
// (surrogates without their partner, each written as "?").
qsizetype appendUtf8(QStringView text, QByteArray &out);

// Raises TResourceNotFound for a charset id that has no code-page table.
[[noreturn]] void throwNoTable(const QString &id);

// Lower case one UTF-16 unit at a time, so that positions in the copy are positions in the
// original (full case mapping can change the length, e.g. for U+0130).
QString lowerSameLength(QStringView text);
QString lowerSameLength(QLatin1StringView text);

// Index of `needle` (lower case, starting with a character that has no case) in text as if the
// text were lower-cased with lowerSameLength, from index `from`; -1 if absent.
qsizetype indexOfLowered(QStringView text, QLatin1StringView needle, qsizetype from = 0);
qsizetype indexOfLowered(QLatin1StringView text, QLatin1StringView needle, qsizetype from = 0);

// Where a document declares its charset (an XML declaration, or the last META content-type
// element of the head), and the web id it names (as written, lower case).
struct TDeclaration
{
    qsizetype iStart = -1; // index of the span; -1: none
    qsizetype iLength = 0;
    QString sWebId;
};
TDeclaration findDeclaration(QStringView doc);
TDeclaration findDeclaration(QLatin1StringView doc);

// "xml", "html", "xhtml" or empty.
QString markupKind(QStringView text);
QString markupKind(QLatin1StringView text);

} // namespace tl
