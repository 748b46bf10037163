#include "guiMain.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsStringGrid.h"
#include "clsStringIni.h"
#include "clsTargetEditor.h"
#include "clsWideTextGrid.h"
#include "guiAbout.h"
#include "guiHtmlError.h"
#include "guiProgress.h"
#include "guiQuickGuide.h"
#include "libErrors.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString productName = u"Transloom"_s;

template <class T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

QAction *newItem(QMenu *menu, const QString &name, const QString &caption,
                 const QKeySequence &shortcut = {})
{
    auto *item = new QAction(caption, menu);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    menu->addAction(item);
    return item;
}

// A command whose window does not exist in this version: shown, never usable.
QAction *laterItem(QMenu *menu, const QString &name, const QString &caption,
                   const QKeySequence &shortcut = {})
{
    QAction *item = newItem(menu, name, caption, shortcut);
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

} // namespace

TfrmMain::TfrmMain(TStringIni &userPrefs, TGuiLanguage &guiLanguage, QWidget *parent)
    : QMainWindow(parent), prefs(userPrefs), language(guiLanguage),
      vOwnAsk(std::make_unique<TMessageBoxAsk>()), vDoc(std::make_unique<TTransDoc>()),
      vRecentFiles(std::make_unique<tRecentFiles>(TProgramSettings::iRecentCount))
{
    vAsk = vOwnAsk.get();
    setObjectName(u"frmMain"_s);
    setWindowTitle(productName);
    setWindowIcon(QIcon(ProgramPicture(64)));
    setMinimumSize(400, 364);

    sExeFolder = Files().sExeFolder;
    if (sExeFolder.endsWith(u'/') && sExeFolder.size() > 1)
        sExeFolder.chop(1);
    QString build;
    Files().GetAppVersion(sAppVersion, build, true);

    createMenus();
    createControls();
    setupGrid();
    connectCommands();

    language.SetCallback([this] { languageSwitched(); });
}

TfrmMain::~TfrmMain()
{
    language.SetCallback(nullptr);
}

void TfrmMain::SetWindows(const TWindows &w)
{
    windows = w;
    if (windows.dlgHtmlError)
        vDoc->vHtmlErrorHandler = windows.dlgHtmlError;
}

void TfrmMain::SetAsk(IAsk *ask)
{
    vAsk = ask ? ask : vOwnAsk.get();
}

IAsk &TfrmMain::Ask() const
{
    return *vAsk;
}

// --- Building the window -------------------------------------------------------------------------

