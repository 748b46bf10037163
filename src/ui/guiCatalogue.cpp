/*
 * Shows a modal dialog that lists a folder's project files, optionally with subfolders and through
 * the chosen project filter, counts their words, and lets the user open, export or print the list.
 * RefreshList fills tsShownList, and fillRows turns it into rows, where grid row n is rows[n-1]
 * and row 0 is the header holding the file count and word total. A count either runs at once from
 * Word Count, letting events through via a monitor, or runs one file per timer tick from
 * countInSteps. bBusy doubles as the cancel flag the engine polls, and a close asked for mid-count
 * waits for finishBusy.
 */
#include "guiCatalogue.h"

#include "clsAsk.h"
#include "clsAtomicFile.h"
#include "clsDesktop.h"
#include "clsFiles.h"
#include "clsGuiLanguage.h"
#include "clsTransDoc.h"
#include "clsWideTextGrid.h"
#include "clsWordCounter.h"
#include "guiOptions.h"
#include "libJobMonitor.h"
#include "libStrings.h"
#include "libTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

constexpr int colName = 0;
constexpr int colDate = 1;
constexpr int colWords = 2;

// An untranslated key: it is passed through Translate wherever it is shown or measured, so the
// shown text follows the interface language.
const QString errorInPage = u"error in page"_s;

// Sets the object name and hands the same pointer back, so a widget can be created, named and
// stored in one expression.
template <typename T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    // Without this, a button in a dialog becomes the default when it takes focus, and Enter would
    // press whichever one the user last tabbed to.
    button->setAutoDefault(false);
    return button;
}

// The folder as the list shows it: native separators and a trailing separator.
QString folderCaption(const QString &folder)
{
    // cleanPath drops a trailing slash, so the separator is added back exactly once. For example,
    // "/home/a/proj/" becomes "/home/a/proj/" again, while a root such as "C:/" already ends with
    // one and stays as it is.
    QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!shown.endsWith(QDir::separator()))
        shown += QDir::separator();
    return shown;
}

// A CSV field as the export writes it: quoted only where a reader needs the quotes.
QString exportField(const QString &text)
{
    // "My file.txt" contains a space and goes through CsvQuote, while "report" is written bare.
    const bool needsQuotes = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u' ' || c == u',' || c == u'"' || c.category() == QChar::Other_Control;
    });
    return needsQuotes ? CsvQuote(text) : text;
}

} // namespace

// Lets the window's events through while the engine works, at most every few milliseconds, and
// tells the engine to stop once "Cancel" cleared Busy.
class TfrmCatalogue::TCountMonitor : public IJobMonitor
{
public:
    // The clock starts here, so the first question the engine asks within 15 ms of the start lets
    // no events through.
    explicit TCountMonitor(TfrmCatalogue &form) : window(form) { clock.start(); }

    void progress(int done, int total, const QString &) override
    {
        // The range is set on every call because the engine reports its own total, which replaces
        // the file count set in beginCount.
        window.xprgCount->setRange(0, total);
        window.xprgCount->setValue(done);
        letEventsThrough();
    }
    bool cancelRequested() override
    {
        // The engine may ask many times per file. Events are processed only once 15 ms have passed
        // since they were last let through, so redraws and Cancel stay responsive without slowing
        // the count.
        if (clock.elapsed() >= 15)
            letEventsThrough();
        // A Cancel click handled during processEvents runs stopBusy, which clears bBusy, so the
        // next question returns true.
        return !window.bBusy;
    }

private:
    void letEventsThrough()
    {
        QApplication::processEvents();
        clock.restart();
    }

    TfrmCatalogue &window;
    QElapsedTimer clock;
};

// A count in steps: the files, how far it is, and the engine, which asks between the pieces of a
// long file whether Cancel has come. The answer never lets events through: the steps run inside
// the event loop, not the other way round.
class TfrmCatalogue::TStepCount : public IJobMonitor
{
public:
    // Members are built in declaration order, so window and files exist before counter, which
    // takes this object as its monitor.
    TStepCount(TfrmCatalogue &form, QStringList list)
        : window(form), files(std::move(list)), counter(this)
    {}

