/*
 * Keeps the open translation document together with its place on disk. It opens the page, saves it
 * to the page itself, to a copy or to the preview file, restores the original from backup, keeps
 * the recent-files list and writes a small state file. Every open begins with a reset, which
 * removes the old preview file, empties the document and announces the close. A refused or failed
 * open resets again, so no half-loaded page stays. Listeners get signals before and after opening
 * and saving, and can refuse an open through the flag passed with aboutToOpen.
 */
#include "clsDocumentSession.h"

#include "clsAtomicFile.h"
#include "clsFiles.h"
#include "libErrors.h"
#include "libPrefs.h"
#include "libStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString stateFileName = u"state.dat"_s;

// Two names of one file, also through links or spelt differently.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Canonical paths resolve links and dot parts but exist only for existing files; otherwise
    // absolute paths are compared.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

bool WriteProgramState(const QString &filename, const TProgramState &state)
{
    // A target of a <pre> block holds line breaks; written as they are, they would move every
    // later target to the wrong row when the state is read back.
    QString text = EscapeLineBreaks(state.sPage) + u'\n';
    // Layout: the page on the first line, then one target per line, each line ending in a newline.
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
    // CRLF line endings read the same as plain newlines.
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    // The final newline leaves an empty last piece after splitting; e.g. "p\na\n" gives page p and
    // the single target a.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = UnescapeLineBreaks(line);
    // An empty file gives an empty page and no targets, which readState treats as no state.
    state.sPage = lines.isEmpty() ? QString() : lines.takeFirst();
    state.tsTargets = lines;
    return true;
}

TDocumentSession::TDocumentSession(QObject *parent)
    : QObject(parent), vDoc(std::make_unique<TTransDoc>()),
      vRecentFiles(std::make_unique<tRecentFiles>(TProgramSettings::iRecentCount))
{
    // The folder path is joined without a separator, so it must already end in one.
    const QString dataFolder = Files().sUserDataFolder;
    sBackupFolder = dataFolder + u"Backup"_s;
    sRealtimeFile = dataFolder + u"realtime.htm"_s;
}

TDocumentSession::~TDocumentSession() = default;

// --- The open page -------------------------------------------------------------------------------

bool TDocumentSession::hasBackup() const
{
    const QString backup = vDoc->sBackupFileName;
    return hasDocument() && !backup.isEmpty() && QFileInfo(backup).isFile();
}

bool TDocumentSession::isReadOnly() const
{
    const QFileInfo page(pagePath());
    // A missing page, or no document at all, counts as not read-only.
    if (!hasDocument() || !page.exists())
        return false;
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // isWritable asks the system for this user; the bits are what a page marked read-only
    // says to everyone, root included.
    return !page.isWritable() || !(page.permissions() & anyWrite);
}

void TDocumentSession::setCheckedOut(bool checkedOut, const QString &origin)
{
    bCheckedOut = checkedOut;
    // The origin is kept only while the page is checked out.
    sCheckoutOrigin = checkedOut ? origin : QString();
}

void TDocumentSession::setModified(bool modified)
{
    const int value = modified ? 1 : 0;
    // Repeated calls with the same value emit nothing.
    if (value == iModified)
        return;
    iModified = value;
    emit modifiedChanged(modified);
}

// --- Opening, saving, closing --------------------------------------------------------------------

void TDocumentSession::reset()
{
    // Taken before clearing, for documentClosed; it is empty when nothing was open.
    const QString closed = hasDocument() ? pagePath() : QString();
    // The paths are recomputed on every reset, so a changed data folder takes effect here.
    const QString dataFolder = Files().sUserDataFolder;
    sBackupFolder = dataFolder + u"Backup"_s;
    sRealtimeFile = dataFolder + u"realtime.htm"_s;
    QFile::remove(sRealtimeFile);
    sDocName.clear();
    sDocFolder.clear();
    bCheckedOut = false;
    sCheckoutOrigin.clear();

    vDoc->Clear();
    vDoc->sBackupFolder = sBackupFolder;
    vDoc->sRealtimeFile = sRealtimeFile;
    QDir().mkpath(sBackupFolder);
    setModified(false);
    // Emitted on every reset, with an empty path when no document was open.
    emit documentClosed(closed);
}

