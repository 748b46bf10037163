#pragma once

// tl::Translate, which a registered instance answers.
#include "libTranslate.h"

#include "clsStringIni.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLocale;
class QMenu;

namespace tl {

// The interface language of the run: records the English texts of every form at the first switch,
// translates them by their English wording into the chosen language, and restores them.
//
// Forms are the application's named top-level windows; their components are the named objects
// below them. A component whose name begins with "x" or "out" shows text produced at run time
// and is never recorded or translated. Every form must exist before the first switch.
class TGuiLanguage : public QObject
{
public:
    using TLangProc = std::function<void()>;

    // Dynamic property of the language menu's actions holding their radio group index.
    static constexpr const char *groupIndexProperty = "groupIndex";
    // Dynamic property of a file dialog holding its filter in the form the translations use,
    // "description|masks|description|masks". Without it, the dialog's Qt name filters joined by
    // ";;" are its filter text.
    static constexpr const char *filterProperty = "filter";

    // Qt name filters of a "description|masks|..." filter: masks are separated by ";", and
    // "*.*" means every file.
    static QStringList QtNameFilters(const QString &filter);

    // `settings` keeps the remembered language ([Gui] Language); it must outlive this object.
    explicit TGuiLanguage(TStringIni &settings, QObject *parent = nullptr);
    ~TGuiLanguage() override;

    // The text in the current language, looked up by its English wording; an unknown text comes
    // back unchanged. The two characters backslash and "r" always become a line feed.
    QString Translate(const QString &text) const;

    // A language code ("de", "pt-br"), the path of an interface translation CSV file, or empty for
    // the remembered language, else the system's.
    void SwitchGuiLanguage(const QString &languageCode, bool remember);
    void SwitchGuiLanguageName(const QString &languageName, bool remember);

    // Display names of every language with a translation, English included, sorted.
    void ListAvailableGuiLanguages(QStringList &ts) const;
    // Appends one checkable action per language to `menu`, all in one exclusive group.
    void GuiLanguagesToMenu(QMenu *menu, int groupIndex);
    // Fills `combobox` with the languages and selects the remembered one (else English).
    void GuiLanguagesToComboBox(QComboBox *combobox) const;
    // Called after every switch, so that code can rebuild the texts it assembles itself.
    void SetCallback(TLangProc routineToCallback);
    // The language menu's click handler: switches to the clicked language and remembers it.
    void MnuGuiLanguageClick(QObject *sender);
    void CheckLanguageMenuItem();

    QString LoadLanguagePref() const;
    void SaveLanguagePref(const QString &code);

    // English name of the user's language as the language catalogue knows it, or empty.
    static QString SystemLanguageName();
    static QString SystemLanguageName(const QLocale &locale);

    const QString &originalLang() const { return sOriginalLang; }
    const QString &currentLangCode() const { return sCurrentLangCode; }
    const QString &languageFile() const { return sLanguageFile; }
    // Name of the embedded translation resource ("localise").
    void setLanguageFile(const QString &name) { sLanguageFile = name; }
    const QStringList &originalCtrls() const { return tsOriginalCtrls; }
    const QStringList &originalText() const { return tsOriginalText; }
    const QStringList &srcLines() const { return tsSrc; }
    const QStringList &tgtLines() const { return tsTgt; }
    QMenu *languageMenu() const { return mnuLanguage; }

private:
    void CaptureOriginalTexts();
    void RestoreOriginalTexts();
    void TranslateForms();
    void LoadLanguageSection(const QString &code, QStringList &list);
    void LoadLanguageFile(const QString &path, QStringList &list);

    QStringList resourceLines() const;
    void indexSource();
    int indexOfSource(const QString &text) const;
    // Recorded English text of `key`, if one was recorded.
    std::optional<QString> originalOf(const QString &key) const;
    QString translateCaption(const QString &text) const;

    TStringIni &prefs;
    QString sOriginalLang;
    QString sCurrentLangCode;
    QStringList tsOriginalCtrls;
    QStringList tsOriginalText;
    QHash<QString, int> originalIndex; // case-folded key -> position in tsOriginalCtrls
    QStringList tsSrc;
    QStringList tsTgt;
    QHash<QString, int> srcIndex; // case-folded English line -> its first position in tsSrc
    // The same for captions asked for without their accelerator ("Open" for line "&Open").
    QHash<QString, int> srcAcceleratorFree;
    QStringList tsEnglish; // the resource's English section, as first loaded
    bool bCaptured = false;
    QString sLanguageFile;
    QPointer<QMenu> mnuLanguage;
    TLangProc callback;
};

// The run's interface language, through which every window translates what it shows. The
// application registers its one instance; null unregisters.
// A caption as shown without its keyboard accelerator: "&Open" and "開く(&O)" lose the marks,
// while "&&" (a literal ampersand) stays.
QString WithoutAccelerator(const QString &caption);

void SetGuiLanguage(TGuiLanguage *language);
TGuiLanguage *GuiLanguage();

} // namespace tl
