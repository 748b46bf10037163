#include "clsAtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tl {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemMessage(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The file a link leads to, through a chain of links; the path itself when it is no link.
QString endOfLinks(const QString &path)
{
    QString at = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at;
        at = info.symLinkTarget();
    }
    return at;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void syncFolder(const QString &file)
{
    const int fd = ::open(nativeName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Content appended in steps goes to the disk while more is made, instead of all of it at the
// sync in finish(), which then has only the rest to wait for. Each time the file grows past
// another few megabytes, the system is asked to start writing out what is dirty. A hint only:
// finish() syncs and reports.
void writeBehind(int fd, qsizetype appended)
{
#if defined(SYNC_FILE_RANGE_WRITE)
    constexpr off_t kStep = 8 << 20;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end > 0 && end / kStep != (end - appended) / kStep)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(appended);
#endif
}

} // namespace

bool TAtomicFile::writeAll(int fd, QByteArrayView content)
{
    const char *p = content.data();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

TAtomicFile::TAtomicFile(const QString &path, TLinks links)
    : sPath(path), sTarget(links == TLinks::Follow ? endOfLinks(path) : path)
{}

TAtomicFile::~TAtomicFile()
{
    discard();
}

bool TAtomicFile::isReadOnly(const QString &path)
{
    const QByteArray name = nativeName(endOfLinks(path));
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    // Root may write any file; a file without a single write bit is still meant to stay.
    return (st.st_mode & 0222) == 0 ||
           ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
}

bool TAtomicFile::fail(TFailure failure, const QString &what, int errorNumber)
{
    iFailure = failure;
    sError =
        what + QStringLiteral(" \"") + sPath + QStringLiteral("\": ") + systemMessage(errorNumber);
    return false;
}

bool TAtomicFile::stage(QByteArrayView content)
{
    return begin() && append(content) && finish();
}

bool TAtomicFile::begin()
{
    discard();
    iFailure = TFailure::None;
    sError.clear();
    const QByteArray target = nativeName(sTarget);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A folder, a device or a pipe is never swapped for a file.
    if (exists && !S_ISREG(old.st_mode))
        return fail(TFailure::Failed, QStringLiteral("Not a regular file:"),
                    S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    if (exists && isReadOnly(sTarget))
        return fail(TFailure::ReadOnly, QStringLiteral("Read-only file"), EACCES);

    const QFileInfo info(sTarget);
    const QString prefix = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.';
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        sTemp = prefix + QString::number(QRandomGenerator::global()->generate(), 36) +
                QStringLiteral(".tmp");
        // Created as any new file would be (the umask applies); an existing file's bits and
        // owner are copied below.
        fd = ::open(nativeName(sTemp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            sTemp.clear();
            return fail(TFailure::Failed, QStringLiteral("Cannot create a file beside"), error);
        }
    }
    if (fd < 0) {
        sTemp.clear();
        return fail(TFailure::Failed, QStringLiteral("Cannot create a file beside"), EEXIST);
    }
    iFd = fd;

    if (exists) {
        // Owner first: a change of owner clears set-id bits that the mode then puts back. Who
        // may not give the file away (anyone but root, for another owner's file) keeps at
        // least the group.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            const int error = errno;
            discard();
            return fail(TFailure::Failed, QStringLiteral("Cannot write"), error);
        }
    }
    return true;
}

bool TAtomicFile::append(QByteArrayView content)
{
    if (iFd < 0)
        return fail(TFailure::Failed, QStringLiteral("Nothing begun for"), EINVAL);
    if (writeAll(iFd, content)) {
        writeBehind(iFd, content.size());
        return true;
    }
    const int error = errno;
    discard();
    return fail(TFailure::Failed, QStringLiteral("Cannot write"), error);
}

bool TAtomicFile::finish()
{
    if (iFd < 0)
        return fail(TFailure::Failed, QStringLiteral("Nothing begun for"), EINVAL);
    bool ok = true;
    int error = 0;
    // A file system that cannot sync (some pseudo file systems) still keeps what was written.
    if (::fsync(iFd) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        error = errno;
    }
    if (::close(iFd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    iFd = -1;
    if (!ok) {
        discard();
        return fail(TFailure::Failed, QStringLiteral("Cannot write"), error);
    }
    return true;
}

bool TAtomicFile::commit()
{
    if (sTemp.isEmpty() || iFd >= 0)
        return fail(TFailure::Failed, QStringLiteral("Nothing staged for"), EINVAL);
    if (::rename(nativeName(sTemp).constData(), nativeName(sTarget).constData()) != 0) {
        const int error = errno;
        discard();
        return fail(TFailure::Failed, QStringLiteral("Cannot replace"), error);
    }
    sTemp.clear();
    syncFolder(sTarget);
    return true;
}

void TAtomicFile::discard()
{
    if (iFd >= 0)
        ::close(iFd);
    iFd = -1;
    if (!sTemp.isEmpty())
        ::unlink(nativeName(sTemp).constData());
    sTemp.clear();
}

bool TAtomicFile::write(const QString &path, QByteArrayView content, QString *error, TLinks links)
{
    TAtomicFile file(path, links);
    const bool ok = file.stage(content) && file.commit();
    if (!ok && error)
        *error = file.error();
    return ok;
}

bool commitTogether(const QList<TAtomicFile *> &files, QString *error)
{
    struct TOld
    {
        bool bExisted = false;
        QByteArray content;
    };
    QList<TOld> olds;
    for (qsizetype i = 0; i < files.size(); ++i) {
        TAtomicFile &file = *files[i];
        TOld old;
        if (i + 1 < files.size()) {
            QFile f(file.target());
            old.bExisted = f.open(QIODevice::ReadOnly);
            if (old.bExisted)
                old.content = f.readAll();
        }
        if (file.commit()) {
            olds.append(old);
            continue;
        }
        if (error)
            *error = file.error();
        for (qsizetype k = i + 1; k < files.size(); ++k)
            files[k]->discard();
        // Put back what was committed before the failure.
        for (qsizetype k = 0; k < olds.size(); ++k) {
            if (olds[k].bExisted)
                TAtomicFile::write(files[k]->target(), olds[k].content, nullptr,
                                   TAtomicFile::TLinks::Replace);
            else
                QFile::remove(files[k]->target());
        }
        return false;
    }
    return true;
}

} // namespace tl
