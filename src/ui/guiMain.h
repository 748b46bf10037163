#pragma once

#include "clsGeneral.h"
#include "clsTransDoc.h"
#include "libPrefs.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;

namespace tl {

class IAsk;
class TGuiLanguage;
class TStringGrid;
class TWideTextGrid;
class TStringIni;
class TTargetEditor;
class TdlgHtmlError;
class TdlgProgress;
class TfrmAboutBox;
class TfrmQuickGuide;

// The main window: menus, the source box and target editors above the segment grid, the bottom
// buttons and the status bar; it owns the open document and the recent-files list. Its members
// are spread over three units: guiMain.cpp (window, menus, start-up, settings), guiMainGrid.cpp
// (the segment grid and its editors) and guiCode.cpp (the document commands).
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
    };

    // `prefs` and `language` live for the whole run, longer than the window.
    TfrmMain(TStringIni &prefs, TGuiLanguage &language, QWidget *parent = nullptr);
    ~TfrmMain() override;

    void SetWindows(const TWindows &windows);
    // Where questions and messages go (the real message boxes unless a test answers them).
    void SetAsk(IAsk *ask);
    IAsk &Ask() const;

    // --- Start-up (guiMain.cpp) -----------------------------------------------------------------
    // The start-up splash: shown for iSplashMs unless switched off.
    bool bShowSplash = true;
    int iSplashMs = 3000;
    // The command line after the program name; the first entry is a page to open.
    QStringList tsArguments;
    // Runs once, when the window is first shown (also callable directly): languages, reset,
    // splash, first-run setup, arrangement, the command-line page.
    void FormShow();
    bool FormShown() const { return bFormShown; }
    void InitGuiLanguages();
    void FirstRunSetup();
    void CopyExamples(const QString &folder);
    void SeedRecentFiles(const QString &folder);
    void ArrangeWindows();
    void LoadPrefs();
    void SavePrefs();
    // Every language switch of the window goes through here, so that the editors' texts are
    // protected from the switch and rebuilt after it.
    void SwitchGuiLanguage(const QString &languageCode, bool remember);

    // --- Document commands (guiCode.cpp) -------------------------------------------------------
    void OpenDocument(const QString &path);
    // Throws TError when the page could not be written (the document stays modified).
    void SaveDocument(const QString &path, bool bTaggedPreview);
    void ResetDocument();
    void AskSaveIfModified();
    void UpdateCaption();
    void AddToRecentFiles();
    bool RejectBackupFolder(const QString &path);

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
    // Where the emergency state is written: the program folder, or the user data folder when
    // the program folder cannot be written to.
    QString StateFileForWriting() const;
    QString StateFileForReading() const;

    // --- Segment grid editor (guiMainGrid.cpp) -------------------------------------------------
    void InitGrids();
    void UpdateFontsAndHeaders();
    void SetTargetCell(int col, int row, const QString &text, bool refresh);
    QColor RowColour(int row) const;
    void PlaceInplaceEditor(bool show);
    void FocusActiveEditor();
    void LoadEditors(const QString &text);
    QString ReadInplaceText() const;
    void UndoCell();
    // Opens row r in the editors (the grid's cell selection for the target column); false for
    // the row already open.
    bool OpenRow(int row);
    // Moves the grid and the editors to row r (keys, commands).
    void GotoRow(int row);
    TTargetEditor *ActiveEditor() const;
    void MarkAll(TSegStatus status);
    void CycleStatus(int row);

    // --- Window state ---------------------------------------------------------------------------
    QString sExeFolder; // without trailing separator
    QString sAppVersion = QStringLiteral("0.0");
    QString sDocName;
    QString sDocFolder; // with trailing separator
    QString sBackupFolder;
    QString sRealtimeFile;
    int iModified = 0;
    int iCurrentRow = 0;
    bool bCheckedOut = false;
    bool bInplaceActive = true;
    bool bCellDirty = false;
    QString sCellAtEntry;
    bool bLoadingEditor = false;
    // Backup text of every grid row for Undo Cell (row r at index r).
    QStringList bkGrid;
    // The encoding labels of the grid headers.
    QString sSrcCsetLabel;
    QString sTgtCsetLabel;

    TProgramSettings settings;
    TTransDoc &Doc() { return *vDoc; }
    tRecentFiles &RecentFiles() { return *vRecentFiles; }
    const TWindows &Windows() const { return windows; }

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
    QMenu *popCell = nullptr;
    QAction *mnuMarkGrey = nullptr;
    QAction *mnuMarkBlue = nullptr;
    QAction *mnuMarkGreen = nullptr;

    QStatusBar *xbarStatus = nullptr;
    QLabel *outPanel0 = nullptr;
    QLabel *outPanel1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabWebPageEditor = nullptr;
    QWidget *tabScriptEditor = nullptr;
    QWidget *tabGlossaryEditor = nullptr;
    QWidget *xtabCatalogueToPrinter = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel1 = nullptr;
    QGroupBox *gbxSource = nullptr;
    QPlainTextEdit *memLine = nullptr;
    QGroupBox *gbxTarget = nullptr;
    TTargetEditor *memTarget = nullptr;
    QWidget *panRealtime = nullptr;
    TStringGrid *stGrid = nullptr;
    TTargetEditor *xmemInplace = nullptr;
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

signals:
    // After FormShow has run.
    void started();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // guiMain.cpp
    void createMenus();
    void createControls();
    void connectCommands();
    void languageSwitched();
    void doResize();
    void layoutPanel1();
    void clearStatusHint();
    void fileMenuShown();
    void openHelp();
    void setDocumentControls(bool open);
    QString format(const QString &english, const QStringList &args) const;
    void setSourceCaption(const QString &row, const QString &rows);

    // guiMainGrid.cpp
    void setupGrid();
    void drawGridCell(QPainter &painter, int col, int row, const QRect &rect, bool selected);
    void measureRow(int row);
    QFont cellFont(int col, int row) const;
    void gridCellPressed(int col, int row, Qt::MouseButton button, const QPoint &globalPos);
    void editorTextChanged(TTargetEditor *from);
    void noteUserEdit();
    void markRowTranslated();
    void hideInplaceEditor();
    void editorFocusIn(TTargetEditor *editor);
    void editorFocusOut(TTargetEditor *editor);
    void nextRow();
    void previousRow(bool selectLastPart);
    void reloadRowTexts();
    void applyFonts();

    TStringIni &prefs;
    TGuiLanguage &language;
    TWindows windows;
    IAsk *vAsk = nullptr;
    std::unique_ptr<IAsk> vOwnAsk;
    std::unique_ptr<TTransDoc> vDoc;
    std::unique_ptr<tRecentFiles> vRecentFiles;
    bool bFormShown = false;
    bool bSwitchingLanguage = false;
    QFont fntSource;
    QFont fntTarget;
};

} // namespace tl
