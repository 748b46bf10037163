#include "guiCode.h"

#include "clsAsk.h"
#include "clsAtomicFile.h"
#include "clsDesktop.h"
#include "clsFiles.h"
#include "clsStringGrid.h"
#include "clsTargetEditor.h"
#include "guiMain.h"
#include "guiProgress.h"
#include "guiQuickGuide.h"
#include "libErrors.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <exception>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString productName = u"Transloom"_s;
const QString stateFileName = u"state.dat"_s;

// Closes the progress window however the command ends.
class TProgressCloser
{
public:
    explicit TProgressCloser(TdlgProgress *progress) : dlg(progress) {}
    ~TProgressCloser()
    {
        if (dlg)
            dlg->RequestClose();
    }
    TProgressCloser(const TProgressCloser &) = delete;
    TProgressCloser &operator=(const TProgressCloser &) = delete;

private:
    TdlgProgress *dlg;
};

// The document's rows go straight into the segment grid.
class TGridTable : public ITextTable
{
public:
    explicit TGridTable(TStringGrid &g) : grid(g) {}
    void setRowCount(int rows) override { grid.SetRowCount(rows); }
    void setCell(int col, int row, const QString &text) override { grid.SetCell(col, row, text); }

private:
    TStringGrid &grid;
};

bool isReadOnly(const QString &path)
{
    // The permission bits, not access(2): a page the owner may not write counts as read-only
    // even for a user (root) who could write it anyway.
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

} // namespace

bool WriteProgramState(const QString &filename, const TProgramState &state)
{
    // A target of a <pre> block holds line breaks; written as they are, they would move every
    // later target to the wrong row when the state is read back.
    QString text = EscapeLineBreaks(state.sPage) + u'\n';
    for (const QString &target : state.tsTargets)
        text += EscapeLineBreaks(target) + u'\n';
    return TAtomicFile::write(filename, text.toUtf8());
}

