#pragma once

// Helpers shared by the document-core tests: pieces listed as (text, type) pairs, an iconv
// encoder to build legacy-encoded fixtures independently of the program's own tables, and the
// comparisons of page texts. Files are written and read with the suite's one set of helpers.

#include "googletest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace tl {
class TTransDoc;
class tWebText;
} // namespace tl

namespace coretest {

using TPiece = QPair<QByteArray, QString>; // text, type

using tltest::readFile;
using tltest::writeFile;

// A small page titled "Welcome" whose body begins with "First sentence. Second sentence." and
// goes on with `moreBody`; CR LF line breaks.
QByteArray welcomePage(const QByteArray &moreBody);

// Reads `page` with a fresh tWebText and lists its pieces.
QList<TPiece> piecesOf(const QByteArray &page, bool shortPhrases = false);
QList<TPiece> piecesOf(const tl::tWebText &web);

// The row of the unit whose source is `source`; -1, and a failure, when there is none.
int unitWithSource(tl::TTransDoc &doc, const QString &source);

// The bytes of `text` in the encoding iconv knows as `iconvName`.
QByteArray iconvEncode(const QString &text, const char *iconvName);
// The text of `bytes` in the encoding iconv knows as `iconvName`.
QString iconvDecode(const QByteArray &bytes, const char *iconvName);

// Every run of bytes up to 32 (spaces, line breaks, controls) made one space, ends trimmed.
QByteArray collapseWhitespace(const QByteArray &bytes);

// Where two texts first differ, with some context of each; empty when they are equal.
std::string firstDifference(const QByteArray &a, const QByteArray &b);
std::string firstDifference(const QString &a, const QString &b);

} // namespace coretest
