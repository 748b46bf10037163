/*
 * Maps registry-style calls onto TStringIni files, one file per hive, chosen by FileOf. Each key
 * becomes a section once its trailing backslashes are stripped. Each read loads the whole file
 * afresh, and each change loads it, edits it and saves it whole. A file that cannot be loaded
 * reads as empty, and a failed save makes the change return false. Names and keys are checked
 * before writing, so that they read back unchanged after the INI load trims and parses them.
 */
#include "clsKeyStore.h"

#include "buildinfo.h"
#include "clsStringIni.h"
#include "libErrors.h"

#include <QFile>
#include <QStandardPaths>

namespace tl {

namespace {

// With configRoot "/home/u/.config", this gives "/home/u/.config/<company>/registry.ini".
QString companyFile(const QString &configRoot)
{
    return configRoot + u'/' + QString::fromUtf8(buildinfo::sCompanyName) +
           QStringLiteral("/registry.ini");
}

bool hasBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// The INI reading rules trim names and read lines opening with "[" or ";" as headers and comments;
// a name that would not read back as itself is refused rather than stored differently.
bool storableName(const QString &name)
{
    return !name.isEmpty() && !hasBreak(name) && !name.contains(u'=') && name.trimmed() == name &&
           !name.startsWith(u'[') && !name.startsWith(u';');
}

bool storableKey(const QString &key)
{
    // A key becomes a section name inside brackets, so unlike a value name it may contain "=" or
    // start with "[" or ";".
    return !key.isEmpty() && !hasBreak(key) && key.trimmed() == key;
}

// A key's section name; a trailing "\" is not part of the key.
QString sectionOf(const QString &key)
{
    // Only trailing backslashes go: "Software\X\\" becomes "Software\X", while inner ones stay.
    QString k = key;
    while (k.endsWith(u'\\'))
        k.chop(1);
    return k;
}

TStringIni load(const QString &file)
{
    TStringIni ini;
    try {
        ini.LoadFromFile(file);
    } catch (const TError &) {
        // An unreadable hive reads as an empty one.
    }
    return ini;
}

bool save(const TStringIni &ini, const QString &file)
{
    try {
        ini.SaveToFile(file);
        return true;
    } catch (const TError &) {
        return false;
    }
}

} // namespace

TKeyStore::TKeyStore(const QString &userFile, const QString &machineFile)
    : sUserFile(userFile.isEmpty() ? DefaultUserFile() : userFile),
      sMachineFile(machineFile.isEmpty() ? DefaultMachineFile() : machineFile)
{}

QString TKeyStore::DefaultUserFile()
{
    return companyFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString TKeyStore::DefaultMachineFile()
{
    // Only the first of the colon-separated folders is used: "/opt/xdg:/etc/xdg" gives "/opt/xdg".
    QString root = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).section(u':', 0, 0);
    if (root.isEmpty())
        root = QStringLiteral("/etc/xdg");
    return companyFile(root);
}

QString TKeyStore::ReadString(THive hive, const QString &key, const QString &name,
                              const QString &def) const
{
    return load(FileOf(hive)).ReadString(sectionOf(key), name, def);
}

bool TKeyStore::ValueExists(THive hive, const QString &key, const QString &name) const
{
    return load(FileOf(hive)).ValueExists(sectionOf(key), name);
}

bool TKeyStore::KeyExists(THive hive, const QString &key) const
{
    return load(FileOf(hive)).SectionExists(sectionOf(key));
}

bool TKeyStore::WriteString(THive hive, const QString &key, const QString &name,
                            const QString &value)
{
    // The check runs on the stripped section, so "Key\" and "Key" write to the same section.
    if (!storableKey(sectionOf(key)) || !storableName(name) || hasBreak(value))
        return false;
    TStringIni ini = load(FileOf(hive));
    ini.WriteString(sectionOf(key), name, value);
    return save(ini, FileOf(hive));
}

bool TKeyStore::DeleteValue(THive hive, const QString &key, const QString &name)
{
    TStringIni ini = load(FileOf(hive));
    // A missing value returns true without saving, so no file is created just to delete from it.
    if (!ini.ValueExists(sectionOf(key), name))
        return true;
    ini.DeleteKey(sectionOf(key), name);
    return save(ini, FileOf(hive));
}

bool TKeyStore::DeleteKey(THive hive, const QString &key)
{
    const QString section = sectionOf(key);
    // A key of only backslashes strips to empty and is refused.
    if (section.isEmpty())
        return false;
    TStringIni ini = load(FileOf(hive));
    QStringList sections;
    ini.ReadSections(sections);
    bool changed = false;
    for (const QString &s : std::as_const(sections)) {
        // "A\B" removes "a\b" and "A\B\C", but not "A\BC".
        if (s.compare(section, Qt::CaseInsensitive) == 0 ||
            s.startsWith(section + u'\\', Qt::CaseInsensitive)) {
            ini.EraseSection(s);
            changed = true;
        }
    }
    // Saves only when a section was actually removed.
    return !changed || save(ini, FileOf(hive));
}

} // namespace tl
