#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files of a project folder as the project manager lists them, its file-type filters and
// the folders whose whole tree a translator is asked about before it is listed.
namespace tl {

// One entry of the project manager's file-type list: the caption (English, translated where
// shown) and the extensions it lets through, lower case without the dot; none lets every file
// through.
struct TProjectFilter
{
    QString sCaption;
    QStringList tsExtensions;

    bool passes(const QString &path) const;
};

// The filters in the order the list offers them. The page kinds come from the one list of file
// kinds, so every page the editor opens is listed and nothing else is.
QList<TProjectFilter> projectFilters();

// The files of `folder` (not the sub-folder names), then, when `subfolders` is set, those of
// its sub-folders breadth first, each folder's files by name. A folder reached through a
// symbolic link is not entered (it may lead outside the project, or round in a circle); hidden
// files and folders are not listed, and neither are pipes, sockets and devices. The word count
// of the command line counts exactly these files.
QStringList listProjectFiles(const QString &folder, bool subfolders);

// The mount points named by a mountinfo text (/proc/self/mountinfo), "/" always among them.
QStringList mountRoots(const QString &mountInfo);
// True for "/" and for the root of a mounted file system: listing its whole tree may take very
// long, so the translator confirms it first. The mountinfo text is read when none is given.
bool isFileSystemRoot(const QString &folder, const QString &mountInfo = QString());

} // namespace tl
