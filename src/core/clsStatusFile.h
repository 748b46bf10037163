#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tl {

// The status file kept beside a page's backup: for every translation unit its status, its source
// and its target, so that a page saved by the program opens again with the units it had.
//
// A CSV file in UTF-8 with a byte-order mark. Its header names the columns "status", "src",
// "tgt" and "text" (texts, with backslash, CR and LF escaped), then settings of the form
// "name=value": "page-sha256" (the hash of the page bytes written together with this file) and
// "default" (the charset assumed for a page without a declaration when it was first read).
// Files of older versions have only the first three columns and hold each byte of a text as the
// character it denotes in Windows-1252.
class TStatusFile
{
public:
    struct TRow
    {
        int iStatus = 0;
        QString sSrc;
        QString sTgt;
    };

    bool bTextForm = true;
    QByteArray sPageHash; // hex; empty in older files
    QString sDefaultEncoding;
    QList<TRow> rows;

    // False when the file cannot be read or is no status file.
    bool read(const QString &filename);
    QByteArray content() const;
    // One row of the content, from texts already in UTF-8, appended to `out`: what content()
    // writes for a row holding the same texts.
    static void appendRow(QByteArray &out, int status, QByteArrayView srcUtf8,
                          QByteArrayView tgtUtf8);

    // The hash that "page-sha256" holds, of the page bytes as written.
    static QByteArray pageHash(const QByteArray &pageBytes);
};

// A text made comparable with the page it was written into: runs of spaces and line breaks
// count as one space, spaces around a TAB (a markup mark) and at the ends do not count. Reading
// a page normalises its running text so.
QByteArray normalisedUnitText(const QByteArray &text);

// The pairs (i, j) of a longest common subsequence of the two key lists, in increasing order of
// both: the rows of a status file matched to the units of a page by their texts, in order, so
// that no matched row moves.
QList<QPair<int, int>> alignInOrder(const QList<QByteArray> &a, const QList<QByteArray> &b);

} // namespace tl
