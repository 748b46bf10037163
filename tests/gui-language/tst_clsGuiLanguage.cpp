/*
 * Checks TGuiLanguage against a small embedded translation resource and two hand-built windows.
 * The first switch records every translatable English text under a dotted key (form, control,
 * property). Later switches show translations worked out from that record, and switching to
 * English puts it back. Table rows pair a series of language codes with a reader of one shown
 * text. Further cases cover Translate, translation files named by path, the conversion of
 * file-dialog filters, remembering the choice under Gui/Language of a TStringIni, the system
 * language, the language menu and drop-down list, and the callback run after each switch.
 */
#include "googletest.h"

#include "clsGuiLanguage.h"
#include "clsStringIni.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>

namespace {

using namespace Qt::StringLiterals;
using tl::TGuiLanguage;
using tl::TStringIni;

// The small translation resource embedded into this test (data/localise_test.txt): languages fr,
// de and pt-br; French lacks the last English line and translates "Blank in French" to spaces.
const QString testResource = u"localise_test"_s;

// Names as the language list, menu and drop-down list show them: the English name, then the native
// one after a comma, with a region in brackets; English alone has no second part.
const QString german = u"German, Deutsch"_s;
const QString french = u"French, Français"_s;
const QString english = u"English"_s;
const QString brazilian = u"Portuguese, Português (Brazil)"_s;

// Makes a T owned by parent and gives it an object name; these names become the parts of the
// dotted keys under which texts are recorded, so a translated control needs one.
template <class T, class P> T *named(P *parent, const QString &name)
{
    auto *o = new T(parent);
    o->setObjectName(name);
    return o;
}

// Also adds the widget to the parent's layout, so the parent must have been given one before, as
// panMain, gbxOptions and dlgSettings are.
template <class T> T *addNamed(QWidget *parent, const QString &name)
{
    auto *w = named<T>(parent, name);
    parent->layout()->addWidget(w);
    return w;
}

// Two small windows with one control of every kind whose texts are translated, and a few that
// must keep theirs.
struct TTestForms
{
    // Owns the main window; every other object below is a child of it or of one of its children
    // (the tab page is reparented by addTab), so all are freed with it.
    std::unique_ptr<QMainWindow> main;
    QMenu *mnuFile;
    QAction *mnuOpen;
    QAction *mnuSave;
    QMenu *mnuView;
    QPushButton *btnOpen;
    QPushButton *btnClose;
    // Its text equals its object name; the tests expect such a caption to be neither recorded nor
    // translated.
    QPushButton *btnNamed;
    // A caption of a single dash is left out of the recorded keys.
    QPushButton *btnDash;
    QToolButton *btnSave;
    QRadioButton *rbtHello;
    QLabel *labHello;
    // Its text has two spaces on each side, which a translation must keep.
    QLabel *labSpaced;
    // French translates this line to spaces, which must show as the English text.
    QLabel *labBlank;
    // French has no line for this text, so after a switch from German to French it must show
    // English rather than German.
    QLabel *labLast;
    QLabel *labTwoLines;
    // Its text starts with a space that the translation must keep without adding a second one.
    QLabel *labCopy;
    QLabel *labInside;
    QGroupBox *gbxOptions;
    QCheckBox *chkSpell;
    QListWidget *lbxFruit;
    QComboBox *cbxFruit;
    QPlainTextEdit *memNotes;
    QTextEdit *memRich;
    // Like btnNamed, its text equals its object name and must stay untouched.
    QPlainTextEdit *memPlaceholder;
    // The three controls whose names start with x or out must keep their texts in every language,
    // though "Open" and "First line" have translations.
    QLabel *xlabFile;
    QLabel *outLabCount;
    QPlainTextEdit *xmemLog;
    QTabWidget *tabPages;
    QFileDialog *dlgOpen;
    // Keeps its filter in a property in the pipe form; the recorded key holds that form, not Qt's
    // name filters.
    QFileDialog *dlgSave;
    QDialog *dlgSettings;
    // Named btnClose like the button of the main window; the two are told apart by the form part
    // of their keys.
    QPushButton *dlgSettingsClose;

