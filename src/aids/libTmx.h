#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tl {

// One language version of a translation unit: its language as written and the text of its
// segment.
struct TTmxVariant
{
    QString sLang;
    QString sText;
};

using TTmxUnit = QList<TTmxVariant>;
using TTextPair = QPair<QString, QString>;

// What a TMX file holds, as far as a memory of text pairs needs it.
struct TTmxContent
{
    QString sSrcLang;        // the header's srclang as written, "*all*" included
    QStringList tsLanguages; // every language of the file once, in order of first appearance
    QList<TTmxUnit> vUnits;
};

// Reads a TMX file (1.4b; the "lang" attribute of earlier versions is read too). A segment's
// text is its character data with entities resolved; inline elements are reduced to their
// text: the native codes inside bpt, ept, it, ph and ut are left out, the text inside hi is
// kept. Entities that XML does not define and no DTD inside the file declares are read as the
// HTML entities of that name. Throws TError with a translated message when the file cannot be
// read or is not TMX.
TTmxContent ReadTmx(const QString &filename);

// Whether two language codes name the same language: case and "_" against "-" do not matter.
bool SameLanguage(const QString &a, const QString &b);

// The first source-language and first target-language text of every unit that has both;
// `skipped` counts the units without one of them.
QList<TTextPair> TmxPairs(const TTmxContent &tmx, const QString &srcLang, const QString &tgtLang,
                          int *skipped = nullptr);

// Writes the pairs as TMX 1.4b with the two languages. A pair with a character that XML cannot
// carry (control characters other than TAB and line breaks) is left out and counted in
// `skipped`. Line breaks are written as character references so that they read back as they
// were. The file is replaced only once it is complete. Throws TError (translated) on failure.
void WriteTmx(const QString &filename, const QString &srcLang, const QString &tgtLang,
              const QList<TTextPair> &pairs, int *skipped = nullptr);

} // namespace tl
