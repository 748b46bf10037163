#include "guiProjectTools.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "clsStringGrid.h"
#include "guiCatalogue.h"
#include "guiEncodingConverter.h"
#include "guiMain.h"
#include "guiPrint.h"
#include "guiPrintDialog.h"
#include "libPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTimer>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

} // namespace

TProjectToolsWiring::TProjectToolsWiring(TfrmMain &mainWindow)
    : QObject(&mainWindow), main(mainWindow)
{
    setObjectName(u"projectToolsWiring"_s);
    frmCatalogue = new TfrmCatalogue([this]() -> IAsk & { return main.ask(); }, &main);
    frmCatalogue->setOpenHandler([this](const QString &path) { main.OpenDocument(path); });
    wireCataloguePrint();
    frmEncConv = new TfrmEncConv([this]() -> IAsk & { return main.ask(); }, &main);

    if (auto *item = main.findChild<QAction *>(u"mnuProjectManager"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { showCatalogue(false); });
    }
    if (auto *item = main.findChild<QAction *>(u"mnuWordCount"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { showCatalogue(true); });
    }
    if (auto *item = main.findChild<QAction *>(u"mnuConverter"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] {
            // The first opening starts in the folder of the open page, else the default one.
            if (frmEncConv->SourceFolder().isEmpty()) {
                const QString page = main.session().docFolder();
                const QString folder = main.settings().sDefaultFolder;
                frmEncConv->setSourceFolder(!page.isEmpty()     ? page
                                            : !folder.isEmpty() ? folder
                                                                : Files().sUserDocumentsFolder);
            }
            frmEncConv->exec();
        });
    }
    connect(&main.session(), &TDocumentSession::documentSaved, this,
            [this](const QString &path, TSaveKind kind) {
                if (kind == TSaveKind::Page)
                    pageSaved(path);
            });
    connect(&main, &TfrmMain::pageRecovered, this, &TProjectToolsWiring::pageSaved);
    connect(&main, &TfrmMain::started, this, &TProjectToolsWiring::programStarted);
}

TProjectToolsWiring::~TProjectToolsWiring() = default;

void TProjectToolsWiring::wireCataloguePrint()
{
    auto *printing = main.findChild<TPrintWiring *>();
    auto *printGrid = main.findChild<TStringGrid *>(u"stCatalogue"_s);
    if (!printing || !printGrid)
        return;
    // File > Print and the window's own "Print..." both print the list as the window shows it;
    // the hidden print grid keeps its copy, as the main window's other print grids do.
    printing->setCatalogue([this, printing, printGrid](TPrintTable &table) {
        frmCatalogue->CopyToPrintGrid(*printGrid);
        table.setColumns(printing->catalogueWidths());
        const QList<QStringList> rows = frmCatalogue->printTable();
        for (const QStringList &row : rows)
            table.addRow(row);
        // Without a file listed there is nothing to print (the header row is always there).
        return !frmCatalogue->ShownList().isEmpty();
    });
    frmCatalogue->setPrintHandler([printing] {
        printing->dialog().cbxPrint->setCurrentIndex(TfrmPrintDialog::pcCatalogue);
        printing->mnuPrintClick();
    });
}

void TProjectToolsWiring::pageSaved(const QString &path)
{
    const TTransDoc &doc = main.session().document();
    frmCatalogue->UpdateFileCount(path, doc.iTgtWordCount, doc);
}

bool TProjectToolsWiring::liesInExamples(const QString &folder, const QString &exeFolder)
{
    if (folder.isEmpty() || exeFolder.isEmpty())
        return false;
    const QString examples = QDir::cleanPath(QDir(exeFolder).absoluteFilePath(u"Examples"_s));
    const QString candidate = QDir::cleanPath(QDir(exeFolder).absoluteFilePath(folder));
    // A folder beside it whose name merely begins the same ("Examples2") is not inside.
    return candidate.compare(examples, Qt::CaseInsensitive) == 0 ||
           candidate.startsWith(examples + u'/', Qt::CaseInsensitive);
}

void TProjectToolsWiring::programStarted()
{
    const QString folder = main.settings().sDefaultFolder;
    frmCatalogue->setProjectFolder(folder.isEmpty() ? Files().sUserDocumentsFolder : folder);
    // Any other folder is listed when the window is first shown: a documents folder may be
    // large, and a start need not wait for it.
    if (!liesInExamples(frmCatalogue->ProjectFolder(), main.exeFolder()))
        return;
    frmCatalogue->RefreshList(true);
    frmCatalogue->countInSteps();
}

void TProjectToolsWiring::showCatalogue(bool count)
{
    if (!main.AskSaveIfModified())
        return;
    frmCatalogue->setBackupFolder(main.session().backupFolder());
    // The settings are read after the window is made: the first opening starts in the default
    // folder.
    if (frmCatalogue->ProjectFolder().isEmpty()) {
        const QString folder = main.settings().sDefaultFolder;
        frmCatalogue->setProjectFolder(folder.isEmpty() ? Files().sUserDocumentsFolder : folder);
    }
    if (count)
        QTimer::singleShot(0, frmCatalogue, [this] {
            if (frmCatalogue->FileList().isEmpty())
                frmCatalogue->RefreshList(true);
            frmCatalogue->countInSteps();
        });
    frmCatalogue->exec();
}

} // namespace tl