    TTestForms()
    {
        main = std::make_unique<QMainWindow>();
        main->setObjectName(u"frmMain"_s);
        main->setWindowTitle(u"Main window"_s);

        mnuFile = main->menuBar()->addMenu(u"&File"_s);
        // addMenu makes the menu; its object name is set afterwards so that its title is recorded
        // as frmMain.mnuFile.Caption.
        mnuFile->setObjectName(u"mnuFile"_s);
        mnuOpen = named<QAction>(main.get(), u"mnuOpen"_s);
        mnuOpen->setText(u"Open"_s);
        mnuOpen->setToolTip(u"Open a page"_s);
        mnuSave = named<QAction>(main.get(), u"mnuSave"_s);
        mnuSave->setText(u"Save"_s);
        // The separator has no text and gets no key in the recorded list.
        auto *mnuSep = named<QAction>(main.get(), u"mnuSep"_s);
        mnuSep->setSeparator(true);
        mnuFile->addActions({mnuOpen, mnuSep, mnuSave});
        mnuView = main->menuBar()->addMenu(u"&View"_s);
        mnuView->setObjectName(u"mnuView"_s);

        // The central panel carries no text, and its name does not appear in the keys of the
        // controls it holds: frmMain.btnOpen, not frmMain.panMain.btnOpen.
        auto *panMain = named<QWidget>(main.get(), u"panMain"_s);
        panMain->setLayout(new QVBoxLayout);
        main->setCentralWidget(panMain);

        btnOpen = addNamed<QPushButton>(panMain, u"btnOpen"_s);
        btnOpen->setText(u"Open"_s);
        btnClose = addNamed<QPushButton>(panMain, u"btnClose"_s);
        btnClose->setText(u"Close"_s);
        btnClose->setToolTip(u"Close the window"_s);
        btnNamed = addNamed<QPushButton>(panMain, u"btnNamed"_s);
        btnNamed->setText(u"btnNamed"_s);
        btnDash = addNamed<QPushButton>(panMain, u"btnDash"_s);
        btnDash->setText(u"-"_s);
        btnSave = addNamed<QToolButton>(panMain, u"btnSave"_s);
        btnSave->setText(u"Save"_s);
        rbtHello = addNamed<QRadioButton>(panMain, u"rbtHello"_s);
        rbtHello->setText(u"Hello world"_s);

        labHello = addNamed<QLabel>(panMain, u"labHello"_s);
        labHello->setText(u"Hello world"_s);
        labSpaced = addNamed<QLabel>(panMain, u"labSpaced"_s);
        labSpaced->setText(u"  Options  "_s);
        labBlank = addNamed<QLabel>(panMain, u"labBlank"_s);
        labBlank->setText(u"Blank in French"_s);
        labLast = addNamed<QLabel>(panMain, u"labLast"_s);
        labLast->setText(u"Not in French"_s);
        labTwoLines = addNamed<QLabel>(panMain, u"labTwoLines"_s);
        labTwoLines->setText(u"Line one\nLine two"_s);
        labCopy = addNamed<QLabel>(panMain, u"labCopy"_s);
        labCopy->setText(u" (copy)"_s);

        // Only the container is filled at run time; what it holds is translated as usual.
        auto *xpanRuntime = addNamed<QWidget>(panMain, u"xpanRuntime"_s);
        // Only a child of the container, not put into any layout; it is recorded as
        // frmMain.labInside, without the container's name.
        labInside = named<QLabel>(xpanRuntime, u"labInside"_s);
        labInside->setText(u"Hello world"_s);

        gbxOptions = addNamed<QGroupBox>(panMain, u"gbxOptions"_s);
        gbxOptions->setTitle(u"Options"_s);
        gbxOptions->setLayout(new QVBoxLayout);
        chkSpell = addNamed<QCheckBox>(gbxOptions, u"chkSpell"_s);
        chkSpell->setText(u"Enable spell check"_s);

        lbxFruit = addNamed<QListWidget>(panMain, u"lbxFruit"_s);
        // Items are recorded one by one as Items[0], Items[1], and so on; memo lines likewise as
        // Lines[n].
        lbxFruit->addItems({u"Apple"_s, u"Banana"_s, u"Cherry"_s});
        cbxFruit = addNamed<QComboBox>(panMain, u"cbxFruit"_s);
        cbxFruit->addItems({u"Apple"_s, u"Cherry"_s});
        memNotes = addNamed<QPlainTextEdit>(panMain, u"memNotes"_s);
        memNotes->setPlainText(u"First line\nSecond line"_s);
        memRich = addNamed<QTextEdit>(panMain, u"memRich"_s);
        memRich->setPlainText(u"Hello world"_s);
        memPlaceholder = addNamed<QPlainTextEdit>(panMain, u"memPlaceholder"_s);
        memPlaceholder->setPlainText(u"memPlaceholder"_s);

        xlabFile = addNamed<QLabel>(panMain, u"xlabFile"_s);
        xlabFile->setText(u"Open"_s);
        outLabCount = addNamed<QLabel>(panMain, u"outLabCount"_s);
        outLabCount->setText(u"Open"_s);
        xmemLog = addNamed<QPlainTextEdit>(panMain, u"xmemLog"_s);
        xmemLog->setPlainText(u"First line"_s);

        tabPages = addNamed<QTabWidget>(panMain, u"tabPages"_s);
        // Made without a parent; addTab reparents it, and the tab's text is recorded under the
        // page's own name, frmMain.tabGeneral.Caption.
        auto *tabGeneral = new QWidget;
        tabGeneral->setObjectName(u"tabGeneral"_s);
        tabPages->addTab(tabGeneral, u"General"_s);

        dlgOpen = named<QFileDialog>(main.get(), u"dlgOpen"_s);
        dlgOpen->setWindowTitle(u"Choose a page"_s);
        // Recorded as one string, the two name filters joined by two semicolons.
        dlgOpen->setNameFilters({u"Web pages (*.htm *.html)"_s, u"All files (*)"_s});

        // A dialog that keeps its filter in the form the translations are written in.
        dlgSave = named<QFileDialog>(main.get(), u"dlgSave"_s);
        dlgSave->setWindowTitle(u"Save"_s);
        // The same kind of filter in the pipe form, description|masks; QtNameFilters turns it into
        // Qt's name filters, and after a switch the tests expect both the property and the name
        // filters to be translated.
        dlgSave->setProperty(TGuiLanguage::filterProperty,
                             u"Web pages|*.htm;*.html|All files|*.*"_s);
        dlgSave->setNameFilters(TGuiLanguage::QtNameFilters(
            dlgSave->property(TGuiLanguage::filterProperty).toString()));

        // A child of the main window, yet recorded as a form of its own: its keys start with
        // dlgSettings, not frmMain.
        dlgSettings = named<QDialog>(main.get(), u"dlgSettings"_s);
        dlgSettings->setWindowTitle(u"Settings"_s);
        dlgSettings->setLayout(new QVBoxLayout);
        dlgSettingsClose = addNamed<QPushButton>(dlgSettings, u"btnClose"_s);
        dlgSettingsClose->setText(u"Close"_s);
        dlgSettingsClose->setToolTip(u"Close the window"_s);
    }
};

// The texts of a list's items in order; the readers join them with | to compare them as one
// string.
QStringList itemsOf(const QListWidget *l)
{
    QStringList items;
    for (int i = 0; i < l->count(); ++i)
        items.append(l->item(i)->text());
    return items;
}

QStringList itemsOf(const QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items.append(c->itemText(i));
    return items;
}

// Per-test fixture: a fresh preference store, fresh forms and a language bound to the store, so no
// switch or remembered choice leaks into the next test.
class GuiLanguage : public ::testing::Test
{
protected:
    GuiLanguage()
    {
        // Made in the body, after prefs and forms exist; declared last, it is also destroyed
        // before them.
        language = std::make_unique<TGuiLanguage>(prefs);
        // The name of the resource embedded into the test, not a path; a name that finds no
        // resource leaves only English, as WithoutTheResourceOnlyEnglishIsAvailable shows.
        language->setLanguageFile(testResource);
    }

    // Switches to each code in turn without remembering any; only the last one is meant to show.
    void switchTo(const QStringList &codes)
    {
        for (const QString &code : codes)
            language->SwitchGuiLanguage(code, false);
    }

    // Whether a choice was written to Gui/Language of the store, and which; ReadString answers the
    // given null string when none was.
    bool remembered() const { return prefs.ValueExists(u"Gui"_s, u"Language"_s); }
    QString rememberedCode() const { return prefs.ReadString(u"Gui"_s, u"Language"_s, QString()); }

