#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tl {

// In-memory store of INI sections and entries with text serialisation. Section names and keys
// are compared without regard to case; order is insertion order.
class TStringIni
{
public:
    TStringIni(const QString &folder = {}, const QString &filename = {},
               const QString &password = {});
    virtual ~TStringIni();

    void SetPassword(const QString &password) { sPassword = password; }
    QString GetPassword() const { return sPassword; }
    void ClearPassword() { sPassword.clear(); }

    void Clear();
    void LoadFromFile(const QString &filename);
    void LoadFromString(const QString &s);
    void LoadFromStringlist(const QStringList &lines);
    void SetStrings(const QStringList &lines) { LoadFromStringlist(lines); }
    // Creates missing folders; throws TFileError when the file cannot be written.
    void SaveToFile(const QString &filename) const;
    QString SaveToString() const;
    void SaveToStringlist(QStringList &lines) const;
    void GetStrings(QStringList &lines) const { SaveToStringlist(lines); }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);
    void ReadSection(const QString &section, QStringList &keys) const;
    void ReadSections(QStringList &sections) const;
    void ReadSectionValues(const QString &section, QStringList &entries) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

protected:
    struct TSection
    {
        QString sName;
        QStringList tsEntries; // "key=value", or a line without "=" kept as read
    };

    QString sPassword;
    std::vector<TSection> vMemIni;

private:
    // Duplicates of a section name or of a key: lookups reach the last one.
    const TSection *findSection(const QString &section) const;
    TSection *findSection(const QString &section);
    static qsizetype findEntry(const TSection &sec, const QString &key);
};

} // namespace tl
