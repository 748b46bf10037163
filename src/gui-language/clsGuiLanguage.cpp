/*
 * Translates the application's named forms between their English texts and another language. On
 * the first switch it records every form's and component's original texts (captions, hints, lines
 * of text boxes, list items, and file-dialog filters and titles) under keys such as
 * "Form.Component.Caption"; each later switch puts those texts back before a new language is
 * applied. Translations come either from a resource split into "@@@[code]" sections, whose lines
 * match the English section by position, or from a CSV file of English and translation pairs.
 * Translate looks a text up without regard to letter case and keeps its outer white space.
 * SetGuiLanguage installs it as the global handler that every shown text passes through.
 */
#include "clsGuiLanguage.h"

#include "libErrors.h"
#include "libLanguages.h"
#include "libResources.h"
#include "libStrings.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// The instance whose Translate is the global handler; its destructor clears it.
TGuiLanguage *registeredLanguage = nullptr;

// Any line that starts this way ends the section being read.
constexpr QStringView sectionStart = u"@@@[";
// Qt joins a file dialog's name filters this way in its own single-string form.
const QString filterSeparator = u";;"_s;

// The code "de" gives the header "@@@[de]".
QString sectionHeader(const QString &name)
{
    return sectionStart + name + u']';
}

// Language codes match in any letter case.
bool sameCode(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Qt's own helper objects carry these names; they are not the application's components.
bool isToolkitName(const QString &name)
{
    return name.startsWith(u"qt_") || name.startsWith(u"_q_");
}

// Components whose text the program produces at run time.
bool isRuntimeName(const QString &name)
{
    // The test is case-sensitive: "Xname" is kept. Only the component itself is dropped; its
    // children are still collected.
    return name.startsWith(u'x') || name.startsWith(u"out");
}

// A window that belongs to its form as a component rather than being a form of its own.
bool isComponentWindow(const QWidget *w)
{
    return qobject_cast<const QMenu *>(w) || qobject_cast<const QFileDialog *>(w);
}

bool isForm(const QWidget *w)
{
    // A form needs a name that is not Qt's own, and pop-ups and tool tips are never forms.
    if (!w->isWindow() || isComponentWindow(w) || w->objectName().isEmpty() ||
        isToolkitName(w->objectName()))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

QList<QWidget *> applicationForms()
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isForm(w))
            forms.append(w);
    // Sorting by name makes capture, restore and translation visit forms in the same order,
    // whatever order Qt lists its top-level widgets in.
    std::sort(forms.begin(), forms.end(),
              [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    return forms;
}

// Named objects below `parent`, depth first. Other windows (forms of their own, pop-up parts of
// controls) are left out; a file dialog is one component, and the inner controls of a file dialog
// or a tab bar are Qt's.
void collectComponents(const QObject *parent, QList<QObject *> &out)
{
    for (QObject *child : parent->children()) {
        if (child->isWidgetType()) {
            const auto *w = static_cast<const QWidget *>(child);
            // A window below the form is skipped together with everything under it, unless it is a
            // menu or a file dialog.
            if (w->isWindow() && !isComponentWindow(w))
                continue;
        }
        const QString name = child->objectName();
        if (!name.isEmpty() && !isToolkitName(name))
            out.append(child);
        // Recursion stops at file dialogs and tab bars, so their inner controls never get keys.
        if (!qobject_cast<const QFileDialog *>(child) && !qobject_cast<const QTabBar *>(child))
            collectComponents(child, out);
    }
}

QList<QObject *> translatableComponents(const QWidget *form)
{
    QList<QObject *> all;
    collectComponents(form, all);
    QList<QObject *> result;
    for (QObject *o : std::as_const(all))
        if (!isRuntimeName(o->objectName()))
            result.append(o);
    return result;
}

// --- The text properties of a component ---------------------------------------------------------

QTabWidget *tabOwner(const QWidget *page)
{
    // A tab page's parent is the tab widget's inner stacked widget; the indexOf test makes sure
    // the widget really is one of the tabs' pages.
    const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget *>(page)) >= 0 ? tabs : nullptr;
}

std::optional<QString> captionOf(const QObject *o)
{
    // Returns nullopt for components that have no caption at all, so that a caption that is
    // present but empty can be told apart from one that does not exist.
    if (const auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    if (const auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (const auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    if (o->isWidgetType()) {
        const auto *page = static_cast<const QWidget *>(o);
        if (QTabWidget *tabs = tabOwner(page))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(page)));
    }
    return std::nullopt;
}

void setCaption(QObject *o, const QString &text)
{
    // An unchanged caption calls no setter.
    if (captionOf(o) == text)
        return;
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (o->isWidgetType()) {
        auto *page = static_cast<QWidget *>(o);
        if (QTabWidget *tabs = tabOwner(page))
            tabs->setTabText(tabs->indexOf(page), text);
    }
}

// An action without a tool tip of its own reports its text as one; that derived tip follows the
// text and is not a hint to record or translate.
QString hintOf(const QObject *o)
{
    if (const auto *a = qobject_cast<const QAction *>(o)) {
        // A bare action with the same text and icon text shows the tool tip Qt would derive. When
        // the real tip equals it, the action has no tip of its own, and an empty hint is returned.
        QAction derived;
        derived.setText(a->text());
        derived.setIconText(a->iconText());
        return a->toolTip() == derived.toolTip() ? QString() : a->toolTip();
    }
    if (o->isWidgetType())
        return static_cast<const QWidget *>(o)->toolTip();
    return {};
}

void setHint(QObject *o, const QString &text)
{
    // An unchanged hint calls no setter.
    if (hintOf(o) == text)
        return;
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(text);
    else if (o->isWidgetType())
        static_cast<QWidget *>(o)->setToolTip(text);
}

// Multi-line text boxes; a text browser shows a document, not lines the program wrote.
bool hasLines(const QObject *o)
{
    return qobject_cast<const QPlainTextEdit *>(o) ||
           (qobject_cast<const QTextEdit *>(o) && !qobject_cast<const QTextBrowser *>(o));
}

QStringList linesOf(const QObject *o)
{
    QString text;
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(o))
        text = p->toPlainText();
    else if (const auto *t = qobject_cast<const QTextEdit *>(o))
        text = t->toPlainText();
    // A box with no text yields no lines rather than one empty line, so it records nothing.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void setLines(QObject *o, const QStringList &lines)
{
    // Unchanged lines leave the box's text, and its cursor and undo history, alone.
    if (linesOf(o) == lines)
        return;
    const QString text = lines.join(u'\n');
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        p->setPlainText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(o))
        t->setPlainText(text);
}

std::optional<QStringList> itemsOf(const QObject *o)
{
    QStringList items;
    // An empty list widget gives an empty list, not nullopt.
    if (const auto *l = qobject_cast<const QListWidget *>(o)) {
        for (int i = 0; i < l->count(); ++i)
            items.append(l->item(i)->text());
        return items;
    }
    if (const auto *c = qobject_cast<const QComboBox *>(o)) {
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        return items;
    }
    return std::nullopt;
}

void setItem(QObject *o, int i, const QString &text)
{
    if (auto *l = qobject_cast<QListWidget *>(o)) {
        // An index past the current count is ignored, so a list that has since shrunk is left as
        // it is.
        if (i < l->count() && l->item(i)->text() != text)
            l->item(i)->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(o)) {
        if (i < c->count() && c->itemText(i) != text)
            c->setItemText(i, text);
    }
}

QString filterOf(const QFileDialog *d)
{
    // A dialog that carries filterProperty keeps its filter in that property's "|" form; any other
    // dialog's filter is its Qt name filters joined by ";;".
    const QVariant own = d->property(TGuiLanguage::filterProperty);
    return own.isValid() ? own.toString() : d->nameFilters().join(filterSeparator);
}

void setFilter(QFileDialog *d, const QString &text)
{
    if (filterOf(d) == text)
        return;
    if (d->property(TGuiLanguage::filterProperty).isValid()) {
        // The property keeps the "|" form for the next read, and QtNameFilters turns it into what
        // the dialog shows.
        d->setProperty(TGuiLanguage::filterProperty, text);
        d->setNameFilters(TGuiLanguage::QtNameFilters(text));
    } else {
        // Splitting on ";;" undoes the join in filterOf.
        d->setNameFilters(text.split(filterSeparator));
    }
}

void setTitle(QWidget *w, const QString &text)
{
    if (w->windowTitle() != text)
        w->setWindowTitle(text);
}

QString linesKey(const QString &prefix, int i)
{
    // Prefix "Main.memo" with i = 2 gives "Main.memo.Lines[2]".
    return prefix + u".Lines["_s + QString::number(i) + u']';
}

QString itemsKey(const QString &prefix, int i)
{
    // Prefix "Main.cbo" with i = 0 gives "Main.cbo.Items[0]".
    return prefix + u".Items["_s + QString::number(i) + u']';
}

// One row of the table below, which maps a language to the name the catalogue uses for it.
struct TLocaleName
{
    QLocale::Language language;
    const char16_t *name;
};

// The user's language under the English names the catalogue knows, in the order of the primary
// language numbers those names were first listed under.
constexpr TLocaleName localeNames[] = {
    {QLocale::Afrikaans, u"Afrikaans"},
    {QLocale::German, u"German"},
    {QLocale::English, u"English"},
    {QLocale::Spanish, u"Spanish"},
    {QLocale::French, u"French"},
    {QLocale::Italian, u"Italian"},
    {QLocale::Japanese, u"Japanese"},
    {QLocale::Hungarian, u"Hungarian"},
    {QLocale::Dutch, u"Dutch"},
    {QLocale::Polish, u"Polish"},
    {QLocale::Portuguese, u"Portuguese"},
    {QLocale::Russian, u"Russian"},
    {QLocale::Ukrainian, u"Ukrainian"},
    {QLocale::Arabic, u"Arabic"},
    {QLocale::Bulgarian, u"Bulgarian"},
    {QLocale::Catalan, u"Catalan"},
    {QLocale::Chinese, u"Chinese"},
    {QLocale::Czech, u"Czech"},
    {QLocale::Danish, u"Danish"},
    {QLocale::Greek, u"Greek"},
    {QLocale::Finnish, u"Finnish"},
    {QLocale::Hebrew, u"Hebrew"},
    {QLocale::Icelandic, u"Icelandic"},
    {QLocale::Korean, u"Korean"},
    {QLocale::NorwegianBokmal, u"Norwegian"},
    {QLocale::NorwegianNynorsk, u"Norwegian"},
    {QLocale::Romanian, u"Romanian"},
    {QLocale::Croatian, u"Croatian"},
    {QLocale::Slovak, u"Slovak"},
    {QLocale::Albanian, u"Albanian"},
    {QLocale::Swedish, u"Swedish"},
    {QLocale::Thai, u"Thai"},
    {QLocale::Turkish, u"Turkish"},
    {QLocale::Urdu, u"Urdu"},
    {QLocale::Indonesian, u"Indonesian"},
    {QLocale::Belarusian, u"Belarusian"},
    {QLocale::Slovenian, u"Slovenian"},
    {QLocale::Estonian, u"Estonian"},
    {QLocale::Latvian, u"Latvian"},
    {QLocale::Lithuanian, u"Lithuanian"},
    {QLocale::Tajik, u"Tajik"},
    {QLocale::Persian, u"Farsi"},
    {QLocale::Vietnamese, u"Vietnamese"},
    {QLocale::Armenian, u"Armenian"},
    {QLocale::Azerbaijani, u"Azeri"},
    {QLocale::Basque, u"Basque"},
    {QLocale::Macedonian, u"FYRO Macedonian"},
    {QLocale::SouthernSotho, u"Sesotho or Sutu"},
    {QLocale::Tsonga, u"Tsonga"},
    {QLocale::Tswana, u"Tswana"},
    {QLocale::Venda, u"Venda"},
    {QLocale::Xhosa, u"Xhosa"},
    {QLocale::Zulu, u"Zulu"},
    {QLocale::Georgian, u"Georgian"},
    {QLocale::Faroese, u"Faroese"},
    {QLocale::Hindi, u"Hindi"},
    {QLocale::Maltese, u"Maltese"},
    {QLocale::NorthernSami, u"Sami Lappish"},
    {QLocale::LuleSami, u"Sami Lappish"},
    {QLocale::InariSami, u"Sami Lappish"},
    {QLocale::SkoltSami, u"Sami Lappish"},
    {QLocale::SouthernSami, u"Sami Lappish"},
    {QLocale::Irish, u"Gaelic"},
    {QLocale::Gaelic, u"Gaelic"},
    {QLocale::Malay, u"Malay"},
    {QLocale::Kazakh, u"Kazakh"},
    {QLocale::Kyrgyz, u"Kyrgyz (Cyrillic)"},
    {QLocale::Swahili, u"Swahili"},
    {QLocale::Turkmen, u"Turkmen"},
    {QLocale::Uzbek, u"Uzbek"},
    {QLocale::Tatar, u"Tatar"},
    {QLocale::Bengali, u"Bengali"},
    {QLocale::Punjabi, u"Punjabi"},
    {QLocale::Gujarati, u"Gujarati"},
    {QLocale::Oriya, u"Oriya"},
    {QLocale::Tamil, u"Tamil"},
    {QLocale::Telugu, u"Telugu"},
    {QLocale::Kannada, u"Kannada"},
    {QLocale::Malayalam, u"Malayalam"},
    {QLocale::Assamese, u"Assamese"},
    {QLocale::Marathi, u"Marathi"},
    {QLocale::Sanskrit, u"Sanskrit"},
    {QLocale::Mongolian, u"Mongolian (Cyrillic)"},
    {QLocale::Tibetan, u"Tibetan"},
    {QLocale::Welsh, u"Welsh"},
    {QLocale::Khmer, u"Khmer"},
    {QLocale::Lao, u"Lao"},
    {QLocale::Burmese, u"Burmese"},
    {QLocale::Galician, u"Galician"},
    {QLocale::Konkani, u"Konkani"},
    {QLocale::Manipuri, u"Manipuri"},
    {QLocale::Sindhi, u"Sindhi"},
    {QLocale::Syriac, u"Syriac"},
    {QLocale::Kashmiri, u"Kashmiri"},
    {QLocale::Nepali, u"Nepali"},
    {QLocale::WesternFrisian, u"Frisian"},
    {QLocale::Divehi, u"Divehi"},
};

} // namespace