void TfrmMain::createMenus()
{
    QMenuBar *bar = menuBar();

    mnuFile = named(bar->addMenu(u"File"_s), u"mnuFile"_s);
    MnuOpen = newItem(mnuFile, u"MnuOpen"_s, u"Open Web Page"_s, QKeySequence(u"Ctrl+O"_s));
    mnuRecent = named(mnuFile->addMenu(u"Open Recent"_s), u"mnuRecent"_s);
    for (int i = 0; i < TProgramSettings::iRecentCount; ++i) {
        outMnuRecent[i] = newItem(mnuRecent, u"outMnuRecent"_s + QString::number(i), QString());
        outMnuRecent[i]->setVisible(false);
    }
    MnuSave = newItem(mnuFile, u"MnuSave"_s, u"Save Web Page"_s, QKeySequence(u"Ctrl+S"_s));
    MnuSaveACopy = newItem(mnuFile, u"MnuSaveACopy"_s, u"Save a copy to..."_s);
    mnuFile->addSeparator();
    mnuProjectManager = laterItem(mnuFile, u"mnuProjectManager"_s, u"Project Manager..."_s,
                                  QKeySequence(u"Ctrl+L"_s));
    mnuRecover = newItem(mnuFile, u"mnuRecover"_s, u"Recover Original"_s);
    mnuPrint = laterItem(mnuFile, u"mnuPrint"_s, u"Print..."_s);
    mnuOptions = laterItem(mnuFile, u"mnuOptions"_s, u"Options..."_s);
    mnuFile->addSeparator();
    mnuExit = newItem(mnuFile, u"mnuExit"_s, u"Exit"_s);

    mnuEdit = named(bar->addMenu(u"Edit"_s), u"mnuEdit"_s);
    // Ctrl+U belongs to the target editors, which undo the cell themselves.
    mnuUndoCell = newItem(mnuEdit, u"mnuUndoCell"_s, u"Undo Cell (Ctrl+U)"_s);
    Findtext1 =
        laterItem(mnuEdit, u"Findtext1"_s, u"Search && Replace..."_s, QKeySequence(u"Ctrl+F"_s));
    mnuSpellCheck =
        laterItem(mnuEdit, u"mnuSpellCheck"_s, u"Spell-check..."_s, QKeySequence(u"Ctrl+E"_s));

    mnuGlossary = named(bar->addMenu(u"Glossary"_s), u"mnuGlossary"_s);
    mnuActivate = laterItem(mnuGlossary, u"mnuActivate"_s, u"Activate"_s);
    mnuActivate->setCheckable(true);
    mnuCopySelected =
        laterItem(mnuGlossary, u"mnuCopySelected"_s, u"Copy Selected"_s, QKeySequence(u"Ctrl+Y"_s));
    mnuGlossary->addSeparator();
    mnuGlossaryNew = laterItem(mnuGlossary, u"mnuGlossaryNew"_s, u"New..."_s);
    mnuGlossaryOpen =
        laterItem(mnuGlossary, u"mnuGlossaryOpen"_s, u"Open..."_s, QKeySequence(u"Ctrl+G"_s));
    mnuMerge = laterItem(mnuGlossary, u"mnuMerge"_s, u"Merge..."_s);

    mnuMemory = named(bar->addMenu(u"Memory"_s), u"mnuMemory"_s);
    mnuApply = laterItem(mnuMemory, u"mnuApply"_s, u"Apply"_s);
    mnuUpdateBlue = laterItem(mnuMemory, u"mnuUpdateBlue"_s, u"Update (Blue)"_s);
    mnuMemory->addSeparator();
    mnuMemoryNew = laterItem(mnuMemory, u"mnuMemoryNew"_s, u"New..."_s);
    mnuMemoryOpen =
        laterItem(mnuMemory, u"mnuMemoryOpen"_s, u"Open..."_s, QKeySequence(u"Ctrl+M"_s));

    mnuView = named(bar->addMenu(u"View"_s), u"mnuView"_s);
    mnuStandardTable = laterItem(mnuView, u"mnuStandardTable"_s, u"Standard Table Editor"_s,
                                 QKeySequence(u"Ctrl+T"_s));
    mnuRealtime =
        laterItem(mnuView, u"mnuRealtime"_s, u"Realtime Browser"_s, QKeySequence(u"Ctrl+R"_s));
    mnuOffline = laterItem(mnuView, u"mnuOffline"_s, u"Set Browser Offline"_s);
    mnuView->addSeparator();

    mnuTools = named(bar->addMenu(u"Tools"_s), u"mnuTools"_s);
    mnuWordCount = laterItem(mnuTools, u"mnuWordCount"_s, u"Project Word Count..."_s);
    mnuConverter = laterItem(mnuTools, u"mnuConverter"_s, u"Encoding / Charset Converter..."_s);

    mnuHelp = named(bar->addMenu(u"Help"_s), u"mnuHelp"_s);
    mnuQuickGuide = newItem(mnuHelp, u"mnuQuickGuide"_s, u"Quick Guide..."_s);
    MnuUsing = newItem(mnuHelp, u"MnuUsing"_s, u"Transloom Help"_s, QKeySequence(u"Ctrl+F1"_s));
    mnuHelpdesk = newItem(mnuHelp, u"mnuHelpdesk"_s, u"Online Helpdesk..."_s);
    mnuWebSite = newItem(mnuHelp, u"mnuWebSite"_s, u"Visit Quillmarsh Web Site"_s);
    mnuCheckUpdates = laterItem(mnuHelp, u"mnuCheckUpdates"_s, u"Check for Updates"_s);
    mnuHelp->addSeparator();
    mnuAbout = newItem(mnuHelp, u"mnuAbout"_s, u"About..."_s);

    popCell = named(new QMenu(this), u"popCell"_s);
    mnuMarkGrey = newItem(popCell, u"mnuMarkGrey"_s, u"Mark all as Untranslated"_s);
    mnuMarkBlue = newItem(popCell, u"mnuMarkBlue"_s, u"Mark all as Translated (Blue)"_s);
    mnuMarkGreen = newItem(popCell, u"mnuMarkGreen"_s, u"Mark all as Safe (Green)"_s);
}

