#pragma once

#include "clsCustomSpellcheck.h"

#include <QString>

#include <functional>

namespace tl {

class TTransDoc;

// The spell-check run over the targets of a document, without a window: every unit from the
// current one to the end, then from the first round to it, each visited once. It stops at each
// misspelled word that Skip All or Change All does not cover; the dialog shows the engine's
// Text, BadWord at Position and the Suggestions, and answers with Step. Skip All and Change All
// hold for the run. TABs (where inline markup stands) are U+0001 in the text being checked, so
// they separate words and come back in their places; corrections are stored in the document as
// the grid stores them, unit by unit as soon as a unit is done.
class TDocSpellcheck
{
public:
    enum TState {
        rsIdle,         // not started
        rsWord,         // stopped at a misspelled word: answer with Step or Close
        rsComplete,     // every unit visited: "Spell Check Complete."
        rsClosed,       // left with Close: no completion message
        rsNoDictionary, // no dictionary chosen: open the options on "Spell Checker"
        rsFailed        // an error ended the run: ErrorMessage(), then the options
    };

    TDocSpellcheck(TCustomSpellcheck &engine, TTransDoc &doc) : vEngine(engine), vDoc(doc) {}

    // A unit's target changed: its grid cell (and, for the current row, the editors) show it
    // again from the document, and the page counts as modified.
    std::function<void(int unit)> onUnitChanged;

    // Starts a run at unit `startUnit` (0-based) with the dictionary named (the preference; a
    // name shorter than two characters means none is chosen).
    TState Start(int startUnit, const QString &dictionary);
    // One decision at the current word; `replacement` is used by saChange and saChangeAll.
    TState Step(TSpellAction action, const QString &replacement = {});
    // Leaves the run; the corrections made so far in the current unit are kept.
    TState Close();

    TState State() const { return vState; }
    int CurrentUnit() const { return iUnit; }
    int UnitsVisited() const { return iVisited; }
    // The text being checked, with U+0001 where the unit's TABs are.
    const QString &Text() const { return vEngine.Text(); }
    TCustomSpellcheck &Engine() { return vEngine; }
    // "Spell Check Error\r\rCurrent dictionary may not be compatible.", translated, and what
    // went wrong.
    QString ErrorMessage() const;
    const QString &ErrorDetail() const { return sErrorDetail; }

    // The unit texts as the engine checks them, and back.
    static QString ToCheckText(const QString &target);
    static QString FromCheckText(const QString &checked);

private:
    TState run(TSpellAction action, const QString &replacement);
    void finishUnit();

    TCustomSpellcheck &vEngine;
    TTransDoc &vDoc;
    TState vState = rsIdle;
    QString sDictionary;
    int iStart = 0;
    int iUnit = -1;
    int iVisited = 0;
    QString sChecked; // the current unit's text as it was given to the engine
    QString sErrorDetail;
};

} // namespace tl