TDocumentSession::TOpenResult TDocumentSession::open(const QString &path)
{
    reset();
    sLastError.clear();
    bool refuse = false;
    emit aboutToOpen(path, &refuse);
    // A refused open resets once more, leaving an empty session.
    if (refuse) {
        reset();
        return TOpenResult::Refused;
    }

    bool opened = false;
    try {
        opened = vDoc->LoadFromFile(path);
    } catch (const TError &e) {
        sLastError = e.message();
    } catch (const std::exception &e) {
        sLastError = QString::fromLocal8Bit(e.what());
    }
    // A false return without an exception leaves sLastError empty.
    if (!opened) {
        reset();
        return TOpenResult::Failed;
    }
    const QFileInfo info(path);
    sDocName = info.fileName();
    sDocFolder = info.absolutePath();
    TFiles::EnsureTrailingSlash(sDocFolder);
    // Pages inside the backup folder are left out of the list.
    addToRecentFiles();
    emit documentOpened(pagePath());
    return TOpenResult::Opened;
}

TSaveKind TDocumentSession::saveKindOf(const QString &path) const
{
    // The preview file is matched by exact string; the page goes through sameFile, so another
    // spelling of its path still counts as a page save.
    if (path == sRealtimeFile)
        return TSaveKind::Preview;
    return sameFile(path, pagePath()) ? TSaveKind::Page : TSaveKind::Copy;
}

bool TDocumentSession::save(const QString &path, bool bTaggedPreview)
{
    sLastError.clear();
    const TSaveKind kind = saveKindOf(path);
    emit aboutToSave(path, kind);
    const bool saved = kind == TSaveKind::Copy ? saveCopy(path)
                                               : vDoc->SaveToFile(path, u"utf_8"_s, bTaggedPreview);
    if (!saved) {
        // An error already set by saveCopy is kept; otherwise the document's own error is taken.
        if (sLastError.isEmpty())
            sLastError = vDoc->LastError();
        return false;
    }
    // Only a save to the page itself clears the modified mark.
    if (kind == TSaveKind::Page)
        setModified(false);
    emit documentSaved(path, kind);
    return true;
}

bool TDocumentSession::saveCopy(const QString &path)
{
    // The page's backup and status file describe the page on disk, which a copy does not
    // change; the copy is written with throw-away ones.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        sLastError = scratch.errorString();
        return false;
    }
    const QString backupFolder = vDoc->sBackupFolder;
    const QString backupFile = vDoc->sBackupFileName;
    vDoc->sBackupFolder = scratch.path();
    const bool saved = vDoc->SaveToFile(path, u"utf_8"_s, false);
    if (!saved)
        sLastError = vDoc->LastError();
    // Both values are restored whether or not the save worked, the name too in case saving changed
    // it.
    vDoc->sBackupFolder = backupFolder;
    vDoc->sBackupFileName = backupFile;
    return saved;
}

bool TDocumentSession::recoverOriginal()
{
    // Putting the original back writes the page, as a save does: whoever guards the page's
    // file (the project service's read-only mark) lets it in first.
    if (hasDocument())
        emit aboutToSave(pagePath(), TSaveKind::Page);
    return vDoc->RecoverOriginalFromBackup();
}

// --- Folders and lists ---------------------------------------------------------------------------

bool TDocumentSession::isInBackupFolder(const QString &path) const
{
    // A substring test: any path containing the backup folder counts, at any depth.
    return !sBackupFolder.isEmpty() && path.contains(sBackupFolder);
}

void TDocumentSession::addToRecentFiles()
{
    const QString path = pagePath();
    if (!hasDocument() || isInBackupFolder(path))
        return;
    vRecentFiles->add(path);
}

// --- Emergency state -----------------------------------------------------------------------------

QString TDocumentSession::stateFileForWriting() const
{
    const QString beside = sProgramFolder + u'/' + stateFileName;
    const QFileInfo folder(sProgramFolder);
    // Beside the program when its folder is a writable directory, else in the user data folder.
    if (folder.isDir() && folder.isWritable())
        return beside;
    return Files().sUserDataFolder + stateFileName;
}

QString TDocumentSession::stateFileForReading() const
{
    const QString preferred = stateFileForWriting();
    if (QFileInfo(preferred).isFile())
        return preferred;
    const QString beside = sProgramFolder + u'/' + stateFileName;
    // When the preferred place has no file, the other one is tried: with a writable program folder
    // but no state there, the user data folder's file is read.
    return preferred == beside ? Files().sUserDataFolder + stateFileName : beside;
}

bool TDocumentSession::writeState(const TProgramState &state, QString &file) const
{
    file = stateFileForWriting();
    if (WriteProgramState(file, state))
        return true;
    const QString userFile = Files().sUserDataFolder + stateFileName;
    // The user data file has already failed, so there is no other place left to try.
    if (file == userFile)
        return false;
    file = userFile;
    // The folder may not exist yet; it is created before the second attempt.
    QDir().mkpath(Files().sUserDataFolder);
    return WriteProgramState(file, state);
}

bool TDocumentSession::readState(TProgramState &state) const
{
    // A state without a page counts as no state.
    return ReadProgramState(stateFileForReading(), state) && !state.sPage.isEmpty();
}

} // namespace tl
