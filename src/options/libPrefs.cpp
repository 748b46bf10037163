/*
 * Moves the program's settings between a sectioned string store and TProgramSettings. LoadPrefs
 * reads each key with the struct's built-in value as fallback, but reads nothing when the store
 * lacks "UserName", and it changes the process's current folder as a side effect. SavePrefs takes
 * the current folder as DefaultFolder, so the folder the process is in at save time is what
 * persists. Encoding choices are kept only when the lists of tCharsets contain them.
 */
#include "libPrefs.h"

#include "clsCharsets.h"
#include "clsStringIni.h"

#include <QDir>

#ifndef TL_WEB_SITE_ADDRESS
// A build can define the macro to replace this default; defaultWebSiteAddress returns it as UTF-8
// text.
#define TL_WEB_SITE_ADDRESS "https://quillmarsh.example/"
#endif
#ifndef TL_HELPDESK_ADDRESS
#define TL_HELPDESK_ADDRESS "https://quillmarsh.example/helpdesk/"
#endif

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString secOptions = u"Options"_s;
const QString secFont = u"Font"_s;
const QString secEncoding = u"Encoding"_s;
const QString secSpellcheck = u"Spellcheck"_s;
const QString secRecent = u"Recent"_s;
const QString secWeb = u"Web"_s;

// Marks a store without the key: the store was never written by this program.
const QString missingUser = u"ERROR"_s;

// True only for a non-empty text found in the list, so an absent key, read as empty, never
// matches.
bool listed(const QStringList &list, const QString &text)
{
    return !text.isEmpty() && list.contains(text);
}

// ServerConnect is read as text so that "0"/"1" and the words for false and true all count.
bool textToBool(const QString &text)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    // Any integer counts by its value, so " 2" is true and "0" false; other text is true only for
    // "true" or "yes" in any case, so "on" is false.
    const int n = t.toInt(&isNumber);
    if (isNumber)
        return n != 0;
    return t.compare(u"true"_s, Qt::CaseInsensitive) == 0 ||
           t.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
}

// Enters `folder`; when it is empty or cannot be entered, creates the documents folder with its
// parents and enters that instead, ignoring whether either step succeeds.
void enterFolder(const QString &folder, const QString &documentsFolder)
{
    if (!folder.isEmpty() && QDir::setCurrent(folder))
        return;
    QDir().mkpath(documentsFolder);
    QDir::setCurrent(documentsFolder);
}

} // namespace

QString defaultWebSiteAddress()
{
    return QString::fromUtf8(TL_WEB_SITE_ADDRESS);
}

QString defaultHelpdeskAddress()
{
    return QString::fromUtf8(TL_HELPDESK_ADDRESS);
}

bool LoadPrefs(const TStringIni &store, TProgramSettings &settings, const tCharsets &charsets,
               const QString &documentsFolder)
{
    const QString user = store.ReadString(secOptions, u"UserName"_s, missingUser);
    // Returning here leaves every setting, and the current folder, as it was.
    if (user == missingUser)
        return false;
    settings.sUserName = user;

    settings.sDefaultFolder = store.ReadString(secOptions, u"DefaultFolder"_s, documentsFolder);
    enterFolder(settings.sDefaultFolder, documentsFolder);

    settings.bUpdateCheck = store.ReadBool(secOptions, u"UpdateCheck"_s, true);
    settings.bKeepNoTranslate = store.ReadBool(secOptions, u"KeepNoTranslate"_s, true);

    settings.sSourceFont = store.ReadString(secFont, u"SourceFont"_s, u"Tahoma"_s);
    settings.sTargetFont = store.ReadString(secFont, u"TargetFont"_s, u"Tahoma"_s);
    settings.iSourceSize = store.ReadInteger(secFont, u"SourceSize"_s, 10);
    settings.iTargetSize = store.ReadInteger(secFont, u"TargetSize"_s, 10);

    const QString group = store.ReadString(secEncoding, u"DefaultGroup"_s, QString());
    // The group changes only when the stored one is listed and differs from the current one; the
    // encoding then becomes that group's first entry, which the step below may replace.
    if (listed(charsets.GetLangList(), group) && group != settings.sDefaultGroup) {
        // Choosing another group lists its encodings with the first one chosen.
        settings.sDefaultGroup = group;
        settings.sDefaultEncoding = charsets.GetCsetList(group).value(0);
    }
    const QString encoding = store.ReadString(secEncoding, u"DefaultEncoding"_s, QString());
    // Checked against the list of the group now in force, so an encoding from another group is
    // ignored.
    if (listed(charsets.GetCsetList(settings.sDefaultGroup), encoding))
        settings.sDefaultEncoding = encoding;

    settings.sDictionary = store.ReadString(secSpellcheck, u"Dictionary"_s, u"-"_s);
    settings.bServerConnect = textToBool(store.ReadString(secOptions, u"ServerConnect"_s, u"0"_s));

    // Rebuilt at the fixed size so tsRecent keeps exactly iRecentCount entries; missing keys
    // become empty strings.
    settings.tsRecent = QStringList(TProgramSettings::iRecentCount);
    for (int i = 0; i < TProgramSettings::iRecentCount; ++i)
        settings.tsRecent[i] = store.ReadString(secRecent, QString::number(i), QString());

    // Left empty when absent; SavePrefs writes neither key.
    settings.sWebSite = store.ReadString(secWeb, u"Site"_s, QString());
    settings.sHelpdesk = store.ReadString(secWeb, u"Helpdesk"_s, QString());
    return true;
}

void SavePrefs(TStringIni &store, TProgramSettings &settings)
{
    settings.sDefaultFolder = QDir::currentPath();
    store.WriteString(secOptions, u"DefaultFolder"_s, settings.sDefaultFolder);
    store.WriteString(secOptions, u"UserName"_s, settings.sUserName);
    store.WriteBool(secOptions, u"UpdateCheck"_s, settings.bUpdateCheck);
    store.WriteBool(secOptions, u"KeepNoTranslate"_s, settings.bKeepNoTranslate);
    store.WriteBool(secOptions, u"ServerConnect"_s, settings.bServerConnect);
    store.WriteString(secFont, u"SourceFont"_s, settings.sSourceFont);
    store.WriteString(secFont, u"TargetFont"_s, settings.sTargetFont);
    store.WriteInteger(secFont, u"SourceSize"_s, settings.iSourceSize);
    store.WriteInteger(secFont, u"TargetSize"_s, settings.iTargetSize);
    store.WriteString(secEncoding, u"DefaultGroup"_s, settings.sDefaultGroup);
    store.WriteString(secEncoding, u"DefaultEncoding"_s, settings.sDefaultEncoding);
    store.WriteString(secSpellcheck, u"Dictionary"_s, settings.sDictionary);
    for (int i = 0; i < TProgramSettings::iRecentCount; ++i)
        store.WriteString(secRecent, QString::number(i), settings.tsRecent.value(i));
}

QString defaultEncodingId(const TProgramSettings &settings, const tCharsets &charsets)
{
    return charsets.GetIdFromInfo(settings.sDefaultEncoding);
}

} // namespace tl