bool ReadProgramState(const QString &filename, TProgramState &state)
{
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(f.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = UnescapeLineBreaks(line);
    state.sPage = lines.isEmpty() ? QString() : lines.takeFirst();
    state.tsTargets = lines;
    return true;
}

bool IsInterfaceTranslationFile(const QString &path)
{
    return QFileInfo(path).fileName().toLower().startsWith(u"#localise "_s + productName.toLower() +
                                                           u' ');
}

// --- Opening, saving, resetting ------------------------------------------------------------------

void TfrmMain::ResetDocument()
{
    // (A page checked out from the project server is checked in here once that client exists.)
    const QString dataFolder = Files().sUserDataFolder;
    sBackupFolder = dataFolder + u"Backup"_s;
    sRealtimeFile = dataFolder + u"realtime.htm"_s;
    QFile::remove(sRealtimeFile);
    sDocName.clear();
    sDocFolder.clear();

    vDoc->Clear();
    vDoc->sBackupFolder = sBackupFolder;
    vDoc->sRealtimeFile = sRealtimeFile;
    QDir().mkpath(sBackupFolder);

    hideInplaceEditor();
    stGrid->SetRowCount(50);
    for (int r = 0; r < stGrid->RowCount(); ++r) {
        for (int c = 0; c < 4; ++c)
            stGrid->SetCell(c, r, QString());
        stGrid->SetRowHeight(r, 19);
    }
    stGrid->SetCurrentCell(3, 1);
    stGrid->SetTopRow(1);
    InitGrids();
    bkGrid = QStringList(stGrid->RowCount());

    PageControl1->setCurrentWidget(tabWebPageEditor);
    PageControl1->setTabVisible(PageControl1->indexOf(tabScriptEditor), false);
    setSourceCaption(u"0"_s, u"0"_s);
    setDocumentControls(false);

    setWindowTitle(productName);
    {
        const bool loading = bLoadingEditor;
        bLoadingEditor = true;
        memLine->clear();
        memTarget->LoadText(QString());
        xmemInplace->LoadText(QString());
        bLoadingEditor = loading;
    }
    iModified = 0;
    // No row is open: the next document's first row opens whatever row was current before.
    iCurrentRow = 0;
    bCellDirty = false;
    sCellAtEntry.clear();
    bInplaceActive = true;
}

void TfrmMain::OpenDocument(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (windows.dlgProgress)
        windows.dlgProgress->ShowOpening(fileName);
    TProgressCloser closer(windows.dlgProgress);
    ResetDocument();

    QString reason;
    bool opened = false;
    try {
        opened = vDoc->LoadFromFile(path);
        if (opened) {
            const QFileInfo info(path);
            sDocName = info.fileName();
            sDocFolder = info.absolutePath();
            TFiles::EnsureTrailingSlash(sDocFolder);
            dlgSaveCopy->setDirectory(sDocFolder);
            UpdateCaption();

            TGridTable table(*stGrid);
            vDoc->DocToTable(table, 0, 2, 3, 1);
            UpdateFontsAndHeaders();
            bkGrid = QStringList(stGrid->RowCount());
            for (int r = 1; r < stGrid->RowCount(); ++r)
                bkGrid[r] = stGrid->Cell(2, r);
            AddToRecentFiles();
            SavePrefs();

            setDocumentControls(true);
            mnuRecover->setEnabled(true);
            PageControl1->setCurrentWidget(tabWebPageEditor);
            GotoRow(1);
            FocusActiveEditor();
        }
    } catch (const TError &e) {
        reason = e.message();
        opened = false;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
        opened = false;
    }
    if (!opened) {
        if (windows.dlgProgress)
            windows.dlgProgress->RequestClose();
        QString text = Translate(u"Could not open HTML file"_s);
        // The reader's own explanation, unless it only repeats the message.
        if (!reason.isEmpty() && !reason.startsWith(text))
            text += u"\n\n"_s + reason;
        Ask().Message(this, TMsgKind::Error, text, QMessageBox::Ok);
        ResetDocument();
    }
}

void TfrmMain::SaveDocument(const QString &path, bool bTaggedPreview)
{
    if (windows.dlgProgress)
        windows.dlgProgress->ShowSaving(QFileInfo(path).fileName());
    TProgressCloser closer(windows.dlgProgress);

    // (A checked-out page loses its read-only mark here once the server client exists.)
    if (!vDoc->SaveToFile(path, u"utf_8"_s, bTaggedPreview)) {
        // A page that was not written is still modified.
        throw TError(vDoc->LastError());
    }
    // (The project manager is told the new word count once it exists.)
    UpdateFontsAndHeaders();
    if (path != sRealtimeFile)
        iModified = 0;
    if (IsInterfaceTranslationFile(path))
        SwitchGuiLanguage(path, false);
}

void TfrmMain::AskSaveIfModified()
{
    if (iModified <= 0)
        return;
    PageControl1->setCurrentWidget(tabWebPageEditor);
    if (Ask().Message(this, TMsgKind::Confirmation, format(u"Save %s first?"_s, {sDocName}),
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        MnuSave->trigger();
}

void TfrmMain::UpdateCaption()
{
    QString caption = productName + u" ("_s + sDocName;
    if (isReadOnly(sDocFolder + sDocName) && !bCheckedOut)
        caption += u' ' + Translate(u"READ ONLY"_s);
    caption += u')';
    setWindowTitle(caption);
}

void TfrmMain::AddToRecentFiles()
{
    const QString path = sDocFolder + sDocName;
    if (path.contains(sBackupFolder))
        return;
    vRecentFiles->add(path);
    vRecentFiles->menuUpdate(mnuRecent);
}

bool TfrmMain::RejectBackupFolder(const QString &path)
{
    if (sBackupFolder.isEmpty() || !path.contains(sBackupFolder))
        return false;
    Ask().Message(this, TMsgKind::Information,
                  Translate(u"Can not open a page directly from backup folder"_s), QMessageBox::Ok);
    return true;
}

// --- Commands ------------------------------------------------------------------------------------

void TfrmMain::OpenClick()
{
    if (!MnuOpen->isEnabled())
        return;
    AskSaveIfModified();
    dlgOpen->setDirectory(QDir::currentPath());
    const QString path = Ask().RunFileDialog(*dlgOpen);
    if (path.isEmpty())
        return;
    // The dialog leaves its folder as the current one, where the next dialog starts.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (!RejectBackupFolder(path))
        OpenDocument(path);
}

void TfrmMain::RecentClick(int index)
{
    const QString path = vRecentFiles->entry(index);
    if (path.isEmpty())
        return;
    AskSaveIfModified();
    OpenDocument(path);
}

void TfrmMain::SaveClick()
{
    PageControl1->setCurrentWidget(tabWebPageEditor);
    FocusActiveEditor();
    if (!MnuSave->isEnabled())
        return;
    try {
        SaveDocument(sDocFolder + sDocName, false);
    } catch (const std::exception &e) {
        QString text =
            Translate(u"Could not save "_s) + sDocName + Translate(u": text integration error"_s);
        const QString reason = dynamic_cast<const TError *>(&e)
                                   ? static_cast<const TError &>(e).message()
                                   : QString::fromLocal8Bit(e.what());
        if (!reason.isEmpty())
            text += u"\n\n"_s + reason;
        Ask().Message(this, TMsgKind::Error, text, QMessageBox::Ok);
    }
}

void TfrmMain::SaveAndPreviewClick()
{
    SaveClick();
    // Showing the page as it was would pass a failed save off as done.
    if (iModified == 0 && !sDocName.isEmpty())
        btnPreviewT->click();
}

void TfrmMain::PreviewTranslatedClick()
{
    if (!sDocName.isEmpty())
        Desktop().OpenUrl(QUrl::fromLocalFile(sDocFolder + sDocName));
}

void TfrmMain::SaveACopyClick()
{
    PageControl1->setCurrentWidget(tabWebPageEditor);
    if (!MnuSaveACopy->isEnabled())
        return;
    dlgSaveCopy->setDirectory(sDocFolder);
    dlgSaveCopy->selectFile(sDocName);
    const QString path = Ask().RunFileDialog(*dlgSaveCopy);
    if (!path.isEmpty()) {
        QDir::setCurrent(QFileInfo(path).absolutePath());
        try {
            SaveDocument(path, false);
        } catch (const TError &e) {
            QString text = Translate(u"Could not save "_s) + QFileInfo(path).fileName() +
                           Translate(u": text integration error"_s);
            if (!e.message().isEmpty())
                text += u"\n\n"_s + e.message();
            Ask().Message(this, TMsgKind::Error, text, QMessageBox::Ok);
        }
    }
    FocusActiveEditor();
}

void TfrmMain::ViewOriginalClick()
{
    const QString backup = vDoc->sBackupFileName;
    if (!backup.isEmpty() && QFileInfo(backup).isFile())
        Desktop().OpenUrl(QUrl::fromLocalFile(backup));
}

void TfrmMain::RecoverOriginalClick()
{
    const QString backup = vDoc->sBackupFileName;
    if (backup.isEmpty() || !QFileInfo(backup).isFile()) {
        Ask().Message(this, TMsgKind::Information,
                      Translate(u"Cannot Recover: The original web page is not available"_s),
                      QMessageBox::Ok);
        return;
    }
    if (Ask().Message(this, TMsgKind::Warning,
                      Translate(u"Abandon all changes and recover the original web page -\\rAre "
                                u"you sure you want to do this?"_s),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString page = vDoc->sDocFilename;
    const QString name = sDocName;
    if (vDoc->RecoverOriginalFromBackup()) {
        OpenDocument(page);
        iModified = 0;
        // (The project manager's word count of the page follows once it exists.)
    } else {
        Ask().Message(this, TMsgKind::Warning,
                      format(u"Could not replace %s.  Read-only or disk protected?"_s, {name}),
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
    if (iModified > 0) {
        PageControl1->setCurrentWidget(tabWebPageEditor);
        const QMessageBox::StandardButton answer =
            Ask().Message(this, TMsgKind::Confirmation, format(u"Save %s first?"_s, {sDocName}),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            MnuSave->trigger();
            if (iModified > 0) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    ResetDocument();
    // The other windows go with the main window.
    for (QWidget *w : {static_cast<QWidget *>(windows.frmQuickGuide),
                       static_cast<QWidget *>(windows.dlgProgress)})
        if (w)
            w->hide();
    event->accept();
}

// --- Emergency program state ---------------------------------------------------------------------

QString TfrmMain::StateFileForWriting() const
{
    const QString beside = sExeFolder + u'/' + stateFileName;
    const QFileInfo folder(sExeFolder);
    if (folder.isDir() && folder.isWritable())
        return beside;
    return Files().sUserDataFolder + stateFileName;
}

QString TfrmMain::StateFileForReading() const
{
    const QString preferred = StateFileForWriting();
    if (QFileInfo(preferred).isFile())
        return preferred;
    const QString beside = sExeFolder + u'/' + stateFileName;
    return preferred == beside ? Files().sUserDataFolder + stateFileName : beside;
}

void TfrmMain::SaveProgramState()
{
    // These three prompts are shown as they are, in any interface language.
    if (Ask().Message(this, TMsgKind::Warning, u"Save program state?"_s,
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TProgramState state;
    state.sPage = sDocName.isEmpty() ? QString() : sDocFolder + sDocName;
    for (int r = 0; r < stGrid->RowCount(); ++r)
        state.tsTargets.append(stGrid->Cell(3, r));
    QString file = StateFileForWriting();
    bool written = WriteProgramState(file, state);
    if (!written && file != Files().sUserDataFolder + stateFileName) {
        file = Files().sUserDataFolder + stateFileName;
        QDir().mkpath(Files().sUserDataFolder);
        written = WriteProgramState(file, state);
    }
    if (!written) {
        // Saying nothing would leave the translator believing the work is safe.
        Ask().Message(this, TMsgKind::Error, Translate(u"Could not save "_s) + file,
                      QMessageBox::Ok);
        return;
    }
    Ask().Message(this, TMsgKind::Information, u"State Saved"_s, QMessageBox::Ok);
    iModified = 0;
}

void TfrmMain::RecoverProgramState()
{
    if (Ask().Message(this, TMsgKind::Warning, u"Attempt program state recovery?"_s,
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    iModified = 0;
    TProgramState state;
    if (!ReadProgramState(StateFileForReading(), state) || state.sPage.isEmpty())
        return;
    OpenDocument(state.sPage);
    // Targets go back only into the page they were saved from.
    if (sDocName.isEmpty())
        return;
    for (int r = 1; r < state.tsTargets.size() && r < stGrid->RowCount(); ++r)
        if (state.tsTargets.at(r) != stGrid->Cell(3, r))
            SetTargetCell(3, r, state.tsTargets.at(r), false);
    UpdateFontsAndHeaders();
    reloadRowTexts();
    iModified = 1;
}

} // namespace tl
