#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tl {

// Replaces a file's content in one step, as every writer of the program does: the new content is
// written in full to a temporary file beside the target, synced, given the target's permission
// bits and owner, and renamed over the target. A full disk, a file size limit or any other
// failure leaves the target as it was and no temporary file behind.
//
// A target that is read-only is never replaced, though a rename could go around it: one this
// user may not write, or one without any write bit (which root could otherwise write).
class TAtomicFile
{
public:
    enum class TLinks {
        Follow,  // a symbolic link at the path stays, and the file it leads to is replaced
        Replace, // whatever is at the path (a symbolic link too) is replaced by the new file
    };
    enum class TFailure { None, ReadOnly, Failed };

    explicit TAtomicFile(const QString &path, TLinks links = TLinks::Follow);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // Writes the content to the temporary file; false when that fails (nothing has changed).
    bool stage(QByteArrayView content);
    // The same in steps, for content made piece by piece: begin() creates the temporary file,
    // append() adds to it, finish() syncs and closes it (then commit() as after stage()). Each is
    // false when it fails, and the temporary file is gone then.
    bool begin();
    bool append(QByteArrayView content);
    bool finish();
    // Puts the staged content in place of the target; false when the rename fails.
    bool commit();
    // Drops the staged content.
    void discard();

    // The path given, and the file that a commit replaces (the end of a followed link).
    const QString &path() const { return sPath; }
    const QString &target() const { return sTarget; }
    TFailure failure() const { return iFailure; }
    // What the system said about the last failure, in English.
    const QString &error() const { return sError; }

    // Stage and commit in one call.
    static bool write(const QString &path, QByteArrayView content, QString *error = nullptr,
                      TLinks links = TLinks::Follow);
    // Whether a file at the path (or at the end of its link) may not be replaced.
    static bool isReadOnly(const QString &path);
    // Writes all of the content to an open descriptor, going on after short and interrupted
    // writes; false at the first failure (errno tells which).
    static bool writeAll(int fd, QByteArrayView content);

private:
    bool fail(TFailure failure, const QString &what, int errorNumber);

    QString sPath;
    QString sTarget;
    QString sTemp;
    int iFd = -1; // the temporary file between begin() and finish()
    TFailure iFailure = TFailure::None;
    QString sError;
};

// Commits staged files so that on disk they are either all old or all new: when a commit fails,
// the files committed before it get their old content back. Put the largest file last, since the
// old content of the others is held in memory meanwhile. False (with the error) when any failed.
bool commitTogether(const QList<TAtomicFile *> &files, QString *error = nullptr);

} // namespace tl
