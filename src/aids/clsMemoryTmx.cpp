/*
 * Carries translation pairs between a TMX file and a CSV memory file through a tGlossary that
 * lives only for the call. Import reads the TMX and settles the source language from the header or
 * the chooser. It takes the target as the only other language or asks the chooser. It then loads
 * the memory or starts a new one, adds the pairs and saves. Export loads the memory and writes
 * every pair as TMX. Failures go through warn when vWarnings is set. A missing chooser, or an
 * empty answer from one, ends the import as cancelled.
 */
#include "clsMemoryTmx.h"

#include "clsGlossary.h"
#include "libAidsMessages.h"
#include "libTranslate.h"
#include "libErrors.h"
#include "libTmx.h"

#include <QFileInfo>

namespace tl {

void TMemoryTmx::warn(const QString &text)
{
    if (vWarnings)
        vWarnings->Warn(text, TWarningButton::Ok);
}

TTmxTransfer TMemoryTmx::Import(const QString &tmxFile, const QString &memoryFile, QChar separator)
{
    TTmxTransfer result;
    TTmxContent tmx;
    try {
        tmx = ReadTmx(tmxFile);
    } catch (const TError &e) {
        warn(e.message());
        return result;
    }

    QString src = tmx.sSrcLang;
    // A header without a usable srclang needs the chooser; with no chooser the import is
    // cancelled.
    if (src.isEmpty() || src == QLatin1String("*all*")) {
        src = vChooser ? vChooser->ChooseSourceLanguage(tmx.tsLanguages) : QString();
        if (src.isEmpty()) {
            result.bCancelled = true;
            return result;
        }
    }
    QStringList targets;
    for (const QString &lang : tmx.tsLanguages)
        if (!SameLanguage(lang, src))
            targets.append(lang);
    QString tgt;
    // For languages en, de and fr with source en, there are two targets and the chooser is asked;
    // for en and de alone, de is taken without asking. Languages that SameLanguage matches with
    // the source are dropped.
    if (targets.size() == 1)
        tgt = targets.front();
    else if (targets.size() > 1 && vChooser)
        tgt = vChooser->ChooseTargetLanguage(src, targets);
    // A file with no other language gives a warning rather than a cancel.
    if (tgt.isEmpty()) {
        if (targets.isEmpty())
            warn(translateFormat(QStringLiteral("The file %s holds no translations."),
                               {FileNameOf(tmxFile)}));
        else
            result.bCancelled = true;
        return result;
    }
    result.sSrcLang = src;
    result.sTgtLang = tgt;

    tGlossary memory;
    memory.vWarnings = vWarnings;
    // A new memory file starts empty; one that exists must be read whole, or it would be
    // replaced by the imported pairs alone.
    if (QFileInfo::exists(memoryFile)) {
        // A failed load returns bOk false before anything is saved.
        if (!memory.LoadFromFile(memoryFile, separator))
            return result;
    } else {
        memory.New(memoryFile);
        memory.cSeparator = separator;
    }
    // TmxPairs adds units that lack either language to iSkipped, and a pair that AddQuiet refuses
    // counts there too. A pair that is accepted but not added counts in neither.
    const QList<TTextPair> pairs = TmxPairs(tmx, src, tgt, &result.iSkipped);
    for (const TTextPair &pair : pairs) {
        bool added = false;
        if (!memory.AddQuiet(pair.first, pair.second, &added))
            ++result.iSkipped;
        else if (added)
            ++result.iPairs;
    }
    result.bOk = memory.SaveToFile(memoryFile);
    return result;
}

TTmxTransfer TMemoryTmx::Export(const QString &memoryFile, QChar separator, const QString &tmxFile,
                                const QString &srcLang, const QString &tgtLang)
{
    TTmxTransfer result;
    result.sSrcLang = srcLang;
    result.sTgtLang = tgtLang;
    tGlossary memory;
    memory.vWarnings = vWarnings;
    if (!memory.LoadFromFile(memoryFile, separator))
        return result;
    QList<TTextPair> pairs;
    pairs.reserve(memory.Count());
    for (int f = 0; f < memory.Count(); ++f)
        pairs.append({memory.GlossaryGetSrc(f), memory.GlossaryGetTgt(f)});
    try {
        WriteTmx(tmxFile, srcLang, tgtLang, pairs, &result.iSkipped);
    } catch (const TError &e) {
        warn(e.message());
        return result;
    }
    // For 100 pairs with 3 skipped by WriteTmx, iPairs is 97.
    result.iPairs = int(pairs.size()) - result.iSkipped;
    result.bOk = true;
    return result;
}

} // namespace tl
