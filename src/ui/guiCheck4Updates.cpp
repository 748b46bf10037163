/*
 * Builds the update check's frame and the small floating window that holds it. The frame takes
 * everything it shows from the engine's view in Mirror, which runs once at construction and again
 * on each progress signal. It turns Download, Cancel and the details link into engine calls. The
 * window owns one 50 ms timer that drives both fades. Check4Updates starts the fade-in; reject
 * cancels the engine and starts the fade-out, and the dialog really closes only when that fade
 * reaches zero.
 */
#include "guiCheck4Updates.h"

#include "clsAsk.h"
#include "clsDesktop.h"
#include "clsFiles.h"
#include "clsGeneral.h"
#include "clsGuiLanguage.h"
#include "clsUpdateCheck.h"
#include "guiAbout.h"
#include "libTranslate.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// One tick of the fade timer; see fadeStep for how many ticks each fade takes.
constexpr int fadeIntervalMs = 50;
constexpr int opaque = 255;
// The window's place: this far from the screen's right edge and above its bottom edge.
constexpr int fromRight = 50;
constexpr int aboveBottom = 240;
// Used both as the window's minimum size and as its first size.
const QSize clientSize(402, 172);
const QColor bandColour(0x3A, 0x6E, 0xA5);

} // namespace

// --- The frame -----------------------------------------------------------------------------------

TfraCheck4Updates::TfraCheck4Updates(TUpdateCheck &updateCheck, const std::function<IAsk &()> &ask,
                                     QWidget *parent)
    : QFrame(parent), engine(updateCheck), fnAsk(ask)
{
    setObjectName(u"fraCheck4Updates"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The coloured band with the program's picture and the installer's size.
    auto *band = named(new QWidget(this), u"panBand"_s);
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, bandColour);
    bandPalette.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(bandPalette);
    band->setFixedWidth(86);
    auto *bandLayout = new QVBoxLayout(band);
    imgBand = named(new QLabel(band), u"imgBand"_s);
    imgBand->setPixmap(programPicture(48));
    imgBand->setAlignment(Qt::AlignHCenter);
    bandLayout->addWidget(imgBand);
    labSize = named(new QLabel(band), u"labSize"_s);
    labSize->setAlignment(Qt::AlignHCenter);
    labSize->setTextFormat(Qt::PlainText);
    bandLayout->addWidget(labSize);
    bandLayout->addStretch(1);
    layout->addWidget(band);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    labVersion = named(new QLabel(u"Update Check"_s, this), u"labVersion"_s);
    labVersion->setTextFormat(Qt::PlainText);
    labVersion->setWordWrap(true);
    body->addWidget(labVersion);

    // What changed may be long: it scrolls inside the small window.
    labChanges = named(new QLabel(this), u"labChanges"_s);
    labChanges->setTextFormat(Qt::PlainText);
    labChanges->setWordWrap(true);
    labChanges->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labChanges->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *changes = named(new QScrollArea(this), u"scrChanges"_s);
    changes->setFrameShape(QFrame::NoFrame);
    changes->setWidgetResizable(true);
    changes->setWidget(labChanges);
    changes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(changes, 1);

    // A link in look and feel; its caption stays plain text, so the interface languages reach it.
    labFullDetails = named(new QLabel(u"Full Details..."_s, this), u"labFullDetails"_s);
    labFullDetails->setTextFormat(Qt::PlainText);
    QFont linkFont = labFullDetails->font();
    linkFont.setUnderline(true);
    labFullDetails->setFont(linkFont);
    QPalette linkPalette = labFullDetails->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    labFullDetails->setPalette(linkPalette);
    labFullDetails->setCursor(Qt::PointingHandCursor);
    labFullDetails->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // A label has no clicked signal, so clicks on the link reach labFullDetailsClick through this
    // frame's eventFilter.
    labFullDetails->installEventFilter(this);
    body->addWidget(labFullDetails);

    panDownload = named(new QWidget(this), u"panDownload"_s);
    auto *download = new QHBoxLayout(panDownload);
    download->setContentsMargins(0, 0, 0, 0);
    labElapsedTime = named(new QLabel(panDownload), u"labElapsedTime"_s);
    labElapsedTime->setTextFormat(Qt::PlainText);
    download->addWidget(labElapsedTime);
    trkProgress = named(new QProgressBar(panDownload), u"trkProgress"_s);
    trkProgress->setTextVisible(false);
    download->addWidget(trkProgress, 1);
    labTransferRate = named(new QLabel(panDownload), u"labTransferRate"_s);
    labTransferRate->setTextFormat(Qt::PlainText);
    labTransferRate->setMinimumWidth(80);
    labTransferRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    download->addWidget(labTransferRate);
    body->addWidget(panDownload);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDownload = named(new QPushButton(u"Download"_s, this), u"btnDownload"_s);
    // Without this, a push button in a dialog can become the default and be pressed by Enter.
    btnDownload->setAutoDefault(false);
    btnClose = named(new QPushButton(u"Cancel"_s, this), u"btnClose"_s);
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    dlgSaveDownload = named(new QFileDialog(this), u"dlgSaveDownload"_s);
    // A component of the window: the interface languages translate its title and filter.
    dlgSaveDownload->setWindowTitle(u"Download %s Installer..."_s);
    const QString filter = u"All Files|*.*"_s;
    // The filter is kept on the dialog in its "|" form as a property and is also converted into
    // Qt's name filters.
    dlgSaveDownload->setProperty(TGuiLanguage::filterProperty, filter);
    dlgSaveDownload->setNameFilters(TGuiLanguage::QtNameFilters(filter));
    dlgSaveDownload->setAcceptMode(QFileDialog::AcceptSave);
    dlgSaveDownload->setFileMode(QFileDialog::AnyFile);

    connect(btnDownload, &QPushButton::clicked, this, &TfraCheck4Updates::btnDownloadClick);
    // The engine is cancelled before the signal; the window's reject, connected below, calls
    // Cancel once more.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        engine.Cancel();
        emit closeClicked();
    });
    connect(&engine, &TUpdateCheck::progress, this, &TfraCheck4Updates::Mirror);
    // Without this first call the frame would show its placeholder captions until the engine's
    // first progress signal.
    Mirror();
}

