/*
 * The program's main window: it builds the menus, the status bar, the tabbed central area with the
 * segment editor and its button strip, and the page file dialogs, then connects commands to its
 * own slots and to the signals of the document session and the segment editor. It owns the session
 * and uses the preferences and interface-language objects passed in; the other windows arrive
 * later through setWindows and may each be null. Several wiring objects, built in the constructor
 * with the window, add further behaviour. The start-up work is deferred until the window is first
 * shown and runs only once.
 */
#include "guiMain.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsGeneral.h"
#include "clsGlossary.h"
#include "clsGuiLanguage.h"
#include "clsSegmentEditor.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsWideTextGrid.h"
#include "guiAbout.h"
#include "guiGlossary.h"
#include "guiHtmlError.h"
#include "guiOptionsWiring.h"
#include "guiPrint.h"
#include "guiProgress.h"
#include "guiProjectTools.h"
#include "guiQuickGuide.h"
#include "guiSearchReplace.h"
#include "guiServerWiring.h"
#include "guiUpdateWiring.h"
#include "guiXliffWiring.h"
#include "libAidsMessages.h"
#include "libTranslate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// Also used for the status panel, the examples folder and the help file's name; for example the
// help page is sExeFolder + "/help/transloom.htm".
const QString productName = u"Transloom"_s;
// Time a window manager takes to frame a newly shown window.
constexpr int frameSettleMs = 400;

