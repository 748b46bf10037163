#pragma once

#include "libPrefs.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;

class QUrl;

namespace tl {

class IAidsWarnings;
class IAsk;
class TTransDoc;

// How far the translation of a page has come: its units, those translated (blue) and those
// marked safe (green).
struct TPageProgress
{
    int iUnits = 0;
    int iTranslated = 0;
    int iSafe = 0;
};
TPageProgress pageProgress(const TTransDoc &doc);
class TDocumentSession;
class TRealtimeBrowser;
class TGuiLanguage;
class TSegmentEditor;
class TStringGrid;
class TStringIni;
class TWideTextGrid;
class TdlgHtmlError;
class TdlgProgress;
class TfrmAboutBox;
class TfrmGlossary;
class TfrmMemory;
class TfrmQuickGuide;
class tGlossary;
enum class TDialogResult;
enum class TPassMode;

// The main window: the menus, the segment editor (grid, source box, target editors) on the
// editor page, the bottom buttons and the status bar. It holds the parts together: the
// document session (the open page, its saving and its questions' subjects) and the segment
// editor announce what happens through signals, and the window answers with its menus, its
// caption and its messages. A feature plugs in the same way: it connects to the signals of
// session() and segmentEditor() and calls their public functions, or the document commands
// below, which other windows call by these names.
//
// Its members are spread over two units: guiMain.cpp (window, menus, start-up, settings,
// wiring) and guiCode.cpp (the document commands and their questions).
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The other windows of the run, created before the main window is first shown.
    struct TWindows
    {
        TfrmQuickGuide *frmQuickGuide = nullptr;
        TfrmAboutBox *frmAboutBox = nullptr;
        TdlgProgress *dlgProgress = nullptr;
        TdlgHtmlError *dlgHtmlError = nullptr;
        TfrmGlossary *frmGlossary = nullptr;
        TfrmMemory *frmMemory = nullptr;
    };

    // `prefs` and `language` live for the whole run, longer than the window.
    TfrmMain(TStringIni &prefs, TGuiLanguage &language, QWidget *parent = nullptr);
    ~TfrmMain() override;

    void setWindows(const TWindows &windows);
    const TWindows &windows() const { return otherWindows; }
    // Where questions and messages go (the real message boxes unless a test answers them).
    void setAsk(IAsk *ask);
    IAsk &ask() const;
    // How the run was started: with the splash or not, and the command line after the
    // program name, whose first entry is a page to open.
    void setStartup(bool showSplash, const QStringList &arguments);
    // The program's folder (help, shipped examples, emergency state), without trailing
    // separator.
    QString exeFolder() const { return sExeFolder; }
    void setExeFolder(const QString &folder);
    QString appVersion() const { return sAppVersion; }

    // The parts that features connect to.
    TDocumentSession &session() { return *vSession; }
    TSegmentEditor &segmentEditor() { return *vSegmentEditor; }
    TProgramSettings &settings() { return programSettings; }
    // The settings store itself, for features that keep sections of their own.
    TStringIni &prefsStore() { return prefs; }
    // The glossary and the memory store, both for the whole run; the memory file in use.
    tGlossary &glossary() { return *vGlossary; }
    tGlossary &memoryStore() { return *vMemoryStore; }
    QString memoryFile() const { return sMemoryFile; }
    QChar memorySeparator() const { return cMemorySeparator; }

    // --- Start-up (guiMain.cpp) -----------------------------------------------------------------
    // Runs once, when the window is first shown (also callable directly): languages, reset,
    // splash, first-run setup, arrangement, the command-line page.
    void FormShow();
    bool formShown() const { return bFormShown; }
    void InitGuiLanguages();
    void FirstRunSetup();
    void CopyExamples(const QString &folder);
    void SeedRecentFiles(const QString &folder);
    void ArrangeWindows();
    // Before the window is first shown: its arrangement (or the one kept from the last run)
    // and the smallest size its captions allow.
    void prepareFirstShow();
    void LoadPrefs();
    void SavePrefs();
    // The window's geometry, its splitter and the widths of the number and type columns, kept
    // in the settings at close; restoring is false (and leaves the default arrangement) when
    // none were kept or the kept window does not fit this screen.
    void saveLayout();
    bool restoreLayout();
    // Every language switch of the window goes through here, so that the editors' texts are
    // protected from the switch and rebuilt after it.
    void SwitchGuiLanguage(const QString &languageCode, bool remember);