    TStringIni prefs;
    TTestForms forms;
    std::unique_ptr<TGuiLanguage> language;
};

// Every table row carries a name: it names the test case and is what a failure prints.
template <class Row>
requires requires(const Row &row)
{
    row.name;
}
// Found by argument-dependent lookup because the rows are declared in this namespace, so a failing
// case prints its row's name instead of its bytes; the requires clause keeps it to types with a
// name member.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// Joins the fixture with a row parameter, so each row of a table gets its own forms, store and
// language.
template <class Row>
class GuiLanguageTable : public GuiLanguage, public ::testing::WithParamInterface<Row>
{
};

// --- Recording the English texts -----------------------------------------------------------------

TEST_F(GuiLanguage, FirstSwitchRecordsEveryTranslatableTextSortedByKey)
{
    // The first switch of this language object, so it records the texts; English is chosen so that
    // the forms' texts stay as they are.
    language->SwitchGuiLanguage(u"en"_s, false);

    const std::map<QString, QString> expected = {
        {u"frmMain.Caption"_s, u"Main window"_s},
        {u"frmMain.btnClose.Caption"_s, u"Close"_s},
        {u"frmMain.btnClose.Hint"_s, u"Close the window"_s},
        {u"frmMain.btnOpen.Caption"_s, u"Open"_s},
        {u"frmMain.btnSave.Caption"_s, u"Save"_s},
        {u"frmMain.cbxFruit.Items[0]"_s, u"Apple"_s},
        {u"frmMain.cbxFruit.Items[1]"_s, u"Cherry"_s},
        {u"frmMain.chkSpell.Caption"_s, u"Enable spell check"_s},
        {u"frmMain.dlgOpen.Filter"_s, u"Web pages (*.htm *.html);;All files (*)"_s},
        {u"frmMain.dlgOpen.Title"_s, u"Choose a page"_s},
        {u"frmMain.dlgSave.Filter"_s, u"Web pages|*.htm;*.html|All files|*.*"_s},
        {u"frmMain.dlgSave.Title"_s, u"Save"_s},
        {u"frmMain.gbxOptions.Caption"_s, u"Options"_s},
        {u"frmMain.labBlank.Caption"_s, u"Blank in French"_s},
        {u"frmMain.labCopy.Caption"_s, u" (copy)"_s},
        {u"frmMain.labHello.Caption"_s, u"Hello world"_s},
        {u"frmMain.labInside.Caption"_s, u"Hello world"_s},
        {u"frmMain.labLast.Caption"_s, u"Not in French"_s},
        {u"frmMain.labSpaced.Caption"_s, u"  Options  "_s},
        {u"frmMain.labTwoLines.Caption"_s, u"Line one\nLine two"_s},
        {u"frmMain.lbxFruit.Items[0]"_s, u"Apple"_s},
        {u"frmMain.lbxFruit.Items[1]"_s, u"Banana"_s},
        {u"frmMain.lbxFruit.Items[2]"_s, u"Cherry"_s},
        {u"frmMain.memNotes.Lines[0]"_s, u"First line"_s},
        {u"frmMain.memNotes.Lines[1]"_s, u"Second line"_s},
        {u"frmMain.memRich.Lines[0]"_s, u"Hello world"_s},
        {u"frmMain.mnuFile.Caption"_s, u"&File"_s},
        {u"frmMain.mnuOpen.Caption"_s, u"Open"_s},
        {u"frmMain.mnuOpen.Hint"_s, u"Open a page"_s},
        {u"frmMain.mnuSave.Caption"_s, u"Save"_s},
        {u"frmMain.mnuView.Caption"_s, u"&View"_s},
        {u"frmMain.rbtHello.Caption"_s, u"Hello world"_s},
        {u"frmMain.tabGeneral.Caption"_s, u"General"_s},
        {u"dlgSettings.Caption"_s, u"Settings"_s},
        {u"dlgSettings.btnClose.Caption"_s, u"Close"_s},
        {u"dlgSettings.btnClose.Hint"_s, u"Close the window"_s},
    };
    QStringList expectedKeys;
    for (const auto &entry : expected)
        expectedKeys.append(entry.first);
    // QString's operator< compares case-sensitively and so orders the map differently:
    // "frmMain.Caption" comes before "frmMain.btnClose" because 'C' sorts before 'b', but
    // case-insensitively "btnClose" comes first, as it must in the recorded list; the same order
    // puts every dlgSettings key before every frmMain key.
    std::sort(expectedKeys.begin(), expectedKeys.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });

    // Exactly these keys: no dash caption, no caption equal to its name, no separator and nothing
    // of the x and out controls.
    EXPECT_EQ(language->originalCtrls(), expectedKeys);
    // The texts run parallel to the keys, so a key and its text share a position.
    ASSERT_EQ(language->originalText().size(), language->originalCtrls().size());
    for (qsizetype i = 0; i < language->originalCtrls().size(); ++i) {
        const auto it = expected.find(language->originalCtrls().at(i));
        if (it != expected.end()) {
            EXPECT_EQ(language->originalText().at(i), it->second) << it->first.toStdString();
        }
    }
}

// --- What the forms show after a series of switches ----------------------------------------------

using TReader = QString (*)(const TTestForms &);

// A row: the codes are switched to in order, then shown reads one text of the forms, which must
// equal expected.
struct TShownRow
{
    const char *name;
    QStringList codes;
    TReader shown;
    QString expected;
};

using GuiLanguageShown = GuiLanguageTable<TShownRow>;

TEST_P(GuiLanguageShown, AfterSwitching)
{
    switchTo(GetParam().codes);
    EXPECT_EQ(GetParam().shown(forms), GetParam().expected);
}

QString mainCaption(const TTestForms &f)
{
    return f.main->windowTitle();
}
QString openButton(const TTestForms &f)
{
    return f.btnOpen->text();
}
QString openItem(const TTestForms &f)
{
    return f.mnuOpen->text();
}
QString openItemHint(const TTestForms &f)
{
    return f.mnuOpen->toolTip();
}
// mnuSave has no tooltip of its own; QAction then answers its text, so this hint follows whatever
// the text shows.
QString saveItemHint(const TTestForms &f)
{
    return f.mnuSave->toolTip();
}
QString fileMenu(const TTestForms &f)
{
    return f.mnuFile->title();
}
QString closeHint(const TTestForms &f)
{
    return f.btnClose->toolTip();
}
QString spacedLabel(const TTestForms &f)
{
    return f.labSpaced->text();
}
QString blankLabel(const TTestForms &f)
{
    return f.labBlank->text();
}
QString lastLabel(const TTestForms &f)
{
    return f.labLast->text();
}
QString twoLinesLabel(const TTestForms &f)
{
    return f.labTwoLines->text();
}
QString copyLabel(const TTestForms &f)
{
    return f.labCopy->text();
}
QString insideLabel(const TTestForms &f)
{
    return f.labInside->text();
}
QString groupBox(const TTestForms &f)
{
    return f.gbxOptions->title();
}
QString checkBox(const TTestForms &f)
{
    return f.chkSpell->text();
}
QString radioButton(const TTestForms &f)
{
    return f.rbtHello->text();
}
QString toolButton(const TTestForms &f)
{
    return f.btnSave->text();
}
QString listItems(const TTestForms &f)
{
    return itemsOf(f.lbxFruit).join(u'|');
}
QString comboItems(const TTestForms &f)
{
    return itemsOf(f.cbxFruit).join(u'|');
}
QString notes(const TTestForms &f)
{
    return f.memNotes->toPlainText();
}
QString richNotes(const TTestForms &f)
{
    return f.memRich->toPlainText();
}
QString placeholder(const TTestForms &f)
{
    return f.memPlaceholder->toPlainText();
}
QString buttonNamedByItself(const TTestForms &f)
{
    return f.btnNamed->text();
}
QString xLabel(const TTestForms &f)
{
    return f.xlabFile->text();
}
QString outLabel(const TTestForms &f)
{
    return f.outLabCount->text();
}
QString xMemo(const TTestForms &f)
{
    return f.xmemLog->toPlainText();
}
QString tabPage(const TTestForms &f)
{
    return f.tabPages->tabText(0);
}
QString dialogTitle(const TTestForms &f)
{
    return f.dlgOpen->windowTitle();
}
QString dialogFilters(const TTestForms &f)
{
    // Joined with | only to compare the list as one string.
    return f.dlgOpen->nameFilters().join(u'|');
}
QString saveDialogFilters(const TTestForms &f)
{
    return f.dlgSave->nameFilters().join(u'|');
}
QString saveDialogOwnFilter(const TTestForms &f)
{
    // The pipe-form filter kept in the dialog's property.
    return f.dlgSave->property(TGuiLanguage::filterProperty).toString();
}
QString settingsCaption(const TTestForms &f)
{
    return f.dlgSettings->windowTitle();
}
QString settingsClose(const TTestForms &f)
{
    return f.dlgSettingsClose->text();
}
QString settingsCloseHint(const TTestForms &f)
{
    return f.dlgSettingsClose->toolTip();
}