// A command whose window does not exist in this version: shown, never usable.
QAction *laterItem(QMenu *menu, const QString &name, const QString &caption,
                   const QKeySequence &shortcut = {})
{
    QAction *item = newMenuItem(menu, name, caption, shortcut);
    item->setEnabled(false);
    return item;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void showWindow(QWidget *window)
{
    // Windows that were not supplied are null and are simply skipped.
    if (!window)
        return;
    // Show, raise and activate together, so a window already open behind others comes to the front
    // and takes the focus.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TfrmMain::TfrmMain(TStringIni &userPrefs, TGuiLanguage &guiLanguage, QWidget *parent)
    : QMainWindow(parent), prefs(userPrefs), language(guiLanguage),
      vOwnAsk(std::make_unique<TMessageBoxAsk>())
{
    // The window's own message-box asker is used until setAsk supplies another.
    vAsk = vOwnAsk.get();
    setObjectName(u"frmMain"_s);
    setWindowTitle(productName);
    setWindowIcon(QIcon(programPicture(64)));

    vSession = new TDocumentSession(this);
    QString build;
    Files().GetAppVersion(sAppVersion, build, true);
    QString folder = Files().sExeFolder;
    // Only a trailing slash after other characters is removed: "/opt/app/" becomes "/opt/app",
    // while "/" stays, so paths built later with "/help/" or "/Examples" get no doubled slash.
    if (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    setExeFolder(folder);

    // Menus and controls must exist before connectCommands and connectParts, which connect them.
    createMenus();
    createControls();
    connectCommands();
    connectParts();
    connectRealtime();
    createAids();
    // Each wiring object receives the window and is not kept in a member here.
    new TOptionsWiring(*this);
    // After the options, which hide it.
    new TfrmSearch(*this);
    new TPrintWiring(*this);
    new TUpdateWiring(*this);
    new TServerWiring(*this);
    new TProjectToolsWiring(*this);
    new TXliffWiring(*this, prefs);
    // After the wiring objects, so the minimum width covers the window as they leave it.
    fitMinimumWidth();

    // Removed again in the destructor, so a switch after the window is gone cannot call into it.
    language.SetCallback([this] { languageSwitched(); });
}

TfrmMain::~TfrmMain()
{
    language.SetCallback(nullptr);
    // The glossary window outlives the glossary.
    if (otherWindows.frmGlossary)
        otherWindows.frmGlossary->setGlossary(nullptr);
}

void TfrmMain::setWindows(const TWindows &w)
{
    // Each pointer in the set may be null; every use below checks it.
    otherWindows = w;
    if (otherWindows.frmQuickGuide)
        otherWindows.frmQuickGuide->setMainWindow(this);
    // From here on, page reading asks through the HTML error dialog whenever it meets faulty
    // markup.
    if (otherWindows.dlgHtmlError)
        vSession->document().vHtmlErrorHandler = otherWindows.dlgHtmlError;
    connectAids();
}

void TfrmMain::setAsk(IAsk *ask)
{
    // Passing null brings back the window's own asker, so vAsk is never null and ask() can
    // dereference it.
    vAsk = ask ? ask : vOwnAsk.get();
}

IAsk &TfrmMain::ask() const
{
    return *vAsk;
}

void TfrmMain::setStartup(bool showSplash, const QStringList &arguments)
{
    // Only recorded here; FormShow reads both when the window is first shown.
    bShowSplash = showSplash;
    tsArguments = arguments;
}

void TfrmMain::setExeFolder(const QString &folder)
{
    sExeFolder = folder;
    vSession->setProgramFolder(folder);
}

// --- Building the window -------------------------------------------------------------------------

void TfrmMain::createMenus()
{
    QMenuBar *bar = menuBar();

    // Each menu gets an object name through named(), the name under which the interface-language
    // switcher finds it.
    mnuFile = named(bar->addMenu(u"&File"_s), u"mnuFile"_s);
    MnuOpen = newMenuItem(mnuFile, u"MnuOpen"_s, u"&Open Web Page"_s, QKeySequence(u"Ctrl+O"_s));
    mnuRecent = named(mnuFile->addMenu(u"Open &Recent"_s), u"mnuRecent"_s);
    // One hidden item per recent-file slot, named outMnuRecent0, outMnuRecent1 and so on;
    // connectCommands wires each to RecentClick with its index.
    for (int i = 0; i < TProgramSettings::iRecentCount; ++i) {
        outMnuRecent[i] = newMenuItem(mnuRecent, u"outMnuRecent"_s + QString::number(i), QString());
        outMnuRecent[i]->setVisible(false);
    }
    MnuSave = newMenuItem(mnuFile, u"MnuSave"_s, u"&Save Web Page"_s, QKeySequence(u"Ctrl+S"_s));
    MnuSaveACopy = newMenuItem(mnuFile, u"MnuSaveACopy"_s, u"Save &a copy to..."_s);
    mnuFile->addSeparator();
    mnuProjectManager = laterItem(mnuFile, u"mnuProjectManager"_s, u"&Project Manager..."_s,
                                  QKeySequence(u"Ctrl+L"_s));
    mnuRecover = newMenuItem(mnuFile, u"mnuRecover"_s, u"R&ecover Original"_s);
    mnuPrint = laterItem(mnuFile, u"mnuPrint"_s, u"Pr&int..."_s);
    mnuOptions = laterItem(mnuFile, u"mnuOptions"_s, u"Op&tions..."_s);
    mnuFile->addSeparator();
    mnuExit = newMenuItem(mnuFile, u"mnuExit"_s, u"E&xit"_s);

    mnuEdit = named(bar->addMenu(u"&Edit"_s), u"mnuEdit"_s);
    // Ctrl+U belongs to the target editors, which undo the cell themselves.
    mnuUndoCell = newMenuItem(mnuEdit, u"mnuUndoCell"_s, u"&Undo Cell (Ctrl+U)"_s);
    // "&&" shows as a single "&" in the caption.
    Findtext1 =
        laterItem(mnuEdit, u"Findtext1"_s, u"&Search && Replace..."_s, QKeySequence(u"Ctrl+F"_s));
    mnuSpellCheck =
        laterItem(mnuEdit, u"mnuSpellCheck"_s, u"Spell-&check..."_s, QKeySequence(u"Ctrl+E"_s));
    mnuEdit->addSeparator();
    // Ctrl+Enter also reaches the target editors first, which confirm the row themselves.
    mnuMarkSafeNext = newMenuItem(mnuEdit, u"mnuMarkSafeNext"_s, u"Mark Safe and Go to &Next"_s,
                                  QKeySequence(u"Ctrl+Return"_s));
    // Ctrl+G is the glossary's.
    mnuGotoRow =
        newMenuItem(mnuEdit, u"mnuGotoRow"_s, u"&Go to Row..."_s, QKeySequence(u"Ctrl+J"_s));

    mnuGlossary = named(bar->addMenu(u"&Glossary"_s), u"mnuGlossary"_s);
    // Checkable, so the item shows whether the glossary window is active.
    mnuActivate = newMenuItem(mnuGlossary, u"mnuActivate"_s, u"&Activate"_s);
    mnuActivate->setCheckable(true);
    mnuCopySelected = newMenuItem(mnuGlossary, u"mnuCopySelected"_s, u"&Copy Selected"_s,
                                  QKeySequence(u"Ctrl+Y"_s));
    mnuGlossary->addSeparator();
    mnuGlossaryNew = newMenuItem(mnuGlossary, u"mnuGlossaryNew"_s, u"&New..."_s);
    mnuGlossaryOpen =
        newMenuItem(mnuGlossary, u"mnuGlossaryOpen"_s, u"&Open..."_s, QKeySequence(u"Ctrl+G"_s));
    mnuMerge = newMenuItem(mnuGlossary, u"mnuMerge"_s, u"&Merge..."_s);

    mnuMemory = named(bar->addMenu(u"&Memory"_s), u"mnuMemory"_s);
    mnuApply = newMenuItem(mnuMemory, u"mnuApply"_s, u"&Apply"_s);
    mnuUpdateBlue = newMenuItem(mnuMemory, u"mnuUpdateBlue"_s, u"&Update (Blue)"_s);
    mnuMemory->addSeparator();
    mnuMemoryNew = newMenuItem(mnuMemory, u"mnuMemoryNew"_s, u"&New..."_s);
    mnuMemoryOpen =
        newMenuItem(mnuMemory, u"mnuMemoryOpen"_s, u"&Open..."_s, QKeySequence(u"Ctrl+M"_s));
    mnuMemory->addSeparator();
    mnuImportTmx = newMenuItem(mnuMemory, u"mnuImportTmx"_s, u"&Import TMX..."_s);
    mnuExportTmx = newMenuItem(mnuMemory, u"mnuExportTmx"_s, u"&Export TMX..."_s);

    mnuView = named(bar->addMenu(u"&View"_s), u"mnuView"_s);
    mnuStandardTable = newMenuItem(mnuView, u"mnuStandardTable"_s, u"&Standard Table Editor"_s,
                                   QKeySequence(u"Ctrl+T"_s));
    mnuRealtime =
        newMenuItem(mnuView, u"mnuRealtime"_s, u"&Realtime Browser"_s, QKeySequence(u"Ctrl+R"_s));
    mnuOffline = newMenuItem(mnuView, u"mnuOffline"_s, u"Set &Browser Offline"_s);
    mnuView->addSeparator();

    mnuTools = named(bar->addMenu(u"&Tools"_s), u"mnuTools"_s);
    mnuWordCount = laterItem(mnuTools, u"mnuWordCount"_s, u"&Project Word Count..."_s);
    mnuConverter = laterItem(mnuTools, u"mnuConverter"_s, u"&Encoding / Charset Converter..."_s);

    mnuHelp = named(bar->addMenu(u"&Help"_s), u"mnuHelp"_s);
    mnuQuickGuide = newMenuItem(mnuHelp, u"mnuQuickGuide"_s, u"&Quick Guide..."_s);
    MnuUsing =
        newMenuItem(mnuHelp, u"MnuUsing"_s, u"&Transloom Help"_s, QKeySequence(u"Ctrl+F1"_s));
    mnuHelpdesk = newMenuItem(mnuHelp, u"mnuHelpdesk"_s, u"&Online Helpdesk..."_s);
    mnuWebSite = newMenuItem(mnuHelp, u"mnuWebSite"_s, u"&Visit Quillmarsh Web Site"_s);
    mnuCheckUpdates = laterItem(mnuHelp, u"mnuCheckUpdates"_s, u"&Check for Updates"_s);
    mnuHelp->addSeparator();
    mnuAbout = newMenuItem(mnuHelp, u"mnuAbout"_s, u"&About..."_s);
}

void TfrmMain::createControls()
{
    // Three panels: a fixed 161 px product label, a hint panel that takes the spare width, and a
    // permanent progress panel on the right.
    xbarStatus = named(new QStatusBar(this), u"xbarStatus"_s);
    setStatusBar(xbarStatus);
    outPanel0 = named(new QLabel(u" "_s + productName, xbarStatus), u"outPanel0"_s);
    outPanel0->setFixedWidth(161);
    outPanel1 = named(new QLabel(xbarStatus), u"outPanel1"_s);
    outPanel1->setMinimumWidth(50);
    outPanel1->setTextFormat(Qt::PlainText);
    xbarStatus->addWidget(outPanel0);
    xbarStatus->addWidget(outPanel1, 1);
    outPanelProgress = named(new QLabel(xbarStatus), u"outPanelProgress"_s);
    outPanelProgress->setTextFormat(Qt::PlainText);
    // The status bar's texts may be cut in a narrow window; the buttons' captions may not.
    outPanelProgress->setMinimumWidth(1);
    xbarStatus->addPermanentWidget(outPanelProgress);

    auto *central = named(new QWidget(this), u"panMain"_s);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(8, 8, 8, 8);
    PageControl1 = named(new QTabWidget(central), u"PageControl1"_s);
    centralLayout->addWidget(PageControl1);
    setCentralWidget(central);

    tabWebPageEditor = named(new QWidget, u"tabWebPageEditor"_s);
    tabScriptEditor = named(new QWidget, u"tabScriptEditor"_s);
    tabGlossaryEditor = named(new QWidget, u"tabGlossaryEditor"_s);
    xtabCatalogueToPrinter = named(new QWidget, u"xtabCatalogueToPrinter"_s);
    PageControl1->addTab(tabWebPageEditor, u"Web Page Editor"_s);
    PageControl1->addTab(tabScriptEditor, u"Script Editor"_s);
    PageControl1->addTab(tabGlossaryEditor, u"Glossary Editor"_s);
    PageControl1->addTab(xtabCatalogueToPrinter, u"CatalogueToPrinter"_s);
    // Only the editor is ever shown; the other pages hold grids for later windows.
    for (int i = 1; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);

    // The editor page: the segment editor above the buttons.
    auto *pageLayout = new QVBoxLayout(tabWebPageEditor);
    pageLayout->setContentsMargins(4, 4, 4, 0);
    pageLayout->setSpacing(0);
    // The segment editor works directly on the session's document.
    vSegmentEditor = new TSegmentEditor(vSession->document(), tabWebPageEditor);
    pageLayout->addWidget(vSegmentEditor, 1);

    auto *strip = named(new QWidget(tabWebPageEditor), u"panButtons"_s);
    // Fixed at 40 px, with 6 px above and below the buttons.
    strip->setFixedHeight(40);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 6, 0, 6);
    btnPreviewO = newButton(strip, u"btnPreviewO"_s, u"View Original &Page"_s);
    btnOpen = newButton(strip, u"btnOpen"_s, u"&Open"_s);
    btnSaveOnly = newButton(strip, u"btnSaveOnly"_s, u"&Save"_s);
    btnSaveAndPreview =
        newButton(strip, u"btnSaveAndPreview"_s, u"S&ave && Preview Translated Page"_s);
    btnPreviewT = newButton(strip, u"btnPreviewT"_s, u"Preview Translated Page"_s);
    // Created hidden; the strip starts with only the other four buttons visible.
    btnPreviewT->hide();
    stripLayout->addWidget(btnPreviewO);
    stripLayout->addStretch(1);
    stripLayout->addWidget(btnOpen);
    stripLayout->addWidget(btnSaveOnly);
    stripLayout->addWidget(btnSaveAndPreview);
    stripLayout->addWidget(btnPreviewT);
    pageLayout->addWidget(strip);

    // Hidden pages: the script page and the print grids of later windows.
    tgScript = named(new TWideTextGrid(tabScriptEditor), u"tgScript"_s);
    tgScript->SetColCount(2);
    tgScript->SetFixedCols(1);
    tgScript->SetEditColor(QColor(0xFE, 0xFE, 0xEF));
    tgScript->SetEditColorUse(true);
    QPalette scriptPalette = tgScript->palette();
    scriptPalette.setColor(QPalette::Base, QColor(0xEF, 0xEF, 0xF3));
    tgScript->setPalette(scriptPalette);
    chkScriptEdit =
        named(new QCheckBox(u"Enable script editing"_s, tabScriptEditor), u"chkScriptEdit"_s);
    auto *scriptLayout = new QVBoxLayout(tabScriptEditor);
    scriptLayout->addWidget(tgScript, 1);
    scriptLayout->addWidget(chkScriptEdit);
    stGlossary = named(new TStringGrid(tabGlossaryEditor), u"stGlossary"_s);
    auto *glossaryLayout = new QVBoxLayout(tabGlossaryEditor);
    glossaryLayout->addWidget(stGlossary);
    stCatalogue = named(new TStringGrid(xtabCatalogueToPrinter), u"stCatalogue"_s);
    auto *catalogueLayout = new QVBoxLayout(xtabCatalogueToPrinter);
    catalogueLayout->addWidget(stCatalogue);
    InitGrids();

    // File dialogs are components of the window, so their titles and filters are translated.
    dlgOpen = named(new QFileDialog(this), u"dlgOpen"_s);
    dlgOpen->setWindowTitle(u"Open HTML web page..."_s);
    const QString openFilter =
        u"Web pages HTML PHP ASP XML|*.htm;*.html;*.php;*.xml;*.asp;|Help Contents and Index "
        u"HHC HHK|*.hhc;*.hhk|Comma Separated Values CSV|*.csv;|All Files|*.*;"_s;
    dlgOpen->setProperty(TGuiLanguage::filterProperty, openFilter);
    dlgOpen->setNameFilters(TGuiLanguage::QtNameFilters(openFilter));
    dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen->setFileMode(QFileDialog::ExistingFile);
    dlgOpen->setDefaultSuffix(u"htm"_s);

    dlgSaveCopy = named(new QFileDialog(this), u"dlgSaveCopy"_s);
    dlgSaveCopy->setWindowTitle(u"Save a copy of web page to..."_s);
    const QString copyFilter = u"HTML web page|*.htm;*.html"_s;
    dlgSaveCopy->setProperty(TGuiLanguage::filterProperty, copyFilter);
    dlgSaveCopy->setNameFilters(TGuiLanguage::QtNameFilters(copyFilter));
    dlgSaveCopy->setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveCopy->setFileMode(QFileDialog::AnyFile);
    dlgSaveCopy->setDefaultSuffix(u"htm"_s);
    // Switching the option off keeps the overwrite confirmation on.
    dlgSaveCopy->setOption(QFileDialog::DontConfirmOverwrite, false);

    resize(900, 700);
}

void TfrmMain::InitGrids()
{
    vSegmentEditor->InitGrids();

    // The script page's grid: never filled with the page's text, but kept ready.
    tgScript->SetColWidth(0, 35);
    // Column 1 gets the grid's width less 57, but at least 20: a grid 500 px wide gives 443, one
    // 60 px wide gives 20. resizeEvent repeats this.
    tgScript->SetColWidth(1, std::max(20, tgScript->width() - 57));
    tgScript->SetRowCount(50);
    tgScript->SetCell(0, 0, Translate(u"No."_s));
    tgScript->SetCell(1, 0, Translate(u"Script & Hidden items on this page"_s));

    // The headers are written through Translate on every call, so the rerun in documentClosed puts
    // them in the current interface language.
    stGlossary->SetColCount(3);
    stGlossary->SetFixedCols(1);
    stGlossary->SetColWidth(0, 51);
    stGlossary->SetCell(0, 0, Translate(u"No."_s));
    stGlossary->SetCell(1, 0, Translate(u"Source"_s));
    stGlossary->SetCell(2, 0, Translate(u"Target"_s));
}

void TfrmMain::connectCommands()
{
    connect(MnuOpen, &QAction::triggered, this, &TfrmMain::OpenClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::OpenClick);
    // Each lambda keeps its own copy of i, so every item opens its own slot of the list.
    for (int i = 0; i < TProgramSettings::iRecentCount; ++i)
        connect(outMnuRecent[i], &QAction::triggered, this, [this, i] { RecentClick(i); });
    connect(MnuSave, &QAction::triggered, this, &TfrmMain::SaveClick);
    connect(btnSaveOnly, &QPushButton::clicked, this, &TfrmMain::SaveClick);
    connect(btnSaveAndPreview, &QPushButton::clicked, this, &TfrmMain::SaveAndPreviewClick);
    connect(btnPreviewT, &QPushButton::clicked, this, &TfrmMain::PreviewTranslatedClick);
    connect(MnuSaveACopy, &QAction::triggered, this, &TfrmMain::SaveACopyClick);
    connect(btnPreviewO, &QPushButton::clicked, this, &TfrmMain::ViewOriginalClick);
    connect(mnuRecover, &QAction::triggered, this, &TfrmMain::RecoverOriginalClick);
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::ExitClick);
    // Undo Cell and Mark Safe act on the segment editor directly, with no step through the window.
    connect(mnuUndoCell, &QAction::triggered, vSegmentEditor, &TSegmentEditor::UndoCell);
    connect(mnuMarkSafeNext, &QAction::triggered, vSegmentEditor, &TSegmentEditor::confirmRow);
    connect(mnuGotoRow, &QAction::triggered, this, &TfrmMain::GotoRowClick);

    connect(mnuQuickGuide, &QAction::triggered, this, &TfrmMain::showQuickGuide);
    connect(MnuUsing, &QAction::triggered, this, &TfrmMain::openHelp);
    connect(mnuHelpdesk, &QAction::triggered, this, [this] {
        // An empty setting falls back to the built-in address.
        const QString address = programSettings.sHelpdesk;
        openOnDesktop(QUrl(address.isEmpty() ? defaultHelpdeskAddress() : address));
    });
    connect(mnuWebSite, &QAction::triggered, this, [this] {
        const QString address = programSettings.sWebSite;
        openOnDesktop(QUrl(address.isEmpty() ? defaultWebSiteAddress() : address));
    });
    // The About box runs modally when it exists, and the settings are saved afterwards either way.
    connect(mnuAbout, &QAction::triggered, this, [this] {
        if (otherWindows.frmAboutBox) {
            centreOnScreen(otherWindows.frmAboutBox);
            otherWindows.frmAboutBox->exec();
        }
        SavePrefs();
    });

    // Opening any of these menus clears the hint in the status bar.
    for (QMenu *menu : {mnuFile, mnuEdit, mnuGlossary, mnuMemory, mnuView, mnuHelp})
        connect(menu, &QMenu::aboutToShow, this, &TfrmMain::clearStatusHint);
    // Recover Original is enabled again each time the File menu opens, and only when the session
    // has a backup.
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::fileMenuShown);

    // A click on a language item switches inside the language object; the menu's own signal
    // comes first and tells the editors that the switch is about to happen.
    connect(mnuView, &QMenu::triggered, this, [this](QAction *item) {
        if (item->objectName().startsWith(u"mnuLanguage"))
            vSegmentEditor->beginLanguageSwitch();
    });

    // The Edit menu is usable only on the editor tab and only while a document is open.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        mnuEdit->setEnabled(index == PageControl1->indexOf(tabWebPageEditor) &&
                            vSession->hasDocument());
    });
    // Ticking the box switches grid editing on or off and moves the focus into the grid.
    connect(chkScriptEdit, &QCheckBox::toggled, this, [this](bool on) {
        tgScript->SetEditEnabled(on);
        tgScript->setFocus();
    });
}

