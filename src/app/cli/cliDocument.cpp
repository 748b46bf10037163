#include "cliDocument.h"

#include "cliCommand.h"

#include "clsAtomicFile.h"
#include "clsCharsets.h"
#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "libErrors.h"
#include "libFileKinds.h"
#include "libTranslate.h"
#include "libUnitsCsv.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace tl::cli {

namespace {

QString jsonString(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Opens a page or CSV file without asking anything; false (with a message on err) when it
// cannot be used.
bool openDocument(TTransDoc &doc, const QString &path)
{
    QTextStream &err = cli::err();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        err << "transloom-cli: cannot read " << path << Qt::endl;
        return false;
    }
    if (!TTransDoc::SupportsFileType(path)) {
        err << "transloom-cli: unsupported file type: " << path << Qt::endl;
        return false;
    }
    doc.bSilent = true;
    try {
        doc.LoadFromFile(path);
    } catch (const TError &e) {
        const QString why = e.message().isEmpty()
                                ? Translate(QStringLiteral("Could not open HTML file"))
                                : e.message();
        err << "transloom-cli: " << path << ": " << why << Qt::endl;
        return false;
    }
    return true;
}

// The supported files named by a path: the file itself, or every file below a folder.
QStringList supportedFiles(const QString &path)
{
    QStringList files;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (TTransDoc::SupportsFileType(f))
            files << f;
    }
    std::sort(files.begin(), files.end());
    return files;
}

const QString kUnitsHelp = QStringLiteral(
    "Usage: transloom-cli units PAGE\n"
    "\n"
    "Opens PAGE (a web page or a two-column CSV file) as the editor does and prints its\n"
    "translation units, one JSON object per line, with the keys \"index\" (from 0), \"info\"\n"
    "(the kind shown in the editor's Type column), \"status\" (0 untranslated, 1 translated,\n"
    "2 safe), \"segid\" (the page pieces the unit covers), \"source\" and \"target\". Texts are\n"
    "shown as the editor's grid shows them: decoded, entity references resolved, and a TAB\n"
    "where inline markup stands. Statuses and sources come from the page's status file when it\n"
    "was saved by Transloom before.\n");

// The supported extensions as the help texts list them: ".htm .html ... .csv".
QString extensionList()
{
    return QLatin1Char('.') + TranslatableExtensions().join(QStringLiteral(" ."));
}

const QString kCountHelp =
    QStringLiteral(
        "Usage: transloom-cli count PATH...\n"
        "\n"
        "Counts the words of the translation targets of every supported file named or found in "
        "the\n"
        "named folders and their sub-folders, as the project manager counts them. Supported "
        "files:\n"
        "%1.\n"
        "Prints one line per file: the word count, or \"error in page\" when the file cannot be\n"
        "opened, a TAB, and the path; last \"total\", a TAB and the sum. A file that cannot be\n"
        "opened, a missing path, a named file of another type or one that is no regular file is\n"
        "reported (exit status 1); the others are still counted.\n")
        .arg(extensionList());

const QString kExportHelp = QStringLiteral(
    "Usage: transloom-cli export PAGE OUT.csv\n"
    "\n"
    "Writes one CSV row per translation unit of PAGE: its source and its target as the\n"
    "editor's grid shows them, every field quoted, UTF-8 with a byte-order mark. OUT.csv is\n"
    "never PAGE itself.\n");

const QString kImportHelp = QStringLiteral(
    "Usage: transloom-cli import PAGE IN.csv\n"
    "\n"
    "Takes column 1 (the second column) of each row of IN.csv as the new target of the unit\n"
    "with the same number, as the editor stores typed text: markup characters are escaped in\n"
    "web pages, and a target that changes marks its unit translated. The page is then saved\n"
    "as the editor saves it: in UTF-8, with the backup of the original and the status file.\n"
    "IN.csv is read as UTF-8 when it carries a byte-order mark or its cells are valid UTF-8,\n"
    "otherwise as Windows-1252; quoted fields may hold line breaks. When the rows do not match\n"
    "the page's units one to one, or a row has no second column, nothing is imported and the\n"
    "page is left untouched (exit status 1).\n");

} // namespace

int runUnits(const QStringList &args)
{
    TCommandLine line(QStringLiteral("units"), kUnitsHelp);
    if (!line.Parse(args))
        return line.ExitCode();
    const QStringList files = line.Positional();
    QTextStream &out = cli::out();
    if (files.size() != 1)
        return usageError(QStringLiteral("units"), QStringLiteral("expects one PAGE."));
    TTransDoc doc;
    if (!openDocument(doc, files[0]))
        return exitFailed;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const TSeg &seg = *doc.unit(i);
        out << "{\"index\":" << i << ",\"info\":" << jsonString(seg.sInfo)
            << ",\"status\":" << int(seg.ssStatus) << ",\"segid\":" << jsonString(seg.sSegId)
            << ",\"source\":" << jsonString(doc.DisplaySrcText(i))
            << ",\"target\":" << jsonString(doc.DisplayTgtText(i)) << "}\n";
    }
    return exitOk;
}