// Code lists for the rows; xx has no translation in the resource.
const QStringList de = {u"de"_s};
const QStringList fr = {u"fr"_s};
const QStringList deFr = {u"de"_s, u"fr"_s};
const QStringList deFrEn = {u"de"_s, u"fr"_s, u"en"_s};
const QStringList frPt = {u"fr"_s, u"pt-br"_s};
const QStringList deUnknown = {u"de"_s, u"xx"_s};

// German rows check each kind of control and the texts that must stay as they are;
// German-then-French rows check that a switch translates from the recorded English, so text French
// lacks or blanks shows English, not German; deFrEn checks that English puts every recorded text
// back; frPt checks that Brazilian gets the line French lacks; deUnknown checks that an unknown
// code brings back English.
INSTANTIATE_TEST_SUITE_P(
    Forms, GuiLanguageShown,
    ::testing::Values(
        TShownRow{"GermanFormCaption", de, mainCaption, u"Hauptfenster"_s},
        TShownRow{"GermanButton", de, openButton, u"Öffnen"_s},
        TShownRow{"GermanMenuItem", de, openItem, u"Öffnen"_s},
        TShownRow{"GermanMenuItemHint", de, openItemHint, u"Eine Seite öffnen"_s},
        TShownRow{"GermanDerivedHintFollowsText", de, saveItemHint, u"Speichern"_s},
        TShownRow{"GermanMenuKeepsAmpersand", de, fileMenu, u"&Datei"_s},
        TShownRow{"GermanButtonHint", de, closeHint, u"Fenster schließen"_s},
        TShownRow{"GermanSurroundingSpacesKept", de, spacedLabel, u"  Optionen  "_s},
        TShownRow{"GermanLineBreakInCaption", de, twoLinesLabel, u"Zeile eins\nZeile zwei"_s},
        TShownRow{"GermanLineHoldingItsSpaces", de, copyLabel, u" (Kopie)"_s},
        TShownRow{"GermanInsideRuntimeContainer", de, insideLabel, u"Hallo Welt"_s},
        TShownRow{"GermanGroupBox", de, groupBox, u"Optionen"_s},
        TShownRow{"GermanCheckBox", de, checkBox, u"Rechtschreibprüfung einschalten"_s},
        TShownRow{"GermanRadioButton", de, radioButton, u"Hallo Welt"_s},
        TShownRow{"GermanToolButton", de, toolButton, u"Speichern"_s},
        TShownRow{"GermanListItems", de, listItems, u"Apfel|Banane|Kirsche"_s},
        TShownRow{"GermanComboItems", de, comboItems, u"Apfel|Kirsche"_s},
        TShownRow{"GermanMemoLines", de, notes, u"Erste Zeile\nZweite Zeile"_s},
        TShownRow{"GermanRichMemoLines", de, richNotes, u"Hallo Welt"_s},
        TShownRow{"GermanTabPage", de, tabPage, u"Allgemein"_s},
        TShownRow{"GermanFileDialogTitle", de, dialogTitle, u"Seite wählen"_s},
        TShownRow{"GermanFileDialogFilters", de, dialogFilters,
                  u"Webseiten (*.htm *.html)|Alle Dateien (*)"_s},
        TShownRow{"GermanOwnFilterFormFilters", de, saveDialogFilters,
                  u"Webseiten (*.htm *.html)|Alle Dateien (*)"_s},
        TShownRow{"GermanOwnFilterFormKept", de, saveDialogOwnFilter,
                  u"Webseiten|*.htm;*.html|Alle Dateien|*.*"_s},
        TShownRow{"GermanSecondForm", de, settingsCaption, u"Einstellungen"_s},
        TShownRow{"GermanLegacyCodePageLine", de, settingsClose, u"Schließen"_s},
        TShownRow{"GermanSecondFormHint", de, settingsCloseHint, u"Fenster schließen"_s},
        TShownRow{"GermanPlaceholderMemoUntouched", de, placeholder, u"memPlaceholder"_s},
        TShownRow{"GermanCaptionEqualToNameUntouched", de, buttonNamedByItself, u"btnNamed"_s},
        TShownRow{"GermanXLabelKeepsText", de, xLabel, u"Open"_s},
        TShownRow{"GermanOutLabelKeepsText", de, outLabel, u"Open"_s},
        TShownRow{"GermanXMemoKeepsText", de, xMemo, u"First line"_s},
        TShownRow{"FrenchLineOfSpacesKeepsEnglish", fr, blankLabel, u"Blank in French"_s},
        TShownRow{"GermanThenFrenchButton", deFr, openButton, u"Ouvrir"_s},
        TShownRow{"GermanThenFrenchMissingLineShowsEnglish", deFr, lastLabel, u"Not in French"_s},
        TShownRow{"GermanThenFrenchSpacesLineShowsEnglish", deFr, blankLabel, u"Blank in French"_s},
        TShownRow{"GermanThenFrenchMemo", deFr, notes, u"Première ligne\nDeuxième ligne"_s},
        TShownRow{"GermanThenFrenchListItems", deFr, listItems, u"Pomme|Banane|Cerise"_s},
        TShownRow{"GermanThenFrenchDerivedHint", deFr, saveItemHint, u"Enregistrer"_s},
        TShownRow{"GermanThenFrenchFilters", deFr, dialogFilters,
                  u"Pages web (*.htm *.html)|Tous les fichiers (*)"_s},
        TShownRow{"GermanThenFrenchXLabel", deFr, xLabel, u"Open"_s},
        TShownRow{"BackToEnglishFormCaption", deFrEn, mainCaption, u"Main window"_s},
        TShownRow{"BackToEnglishButton", deFrEn, openButton, u"Open"_s},
        TShownRow{"BackToEnglishMenuItemHint", deFrEn, openItemHint, u"Open a page"_s},
        TShownRow{"BackToEnglishDerivedHint", deFrEn, saveItemHint, u"Save"_s},
        TShownRow{"BackToEnglishSpaces", deFrEn, spacedLabel, u"  Options  "_s},
        TShownRow{"BackToEnglishLineBreak", deFrEn, twoLinesLabel, u"Line one\nLine two"_s},
        TShownRow{"BackToEnglishMemo", deFrEn, notes, u"First line\nSecond line"_s},
        TShownRow{"BackToEnglishListItems", deFrEn, listItems, u"Apple|Banana|Cherry"_s},
        TShownRow{"BackToEnglishComboItems", deFrEn, comboItems, u"Apple|Cherry"_s},
        TShownRow{"BackToEnglishTabPage", deFrEn, tabPage, u"General"_s},
        TShownRow{"BackToEnglishFileDialogTitle", deFrEn, dialogTitle, u"Choose a page"_s},
        TShownRow{"BackToEnglishFilters", deFrEn, dialogFilters,
                  u"Web pages (*.htm *.html)|All files (*)"_s},
        TShownRow{"BackToEnglishOwnFilterFormFilters", deFrEn, saveDialogFilters,
                  u"Web pages (*.htm *.html)|All files (*)"_s},
        TShownRow{"BackToEnglishOwnFilterFormKept", deFrEn, saveDialogOwnFilter,
                  u"Web pages|*.htm;*.html|All files|*.*"_s},
        TShownRow{"BackToEnglishSecondForm", deFrEn, settingsClose, u"Close"_s},
        TShownRow{"BrazilianAfterShortFrenchHasItsLastLine", frPt, lastLabel, u"Não em francês"_s},
        TShownRow{"UnknownLanguageAfterGermanShowsEnglish", deUnknown, openButton, u"Open"_s},
        TShownRow{"UnknownLanguageAfterGermanMemo", deUnknown, notes,
                  u"First line\nSecond line"_s}),
    tltest::TRowName());