// The window's own answers to what the session and the segment editor announce.
void TfrmMain::connectParts()
{
    connect(vSession, &TDocumentSession::documentOpened, this, &TfrmMain::documentOpened);
    connect(vSession, &TDocumentSession::documentClosed, this, &TfrmMain::documentClosed);
    // Whatever changes a target or a status is work the translator must not lose unasked.
    connect(vSegmentEditor, &TSegmentEditor::targetEdited, vSession,
            [this] { vSession->setModified(true); });
    // The session is the context object, so these lambdas are disconnected together with it.
    connect(vSegmentEditor, &TSegmentEditor::statusChanged, vSession,
            [this] { vSession->setModified(true); });
    // The editor's hint texts go straight to the status bar's middle panel.
    connect(vSegmentEditor, &TSegmentEditor::hintChanged, outPanel1, &QLabel::setText);

    // The translator's view of the work: progress, unsaved changes, refused edits.
    connect(vSegmentEditor, &TSegmentEditor::statusChanged, this, &TfrmMain::updateProgressPanel);
    connect(vSegmentEditor, &TSegmentEditor::editRefused, this, &TfrmMain::editRefused);
    // Only with a document open; documentClosed already resets the title to the product name.
    connect(vSession, &TDocumentSession::modifiedChanged, this, [this] {
        if (vSession->hasDocument())
            UpdateCaption();
    });
}