// --- Construction and the global wrapper ---------------------------------------------------------

TGuiLanguage::TGuiLanguage(TStringIni &settings, QObject *parent)
    : QObject(parent), prefs(settings), sOriginalLang(u"en"_s), sCurrentLangCode(u"en"_s),
      sLanguageFile(u"localise"_s)
{
    LoadLanguageCatalogue();
}

TGuiLanguage::~TGuiLanguage()
{
    // Unregistering stops the global handler from calling into a destroyed instance.
    if (registeredLanguage == this)
        SetGuiLanguage(nullptr);
}

void SetGuiLanguage(TGuiLanguage *language)
{
    // Passing null restores the plain handler.
    registeredLanguage = language;
    // Every text shown, the core's messages included, goes through tl::Translate.
    if (language)
        SetTranslateHandler([language](const QString &text) { return language->Translate(text); });
    else
        SetTranslateHandler(nullptr);
}

TGuiLanguage *GuiLanguage()
{
    return registeredLanguage;
}

// --- Translation ---------------------------------------------------------------------------------

QString TGuiLanguage::Translate(const QString &text) const
{
    // With no target lines loaded, the text is returned unchanged except for line-break expansion.
    QString result = text;
    if (!tsTgt.isEmpty()) {
        // The line "  Open  " is looked up as "Open", and its spaces are put back around the
        // translation.
        const TOuterWhitespace parts = SplitOuterWhitespace(text);
        int i = indexOfSource(parts.sCore);
        // A caption asked for without its accelerator (a text that is not a menu item or a
        // button, or code older than the accelerator) is given none either.
        const int plain = srcAcceleratorFree.value(parts.sCore.toCaseFolded(), -1);
        // This match is used only when the exact lookup fails. For example, the English line
        // "&Open" is indexed under "open" in srcAcceleratorFree. A request for "Open" then finds
        // that line, and its target "Ö&ffnen" is returned as "Öffnen".
        if (i < 0 && plain >= 0 && plain < tsTgt.size()) {
            result = parts.sLeading + WithoutAccelerator(tsTgt.at(plain)) + parts.sTrailing;
        } else if (i >= 0 && i < tsTgt.size()) {
            result = parts.sLeading + tsTgt.at(i) + parts.sTrailing;
        } else {
            // A line that holds the outer white space itself translates as a whole; adding the
            // white space again would double it.
            i = indexOfSource(text);
            if (i >= 0 && i < tsTgt.size())
                result = tsTgt.at(i);
        }
        // A blank translation falls back to the text itself, so an untranslated line goes on
        // showing English.
        if (TrimBoth(result).isEmpty())
            result = text;
    }
    // Line breaks are expanded on every path, including when nothing was translated.
    return ExpandLineBreaks(result);
}

