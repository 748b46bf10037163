// The document commands of the main window: the entry points other windows call by name
// (OpenDocument, SaveDocument, ResetDocument, AskSaveIfModified ...) and the File menu's
// commands, with the progress window and every question and message around the session's work.

#include "guiCode.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsDocumentSession.h"
#include "clsGeneral.h"
#include "clsSegmentEditor.h"
#include "guiMain.h"
#include "guiProgress.h"
#include "guiQuickGuide.h"
#include "libErrors.h"
#include "libTranslate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString productName = u"Transloom"_s;

// Shows the progress window for the life of a command and asks it to close however the
// command ends.
class TProgressShown
{
public:
    TProgressShown(TdlgProgress *progress, bool opening, const QString &path) : dlg(progress)
    {
        if (!dlg)
            return;
        const QString name = QFileInfo(path).fileName();
        if (opening)
            dlg->showOpening(name);
        else
            dlg->showSaving(name);
    }
    ~TProgressShown()
    {
        if (dlg)
            dlg->requestClose();
    }
    TProgressShown(const TProgressShown &) = delete;
    TProgressShown &operator=(const TProgressShown &) = delete;

private:
    TdlgProgress *dlg;
};

} // namespace

bool IsInterfaceTranslationFile(const QString &path)
{
    return QFileInfo(path).fileName().toLower().startsWith(u"#localise "_s + productName.toLower() +
                                                           u' ');
}

// --- Opening, saving, resetting ------------------------------------------------------------------

void TfrmMain::ResetDocument()
{
    // The session announces the reset; documentClosed clears the window.
    vSession->reset();
}

void TfrmMain::OpenDocument(const QString &path)
{
    TDocumentSession::TOpenResult result;
    {
        TProgressShown progress(otherWindows.dlgProgress, true, path);
        result = vSession->open(path);
    }
    if (result != TDocumentSession::TOpenResult::Failed)
        return;
    QString text = Translate(u"Could not open HTML file"_s);
    // The reader's own explanation, unless it only repeats the message.
    const QString reason = vSession->lastError();
    if (!reason.isEmpty() && !reason.startsWith(text))
        text += u"\n\n"_s + reason;
    ask().message(this, TMsgKind::Error, text, QMessageBox::Ok);
}

void TfrmMain::SaveDocument(const QString &path, bool bTaggedPreview)
{
    {
        // The live view's refresh goes unseen: the translator is typing.
        const bool preview = path == vSession->realtimeFile();
        TProgressShown progress(preview ? nullptr : otherWindows.dlgProgress, false, path);
        // A page that was not written is still modified.
        if (!vSession->save(path, bTaggedPreview))
            throw TError(vSession->lastError());
        // The live copy changes neither counts nor the backup that the window shows.
        if (preview)
            return;
    }
    UpdateFontsAndHeaders();
    if (IsInterfaceTranslationFile(path))
        SwitchGuiLanguage(path, false);
}

bool TfrmMain::AskSaveIfModified()
{
    if (!vSession->isModified())
        return true;
    PageControl1->setCurrentWidget(tabWebPageEditor);
    const QMessageBox::StandardButton answer = ask().message(
        this, TMsgKind::Confirmation, translateFormat(u"Save %s first?"_s, {vSession->docName()}),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        MnuSave->trigger();
        // A save that failed has said so; the work is still unsaved.
        return !vSession->isModified();
    }
    return answer == QMessageBox::No;
}

void TfrmMain::UpdateCaption()
{
    // Unsaved work shows as a star before the page's name, as editors mark it.
    QString caption =
        productName + u" ("_s + (vSession->isModified() ? u"*"_s : QString()) + vSession->docName();
    if (vSession->isCheckedOut())
        caption += u' ' + Translate(u"from"_s) + u' ' + vSession->checkoutOrigin();
    else if (vSession->isReadOnly())
        caption += u' ' + Translate(u"READ ONLY"_s);
    caption += u')';
    setWindowTitle(caption);
}

void TfrmMain::AddToRecentFiles()
{
    vSession->addToRecentFiles();
    vSession->recentFiles().menuUpdate(mnuRecent);
}

bool TfrmMain::RejectBackupFolder(const QString &path)
{
    if (!vSession->isInBackupFolder(path))
        return false;
    ask().message(this, TMsgKind::Information,
                  Translate(u"Can not open a page directly from backup folder"_s), QMessageBox::Ok);
    return true;
}

// --- Commands ------------------------------------------------------------------------------------

void TfrmMain::OpenClick()
{
    if (!MnuOpen->isEnabled() || !AskSaveIfModified())
        return;
    dlgOpen->setDirectory(QDir::currentPath());
    const QString path = ask().runFileDialog(*dlgOpen);
    if (path.isEmpty()) {
        vSegmentEditor->FocusActiveEditor();
        return;
    }
    // The dialog leaves its folder as the current one, where the next dialog starts.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (!RejectBackupFolder(path))
        OpenDocument(path);
}

void TfrmMain::RecentClick(int index)
{
    const QString path = vSession->recentFiles().entry(index);
    if (path.isEmpty() || !AskSaveIfModified())
        return;
    OpenDocument(path);
}

