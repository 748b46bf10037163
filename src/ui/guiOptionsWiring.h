#pragma once

#include "guiOptions.h"

#include <QObject>

#include <memory>

namespace tl {

class THunSpellcheck;
class TSpellUnderline;
class TfrmMain;
class TfrmSpellChecker;

// The main window's options and spell-check commands: File > "Options...", a right click on
// the source column's header (the Encoding page), Edit > "Spell-check..." (Ctrl+E, and F7
// where no target editor claims it for the glossary), and the misspelled words underlined in
// the target editors. It owns the run-long spell-check engine and both dialogs.
class TOptionsWiring : public QObject
{
    Q_OBJECT
public:
    explicit TOptionsWiring(TfrmMain &main);
    ~TOptionsWiring() override;

    THunSpellcheck &engine() { return *vEngine; }
    TfrmOptions &options() { return *frmOptions; }
    TfrmSpellChecker &spellChecker() { return *frmSpellChecker; }

    // Shows the options dialog on `page`, then brings fonts and headers up to date.
    void showOptions(TfrmOptions::TPage page);
    // The run over the document's targets, from the current row round to it.
    void mnuSpellCheckClick();
    // Loads the chosen dictionary into the engine if it is not loaded, quietly (the run reports
    // what goes wrong), and underlines again with it.
    void followDictionary();

private:
    TfrmMain &main;
    std::unique_ptr<THunSpellcheck> vEngine;
    TfrmOptions *frmOptions = nullptr;
    TfrmSpellChecker *frmSpellChecker = nullptr;
    QList<TSpellUnderline *> underlines;
};

} // namespace tl
