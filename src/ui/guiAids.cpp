// The main window's side of the translation aids: the Glossary and Memory menus, the glossary
// keys of the target editors, the memory passes and the TMX transfer.

#include "guiMain.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsGlossary.h"
#include "clsGuiLanguage.h"
#include "clsMemoryTmx.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "guiGlossary.h"
#include "guiTMemory.h"
#include "libAidsMessages.h"
#include "libTranslate.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Settings section and keys that keep the language codes last used for a TMX transfer, so the next
// import or export can offer them again.
const QString memorySection = u"TranslationMemory"_s;
const QString tmxSourceKey = u"TmxSourceLanguage"_s;
const QString tmxTargetKey = u"TmxTargetLanguage"_s;
// Pairs of description and pattern separated by "|"; Translate runs on it first, and
// TGuiLanguage::QtNameFilters turns it into Qt's name filters.
const QString tmxFilter = u"TMX files|*.tmx|All Files|*.*"_s;

// The aids' warnings as the window's message boxes.
class TAskWarnings : public IAidsWarnings
{
public:
    // Holds a reference to the window, so it must not outlive it; the window keeps it in
    // vAidsWarnings and gives both stores and each TMX transfer the same object.
    explicit TAskWarnings(TfrmMain &window) : m(window) {}
    void Warn(const QString &text, TWarningButton button) override
    {
        // While a modal dialog is open, the warning is parented to that dialog so it comes up over
        // it; otherwise it belongs to the main window.
        QWidget *parent = QApplication::activeModalWidget();
        // Abort maps to an Abort button; every other TWarningButton value gets OK.
        m.ask().message(parent ? parent : &m, TMsgKind::Warning, text,
                        button == TWarningButton::Abort ? QMessageBox::Abort : QMessageBox::Ok);
    }

private:
    TfrmMain &m;
};

// The language questions of a TMX import, offering the codes used last.
class TTmxQuestions : public ITmxLanguageChooser
{
public:
    // Keeps a reference to the asker and the parent pointer, so it is built on the stack around a
    // single Import call.
    TTmxQuestions(QWidget *parent, IAsk &ask, const QString &source, const QString &target)
        : vParent(parent), vAsk(ask), sSource(source), sTarget(target)
    {}
    QString ChooseSourceLanguage(const QStringList &languages) override
    {
        return vAsk.chooseText(
            vParent, Translate(u"Source language"_s),
            Translate(u"Language of the source texts (for example en or en-GB):"_s), languages,
            preferred(languages, sSource));
    }
    // The source language just chosen is not used here; only the remembered target code shapes the
    // preselection.
    QString ChooseTargetLanguage(const QString &, const QStringList &languages) override
    {
        return vAsk.chooseText(
            vParent, Translate(u"Target language"_s),
            Translate(u"Language of the translations (for example de or fr-CA):"_s), languages,
            preferred(languages, sTarget));
    }

private:
    // Matches the remembered code case-insensitively and returns the list's own spelling:
    // remembering "EN-gb" with the list {"de", "en-GB"} gives "en-GB". With no match the first
    // entry is offered, and an empty list gives an empty string.
    static QString preferred(const QStringList &languages, const QString &remembered)
    {
        for (const QString &l : languages) {
            if (l.compare(remembered, Qt::CaseInsensitive) == 0)
                return l;
        }
        return languages.value(0);
    }

    QWidget *vParent;
    IAsk &vAsk;
    QString sSource;
    QString sTarget;
};

// Text taken from the editors for a glossary entry: one line, marks and TABs as spaces (a mark
// beside a space would leave two).
QString entryText(QString text)
{
    // Each of these characters becomes a space first; simplified then trims the ends and collapses
    // runs, so "a\t\tb\n" becomes "a b".
    for (QChar c : {QChar(u'\t'), QChar(TTargetEditor::TagMark), QChar(QChar::ParagraphSeparator),
                    QChar(QChar::LineSeparator), QChar(u'\n'), QChar(u'\r')})
        text.replace(c, u' ');
    return text.simplified();
}

// Shared by import and export; save chooses the object name, the accept mode and whether the file
// must already exist. An empty folder leaves the dialog's own starting directory.
QString tmxFileDialog(QWidget *parent, IAsk &ask, const QString &caption, bool save,
                      const QString &folder)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? u"dlgExportTmx"_s : u"dlgImportTmx"_s);
    dialog.setWindowTitle(Translate(caption));
    const QString filter = Translate(tmxFilter);
    dialog.setProperty(TGuiLanguage::filterProperty, filter);
    dialog.setNameFilters(TGuiLanguage::QtNameFilters(filter));
    dialog.setDefaultSuffix(u"tmx"_s);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Export keeps the question before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    return ask.runFileDialog(dialog);
}

} // namespace

