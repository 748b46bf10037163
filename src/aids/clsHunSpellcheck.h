#pragma once

#include "clsCustomSpellcheck.h"
#include "clsPersonalWords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace tl {

class IAidsWarnings;
class tCharsets;

// An installed dictionary as the dictionary list shows it.
struct TDictionaryInfo
{
    QString sName;        // display name from the language catalogue: "English (United States)"
    QString sCode;        // its language code: "en-us"
    QString sDicPath;     // the .dic file that SetDictionary loads (the .aff file beside it)
    bool bSystem = false; // installed for the whole system (never replaced or deleted here)
};

// The spell-checking engine over libhunspell. Dictionaries live one folder per language code
// under the dictionaries root (the user's data folder, company folder, "Dictionaries"); those
// that the system's packages installed (/usr/share/hunspell) are usable too. A user's dictionary
// wins over a system one of the same language, and a system dictionary that other names link
// to is listed once. Words the translator adds are kept per language in a personal list and
// come back whenever the language is loaded.
class THunSpellcheck : public TCustomSpellcheck
{
public:
    THunSpellcheck();
    // Folders given explicitly (the tests keep to folders of their own).
    THunSpellcheck(QString root, QStringList systemFolders, QString personalFolder);
    ~THunSpellcheck() override;

    // Loads the dictionary of the language named: true when loaded; false, with the previous
    // one still loaded, when no dictionary of that language is installed. Throws EHunspellError
    // when the dictionary's files cannot be loaded.
    bool SetDictionary(const QString &name) override;
    QString GetDictionary() const override { return sDictionary; }
    // A word that the dictionary's character set cannot hold is misspelled, with no suggestions.
    bool IsCorrect(QStringView word) override;
    void GetSuggestions(const QString &word, QStringList &suggestions) override;
    // Adds the word for this run and to the personal list of the language.
    bool AddWord(const QString &word) override;
    void ListDictionaries(QStringList &list) override;
    // Installs the dictionary in a .zip, .oxt, .xpi or .tar.gz archive: its .dic, .aff and .txt
    // members go, without their folders, into "Temp" under the root, which becomes the folder
    // of the language of the first .dic that is not a hyphenation file and is named by a
    // language code, replacing an installed one. The display name, or "" when the archive holds
    // no such dictionary (nothing is then left behind). Throws EHunspellError when the archive
    // cannot be read; "Temp" is removed then too.
    QString InstallDictionary(const QString &archive) override;

    QList<TDictionaryInfo> Dictionaries() const;
    const QString &DictionariesRoot() const { return sRoot; }
    // The character set words are converted to for the loaded dictionary ("utf_8", "8859_1").
    const QString &WordCharset() const { return sWordCharset; }
    // Where a failure to keep an added word is reported.
    IAidsWarnings *vWarnings = nullptr;

    static QString DefaultRoot();
    static QStringList DefaultSystemFolders();
    static QString DefaultPersonalFolder();
    // The program's charset id for a dictionary's SET name ("ISO8859-1" -> "8859_1").
    static QString CharsetForDictionary(const QString &encoding);

private:
    struct THandle;
    QString findDic(const QString &code, bool *system) const;
    QString firstDicIn(const QString &folder) const;
    QList<TDictionaryInfo> systemDictionaries() const;
    void load(const QString &name, const QString &dicPath);
    bool encode(QStringView word);
    QString decode(const char *bytes) const;

    QString sRoot;
    QStringList tsSystemFolders;
    TPersonalWords vPersonal;
    std::unique_ptr<THandle> vHunspell;
    QString sDictionary;
    QString sCode;
    QString sWordCharset;
    std::unique_ptr<tCharsets> vCharsets;
    std::string sBuffer; // the current word in the dictionary's charset, with a final NUL
};

} // namespace tl