void TfrmMain::documentOpened()
{
    // The Save a copy dialog starts in the folder of the page just opened.
    dlgSaveCopy->setDirectory(vSession->docFolder());
    UpdateCaption();
    vSegmentEditor->showDocument();
    UpdateFontsAndHeaders();
    vSession->recentFiles().menuUpdate(mnuRecent);
    // Saving right away makes the updated recent-file list persist.
    SavePrefs();
    setDocumentControls(true);
    mnuRecover->setEnabled(true);
    PageControl1->setCurrentWidget(tabWebPageEditor);
    updateProgressPanel();
    vSegmentEditor->FocusActiveEditor();
    // The table before what follows the opening: the live view, which is told after this
    // window, writes its copy of the page first, and on a large page that takes as long as
    // the opening itself.
    vSegmentEditor->paintRowsNow();
}

void TfrmMain::documentClosed()
{
    // Clearing the editor and rerunning InitGrids brings the grids back to their empty headers;
    // the script tab is hidden once more.
    vSegmentEditor->clear();
    InitGrids();
    PageControl1->setCurrentWidget(tabWebPageEditor);
    PageControl1->setTabVisible(PageControl1->indexOf(tabScriptEditor), false);
    setDocumentControls(false);
    setWindowTitle(productName);
    updateProgressPanel();
}