void TfrmMain::createAids()
{
    // Two separate stores: vGlossary serves the glossary window, and vMemoryStore is what the
    // memory passes work on. Both report through the same warnings object.
    vGlossary = std::make_unique<tGlossary>();
    vMemoryStore = std::make_unique<tGlossary>();
    vAidsWarnings = std::make_unique<TAskWarnings>(*this);
    vGlossary->vWarnings = vAidsWarnings.get();
    vMemoryStore->vWarnings = vAidsWarnings.get();
    setGlossaryCommands(false);
    // Starts with no memory file, which disables the four memory commands until a memory is
    // created or opened; ',' is only the initial separator.
    setMemoryFile(QString(), u',');

    connect(mnuActivate, &QAction::triggered, this, &TfrmMain::ActivateClick);
    connect(mnuCopySelected, &QAction::triggered, this, &TfrmMain::CopySelectedClick);
    connect(mnuApply, &QAction::triggered, this, [this] { runMemoryPass(TPassMode::Apply); });
    connect(mnuUpdateBlue, &QAction::triggered, this, [this] { runMemoryPass(TPassMode::Update); });
    connect(mnuMemoryNew, &QAction::triggered, this, &TfrmMain::NewMemoryClick);
    connect(mnuMemoryOpen, &QAction::triggered, this, &TfrmMain::UseMemoryClick);
    connect(mnuImportTmx, &QAction::triggered, this, &TfrmMain::ImportTmxClick);
    connect(mnuExportTmx, &QAction::triggered, this, &TfrmMain::ExportTmxClick);

    connect(vSegmentEditor, &TSegmentEditor::rowOpened, this, &TfrmMain::showMatchesOfRow);
    connect(vSegmentEditor, &TSegmentEditor::glossaryKeyPressed, this,
            &TfrmMain::glossaryKeyPressed);
}

// The windows exist now: the glossary window and the memory window join the menus.
void TfrmMain::connectAids()
{
    // Without a glossary window, the glossary commands and signals below stay unconnected.
    TfrmGlossary *g = otherWindows.frmGlossary;
    if (!g)
        return;
    g->setGlossary(vGlossary.get());
    // The glossary window is the context object, so these connections go away with it; each
    // dialog's outcome goes through glossaryDialogDone.
    connect(mnuGlossaryNew, &QAction::triggered, g,
            [this, g] { glossaryDialogDone(g->NewGlossary(ask())); });
    connect(mnuGlossaryOpen, &QAction::triggered, g,
            [this, g] { glossaryDialogDone(g->UseGlossary(ask())); });
    connect(mnuMerge, &QAction::triggered, g,
            [this, g] { glossaryDialogDone(g->MergeGlossary(ask())); });
    connect(g, &TfrmGlossary::fileChosen, this, [this](const QString &path) {
        // One file is either the glossary or the memory.
        if (isSameFile(path, sMemoryFile))
            setMemoryFile(QString(), cMemorySeparator);
    });
    // setChecked does not emit triggered, so closing the window by hand only unticks the menu and
    // does not run ActivateClick.
    connect(g, &TfrmGlossary::closedByUser, this, [this] { mnuActivate->setChecked(false); });
    connect(g, &TfrmGlossary::glossaryChanged, this,
            [this] { showMatchesOfRow(vSegmentEditor->currentRow()); });
    connect(vSegmentEditor, &TSegmentEditor::fontsChanged, g, &TfrmGlossary::setFonts);
    connect(g, &TfrmGlossary::helpRequested, this,
            [this] { desktop().openFile(sExeFolder + u"/help/glossary.htm"_s); });
    // A closed document leaves no row to match against, so the match list is emptied.
    connect(vSession, &TDocumentSession::documentClosed, g, [g] { g->ShowMatches(QString()); });
}

void TfrmMain::arrangeGlossaryWindow()
{
    TfrmGlossary *g = otherWindows.frmGlossary;
    QScreen *s = screen();
    if (!g || !s)
        return;
    // Places the glossary window's frame in the bottom-right corner of the screen's available
    // area. right() is left + width - 1, hence the +1: with a work area from 0 to 1919 and a frame
    // 400 wide, x is 1520 and the frame ends at 1919.
    const QRect work = s->availableGeometry();
    const QRect frame = g->frameGeometry();
    g->move(work.right() - frame.width() + 1, work.bottom() - frame.height() + 1);
}

// --- Glossary ------------------------------------------------------------------------------------