    void progress(int, int, const QString &) override {}
    bool cancelRequested() override { return !window.bBusy; }

    TfrmCatalogue &window;
    const QStringList files;
    // The index of the next file to count. It doubles as the progress bar value after each file.
    qsizetype next = 0;
    TWordCounter counter;
};

TfrmCatalogue::TfrmCatalogue(std::function<IAsk &()> asker, QWidget *parent)
    : QDialog(parent), ask(std::move(asker))
{
    setObjectName(u"TfrmCatalogue"_s);
    setWindowTitle(u"Project Manager"_s);
    setModal(true);

    xbtnChooseFolder = newButton(this, u"xbtnChooseFolder"_s, u"..."_s);
    xbtnChooseFolder->setStyleSheet(u"text-align: left; padding: 2px 6px;"_s);
    // It takes the room the other controls leave and shows as much of the folder as fits.
    xbtnChooseFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The size policy is Ignored, so this floor keeps the button from shrinking to nothing.
    xbtnChooseFolder->setMinimumWidth(120);
    // The filter re-elides the caption whenever the button's width changes (see eventFilter).
    xbtnChooseFolder->installEventFilter(this);
    chkSubfolders = named(new QCheckBox(u"include subfolders"_s, this), u"chkSubfolders"_s);
    chkSubfolders->setChecked(true);
    xcbxFilter = named(new QComboBox(this), u"xcbxFilter"_s);
    for (const TProjectFilter &filter : projectFilters())
        xcbxFilter->addItem(Translate(filter.sCaption));
    xtgFiles = named(new TWideTextGrid(this), u"xtgFiles"_s);
    // Three columns: name, date and words. One fixed row is the header, and the second row keeps
    // the list from looking headerless before any scan.
    xtgFiles->SetColCount(3);
    xtgFiles->SetFixedCols(0);
    xtgFiles->SetFixedRows(1);
    xtgFiles->SetRowCount(2);
    xtgFiles->SetEditEnabled(false);
    // The grid asks before it moves the selection; canSelect keeps it on file rows and in the name
    // column.
    xtgFiles->onSelectCell = [this](int col, int row) { return canSelect(col, row); };
    connect(xtgFiles, &TStringGrid::cellDoubleClicked, this, [this](int, int row) {
        // Folder rows, blank separator rows and the header have an empty rowPath, so
        // double-clicking them does nothing.
        if (!bBusy && !rowPath(row).isEmpty())
            btnOpenClick();
    });

    xprgCount = named(new QProgressBar(this), u"xprgCount"_s);
    xprgCount->setTextVisible(false);
    xprgCount->setMaximumHeight(8);
    xprgCount->setVisible(false);

    btnCatalog = newButton(this, u"btnCatalog"_s, u"Word Count"_s);
    btnPrint = newButton(this, u"btnPrint"_s, u"Pr&int..."_s);
    btnExport = newButton(this, u"btnExport"_s, u"Export..."_s);
    btnOpen = newButton(this, u"btnOpen"_s, u"&Open"_s);
    btnCancel = newButton(this, u"btnCancel"_s, u"&Cancel"_s);
    // Print stays disabled until setPrintHandler supplies a handler.
    btnPrint->setEnabled(false);
    // A zero interval: the next file as soon as the events that came meanwhile are handled.
    tmrCount = new QTimer(this);
    tmrCount->setInterval(0);
    connect(tmrCount, &QTimer::timeout, this, &TfrmCatalogue::countStep);

    dlgExport = named(new QFileDialog(this), u"dlgExport"_s);
    dlgExport->setWindowTitle(u"Export Catalogue to a file..."_s);
    const QString exportFilter = u"Comma Separated Values|*.csv"_s;
    // The raw "caption|pattern" filter is kept on the dialog, apparently so TGuiLanguage can
    // rebuild the Qt name filters in another language.
    dlgExport->setProperty(TGuiLanguage::filterProperty, exportFilter);
    dlgExport->setNameFilters(TGuiLanguage::QtNameFilters(exportFilter));
    dlgExport->setAcceptMode(QFileDialog::AcceptSave);
    dlgExport->setFileMode(QFileDialog::AnyFile);
    dlgExport->setDefaultSuffix(u"csv"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(xbtnChooseFolder, 1);
    top->addWidget(chkSubfolders);
    top->addWidget(xcbxFilter);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnCatalog, btnPrint, btnExport})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(xtgFiles, 1);
    layout->addWidget(xprgCount);
    layout->addLayout(buttons);
    resize(640, 520);

    connect(xbtnChooseFolder, &QPushButton::clicked, this, &TfrmCatalogue::xbtnChooseFolderClick);
    connect(chkSubfolders, &QCheckBox::clicked, this, [this](bool checked) {
        // clicked fires after the box has changed, so confirmRoot sees it checked. Declining a
        // whole drive unticks the box and skips the rescan.
        if (checked && !confirmRoot(sProjectFolder)) {
            chkSubfolders->setChecked(false);
            return;
        }
        RefreshList(true);
    });
    // Changing the filter only refilters the files already found; it does not rescan the disk.
    connect(xcbxFilter, &QComboBox::currentIndexChanged, this, [this] { RefreshList(false); });
    connect(btnCatalog, &QPushButton::clicked, this, &TfrmCatalogue::btnCatalogClick);
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (printHandler)
            printHandler();
    });
    connect(btnExport, &QPushButton::clicked, this, &TfrmCatalogue::btnExportClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmCatalogue::btnOpenClick);
    // Cancel during a count only stops the count. Otherwise it closes the dialog through
    // QDialog::reject directly.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (bBusy)
            stopBusy();
        else
            QDialog::reject();
    });
    // Builds the header and the blank row from the still empty list, so the grid has its layout
    // before the first scan.
    fillRows();
}

