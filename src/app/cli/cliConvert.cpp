/*
 * Defines the convert and charsets commands and hands them to the dispatcher through
 * convertCommands. runConvert checks its command line, then both character-set ids, then (with
 * --strict) every file through TConvertCheck. Only after all of these does it create the output
 * folder and convert through TBatchConverter. The converter reports each result to a callback that
 * prints converted files and turns any other outcome into exit status 1. runCharsets prints the
 * catalogue of tCharsets.
 */
#include "cliConvert.h"

#include "clsBatchConverter.h"
#include "clsCharsets.h"
#include "clsConvertCheck.h"

#include <QDir>

namespace tl::cli {

namespace {

QString convertHelp()
{
    // %1 is filled with the program's name, so the usage lines and the "charsets" hint follow the
    // build information.
    return QStringLiteral(
               "Usage: %1 convert --from ID --to ID [--use-declaration] [--legacy-entities]\n"
               "                             [--strict] --out DIR FILE...\n"
               "\n"
               "Converts each FILE from one character set to another and writes it into DIR under\n"
               "the same file name. Line breaks become CR LF; a UTF-8 byte-order mark is dropped,\n"
               "and no mark is written. A UTF-16 file (with its byte-order mark) is read as "
               "UTF-16\n"
               "whatever --from says. The encoding declarations of a page (XML declaration, META\n"
               "element, HTML5 meta charset) are rewritten to name the new character set; a page\n"
               "without one gets none. In HTML pages, named Latin-1 and symbol entity references\n"
               "are turned into characters first, so that they survive where the new character\n"
               "set has them.\n"
               "\n"
               "  --from ID            character set of the files: an id listed by \"%1\n"
               "                       charsets\" (also 8859_16 and ksc5601)\n"
               "  --to ID              character set to write (the same ids)\n"
               "  --use-declaration    read each file's character set from its own declaration,\n"
               "                       as browsers do (a UTF-8 byte-order mark wins, Latin 1 is\n"
               "                       read as windows-1252); --from serves files without one,\n"
               "                       and all .txt files\n"
               "  --legacy-entities    in HTML pages, write every Latin-1 and symbol character as "
               "a\n"
               "                       named entity reference, whatever the new character set\n"
               "  --out DIR            folder for the converted files; created if missing. A file\n"
               "                       there is replaced only once its conversion has succeeded.\n"
               "  --strict             check every file first and write nothing when a character\n"
               "                       cannot be held by the new character set (or a file cannot\n"
               "                       be read): each such character is listed on stderr as\n"
               "                       FILE:LINE:COLUMN: U+XXXX 'c' (lines and columns from 1,\n"
               "                       columns in characters of the line as it would be written),\n"
               "                       and the exit status is 1\n"
               "\n"
               "Output: one line per converted file: the number of characters that could not be\n"
               "converted and were replaced by \"?\", a TAB, and the file's path as given.\n"
               "Errors go to stderr. A file that cannot be read or written (a pipe or a device\n"
               "is not read) is reported and skipped, the others are converted, and the exit\n"
               "status is 1. An unknown character set converts nothing (exit status 1); a wrong\n"
               "command line gives exit status 2.\n")
        .arg(programName());
}

QString charsetsHelp()
{
    return QStringLiteral(
               "Usage: %1 charsets\n"
               "\n"
               "Lists the character sets of the catalogue, one per line, in catalogue order, with\n"
               "four TAB-separated fields: group, id, description, and the names pages use for it\n"
               "(web ids), comma-separated, the preferred one first.\n")
        .arg(programName());
}

int runConvert(const QStringList &args)
{
    const QString command = QStringLiteral("convert");
    // Options given a value name take a value; the three without one are switches. None has a
    // description, since the help text is written out in full.
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("ID"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("ID"));
    const QCommandLineOption outDir(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption useDeclaration(QStringLiteral("use-declaration"));
    const QCommandLineOption legacyEntities(QStringLiteral("legacy-entities"));
    const QCommandLineOption strict(QStringLiteral("strict"));
    TCommandLine line(command, convertHelp(),
                      {from, to, outDir, useDeclaration, legacyEntities, strict});
    if (!line.parse(args))
        return line.exitCode();
    QCommandLineParser &parser = line.parser();
    // Each required option must appear exactly once; QCommandLineParser::value would otherwise
    // return only the last value given.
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

    const TConvertSettings settings{parser.value(from), parser.value(to),
                                    parser.isSet(useDeclaration), parser.isSet(legacyEntities),
                                    parser.value(outDir)};
    TBatchConverter converter(settings);
    bool idsOk = true;
    // Both ids are checked before returning, so one run reports both unknown names. canRead is
    // asked of the converter instance, while canWrite is static.
    if (!converter.canRead(parser.value(from))) {
        errorLine(command) << "unknown character set \"" << parser.value(from)
                           << "\" for --from (see \"" << programName() << " charsets\")."
                           << Qt::endl;
        idsOk = false;
    }
    if (!TBatchConverter::canWrite(parser.value(to))) {
        errorLine(command) << "unknown character set \"" << parser.value(to)
                           << "\" for --to (see \"" << programName() << " charsets\")." << Qt::endl;
        idsOk = false;
    }
    if (!idsOk)
        return exitFailed;
    if (parser.isSet(strict)) {
        // Nothing is written, the folder included, unless every file converts without loss.
        bool lossless = true;
        TConvertCheck check(settings);
        // Every file is checked and all of its problems are listed before deciding, so one run
        // shows every loss; any file that is not clean makes the command fail.
        for (const TCheckedFile &checked : check.checkAll(files)) {
            for (const QString &problem : TConvertCheck::describe(checked, checked.sFile))
                errorLine(command) << problem << Qt::endl;
            lossless = lossless && checked.isClean();
        }
        if (!lossless) {
            errorLine(command) << "nothing was written (--strict)." << Qt::endl;
            return exitFailed;
        }
    }
    // Reached only after the ids (and, with --strict, the files) have passed, so a refused run
    // creates no folder.
    if (!converter.makeOutFolder()) {
        errorLine(command) << "cannot create the folder \""
                           << QDir::toNativeSeparators(parser.value(outDir)) << "\"." << Qt::endl;
        return exitFailed;
    }

    int status = exitOk;
    // For each result, a converted file prints its line and returns. The two other outcomes break
    // out of the switch and set the status to exitFailed, which is never set back.
    converter.convertAll(files, [&](const TConvertedFile &result) {
        switch (result.iOutcome) {
        case TConvertedFile::TOutcome::Converted:
            // A converted file counts as success even when characters were replaced by "?"; only
            // --strict turns such loss into failure.
            out() << result.iFailures << '\t' << result.sFile << Qt::endl;
            return;
        case TConvertedFile::TOutcome::SameName:
            errorLine(command) << "skipped \"" << result.sFile
                               << "\": an earlier file of the same name was converted into \""
                               << QDir::toNativeSeparators(result.sTarget) << "\"." << Qt::endl;
            break;
        case TConvertedFile::TOutcome::Failed:
            errorLine(command) << result.sError << Qt::endl;
            break;
        }
        status = exitFailed;
    });
    return status;
}

int runCharsets(const QStringList &args)
{
    const QString command = QStringLiteral("charsets");
    TCommandLine line(command, charsetsHelp());
    if (!line.parse(args))
        return line.exitCode();
    // charsets takes no arguments; the first extra one is named in the error.
    if (!line.positional().isEmpty()) {
        return usageError(command,
                          QStringLiteral("unexpected argument \"%1\".").arg(line.positional()[0]));
    }

    // Lines end with '\n' rather than Qt::endl, so the stream is not flushed after each line.
    const tCharsets charsets;
    for (const QString &group : charsets.GetLangList()) {
        for (const QString &id : charsets.GetIdList(group)) {
            out() << group << '\t' << id << '\t' << charsets.GetInfo(id) << '\t'
                  << charsets.GetWebIds(id).join(u',') << '\n';
        }
    }
    return exitOk;
}

} // namespace

// Each entry pairs a name with its one-line summary, the same help text that --help prints, and
// the function that main runs with the arguments after the name.
QList<TCommand> convertCommands()
{
    return {
        {QStringLiteral("convert"),
         QStringLiteral("convert files from one character set to another"), convertHelp(),
         runConvert},
        {QStringLiteral("charsets"), QStringLiteral("list the supported character sets"),
         charsetsHelp(), runCharsets},
    };
}

} // namespace tl::cli
