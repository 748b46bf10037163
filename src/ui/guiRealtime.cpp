// The main window's side of the live browser view: the View menu's Standard Table Editor,
// Realtime Browser and Set Browser Offline, and RefreshRealtime, by which other windows ask for
// the page to be shown anew. The view itself (TRealtimeBrowser) follows the document session and
// the segment editor on its own.

#include "clsDocumentSession.h"
#include "clsRealtimeBrowser.h"
#include "clsSegmentEditor.h"
#include "guiMain.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

} // namespace

void TfrmMain::connectRealtime()
{
    // Made with the window, so that the interface language reaches its captions; its web engine
    // starts with the first page it shows.
    vRealtime = new TRealtimeBrowser(
        *vSession, *vSegmentEditor, [this](const QString &path) { SaveDocument(path, true); },
        this);
    // Not a question: the translator goes on typing, and the next refresh tries again.
    connect(vRealtime, &TRealtimeBrowser::refreshFailed, outPanel1, &QLabel::setText);

    auto *views = new QActionGroup(this);
    views->setExclusive(true);
    for (QAction *item : {mnuStandardTable, mnuRealtime}) {
        item->setCheckable(true);
        views->addAction(item);
    }
    mnuStandardTable->setChecked(true);
    mnuOffline->setCheckable(true);
    mnuOffline->setChecked(true);
    vRealtime->setOffline(true);

    connect(mnuStandardTable, &QAction::triggered, this, &TfrmMain::StandardTableClick);
    connect(mnuRealtime, &QAction::triggered, this, &TfrmMain::RealtimeClick);
    connect(mnuOffline, &QAction::triggered, this, &TfrmMain::OfflineClick);
}

void TfrmMain::StandardTableClick()
{
    mnuStandardTable->setChecked(true);
    vRealtime->setOn(false);
    vSegmentEditor->FocusActiveEditor();
}

void TfrmMain::RealtimeClick()
{
    mnuRealtime->setChecked(true);
    vRealtime->setWelcomeFile(sExeFolder + u"/help/welcome.htm"_s);
    vRealtime->setOn(true);
}

void TfrmMain::OfflineClick()
{
    vRealtime->setOffline(mnuOffline->isChecked());
}

void TfrmMain::RefreshRealtime()
{
    vRealtime->RefreshRealtime();
}

} // namespace tl
