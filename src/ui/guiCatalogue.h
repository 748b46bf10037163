#pragma once

#include "libProjectFiles.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tl {

class IAsk;
class TStringGrid;
class TTransDoc;
struct TWordCount;
class TWideTextGrid;

// The Project Manager: the files of a project folder (and its sub-folders) grouped by folder
// with their dates, the target word count of every file the editor opens with a running total,
// and from there opening a file, exporting the list as CSV or printing it.
//
// The count runs on the window's thread: the counting engine asks the window every few
// milliseconds whether to stop, and the window then lets its events through, so the list fills
// while the translator watches and "Cancel" stops the count at once.
class TfrmCatalogue : public QDialog
{
    Q_OBJECT
public:
    // Column 0 of a folder row and the backup states of a count cell.
    static constexpr QRgb folderColour = 0xA6CAF0;
    static constexpr QRgb listedColour = 0xEFEFF3;
    static constexpr QRgb backupMissingColour = 0xFAFAE0;
    static constexpr QRgb errorColour = 0xFFE0E0;

    TfrmCatalogue(std::function<IAsk &()> ask, QWidget *parent = nullptr);
    ~TfrmCatalogue() override;

    QString ProjectFolder() const { return sProjectFolder; }
    // Without a rescan; RefreshList(true) or showing the window lists it.
    void setProjectFolder(const QString &folder);
    bool includeSubfolders() const;
    bool isBusy() const { return bBusy; }
    int TotalWords() const { return iTotalWords; }
    const QStringList &FileList() const { return tsFileList; }
    const QStringList &ShownList() const { return tsShownList; }

    // Rebuilds the list, reading the folder again when `rescan` is set.
    void RefreshList(bool rescan);
    // Counts the words of every listed file the editor opens ("Word Count").
    void btnCatalogClick();
    // The same count, one file at each turn of the event loop: it returns at once, nothing
    // waits for it, the window need not be shown, and it ends with the window (the count at
    // start-up). Cancel stops it as it stops the other.
    void countInSteps();
    // The word count of a page the editor has just saved (`doc` names its backup); a listed file
    // that showed a count changes the total by the difference.
    void UpdateFileCount(const QString &path, int words, const TTransDoc &doc);
    void btnOpenClick();
    void btnExportClick();
    void xbtnChooseFolderClick();

    // The list as printing reads it: every row's three cells, a single space for an empty first
    // cell; and the same copied into the main window's hidden print grid.
    QList<QStringList> printTable() const;
    void CopyToPrintGrid(TStringGrid &grid) const;

    // What "Print..." does (the button is disabled without it), what Open does with a file the
    // editor takes, and the backup folder a file may not be opened from.
    void setPrintHandler(std::function<void()> handler);
    void setOpenHandler(std::function<void(const QString &)> handler)
    {
        openHandler = std::move(handler);
    }
    void setBackupFolder(const QString &folder) { sBackupFolder = folder; }
    // The mountinfo text the drive-root question is decided by (tests give their own).
    void setMountInfo(const QString &text) { sMountInfo = text; }

    // The full path shown in `row`, empty for the header, folder and separator rows.
    QString rowPath(int row) const;
    bool isFolderRow(int row) const;

    TWideTextGrid *xtgFiles = nullptr;
    QPushButton *xbtnChooseFolder = nullptr;
    QCheckBox *chkSubfolders = nullptr;
    QComboBox *xcbxFilter = nullptr;
    QProgressBar *xprgCount = nullptr;
    QPushButton *btnCatalog = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnCancel = nullptr;
    QFileDialog *dlgExport = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    class TCountMonitor;
    class TStepCount;
    struct TRow
    {
        QString sPath; // a file row's full path
        bool bFolder = false;
    };

    // `waitCursor`: the whole program waits (the hourglass) while Busy holds.
    void setBusy(bool busy, bool waitCursor = true);
    // Empties the count column and answers the files to count, each row kept in countRows.
    QStringList beginCount();
    void showResult(const TWordCount &count);
    void countStep();
    void endStepCount();
    // Cancel: clears Busy, so that a running count stops at its next question.
    void stopBusy();
    void finishBusy();
    void fillRows();
    void setColumnWidths();
    // The folder on its button, shortened in the middle to the button's width.
    void showFolder();
    void writeTotal();
    void colourCount(int row, QRgb colour);
    void showCount(int row, int words, const QString &backupFile);
    // "Catalogue entire of drive %s ?" for a file-system root with sub-folders included.
    bool confirmRoot(const QString &folder);
    bool canSelect(int col, int row) const;
    QString exportText() const;

    // Where questions go: the main window's asker of the moment.
    std::function<IAsk &()> ask;
    QString sProjectFolder;
    QStringList tsFileList;
    QStringList tsShownList;
    QList<TRow> rows;
    int iTotalWords = 0;
    bool bBusy = false;
    bool bCloseAfterBusy = false;
    bool bWaitCursor = false;
    QHash<QString, int> countRows;
    std::unique_ptr<TStepCount> vStepCount;
    QTimer *tmrCount = nullptr;
    QString sBackupFolder;
    QString sMountInfo;
    std::function<void()> printHandler;
    std::function<void(const QString &)> openHandler;
};

} // namespace tl