void TfrmMain::createControls()
{
    xbarStatus = named(new QStatusBar(this), u"xbarStatus"_s);
    setStatusBar(xbarStatus);
    outPanel0 = named(new QLabel(u" "_s + productName, xbarStatus), u"outPanel0"_s);
    outPanel0->setFixedWidth(161);
    outPanel1 = named(new QLabel(xbarStatus), u"outPanel1"_s);
    outPanel1->setMinimumWidth(50);
    outPanel1->setTextFormat(Qt::PlainText);
    xbarStatus->addWidget(outPanel0);
    xbarStatus->addWidget(outPanel1, 1);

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

    // The editor page: source and target above the grid, buttons below.
    auto *pageLayout = new QVBoxLayout(tabWebPageEditor);
    pageLayout->setContentsMargins(4, 4, 4, 0);
    pageLayout->setSpacing(0);

    Splitter1 = named(new QSplitter(Qt::Vertical, tabWebPageEditor), u"Splitter1"_s);
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(true);
    pageLayout->addWidget(Splitter1, 1);

    Panel1 = named(new QWidget(Splitter1), u"Panel1"_s);
    Panel1->setMinimumHeight(50);
    Panel1->installEventFilter(this);
    gbxSource = named(new QGroupBox(u"Source Text"_s, Panel1), u"gbxSource"_s);
    memLine = named(new QPlainTextEdit(gbxSource), u"memLine"_s);
    memLine->setReadOnly(true);
    memLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette linePalette = memLine->palette();
    linePalette.setColor(QPalette::Base, QColor(0xCC, 0xCC, 0xDD));
    linePalette.setColor(QPalette::Text, Qt::black);
    // The selection stays visible when the focus is elsewhere.
    linePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         linePalette.color(QPalette::Active, QPalette::Highlight));
    linePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         linePalette.color(QPalette::Active, QPalette::HighlightedText));
    memLine->setPalette(linePalette);
    auto *sourceLayout = new QVBoxLayout(gbxSource);
    sourceLayout->setContentsMargins(6, 4, 6, 6);
    sourceLayout->addWidget(memLine);

    gbxTarget = named(new QGroupBox(u"Target Text"_s, Panel1), u"gbxTarget"_s);
    memTarget = named(new TTargetEditor(gbxTarget), u"memTarget"_s);
    memTarget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memTarget->setToolTip(u"[Tab/Enter] = Next  [Shift+Tab/Enter] = Previous"_s);
    auto *targetLayout = new QVBoxLayout(gbxTarget);
    targetLayout->setContentsMargins(6, 4, 6, 6);
    targetLayout->addWidget(memTarget);

    // The live view's place; it stays empty and hidden in this version.
    panRealtime = named(new QWidget(Panel1), u"panRealtime"_s);
    panRealtime->hide();

    stGrid = named(new TStringGrid(Splitter1), u"stGrid"_s);
    stGrid->setMinimumHeight(50);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);

    auto *strip = named(new QWidget(tabWebPageEditor), u"panButtons"_s);
    strip->setFixedHeight(40);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 6, 0, 6);
    btnPreviewO = newButton(strip, u"btnPreviewO"_s, u"View Original Page"_s);
    btnOpen = newButton(strip, u"btnOpen"_s, u"Open"_s);
    btnSaveOnly = newButton(strip, u"btnSaveOnly"_s, u"Save"_s);
    btnSaveAndPreview =
        newButton(strip, u"btnSaveAndPreview"_s, u"Save && Preview Translated Page"_s);
    btnPreviewT = newButton(strip, u"btnPreviewT"_s, u"Preview Translated Page"_s);
    btnPreviewT->hide();
    stripLayout->addWidget(btnPreviewO);
    stripLayout->addStretch(1);
    stripLayout->addWidget(btnOpen);
    stripLayout->addWidget(btnSaveOnly);
    stripLayout->addWidget(btnSaveAndPreview);
    stripLayout->addWidget(btnPreviewT);
    pageLayout->addWidget(strip);

    // The in-place editor floats over the open row's target cell.
    xmemInplace = named(new TTargetEditor(stGrid->viewport()), u"xmemInplace"_s);
    xmemInplace->setFrameStyle(QFrame::Box | QFrame::Plain);
    xmemInplace->setLineWidth(1);
    xmemInplace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xmemInplace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    xmemInplace->document()->setDocumentMargin(2);
    xmemInplace->hide();

    memTarget->installEventFilter(this);
    xmemInplace->installEventFilter(this);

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
    dlgSaveCopy->setOption(QFileDialog::DontConfirmOverwrite, false);

    resize(900, 700);
}

