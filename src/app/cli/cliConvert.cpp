#include "cliConvert.h"

#include "clsCharsets.h"
#include "libErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tl::cli {

namespace {

const QString kConvertHelp = QStringLiteral(
    "Usage: transloom-cli convert --from ID --to ID [--use-declaration] [--legacy-entities]\n"
    "                             --out DIR FILE...\n"
    "\n"
    "Converts each FILE from one character set to another and writes it into DIR under the\n"
    "same file name. Line breaks become CR LF; a UTF-8 byte-order mark is dropped, and no mark\n"
    "is written. A UTF-16 file (with its byte-order mark) is read as UTF-16 whatever --from\n"
    "says. The encoding declaration of a page (XML declaration or META element) is rewritten\n"
    "to name the new character set; a page without one gets none. In HTML pages, named\n"
    "Latin-1 and symbol entity references are turned into characters first, so that they\n"
    "survive where the new character set has them.\n"
    "\n"
    "  --from ID            character set of the files: an id listed by \"transloom-cli\n"
    "                       charsets\" (also 8859_16 and ksc5601)\n"
    "  --to ID              character set to write (the same ids)\n"
    "  --use-declaration    read each file's character set from its own declaration; --from\n"
    "                       serves files without one, and all .txt files\n"
    "  --legacy-entities    in HTML pages, write every Latin-1 and symbol character as a named\n"
    "                       entity reference, whatever the new character set\n"
    "  --out DIR            folder for the converted files; created if missing. A file there\n"
    "                       is replaced only once its conversion has succeeded.\n"
    "\n"
    "Output: one line per converted file: the number of characters that could not be\n"
    "converted and were replaced by \"?\", a TAB, and the file's path as given.\n"
    "Errors go to stderr. A file that cannot be read or written is reported and skipped, the\n"
    "others are converted, and the exit status is 1. An unknown character set converts\n"
    "nothing (exit status 1); a wrong command line gives exit status 2.\n");

const QString kCharsetsHelp = QStringLiteral(
    "Usage: transloom-cli charsets\n"
    "\n"
    "Lists the character sets of the catalogue, one per line, in catalogue order, with four\n"
    "TAB-separated fields: group, id, description, and the names pages use for it (web ids),\n"
    "comma-separated, the preferred one first.\n");

int runConvert(const QStringList &args)
{
    const QString command = QStringLiteral("convert");
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("ID"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("ID"));
    const QCommandLineOption outDir(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption useDeclaration(QStringLiteral("use-declaration"));
    const QCommandLineOption legacyEntities(QStringLiteral("legacy-entities"));
    TCommandLine line(command, kConvertHelp, {from, to, outDir, useDeclaration, legacyEntities});
    if (!line.Parse(args))
        return line.ExitCode();
    QCommandLineParser &parser = line.Parser();
    for (const QCommandLineOption &required : {from, to, outDir}) {
        const QString name = required.names().constFirst();
        if (!parser.isSet(required))
            return usageError(command, QStringLiteral("--%1 is missing.").arg(name));
        if (parser.values(required).size() > 1)
            return usageError(command, QStringLiteral("--%1 is given twice.").arg(name));
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(command, QStringLiteral("no file to convert."));

    tCharsets charsets;
    // Ids are matched without regard to case, like the tables they name.
    const QString fromId = parser.value(from).trimmed().toLower();
    const QString toId = parser.value(to).trimmed().toLower();
    bool idsOk = true;
    if (charsets.GetInfo(fromId).isEmpty() && !HasCharsetTable(fromId)) {
        err() << "transloom-cli convert: unknown character set \"" << parser.value(from)
              << "\" for --from (see \"transloom-cli charsets\")." << Qt::endl;
        idsOk = false;
    }
    if (!HasCharsetTable(toId)) {
        err() << "transloom-cli convert: unknown character set \"" << parser.value(to)
              << "\" for --to (see \"transloom-cli charsets\")." << Qt::endl;
        idsOk = false;
    }
    if (!idsOk)
        return exitFailed;

    const QString dir = parser.value(outDir);
    if (!QDir().mkpath(dir)) {
        err() << "transloom-cli convert: cannot create the folder \""
              << QDir::toNativeSeparators(dir) << "\"." << Qt::endl;
        return exitFailed;
    }

    int status = exitOk;
    QSet<QString> written;
    for (const QString &file : files) {
        const QString target = QDir(dir).filePath(QFileInfo(file).fileName());
        // Two sources of one name would overwrite each other's result.
        const QString key = QFileInfo(target).absoluteFilePath();
        if (written.contains(key)) {
            err() << "transloom-cli convert: skipped \"" << file
                  << "\": an earlier file of the same name was converted into \""
                  << QDir::toNativeSeparators(target) << "\"." << Qt::endl;
            status = exitFailed;
            continue;
        }
        try {
            const int failures =
                charsets.ConvertFile(file, target, fromId, toId, parser.isSet(useDeclaration),
                                     parser.isSet(legacyEntities));
            written.insert(key);
            out() << failures << '\t' << file << Qt::endl;
        } catch (const TError &e) {
            err() << "transloom-cli convert: " << e.message() << Qt::endl;
            status = exitFailed;
        }
    }
    return status;
}

int runCharsets(const QStringList &args)
{
    const QString command = QStringLiteral("charsets");
    TCommandLine line(command, kCharsetsHelp);
    if (!line.Parse(args))
        return line.ExitCode();
    if (!line.Positional().isEmpty()) {
        return usageError(command,
                          QStringLiteral("unexpected argument \"%1\".").arg(line.Positional()[0]));
    }

    const tCharsets charsets;
    for (const QString &group : charsets.GetLangList()) {
        for (const QString &id : charsets.GetIdList(group)) {
            out() << group << '\t' << id << '\t' << charsets.GetInfo(id) << '\t'
                  << charsets.GetWebIds(id).join(u',') << '\n';
        }
    }
    out() << Qt::flush;
    return exitOk;
}

} // namespace

QList<TCommand> convertCommands()
{
    return {
        {QStringLiteral("convert"),
         QStringLiteral("convert files from one character set to another"), kConvertHelp,
         runConvert},
        {QStringLiteral("charsets"), QStringLiteral("list the supported character sets"),
         kCharsetsHelp, runCharsets},
    };
}

} // namespace tl::cli
