#include "guiProjectTools.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsFiles.h"
#include "guiCatalogue.h"
#include "guiEncodingConverter.h"
#include "guiMain.h"

#include <QAction>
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
}

TProjectToolsWiring::~TProjectToolsWiring() = default;

void TProjectToolsWiring::wireCataloguePrint() {}

void TProjectToolsWiring::pageSaved(const QString &path)
{
    const TTransDoc &doc = main.session().document();
    frmCatalogue->UpdateFileCount(path, doc.iTgtWordCount, doc);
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
            frmCatalogue->btnCatalogClick();
        });
    frmCatalogue->exec();
}

} // namespace tl