QString TfrmMain::couldNotSave(const QString &fileName, const QString &reason) const
{
    QString text =
        Translate(u"Could not save "_s) + fileName + Translate(u": text integration error"_s);
    if (!reason.isEmpty())
        text += u"\n\n"_s + reason;
    return text;
}

void TfrmMain::SaveClick()
{
    PageControl1->setCurrentWidget(tabWebPageEditor);
    vSegmentEditor->FocusActiveEditor();
    if (!MnuSave->isEnabled())
        return;
    try {
        SaveDocument(vSession->pagePath(), false);
    } catch (const TError &e) {
        ask().message(this, TMsgKind::Error, couldNotSave(vSession->docName(), e.message()),
                      QMessageBox::Ok);
    }
}

void TfrmMain::SaveAndPreviewClick()
{
    SaveClick();
    // Showing the page as it was would pass a failed save off as done.
    if (!vSession->isModified() && vSession->hasDocument())
        btnPreviewT->click();
}

void TfrmMain::PreviewTranslatedClick()
{
    if (vSession->hasDocument())
        openOnDesktop(QUrl::fromLocalFile(vSession->pagePath()));
}

void TfrmMain::SaveACopyClick()
{
    PageControl1->setCurrentWidget(tabWebPageEditor);
    if (!MnuSaveACopy->isEnabled())
        return;
    dlgSaveCopy->setDirectory(vSession->docFolder());
    dlgSaveCopy->selectFile(vSession->docName());
    const QString path = ask().runFileDialog(*dlgSaveCopy);
    if (!path.isEmpty()) {
        QDir::setCurrent(QFileInfo(path).absolutePath());
        try {
            SaveDocument(path, false);
        } catch (const TError &e) {
            ask().message(this, TMsgKind::Error,
                          couldNotSave(QFileInfo(path).fileName(), e.message()), QMessageBox::Ok);
        }
    }
    vSegmentEditor->FocusActiveEditor();
}

void TfrmMain::ViewOriginalClick()
{
    if (vSession->hasBackup())
        openOnDesktop(QUrl::fromLocalFile(vSession->document().sBackupFileName));
}

void TfrmMain::RecoverOriginalClick()
{
    if (!vSession->hasBackup()) {
        ask().message(this, TMsgKind::Information,
                      Translate(u"Cannot Recover: The original web page is not available"_s),
                      QMessageBox::Ok);
        return;
    }
    // Everything done since the first save goes: only an explicit Yes does that.
    if (ask().message(this, TMsgKind::Warning,
                      Translate(u"Abandon all changes and recover the original web page -\\rAre "
                                u"you sure you want to do this?"_s),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString page = vSession->document().sDocFilename;
    const QString name = vSession->docName();
    if (vSession->recoverOriginal()) {
        OpenDocument(page);
        vSession->setModified(false);
        emit pageRecovered(page);
    } else {
        ask().message(
            this, TMsgKind::Warning,
            translateFormat(u"Could not replace %s.  Read-only or disk protected?"_s, {name}),
            QMessageBox::Ok);
    }
}

void TfrmMain::ExitClick()
{
    SavePrefs();
    close();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!AskSaveIfModified()) {
        event->ignore();
        return;
    }
    saveLayout();
    ResetDocument();
    // The other windows go with the main window.
    for (QWidget *w : {static_cast<QWidget *>(otherWindows.frmQuickGuide),
                       static_cast<QWidget *>(otherWindows.dlgProgress)})
        if (w)
            w->hide();
    event->accept();
}

// --- Emergency program state ---------------------------------------------------------------------

void TfrmMain::SaveProgramState()
{
    // These three prompts are shown as they are, in any interface language.
    if (ask().message(this, TMsgKind::Warning, u"Save program state?"_s,
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TProgramState state;
    state.sPage = vSession->hasDocument() ? vSession->pagePath() : QString();
    for (int r = 0; r < vSegmentEditor->rowCount(); ++r)
        state.tsTargets.append(vSegmentEditor->targetText(r));
    QString file;
    if (!vSession->writeState(state, file)) {
        // Saying nothing would leave the translator believing the work is safe.
        ask().message(this, TMsgKind::Error, Translate(u"Could not save "_s) + file,
                      QMessageBox::Ok);
        return;
    }
    ask().message(this, TMsgKind::Information, u"State Saved"_s, QMessageBox::Ok);
    vSession->setModified(false);
}

void TfrmMain::RecoverProgramState()
{
    if (ask().message(this, TMsgKind::Warning, u"Attempt program state recovery?"_s,
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TProgramState state;
    if (!vSession->readState(state)) {
        // The open page and its edits stay as they were.
        ask().message(this, TMsgKind::Error,
                      translateFormat(u"The program state could not be read from %s"_s,
                                      {vSession->stateFileForReading()}),
                      QMessageBox::Ok);
        return;
    }
    // The state replaces the open page's work.
    if (!AskSaveIfModified())
        return;
    OpenDocument(state.sPage);
    // Targets go back only into the page they were saved from.
    if (!vSession->hasDocument())
        return;
    for (int r = 1; r < state.tsTargets.size() && r < vSegmentEditor->rowCount(); ++r)
        if (state.tsTargets.at(r) != vSegmentEditor->targetText(r))
            vSegmentEditor->SetTargetCell(3, r, state.tsTargets.at(r), false);
    UpdateFontsAndHeaders();
    vSession->setModified(true);
}

} // namespace tl
