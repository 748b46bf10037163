#pragma once

#include <QString>
#include <QStringList>

namespace tl {

class TStringIni;
class tCharsets;

// The program's settings as the main window holds them, with their built-in values: what a
// first start (no settings file) works with until the store has been written once.
struct TProgramSettings
{
    static constexpr int iRecentCount = 8;

    QString sUserName = QStringLiteral("NewUser");
    // Where the file dialogs start; the current folder once the settings are loaded.
    QString sDefaultFolder;
    bool bUpdateCheck = false;
    bool bServerConnect = false;
    // Text a page marks translate="no" or class="notranslate" stays protected markup.
    bool bKeepNoTranslate = true;
    // Font names are kept as stored, even where the machine lacks the font (the window then
    // shows its default sans font instead).
    QString sSourceFont = QStringLiteral("Tahoma");
    QString sTargetFont = QStringLiteral("Tahoma");
    int iSourceSize = 10;
    int iTargetSize = 10;
    // The default encoding, as the display texts of the options dialog's lists.
    QString sDefaultGroup = QStringLiteral("Western");
    QString sDefaultEncoding = QStringLiteral("Latin 1 (ISO-8859-1)");
    QString sDictionary = QStringLiteral("-");
    // Recent files, newest first, exactly iRecentCount entries (empty ones included).
    QStringList tsRecent = QStringList(iRecentCount);
    // Addresses of the maker's web site and helpdesk: optional keys of section "Web" ("Site",
    // "Helpdesk"), read but never written, so that the compiled defaults stay in force unless a
    // user or an installer sets them.
    QString sWebSite;
    QString sHelpdesk;
};

// Compiled-in addresses used when the settings name none.
QString defaultWebSiteAddress();
QString defaultHelpdeskAddress();

// Store -> program. False when the store has no "UserName" (a first start): then nothing is read
// and every setting keeps the value it had. Otherwise the settings are taken, the current folder
// becomes DefaultFolder (falling back to `documentsFolder`; errors ignored), and the recent list
// is read as stored. A stored group or encoding that `charsets` does not list leaves the setting
// as it was; a new group without a listed encoding brings its first encoding.
bool LoadPrefs(const TStringIni &store, TProgramSettings &settings, const tCharsets &charsets,
               const QString &documentsFolder);

// Program -> store. DefaultFolder is the current folder at the time of saving, which also
// becomes the setting.
void SavePrefs(TStringIni &store, TProgramSettings &settings);

// The charset id of the settings' default encoding (looked up by its display text), or empty.
QString defaultEncodingId(const TProgramSettings &settings, const tCharsets &charsets);

} // namespace tl