TfrmCatalogue::~TfrmCatalogue()
{
    // A count still running asks a window that is going away: let it stop first.
    bBusy = false;
    tmrCount->stop();
    // The override cursor is application-wide, so a count that ends with the window must not leave
    // the wait cursor behind.
    if (bWaitCursor)
        QApplication::restoreOverrideCursor();
}

void TfrmCatalogue::setProjectFolder(const QString &folder)
{
    sProjectFolder = QDir::cleanPath(folder);
    showFolder();
}

void TfrmCatalogue::showFolder()
{
    // A deep folder keeps its root and its own name in view; the whole path is the hint.
    const QString caption = folderCaption(sProjectFolder);
    xbtnChooseFolder->setToolTip(caption);
    constexpr int padding = 24;
    // For a narrow button the room never drops below 80 pixels, so some of both ends of the path
    // still shows.
    const int room = std::max(80, xbtnChooseFolder->width() - padding);
    xbtnChooseFolder->setText(
        xbtnChooseFolder->fontMetrics().elidedText(caption, Qt::ElideMiddle, room));
}

bool TfrmCatalogue::includeSubfolders() const
{
    return chkSubfolders->isChecked();
}

void TfrmCatalogue::setPrintHandler(std::function<void()> handler)
{
    printHandler = std::move(handler);
    btnPrint->setEnabled(bool(printHandler) && !bBusy);
}

QString TfrmCatalogue::rowPath(int row) const
{
    // Grid row 0 is the header, so grid row n maps to rows[n-1]. Out-of-range rows, folder rows
    // and blank rows all give an empty path.
    return row >= 1 && row <= rows.size() ? rows[row - 1].sPath : QString();
}

bool TfrmCatalogue::isFolderRow(int row) const
{
    // Still true for folder rows after fillRows clears their paths, because bFolder is kept.
    return row >= 1 && row <= rows.size() && rows[row - 1].bFolder;
}

bool TfrmCatalogue::canSelect(int col, int row) const
{
    // Row 0, folder rows and blank rows never take the selection.
    if (rowPath(row).isEmpty())
        return false;
    if (col != colName) {
        // A click on a file's date or count selects its name.
        QTimer::singleShot(0, xtgFiles, [grid = xtgFiles, row] { grid->SetCurrentCell(0, row); });
        return false;
    }
    return true;
}