// A caption that shows a line break holds a line feed, while its English line in the resource
// spells the break as backslash-"r".
QString TGuiLanguage::translateCaption(const QString &text) const
{
    // "Line one\nLine two" is looked up as "Line one\rLine two", with a literal backslash and "r".
    if (!text.contains(u'\n'))
        return Translate(text);
    QString escaped = text;
    escaped.replace(u'\n', u"\\r"_s);
    return Translate(escaped);
}

void TGuiLanguage::indexSource()
{
    srcIndex.clear();
    srcAcceleratorFree.clear();
    // Walking from the end lets an earlier duplicate overwrite a later one, so a repeated English
    // line maps to its first position. Only lines that have an accelerator get an accelerator-free
    // entry.
    for (int i = tsSrc.size() - 1; i >= 0; --i) {
        srcIndex.insert(tsSrc.at(i).toCaseFolded(), i);
        const QString plain = WithoutAccelerator(tsSrc.at(i));
        if (plain != tsSrc.at(i))
            srcAcceleratorFree.insert(plain.toCaseFolded(), i);
    }
}

QString WithoutAccelerator(const QString &caption)
{
    // "&File" gives "File", "開く(&O)" gives "開く", and a lone trailing "&" is dropped.
    QString text = caption;
    // The East Asian form names the key in brackets after the caption: "開く(&O)".
    static const QRegularExpression bracketed(QStringLiteral(R"(\(&[A-Za-z0-9]\))"));
    text.remove(bracketed);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // A doubled ampersand stands for a literal one and stays doubled, so "Tom && Jerry"
            // comes out unchanged.
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                result += QStringLiteral("&&");
                ++i;
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

int TGuiLanguage::indexOfSource(const QString &text) const
{
    // Returns -1 for a text that has no English line.
    return srcIndex.value(text.toCaseFolded(), -1);
}

// --- Switching -----------------------------------------------------------------------------------

void TGuiLanguage::SwitchGuiLanguage(const QString &languageCode, bool remember)
{
    QString code = languageCode;
    // An empty request falls back to the saved choice, then to the system language, then to
    // English. A system-derived code is not saved as the user's choice.
    if (code.isEmpty()) {
        code = LoadLanguagePref();
        if (code.isEmpty()) {
            // An empty name would match the first catalogue entry without a native name.
            const QString name = SystemLanguageName();
            code = name.isEmpty() ? sOriginalLang : LanguageCodeFromName(name);
            remember = false;
        }
    }

    // The first switch records the forms while they still show English, and must come before any
    // translation. tsEnglish keeps the full English list, because a later section may shorten
    // tsSrc.
    if (!bCaptured) {
        CaptureOriginalTexts();
        LoadLanguageSection(sOriginalLang, tsSrc);
        tsEnglish = tsSrc;
        bCaptured = true;
    } else if (!sameCode(sCurrentLangCode, sOriginalLang)) {
        // The forms go back to English before the next language is applied, because Translate
        // looks up English texts.
        RestoreOriginalTexts();
    }

    if (!sameCode(code, sOriginalLang)) {
        // Only something written as a path names a translation file, so a file called "de" in
        // the working folder never stands in for German.
        const QFileInfo file(code);
        // The code must contain "/" and name an existing file; otherwise it is taken as a section
        // code.
        if (code.contains(u'/') && file.isFile())
            LoadLanguageFile(code, tsTgt);
        else
            LoadLanguageSection(code, tsTgt);
        if (tsTgt.isEmpty()) {
            // No such language: the forms show English again, and so says the current code.
            code = sOriginalLang;
            remember = false;
        } else {
            TranslateForms();
        }
    } else {
        // Going back to English empties the targets, so Translate passes texts through; the forms
        // were already restored above.
        tsTgt.clear();
    }

    if (remember)
        SaveLanguagePref(code);
    // The code is set before the menu is checked and the callback runs, so both see the new
    // language.
    sCurrentLangCode = code;
    CheckLanguageMenuItem();
    if (callback)
        callback();
}

void TGuiLanguage::SwitchGuiLanguageName(const QString &languageName, bool remember)
{
    SwitchGuiLanguage(LanguageCodeFromName(languageName), remember);
}

QString TGuiLanguage::LoadLanguagePref() const
{
    // The choice is stored as the "Language" key of section "Gui".
    return prefs.ReadString(u"Gui"_s, u"Language"_s, QString());
}

void TGuiLanguage::SaveLanguagePref(const QString &code)
{
    prefs.WriteString(u"Gui"_s, u"Language"_s, code);
}

void TGuiLanguage::SetCallback(TLangProc routineToCallback)
{
    callback = std::move(routineToCallback);
}

// --- Reading translations ------------------------------------------------------------------------

QStringList TGuiLanguage::resourceLines() const
{
    QStringList lines;
    try {
        ReadResourceLines(lines, LoadResource(sLanguageFile), 1252);
    } catch (const TResourceNotFound &) {
        // Without the resource there is only English.
        return {};
    }
    // The byte-order mark is removed so that a header on the first line still matches.
    if (!lines.isEmpty() && lines.first().startsWith(QChar::ByteOrderMark))
        lines.first().remove(0, 1);
    return lines;
}

void TGuiLanguage::LoadLanguageSection(const QString &code, QStringList &list)
{
    list.clear();
    const QStringList lines = resourceLines();
    const QString header = sectionHeader(code);
    // The header must make up the whole line, in any letter case, so "@@@[DE]" is found for "de".
    const auto start = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line.compare(header, Qt::CaseInsensitive) == 0;
    });
    if (start == lines.cend())
        return;
    // The section runs from the line after its header up to the next header, or to the end of the
    // text.
    for (auto it = start + 1; it != lines.cend() && !it->startsWith(sectionStart); ++it)
        list.append(*it);

    // Every English line needs a line in the list. The English lines are taken afresh each time,
    // so that a short section cuts them only while it is the one in use.
    if (&list != &tsSrc)
        tsSrc = tsEnglish;
    // Shortening the English list to the section's length keeps line i paired with line i. With
    // 500 English lines and a 480-line section, the last 20 English lines get no index and show as
    // English.
    while (tsSrc.size() > list.size())
        tsSrc.removeLast();
    indexSource();
}