void TfrmMain::glossaryDialogDone(TDialogResult result)
{
    // Cancelled leaves the commands and the Activate tick as they were.
    switch (result) {
    case TDialogResult::Failed:
        // trigger toggles the tick and runs ActivateClick, which deactivates the window. This
        // comes before the commands are disabled, because a disabled action ignores trigger.
        if (mnuActivate->isChecked())
            mnuActivate->trigger();
        setGlossaryCommands(false);
        break;
    case TDialogResult::Done:
        // Enabled first, for the same reason: trigger on a disabled Activate would do nothing.
        setGlossaryCommands(true);
        if (!mnuActivate->isChecked())
            mnuActivate->trigger();
        otherWindows.frmGlossary->UpdateCaption();
        showMatchesOfRow(vSegmentEditor->currentRow());
        break;
    case TDialogResult::Cancelled:
        break;
    }
}

void TfrmMain::setGlossaryCommands(bool on)
{
    mnuActivate->setEnabled(on);
    mnuCopySelected->setEnabled(on);
    mnuMerge->setEnabled(on);
}

void TfrmMain::ActivateClick()
{
    if (otherWindows.frmGlossary)
        otherWindows.frmGlossary->setActive(mnuActivate->isChecked());
}

void TfrmMain::CopySelectedClick()
{
    TfrmGlossary *g = otherWindows.frmGlossary;
    if (!g || !g->isOpen())
        return;
    // Both selections are cleaned to one line each before they prefill the glossary's new-pair
    // fields.
    const QString source = entryText(vSegmentEditor->selectedSourceText());
    const QString target = entryText(vSegmentEditor->selectedTargetText());
    // Adding a pair switches the glossary on if it was off, then focuses the source field of the
    // glossary window.
    if (!mnuActivate->isChecked())
        mnuActivate->trigger();
    g->setNewPair(source, target);
    g->activateWindow();
    g->ebxAddSrc->setFocus();
}

void TfrmMain::showMatchesOfRow(int row)
{
    TfrmGlossary *g = otherWindows.frmGlossary;
    if (!g)
        return;
    // The source as the source box shows it: inline markup does not split a term.
    QString text =
        row >= 1 && vSession->hasDocument() ? vSegmentEditor->sourceText(row) : QString();
    // Row 0 is not a segment, so that row, or a session without a document, gives an empty text,
    // which clears the matches. Otherwise the text is lowercased and its TABs become spaces.
    g->ShowMatches(text.replace(u'\t', u' ').toLower());
}

void TfrmMain::glossaryKeyPressed(int n, bool shift)
{
    TfrmGlossary *g = otherWindows.frmGlossary;
    // A number above the current match count does nothing.
    if (!g || n > g->matchCount())
        return;
    // Shift deletes that entry and then matches the current row again so the numbering follows;
    // without Shift, the match is typed into the target editor.
    if (shift) {
        g->DeleteEntry(n, ask());
        showMatchesOfRow(vSegmentEditor->currentRow());
        return;
    }
    vSegmentEditor->typeText(g->match(n));
}

void TfrmMain::FillGlossaryGrid()
{
    if (otherWindows.frmGlossary)
        otherWindows.frmGlossary->FillGlossaryGrid(*stGlossary);
}

// --- Translation memory --------------------------------------------------------------------------

void TfrmMain::setMemoryFile(const QString &path, QChar separator)
{
    // The separator is stored with the path, since the passes and both TMX transfers read the
    // memory file with it.
    sMemoryFile = path;
    cMemorySeparator = separator;
    const bool open = !path.isEmpty();
    mnuApply->setEnabled(open);
    mnuUpdateBlue->setEnabled(open);
    mnuImportTmx->setEnabled(open);
    mnuExportTmx->setEnabled(open);
}

void TfrmMain::NewMemoryClick()
{
    TfrmMemory *w = otherWindows.frmMemory;
    if (!w)
        return;
    QChar separator;
    bool failed = false;
    const QString path = w->NewMemory(ask(), separator, failed);
    // A failed creation drops the current memory but keeps its separator; an empty path without
    // failure means the user cancelled, and nothing changes.
    if (failed) {
        setMemoryFile(QString(), cMemorySeparator);
        return;
    }
    if (path.isEmpty())
        return;
    // If the new memory is the file the glossary has open, the glossary is closed and its commands
    // disabled. The tick is removed without triggering ActivateClick.
    if (otherWindows.frmGlossary && isSameFile(path, vGlossary->sGlossaryName)) {
        otherWindows.frmGlossary->CloseGlossary();
        mnuActivate->setChecked(false);
        setGlossaryCommands(false);
    }
    setMemoryFile(path, separator);
}

