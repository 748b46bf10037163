#include "guiUpdateWiring.h"

#include "clsAsk.h"
#include "clsFiles.h"
#include "clsGeneral.h"
#include "clsUpdateCheck.h"
#include "guiCheck4Updates.h"
#include "guiMain.h"
#include "guiOptionsWiring.h"
#include "libNetSettings.h"
#include "libTranslate.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString appTitle = u"Transloom"_s;

} // namespace

TUpdateWiring::TUpdateWiring(TfrmMain &mainWindow)
    : QObject(&mainWindow), main(mainWindow), vEngine(new TUpdateCheck(this))
{
    setObjectName(u"updateWiring"_s);
    dlgCheck4Updates = new TdlgCheck4Updates(
        *vEngine, [this]() -> IAsk & { return main.ask(); }, &main);

    if (auto *item = main.findChild<QAction *>(u"mnuCheckUpdates"_s)) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TUpdateWiring::mnuCheckUpdatesClick);
    }

    // The start-up check's box lives on the "Text Handling" page.
    if (auto *options = main.findChild<TOptionsWiring *>(u"optionsWiring"_s))
        options->options().setPageVisible(TfrmOptions::pgTextHandling, true);

    // The line that announces a newer version found at start-up; clicked, it shows the window.
    outUpdateNote = named(new QLabel(&main), u"outUpdateNote"_s);
    outUpdateNote->setTextFormat(Qt::RichText);
    outUpdateNote->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    outUpdateNote->setCursor(Qt::PointingHandCursor);
    outUpdateNote->hide();
    connect(outUpdateNote, &QLabel::linkActivated, this, &TUpdateWiring::showOutcome);
    if (auto *bar = main.findChild<QStatusBar *>(u"xbarStatus"_s))
        bar->addPermanentWidget(outUpdateNote);

    connect(vEngine, &TUpdateCheck::refused, this, [this](const QString &message) {
        main.ask().message(dlgCheck4Updates->isVisible() ? static_cast<QWidget *>(dlgCheck4Updates)
                                                         : &main,
                           TMsgKind::Information, message, QMessageBox::Ok);
    });
    connect(vEngine, &TUpdateCheck::finished, this, &TUpdateWiring::checkFinished);
    connect(&main, &TfrmMain::started, this, &TUpdateWiring::startupCheck);
    connect(&main, &TfrmMain::interfaceLanguageChanged, this, [this] {
        if (!outUpdateNote->isHidden())
            showNote();
        // The switch put the window's captions back to their recorded English; the outcome
        // of the last check is shown again.
        dlgCheck4Updates->frame().Mirror();
    });
}

TUpdateWiring::~TUpdateWiring() = default;

QString TUpdateWiring::currentVersion() const
{
    QString version, build;
    Files().GetAppVersion(version, build, false);
    return version;
}

void TUpdateWiring::mnuCheckUpdatesClick()
{
    outUpdateNote->hide();
    // The start-up check may still be on its way: the window shows it instead of a second one.
    const bool bStartupRunning = bStartupCheck && vEngine->Checking() && !vEngine->Downloading();
    bStartupCheck = false;
    dlgCheck4Updates->Check4Updates(!bStartupRunning, true, LoadUpdateSite(main.prefsStore()),
                                    appTitle, currentVersion());
}

void TUpdateWiring::startupCheck()
{
    if (!main.settings().bUpdateCheck || vEngine->Checking())
        return;
    bStartupCheck = true;
    dlgCheck4Updates->Check4Updates(true, false, LoadUpdateSite(main.prefsStore()), appTitle,
                                    currentVersion());
}

void TUpdateWiring::checkFinished()
{
    if (!bStartupCheck)
        return;
    bStartupCheck = false;
    // Only good news interrupts: a failed or fruitless check at start-up stays silent.
    if (!vEngine->NewerAvailable() || dlgCheck4Updates->isVisible())
        return;
    showNote();
    outUpdateNote->show();
}

void TUpdateWiring::showNote()
{
    const QString text =
        translateFormat(u"Newer version %s available."_s, {vEngine->RemoteVersion()});
    outUpdateNote->setText(u"<a href=\"update\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    outUpdateNote->setToolTip(Translate(u"Check for Updates"_s));
}

void TUpdateWiring::showOutcome()
{
    outUpdateNote->hide();
    dlgCheck4Updates->Check4Updates(false, true, QString(), appTitle, currentVersion());
}

} // namespace tl