void TGuiLanguage::LoadLanguageFile(const QString &path, QStringList &list)
{
    // The target list starts as a copy of the English lines, so a line the file does not name
    // translates to itself.
    tsSrc = tsEnglish;
    indexSource();
    list = tsSrc;

    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A UTF-8 byte-order mark is removed. A file that cannot be opened leaves the bytes empty, and
    // the targets stay English.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    ReadResourceLines(lines, bytes, 1252);

    for (const QString &line : std::as_const(lines)) {
        // Field 1 holds the English text and field 2 its translation; a line whose first field is
        // empty is skipped.
        const QString english = CsvField(line, 1, u',');
        if (english.isEmpty())
            continue;
        const QString translation = CsvField(line, 2, u',');
        // A translation made before a caption had its accelerator still translates it.
        int i = indexOfSource(english);
        if (i < 0)
            i = srcAcceleratorFree.value(english.toCaseFolded(), -1);
        // An English text that is unknown is appended to both lists with its own index entry, so
        // it still translates.
        if (i >= 0) {
            list[i] = translation;
        } else {
            srcIndex.insert(english.toCaseFolded(), int(tsSrc.size()));
            tsSrc.append(english);
            list.append(translation);
        }
    }
}

// --- Recording, restoring and translating the forms ----------------------------------------------

