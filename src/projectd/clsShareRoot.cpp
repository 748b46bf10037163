/*
 * Maps the project, subfolder and page names a client sends to paths under one root and refuses
 * anything that would lead outside it. SetFolder must succeed first, as every check compares
 * against the canonical root it stores; SubfolderPath then gives the base that PageKey and
 * NamedPageKey take. Page paths are split and screened for absolute forms and dot parts, then
 * resolved through the file system so links are followed before the below-root test. A key is the
 * canonical path with the root and its slash cut off.
 */
#include "clsShareRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace tl::projectd {

namespace {

using namespace Qt::StringLiterals;

// A folder name a client may log in to: one plain name, never a way up or across.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\');
}

} // namespace

// The root is stored resolved through links, so later canonical paths can be compared with it as
// plain strings.
bool TShareRoot::SetFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    sCanonicalRoot = info.canonicalFilePath();
    return !sCanonicalRoot.isEmpty();
}

// A string prefix test plus a separator check: with root /srv/share, /srv/share/P passes, while
// /srv/shared/P and /srv/share itself do not. A root of "/" is already followed by a path part, so
// it skips the separator check.
bool TShareRoot::isBelowRoot(const QString &canonicalPath) const
{
    return !canonicalPath.isEmpty() && canonicalPath.startsWith(sCanonicalRoot) &&
           canonicalPath.size() > sCanonicalRoot.size() &&
           (sCanonicalRoot == u"/"_s || canonicalPath.at(sCanonicalRoot.size()) == u'/');
}

QString TShareRoot::SubfolderPath(const QString &project, const QString &subfolder,
                                  QString &error) const
{
    // A project is checked by its name and again after resolving it, so a plain-named link in the
    // root that points elsewhere is refused.
    const QFileInfo projectInfo(sCanonicalRoot + u'/' + project);
    if (!isPlainName(project) || !projectInfo.isDir() ||
        !isBelowRoot(projectInfo.canonicalFilePath())) {
        error = u"Unknown project '"_s + project + u"'"_s;
        return QString();
    }
    const QFileInfo subInfo(projectInfo.filePath() + u'/' + subfolder);
    if (!isPlainName(subfolder) || !subInfo.isDir() || !isBelowRoot(subInfo.canonicalFilePath())) {
        error = u"Unknown subfolder '"_s + subfolder + u"' in project '"_s + project + u"'"_s;
        return QString();
    }
    // The canonical path becomes the session's base for every page key.
    return subInfo.canonicalFilePath();
}

// Empty parts are dropped, so "a//b" and "a\b" both give [a, b].
bool TShareRoot::splitRelative(const QString &relativePath, QStringList &parts, QString &error)
{
    static const QRegularExpression separators(u"[/\\\\]"_s);
    static const QRegularExpression driveLetter(u"^[A-Za-z]:"_s);
    if (relativePath.isEmpty()) {
        error = u"No page named"_s;
        return false;
    }
    // Refuses "/a", "\a" and anything starting with a drive letter and colon, such as "C:a.txt".
    if (relativePath.startsWith(u'/') || relativePath.startsWith(u'\\') ||
        driveLetter.match(relativePath).hasMatch()) {
        error = u"Absolute paths are refused: "_s + relativePath;
        return false;
    }
    parts = relativePath.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : std::as_const(parts)) {
        // A dot part is refused anywhere, even where it would return inside, as in "a/../a".
        if (part == u"."_s || part == u".."_s) {
            error = u"Paths may not leave the subfolder: "_s + relativePath;
            return false;
        }
    }
    if (parts.isEmpty()) {
        error = u"No page named"_s;
        return false;
    }
    return true;
}

QString TShareRoot::PageKey(const QString &subfolderPath, const QString &relativePath,
                            QString &error) const
{
    QStringList parts;
    if (!splitRelative(relativePath, parts, error))
        return QString();
    // Parts are joined with "/" whatever separators the client used.
    const QFileInfo info(subfolderPath + u'/' + parts.join(u'/'));
    if (!info.exists()) {
        error = u"No such page: "_s + relativePath;
        return QString();
    }
    const QString canonical = info.canonicalFilePath();
    // Tested after links are resolved, so a link inside the subfolder that leads out of the root
    // is refused.
    if (!isBelowRoot(canonical)) {
        error = u"Paths may not leave the shared folder: "_s + relativePath;
        return QString();
    }
    if (!QFileInfo(canonical).isFile()) {
        error = u"Not a page: "_s + relativePath;
        return QString();
    }
    // Root /srv/share and canonical path /srv/share/P/S/a.txt give the key "P/S/a.txt".
    return canonical.mid(sCanonicalRoot.size() + 1);
}

QString TShareRoot::NamedPageKey(const QString &subfolderPath, const QString &relativePath,
                                 QString &error) const
{
    QStringList parts;
    if (!splitRelative(relativePath, parts, error))
        return QString();
    // Where the page still exists, its canonical key; links inside the root then give one key.
    QString ignored;
    // Its error is dropped: a page that does not resolve falls back to the key built from the
    // names.
    const QString existing = PageKey(subfolderPath, relativePath, ignored);
    if (!existing.isEmpty())
        return existing;
    // Not canonical, but the base is canonical and the parts hold no dot parts, so the string
    // stays below the subfolder.
    const QString path = subfolderPath + u'/' + parts.join(u'/');
    if (!isBelowRoot(path)) {
        error = u"Paths may not leave the shared folder: "_s + relativePath;
        return QString();
    }
    return path.mid(sCanonicalRoot.size() + 1);
}

// "\P\S\a.txt" and "P/S//a.txt" both give "P/S/a.txt"; there are no dot or root checks here, and a
// text of separators only gives an empty key.
QString TShareRoot::NormaliseKey(const QString &path)
{
    static const QRegularExpression separators(u"[/\\\\]"_s);
    return path.split(separators, Qt::SkipEmptyParts).join(u'/');
}

} // namespace tl::projectd