    // --- Document commands (guiCode.cpp) -------------------------------------------------------
    void OpenDocument(const QString &path);
    // Throws TError when the page could not be written (the document stays modified).
    void SaveDocument(const QString &path, bool bTaggedPreview);
    void ResetDocument();
    // "Save ... first?" when the page holds unsaved work. False when the translator cancelled
    // or the save failed: whatever was to replace the page must not go on.
    bool AskSaveIfModified();
    void UpdateCaption();
    void AddToRecentFiles();
    bool RejectBackupFolder(const QString &path);

    // --- Segment grid (the segment editor's, by the names other windows call) ------------------
    void InitGrids();
    void UpdateFontsAndHeaders();
    void SetTargetCell(int col, int row, const QString &text, bool refresh);
    // Copies the glossary into the hidden glossary grid that printing reads.
    void FillGlossaryGrid();

    // --- Live browser view (guiRealtime.cpp) -----------------------------------------------------
    // Writes the live copy and shows it, when the Realtime Browser is on.
    void RefreshRealtime();
    // The live view over the source and target boxes.
    TRealtimeBrowser &realtimeBrowser() { return *vRealtime; }
    // Whether the start-up switches the Realtime Browser on (as a translator's start does) or
    // leaves the Standard Table Editor.
    void setStartRealtime(bool on) { bStartRealtime = on; }

signals:
    // After FormShow has run.
    void started();
    // The interface speaks another language now; texts built at run time are built again.
    void interfaceLanguageChanged();
    // The page was brought back from its backup and opened again.
    void pageRecovered(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // guiMain.cpp
    void createMenus();
    void createControls();
    void connectCommands();
    void connectParts();
    void languageSwitched();
    void clearStatusHint();
    void fileMenuShown();
    void openHelp();
    void showQuickGuide();
    void setDocumentControls(bool open);
    void refitToFrame();
    void fitMinimumWidth();
    void applyFonts();
    void documentOpened();
    void documentClosed();

    // guiMainEditor.cpp
    void updateProgressPanel();
    void showStatusNote(const QString &english);
    void editRefused();
    // Opens a file or address with the desktop's program; says so, naming it, when none could
    // be started. The editor has the keyboard again either way.
    bool openOnDesktop(const QUrl &address);
    void GotoRowClick();

    // guiCode.cpp
    void OpenClick();
    void SaveClick();
    void SaveAndPreviewClick();
    void PreviewTranslatedClick();
    void SaveACopyClick();
    void ViewOriginalClick();
    void RecoverOriginalClick();
    void RecentClick(int index);
    void ExitClick();
    // Ctrl+F5 and Ctrl+F8.
    void SaveProgramState();
    void RecoverProgramState();
    QString couldNotSave(const QString &fileName, const QString &reason) const;

    // guiRealtime.cpp
    void connectRealtime();
    void StandardTableClick();
    void RealtimeClick();
    void OfflineClick();
    // guiAids.cpp: the Glossary and Memory menus, the glossary keys, the memory passes and the
    // TMX transfer.
    void createAids();
    void connectAids();
    void glossaryDialogDone(TDialogResult result);
    void setGlossaryCommands(bool on);
    void ActivateClick();
    void CopySelectedClick();
    void glossaryKeyPressed(int n, bool shift);
    void showMatchesOfRow(int row);
    void NewMemoryClick();
    void UseMemoryClick();
    void setMemoryFile(const QString &path, QChar separator);
    void runMemoryPass(TPassMode mode);
    void ImportTmxClick();
    void ExportTmxClick();
    void arrangeGlossaryWindow();

    TStringIni &prefs;
    TGuiLanguage &language;
    TWindows otherWindows;
    IAsk *vAsk = nullptr;
    std::unique_ptr<IAsk> vOwnAsk;
    TDocumentSession *vSession = nullptr;
    TSegmentEditor *vSegmentEditor = nullptr;
    TProgramSettings programSettings;
    QString sExeFolder;
    QString sAppVersion = QStringLiteral("0.0");
    bool bShowSplash = true;
    QStringList tsArguments;
    bool bFormShown = false;
    TRealtimeBrowser *vRealtime = nullptr;
    bool bStartRealtime = true;
    std::unique_ptr<tGlossary> vGlossary;
    std::unique_ptr<tGlossary> vMemoryStore;
    std::unique_ptr<IAidsWarnings> vAidsWarnings;
    QString sMemoryFile;
    QChar cMemorySeparator = u',';
    bool bLayoutRestored = false;
    QSize arrangedFrame; // the frame ArrangeWindows allowed for

    // --- Controls -------------------------------------------------------------------------------
    QMenu *mnuFile = nullptr;
    QAction *MnuOpen = nullptr;
    QMenu *mnuRecent = nullptr;
    QAction *outMnuRecent[TProgramSettings::iRecentCount] = {};
    QAction *MnuSave = nullptr;
    QAction *MnuSaveACopy = nullptr;
    QAction *mnuProjectManager = nullptr;
    QAction *mnuRecover = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuOptions = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuUndoCell = nullptr;
    QAction *Findtext1 = nullptr;
    QAction *mnuSpellCheck = nullptr;
    QAction *mnuGotoRow = nullptr;
    QAction *mnuMarkSafeNext = nullptr;
    QMenu *mnuGlossary = nullptr;
    QAction *mnuActivate = nullptr;
    QAction *mnuCopySelected = nullptr;
    QAction *mnuGlossaryNew = nullptr;
    QAction *mnuGlossaryOpen = nullptr;
    QAction *mnuMerge = nullptr;
    QMenu *mnuMemory = nullptr;
    QAction *mnuApply = nullptr;
    QAction *mnuUpdateBlue = nullptr;
    QAction *mnuMemoryNew = nullptr;
    QAction *mnuMemoryOpen = nullptr;
    QAction *mnuImportTmx = nullptr;
    QAction *mnuExportTmx = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuStandardTable = nullptr;
    QAction *mnuRealtime = nullptr;
    QAction *mnuOffline = nullptr;
    QMenu *mnuTools = nullptr;
    QAction *mnuWordCount = nullptr;
    QAction *mnuConverter = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuQuickGuide = nullptr;
    QAction *MnuUsing = nullptr;
    QAction *mnuHelpdesk = nullptr;
    QAction *mnuWebSite = nullptr;
    QAction *mnuCheckUpdates = nullptr;
    QAction *mnuAbout = nullptr;

    QStatusBar *xbarStatus = nullptr;
    QLabel *outPanel0 = nullptr;
    QLabel *outPanel1 = nullptr;
    QLabel *outPanelProgress = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabWebPageEditor = nullptr;
    QWidget *tabScriptEditor = nullptr;
    QWidget *tabGlossaryEditor = nullptr;
    QWidget *xtabCatalogueToPrinter = nullptr;
    QPushButton *btnPreviewO = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnSaveOnly = nullptr;
    QPushButton *btnSaveAndPreview = nullptr;
    QPushButton *btnPreviewT = nullptr;
    TWideTextGrid *tgScript = nullptr;
    QCheckBox *chkScriptEdit = nullptr;
    TStringGrid *stGlossary = nullptr;
    TStringGrid *stCatalogue = nullptr;
    QFileDialog *dlgOpen = nullptr;
    QFileDialog *dlgSaveCopy = nullptr;
};

} // namespace tl
