#pragma once

#include "clsGeneral.h"
#include "clsTransDoc.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tl {

// The emergency program state: line 1 the open page's full path, then one line per grid row
// (header row included) with the row's target text, as UTF-8 text.
struct TProgramState
{
    QString sPage;
    QStringList tsTargets;
};

// False when the file cannot be written.
bool WriteProgramState(const QString &filename, const TProgramState &state);
// False when the file cannot be read.
bool ReadProgramState(const QString &filename, TProgramState &state);

// What a save writes: the open page itself, a copy elsewhere, or the live view's preview.
enum class TSaveKind { Page, Copy, Preview };

// The open page as the window works on it: the run-long document `TTransDoc`, whether it holds
// unsaved work, where its backups go, the recent-files list and the emergency state file. It
// asks nothing and shows nothing: the window's commands put the questions and the messages
// around its calls, and everything that must follow an open, a save or a close connects to its
// signals (the project manager to documentSaved, the project-server client to aboutToOpen,
// aboutToSave, documentSaved and documentClosed).
class TDocumentSession : public QObject
{
    Q_OBJECT
public:
    enum class TOpenResult { Opened, Failed, Refused };

    explicit TDocumentSession(QObject *parent = nullptr);
    ~TDocumentSession() override;

    TTransDoc &document() { return *vDoc; }
    const TTransDoc &document() const { return *vDoc; }

    // --- The open page ---------------------------------------------------------------------------
    bool hasDocument() const { return !sDocName.isEmpty(); }
    // File name and folder (with trailing separator) of the open page; empty without one.
    QString docName() const { return sDocName; }
    QString docFolder() const { return sDocFolder; }
    QString pagePath() const { return sDocFolder + sDocName; }
    // The open page's original as first read, once a save has kept it.
    bool hasBackup() const;
    // Whether this user may not write the page: no write permission for this user, or no
    // write bit at all (which root, who may write anything, still respects).
    bool isReadOnly() const;
    // A page checked out from the project server: saved back there, named with `origin`
    // ("project subfolder") in the caption instead of being read-only.
    bool isCheckedOut() const { return bCheckedOut; }
    QString checkoutOrigin() const { return sCheckoutOrigin; }
    void setCheckedOut(bool checkedOut, const QString &origin = {});

    // Unsaved work: edits, statuses, a recovered state.
    bool isModified() const { return iModified > 0; }
    void setModified(bool modified);

    // --- Opening, saving, closing
    // ----------------------------------------------------------------- Back to no document; emits
    // documentClosed.
    void reset();
    // Reads the page into the document (after reset). A receiver of aboutToOpen may refuse
    // it; a failure leaves no document and says why in lastError().
    TOpenResult open(const QString &path);
    // Writes the document to `path`: the page itself (no longer modified afterwards), the
    // live view's preview file, or a copy elsewhere, which leaves the page's backup, status
    // file and modified flag as they were. False, with lastError(), when it was not written.
    bool save(const QString &path, bool bTaggedPreview);
    // The live view's copy of a web page is written from a snapshot on another thread rather
    // than through save(): announced as save() announces a preview, when the snapshot is taken
    // and once the copy is in place.
    void previewStarting() { emit aboutToSave(sRealtimeFile, TSaveKind::Preview); }
    void previewWritten() { emit documentSaved(sRealtimeFile, TSaveKind::Preview); }
    // Puts the original back over the page and opens it again.
    bool recoverOriginal();
    QString lastError() const { return sLastError; }

    // --- Folders and lists
    // ------------------------------------------------------------------------ Backups and status
    // files, and the live view's preview copy, in the user data folder.
    QString backupFolder() const { return sBackupFolder; }
    QString realtimeFile() const { return sRealtimeFile; }
    // A page inside the backup folder is the original of another page: never edited.
    bool isInBackupFolder(const QString &path) const;
    tRecentFiles &recentFiles() { return *vRecentFiles; }
    // Adds the open page to the recent list unless it lies in the backup folder.
    void addToRecentFiles();

    // --- Emergency state
    // -------------------------------------------------------------------------- The program
    // folder, where the state is kept when it may be written.
    void setProgramFolder(const QString &folder) { sProgramFolder = folder; }
    // The program folder's "state.dat", or the user data folder's when the program folder
    // cannot be written to.
    QString stateFileForWriting() const;
    QString stateFileForReading() const;
    // Writes the state, trying the user data folder after the program folder; false when no
    // place took it (`file` names the last place tried).
    bool writeState(const TProgramState &state, QString &file) const;
    bool readState(TProgramState &state) const;

signals:
    // Before a page is read: a receiver that must approve every page sets *refuse (after
    // saying why) to stop the open.
    void aboutToOpen(const QString &path, bool *refuse);
    // A page was read into the document.
    void documentOpened(const QString &path);
    // Before the page (or a copy, or the preview) is written; also before Recover Original
    // writes the original back over the page.
    void aboutToSave(const QString &path, tl::TSaveKind kind);
    void documentSaved(const QString &path, tl::TSaveKind kind);
    // Back to no document; `path` is the page that was open, empty when none was.
    void documentClosed(const QString &path);
    void modifiedChanged(bool modified);

private:
    TSaveKind saveKindOf(const QString &path) const;
    bool saveCopy(const QString &path);

    std::unique_ptr<TTransDoc> vDoc;
    std::unique_ptr<tRecentFiles> vRecentFiles;
    QString sDocName;
    QString sDocFolder;
    QString sBackupFolder;
    QString sRealtimeFile;
    QString sProgramFolder;
    QString sCheckoutOrigin;
    QString sLastError;
    int iModified = 0;
    bool bCheckedOut = false;
};

} // namespace tl