void TfrmCatalogue::setBusy(bool busy, bool waitCursor)
{
    bBusy = busy;
    for (QWidget *control : std::initializer_list<QWidget *>{
             xbtnChooseFolder, chkSubfolders, xcbxFilter, xtgFiles, btnCatalog, btnExport, btnOpen})
        control->setEnabled(!busy);
    btnPrint->setEnabled(!busy && printHandler);
    // Qt stacks override cursors. The flag makes sure only one is pushed and exactly one is
    // popped, however often setBusy is called.
    if (busy && waitCursor && !bWaitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bWaitCursor = true;
    } else if (!busy && bWaitCursor) {
        QApplication::restoreOverrideCursor();
        bWaitCursor = false;
    }
}

void TfrmCatalogue::finishBusy()
{
    // The close request is handled last, after the list shows its final total, and QDialog::reject
    // is used because bBusy is already false here.
    setBusy(false);
    xprgCount->setVisible(false);
    writeTotal();
    setColumnWidths();
    showFolder();
    xtgFiles->InvalidateGrid();
    if (bCloseAfterBusy) {
        bCloseAfterBusy = false;
        QDialog::reject();
    }
}

void TfrmCatalogue::RefreshList(bool rescan)
{
    // A scan started from a handler while a count is running is dropped, not queued.
    if (bBusy)
        return;
    setBusy(true);
    if (rescan) {
        // With no project folder the list simply stays empty.
        tsFileList.clear();
        if (!sProjectFolder.isEmpty())
            tsFileList = listProjectFiles(sProjectFolder, chkSubfolders->isChecked());
    }
    // Counts from before no longer match the new rows, so the total restarts at zero.
    iTotalWords = 0;
    const QList<TProjectFilter> filters = projectFilters();
    // An index of -1 (no item) falls back to the first filter. An index past the list gives a
    // default TProjectFilter from value().
    const TProjectFilter &filter = filters.value(std::max(0, xcbxFilter->currentIndex()));
    tsShownList.clear();
    for (const QString &path : std::as_const(tsFileList))
        if (filter.passes(path))
            tsShownList.append(path);
    fillRows();
    finishBusy();
    // Row 1 is the first folder row and row 2 its first file, so the selection lands on the first
    // file.
    if (!tsShownList.isEmpty())
        xtgFiles->SetCurrentCell(colName, 2);
}

void TfrmCatalogue::fillRows()
{
    rows.clear();
    QString folder;
    for (const QString &path : std::as_const(tsShownList)) {
        const QString parent = QFileInfo(path).path();
        // Only consecutive paths are grouped. For a/x, a/y, b/z the rows are: folder a, a/x, a/y,
        // blank, folder b, b/z, which makes six grid rows below the header.
        if (rows.isEmpty() || parent != folder) {
            if (!rows.isEmpty())
                rows.append(TRow{});
            rows.append(TRow{parent, true});
            folder = parent;
        }
        rows.append(TRow{path, false});
    }
    // Folder rows keep their folder for Open and the count; only file rows name a file.
    xtgFiles->SetRowCount(1 + std::max<int>(1, int(rows.size())));
    // Every cell is cleared first, because rows left from a longer previous list would otherwise
    // keep their text.
    for (int row = 0; row < xtgFiles->RowCount(); ++row)
        for (int col = 0; col < 3; ++col)
            xtgFiles->SetCell(col, row, QString());
    xtgFiles->SetCell(colName, 0,
                      translateFormat(u"%s Files"_s, {QString::number(tsShownList.size())}));
    const QColor text = palette().color(QPalette::WindowText);
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        const TRow &entry = rows[i];
        const QColor back(entry.bFolder ? folderColour : listedColour);
        for (int col = 0; col < 3; ++col)
            xtgFiles->SetCellStyle(col, row, 0, 0, text, back);
        if (entry.bFolder) {
            // The folder text lives only in the cell; the stored path is cleared below.
            xtgFiles->SetCell(colName, row, folderCaption(entry.sPath));
        } else if (!entry.sPath.isEmpty()) {
            xtgFiles->SetCell(colName, row, QFileInfo(entry.sPath).fileName());
            xtgFiles->SetCell(colDate, row, TFiles::FileGetDate(entry.sPath));
        }
    }
    // The folder path of a folder row is kept, but it is no file.
    for (TRow &entry : rows)
        if (entry.bFolder)
            entry.sPath.clear();
    writeTotal();
}

