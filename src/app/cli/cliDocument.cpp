#include "cliDocument.h"

#include "cliCommand.h"

#include "clsParserCsv.h"
#include "clsTransDoc.h"
#include "libBytes.h"
#include "libErrors.h"
#include "libStrings.h"
#include "libTranslate.h"
#include "clsCharsets.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace

int runUnits(const QStringList &args)
{
    QTextStream &out = cli::out();
    if (args.size() != 1)
        return usageError(QStringLiteral("units"), QStringLiteral("expects one PAGE."));
    TTransDoc doc;
    if (!openDocument(doc, args[0]))
        return exitFailed;
    for (int i = 0; i < doc.SegCount(); ++i) {
        const TSeg &seg = *doc.unit(i);
        out << "{\"index\":" << i << ",\"info\":" << jsonString(seg.sInfo)
            << ",\"status\":" << int(seg.ssStatus) << ",\"segid\":" << jsonString(seg.sSegId)
            << ",\"source\":" << jsonString(doc.DisplaySrcText(i))
            << ",\"target\":" << jsonString(doc.DisplayTgtText(i)) << "}\n";
    }
    out.flush();
    return exitOk;
}

int runCount(const QStringList &args)
{
    QTextStream &out = cli::out();
    QTextStream &err = cli::err();
    if (args.isEmpty())
        return usageError(QStringLiteral("count"), QStringLiteral("expects at least one PATH."));
    int status = exitOk;
    qint64 total = 0;
    TTransDoc doc;
    doc.bSilent = true;
    for (const QString &path : args) {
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
            }
        }
    }
    out << "total\t" << total << '\n';
    out.flush();
    return status;
}

int runExport(const QStringList &args)
{
    QTextStream &err = cli::err();
    if (args.size() != 2)
        return usageError(QStringLiteral("export"), QStringLiteral("expects PAGE and OUT.csv."));
    TTransDoc doc;
    if (!openDocument(doc, args[0]))
        return exitFailed;
    QByteArray csv = "\xEF\xBB\xBF";
    for (int i = 0; i < doc.SegCount(); ++i) {
        csv += CsvQuote(doc.DisplaySrcText(i)).toUtf8() + ',' +
               CsvQuote(doc.DisplayTgtText(i)).toUtf8() + "\r\n";
    }
    QSaveFile f(args[1]);
    if (!(f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size() && f.commit())) {
        err << "transloom-cli: cannot write " << args[1] << Qt::endl;
        return exitFailed;
    }
    return exitOk;
}

int runImport(const QStringList &args)
{
    QTextStream &out = cli::out();
    QTextStream &err = cli::err();
    if (args.size() != 2)
        return usageError(QStringLiteral("import"), QStringLiteral("expects PAGE and IN.csv."));
    const QString page = args[0];
    const QString csvPath = args[1];
    TParserCsv csv;
    try {
        if (!QFileInfo(csvPath).isFile())
            throw TFileError(QStringLiteral("cannot read %1").arg(csvPath));
        csv.LoadFromFile(csvPath);
    } catch (const TError &e) {
        err << "transloom-cli: " << e.message() << Qt::endl;
        return exitFailed;
    }
    if (csv.iRowCount > 0 && csv.iColCount < 2) {
        err << "transloom-cli: " << csvPath << ": "
            << Translate(QStringLiteral("CSV Filter requires source and target columns"))
            << Qt::endl;
        return exitFailed;
    }

    TTransDoc doc;
    if (!openDocument(doc, page))
        return exitFailed;
    if (csv.iRowCount != doc.SegCount()) {
        err << "transloom-cli: " << csvPath << " has " << csv.iRowCount << " rows, but " << page
            << " has " << doc.SegCount() << " translation units; nothing imported" << Qt::endl;
        return exitFailed;
    }

    // Cells are UTF-8 when the file says so or when they are valid UTF-8; else Windows-1252.
    tCharsets charsets;
    int changed = 0;
    for (int r = 0; r < csv.iRowCount; ++r) {
        const QByteArray cell = csv.ReadItem(1, r);
        const bool utf8 = csv.bHasUtf8Marker || IsValidUtf8(cell);
        int fails = 0;
        const QString text = utf8 ? QString::fromUtf8(cell)
                                  : charsets.DecodeCharset(cell, QStringLiteral("cp1252"), fails);
        if (doc.EditTgtText(r, text))
            ++changed;
    }
    if (!doc.SaveToFile(page, QStringLiteral("utf_8"), false)) {
        err << "transloom-cli: " << doc.LastError() << Qt::endl;
        return exitFailed;
    }
    out << changed << " of " << doc.SegCount() << " units changed\t" << page << '\n';
    out.flush();
    return exitOk;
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

const QString kCountHelp = QStringLiteral(
    "Usage: transloom-cli count PATH...\n"
    "\n"
    "Counts the words of the translation targets of every supported file (.htm .html .php\n"
    ".php3 .php4 .php5 .asp .aspx .xml .hhc .hhk .csv) named or found in the named folders and\n"
    "their sub-folders, as the project manager counts them. Prints one line per file: the word\n"
    "count, or \"error in page\" when the file cannot be opened, a TAB, and the path; last\n"
    "\"total\", a TAB and the sum. A missing path or a named file of another type is reported\n"
    "on stderr (exit status 1); the others are still counted.\n");

const QString kExportHelp = QStringLiteral(
    "Usage: transloom-cli export PAGE OUT.csv\n"
    "\n"
    "Writes one CSV row per translation unit of PAGE: its source and its target as the\n"
    "editor's grid shows them, every field quoted, UTF-8 with a byte-order mark.\n");

const QString kImportHelp = QStringLiteral(
    "Usage: transloom-cli import PAGE IN.csv\n"
    "\n"
    "Takes column 1 (the second column) of each row of IN.csv as the new target of the unit\n"
    "with the same number, as the editor stores typed text: markup characters are escaped in\n"
    "web pages, and a target that changes marks its unit translated. The page is then saved\n"
    "as the editor saves it: in UTF-8, with the backup of the original and the status file.\n"
    "IN.csv is read as UTF-8 when it carries a byte-order mark or its cells are valid UTF-8,\n"
    "otherwise as Windows-1252. When the rows do not match the page's units one to one,\n"
    "nothing is imported and the page is left untouched (exit status 1).\n");

// "--help" or "-h" anywhere among a command's arguments shows its help instead of running it.
std::function<int(const QStringList &)> withHelp(std::function<int(const QStringList &)> run,
                                                 const QString &help)
{
    return [run = std::move(run), help](const QStringList &args) {
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            cli::out() << help << Qt::flush;
            return int(exitOk);
        }
        return run(args);
    };
}

QList<TCommand> documentCommands()
{
    return {
        {QStringLiteral("units"), QStringLiteral("list a page's translation units as JSON lines"),
         kUnitsHelp, withHelp(runUnits, kUnitsHelp)},
        {QStringLiteral("count"), QStringLiteral("count target words of files and folders"),
         kCountHelp, withHelp(runCount, kCountHelp)},
        {QStringLiteral("export"), QStringLiteral("write a page's units to a CSV file"),
         kExportHelp, withHelp(runExport, kExportHelp)},
        {QStringLiteral("import"), QStringLiteral("take new targets from a CSV file and save"),
         kImportHelp, withHelp(runImport, kImportHelp)},
    };
}

} // namespace tl::cli
