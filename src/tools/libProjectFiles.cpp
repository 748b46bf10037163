/*
 * Lists the files of a project folder, offers the extension filters for them, and tells whether a
 * folder is the root of a mounted file system. listProjectFiles walks folders breadth first
 * through listFolder, which appends sub-folders to the very list being walked. projectFilters
 * builds its lists from libFileKinds. mountRoots parses mountinfo text, and isFileSystemRoot reads
 * /proc/self/mountinfo itself when no text is passed.
 */
#include "libProjectFiles.h"

#include "libFileKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Lower case without a dot, matching the lowercased suffix that TProjectFilter::passes compares.
const QStringList graphicsExtensions{u"jpg"_s, u"jpeg"_s, u"gif"_s, u"png"_s, u"swf"_s};
const QStringList helpExtensions{u"hhc"_s, u"hhk"_s};

// Files of one folder by name; sub-folders (not through symbolic links) into `folders`.
void listFolder(const QString &folder, QStringList &files, QStringList *folders)
{
    const QDir dir(folder);
    // QDir::Name orders each folder's own entries by name.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Skipping linked folders keeps a link that points to a parent from making the walk
            // endless.
            if (folders && !entry.isSymLink())
                folders->append(entry.filePath());
        } else if (entry.isFile()) {
            files.append(entry.filePath());
        }
    }
}

// "\040" and the like stand for blanks and backslashes in mountinfo fields.
QString unescapeMountField(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. "a\040b" becomes "a b", while a backslash
        // followed by anything other than three octal digits is kept as it is.
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

bool TProjectFilter::passes(const QString &path) const
{
    // An empty extension list is the all-files filter.
    if (tsExtensions.isEmpty())
        return true;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file without a suffix passes only the all-files filter; "page.HTM" passes a filter that
    // holds "htm".
    return !suffix.isEmpty() && tsExtensions.contains(suffix);
}

QList<TProjectFilter> projectFilters()
{
    // Help extensions are removed from the web pages so that they appear only in their own filter.
    QStringList web = pageExtensions();
    for (const QString &help : helpExtensions)
        web.removeAll(help);
    QStringList csv;
    for (const QString &extension : translatableExtensions())
        if (fileKindOf(u"a."_s + extension) == TFileKind::Csv)
            csv << extension;
    return {
        {u"Web pages (html php xml..)"_s, web},
        {u"Help contents & index (hhc hhk)"_s, helpExtensions},
        {u"Graphics (jpg gif png swf)"_s, graphicsExtensions},
        {u"Web pages & graphics"_s, web + graphicsExtensions},
        {u"TM & Glossaries (csv)"_s, csv},
        {u"All files (*.*)"_s, {}},
    };
}

QStringList listProjectFiles(const QString &folder, bool subfolders)
{
    QStringList files;
    QStringList folders{QDir::cleanPath(folder)};
    // The list grows during the loop, so an index is used instead of iterators. The files come out
    // breadth first: the top folder's files, then each sub-folder's in name order.
    for (qsizetype i = 0; i < folders.size(); ++i)
        listFolder(folders[i], files, subfolders ? &folders : nullptr);
    return files;
}

QStringList mountRoots(const QString &mountInfo)
{
    // "/" is always a root, even when the mountinfo text is empty.
    QStringList roots{u"/"_s};
    for (const QString &line : mountInfo.split(u'\n', Qt::SkipEmptyParts)) {
        // id parent major:minor root mount-point options ...
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // Field 4, counting from 0, is the mount point; shorter lines are skipped.
        if (fields.size() < 5)
            continue;
        const QString point = QDir::cleanPath(unescapeMountField(fields[4]));
        // Relative points are skipped, and a point mounted twice is listed once.
        if (point.startsWith(u'/') && !roots.contains(point))
            roots.append(point);
    }
    return roots;
}

bool isFileSystemRoot(const QString &folder, const QString &mountInfo)
{
    QString info = mountInfo;
    // Empty text means the live table is read; if it cannot be read, "/" is the only root.
    if (info.isEmpty()) {
        QFile file(u"/proc/self/mountinfo"_s);
        if (file.open(QIODevice::ReadOnly))
            info = QString::fromUtf8(file.readAll());
    }
    // A relative folder is resolved against the current directory, and cleanPath drops a trailing
    // slash, so "/mnt/usb/" matches "/mnt/usb".
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    return mountRoots(info).contains(path);
}

} // namespace tl