void TfrmMain::connectCommands()
{
    connect(MnuOpen, &QAction::triggered, this, &TfrmMain::OpenClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::OpenClick);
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
    connect(mnuUndoCell, &QAction::triggered, this, &TfrmMain::UndoCell);

    connect(mnuQuickGuide, &QAction::triggered, this, [this] {
        if (!windows.frmQuickGuide)
            return;
        windows.frmQuickGuide->show();
        windows.frmQuickGuide->raise();
        windows.frmQuickGuide->activateWindow();
    });
    connect(MnuUsing, &QAction::triggered, this, &TfrmMain::openHelp);
    connect(mnuHelpdesk, &QAction::triggered, this, [this] {
        Desktop().OpenUrl(
            QUrl(settings.sHelpdesk.isEmpty() ? DefaultHelpdeskAddress() : settings.sHelpdesk));
    });
    connect(mnuWebSite, &QAction::triggered, this, [this] {
        Desktop().OpenUrl(
            QUrl(settings.sWebSite.isEmpty() ? DefaultWebSiteAddress() : settings.sWebSite));
    });
    connect(mnuAbout, &QAction::triggered, this, [this] {
        if (windows.frmAboutBox) {
            CentreOnScreen(windows.frmAboutBox);
            windows.frmAboutBox->exec();
        }
        SavePrefs();
    });

    connect(mnuMarkGrey, &QAction::triggered, this, [this] { MarkAll(statUntranslated); });
    connect(mnuMarkBlue, &QAction::triggered, this, [this] { MarkAll(statTranslated); });
    connect(mnuMarkGreen, &QAction::triggered, this, [this] { MarkAll(statProtected); });

    for (QMenu *menu : {mnuFile, mnuEdit, mnuGlossary, mnuMemory, mnuView, mnuHelp})
        connect(menu, &QMenu::aboutToShow, this, &TfrmMain::clearStatusHint);
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::fileMenuShown);

    // A click on a language item switches inside the language object; the menu's own signal
    // comes first and tells the window that the switch is about to happen.
    connect(mnuView, &QMenu::triggered, this, [this](QAction *item) {
        if (item->objectName().startsWith(u"mnuLanguage"))
            bSwitchingLanguage = true;
    });

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        mnuEdit->setEnabled(index == PageControl1->indexOf(tabWebPageEditor) &&
                            !sDocName.isEmpty());
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { doResize(); });
    connect(chkScriptEdit, &QCheckBox::toggled, this, [this](bool on) {
        tgScript->SetEditEnabled(on);
        tgScript->setFocus();
    });
}