void TGuiLanguage::CaptureOriginalTexts()
{
    QList<std::pair<QString, QString>> records;
    auto record = [&records](const QString &key, const QString &text) {
        records.append({key, text});
    };

    for (QWidget *form : applicationForms()) {
        const QString formName = form->objectName();
        // A form title is recorded only when it differs from the form's object name; restore then
        // leaves other titles untouched.
        if (form->windowTitle() != formName)
            record(formName + u".Caption"_s, form->windowTitle());

        for (QObject *o : translatableComponents(form)) {
            const QString name = o->objectName();
            const QString prefix = formName + u'.' + name;
            // Captions that are empty, equal to "-", or equal to the component's name are not
            // recorded.
            if (const auto caption = captionOf(o);
                caption && *caption != name && *caption != u"-" && !caption->isEmpty())
                record(prefix + u".Caption"_s, *caption);
            if (const QString hint = hintOf(o); !hint.isEmpty())
                record(prefix + u".Hint"_s, hint);
            if (hasLines(o)) {
                const QStringList lines = linesOf(o);
                // A box that shows its own name is a placeholder, not text.
                for (int i = 0; i < lines.size() && lines.at(i) != name; ++i)
                    record(linesKey(prefix, i), lines.at(i));
            }
            if (const auto items = itemsOf(o))
                for (int i = 0; i < items->size(); ++i)
                    record(itemsKey(prefix, i), items->at(i));
            if (const auto *dialog = qobject_cast<const QFileDialog *>(o)) {
                if (const QString filter = filterOf(dialog); !filter.isEmpty())
                    record(prefix + u".Filter"_s, filter);
                if (!dialog->windowTitle().isEmpty())
                    record(prefix + u".Title"_s, dialog->windowTitle());
            }
        }
    }

    // The sort ignores letter case and is stable, so keys that differ only in case keep the order
    // in which they were met.
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    tsOriginalCtrls.clear();
    tsOriginalText.clear();
    originalIndex.clear();
    for (const auto &[key, text] : std::as_const(records)) {
        tsOriginalCtrls.append(key);
        tsOriginalText.append(text);
    }
    // Keys that differ only in letter case are looked up as the first of them.
    for (int i = int(tsOriginalCtrls.size()) - 1; i >= 0; --i)
        originalIndex.insert(tsOriginalCtrls.at(i).toCaseFolded(), i);
}

