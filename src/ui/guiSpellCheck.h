#pragma once

#include "clsDocSpellcheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace tl {

// "Spellcheck": a thin view over a spell-check run. It shows the text being checked with the
// misspelled word in red and underlined, the word to change it to and the dictionary's
// suggestions; every button is one step of the run, and the dialog closes itself when the run
// has no word left to ask about.
class TfrmSpellChecker : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSpellChecker(QWidget *parent = nullptr);

    // Asks about the run's words, modally, until the run is complete, closed or failed; the
    // state it ended in. Returns at once when the run is not at a word.
    TDocSpellcheck::TState askAbout(TDocSpellcheck &run);
    // Set when the translator left with Close.
    bool Cancelled = false;

    // --- Controls, by the names the interface-language switcher and the tests find -------------
    QLabel *labInfoMsg = nullptr;
    QTextEdit *xRichText = nullptr;
    QLabel *labChangeTo = nullptr;
    QLineEdit *edtChangeTo = nullptr;
    QLabel *labSuggestions = nullptr;
    QListWidget *xSuggestions = nullptr;
    QPushButton *btnChange = nullptr;
    QPushButton *btnChangeAll = nullptr;
    QPushButton *btnSkip = nullptr;
    QPushButton *btnSkipAll = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnClose = nullptr;

    // Close (or Escape) leaves the run, keeping what was corrected so far.
    void reject() override;

private:
    void UpdateView();
    void step(TSpellAction action);

    TDocSpellcheck *vRun = nullptr;
};

} // namespace tl