int runCount(const QStringList &args)
{
    TCommandLine line(QStringLiteral("count"), kCountHelp);
    if (!line.Parse(args))
        return line.ExitCode();
    const QStringList paths = line.Positional();
    QTextStream &out = cli::out();
    QTextStream &err = cli::err();
    if (paths.isEmpty())
        return usageError(QStringLiteral("count"), QStringLiteral("expects at least one PATH."));
    int status = exitOk;
    qint64 total = 0;
    TTransDoc doc;
    doc.bSilent = true;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        QStringList files;
        if (info.isDir()) {
            files = supportedFiles(path);
        } else if (!info.exists()) {
            err << "transloom-cli: no such file or folder: " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else if (!TTransDoc::SupportsFileType(path)) {
            err << "transloom-cli: unsupported file type: " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else if (!info.isFile()) {
            // A pipe or a device would be read without end.
            err << "transloom-cli: cannot read " << path << Qt::endl;
            status = exitFailed;
            continue;
        } else {
            files << path;
        }
        for (const QString &file : std::as_const(files)) {
            // Counted as the project manager counts: the target words of a silent load.
            try {
                doc.Clear();
                doc.LoadFromFile(file);
                total += doc.iTgtWordCount;
                out << doc.iTgtWordCount << '\t' << file << '\n';
            } catch (const TError &) {
                out << "error in page\t" << file << '\n';
                status = exitFailed;
            }
        }
    }
    out << "total\t" << total << '\n';
    return status;
}

int runExport(const QStringList &args)
{
    TCommandLine line(QStringLiteral("export"), kExportHelp);
    if (!line.Parse(args))
        return line.ExitCode();
    const QStringList files = line.Positional();
    QTextStream &err = cli::err();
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
    if (!TAtomicFile::Write(files[1], UnitsToCsv(doc), &why)) {
        err << "transloom-cli: cannot write " << files[1] << " (" << why << ')' << Qt::endl;
        return exitFailed;
    }
    return exitOk;
}

int runImport(const QStringList &args)
{
    TCommandLine line(QStringLiteral("import"), kImportHelp);
    if (!line.Parse(args))
        return line.ExitCode();
    const QStringList files = line.Positional();
    QTextStream &out = cli::out();
    QTextStream &err = cli::err();
    if (files.size() != 2)
        return usageError(QStringLiteral("import"), QStringLiteral("expects PAGE and IN.csv."));
    const QString page = files[0];
    const QString csvPath = files[1];
    TParserCsv csv;
    try {
        if (!QFileInfo(csvPath).isFile())
            throw TFileError(QStringLiteral("cannot read %1").arg(csvPath));
        csv.LoadFromFile(csvPath);
    } catch (const TError &e) {
        err << "transloom-cli: " << e.message() << Qt::endl;
        return exitFailed;
    }
    using TRefusal = TUnitsImport::TRefusal;
    TUnitsImport result = CheckUnitsCsv(csv);
    if (result.iRefusal == TRefusal::NoSecondColumn) {
        err << "transloom-cli: " << csvPath << ": "
            << Translate(QStringLiteral("CSV Filter requires source and target columns"))
            << Qt::endl;
        return exitFailed;
    }
    if (result.iRefusal == TRefusal::ShortRow) {
        err << "transloom-cli: " << csvPath << ": row " << result.iRow << " (line " << result.iLine
            << ") has no second column; nothing imported" << Qt::endl;
        return exitFailed;
    }
    TTransDoc doc;
    if (!openDocument(doc, page))
        return exitFailed;
    result = UnitsFromCsv(doc, csv);
    if (result.iRefusal == TRefusal::RowCount) {
        err << "transloom-cli: " << csvPath << " has " << result.iRows << " rows, but " << page
            << " has " << result.iUnits << " translation units; nothing imported" << Qt::endl;
        return exitFailed;
    }
    if (!doc.SaveToFile(page, QStringLiteral("utf_8"), false)) {
        err << "transloom-cli: " << doc.LastError() << Qt::endl;
        return exitFailed;
    }
    out << result.iChanged << " of " << doc.SegCount() << " units changed\t" << page << '\n';
    return exitOk;
}

QList<TCommand> documentCommands()
{
    return {
        {QStringLiteral("units"), QStringLiteral("list a page's translation units as JSON lines"),
         kUnitsHelp, runUnits},
        {QStringLiteral("count"), QStringLiteral("count target words of files and folders"),
         kCountHelp, runCount},
        {QStringLiteral("export"), QStringLiteral("write a page's units to a CSV file"),
         kExportHelp, runExport},
        {QStringLiteral("import"), QStringLiteral("take new targets from a CSV file and save"),
         kImportHelp, runImport},
    };
}

} // namespace tl::cli
