#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tl {

class TTransDoc;

// The two XLIFF versions Transloom writes and reads: 1.2 (trans-unit, <x/> placeholders) and 2.1
// (unit/segment, <ph/> placeholders).
enum class TXliffVersion { V12, V21 };

// The namespaces of the two versions; 2.1 keeps the namespace of 2.0.
inline constexpr char16_t kXliff12Namespace[] = u"urn:oasis:names:tc:xliff:document:1.2";
inline constexpr char16_t kXliff2Namespace[] = u"urn:oasis:names:tc:xliff:document:2.0";

// The language code for "not known" (BCP 47), written where the page names no language and none
// was given: both versions require a source language.
inline constexpr char16_t kUnknownLanguage[] = u"und";

// One id per translation unit, stable while the unit's source stays as it is: a hash of the
// source as the grid shows it, and which occurrence of that source the unit is. So ids survive
// saving, reopening and a page edited elsewhere, as long as the unit's own source is unchanged.
QStringList XliffUnitIds(TTransDoc &doc);

// The language the page declares on its html element (lang or xml:lang) or in a
// Content-Language meta element, as a BCP 47 tag; empty when it names none (and for CSV files).
QString PageLanguage(const TTransDoc &doc);

struct TXliffExportOptions
{
    TXliffVersion iVersion = TXliffVersion::V12;
    QString sSourceLanguage; // empty: the page's own, else "und"
    QString sTargetLanguage; // empty: none written (2.1 then names "und" when targets exist)
    QString sToolVersion;
};

// The document's units as an XLIFF file (UTF-8): one trans-unit or unit/segment per unit, with
// its stable id, its grid row as the unit's name, its source and (when translated, or changed
// while untranslated) its target, its status as the state, and each TAB of the unit's text as a
// placeholder the other tool keeps.
QByteArray XliffFromDocument(TTransDoc &doc, const TXliffExportOptions &options);

} // namespace tl
