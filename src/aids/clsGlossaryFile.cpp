// tGlossary: reading, merging and writing glossary files.

#include "clsGlossary.h"

#include "clsCharsets.h"
#include "libAidsMessages.h"
#include "libBytes.h"
#include "libCsv.h"
#include "libSafeSave.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tl {

namespace {

// Byte-order marks decide; without one, UTF-8 when the bytes are valid UTF-8, else the Western
// Windows code page that older glossaries were written in.
QString decodeGlossary(const QByteArray &bytes)
{
    // A byte-order mark is removed before decoding, so no U+FEFF ends up at the front of the first
    // source term.
    if (hasUtf8Bom(bytes))
        return QString::fromUtf8(bytes.sliced(kUtf8Bom.size()));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.sliced(2));
    // Pure ASCII counts as valid UTF-8, so a file with no byte above 0x7F is read the same way
    // whichever branch takes it.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    tCharsets charsets;
    int failed = 0;
    // The count of bytes that could not be decoded is not used; the text is returned whatever it
    // holds.
    return charsets.DecodeCharset(bytes, QStringLiteral("cp1252"), failed);
}

bool readBytes(const QString &filename, QByteArray &bytes)
{
    // Only a plain file: a FIFO or a device would block or never end.
    if (!QFileInfo(filename).isFile())
        return false;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // A read that stops part way sets an error, so a partly read file is treated like one that
    // could not be opened.
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool tGlossary::readFile(const QString &filename)
{
    // Many entries at once: the index is built again when next needed rather than entry by
    // entry.
    changed();
    QByteArray bytes;
    if (!readBytes(filename, bytes)) {
        // A failed read leaves the glossary empty, for a merge as much as for a load.
        clear();
        warn(tl::Translate(QStringLiteral(
            "An error occurred while opening the glossary - not a valid glossary?")));
        return false;
    }
    const QString text = decodeGlossary(bytes);
    bytes.clear();
    TCsvTextReader reader(text, cSeparator);
    QStringList fields;
    while (reader.readRecord(fields)) {
        // A record needs at least two fields; any fields after the second are ignored. On a short
        // record the entries read so far are discarded too, and the warning offers Abort.
        if (fields.size() < 2) {
            clear();
            warn(translateFormat(
                     QStringLiteral("CSV file error : chosen separator is missing on "
                                    "line %d\\r\\rLine reads: %s"),
                     {QString::number(reader.lineNumber()), reader.recordText().toString()}),
                 true);
            return false;
        }
        // Unlike Add, the fields are neither trimmed nor checked for U+0001, and a duplicate is
        // skipped without a warning.
        appendEntry(fields.at(0) + cEntrySeparator + fields.at(1));
    }
    return true;
}

bool tGlossary::LoadFromFile(const QString &filename, QChar separator)
{
    bErrGlossary = false;
    sErrGlossary = QStringLiteral("An error occurred while opening the glossary - not a valid "
                                  "glossary?");
    // The name and separator are set even when the read then fails.
    clear();
    cSeparator = separator;
    sGlossaryName = filename;
    if (readFile(filename))
        return true;
    bErrGlossary = true;
    return false;
}

bool tGlossary::MergeFromFile(const QString &filename, QChar separator)
{
    bErrGlossary = false;
    sErrGlossary = QStringLiteral("An error occurred while opening the glossary - not a valid "
                                  "glossary?");
    // The file is read with its own separator, but the glossary keeps its own, so the save after a
    // merge writes with the glossary's separator.
    const QChar own = cSeparator;
    cSeparator = separator;
    const bool read = readFile(filename);
    cSeparator = own;
    if (!read) {
        bErrGlossary = true;
        return false;
    }
    // A merge is written straight back to the glossary's file; with no name set the save fails and
    // warns.
    return SaveToFile(sGlossaryName);
}

bool tGlossary::SaveToFile(const QString &filename)
{
    bErrGlossary = false;
    sErrGlossary = QStringLiteral("Could not save glossary - disk full or protected?");
    // The file starts with a UTF-8 byte-order mark, which decodeGlossary recognises when it is
    // loaded again; each line ends with CR LF.
    QByteArray data = kUtf8Bom.toByteArray();
    const QString separator(cSeparator);
    for (qsizetype f = 0; f < sGlossary.size(); ++f) {
        const QString line = CsvQuote(GlossaryGetSrc(int(f))) + separator +
                             CsvQuote(GlossaryGetTgt(int(f))) + QStringLiteral("\r\n");
        data += line.toUtf8();
    }
    if (!filename.isEmpty() && SaveReplacing(filename, data, true))
        return true;
    bErrGlossary = true;
    warn(tl::Translate(sErrGlossary));
    return false;
}

} // namespace tl
