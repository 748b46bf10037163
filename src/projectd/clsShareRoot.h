#pragma once

#include <QString>

namespace tl::projectd {

// The shared project folder as the service sees it: projects are its first-level folders,
// subfolders the second level, pages anywhere below a subfolder. Every name a client sends is
// checked here, so that no request reaches outside the folder; nothing is ever changed in it.
class TShareRoot
{
public:
    // False when `folder` is not an existing folder.
    bool SetFolder(const QString &folder);
    QString Folder() const { return sCanonicalRoot; }

    // The subfolder's canonical path, or empty with `error` naming what is unknown.
    QString SubfolderPath(const QString &project, const QString &subfolder, QString &error) const;

    // An existing page below `subfolderPath`, given relative to it with "\" or "/" separators.
    // Answers its key (the canonical path below the root, "/" separators), or empty with
    // `error`. Absolute paths, drive letters, "." and ".." parts, and links that lead out of the
    // root are refused.
    QString PageKey(const QString &subfolderPath, const QString &relativePath,
                    QString &error) const;

    // The key of a page that need not exist any more (checking in a page deleted meanwhile):
    // the same refusals, the key made from the names as given.
    QString NamedPageKey(const QString &subfolderPath, const QString &relativePath,
                         QString &error) const;

    // "project/subfolder/page" with either separator, as an administrator types it, to a key.
    static QString NormaliseKey(const QString &path);

private:
    // The relative path's parts, or false with `error`.
    static bool splitRelative(const QString &relativePath, QStringList &parts, QString &error);
    bool isBelowRoot(const QString &canonicalPath) const;

    QString sCanonicalRoot;
};

} // namespace tl::projectd