void TfrmMain::clearStatusHint()
{
    outPanel1->clear();
}

void TfrmMain::fileMenuShown()
{
    mnuRecover->setEnabled(vSession->hasBackup());
}

void TfrmMain::showQuickGuide()
{
    // Topics 1 and 2 are marked available only when Search & Replace and Glossary New are enabled.
    if (TfrmQuickGuide *guide = otherWindows.frmQuickGuide) {
        // The topics of features whose commands are not there yet say so.
        guide->setTopicAvailable(1, Findtext1->isEnabled());
        guide->setTopicAvailable(2, mnuGlossaryNew->isEnabled());
        showWindow(guide);
    }
}

void TfrmMain::openHelp()
{
    openOnDesktop(
        QUrl::fromLocalFile(sExeFolder + u"/help/"_s + productName.toLower() + u".htm"_s));
}

// --- Start-up ------------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *event)
{
    // A zero-delay timer lets FormShow run after the show event has finished; bFormShown is
    // checked again inside because several show events may queue a timer before the first one
    // runs.
    QMainWindow::showEvent(event);
    if (!bFormShown)
        QTimer::singleShot(0, this, [this] {
            if (!bFormShown)
                FormShow();
        });
}

void TfrmMain::FormShow()
{
    if (bFormShown)
        return;
    bFormShown = true;
    // Start-up order: interface languages, an empty document, the splash, first-run setup and
    // settings, window arrangement, the saved layout, the view, then the page named on the command
    // line.
    InitGuiLanguages();
    ResetDocument();
    if (bShowSplash && otherWindows.frmAboutBox)
        otherWindows.frmAboutBox->showSplash();
    FirstRunSetup();
    ArrangeWindows();
    // A restored layout is remembered so refitToFrame does not overwrite it.
    bLayoutRestored = restoreLayout();
    QTimer::singleShot(frameSettleMs, this, &TfrmMain::refitToFrame);
    (bStartRealtime ? mnuRealtime : mnuStandardTable)->trigger();
    // The first argument, when not empty, is treated as a page and made absolute against the
    // current folder.
    if (!tsArguments.isEmpty() && !tsArguments.constFirst().isEmpty()) {
        const QString page = QFileInfo(tsArguments.constFirst()).absoluteFilePath();
        // A page inside the backup folder is the original of another page: never edited.
        // The open procedure says itself what went wrong.
        if (!RejectBackupFolder(page))
            OpenDocument(page);
    }
    // Emitted whether or not a page was opened.
    emit started();
}