// An unknown code reports en and leaves no target lines, even right after German.
TEST_F(GuiLanguage, UnknownLanguageLeavesEnglishAsTheCurrentLanguage)
{
    switchTo(deUnknown);
    EXPECT_EQ(language->currentLangCode(), u"en"_s);
    EXPECT_TRUE(language->tgtLines().isEmpty());
}

// After going to German and back, a new text must show as the hint, so the switch back must not
// leave a tooltip set on the item.
TEST_F(GuiLanguage, DerivedHintStillFollowsTheTextAfterARoundTrip)
{
    switchTo({u"de"_s, u"en"_s});
    forms.mnuSave->setText(u"Save as"_s);
    EXPECT_EQ(forms.mnuSave->toolTip(), u"Save as"_s);
}

// english is put into the memo, german must show after switching to German, restored after
// switching back to English.
struct TMemoRow
{
    const char *name;
    QString english;
    QString german;
    QString restored;
};

using GuiLanguageMemo = GuiLanguageTable<TMemoRow>;

TEST_P(GuiLanguageMemo, LinesTranslatedAndRestored)
{
    // A window made after the fixture's forms and after the language; the switch must still find
    // it and translate its memo.
    QMainWindow frmMemo;
    frmMemo.setObjectName(u"frmMemo"_s);
    auto *memText = named<QPlainTextEdit>(&frmMemo, u"memText"_s);
    memText->setPlainText(GetParam().english);

    switchTo({u"de"_s});
    EXPECT_EQ(memText->toPlainText(), GetParam().german);
    switchTo({u"en"_s});
    EXPECT_EQ(memText->toPlainText(), GetParam().restored);
}

// count lines alternating a and b, starting with a: ("x", "y", 3) gives "x\ny\nx".
QString repeatedLines(const QString &a, const QString &b, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(i % 2 ? b : a);
    return lines.join(u'\n');
}

// Sixty lines check a long memo line by line; an empty line inside survives both ways; trailing
// empty lines still show in German but are gone once English is put back.
INSTANTIATE_TEST_SUITE_P(
    Memos, GuiLanguageMemo,
    ::testing::Values(TMemoRow{"SixtyLines", repeatedLines(u"Apple"_s, u"Cherry"_s, 60),
                               repeatedLines(u"Apfel"_s, u"Kirsche"_s, 60),
                               repeatedLines(u"Apple"_s, u"Cherry"_s, 60)},
                      TMemoRow{"EmptyLineInside", u"First line\n\nSecond line"_s,
                               u"Erste Zeile\n\nZweite Zeile"_s, u"First line\n\nSecond line"_s},
                      TMemoRow{"TrailingEmptyLinesDropped", u"First line\n\n"_s,
                               u"Erste Zeile\n\n"_s, u"First line"_s}),
    tltest::TRowName());

// --- Translate -----------------------------------------------------------------------------------

struct TTranslateRow
{
    const char *name;
    QString code;
    QString text;
    QString expected;
};

using GuiLanguageTranslate = GuiLanguageTable<TTranslateRow>;

// Switches first, so Translate answers in that language.
TEST_P(GuiLanguageTranslate, Text)
{
    language->SwitchGuiLanguage(GetParam().code, false);
    EXPECT_EQ(language->Translate(GetParam().text), GetParam().expected);
}

// In these strings "\\r" is a backslash and an r, which Translate turns into a line feed whatever
// the language and whether or not the text is known; lookup ignores letter case and surrounding
// white space, which is put back around the translation, so "  Open  " gives "  Öffnen  " and "
// (copy)" gives " (Kopie)" with a single space.
INSTANTIATE_TEST_SUITE_P(
    Lines, GuiLanguageTranslate,
    ::testing::Values(
        TTranslateRow{"ExactLine", u"de"_s, u"Open"_s, u"Öffnen"_s},
        TTranslateRow{"LetterCaseIgnored", u"de"_s, u"OPEN"_s, u"Öffnen"_s},
        TTranslateRow{"SurroundingSpacesKept", u"de"_s, u"  Open  "_s, u"  Öffnen  "_s},
        TTranslateRow{"TabAndLineFeedKept", u"de"_s, u"\tOpen\n"_s, u"\tÖffnen\n"_s},
        TTranslateRow{"LineHoldingItsSpacesNotDoubled", u"de"_s, u" (copy)"_s, u" (Kopie)"_s},
        TTranslateRow{"AmpersandsKept", u"de"_s, u"&File"_s, u"&Datei"_s},
        TTranslateRow{"EscapedBreakBecomesLineFeed", u"de"_s, u"Line one\\rLine two"_s,
                      u"Zeile eins\nZeile zwei"_s},
        TTranslateRow{"UnknownTextKeptWithBreaks", u"de"_s, u"Not known\\rat all"_s,
                      u"Not known\nat all"_s},
        TTranslateRow{"EmptyText", u"de"_s, QString(), QString()},
        TTranslateRow{"OnlySpaces", u"de"_s, u"   "_s, u"   "_s},
        TTranslateRow{"TranslatedToSpacesKeepsEnglish", u"fr"_s, u"Blank in French"_s,
                      u"Blank in French"_s},
        TTranslateRow{"MissingLineKeepsEnglish", u"fr"_s, u"Not in French"_s, u"Not in French"_s},
        TTranslateRow{"EnglishUnchanged", u"en"_s, u"Open"_s, u"Open"_s},
        TTranslateRow{"EnglishStillBreaksLines", u"en"_s, u"a\\rb"_s, u"a\nb"_s}),
    tltest::TRowName());

// With no language registered, the free Translate still turns the escaped break into a line feed.
TEST(GuiLanguageGlobal, TranslateWithoutRegisteredLanguageOnlyBreaksLines)
{
    tl::SetGuiLanguage(nullptr);
    EXPECT_EQ(tl::Translate(u"Open\\rnow"_s), u"Open\nnow"_s);
}