void TfrmCatalogue::setColumnWidths()
{
    // At least the widths the list is known by, wider where the language's texts need it.
    const QFontMetrics metrics = xtgFiles->fontMetrics();
    constexpr int padding = 12;
    // The sample date has a two-digit day and month, so its short form is as wide as this locale's
    // dates get.
    const int dateWidth = std::max(65, metrics.horizontalAdvance(QLocale::system().toString(
                                           QDate(2000, 12, 28), QLocale::ShortFormat)) +
                                           padding);
    // The column must fit a number, the translated error text and the header total, whichever is
    // widest.
    const int countWidth =
        std::max({100, metrics.horizontalAdvance(Translate(errorInPage)) + padding,
                  metrics.horizontalAdvance(xtgFiles->Cell(colWords, 0)) + padding});
    xtgFiles->SetColWidth(colDate, dateWidth);
    xtgFiles->SetColWidth(colWords, countWidth);
    // The name column takes what is left of the viewport, but at least 120 pixels. With a narrow
    // window the grid scrolls sideways.
    xtgFiles->SetColWidth(colName,
                          std::max(120, xtgFiles->viewport()->width() - dateWidth - countWidth));
}

void TfrmCatalogue::writeTotal()
{
    xtgFiles->SetCell(colWords, 0, QString::number(iTotalWords) + u' ' + Translate(u"Words"_s));
}

void TfrmCatalogue::colourCount(int row, QRgb colour)
{
    // The text stays in the window's text colour; only the background carries the meaning.
    xtgFiles->SetCellStyle(colWords, row, 0, 0, palette().color(QPalette::WindowText),
                           QColor(colour));
}

void TfrmCatalogue::showCount(int row, int words, const QString &backupFile)
{
    xtgFiles->SetCell(colWords, row, QString::number(words));
    // No backup file gives the plain listed colour. A backup that exists takes the folder colour,
    // and a named backup that is missing gets its own colour.
    if (backupFile.isEmpty())
        colourCount(row, listedColour);
    else
        colourCount(row, QFileInfo::exists(backupFile) ? folderColour : backupMissingColour);
}

QStringList TfrmCatalogue::beginCount()
{
    iTotalWords = 0;
    writeTotal();
    QStringList files;
    countRows.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        const QString &path = rows[i].sPath;
        // Folder rows keep whatever they show. Blank rows fall to the else branch and are only
        // recoloured.
        if (rows[i].bFolder)
            continue;
        xtgFiles->SetCell(colWords, row, QString());
        if (!path.isEmpty() && TTransDoc::SupportsFileType(path)) {
            files << path;
            // Maps each counted path to its grid row, so showResult can find where a result
            // belongs.
            countRows.insert(path, row);
        } else {
            colourCount(row, listedColour);
        }
    }
    xprgCount->setRange(0, int(files.size()));
    xprgCount->setValue(0);
    xprgCount->setVisible(true);
    return files;
}

void TfrmCatalogue::showResult(const TWordCount &count)
{
    // A path missing from countRows yields row 0.
    const int row = countRows.value(count.sFile);
    if (count.bOk) {
        // Only successful files add to the total, so a file in error leaves it unchanged.
        iTotalWords += count.iWords;
        showCount(row, count.iWords, count.sBackupFile);
    } else {
        xtgFiles->SetCell(colWords, row, Translate(errorInPage));
        colourCount(row, errorColour);
    }
    writeTotal();
    // Scrolls so the row being filled is visible as the count moves down the list.
    xtgFiles->MakeRowVisible(row);
    xtgFiles->InvalidateRow(row);
}

void TfrmCatalogue::btnCatalogClick()
{
    if (bBusy)
        return;
    setBusy(true);
    const QStringList files = beginCount();
    TCountMonitor monitor(*this);
    // Blocks until every file is done or the monitor reports Cancel. Events arrive only through
    // the monitor's processEvents calls.
    TWordCounter counter(&monitor);
    counter.countAll(files, [this](const TWordCount &count) { showResult(count); });
    // Reached whether the count finished or was cancelled, so the controls and cursor are always
    // restored.
    finishBusy();
}