void TfrmMain::InitGuiLanguages()
{
    language.GuiLanguagesToMenu(mnuView, 1);
    // An empty code with remember set to false.
    SwitchGuiLanguage(QString(), false);
}

void TfrmMain::SwitchGuiLanguage(const QString &languageCode, bool remember)
{
    // The editors are told before the switch begins and again after it, whatever the switch itself
    // did.
    vSegmentEditor->beginLanguageSwitch();
    language.SwitchGuiLanguage(languageCode, remember);
    // The callback has ended the switch; one that did not reach it must not leave it open.
    vSegmentEditor->endLanguageSwitch();
}

void TfrmMain::languageSwitched()
{
    if (otherWindows.frmQuickGuide)
        otherWindows.frmQuickGuide->selectFirstTopic();
    UpdateFontsAndHeaders();
    // The caption is built here, and the switch has put it back to its recorded English.
    if (vSession->hasDocument())
        UpdateCaption();
    updateProgressPanel();
    fitMinimumWidth();
    vSegmentEditor->endLanguageSwitch();
    // The glossary window's caption and match list are built at run time, not by the switch.
    if (otherWindows.frmGlossary) {
        otherWindows.frmGlossary->UpdateCaption();
        // The match list is rebuilt for the row now in the editor.
        showMatchesOfRow(vSegmentEditor->currentRow());
    }
    emit interfaceLanguageChanged();
}