void TfrmMain::UseMemoryClick()
{
    TfrmMemory *w = otherWindows.frmMemory;
    if (!w)
        return;
    QChar separator;
    const QString path = w->UseMemory(ask(), separator);
    if (path.isEmpty())
        return;
    // One file is either the glossary or the memory.
    if (otherWindows.frmGlossary && isSameFile(path, vGlossary->sGlossaryName)) {
        otherWindows.frmGlossary->CloseGlossary();
        mnuActivate->setChecked(false);
        setGlossaryCommands(false);
    }
    setMemoryFile(path, separator);
}

void TfrmMain::runMemoryPass(TPassMode mode)
{
    TfrmMemory *w = otherWindows.frmMemory;
    if (!w || sMemoryFile.isEmpty())
        return;
    TTransDoc &doc = vSession->document();
    // The callback runs for each unit the pass touches. Unit n shows in grid row n + 1, the same
    // numbering that showMatchesOfRow uses. doc is captured by reference and is only used while
    // RunPass runs.
    w->RunPass(mode, doc, *vMemoryStore, sMemoryFile, cMemorySeparator,
               [this, &doc, mode](int unit) {
                   const int row = unit + 1;
                   // Only Apply writes targets, into column 3, from the unit's display text; both
                   // modes refresh the row's status.
                   if (mode == TPassMode::Apply)
                       vSegmentEditor->SetTargetCell(3, row, doc.DisplayTgtText(unit), false);
                   vSegmentEditor->refreshStatus(row);
               });
    if (mode == TPassMode::Apply) {
        UpdateFontsAndHeaders();
        // The pass may have changed targets anywhere in the page.
        RefreshRealtime();
    }
}

void TfrmMain::ImportTmxClick()
{
    if (sMemoryFile.isEmpty())
        return;
    // Opens in the folder of the memory file.
    const QString tmxFile = tmxFileDialog(this, ask(), u"Import TMX..."_s, false,
                                          QFileInfo(sMemoryFile).absolutePath());
    if (tmxFile.isEmpty())
        return;
    // The remembered codes only preselect answers; with none saved they are empty, and the first
    // listed language is offered instead.
    TTmxQuestions questions(this, ask(), prefs.ReadString(memorySection, tmxSourceKey, QString()),
                            prefs.ReadString(memorySection, tmxTargetKey, QString()));
    TMemoryTmx tmx;
    tmx.vWarnings = vAidsWarnings.get();
    tmx.vChooser = &questions;
    const TTmxTransfer result = tmx.Import(tmxFile, sMemoryFile, cMemorySeparator);
    // A failed or cancelled import stores nothing; the codes are saved only after success.
    if (!result.bOk)
        return;
    prefs.WriteString(memorySection, tmxSourceKey, result.sSrcLang);
    prefs.WriteString(memorySection, tmxTargetKey, result.sTgtLang);
    ask().message(
        this, TMsgKind::Information,
        translateFormat(u"%s translation pairs imported, %s skipped."_s,
                        {QString::number(result.iPairs), QString::number(result.iSkipped)}),
        QMessageBox::Ok);
}

void TfrmMain::ExportTmxClick()
{
    if (sMemoryFile.isEmpty())
        return;
    // Export offers no list: the user types the codes, with "en" as the default source and the
    // last target, if any. An empty answer or a cancel stops before the file dialog.
    const QString source =
        ask().chooseText(this, Translate(u"Source language"_s),
                         Translate(u"Language of the source texts (for example en or en-GB):"_s),
                         {}, prefs.ReadString(memorySection, tmxSourceKey, u"en"_s));
    if (source.isEmpty())
        return;
    const QString target =
        ask().chooseText(this, Translate(u"Target language"_s),
                         Translate(u"Language of the translations (for example de or fr-CA):"_s),
                         {}, prefs.ReadString(memorySection, tmxTargetKey, QString()));
    if (target.isEmpty())
        return;
    // Saved before the file dialog, so the codes are kept even if the user then cancels the file
    // choice.
    prefs.WriteString(memorySection, tmxSourceKey, source);
    prefs.WriteString(memorySection, tmxTargetKey, target);
    QString tmxFile =
        tmxFileDialog(this, ask(), u"Export TMX..."_s, true, QFileInfo(sMemoryFile).absolutePath());
    if (tmxFile.isEmpty())
        return;
    TMemoryTmx tmx;
    tmx.vWarnings = vAidsWarnings.get();
    // Writes the memory file, read with its separator, to the TMX file under the two chosen codes;
    // the counts are reported only when the export succeeds.
    const TTmxTransfer result = tmx.Export(sMemoryFile, cMemorySeparator, tmxFile, source, target);
    if (!result.bOk)
        return;
    ask().message(
        this, TMsgKind::Information,
        translateFormat(u"%s translation pairs exported, %s skipped."_s,
                        {QString::number(result.iPairs), QString::number(result.iSkipped)}),
        QMessageBox::Ok);
}

} // namespace tl