void TfrmMain::clearStatusHint()
{
    outPanel1->clear();
}

void TfrmMain::fileMenuShown()
{
    const QString backup = vDoc->sBackupFileName;
    mnuRecover->setEnabled(!sDocName.isEmpty() && !backup.isEmpty() && QFileInfo(backup).isFile());
}

void TfrmMain::openHelp()
{
    Desktop().OpenFile(sExeFolder + u"/help/"_s + productName.toLower() + u".htm"_s);
}

QString TfrmMain::format(const QString &english, const QStringList &args) const
{
    QString text = Translate(english);
    for (const QString &arg : args) {
        const qsizetype at = text.indexOf(u"%s"_s);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

void TfrmMain::setSourceCaption(const QString &row, const QString &rows)
{
    gbxSource->setTitle(format(u"Source Text %s of %s"_s, {row, rows}));
}

// --- Start-up ------------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *event)
{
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
    InitGuiLanguages();
    ResetDocument();
    if (bShowSplash && windows.frmAboutBox)
        windows.frmAboutBox->ShowSplash(iSplashMs);
    FirstRunSetup();
    ArrangeWindows();
    if (!tsArguments.isEmpty() && !tsArguments.constFirst().isEmpty()) {
        const QString page = QFileInfo(tsArguments.constFirst()).absoluteFilePath();
        try {
            // A page inside the backup folder is the original of another page: never edited.
            if (!RejectBackupFolder(page))
                OpenDocument(page);
        } catch (...) {
            // The open procedure has said what went wrong.
        }
    }
    emit started();
}

void TfrmMain::InitGuiLanguages()
{
    language.GuiLanguagesToMenu(mnuView, 1);
    SwitchGuiLanguage(QString(), false);
}

void TfrmMain::SwitchGuiLanguage(const QString &languageCode, bool remember)
{
    bSwitchingLanguage = true;
    language.SwitchGuiLanguage(languageCode, remember);
    // The callback has cleared the flag; a switch that did not reach it must not leave it set.
    bSwitchingLanguage = false;
}

void TfrmMain::languageSwitched()
{
    bSwitchingLanguage = false;
    if (windows.frmQuickGuide)
        windows.frmQuickGuide->SelectFirstTopic();
    UpdateFontsAndHeaders();
    // Texts the window builds itself, which the switch has put back to their recorded English.
    if (!sDocName.isEmpty()) {
        UpdateCaption();
        setSourceCaption(ZeroPad(iCurrentRow, 4), ZeroPad(stGrid->RowCount() - 1, 4));
    } else {
        setSourceCaption(u"0"_s, u"0"_s);
    }
    reloadRowTexts();
}

void TfrmMain::FirstRunSetup()
{
    const QString examples = Files().sUserDocumentsFolder + productName + u"/Examples/"_s;
    LoadPrefs();
    SavePrefs();
    vRecentFiles->clear();
    if (settings.sUserName == u"NewUser" || settings.sUserName.isEmpty()) {
        settings.sUserName = u"User"_s;
        CopyExamples(examples);
        SavePrefs();
        if (windows.frmQuickGuide) {
            windows.frmQuickGuide->show();
            windows.frmQuickGuide->raise();
            windows.frmQuickGuide->activateWindow();
        }
    }
    LoadPrefs();
    if (settings.sUserName == u"NewUser") {
        Ask().Message(this, TMsgKind::Error, Translate(u"Application Failed to Initialise"_s),
                      QMessageBox::Abort);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    }
    SeedRecentFiles(examples);
}

void TfrmMain::CopyExamples(const QString &folder)
{
    if (!QFileInfo::exists(folder)) {
        if (QDir().mkpath(folder)) {
            // The folder's contents, sub-folders included, not the folder itself.
            const QDir examples(sExeFolder + u"/Examples"_s);
            const QFileInfoList entries = examples.entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir())
                    TFiles::FolderCopy(entry.filePath(), folder, true);
                else
                    QFile::copy(entry.filePath(), folder + entry.fileName());
            }
            settings.sDefaultFolder = folder;
        }
    }
    QDir::setCurrent(folder);
}

