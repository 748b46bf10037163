// THunSpellcheck: the installed dictionaries - finding, listing and installing them.

#include "clsHunSpellcheck.h"

#include "clsCustomZip.h"
#include "clsFiles.h"
#include "libAidsMessages.h"
#include "libTranslate.h"
#include "libLanguages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace tl {

namespace {

// The folder under sRoot that an archive is unpacked into before it is renamed to its language
// code; listing and lookup pass over it.
const QString sScratch = QStringLiteral("Temp");

// The display name a dictionary file's stem stands for ("de_DE" -> "German (Germany)"), or "".
QString nameOfDic(const QString &dicPath)
{
    return LanguageNameFromCode(TFiles::ExtractFileStem(dicPath));
}

bool isHyphenation(const QString &path, bool anywhere)
{
    // With anywhere, "hyph_" may appear in any part of the string. Without it, "hyph_" must follow
    // a '/', so it must start a file or folder name in a full path.
    return anywhere ? path.contains(QLatin1String("hyph_"), Qt::CaseInsensitive)
                    : path.contains(QLatin1String("/hyph_"), Qt::CaseInsensitive);
}

// Removes a folder, or only the link when it is one.
void removeFolder(const QString &path)
{
    const QFileInfo info(path);
    // A link is removed without following it, so the folder it points to keeps its contents; a
    // path that does not exist is left alone.
    if (info.isSymLink() || info.isFile())
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively();
}

} // namespace

QString THunSpellcheck::firstDicIn(const QString &folder) const
{
    QStringList files;
    TFiles::FolderDirSub(folder, files, QStringLiteral("*.dic"));
    // The first entry FolderDirSub returns wins, so its order decides which .dic an installed
    // folder uses.
    for (const QString &file : files)
        if (!isHyphenation(file, false))
            return file;
    return {};
}

// Every usable system dictionary once: the files that are links to the same dictionary are one,
// named by the file itself when its stem names a language, else by its first link that does.
QList<TDictionaryInfo> THunSpellcheck::systemDictionaries() const
{
    QList<TDictionaryInfo> result;
    // byTarget maps a dictionary's canonical path to its slot in result, so every link to one
    // file, in any system folder, shares a single entry.
    QHash<QString, qsizetype> byTarget;
    for (const QString &folder : tsSystemFolders) {
        QStringList files;
        TFiles::FolderDir(folder, files, QStringLiteral("*.dic"));
        for (const QString &file : files) {
            const QFileInfo info(file);
            // isFile follows links, so a link whose target is gone is skipped.
            if (!info.isFile() || isHyphenation(info.fileName(), true))
                continue;
            const QString name = nameOfDic(file);
            // A file whose stem names no language is skipped, but a link to it with a language
            // name can still stand for it.
            if (name.isEmpty())
                continue;
            const QString target = info.canonicalFilePath();
            TDictionaryInfo dic{name, LanguageCodeFromName(name), file, true};
            const auto known = byTarget.constFind(target);
            if (known == byTarget.constEnd()) {
                byTarget.insert(target, result.size());
                result.append(dic);
            } else if (!info.isSymLink()) {
                result[*known] = dic;
            }
        }
    }
    return result;
}

QList<TDictionaryInfo> THunSpellcheck::Dictionaries() const
{
    QList<TDictionaryInfo> result;
    QSet<QString> names;
    QStringList folders;
    TFiles::FoldersGetList(sRoot, folders);
    for (const QString &folder : folders) {
        const QString code = QFileInfo(folder).fileName();
        // The scratch folder of an installation is no language (its letters would read as one).
        if (code == sScratch)
            continue;
        const QString name = LanguageNameFromCode(code);
        // Names already taken are skipped. The first folder for a language wins, and installed
        // dictionaries hide system ones with the same display name.
        if (name.isEmpty() || names.contains(name))
            continue;
        names.insert(name);
        // The code is the folder name in lower case, and the .dic path is empty when the folder
        // has none. The last field is false here and true for entries from systemDictionaries.
        result.append({name, code.toLower(), firstDicIn(folder), false});
    }
    for (const TDictionaryInfo &dic : systemDictionaries()) {
        if (names.contains(dic.sName))
            continue;
        names.insert(dic.sName);
        result.append(dic);
    }
    return result;
}

void THunSpellcheck::ListDictionaries(QStringList &list)
{
    list.clear();
    for (const TDictionaryInfo &dic : Dictionaries())
        list.append(dic.sName);
}

QString THunSpellcheck::findDic(const QString &code, bool *system) const
{
    *system = false;
    const QString folder = sRoot + code;
    // The installed folder is tried first; one without a usable .dic falls through to the system
    // folders.
    if (code != sScratch && QFileInfo(folder).isDir()) {
        const QString dic = firstDicIn(folder);
        if (!dic.isEmpty())
            return dic;
    }
    // Any system file of the language will do, a link such as de_BE.dic included.
    for (const QString &systemFolder : tsSystemFolders) {
        QStringList files;
        TFiles::FolderDir(systemFolder, files, QStringLiteral("*.dic"));
        for (const QString &file : files) {
            if (isHyphenation(QFileInfo(file).fileName(), true) || !QFileInfo(file).isFile())
                continue;
            const QString name = nameOfDic(file);
            // The code must equal LanguageCodeFromName's result exactly; the first matching file
            // in tsSystemFolders order is returned.
            if (!name.isEmpty() && LanguageCodeFromName(name) == code) {
                *system = true;
                return file;
            }
        }
    }
    return {};
}

QString THunSpellcheck::InstallDictionary(const QString &archive)
{
    const QString scratch = sRoot + sScratch;
    // Leftovers of an earlier installation are cleared first.
    removeFolder(scratch);
    TLibArchiveZip zip;
    try {
        for (const QString &mask :
             {QStringLiteral("*.dic"), QStringLiteral("*.aff"), QStringLiteral("*.txt")})
            zip.Extract(archive, scratch, false, mask);
    } catch (const EHunspellError &) {
        removeFolder(scratch);
        throw;
    }

    QStringList files;
    TFiles::FolderDirSub(scratch, files, QStringLiteral("*.dic"));
    for (const QString &file : files) {
        // Only the path below the scratch folder is tested, so a "hyph_" in sRoot's own path does
        // not exclude a file.
        const QString inside = file.mid(scratch.size());
        if (!inside.contains(QLatin1String(".dic"), Qt::CaseInsensitive) ||
            isHyphenation(inside, true))
            continue;
        const QString name = nameOfDic(file);
        const QString code = LanguageCodeFromName(name);
        if (name.isEmpty() || code.isEmpty())
            continue;
        const QString target = sRoot + code;
        // An installed dictionary of the same language is replaced. The whole scratch folder, with
        // every .aff and .txt unpacked beside the .dic, becomes the new one.
        removeFolder(target);
        if (!QDir().rename(scratch, target)) {
            removeFolder(scratch);
            throw EHunspellError(
                translateFormat(QStringLiteral("The dictionary %s could not be installed."), {name}));
        }
        // Only the first usable .dic names the installation; any other .dic unpacked with it moves
        // along.
        return name;
    }
    removeFolder(scratch);
    // An archive with no dictionary for a known language installs nothing and returns an empty
    // name.
    return {};
}

} // namespace tl
