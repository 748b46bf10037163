/*
 * Runs the pretranslate sub-command. It parses its own options with QCommandLineParser, loads one
 * translation memory into a tGlossary and prepares it once. It then passes the memory, with the
 * default encoding, to PretranslateFile for each page. The memory's warnings reach stderr through
 * TStderrWarnings, which the glossary holds by pointer for the whole run. A memory that cannot be
 * used stops the command before any page is touched; a failed page is reported, the loop moves on,
 * and the final status is exitFailed.
 */
#include "cliPretranslate.h"

#include "clsGlossary.h"
#include "clsMemoryPass.h"
#include "clsTransDoc.h"
#include "libAidsMessages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tl::cli {

namespace {

// One constant serves both --help and the command's registered help.
const QString kPretranslateHelp = QStringLiteral(
    "Usage: transloom-cli pretranslate --memory FILE [--separator ,|;] PAGE...\n"
    "\n"
    "Fills the untranslated units of each PAGE (a web page or a two-column CSV file) from a\n"
    "translation memory, as the editor's Memory > Apply does: a unit whose text, or a stretch\n"
    "of it between word boundaries, is stored in the memory gets the stored translation and\n"
    "the status safe (green). A page where a unit changed is saved as the editor saves it: in\n"
    "UTF-8, with the backup of the original and the status file. A page where nothing changed\n"
    "is not rewritten.\n"
    "\n"
    "  --memory FILE        the translation memory: a two-column CSV file of source and\n"
    "                       target texts, as the editor's Memory menu writes it\n"
    "  --separator SEP      the memory's field separator, \",\" (the default) or \";\"\n"
    "\n"
    "Output: one line per page: the number of units changed, a TAB, and the page's path as\n"
    "given. Errors go to stderr. A memory that cannot be read changes nothing (exit status 1);\n"
    "a page that cannot be read or written is reported and skipped, the others are\n"
    "pretranslated, and the exit status is 1.\n");

// The memory's warnings, as the command's error messages.
class TStderrWarnings : public IAidsWarnings
{
public:
    // CR and LF become spaces, then simplified() collapses runs of white space, so "Bad row\r\n
    // 3" prints as "Bad row 3". The button argument is ignored because nothing can be clicked.
    void Warn(const QString &text, TWarningButton) override
    {
        QString oneLine = text;
        oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
        err() << "transloom-cli pretranslate: " << oneLine.simplified() << Qt::endl;
    }
};

int runPretranslate(const QStringList &args)
{
    const QString command = QStringLiteral("pretranslate");
    QCommandLineParser parser;
    // Single-dash words such as -memory are read as the long option; -h still matches because "h"
    // is one of help's names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption memory(QStringLiteral("memory"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption separator(QStringLiteral("separator"), QString(),
                                       QStringLiteral("SEP"), QStringLiteral(","));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({memory, separator, help});
    // The command name goes first because QCommandLineParser::parse takes the first element as the
    // program name and skips it.
    if (!parser.parse(QStringList{command} + args))
        return usageError(command, parser.errorText());
    if (parser.isSet(help)) {
        out() << kPretranslateHelp << Qt::flush;
        return exitOk;
    }
    if (!parser.isSet(memory))
        return usageError(command, QStringLiteral("--memory is missing."));
    // The parser accepts an option more than once and value() would silently take the last one, so
    // repeats are refused.
    for (const QCommandLineOption &single : {memory, separator}) {
        if (parser.values(single).size() > 1)
            return usageError(
                command, QStringLiteral("--%1 is given twice.").arg(single.names().constFirst()));
    }
    const QString sep = parser.value(separator);
    // Only sep.at(0) is passed on later, so anything other than the two one-character values is
    // refused.
    if (sep != u"," && sep != u";")
        return usageError(command, QStringLiteral("--separator must be \",\" or \";\"."));
    const QStringList pages = parser.positionalArguments();
    if (pages.isEmpty())
        return usageError(command, QStringLiteral("no page to pretranslate."));

    TStderrWarnings warnings;
    tGlossary store;
    store.vWarnings = &warnings;
    const QString memoryFile = parser.value(memory);
    // A folder or a missing file would read as an empty memory that changes nothing; say so.
    if (!QFileInfo(memoryFile).isFile()) {
        err() << "transloom-cli pretranslate: cannot read the memory \""
              << QDir::toNativeSeparators(memoryFile) << "\"." << Qt::endl;
        return exitFailed;
    }
    // A failed load returns exitFailed without a further message here.
    if (!store.LoadFromFile(memoryFile, sep.at(0)))
        return exitFailed;
    // Read once, the memory serves every page.
    store.Prepare();

    // A fresh TTransDoc supplies its default encoding once, for all pages.
    const QString defaultEncoding = TTransDoc().sDefaultEncoding;
    int status = exitOk;
    for (const QString &page : pages) {
        const QFileInfo info(page);
        // isFile() rejects folders and missing paths alike, and both are reported as "no such
        // page".
        if (!info.isFile()) {
            err() << "transloom-cli pretranslate: no such page: " << page << Qt::endl;
            status = exitFailed;
            continue;
        }
        if (!TTransDoc::SupportsFileType(page)) {
            err() << "transloom-cli pretranslate: unsupported file type: " << page << Qt::endl;
            status = exitFailed;
            continue;
        }
        const TPretranslateResult result = PretranslateFile(page, store, defaultEncoding);
        if (!result.bOk) {
            err() << "transloom-cli pretranslate: " << page << ": "
                  << (result.sError.isEmpty() ? QStringLiteral("cannot be pretranslated")
                                              : result.sError)
                  << Qt::endl;
            status = exitFailed;
            continue;
        }
        // Qt::endl flushes, so each page's line appears as soon as that page is done.
        out() << result.iChanged << '\t' << page << Qt::endl;
    }
    return status;
}

} // namespace

QList<TCommand> pretranslateCommands()
{
    return {{QStringLiteral("pretranslate"),
             QStringLiteral("fill untranslated units from a translation memory"), kPretranslateHelp,
             runPretranslate}};
}

} // namespace tl::cli