TEST_F(GuiLanguage, GlobalTranslateForwardsToTheRegisteredLanguage)
{
    tl::SetGuiLanguage(language.get());
    language->SwitchGuiLanguage(u"de"_s, false);
    EXPECT_EQ(tl::Translate(u"Open"_s), u"Öffnen"_s);
    // Destroying the registered language must clear the registration, after which the free
    // Translate answers the text unchanged.
    language.reset();
    EXPECT_EQ(tl::GuiLanguage(), nullptr);
    EXPECT_EQ(tl::Translate(u"Open"_s), u"Open"_s);
}

// --- Interface translation files -----------------------------------------------------------------

class GuiLanguageFile : public GuiLanguage
{
protected:
    // Writes into this fixture's own temporary folder; a failed write is a failure of the test.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        return tltest::writeFile(dir.filePath(name), content);
    }

    // Removed with the test, together with every file written into it.
    QTemporaryDir dir;
};

TEST_F(GuiLanguageFile, SwitchesToTheFileAtOnce)
{
    // A UTF-8 file with a byte-order mark, CRLF lines, quoted fields holding a comma and doubled
    // quotes, and a last line that is not valid UTF-8; every line is expected to come out as the
    // German checked below.
    const QString path = writeFile(u"gui-de.csv"_s, "\xEF\xBB\xBF"
                                                    "Open,\xC3\x96"
                                                    "ffnen\r\n"
                                                    "\"Hello world\",\"Hallo, Welt\"\r\n"
                                                    "Brand new,Ganz neu\r\n"
                                                    "\"Say \"\"hi\"\"\",\"Sag \"\"hallo\"\"\"\r\n"
                                                    "Close,Schlie\xDF"
                                                    "en\r\n");
    language->SwitchGuiLanguage(path, false);

    EXPECT_EQ(forms.btnOpen->text(), u"Öffnen"_s);
    EXPECT_EQ(forms.mnuOpen->text(), u"Öffnen"_s);
    EXPECT_EQ(forms.labHello->text(), u"Hallo, Welt"_s);
    EXPECT_EQ(forms.btnClose->text(), u"Schließen"_s);
    // A text the file lacks keeps its English.
    EXPECT_EQ(forms.chkSpell->text(), u"Enable spell check"_s);
    // Controls whose names start with x keep their text with a file too.
    EXPECT_EQ(forms.xlabFile->text(), u"Open"_s);
    EXPECT_EQ(language->Translate(u"Brand new"_s), u"Ganz neu"_s);
    EXPECT_EQ(language->Translate(u"Say \"hi\""_s), u"Sag \"hallo\""_s);
    // With a file the current code is the file's path.
    EXPECT_EQ(language->currentLangCode(), path);
    EXPECT_FALSE(remembered());

    // Back to English puts every recorded text back, file or not.
    language->SwitchGuiLanguage(u"en"_s, false);
    EXPECT_EQ(forms.btnOpen->text(), u"Open"_s);
    EXPECT_EQ(forms.labHello->text(), u"Hello world"_s);
}

TEST_F(GuiLanguageFile, FileAfterGermanStartsFromEnglish)
{
    // After German, the file's single line applies to the English texts: a text it lacks shows
    // English, not German.
    const QString path = writeFile(u"gui.csv"_s, "Open,Auf\r\n");
    switchTo({u"de"_s, path});
    EXPECT_EQ(forms.btnOpen->text(), u"Auf"_s);
    EXPECT_EQ(forms.chkSpell->text(), u"Enable spell check"_s);
}

TEST_F(GuiLanguageFile, BareCodeIsNeverReadAsAFile)
{
    // A file named exactly like the code, in what becomes the current folder; switching to de must
    // still use the resource.
    writeFile(u"de"_s, "Open,Falsch\r\n");
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    language->SwitchGuiLanguage(u"de"_s, false);
    // Restored before the expectation, so later tests do not run from the temporary folder.
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(forms.btnOpen->text(), u"Öffnen"_s);
}

TEST_F(GuiLanguageFile, MissingFileLeavesEnglish)
{
    // remember is true, yet a missing file neither switches nor is remembered.
    language->SwitchGuiLanguage(dir.filePath(u"missing.csv"_s), true);
    EXPECT_EQ(forms.btnOpen->text(), u"Open"_s);
    EXPECT_EQ(language->currentLangCode(), u"en"_s);
    EXPECT_FALSE(remembered());
}

// --- File-dialog filters
// ---------------------------------------------------------------------------

struct TFilterRow
{
    const char *name;
    QString filter;
    QStringList expected;
};

using QtNameFilters = ::testing::TestWithParam<TFilterRow>;

TEST_P(QtNameFilters, OfFilter)
{
    EXPECT_EQ(TGuiLanguage::QtNameFilters(GetParam().filter), GetParam().expected);
}

// Each pair of the pipe form becomes "description (masks)": masks are split at semicolons, trimmed
// and joined by spaces, empty ones dropped, "*.*" becomes "*", and no masks at all give "(*)"; an
// empty filter gives no name filter.
INSTANTIATE_TEST_SUITE_P(
    Filters, QtNameFilters,
    ::testing::Values(TFilterRow{"TwoTypes",
                                 u"Web pages|*.htm;*.html|All files|*.*"_s,
                                 {u"Web pages (*.htm *.html)"_s, u"All files (*)"_s}},
                      TFilterRow{"SpacesAndTrailingSemicolon",
                                 u"Hunspell Dictionaries|*.zip; *.oxt; *.xpi;"_s,
                                 {u"Hunspell Dictionaries (*.zip *.oxt *.xpi)"_s}},
                      TFilterRow{"DescriptionWithoutMasks",
                                 u"Comma Separated Values"_s,
                                 {u"Comma Separated Values (*)"_s}},
                      TFilterRow{"EmptyMasks", u"Anything|"_s, {u"Anything (*)"_s}},
                      TFilterRow{"Empty", QString(), {}}),
    tltest::TRowName());

// --- Remembering the language --------------------------------------------------------------------

enum class TSwitchBy { Code, Name };

struct TRememberRow
{
    const char *name;
    QString preset; // remembered before the switch; null: nothing
    TSwitchBy by;
    // A code or a language name, as by says; expectedCode is the code current after the switch.
    QString argument;
    bool remember;
    QString expectedCode;
    QString expectedRemembered; // null: nothing remembered
};

using GuiLanguageRemember = GuiLanguageTable<TRememberRow>;

TEST_P(GuiLanguageRemember, Switch)
{
    const TRememberRow &row = GetParam();
    // Written straight to the store before the switch, as an earlier session would have left it.
    if (!row.preset.isNull())
        prefs.WriteString(u"Gui"_s, u"Language"_s, row.preset);
    if (row.by == TSwitchBy::Code)
        language->SwitchGuiLanguage(row.argument, row.remember);
    else
        language->SwitchGuiLanguageName(row.argument, row.remember);

    EXPECT_EQ(language->currentLangCode(), row.expectedCode);
    // Both the presence of the entry and its value are checked, so an entry holding an empty code
    // fails.
    EXPECT_EQ(remembered(), !row.expectedRemembered.isNull());
    EXPECT_EQ(rememberedCode(), row.expectedRemembered);
}