void TfrmMain::FirstRunSetup()
{
    // The path ends with "/", so CopyExamples and SeedRecentFiles append file names to it
    // directly.
    const QString examples = Files().sUserDocumentsFolder + productName + u"/Examples/"_s;
    LoadPrefs();
    SavePrefs();
    vSession->recentFiles().clear();
    // A first run is recognised by the user name "NewUser" or an empty one: the name becomes
    // "User", the examples are copied, the settings are saved and the Quick Guide opens.
    if (programSettings.sUserName == u"NewUser" || programSettings.sUserName.isEmpty()) {
        programSettings.sUserName = u"User"_s;
        CopyExamples(examples);
        SavePrefs();
        showQuickGuide();
    }
    // Reloaded to check the save: a name still reading "NewUser" means the stored settings did not
    // take, and the program ends with code 1 through the event loop after the message.
    LoadPrefs();
    if (programSettings.sUserName == u"NewUser") {
        ask().message(this, TMsgKind::Error, Translate(u"Application Failed to Initialise"_s),
                      QMessageBox::Abort);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    }
    SeedRecentFiles(examples);
}

void TfrmMain::CopyExamples(const QString &folder)
{
    // Copies only when the examples folder does not exist yet, so examples the translator changed
    // are left alone on later runs; the default folder is set only when the folder was created
    // here.
    if (!QFileInfo::exists(folder)) {
        if (QDir().mkpath(folder)) {
            // The folder's contents, sub-folders included, not the folder itself.
            const QDir examples(sExeFolder + u"/Examples"_s);
            const QFileInfoList entries = examples.entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QFileInfo &entry : entries) {
                // Sub-folders go through FolderCopy, single files through QFile::copy into the new
                // folder.
                if (entry.isDir())
                    TFiles::FolderCopy(entry.filePath(), folder, true);
                else
                    QFile::copy(entry.filePath(), folder + entry.fileName());
            }
            programSettings.sDefaultFolder = folder;
        }
    }
    // The current folder is set in every case, even when the examples folder could not be created.
    QDir::setCurrent(folder);
}

void TfrmMain::SeedRecentFiles(const QString &folder)
{
    tRecentFiles &recent = vSession->recentFiles();
    // Seeds only an empty list, adding in the same last-to-first order that LoadPrefs uses, so
    // example1.htm is added last.
    if (recent.entry(0).isEmpty()) {
        recent.add(folder + u"unicode utf8.htm"_s);
        recent.add(folder + u"example2.htm"_s);
        recent.add(folder + u"example1.htm"_s);
    }
    recent.menuUpdate(mnuRecent);
}

void TfrmMain::ArrangeWindows()
{
    // The glossary window takes the right-hand strip.
    const int glossaryWidth =
        otherWindows.frmGlossary ? otherWindows.frmGlossary->frameGeometry().width() : 0;
    if (QScreen *s = screen()) {
        const QRect work = s->availableGeometry();
        // The frame size is the frame geometry less the client area. With a 1920 x 1040 work area,
        // a 300 px glossary window and a 2 x 30 frame, the window becomes 1618 x 1010.
        const int frameWidth = frameGeometry().width() - width();
        const int frameHeight = frameGeometry().height() - height();
        resize(work.width() - glossaryWidth - frameWidth, work.height() - frameHeight);
        // For a window, move() places its frame.
        move(work.topLeft());
        // Recorded so refitToFrame can tell whether the frame size changed once the window manager
        // framed the window.
        arrangedFrame = QSize(frameWidth, frameHeight);
    }
    vSegmentEditor->shareHeightEqually();
    arrangeGlossaryWindow();
}