std::optional<QString> TGuiLanguage::originalOf(const QString &key) const
{
    // Returns nullopt for a key that was never recorded.
    const int i = originalIndex.value(key.toCaseFolded(), -1);
    if (i < 0)
        return std::nullopt;
    return tsOriginalText.at(i);
}

void TGuiLanguage::RestoreOriginalTexts()
{
    for (QWidget *form : applicationForms()) {
        const QString formName = form->objectName();
        if (const auto caption = originalOf(formName + u".Caption"_s))
            setTitle(form, *caption);

        for (QObject *o : translatableComponents(form)) {
            const QString prefix = formName + u'.' + o->objectName();
            if (const auto caption = originalOf(prefix + u".Caption"_s))
                setCaption(o, *caption);
            if (const auto hint = originalOf(prefix + u".Hint"_s))
                setHint(o, *hint);
            if (auto *dialog = qobject_cast<QFileDialog *>(o)) {
                if (const auto filter = originalOf(prefix + u".Filter"_s))
                    setFilter(dialog, *filter);
                if (const auto title = originalOf(prefix + u".Title"_s))
                    setTitle(dialog, *title);
            }
            // Lines are read back as Lines[0], Lines[1] and so on, until a key is missing.
            // Trailing empty lines are dropped, but one line always stays: the recorded lines "a",
            // "b" and "" come back as "a" and "b".
            if (hasLines(o) && originalOf(linesKey(prefix, 0))) {
                // Every recorded line comes back, however long the box is.
                QStringList lines;
                for (auto line = originalOf(linesKey(prefix, 0)); line;
                     line = originalOf(linesKey(prefix, int(lines.size()))))
                    lines.append(*line);
                while (lines.size() > 1 && lines.last().isEmpty())
                    lines.removeLast();
                setLines(o, lines);
            }
            if (const auto items = itemsOf(o)) {
                // An item comes back only where its original was not empty and the index still
                // exists.
                for (int i = 0; i < items->size(); ++i)
                    if (const auto item = originalOf(itemsKey(prefix, i)); item && !item->isEmpty())
                        setItem(o, i, *item);
            }
        }
    }
}

