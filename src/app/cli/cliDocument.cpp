/*
 * Implements the units, count, export and import sub-commands. Each one parses its own arguments
 * with TCommandLine, opens pages through openDocument and reports problems as error lines.
 * openDocument is the shared entry point: it checks for a readable regular file of a supported
 * type, loads it with bSilent set, and turns a TError into a single error line. runImport checks
 * the CSV's shape with checkUnitsCsv before the page is opened, lets unitsFromCsv compare rows
 * with units, and saves only when no row-count refusal comes back. documentCommands pairs each
 * runner with its name, summary and help text.
 */
#include "cliDocument.h"

#include "cliCommand.h"

#include "clsAtomicFile.h"
#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "clsWordCounter.h"
#include "libErrors.h"
#include "libFileKinds.h"
#include "libTranslate.h"
#include "libUnitsCsv.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tl::cli {

bool openDocument(TTransDoc &doc, const QString &path)
{
    const QFileInfo info(path);
    // The readability checks come before the type check, so a missing path or a folder is reported
    // as "cannot read" rather than as an unsupported type.
    if (!info.isFile() || !info.isReadable()) {
        errorLine() << "cannot read " << path << Qt::endl;
        return false;
    }
    if (!TTransDoc::SupportsFileType(path)) {
        errorLine() << "unsupported file type: " << path << Qt::endl;
        return false;
    }
    // Set before loading so that the load runs without asking anything; a command line has no one
    // to answer.
    doc.bSilent = true;
    try {
        doc.LoadFromFile(path);
    } catch (const TError &e) {
        // A TError without a message still yields a reason: the translated "could not open" text
        // is used in its place.
        const QString why = e.message().isEmpty()
                                ? Translate(QStringLiteral("Could not open HTML file"))
                                : e.message();
        errorLine() << path << ": " << why << Qt::endl;
        return false;
    }
    return true;
}

namespace {

// %1 is filled with programName(), so the usage line names the running program; the keys listed
// here are those runUnits writes.
QString unitsHelp()
{
    return QStringLiteral(
               "Usage: %1 units PAGE\n"
               "\n"
               "Opens PAGE (a web page or a two-column CSV file) as the editor does and prints "
               "its\n"
               "translation units, one JSON object per line, with the keys \"index\" (from 0),\n"
               "\"info\" (the kind shown in the editor's Type column), \"status\" (0 "
               "untranslated,\n"
               "1 translated, 2 safe), \"segid\" (the page pieces the unit covers), \"source\" "
               "and\n"
               "\"target\". Texts are shown as the editor's grid shows them: decoded, entity\n"
               "references resolved, and a TAB where inline markup stands. Statuses and sources\n"
               "come from the page's status file when it was saved by Transloom before.\n")
        .arg(programName());
}

// %2 joins the extensions with " ." and puts a '.' before the result: for htm and csv the join
// gives "htm .csv", which becomes ".htm .csv".
QString countHelp()
{
    return QStringLiteral(
               "Usage: %1 count PATH...\n"
               "\n"
               "Counts the words of the translation targets of every supported file named or\n"
               "found in the named folders and their sub-folders, as the project manager counts\n"
               "them. Supported files: %2.\n"
               "Prints one line per file: the word count, or \"error in page\" when the file\n"
               "cannot be opened, a TAB, and the path; last \"total\", a TAB and the sum. A file\n"
               "that cannot be opened, a missing path, a named file of another type and one that\n"
               "is no regular file are reported (exit status 1); the others are still counted.\n")
        .arg(programName(), QLatin1Char('.') + translatableExtensions().join(QStringLiteral(" .")));
}

QString exportHelp()
{
    return QStringLiteral(
               "Usage: %1 export PAGE OUT.csv\n"
               "\n"
               "Writes one CSV row per translation unit of PAGE: its source and its target as the\n"
               "editor's grid shows them, every field quoted, UTF-8 with a byte-order mark.\n"
               "OUT.csv is never PAGE itself.\n")
        .arg(programName());
}

QString importHelp()
{
    return QStringLiteral(
               "Usage: %1 import PAGE IN.csv\n"
               "\n"
               "Takes column 1 (the second column) of each row of IN.csv as the new target of the\n"
               "unit with the same number, as the editor stores typed text: markup characters are\n"
               "escaped in web pages, and a target that changes marks its unit translated. The\n"
               "page is then saved as the editor saves it: in UTF-8, with the backup of the\n"
               "original and the status file. IN.csv is read as UTF-8 when it carries a\n"
               "byte-order mark or its cells are valid UTF-8, otherwise as Windows-1252; quoted\n"
               "fields may hold line breaks. When the rows do not match the page's units one to\n"
               "one, or a row has no second column, nothing is imported and the page is left\n"
               "untouched (exit status 1).\n")
        .arg(programName());
}

// Prints one JSON object per unit. The same i serves as the "index" key and as the argument to
// unit(), DisplaySrcText and DisplayTgtText, so all fields describe one unit. A wrong argument
// count gives a usage error, and a page that cannot be opened gives exitFailed.
int runUnits(const QStringList &args)
{
    TCommandLine line(QStringLiteral("units"), unitsHelp());
    if (!line.parse(args))
        return line.exitCode();
    const QStringList files = line.positional();
    if (files.size() != 1)
        return usageError(QStringLiteral("units"), QStringLiteral("expects one PAGE."));
    TTransDoc doc;
    if (!openDocument(doc, files[0]))
        return exitFailed;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const TSeg &seg = *doc.unit(i);
        const QJsonObject unit{{QStringLiteral("index"), i},
                               {QStringLiteral("info"), seg.sInfo.toString()},
                               {QStringLiteral("status"), int(seg.ssStatus)},
                               {QStringLiteral("segid"), seg.sSegId.toString()},
                               {QStringLiteral("source"), doc.DisplaySrcText(i)},
                               {QStringLiteral("target"), doc.DisplayTgtText(i)}};
        // Compact JSON has no raw line breaks, because breaks inside strings are escaped, so each
        // unit takes exactly one output line.
        out() << QString::fromUtf8(QJsonDocument(unit).toJson(QJsonDocument::Compact)) << '\n';
    }
    return exitOk;
}