void TfrmCatalogue::countInSteps()
{
    if (bBusy)
        return;
    // No application-wide wait cursor here; the busy cursor is set on this window only, and
    // endStepCount removes it.
    setBusy(true, false);
    setCursor(Qt::BusyCursor);
    vStepCount = std::make_unique<TStepCount>(*this, beginCount());
    // The counting runs from tmrCount ticks; this method returns at once.
    tmrCount->start();
}

void TfrmCatalogue::countStep()
{
    // Stepping ends when the state is gone, Cancel cleared bBusy, or every file is done. With
    // three files, ticks one to three count and tick four ends the count.
    if (vStepCount && bBusy && vStepCount->next < vStepCount->files.size()) {
        const QString &file = vStepCount->files.at(vStepCount->next++);
        try {
            showResult(vStepCount->counter.count(file));
            xprgCount->setValue(int(vStepCount->next));
            return;
        } catch (const TCancelled &) {
            // Only a window going away stops a file half read; the count ends below.
        }
    }
    // Also reached after a TCancelled, so a stopped count still tidies up.
    endStepCount();
}

void TfrmCatalogue::endStepCount()
{
    tmrCount->stop();
    // The state is released only after the timer has stopped, so no tick can reach a destroyed
    // TStepCount.
    vStepCount.reset();
    unsetCursor();
    finishBusy();
}

void TfrmCatalogue::stopBusy()
{
    bBusy = false;
    // Events reach a count in steps only between two files: it ends at once, so that nothing
    // started after Cancel meets a count still pending.
    if (vStepCount)
        endStepCount();
}

void TfrmCatalogue::UpdateFileCount(const QString &path, int words, const TTransDoc &doc)
{
    // Both sides are compared as absolute paths, so a relative or differently written path still
    // finds its row.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].sPath.isEmpty() || QFileInfo(rows[i].sPath).absoluteFilePath() != wanted)
            continue;
        const int row = i + 1;
        const QString old = xtgFiles->Cell(colWords, row);
        bool counted = false;
        const int oldWords = old.toInt(&counted);
        // When the old cell held a number, the total moves by the difference; 120 old and 150 new
        // adds 30. An empty or error cell was never counted, so only the new number is shown.
        if (counted) {
            iTotalWords += words - oldWords;
            writeTotal();
        }
        showCount(row, words, doc.sBackupFileName);
        xtgFiles->InvalidateRow(row);
        // Only the first matching row is updated.
        return;
    }
}

void TfrmCatalogue::btnOpenClick()
{
    const QString path = rowPath(xtgFiles->Row());
    if (path.isEmpty())
        return;
    if (!sBackupFolder.isEmpty() &&
        QDir::cleanPath(path).startsWith(QDir::cleanPath(sBackupFolder) + u'/')) {
        ask().message(this, TMsgKind::Information,
                      Translate(u"Can not open a page directly from backup folder"_s),
                      QMessageBox::Ok);
        return;
    }
    if (TTransDoc::SupportsFileType(path) && openHandler) {
        // The dialog is accepted before the handler runs, so the page opens after the modal list
        // has been dismissed.
        QDialog::accept();
        openHandler(path);
    } else {
        // Files the document class does not take, or any file when no handler is set, go to the
        // desktop's default application.
        desktop().openFile(path);
    }
}

QString TfrmCatalogue::exportText() const
{
    QString text;
    // Every grid row is written, the header with the file count and total included, so blank rows
    // become lines of empty fields.
    for (int row = 0; row < xtgFiles->RowCount(); ++row) {
        QStringList fields;
        for (int col = 0; col < 3; ++col)
            fields << exportField(xtgFiles->Cell(col, row));
        text += fields.join(u',') + u"\r\n"_s;
    }
    return text;
}