void TGuiLanguage::TranslateForms()
{
    for (QWidget *form : applicationForms()) {
        // The forms show English here, because the switch restored them first. Empty results are
        // skipped, which happens only when the text itself is empty.
        if (const QString caption = translateCaption(form->windowTitle()); !caption.isEmpty())
            setTitle(form, caption);

        for (QObject *o : translatableComponents(form)) {
            if (const auto caption = captionOf(o))
                if (const QString text = translateCaption(*caption); !text.isEmpty())
                    setCaption(o, text);
            if (const QString hint = hintOf(o); !hint.isEmpty())
                if (const QString text = translateCaption(hint); !text.isEmpty())
                    setHint(o, text);
            if (auto *dialog = qobject_cast<QFileDialog *>(o)) {
                // A filter is translated as one whole string.
                if (const QString text = Translate(filterOf(dialog)); !text.isEmpty())
                    setFilter(dialog, text);
                if (const QString text = translateCaption(dialog->windowTitle()); !text.isEmpty())
                    setTitle(dialog, text);
            }
            if (hasLines(o)) {
                QStringList lines = linesOf(o);
                // Each line of a box is translated on its own.
                for (QString &line : lines)
                    line = Translate(line);
                setLines(o, lines);
            }
            if (const auto items = itemsOf(o)) {
                const bool isListBox = qobject_cast<QListWidget *>(o) != nullptr;
                for (int i = 0; i < items->size(); ++i) {
                    const QString text = Translate(items->at(i));
                    // A list widget never gets an empty item from here; a combo box does.
                    if (!isListBox || !text.isEmpty())
                        setItem(o, i, text);
                }
            }
        }
    }
}

// --- Language lists and menus --------------------------------------------------------------------

void TGuiLanguage::ListAvailableGuiLanguages(QStringList &ts) const
{
    // The codes listed under "@@@[languages]" are turned into names, and codes without a name are
    // dropped. English is always added; the list is then sorted and freed of duplicates, both
    // without regard to letter case.
    ts.clear();
    const QStringList lines = resourceLines();
    const QString header = sectionHeader(u"languages"_s);
    auto it = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line.compare(header, Qt::CaseInsensitive) == 0;
    });
    if (it != lines.cend())
        for (++it; it != lines.cend() && !it->startsWith(sectionStart); ++it)
            if (const QString name = LanguageNameFromCode(it->trimmed()); !name.isEmpty())
                ts.append(name);
    ts.append(LanguageNameFromCode(sOriginalLang));

    std::sort(ts.begin(), ts.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Duplicates sit next to each other after the sort, so std::unique removes every one of them.
    ts.erase(std::unique(ts.begin(), ts.end(),
                         [](const QString &a, const QString &b) {
                             return a.compare(b, Qt::CaseInsensitive) == 0;
                         }),
             ts.end());
}