void TfrmMain::SeedRecentFiles(const QString &folder)
{
    if (vRecentFiles->entry(0).isEmpty()) {
        vRecentFiles->add(folder + u"unicode utf8.htm"_s);
        vRecentFiles->add(folder + u"example2.htm"_s);
        vRecentFiles->add(folder + u"example1.htm"_s);
    }
    vRecentFiles->menuUpdate(mnuRecent);
}

void TfrmMain::ArrangeWindows()
{
    // The glossary window, which takes the right-hand strip, does not exist yet.
    const int glossaryWidth = 0;
    if (QScreen *s = screen()) {
        const QRect work = s->availableGeometry();
        const int frameWidth = frameGeometry().width() - width();
        const int frameHeight = frameGeometry().height() - height();
        resize(work.width() - glossaryWidth - frameWidth, work.height() - frameHeight);
        // For a window, move() places its frame.
        move(work.topLeft());
    }
    // Editors and grid share the space equally.
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2) {
        const int half = (sizes[0] + sizes[1]) / 2;
        Splitter1->setSizes({half, sizes[0] + sizes[1] - half});
    }
    doResize();
}

// --- Settings ------------------------------------------------------------------------------------

void TfrmMain::LoadPrefs()
{
    if (!tl::LoadPrefs(prefs, settings, vDoc->charsetsObj(), Files().sUserDocumentsFolder))
        return;
    if (const QString id = DefaultEncodingId(settings, vDoc->charsetsObj()); !id.isEmpty())
        vDoc->sDefaultEncoding = id;
    vRecentFiles->clear();
    for (int i = TProgramSettings::iRecentCount - 1; i >= 0; --i)
        vRecentFiles->add(settings.tsRecent.value(i));
    vRecentFiles->menuUpdate(mnuRecent);
    applyFonts();
}

void TfrmMain::SavePrefs()
{
    settings.tsRecent = vRecentFiles->list();
    tl::SavePrefs(prefs, settings);
}

// --- Layout --------------------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    doResize();
}

void TfrmMain::layoutPanel1()
{
    const int w = Panel1->width();
    const int h = Panel1->height();
    gbxSource->setGeometry(0, 0, w, h / 2);
    gbxTarget->setGeometry(0, h / 2, w, h - h / 2);
    panRealtime->setGeometry(0, 0, std::max(0, w - 3), h);
}

void TfrmMain::doResize()
{
    layoutPanel1();
    const int sourceWidth = std::max(20, qRound((stGrid->width() - 137) / 2.0));
    if (stGrid->ColWidth(2) != sourceWidth || stGrid->ColWidth(3) != sourceWidth) {
        stGrid->SetColWidth(2, sourceWidth);
        stGrid->SetColWidth(3, sourceWidth);
    }
    tgScript->SetColWidth(1, std::max(20, tgScript->width() - 57));
    PlaceInplaceEditor(false);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        layoutPanel1();
    } else if (watched == memTarget || watched == xmemInplace) {
        auto *editor = static_cast<TTargetEditor *>(watched);
        if (event->type() == QEvent::FocusIn)
            editorFocusIn(editor);
        else if (event->type() == QEvent::FocusOut)
            editorFocusOut(editor);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The emergency state keys reach the window from wherever the focus is, so that they also
    // work while an editor holds it.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F5) {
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
    stGrid->setEnabled(open);
    memTarget->setEnabled(open);
    xmemInplace->setEnabled(open);
    if (!open) {
        mnuRecover->setEnabled(false);
        btnPreviewO->setEnabled(false);
    }
}

} // namespace tl
