/*
 * Implements xliff-export and xliff-import on top of openDocument and the XLIFF functions. Export
 * checks the version and language options, refuses an OUT.xlf that resolves to the page itself,
 * opens the page, and prefers the page's own language over the option. It then writes
 * XliffFromDocument's text through TAtomicFile::write. Import reads the XLIFF bytes, opens the
 * page, and lets PlanXliffImport decide before ApplyXliffImport changes the document, so a refused
 * plan leaves the page untouched. The page is saved only when at least one unit changed.
 */
#include "cliXliff.h"

#include "cliDocument.h"

#include "clsAtomicFile.h"
#include "clsFiles.h"
#include "clsTransDoc.h"
#include "clsXliffExport.h"
#include "clsXliffImport.h"

#include <QFile>
#include <QFileInfo>

namespace tl::cli {

namespace {

using namespace Qt::StringLiterals;

// A refusal lists every unit that does not fit: the one who runs the command mends the file.
constexpr int kAllProblems = 1'000'000;

// %1 becomes the program name; the raw string keeps the usage text's layout exactly as written.
QString exportHelp()
{
    return uR"(Usage: %1 xliff-export [--version 1.2|2.1] [--source-language CODE]
                         [--target-language CODE] PAGE OUT.xlf

Writes the translation units of PAGE (a web page or a two-column CSV file) as an
XLIFF file for other translation tools: one trans-unit (1.2, the default) or
unit with one segment (2.1) per unit, in the editor's order. Each unit's id is a
hash of its source and the occurrence of that source in the page, so it stays
the same when the page is saved and opened again; the unit's name is its row in
the editor. Inline markup inside a unit is a placeholder (<x/> in 1.2, <ph/> in
2.1). Statuses become states: untranslated new (1.2) or initial (2.1),
translated translated, safe final (and approved="yes" in 1.2). Untranslated
units carry no target unless theirs differs from the source.
The source language is the one the page declares (lang on its html element or
a Content-Language meta element), else --source-language, else "und". OUT.xlf is
never PAGE itself.
)"_s.arg(programName());
}

QString importHelp()
{
    return uR"(Usage: %1 xliff-import PAGE IN.xlf

Takes the targets and states of IN.xlf (XLIFF 1.2 or 2.x, from xliff-export or
another tool that kept the ids) into PAGE, as the editor stores typed text, and
saves PAGE as the editor saves it. Units are matched by id, and each unit's
source must be the page's; a target must keep its source's placeholders. Notes,
alternative translations and elements Transloom does not know are passed over;
a unit without a target leaves its row as it is.
A file made from another page, one that is no well-formed XLIFF, or one with any
unit that does not fit is refused whole: the reasons are listed, and PAGE is
left untouched (exit status 1). Prints how many units changed.
)"_s.arg(programName());
}