void TfrmCatalogue::btnExportClick()
{
    if (bBusy)
        return;
    dlgExport->setDirectory(sProjectFolder);
    const QString file = ask().runFileDialog(*dlgExport);
    if (file.isEmpty())
        return;
    // UTF-8 with its mark, so that spreadsheets read every script the list may hold.
    TAtomicFile out(file);
    // The mark is prepended to the bytes, so it is staged together with the text.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + exportText().toUtf8();
    // Either failure, staging or committing, reports TAtomicFile's own error text.
    if (!out.stage(bytes) || !out.commit())
        ask().message(this, TMsgKind::Error, Translate(u"Could not save"_s) + u' ' + out.error(),
                      QMessageBox::Ok);
}

QList<QStringList> TfrmCatalogue::printTable() const
{
    QList<QStringList> table;
    for (int row = 0; row < xtgFiles->RowCount(); ++row) {
        QString name = xtgFiles->Cell(colName, row);
        // A blank name cell becomes a single space, so every printed row has a non-empty first
        // cell.
        if (name.isEmpty())
            name = u" "_s;
        table.append({name, xtgFiles->Cell(colDate, row), xtgFiles->Cell(colWords, row)});
    }
    return table;
}

void TfrmCatalogue::CopyToPrintGrid(TStringGrid &grid) const
{
    const QList<QStringList> table = printTable();
    grid.SetColCount(3);
    // The target grid is resized to the table, header row included, so rows from an earlier print
    // do not remain.
    grid.SetRowCount(int(table.size()));
    for (int row = 0; row < table.size(); ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetCell(col, row, table[row][col]);
}

bool TfrmCatalogue::confirmRoot(const QString &folder)
{
    // Asks only when subfolders are included and the folder is a file-system root. The answer
    // defaults to No.
    if (!chkSubfolders->isChecked() || !isFileSystemRoot(folder, sMountInfo))
        return true;
    return ask().message(this, TMsgKind::Confirmation,
                         translateFormat(u"Catalogue entire of drive %s ?"_s,
                                         {QDir::toNativeSeparators(QDir::cleanPath(folder))}),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TfrmCatalogue::xbtnChooseFolderClick()
{
    if (bBusy)
        return;
    const QString chosen =
        desktop().chooseFolder(this, Translate(u"Choose Folder..."_s), sProjectFolder);
    // A cancelled dialog returns an empty string and changes nothing. A declined root keeps the
    // old folder and list.
    if (chosen.isEmpty() || !confirmRoot(chosen))
        return;
    setProjectFolder(chosen);
    RefreshList(true);
}

void TfrmCatalogue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The filter's items and the header are texts of the run ("x"): they follow the interface
    // language here.
    const QList<TProjectFilter> filters = projectFilters();
    // The bound guards against the combo and the filter list differing in length.
    for (int i = 0; i < filters.size() && i < xcbxFilter->count(); ++i)
        xcbxFilter->setItemText(i, Translate(filters[i].sCaption));
    xtgFiles->SetCell(colName, 0,
                      translateFormat(u"%s Files"_s, {QString::number(tsShownList.size())}));
    writeTotal();
    // The scan is queued, so the window appears before the disk is read. The lambda checks again
    // because a scan may have run by then.
    if (tsFileList.isEmpty() && !bBusy)
        QTimer::singleShot(0, this, [this] {
            if (tsFileList.isEmpty())
                RefreshList(true);
        });
    else
        setColumnWidths();
}

void TfrmCatalogue::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    setColumnWidths();
}

bool TfrmCatalogue::eventFilter(QObject *watched, QEvent *event)
{
    // The caption is elided to the button's width, so it must be redone whenever that width
    // changes.
    if (watched == xbtnChooseFolder && event->type() == QEvent::Resize)
        showFolder();
    return QDialog::eventFilter(watched, event);
}

void TfrmCatalogue::closeEvent(QCloseEvent *event)
{
    if (bBusy) {
        // The count stops at its next question; the window closes once it has.
        bCloseAfterBusy = true;
        stopBusy();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmCatalogue::reject()
{
    // Esc and other rejects mid-count stop the count and close once finishBusy runs, instead of
    // closing at once.
    if (bBusy) {
        bCloseAfterBusy = true;
        stopBusy();
        return;
    }
    QDialog::reject();
}

} // namespace tl
