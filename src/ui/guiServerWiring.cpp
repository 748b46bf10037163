#include "guiServerWiring.h"

#include "clsAsk.h"
#include "clsDocumentSession.h"
#include "clsFerruleClient.h"
#include "clsGeneral.h"
#include "guiMain.h"
#include "guiOptions.h"
#include "guiOptionsWiring.h"
#include "libNetSettings.h"
#include "libTranslate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

constexpr QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther;

// A small round light: green while connected, grey otherwise.
QIcon stateLight(bool bConnected)
{
    QPixmap light(12, 12);
    light.fill(Qt::transparent);
    QPainter painter(&light);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(bConnected ? QColor(0x2E, 0xB8, 0x3C) : QColor(0xB0, 0xB0, 0xB0));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(light);
}

} // namespace

TServerWiring::TServerWiring(TfrmMain &mainWindow)
    : QObject(&mainWindow), main(mainWindow), vClient(new TFerruleClient)
{
    setObjectName(u"serverWiring"_s);
    applyStoredSettings();

    if (auto *options = main.findChild<TOptionsWiring *>(u"optionsWiring"_s)) {
        frmOptions = &options->options();
        frmOptions->setPageVisible(TfrmOptions::pgServer, true);
        connect(frmOptions, &TfrmOptions::connectNowRequested, this, &TServerWiring::connectNow);
        connect(frmOptions, &TfrmOptions::serverConnectChanged, this,
                &TServerWiring::serverConnectChanged);
        // OK keeps the fields; Cancel leaves the stored ones: either way the next connection
        // uses what is stored.
        connect(frmOptions, &QDialog::finished, this, &TServerWiring::applyStoredSettings);
    }

    // The connection indicator; clicked, it opens the Server page.
    outServerState = named(new QToolButton(&main), u"outServerState"_s);
    outServerState->setAutoRaise(true);
    outServerState->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto *bar = main.findChild<QStatusBar *>(u"xbarStatus"_s))
        bar->addPermanentWidget(outServerState);
    connect(outServerState, &QToolButton::clicked, this, [this] {
        if (auto *options = main.findChild<TOptionsWiring *>(u"optionsWiring"_s))
            options->showOptions(TfrmOptions::pgServer);
    });

    connect(vClient, &TFerruleClient::statusChanged, this, &TServerWiring::showConnection);
    connect(vClient, &TFerruleClient::connectionChanged, this, &TServerWiring::showConnection);

    TDocumentSession &session = main.session();
    connect(&session, &TDocumentSession::aboutToOpen, this, &TServerWiring::aboutToOpen);
    connect(&session, &TDocumentSession::aboutToSave, this, &TServerWiring::aboutToSave);
    connect(&session, &TDocumentSession::documentSaved, this, &TServerWiring::documentSaved);
    connect(&session, &TDocumentSession::documentClosed, this, &TServerWiring::documentClosed);
    // The settings are read during the start-up; the indicator follows them then.
    connect(&main, &TfrmMain::started, this, &TServerWiring::showConnection);
    connect(&main, &TfrmMain::interfaceLanguageChanged, this, &TServerWiring::showConnection);
    showConnection();
}

TServerWiring::~TServerWiring()
{
    // A command may be waiting for its reply further down the stack; the client fails it
    // cleanly once it is gone, which deleteLater lets happen after that wait has returned.
    if (vClient)
        vClient->deleteLater();
}

void TServerWiring::applyStoredSettings()
{
    vClient->ApplySettings(LoadServerSettings(main.prefsStore()));
}

void TServerWiring::showConnection()
{
    const QString status = vClient->StatusText();
    if (frmOptions)
        frmOptions->labServerStatus->setText(status);
    outServerState->setText(status);
    outServerState->setToolTip(Translate(u"Project server"_s) + u": "_s + status);
    outServerState->setIcon(stateLight(vClient->IsConnected()));
    // Only who works with the service sees it.
    outServerState->setVisible(main.settings().bServerConnect || vClient->IsConnected());
}

void TServerWiring::connectNow()
{
    if (frmOptions)
        vClient->ApplySettings(frmOptions->serverSettings());
    if (!vClient->Connect()) {
        showConnection();
        return;
    }
    if (frmOptions && !frmOptions->chkServerConnect->isChecked())
        frmOptions->chkServerConnect->setChecked(true);
    showConnection();
}

void TServerWiring::serverConnectChanged(bool on)
{
    if (on) {
        if (!vClient->IsConnected()) {
            if (frmOptions)
                vClient->ApplySettings(frmOptions->serverSettings());
            vClient->Connect();
        }
    } else if (sCheckedOutPage.isEmpty()) {
        // Nothing of ours is checked out: the connection has no more use. A page that is
        // still checked out keeps it until the page is closed and checked in.
        vClient->Disconnect();
    }
    showConnection();
}

void TServerWiring::warn(const QString &text)
{
    main.ask().message(&main, TMsgKind::Warning, text, QMessageBox::Ok);
}

void TServerWiring::aboutToOpen(const QString &path, bool *refuse)
{
    if (!main.settings().bServerConnect)
        return;
    if (!vClient->IsConnected())
        applyStoredSettings();
    switch (vClient->OpenServerPage(path)) {
    case TServerOutcome::NotServerPage:
        return;
    case TServerOutcome::Failed:
        warn(vClient->LastError);
        *refuse = true;
        return;
    case TServerOutcome::Done:
        break;
    }
    sCheckedOutPage = path;
    main.session().setCheckedOut(true, vClient->ProjectName + u' ' + vClient->SubfolderName);
    // The page's backups and status file belong to its project, where every translator of
    // the team finds them.
    TTransDoc &doc = main.session().document();
    doc.sBackupFolder = vClient->BackupFolder;
    QDir().mkpath(doc.sBackupFolder);
}

void TServerWiring::aboutToSave(const QString &path, TSaveKind kind)
{
    if (kind != TSaveKind::Page || sCheckedOutPage.isEmpty())
        return;
    // Pages on the share stay read-only while nobody has them checked out.
    QFile page(path);
    if (page.exists() && !(page.permissions() & QFileDevice::WriteOwner))
        page.setPermissions(page.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

void TServerWiring::documentSaved(const QString &path, TSaveKind kind)
{
    if (kind != TSaveKind::Page || sCheckedOutPage.isEmpty())
        return;
    QFile page(path);
    page.setPermissions(page.permissions() & ~anyWrite);
    if (vClient->ReportServerPageSaved(path) == TServerOutcome::Failed)
        warn(vClient->LastError);
}

void TServerWiring::documentClosed()
{
    if (sCheckedOutPage.isEmpty())
        return;
    const QString page = sCheckedOutPage;
    sCheckedOutPage.clear();
    if (vClient->CloseServerPage(page) == TServerOutcome::Failed)
        warn(vClient->LastError);
    if (!main.settings().bServerConnect)
        vClient->Disconnect();
    showConnection();
}

} // namespace tl
