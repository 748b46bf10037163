#pragma once

#include <QString>

namespace tl {

// The program's stand-in for a registry: named values under backslash-separated keys such as
// "Software\Quillmarsh\Transloom", kept in two INI files, one per hive. Each key is an INI
// section; key and value names are compared without regard to case. Every call reads the file
// afresh and every change writes it back whole (atomically), so several programs may share it.
class TKeyStore
{
public:
    enum class THive { User, Machine };

    // Empty arguments select the default files.
    explicit TKeyStore(const QString &userFile = {}, const QString &machineFile = {});

    // ~/.config/<company>/registry.ini (the XDG configuration home).
    static QString DefaultUserFile();
    // <first folder of XDG_CONFIG_DIRS, else /etc/xdg>/<company>/registry.ini.
    static QString DefaultMachineFile();

    QString FileOf(THive hive) const { return hive == THive::User ? sUserFile : sMachineFile; }

    // A missing file, key or value reads as `def`.
    QString ReadString(THive hive, const QString &key, const QString &name,
                       const QString &def = {}) const;
    bool ValueExists(THive hive, const QString &key, const QString &name) const;
    bool KeyExists(THive hive, const QString &key) const;

    // False when the file cannot be written, or when a name or value could not be stored as one
    // line (a line break, a name with "=" or with white space at either end, a name opening a
    // comment or a section). White space at either end of a value is not kept.
    bool WriteString(THive hive, const QString &key, const QString &name, const QString &value);
    // True when the value (key) is gone afterwards, also when it was never there.
    bool DeleteValue(THive hive, const QString &key, const QString &name);
    // Removes the key with all its values and all keys below it.
    bool DeleteKey(THive hive, const QString &key);

private:
    QString sUserFile;
    QString sMachineFile;
};

} // namespace tl
