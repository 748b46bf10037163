/*
 * Connects the main window's options and spell-check commands to the options dialog, the
 * spell-check dialog and one spell-check engine, which both dialogs and the target editors'
 * underliners share. The constructor builds the dialogs, enables the two menu actions and listens
 * to the document session. Showing the options and finishing a run both end in followDictionary,
 * which loads the dictionary named in the settings and switches the underlines on or off to match.
 * A run starts at the current row, hands each doubtful word to the spell-check dialog, then
 * returns to the starting row and reports how it ended.
 */
#include "guiOptionsWiring.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsHunSpellcheck.h"
#include "clsSegmentEditor.h"
#include "clsSpellUnderline.h"
#include "clsTargetEditor.h"
#include "guiMain.h"
#include "guiSpellCheck.h"
#include "libTranslate.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Grid column whose cell onUnitChanged rewrites after the run changes a unit's target.
constexpr int colTarget = 3;

} // namespace

TOptionsWiring::TOptionsWiring(TfrmMain &mainWindow)
    : QObject(&mainWindow), main(mainWindow), vEngine(std::make_unique<THunSpellcheck>())
{
    setObjectName(u"optionsWiring"_s);
    // Both dialogs are children of the main window, so Qt deletes them with it; this object keeps
    // only pointers, while the engine they are given by reference is owned here.
    frmOptions = new TfrmOptions(main, *vEngine, &main);
    frmSpellChecker = new TfrmSpellChecker(&main);

    if (auto *item = main.findChild<QAction *>(u"mnuOptions"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { showOptions(TfrmOptions::pgFont); });
    }
    if (auto *item = main.findChild<QAction *>(u"mnuSpellCheck"_s)) {
        item->setEnabled(true);
        item->setShortcuts({QKeySequence(u"Ctrl+E"_s), QKeySequence(Qt::Key_F7)});
        connect(item, &QAction::triggered, this, &TOptionsWiring::mnuSpellCheckClick);
    }

    TSegmentEditor &editor = main.segmentEditor();
    connect(&editor, &TSegmentEditor::sourceHeaderMenuRequested, this,
            [this] { showOptions(TfrmOptions::pgEncoding); });

    // Only target editors found under these names get an underliner; a missing one is skipped.
    for (const QString &name : {u"memTarget"_s, u"xmemInplace"_s})
        if (auto *box = editor.findChild<TTargetEditor *>(name))
            underlines.append(new TSpellUnderline(box->document(), *vEngine));
    TDocumentSession &session = main.session();
    connect(&session, &TDocumentSession::documentOpened, this, &TOptionsWiring::followDictionary);
    // A spell-check dialog still open when the document closes is rejected, so it does not go on
    // asking about a document that is gone.
    connect(&session, &TDocumentSession::documentClosed, this, [this] {
        if (frmSpellChecker->isVisible())
            frmSpellChecker->reject();
    });
}

TOptionsWiring::~TOptionsWiring() = default;

void TOptionsWiring::showOptions(TfrmOptions::TPage page)
{
    // The result of showOn is not used: fonts and dictionary are brought up to date after OK and
    // after Cancel alike, since Cancel also puts fonts and settings back.
    frmOptions->showOn(page);
    main.UpdateFontsAndHeaders();
    followDictionary();
}

void TOptionsWiring::followDictionary()
{
    const QString chosen = main.settings().sDictionary;
    // A name shorter than two characters counts as no dictionary: an empty setting switches the
    // underlines off without touching the engine.
    bool usable = chosen.size() >= 2;
    // The engine reloads only when it holds a different dictionary, so the calls after every
    // dialog and run cost little once it is loaded.
    if (usable && vEngine->GetDictionary() != chosen) {
        try {
            const TBusyCursor busy;
            usable = vEngine->SetDictionary(chosen);
        } catch (const TError &) {
            usable = false;
        }
    }
    for (TSpellUnderline *underline : std::as_const(underlines))
        underline->setActive(usable);
}

void TOptionsWiring::mnuSpellCheckClick()
{
    TProgramSettings &settings = main.settings();
    if (settings.sDictionary.size() < 2) {
        showOptions(TfrmOptions::pgSpellCheck);
        return;
    }
    TDocumentSession &session = main.session();
    if (!session.hasDocument())
        return;
    TTransDoc &doc = session.document();
    TSegmentEditor &editor = main.segmentEditor();
    // Grid rows are one ahead of unit indexes (unit + 1 below), so current row 5 starts the run at
    // unit 4, and a current row of 0 or less starts it at unit 0.
    const int startRow = std::max(1, editor.currentRow());

    TDocSpellcheck run(*vEngine, doc);
    run.onUnitChanged = [&](int unit) {
        editor.SetTargetCell(colTarget, unit + 1, doc.DisplayTgtText(unit), false);
    };
    TDocSpellcheck::TState state;
    {
        const TBusyCursor busy;
        // The busy cursor covers only the search for the first doubtful word and is gone before
        // the dialog asks the translator.
        state = run.Start(startRow - 1, settings.sDictionary);
    }
    // Only a run stopped on a word goes to the dialog; askAbout returns the state the run ends in.
    if (state == TDocSpellcheck::rsWord)
        state = frmSpellChecker->askAbout(run);

    // Whatever the outcome, the grid returns to the starting row and focus to the editor before
    // any message is shown.
    editor.gotoRow(startRow);
    main.UpdateFontsAndHeaders();
    main.activateWindow();
    editor.FocusActiveEditor();
    // Words added in the run are now correct wherever they stand.
    followDictionary();
    for (TSpellUnderline *underline : std::as_const(underlines))
        underline->rehighlight();

    switch (state) {
    case TDocSpellcheck::rsComplete:
        main.ask().message(&main, TMsgKind::Information, Translate(u"Spell Check Complete."_s),
                           QMessageBox::Ok);
        break;
    case TDocSpellcheck::rsNoDictionary:
        showOptions(TfrmOptions::pgSpellCheck);
        break;
    // The warning joins the run's message and, when there is one, its detail after a blank line,
    // then the Spell Check page is opened.
    case TDocSpellcheck::rsFailed: {
        QString text = run.ErrorMessage();
        if (!run.ErrorDetail().isEmpty())
            text += u"\n\n"_s + run.ErrorDetail();
        main.ask().message(&main, TMsgKind::Warning, text, QMessageBox::Ok);
        showOptions(TfrmOptions::pgSpellCheck);
        break;
    }
    default:
        break;
    }
}

} // namespace tl