void TfrmMain::prepareFirstShow()
{
    // Laid out at its final size before it is first seen, so that no squeezed columns show.
    fitMinimumWidth();
    ArrangeWindows();
    restoreLayout();
}

void TfrmMain::refitToFrame()
{
    // A window manager puts its frame around the window only after it is shown; a window
    // arranged before then would reach below the screen's edge by the frame's height.
    const QSize frame(frameGeometry().width() - width(), frameGeometry().height() - height());
    // The window is arranged again only when the frame differs from the one used, and only when it
    // is neither maximised nor using a restored layout.
    if (frame != arrangedFrame && !isMaximized() && !bLayoutRestored)
        ArrangeWindows();
}

void TfrmMain::fitMinimumWidth()
{
    // No button caption is cut in any interface language: the window is never narrower than
    // its captions need.
    constexpr int smallestWidth = 400;
    constexpr int smallestHeight = 364;
    // Each button's minimum width is its own size hint; the window then takes the larger of 400
    // and the layout's minimum width, with a height of 364.
    for (QPushButton *b : {btnPreviewO, btnOpen, btnSaveOnly, btnSaveAndPreview})
        b->setMinimumWidth(b->sizeHint().width());
    if (QLayout *l = layout()) {
        l->invalidate();
        setMinimumSize(std::max(smallestWidth, l->minimumSize().width()), smallestHeight);
    }
}

// --- Settings ------------------------------------------------------------------------------------

void TfrmMain::LoadPrefs()
{
    TTransDoc &doc = vSession->document();
    // When the settings could not be loaded, nothing below is applied.
    if (!tl::LoadPrefs(prefs, programSettings, doc.charsetsObj(), Files().sUserDocumentsFolder))
        return;
    // The document's default encoding changes only when the settings name one.
    if (const QString id = defaultEncodingId(programSettings, doc.charsetsObj()); !id.isEmpty())
        doc.sDefaultEncoding = id;
    doc.bKeepNoTranslate = programSettings.bKeepNoTranslate;
    tRecentFiles &recent = vSession->recentFiles();
    recent.clear();
    // The list is rebuilt from the last saved slot down to the first.
    for (int i = TProgramSettings::iRecentCount - 1; i >= 0; --i)
        recent.add(programSettings.tsRecent.value(i));
    recent.menuUpdate(mnuRecent);
    applyFonts();
}

void TfrmMain::SavePrefs()
{
    programSettings.tsRecent = vSession->recentFiles().list();
    tl::SavePrefs(prefs, programSettings);
}

// --- Layout --------------------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Keeps the script grid's second column filling the grid as the window is resized.
    tgScript->SetColWidth(1, std::max(20, tgScript->width() - 57));
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The emergency state keys reach the window from wherever the focus is, so that they also
    // work while an editor holds it.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F5) {
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+F5 or Ctrl+Shift+F8 passes on to the
        // normal key handling.
        SaveProgramState();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F8) {
        RecoverProgramState();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::setDocumentControls(bool open)
{
    MnuSave->setEnabled(open);
    MnuSaveACopy->setEnabled(open);
    btnSaveOnly->setEnabled(open);
    btnSaveAndPreview->setEnabled(open);
    mnuEdit->setEnabled(open && PageControl1->currentWidget() == tabWebPageEditor);
    // Recover and View Original are switched off only on close; on open, documentOpened and
    // UpdateFontsAndHeaders set them from the backup.
    if (!open) {
        mnuRecover->setEnabled(false);
        btnPreviewO->setEnabled(false);
    }
}

// --- Fonts and headers ---------------------------------------------------------------------------

void TfrmMain::applyFonts()
{
    vSegmentEditor->setFonts(screenFont(programSettings.sSourceFont, programSettings.iSourceSize),
                             screenFont(programSettings.sTargetFont, programSettings.iTargetSize));
}

void TfrmMain::UpdateFontsAndHeaders()
{
    applyFonts();
    vSegmentEditor->updateHeaders();
    // View Original Page needs a backup of the page.
    btnPreviewO->setEnabled(vSession->hasBackup());
}

void TfrmMain::SetTargetCell(int col, int row, const QString &text, bool refresh)
{
    // With refresh set, fonts and headers are applied again after the cell is written.
    vSegmentEditor->SetTargetCell(col, row, text, refresh);
    if (refresh)
        UpdateFontsAndHeaders();
}

} // namespace tl