// remember only writes a code that was actually switched to: an unknown code or name leaves the
// store as it was; an empty code switches to the remembered one, and a remembered unknown code
// stays written while English shows; a name may be the whole display name or the native part
// alone.
INSTANTIATE_TEST_SUITE_P(
    Prefs, GuiLanguageRemember,
    ::testing::Values(
        TRememberRow{"CodeRemembered", {}, TSwitchBy::Code, u"de"_s, true, u"de"_s, u"de"_s},
        TRememberRow{"CodeNotRemembered", {}, TSwitchBy::Code, u"de"_s, false, u"de"_s, {}},
        TRememberRow{"NotRememberedKeepsEarlier", u"fr"_s, TSwitchBy::Code, u"de"_s, false, u"de"_s,
                     u"fr"_s},
        TRememberRow{"EnglishRemembered", u"fr"_s, TSwitchBy::Code, u"en"_s, true, u"en"_s,
                     u"en"_s},
        TRememberRow{"UnknownNotRemembered", {}, TSwitchBy::Code, u"xx"_s, true, u"en"_s, {}},
        TRememberRow{"UnknownKeepsEarlier", u"fr"_s, TSwitchBy::Code, u"xx"_s, true, u"en"_s,
                     u"fr"_s},
        TRememberRow{"EmptyCodeTakesRemembered", u"fr"_s, TSwitchBy::Code, QString(), true, u"fr"_s,
                     u"fr"_s},
        TRememberRow{"EmptyCodeRememberedUnknown", u"xx"_s, TSwitchBy::Code, QString(), true,
                     u"en"_s, u"xx"_s},
        TRememberRow{
            "ByDisplayName", {}, TSwitchBy::Name, u"German, Deutsch"_s, true, u"de"_s, u"de"_s},
        TRememberRow{"ByNativeName", {}, TSwitchBy::Name, u"Deutsch"_s, true, u"de"_s, u"de"_s},
        TRememberRow{"ByNameWithRegion",
                     {},
                     TSwitchBy::Name,
                     u"Portuguese, Português (Brazil)"_s,
                     true,
                     u"pt-br"_s,
                     u"pt-br"_s},
        TRememberRow{"ByUnknownName", {}, TSwitchBy::Name, u"Klingon"_s, true, u"en"_s, {}}),
    tltest::TRowName());

// Beyond the code, the forms must show the remembered language after an empty code.
TEST_F(GuiLanguage, EmptyCodeShowsTheRememberedLanguage)
{
    prefs.WriteString(u"Gui"_s, u"Language"_s, u"fr"_s);
    language->SwitchGuiLanguage(QString(), false);
    EXPECT_EQ(forms.btnOpen->text(), u"Ouvrir"_s);
}

// --- The system language -------------------------------------------------------------------------

struct TLocaleRow
{
    const char *name;
    const char *locale;
    QString expected;
};

using SystemLanguageName = ::testing::TestWithParam<TLocaleRow>;

TEST_P(SystemLanguageName, OfLocale)
{
    // Built from a name such as "de_CH"; "C" gives Qt's C locale.
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    EXPECT_EQ(TGuiLanguage::SystemLanguageName(locale), GetParam().expected);
}

// Only the language counts, except for Brazilian, which keeps its region; several languages come
// back under older English names, and Serbian and the C locale have no name at all.
INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguageName,
    ::testing::Values(TLocaleRow{"Swedish", "sv_SE", u"Swedish"_s},
                      TLocaleRow{"SwissGerman", "de_CH", u"German"_s},
                      TLocaleRow{"BritishEnglish", "en_GB", u"English"_s},
                      TLocaleRow{"Brazilian", "pt_BR", u"Portuguese (Brazil)"_s},
                      TLocaleRow{"EuropeanPortuguese", "pt_PT", u"Portuguese"_s},
                      TLocaleRow{"Bokmal", "nb_NO", u"Norwegian"_s},
                      TLocaleRow{"Nynorsk", "nn_NO", u"Norwegian"_s},
                      TLocaleRow{"Persian", "fa_IR", u"Farsi"_s},
                      TLocaleRow{"Azerbaijani", "az_AZ", u"Azeri"_s},
                      TLocaleRow{"Macedonian", "mk_MK", u"FYRO Macedonian"_s},
                      TLocaleRow{"Irish", "ga_IE", u"Gaelic"_s},
                      TLocaleRow{"Kyrgyz", "ky_KG", u"Kyrgyz (Cyrillic)"_s},
                      TLocaleRow{"NorthernSami", "se_NO", u"Sami Lappish"_s},
                      TLocaleRow{"Frisian", "fy_NL", u"Frisian"_s},
                      TLocaleRow{"Serbian", "sr_RS", QString()},
                      TLocaleRow{"CLocale", "C", QString()}),
    tltest::TRowName());

// lcAll and lang go into the environment before the child starts; expectedCode is the language the
// child must show.
struct TSystemRow
{
    const char *name;
    const char *lcAll; // null: unset
    const char *lang;
    const char *expectedCode;
};

using GuiLanguageSystem = GuiLanguageTable<TSystemRow>;

// Qt reads the user's locale once per process, so each locale runs in a fresh child process.
TEST_P(GuiLanguageSystem, StartsInTheSystemLanguageWithoutRememberingIt)
{
    const TSystemRow &row = GetParam();
    // The threadsafe style runs the child by executing the test program again, so the child's Qt
    // reads the locale from the environment set below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Cleared so that only LC_ALL and LANG decide the locale, LC_ALL first when set.
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    if (row.lcAll)
        qputenv("LC_ALL", row.lcAll);
    else
        qunsetenv("LC_ALL");
    qputenv("LANG", row.lang);

    // The child prints its code and its remembered code; an empty remembered code shows that the
    // system language was not written although remember was true.
    const std::string nothingRemembered = std::string("code=") + row.expectedCode + " remembered=;";
    EXPECT_EXIT(
        {
            language->SwitchGuiLanguage(QString(), true);
            std::fprintf(stderr, "code=%s remembered=%s;\n",
                         language->currentLangCode().toUtf8().constData(),
                         rememberedCode().toUtf8().constData());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), nothingRemembered);
}

// A locale whose language has no translation, such as Swedish or European Portuguese, stays
// English; with both set, LC_ALL wins over LANG.
INSTANTIATE_TEST_SUITE_P(
    Locales, GuiLanguageSystem,
    ::testing::Values(TSystemRow{"SwedishStaysEnglish", nullptr, "sv_SE.UTF-8", "en"},
                      TSystemRow{"German", nullptr, "de_DE.UTF-8", "de"},
                      TSystemRow{"Brazilian", nullptr, "pt_BR.UTF-8", "pt-br"},
                      TSystemRow{"EuropeanPortugueseStaysEnglish", nullptr, "pt_PT.UTF-8", "en"},
                      TSystemRow{"CLocaleStaysEnglish", nullptr, "C", "en"},
                      TSystemRow{"LcAllBeatsLang", "de_DE.UTF-8", "sv_SE.UTF-8", "de"}),
    tltest::TRowName());