// Folder arguments are expanded into their supported files with filesBelow, and every file is
// counted by one shared counter. Each problem sets the status to exitFailed, but the loop carries
// on. The "total" line is printed even when every path failed, and then it shows 0.
int runCount(const QStringList &args)
{
    TCommandLine line(QStringLiteral("count"), countHelp());
    if (!line.parse(args))
        return line.exitCode();
    const QStringList paths = line.positional();
    if (paths.isEmpty())
        return usageError(QStringLiteral("count"), QStringLiteral("expects at least one PATH."));
    int status = exitOk;
    qint64 total = 0;
    TWordCounter counter;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        QStringList files;
        // Folders are tested first, so a folder is never checked for a supported extension.
        if (info.isDir()) {
            files = TWordCounter::filesBelow(path);
        } else if (!info.exists()) {
            errorLine() << "no such file or folder: " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else if (!TTransDoc::SupportsFileType(path)) {
            errorLine() << "unsupported file type: " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else if (!info.isFile()) {
            // A pipe or a device would be read without end.
            errorLine() << "cannot read " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else {
            files << path;
        }
        // The callback captures total and status by reference. Files a (120 words) and b
        // (unopenable) print "120\ta" and "error in page\tb", then "total\t120", and the status is
        // 1.
        counter.countAll(files, [&](const TWordCount &count) {
            if (count.bOk) {
                total += count.iWords;
                out() << count.iWords << '\t' << count.sFile << '\n';
            } else {
                out() << "error in page\t" << count.sFile << '\n';
                status = exitFailed;
            }
        });
    }
    out() << "total\t" << total << '\n';
    return status;
}

// Refuses an OUT.csv that resolves to PAGE before anything is opened, then writes unitsToCsv's
// text through TAtomicFile::write; the reason for a failed write goes into the error line.
int runExport(const QStringList &args)
{
    TCommandLine line(QStringLiteral("export"), exportHelp());
    if (!line.parse(args))
        return line.exitCode();
    const QStringList files = line.positional();
    if (files.size() != 2)
        return usageError(QStringLiteral("export"), QStringLiteral("expects PAGE and OUT.csv."));
    const QFileInfo page(files[0]);
    const QFileInfo csvFile(files[1]);
    // The same file under two names, through a link too: the page would become a CSV file.
    if (csvFile.exists() && page.exists() &&
        csvFile.canonicalFilePath() == page.canonicalFilePath())
        return usageError(QStringLiteral("export"),
                          QStringLiteral("OUT.csv is the page itself: %1").arg(files[1]));
    TTransDoc doc;
    if (!openDocument(doc, files[0]))
        return exitFailed;
    QString why;
    if (!TAtomicFile::write(files[1], unitsToCsv(doc), &why)) {
        errorLine() << "cannot write " << files[1] << " (" << why << ')' << Qt::endl;
        return exitFailed;
    }
    return exitOk;
}

// The CSV is loaded and its columns checked before the page is opened, so a malformed CSV never
// leads to the page being loaded or saved. On success it prints the changed count against the unit
// count.
int runImport(const QStringList &args)
{
    TCommandLine line(QStringLiteral("import"), importHelp());
    if (!line.parse(args))
        return line.exitCode();
    const QStringList files = line.positional();
    if (files.size() != 2)
        return usageError(QStringLiteral("import"), QStringLiteral("expects PAGE and IN.csv."));
    const QString page = files[0];
    const QString csvPath = files[1];
    TParserCsv csv;
    try {
        // A path that is not a regular file becomes a TFileError inside the try, so it is reported
        // through the same catch as a failed load.
        if (!QFileInfo(csvPath).isFile())
            throw TFileError(QStringLiteral("cannot read %1").arg(csvPath));
        csv.LoadFromFile(csvPath);
    } catch (const TError &e) {
        errorLine() << e.message() << Qt::endl;
        return exitFailed;
    }
    using TRefusal = TUnitsImport::TRefusal;
    TUnitsImport result = checkUnitsCsv(csv);
    if (result.iRefusal == TRefusal::NoSecondColumn) {
        errorLine() << csvPath << ": "
                    << Translate(QStringLiteral("CSV Filter requires source and target columns"))
                    << Qt::endl;
        return exitFailed;
    }
    // Row and line are reported separately because quoted fields that hold line breaks make the
    // two numbers differ.
    if (result.iRefusal == TRefusal::ShortRow) {
        errorLine() << csvPath << ": row " << result.iRow << " (line " << result.iLine
                    << ") has no second column; nothing imported" << Qt::endl;
        return exitFailed;
    }
    TTransDoc doc;
    if (!openDocument(doc, page))
        return exitFailed;
    // result is reused. This pass compares the CSV's row count with the opened page's unit count
    // and, when they match, stores the targets in doc and counts the changes in iChanged.
    result = unitsFromCsv(doc, csv);
    if (result.iRefusal == TRefusal::RowCount) {
        errorLine() << csvPath << " has " << result.iRows << " rows, but " << page << " has "
                    << result.iUnits << " translation units; nothing imported" << Qt::endl;
        return exitFailed;
    }
    // The page is saved even when iChanged is 0; "utf_8" gives the UTF-8 save that the help text
    // promises.
    if (!doc.SaveToFile(page, QStringLiteral("utf_8"), false)) {
        errorLine() << doc.LastError() << Qt::endl;
        return exitFailed;
    }
    out() << result.iChanged << " of " << doc.SegCount() << " units changed\t" << page << '\n';
    return exitOk;
}

} // namespace

// The help texts are built on each call and stored in each TCommand next to its runner, for main's
// usage text and its dispatch.
QList<TCommand> documentCommands()
{
    return {
        {QStringLiteral("units"), QStringLiteral("list a page's translation units as JSON lines"),
         unitsHelp(), runUnits},
        {QStringLiteral("count"), QStringLiteral("count target words of files and folders"),
         countHelp(), runCount},
        {QStringLiteral("export"), QStringLiteral("write a page's units to a CSV file"),
         exportHelp(), runExport},
        {QStringLiteral("import"), QStringLiteral("take new targets from a CSV file and save"),
         importHelp(), runImport},
    };
}

} // namespace tl::cli