void TGuiLanguage::GuiLanguagesToMenu(QMenu *menu, int groupIndex)
{
    if (!menu)
        return;
    QStringList names;
    ListAvailableGuiLanguages(names);

    // The group belongs to the menu, so it is deleted with the menu, and it allows only one
    // checked item.
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QAction(names.at(i), menu);
        item->setObjectName(u"mnuLanguage"_s + QString::number(i));
        item->setCheckable(true);
        // CheckLanguageMenuItem ticks only items whose group index is not 0, so menus built with 0
        // are never ticked by it.
        item->setProperty(groupIndexProperty, groupIndex);
        group->addAction(item);
        menu->addAction(item);
        // A click switches by the item's text and saves the choice.
        connect(item, &QAction::triggered, this, [this, item] { MnuGuiLanguageClick(item); });
    }
    // Only the most recent menu is kept for ticking.
    mnuLanguage = menu;
}

void TGuiLanguage::MnuGuiLanguageClick(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    item->setChecked(true);
    SwitchGuiLanguageName(item->text(), true);
}

void TGuiLanguage::CheckLanguageMenuItem()
{
    if (!mnuLanguage)
        return;
    const QString name = LanguageNameFromCode(sCurrentLangCode);
    // A code that has no name leaves the menu as it is.
    if (name.isEmpty())
        return;
    const QList<QAction *> items = mnuLanguage->actions();
    for (QAction *item : items) {
        // The first item that matches is ticked; the exclusive group unticks the others.
        if (item->text() == name && item->property(groupIndexProperty).toInt() != 0) {
            item->setChecked(true);
            return;
        }
    }
}

void TGuiLanguage::GuiLanguagesToComboBox(QComboBox *combobox) const
{
    if (!combobox)
        return;
    QStringList names;
    ListAvailableGuiLanguages(names);
    combobox->clear();
    combobox->addItems(names);

    const QString remembered = LanguageNameFromCode(LoadLanguagePref());
    // The remembered language is preselected, otherwise English, which the list always holds.
    int i = remembered.isEmpty() ? -1 : int(names.indexOf(remembered));
    if (i < 0)
        i = int(names.indexOf(LanguageNameFromCode(sOriginalLang)));
    combobox->setCurrentIndex(i);
}

QStringList TGuiLanguage::QtNameFilters(const QString &filter)
{
    // "Text files|*.txt;*.htm|All files|*.*" gives "Text files (*.txt *.htm)" and "All files (*)":
    // the fields alternate description and masks, and "*.*" becomes "*".
    QStringList result;
    const QStringList fields = filter.split(u'|');
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const QString description = fields.at(i).trimmed();
        QStringList masks;
        if (i + 1 < fields.size())
            for (const QString &mask : fields.at(i + 1).split(u';', Qt::SkipEmptyParts))
                if (const QString m = mask.trimmed(); !m.isEmpty())
                    masks.append(m == u"*.*" ? u"*"_s : m);
        // A description that has no usable mask is given "*", so "Other" alone gives "Other (*)".
        if (masks.isEmpty())
            masks.append(u"*"_s);
        // An empty final field, such as the one after a trailing "|", adds no filter.
        if (!description.isEmpty() || i + 1 < fields.size())
            result.append(description + u" ("_s + masks.join(u' ') + u')');
    }
    return result;
}

// --- The user's language -------------------------------------------------------------------------

QString TGuiLanguage::SystemLanguageName()
{
    return SystemLanguageName(QLocale::system());
}

QString TGuiLanguage::SystemLanguageName(const QLocale &locale)
{
    // The Brazilian translation is reached through its region; other Portuguese stays plain
    // Portuguese, which has no translation of its own.
    if (locale.language() == QLocale::Portuguese && locale.territory() == QLocale::Brazil)
        return u"Portuguese (Brazil)"_s;
    // The first entry with the language wins. Several languages share one name, such as the Sami
    // languages. An empty result means the language is not listed, and SwitchGuiLanguage then uses
    // English.
    for (const TLocaleName &entry : localeNames)
        if (entry.language == locale.language())
            return QString::fromUtf16(entry.name);
    return {};
}

} // namespace tl