// --- Language lists, menu and drop-down list -----------------------------------------------------

const QStringList availableLanguages = {english, french, german, brazilian};

// The list is sorted by name with English added, and whatever it held before is gone.
TEST_F(GuiLanguage, AvailableLanguagesAreSortedWithEnglishAndWithoutDuplicates)
{
    QStringList names{u"left over"_s};
    language->ListAvailableGuiLanguages(names);
    EXPECT_EQ(names, availableLanguages);
}

TEST_F(GuiLanguage, WithoutTheResourceOnlyEnglishIsAvailable)
{
    // A name that finds no resource.
    language->setLanguageFile(u"no-such-resource"_s);
    QStringList names;
    language->ListAvailableGuiLanguages(names);
    EXPECT_EQ(names, QStringList{english});
    // remember is true, but a language that cannot be shown is neither shown nor written.
    language->SwitchGuiLanguage(u"de"_s, true);
    EXPECT_EQ(forms.btnOpen->text(), u"Open"_s);
    EXPECT_EQ(language->currentLangCode(), u"en"_s);
    EXPECT_FALSE(remembered());
}

// The texts of a menu's checked items, in menu order.
QStringList checkedItems(const QMenu *menu)
{
    QStringList checked;
    for (const QAction *a : menu->actions())
        if (a->isChecked())
            checked.append(a->text());
    return checked;
}

TEST_F(GuiLanguage, MenuHasOneRadioItemPerLanguage)
{
    // Fills the empty View menu with one item per available language; 1 is the group index the
    // items carry.
    language->GuiLanguagesToMenu(forms.mnuView, 1);

    const QList<QAction *> items = forms.mnuView->actions();
    ASSERT_EQ(items.size(), availableLanguages.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->text(), availableLanguages[i]);
        // Items are named mnuLanguage0, mnuLanguage1 and so on, in list order.
        EXPECT_EQ(items[i]->objectName(), u"mnuLanguage"_s + QString::number(i));
        EXPECT_TRUE(items[i]->isCheckable());
        EXPECT_EQ(items[i]->property(TGuiLanguage::groupIndexProperty).toInt(), 1);
        ASSERT_NE(items[i]->actionGroup(), nullptr);
        EXPECT_TRUE(items[i]->actionGroup()->isExclusive());
        EXPECT_EQ(items[i]->actionGroup(), items[0]->actionGroup());
    }
    EXPECT_EQ(language->languageMenu(), forms.mnuView);
    // Nothing is checked until a switch.
    EXPECT_TRUE(checkedItems(forms.mnuView).isEmpty());
}

TEST_F(GuiLanguage, SwitchChecksTheLanguageItem)
{
    language->GuiLanguagesToMenu(forms.mnuView, 1);
    language->SwitchGuiLanguage(u"de"_s, false);
    EXPECT_EQ(checkedItems(forms.mnuView), QStringList{german});
    // An unknown code shows English, and the English item becomes the checked one.
    language->SwitchGuiLanguage(u"xx"_s, false);
    EXPECT_EQ(checkedItems(forms.mnuView), QStringList{english});
}

TEST_F(GuiLanguage, ItemsOfGroupZeroAreNotChecked)
{
    // With group index 0 a switch checks no item.
    language->GuiLanguagesToMenu(forms.mnuView, 0);
    language->SwitchGuiLanguage(u"de"_s, false);
    EXPECT_TRUE(checkedItems(forms.mnuView).isEmpty());
}

TEST_F(GuiLanguage, ClickOnAMenuItemSwitchesAndRemembers)
{
    language->GuiLanguagesToMenu(forms.mnuView, 1);
    language->SwitchGuiLanguage(u"de"_s, false);

    const QList<QAction *> items = forms.mnuView->actions();
    const auto frenchItem = std::find_if(items.begin(), items.end(),
                                         [](const QAction *a) { return a->text() == french; });
    ASSERT_NE(frenchItem, items.end());
    // The click goes to the shown menu, so the menu is opened and waited for first.
    forms.mnuView->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.mnuView));
    QTest::mouseClick(forms.mnuView, Qt::LeftButton, {},
                      forms.mnuView->actionGeometry(*frenchItem).center());

    // Unlike switchTo, a click on an item also remembers the language.
    EXPECT_EQ(language->currentLangCode(), u"fr"_s);
    EXPECT_EQ(rememberedCode(), u"fr"_s);
    EXPECT_EQ(forms.btnOpen->text(), u"Ouvrir"_s);
    EXPECT_EQ(checkedItems(forms.mnuView), QStringList{french});
}

TEST_F(GuiLanguage, ClickHandlerIgnoresWhatIsNotAMenuItem)
{
    QLabel notAnItem(u"German, Deutsch"_s);
    // An object that is not one of the menu's items is ignored, even when its text names a
    // language.
    language->MnuGuiLanguageClick(&notAnItem);
    EXPECT_EQ(language->currentLangCode(), u"en"_s);
    EXPECT_FALSE(remembered());
}

struct TComboRow
{
    const char *name;
    QString remembered; // null: nothing
    QString selected;
};

using GuiLanguageCombo = GuiLanguageTable<TComboRow>;

// The drop-down list is cleared and filled with the available languages, and the remembered
// language is selected; with none, or with a code that has no translation, English is.
TEST_P(GuiLanguageCombo, SelectsTheRememberedLanguage)
{
    if (!GetParam().remembered.isNull())
        prefs.WriteString(u"Gui"_s, u"Language"_s, GetParam().remembered);
    QComboBox cbxLanguage;
    cbxLanguage.addItem(u"left over"_s);
    language->GuiLanguagesToComboBox(&cbxLanguage);
    EXPECT_EQ(itemsOf(&cbxLanguage), availableLanguages);
    EXPECT_EQ(cbxLanguage.currentText(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Prefs, GuiLanguageCombo,
                         ::testing::Values(TComboRow{"NothingRemembered", {}, english},
                                           TComboRow{"French", u"fr"_s, french},
                                           TComboRow{"Brazilian", u"pt-br"_s, brazilian},
                                           TComboRow{"UnknownCode", u"xx"_s, english},
                                           TComboRow{"LanguageWithoutTranslation", u"sv"_s,
                                                     english}),
                         tltest::TRowName());

// --- Callback ------------------------------------------------------------------------------------

TEST_F(GuiLanguage, CallbackRunsAfterEverySwitchWithTheFormsTranslated)
{
    QStringList seen;
    language->SetCallback(
        [&] { seen.append(language->currentLangCode() + u':' + forms.btnOpen->text()); });
    switchTo({u"de"_s, u"xx"_s, u"fr"_s, u"en"_s});
    // Four switches, four calls; the unknown xx is reported as en.
    EXPECT_EQ(seen, (QStringList{u"de:Öffnen"_s, u"en:Open"_s, u"fr:Ouvrir"_s, u"en:Open"_s}));
}

} // namespace
