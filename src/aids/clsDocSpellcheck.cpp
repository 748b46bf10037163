/*
 * Spell-checks the target text of each unit of a document. It starts at a chosen unit, wraps round
 * to the one before it, and runs the engine's Check walk on each unit in turn. Start resets the
 * run, and Step passes on the translator's decisions while the run is stopped at a word. A unit
 * whose text changed is stored and reported to onUnitChanged.
 */
#include "clsDocSpellcheck.h"

#include "clsTransDoc.h"
#include "libAidsMessages.h"
#include "libTranslate.h"
#include "libUnitText.h"

namespace tl {

namespace {
constexpr QChar cTabMark = QChar(0x0001);
}

QString TDocSpellcheck::ToCheckText(const QString &target)
{
    QString text = target;
    return text.replace(u'\t', cTabMark);
}

QString TDocSpellcheck::FromCheckText(const QString &checked)
{
    QString text = checked;
    return text.replace(cTabMark, u'\t');
}

QString TDocSpellcheck::ErrorMessage() const
{
    return Translate(QStringLiteral("Spell Check Error\\r\\rCurrent dictionary may not be "
                                    "compatible."));
}

TDocSpellcheck::TState TDocSpellcheck::Start(int startUnit, const QString &dictionary)
{
    sDictionary = dictionary;
    sErrorDetail.clear();
    iVisited = 0;
    iUnit = -1;
    // A name of fewer than two characters counts as no dictionary, and no unit is visited.
    if (dictionary.size() < 2)
        return vState = rsNoDictionary;
    const int units = vDoc.SegCount();
    // A start outside the document falls back to unit 0.
    iStart = startUnit >= 0 && startUnit < units ? startUnit : 0;
    // Skip All and Change All entries start empty in each run and then last across all its units.
    vEngine.ClearWordList();
    return vState = run(saStart, {});
}

TDocSpellcheck::TState TDocSpellcheck::Step(TSpellAction action, const QString &replacement)
{
    // Decisions count only while stopped at a word; Start and Restart would need a new text and
    // are refused.
    if (vState != rsWord || action == saStart || action == saRestart)
        return vState;
    return vState = run(action, replacement);
}

TDocSpellcheck::TState TDocSpellcheck::Close()
{
    // Closing keeps the changes already made in the current unit.
    if (vState == rsWord) {
        finishUnit();
        vState = rsClosed;
    }
    return vState;
}

void TDocSpellcheck::finishUnit()
{
    const QString result = FromCheckText(vEngine.Text());
    // Both texts are in the checked form, so a unit is stored only when the walk changed its text.
    if (vEngine.Text() != sChecked) {
        StoreTarget(vDoc, iUnit, result);
        if (onUnitChanged)
            onUnitChanged(iUnit);
    }
}

TDocSpellcheck::TState TDocSpellcheck::run(TSpellAction action, const QString &replacement)
{
    const int units = vDoc.SegCount();
    try {
        if (action != saStart) {
            vEngine.SetReplacement(replacement);
            if (!vEngine.Check(QString(), action))
                return rsWord;
            finishUnit();
        }
        while (iVisited < units) {
            // With 5 units and start 3 the order is 3, 4, 0, 1, 2; a document with no units
            // completes at once.
            iUnit = (iStart + iVisited) % units;
            ++iVisited;
            // A dictionary that is not the chosen one would check the text in the wrong
            // language; the run stops instead.
            if (vEngine.GetDictionary() != sDictionary && !vEngine.SetDictionary(sDictionary)) {
                sErrorDetail = translateFormat(QStringLiteral("No dictionary is installed for %s."),
                                             {sDictionary});
                return rsFailed;
            }
            sChecked = ToCheckText(vDoc.DisplayTgtText(iUnit));
            if (!vEngine.Check(sChecked, saStart))
                return rsWord;
            finishUnit();
        }
    } catch (const TError &e) {
        sErrorDetail = e.message();
        return rsFailed;
    }
    return rsComplete;
}

} // namespace tl
