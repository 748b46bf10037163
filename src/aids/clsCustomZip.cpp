/*
 * Extracts the members of an archive file with libarchive, keeping only plain files whose names
 * match a mask and whose stored path can be placed inside the target folder. Extract picks the
 * readers from the file's first bytes and then walks the headers in order. It maps each member's
 * name through placeOf and copies the data of each member it keeps with copyData. Every failure to
 * read the archive or to write a file ends in unreadable, which throws a translated EHunspellError
 * naming the archive. Files written before a failure stay on disk.
 */
#include "clsCustomZip.h"

#include "clsCustomSpellcheck.h"
#include "libAidsMessages.h"
#include "libTranslate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace tl {

namespace {

using TArchivePtr = std::unique_ptr<archive, int (*)(archive *)>;

[[noreturn]] void unreadable(const QString &path, const QString &detail)
{
    QString message =
        translateFormat(QStringLiteral("The archive %s could not be read."), {FileNameOf(path)});
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    throw EHunspellError(message);
}

QString errorOf(archive *a)
{
    const char *text = archive_error_string(a);
    // libarchive may have no error text; the message then has no detail part.
    return text ? QString::fromLocal8Bit(text) : QString();
}

QByteArray firstBytes(const QString &path)
{
    QFile file(path);
    // A missing file, a folder or a file shorter than four bytes yields fewer than four bytes, and
    // Extract rejects the archive.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4);
}

// Only readers that work inside the library: none that hands data to an outside program.
void supportFormats(archive *a, const QByteArray &head)
{
    if (head.startsWith("PK")) {
        archive_read_support_format_zip(a);
        return;
    }
    archive_read_support_format_tar(a);
    // A gzip stream is read only as a compressed tar.
    if (head.startsWith("\x1F\x8B\x08")) {
        archive_read_support_filter_gzip(a);
        return;
    }
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_zstd(a);
}

QString memberName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    // A name without a UTF-8 form is decoded with the local file-name encoding. A member with no
    // name gets an empty place and is skipped.
    return raw ? QFile::decodeName(raw) : QString();
}

// The member's place inside the folder, or empty when it has none there.
QString placeOf(const QString &stored, bool restorePaths)
{
    QString name = stored;
    name.replace(u'\\', u'/');
    // Backslashes count as separators and empty parts are dropped, so "/x/y.dic" becomes
    // "x/y.dic". "a/../b.dic" gives "b.dic" without restorePaths and is left out with it.
    QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty())
        return {};
    if (!restorePaths)
        return parts.last() == QLatin1String("..") ? QString() : parts.last();
    return parts.contains(QStringLiteral("..")) ? QString() : parts.join(u'/');
}

void copyData(archive *a, QFile &out, const QString &path)
{
    const void *buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(a, &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            return;
        // Results at or above ARCHIVE_WARN are accepted; anything lower throws.
        if (r < ARCHIVE_WARN)
            unreadable(path, errorOf(a));
        // Sparse members come in pieces with gaps; a gap reads as zero bytes.
        if (offset > out.pos() && !out.resize(offset))
            unreadable(path, out.errorString());
        // Each block is written at its own offset rather than appended, which is why the seek
        // comes first.
        if (!out.seek(offset) ||
            out.write(static_cast<const char *>(buffer), qint64(size)) != qint64(size))
            unreadable(path, out.errorString());
    }
}

} // namespace

bool TLibArchiveZip::Extract(const QString &path, const QString &folder, bool restorePaths,
                             const QString &mask)
{
    const QByteArray head = firstBytes(path);
    if (head.size() < 4)
        unreadable(path, QString());
    if (!QDir().mkpath(folder))
        unreadable(path, QString());

    // The mask is matched against the file name only, never the folder part, and the converted
    // wildcard must cover the whole name.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    TArchivePtr a(archive_read_new(), archive_read_free);
    supportFormats(a.get(), head);
    // 65536 is the read block size in bytes.
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 65536) !=
        ARCHIVE_OK)
        unreadable(path, errorOf(a.get()));

    const QString base = QDir(folder).absolutePath() + u'/';
    // The folder was just made, so its canonical path exists. Member folders are compared against
    // it once their links are resolved.
    const QString canonicalBase = QFileInfo(folder).canonicalFilePath() + u'/';
    archive_entry *entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            unreadable(path, errorOf(a.get()));
        const QString place = placeOf(memberName(entry), restorePaths);
        const bool plainFile =
            archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry);
        if (!plainFile || place.isEmpty() ||
            !pattern.match(place.mid(place.lastIndexOf(u'/') + 1)).hasMatch())
            continue;
        const QString target = base + place;
        if (restorePaths) {
            // A sub-folder that is a link to elsewhere must not lead the member out.
            const QString dir = QFileInfo(target).absolutePath();
            // A folder that cannot be made, or that resolves outside the target folder, skips this
            // member only and the walk goes on.
            if (!QDir().mkpath(dir) ||
                !QString(QFileInfo(dir).canonicalFilePath() + u'/').startsWith(canonicalBase))
                continue;
        }
        // Never write through a link left in the folder: replace it.
        if (QFileInfo(target).isSymLink())
            QFile::remove(target);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            unreadable(path, out.errorString());
        // An existing file at the target is truncated and overwritten.
        copyData(a.get(), out, path);
    }
    // Every failure throws, so the result is always true.
    return true;
}

} // namespace tl