bool TfraCheck4Updates::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts; returning true consumes it, so the label never sees it.
    if (watched == labFullDetails && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        labFullDetailsClick();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TfraCheck4Updates::Mirror()
{
    const TUpdateView &view = engine.View();
    labVersion->setText(view.sVersion);
    QFont font = labVersion->font();
    font.setBold(view.bVersionBold);
    labVersion->setFont(font);
    labSize->setText(view.sSize);
    labChanges->setText(view.sChanges);
    // QScrollArea puts its widget inside its viewport, so the grandparent is the scroll area,
    // which is hidden as a whole.
    labChanges->parentWidget()->parentWidget()->setVisible(view.bChangesVisible);
    labFullDetails->setVisible(view.bDetailsVisible);
    btnDownload->setEnabled(view.bDownloadEnabled);
    btnClose->setText(view.sCloseCaption);
    panDownload->setVisible(view.bDownloadPanelVisible);
    labElapsedTime->setText(view.sElapsedTime);
    labTransferRate->setText(view.sTransferRate);
    // A bar counts in int: very large installers are shown in KiB.
    qint64 position = view.iProgress;
    qint64 maximum = view.iProgressMax;
    // Both values shrink together, so the ratio stays. For example, a 5 GiB maximum of 5368709120
    // is above 1073741823 and becomes 5242880 after one pass.
    while (maximum > std::numeric_limits<int>::max() / 2 ||
           position > std::numeric_limits<int>::max() / 2) {
        position /= 1024;
        maximum /= 1024;
    }
    if (maximum <= 0) {
        // Size unknown: the bar only shows that something is arriving.
        trkProgress->setRange(0, view.iProgress > 0 ? 0 : 1);
        trkProgress->setValue(0);
    } else {
        trkProgress->setRange(0, int(maximum));
        // A position past the maximum is shown as full rather than passed out of range.
        trkProgress->setValue(int(std::min(position, maximum)));
    }
}

void TfraCheck4Updates::btnDownloadClick()
{
    // A click while a check runs, or with no newer version, does nothing.
    if (engine.Checking() || !engine.NewerAvailable())
        return;
    dlgSaveDownload->setWindowTitle(engine.DownloadDialogTitle());
    dlgSaveDownload->setDirectory(Files().sUserDesktop);
    dlgSaveDownload->selectFile(engine.ProposedFileName());
    const QString path = fnAsk().runFileDialog(*dlgSaveDownload);
    // An empty path means the dialog was cancelled, and no download starts.
    if (!path.isEmpty())
        engine.StartDownload(path);
}

void TfraCheck4Updates::labFullDetailsClick()
{
    const QUrl address(engine.MoreInfoUrl());
    // Only web pages: the description file is outside input.
    if (address.scheme() == u"http"_s || address.scheme() == u"https"_s)
        desktop().openUrl(address);
}

// --- The window ----------------------------------------------------------------------------------

TdlgCheck4Updates::TdlgCheck4Updates(TUpdateCheck &updateCheck, const std::function<IAsk &()> &ask,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      engine(updateCheck)
{
    setObjectName(u"dlgCheck4Updates"_s);
    setWindowTitle(u"Check for Updates"_s);
    // Non-modal, so the main window stays usable while the check runs.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fraCheck = new TfraCheck4Updates(engine, ask, this);
    layout->addWidget(fraCheck);
    setMinimumSize(clientSize);
    resize(clientSize);
    tmrFade = named(new QTimer(this), u"tmrFade"_s);
    tmrFade->setInterval(fadeIntervalMs);
    connect(tmrFade, &QTimer::timeout, this, &TdlgCheck4Updates::fadeStep);
    // Cancel or Close goes through reject, so it fades out like Escape does.
    connect(fraCheck, &TfraCheck4Updates::closeClicked, this, &TdlgCheck4Updates::reject);
}

void TdlgCheck4Updates::Check4Updates(bool runCheck, bool showWindow, const QString &site,
                                      const QString &title, const QString &currentVersion)
{
    if (showWindow) {
        // A hidden window starts the fade-in from 0. Showing it again during a fade-out keeps the
        // current alpha and turns the fade back toward opaque.
        if (!isVisible() || bFadingOut) {
            bFadingOut = false;
            iAlpha = isVisible() ? iAlpha : 0;
            setWindowOpacity(iAlpha / double(opaque));
            show();
            tmrFade->start();
        }
        // Brings an already visible window to the front even when no fade starts.
        raise();
        activateWindow();
    }
    if (runCheck)
        engine.StartCheck(site, title, currentVersion);
}

void TdlgCheck4Updates::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeInCorner();
}

void TdlgCheck4Updates::placeInCorner()
{
    // If the window has no screen yet, the primary screen is used; with neither, the window stays
    // where it is.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // For example, a right edge of 1919 and a frame 420 wide give x = 1919 - 50 - 420 = 1449.
    move(area.right() - fromRight - frame.width(), area.bottom() - aboveBottom - frame.height());
}

void TdlgCheck4Updates::reject()
{
    engine.Cancel();
    // A hidden window has nothing to fade, so only the engine is cancelled.
    if (!isVisible())
        return;
    bFadingOut = true;
    // If a fade-in is running, the same timer now steps downward from the current alpha.
    tmrFade->start();
}

void TdlgCheck4Updates::fadeStep()
{
    if (bFadingOut) {
        // From 255, steps of 25 give 230, 205 … 30, then 5; below 30 the steps are 5, giving 0 and
        // then -5. That is 12 ticks, about 600 ms, before the window closes.
        iAlpha -= iAlpha < 30 ? 5 : 25;
        if (iAlpha < 0) {
            iAlpha = 0;
            tmrFade->stop();
            bFadingOut = false;
            // The base reject is the real close; calling this class's reject here would only start
            // the fade again.
            QDialog::reject();
            return;
        }
    } else {
        // From 0, ten steps of 1 reach 10, then steps of 30 give 40 … 250 and 280, which is
        // clamped to 255. That is 19 ticks, about 950 ms.
        iAlpha += iAlpha <= 9 ? 1 : 30;
        if (iAlpha >= opaque) {
            iAlpha = opaque;
            tmrFade->stop();
        }
    }
    setWindowOpacity(iAlpha / double(opaque));
}

} // namespace tl