// Returns a usage error for a wrong argument count, an unknown version or an output that is the
// page itself, and exitFailed when the page cannot be opened or the file cannot be written. On
// success it prints the number of units written.
int runExport(const QStringList &args)
{
    const QCommandLineOption versionOption(u"version"_s, u"XLIFF version: 1.2 or 2.1."_s,
                                           u"VERSION"_s, u"1.2"_s);
    const QCommandLineOption sourceOption(
        u"source-language"_s, u"Source language, when the page names none."_s, u"CODE"_s);
    const QCommandLineOption targetOption(u"target-language"_s, u"Target language."_s, u"CODE"_s);
    TCommandLine line(u"xliff-export"_s, exportHelp(), {versionOption, sourceOption, targetOption});
    if (!line.parse(args))
        return line.exitCode();
    const QStringList files = line.positional();
    if (files.size() != 2)
        return usageError(u"xliff-export"_s, u"expects PAGE and OUT.xlf."_s);
    TXliffExportOptions options;
    const QString version = line.parser().value(versionOption);
    // Only the exact strings "1.2" and "2.1" are accepted; "2.0" or "1.2 " fall through to the
    // usage error.
    if (version == u"1.2")
        options.iVersion = TXliffVersion::V12;
    else if (version == u"2.1")
        options.iVersion = TXliffVersion::V21;
    else
        return usageError(u"xliff-export"_s, u"--version is 1.2 or 2.1, not %1."_s.arg(version));
    options.sTargetLanguage = line.parser().value(targetOption);
    const QFileInfo page(files[0]);
    const QFileInfo xliff(files[1]);
    // Both exists() checks are needed because canonicalFilePath() is empty for a missing path, and
    // two missing paths would otherwise compare equal.
    if (xliff.exists() && page.exists() && xliff.canonicalFilePath() == page.canonicalFilePath())
        return usageError(u"xliff-export"_s, u"OUT.xlf is the page itself: %1"_s.arg(files[1]));
    TTransDoc doc;
    if (!openDocument(doc, files[0]))
        return exitFailed;
    // The page's own language comes first: the option only fills in where it names none.
    options.sSourceLanguage = PageLanguage(doc);
    // sSourceLanguage stays empty when neither the page nor the option names a language.
    if (options.sSourceLanguage.isEmpty())
        options.sSourceLanguage = line.parser().value(sourceOption);
    // version1 and build are passed only as arguments and never read afterwards; the returned text
    // becomes sToolVersion.
    QString version1, build;
    options.sToolVersion = Files().GetAppVersion(version1, build, true);
    QString why;
    if (!TAtomicFile::write(files[1], XliffFromDocument(doc, options), &why)) {
        errorLine(u"xliff-export"_s)
            << "cannot write " << files[1] << " (" << why << ')' << Qt::endl;
        return exitFailed;
    }
    // The count is the page's unit count, one XLIFF unit per page unit.
    out() << doc.SegCount() << " units written\t" << files[1] << '\n';
    return exitOk;
}

// Returns exitFailed for an unreadable XLIFF, an unopenable page, a refused plan or a failed save.
// Otherwise it prints how many units changed out of the page's total.
int runImport(const QStringList &args)
{
    TCommandLine line(u"xliff-import"_s, importHelp());
    if (!line.parse(args))
        return line.exitCode();
    const QStringList files = line.positional();
    if (files.size() != 2)
        return usageError(u"xliff-import"_s, u"expects PAGE and IN.xlf."_s);
    const QString page = files[0];
    const QString xliffPath = files[1];
    QFile xliff(xliffPath);
    // isFile() comes before open(), so a folder gets the same "cannot read" message as a file that
    // cannot be opened.
    if (!QFileInfo(xliffPath).isFile() || !xliff.open(QIODevice::ReadOnly)) {
        errorLine(u"xliff-import"_s) << "cannot read " << xliffPath << Qt::endl;
        return exitFailed;
    }
    // The whole XLIFF is read into memory and handed to the planner as raw bytes.
    const QByteArray bytes = xliff.readAll();
    TTransDoc doc;
    if (!openDocument(doc, page))
        return exitFailed;
    // The plan is checked against the opened page before anything in it is changed.
    const TXliffImportPlan plan = PlanXliffImport(doc, bytes);
    if (plan.iRefusal != TXliffImportPlan::TRefusal::None) {
        errorLine(u"xliff-import"_s)
            << xliffPath << ": " << XliffRefusalText(plan, kAllProblems) << Qt::endl;
        return exitFailed;
    }
    const int changed = ApplyXliffImport(doc, plan);
    // When changed is 0 the save is skipped, and the output line still reports "0 of N".
    if (changed > 0 && !doc.SaveToFile(page, u"utf_8"_s, false)) {
        errorLine(u"xliff-import"_s) << doc.LastError() << Qt::endl;
        return exitFailed;
    }
    out() << changed << " of " << doc.SegCount() << " units changed\t" << page << '\n';
    return exitOk;
}

} // namespace

QList<TCommand> xliffCommands()
{
    return {
        {u"xliff-export"_s, u"write a page's units to an XLIFF 1.2 or 2.1 file"_s, exportHelp(),
         runExport},
        {u"xliff-import"_s, u"take targets and states from an XLIFF file and save"_s, importHelp(),
         runImport},
    };
}

} // namespace tl::cli
