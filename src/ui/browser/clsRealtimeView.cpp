#include "clsRealtimeView.h"

#include "clsOfflineInterceptor.h"
#include "libRealtimeIds.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace tl {

namespace {

using namespace Qt::StringLiterals;

// A text as a script's string literal.
QString scriptString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// What the view adds to its copy of the page: the hand over marked text, and the least width.
QString previewStyleScript()
{
    const QString css = u"span[id^=\"tl\"]{cursor:pointer}html{min-width:"_s +
                        QString::number(TRealtimeView::minPageWidth) + u"px}"_s;
    return u"(function(){var s=document.getElementById('transloom-live-view');"
           u"if(!s){s=document.createElement('style');s.id='transloom-live-view';"
           u"(document.head||document.documentElement).appendChild(s);}s.textContent="_s +
           scriptString(css) + u";return true;})()"_s;
}

// The page of the view: in the live view's copy a click selects a sentence, so links and forms
// lead nowhere; the welcome page is an ordinary page.
class TRealtimePage : public QWebEnginePage
{
public:
    TRealtimePage(QWebEngineProfile *profile, const bool &previewShown, QObject *parent)
        : QWebEnginePage(profile, parent), preview(previewShown)
    {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (preview && isMainFrame &&
            (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted ||
             type == NavigationTypeBackForward))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    const bool &preview;
};

} // namespace

TRealtimeView::TRealtimeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sbxRealtime"_s);
    vInterceptor = new TOfflineInterceptor(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    xpanBrowser = new QStackedWidget(this);
    xpanBrowser->setObjectName(u"xpanBrowser"_s);
    auto *fetching = new QLabel(u"Fetching Transloom Welcome Page..."_s, xpanBrowser);
    fetching->setObjectName(u"labFetching"_s);
    fetching->setAlignment(Qt::AlignCenter);
    fetching->setAutoFillBackground(true);
    QPalette white = fetching->palette();
    white.setColor(QPalette::Window, Qt::white);
    fetching->setPalette(white);
    xpanBrowser->addWidget(fetching);
    layout->addWidget(xpanBrowser, 1);

    // Synchronised scrolling: kept ready, its strip hidden, so that the table and the page
    // scroll independently.
    panSync = new QWidget(this);
    panSync->setObjectName(u"panSync"_s);
    auto *syncLayout = new QHBoxLayout(panSync);
    syncLayout->setContentsMargins(2, 2, 2, 2);
    btnSync = new QPushButton(u"Scroll with the table"_s, panSync);
    btnSync->setObjectName(u"btnSync"_s);
    btnSync->setCheckable(true);
    connect(btnSync, &QPushButton::toggled, this, &TRealtimeView::syncToggled);
    syncLayout->addWidget(btnSync);
    syncLayout->addStretch(1);
    layout->addWidget(panSync);
    panSync->hide();
}

void TRealtimeView::startEngine()
{
    if (vPage)
        return;
    // An off-the-record profile of its own: no cache (a reload shows the copy just written),
    // no cookies kept, and the offline switch in front of every request.
    vProfile = new QWebEngineProfile(this);
    vProfile->setHttpUserAgent(u"Transloom"_s);
    vProfile->setHttpCacheType(QWebEngineProfile::NoCache);
    vProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    vProfile->setUrlRequestInterceptor(vInterceptor);

    vPage = new TRealtimePage(vProfile, bPreview, this);
    QWebEngineSettings *settings = vPage->settings();
    // The application's own queries run in their own world whatever the page may do.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Pictures and style sheets of a page on disk may come from its server, when online.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

    xwbRealtime = new QWebEngineView(xpanBrowser);
    xwbRealtime->setObjectName(u"xwbRealtime"_s);
    xwbRealtime->setPage(vPage);
    xwbRealtime->setContextMenuPolicy(Qt::NoContextMenu);
    xwbRealtime->installEventFilter(this);
    xpanBrowser->addWidget(xwbRealtime);

    connect(vPage, &QWebEnginePage::loadStarted, this, [this] {
        bLoading = true;
        bPageLoaded = false;
    });
    connect(vPage, &QWebEnginePage::loadFinished, this, &TRealtimeView::loadFinished);
    watchInput();
}

TRealtimeView::~TRealtimeView()
{
    bClosing = true;
    // The engine wants its page gone before the profile it was made with.
    delete xwbRealtime;
    xwbRealtime = nullptr;
    delete vPage;
    vPage = nullptr;
}

QWidget *TRealtimeView::inputWidget() const
{
    return xwbRealtime ? xwbRealtime->focusProxy() : nullptr;
}

void TRealtimeView::setOffline(bool offline)
{
    vInterceptor->setOffline(offline);
}

bool TRealtimeView::isOffline() const
{
    return vInterceptor->isOffline();
}

int TRealtimeView::blockedRequests() const
{
    return vInterceptor->blockedCount();
}

// --- Loading -------------------------------------------------------------------------------------

void TRealtimeView::showWelcome(const QString &file)
{
    sHighlightedId.clear();
    load(file, false);
}

void TRealtimeView::showPreview(const QString &file, bool fromTop)
{
    if (!fromTop && vPage && bPreview && file == sShownFile && !vPage->url().isEmpty()) {
        bLoading = true;
        vPage->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        return;
    }
    load(file, true);
}

void TRealtimeView::load(const QString &file, bool preview)
{
    startEngine();
    sShownFile = file;
    bPreview = preview;
    bPageLoaded = false;
    bLoading = true;
    sShownHighlight.clear();
    vPage->load(QUrl::fromLocalFile(file));
}

void TRealtimeView::loadFinished(bool ok)
{
    bLoading = false;
    bPageLoaded = true;
    sShownHighlight.clear();
    xpanBrowser->setCurrentWidget(xwbRealtime);
    watchInput();
    if (bPreview) {
        runQuery(previewStyleScript());
        applyHighlight();
    }
    emit pageLoaded(ok);
}

// --- Highlight and scrolling ---------------------------------------------------------------------

void TRealtimeView::highlight(const QString &id)
{
    sHighlightedId = IsRealtimeSpanId(id) ? id : QString();
    if (bPageLoaded)
        applyHighlight();
}

void TRealtimeView::applyHighlight()
{
    // The element before gets its page's own colours back; the new one comes to the middle of
    // the view, and sideways into it when the page is wider than the view.
    const QString script = u"(function(before,id){"
                           u"var o=before&&document.getElementById(before);"
                           u"if(o){o.style.backgroundColor='';o.style.color='';}"
                           u"var e=id&&document.getElementById(id);if(!e)return '';"
                           u"e.style.backgroundColor='#ffff00';e.style.color='#000000';"
                           u"var r=e.getBoundingClientRect();"
                           u"var x=window.scrollX;"
                           u"if(r.left<0||r.right>window.innerWidth)x+=r.left-8;"
                           u"window.scrollTo(x,window.scrollY+r.top-window.innerHeight/2);"
                           u"return id;})("_s +
                           scriptString(sShownHighlight) + u',' + scriptString(sHighlightedId) +
                           u')';
    runQuery(script, [this](const QVariant &result) {
        if (!bClosing)
            emit highlighted(result.toString());
    });
    // The page answers the queries in order: the next one clears what this one coloured.
    sShownHighlight = sHighlightedId;
}

void TRealtimeView::replaceSpan(const QString &id, const QString &html,
                                const std::function<void(bool)> &done)
{
    if (!bPageLoaded || !IsRealtimeSpanId(id)) {
        if (done)
            done(false);
        return;
    }
    const QString script = u"(function(id,html){var e=document.getElementById(id);"
                           u"if(!e)return false;e.innerHTML=html;return true;})("_s +
                           scriptString(id) + u',' + scriptString(html) + u')';
    runQuery(script, [done](const QVariant &result) {
        if (done)
            done(result.toBool());
    });
}

bool TRealtimeView::isSyncOn() const
{
    return btnSync->isChecked();
}

void TRealtimeView::syncScroll(int topRow, int rowCount, int visibleRows)
{
    if (!btnSync->isChecked() || !bPageLoaded)
        return;
    const double share = syncShare(topRow, rowCount, visibleRows);
    runQuery(u"window.scrollTo(window.scrollX,Math.round((document.documentElement.scrollHeight-"
             u"window.innerHeight)*"_s +
             QString::number(share, 'f', 6) + u"))"_s);
}

double TRealtimeView::syncShare(int topRow, int rowCount, int visibleRows)
{
    const int d = std::max(1, rowCount - visibleRows - 1);
    return std::clamp(double(topRow - 1) / d, 0.0, 1.0);
}

void TRealtimeView::runQuery(const QString &script,
                             const std::function<void(const QVariant &)> &done)
{
    if (!vPage)
        return;
    if (done)
        vPage->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        vPage->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

// --- Clicks --------------------------------------------------------------------------------------

void TRealtimeView::watchInput()
{
    QWidget *input = inputWidget();
    if (!input || input == watchedInput)
        return;
    input->installEventFilter(this);
    watchedInput = input;
}

bool TRealtimeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == xwbRealtime && event->type() == QEvent::ChildAdded) {
        // The engine makes its input widget when it first renders.
        QMetaObject::invokeMethod(this, &TRealtimeView::watchInput, Qt::QueuedConnection);
    } else if (watched == watchedInput && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && bPreview && bPageLoaded)
            hitTest(mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void TRealtimeView::hitTest(const QPoint &pos)
{
    // The marked span at the point, or the one around the element there.
    const QString script = u"(function(x,y){var e=document.elementFromPoint(x,y);"
                           u"while(e&&!(e.id&&/^tl\\d+_\\d+$/.test(e.id)))e=e.parentElement;"
                           u"return e?e.id:'';})("_s +
                           QString::number(pos.x()) + u',' + QString::number(pos.y()) + u')';
    runQuery(script, [this](const QVariant &result) {
        if (bClosing)
            return;
        const QString id = result.toString();
        if (IsRealtimeSpanId(id))
            emit spanClicked(id);
    });
}

} // namespace tl
