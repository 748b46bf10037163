/*
 * Runs the translation memory's two passes over a document's units through one borrowed glossary
 * store. Apply and Update fill the store from the memory file and empty it again when they end;
 * ApplyLoaded works on a store that is already loaded and leaves it loaded. Apply replaces
 * untranslated targets with what the store makes of them and protects those units. Update adds
 * each translated unit's pair to the store, protects the unit and saves the file, and turns the
 * units back to translated when the save fails. Each pass calls onStart once with the number of
 * units to visit, then calls onProgress and the cancellation check after each unit.
 */
#include "clsMemoryPass.h"

#include "clsGlossary.h"
#include "clsTransDoc.h"
#include "libAidsMessages.h"
#include "libErrors.h"
#include "libStrings.h"
#include "libTranslate.h"
#include "libUnitText.h"

#include <vector>

namespace tl {

namespace {

// Each pass visits only the units of one status, so this count is the total that onStart reports.
int countUnits(const TTransDoc &doc, TSegStatus status)
{
    int count = 0;
    for (int i = 0; i < doc.SegCount(); ++i)
        count += doc.ReadSegStatus(i) == status ? 1 : 0;
    return count;
}

} // namespace

QString TMemoryPass::Caption(TPassMode mode, const QString &memoryFile)
{
    const QString title =
        Translate(mode == TPassMode::Apply ? QStringLiteral("Applying Translation Memory...")
                                           : QStringLiteral("Updating Translation Memory..."));
    // The title is translated and the file name is added as it stands: "/a/b/memory.csv" gives
    // "... (memory.csv)".
    return title + QStringLiteral(" (") + FileNameOf(memoryFile) + u')';
}

// Runs after a unit's work is done, so a cancelled pass keeps the unit it had just finished;
// without an isCancelled hook the pass never stops early.
bool TMemoryPass::visited(int &count, int changed)
{
    ++count;
    if (onProgress)
        onProgress(count, changed);
    return isCancelled && isCancelled();
}

TPassResult TMemoryPass::Run(TPassMode mode, TTransDoc &doc, const QString &memoryFile,
                             QChar separator)
{
    return mode == TPassMode::Apply ? Apply(doc, memoryFile, separator)
                                    : Update(doc, memoryFile, separator);
}

TPassResult TMemoryPass::Apply(TTransDoc &doc, const QString &memoryFile, QChar separator)
{
    if (!vStore.LoadFromFile(memoryFile, separator)) {
        // Clearing leaves the store empty even after a failed read; the document has not been
        // touched.
        vStore.clear();
        TPassResult failed;
        failed.bOk = false;
        return failed;
    }
    // Whatever the result, the store is emptied so that it holds entries only during a pass.
    const TPassResult result = ApplyLoaded(doc);
    vStore.clear();
    return result;
}

TPassResult TMemoryPass::ApplyLoaded(TTransDoc &doc)
{
    TPassResult result;
    if (onStart)
        onStart(countUnits(doc, statUntranslated));
    int count = 0;
    for (int i = 0; i < doc.SegCount(); ++i) {
        if (doc.ReadSegStatus(i) != statUntranslated)
            continue;
        // An untranslated target starts as a copy of its source, so a stored segment replaces
        // the whole text, and stored segments inside a longer one replace their part.
        const QString target = doc.DisplayTgtText(i);
        const QString translated = vStore.Translate(target);
        // Only a target that the store changed counts: with 5 untranslated units of which 2 are
        // found, count reaches 5 and iChanged ends at 2. Protecting the unit keeps later passes
        // from applying to it again, because they visit untranslated units only.
        if (translated != target) {
            StoreTarget(doc, i, translated);
            doc.WriteSegStatus(i, statProtected);
            ++result.iChanged;
            if (onUnitChanged)
                onUnitChanged(i);
        }
        // A break here leaves the units before i done and the rest untranslated.
        if (visited(count, result.iChanged)) {
            result.bCancelled = true;
            break;
        }
    }
    return result;
}

TPassResult TMemoryPass::Update(TTransDoc &doc, const QString &memoryFile, QChar separator)
{
    TPassResult result;
    // Starting from an empty memory would save it over the file that could not be read, and
    // a second pass would then replace the backup too: the memory would be gone.
    if (!vStore.LoadFromFile(memoryFile, separator)) {
        vStore.clear();
        const QString text = translateFormat(
            QStringLiteral("The translation memory %s could not be read, so it was not "
                           "updated.\\rThe file has been left as it is."),
            {FileNameOf(memoryFile)});
        if (vStore.vWarnings)
            vStore.vWarnings->Warn(text, TWarningButton::Ok);
        result.bOk = false;
        return result;
    }
    if (onStart)
        onStart(countUnits(doc, statTranslated));
    std::vector<int> confirmed;
    int count = 0;
    for (int i = 0; i < doc.SegCount(); ++i) {
        if (doc.ReadSegStatus(i) != statTranslated)
            continue;
        const QString source = doc.DisplaySrcText(i);
        const QString target = doc.DisplayTgtText(i);
        // A pair whose source equals its target is not stored, and both sides are trimmed of
        // punctuation. The unit is protected and confirmed even when AddQuiet adds nothing, but
        // only a true result from AddQuiet counts as a change.
        if (source != target && vStore.AddQuiet(TrimPunctuation(source), TrimPunctuation(target)))
            ++result.iChanged;
        doc.WriteSegStatus(i, statProtected);
        confirmed.push_back(i);
        if (onUnitChanged)
            onUnitChanged(i);
        if (visited(count, result.iChanged)) {
            result.bCancelled = true;
            break;
        }
    }
    // A memory that could not be saved did not take the units in: they stay translated, so
    // the next update offers them again.
    if (!vStore.SaveToFile(memoryFile)) {
        // The save runs after a cancel too, so the units confirmed before it are kept. On failure
        // each one goes back to translated, its row is redrawn, and iChanged becomes 0 because
        // nothing was stored.
        for (int i : confirmed) {
            doc.WriteSegStatus(i, statTranslated);
            if (onUnitChanged)
                onUnitChanged(i);
        }
        result.bOk = false;
        result.iChanged = 0;
    }
    vStore.clear();
    return result;
}

TPretranslateResult PretranslateFile(const QString &page, tGlossary &memory,
                                     const QString &defaultEncoding, IHtmlErrorHandler *htmlErrors)
{
    TPretranslateResult result;
    TTransDoc doc;
    doc.bSilent = true;
    doc.sDefaultEncoding = defaultEncoding;
    doc.vHtmlErrorHandler = htmlErrors;
    try {
        // A page that cannot be read comes back with bOk false and the error message.
        doc.LoadFromFile(page);
    } catch (const TError &e) {
        result.sError = e.message();
        return result;
    }
    // The pass has no hooks, so there is no progress and no cancel; ApplyLoaded leaves the memory
    // loaded for the next page.
    TMemoryPass pass(memory);
    result.iChanged = pass.ApplyLoaded(doc).iChanged;
    // The page is written as UTF-8 only when a unit changed; a page with no changes still gives
    // bOk true.
    if (result.iChanged > 0 && !doc.SaveToFile(page, QStringLiteral("utf_8"), false)) {
        result.sError = doc.LastError();
        return result;
    }
    result.bOk = true;
    return result;
}

} // namespace tl
