#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace tl {

class TOfflineInterceptor;

// The live browser view: an embedded web engine that shows the welcome page or the live view's
// copy of the page being translated, with the page's own scripts, plug-ins and new windows off,
// the offline switch in front of every request, one element highlighted (yellow, black text,
// scrolled into the middle) and a click on a marked span announced. It knows nothing of the
// document: the window parts tell it what to load and which span to highlight, and turn the
// span a click names into a row.
//
// The view scrolls the page itself; a page narrower than the least width is laid out at that
// width and scrolls sideways, as does a page wider than the view.
class TRealtimeView : public QWidget
{
    Q_OBJECT
public:
    // The narrowest width a page is laid out at, in pixels.
    static constexpr int minPageWidth = 400;

    explicit TRealtimeView(QWidget *parent = nullptr);
    ~TRealtimeView() override;

    // Shows a page as an ordinary browser would: its links can be followed (the welcome page).
    void showWelcome(const QString &file);
    // Shows the live view's copy: loads it when another page is shown or `fromTop` asks for
    // a fresh start at the top, else reloads it where it was scrolled to. Links are not
    // followed in it; a click selects.
    void showPreview(const QString &file, bool fromTop = false);
    // The file shown (or being loaded), empty before the first.
    QString shownFile() const { return sShownFile; }
    bool isShowingPreview() const { return bPreview; }
    // A page has completed loading and has not been replaced since; queries reach it.
    bool isPageLoaded() const { return bPageLoaded; }
    // Loads started and not yet complete.
    bool isLoading() const { return bLoading; }

    void setOffline(bool offline);
    bool isOffline() const;
    // Requests the offline switch refused so far.
    int blockedRequests() const;

    // Highlights the element with this span id (and gives the last one back its own colours);
    // an empty or unknown id only removes the highlight. Remembered across reloads.
    void highlight(const QString &id);
    QString highlightedId() const { return sHighlightedId; }
    // Puts the content of a span in place without reloading the page, and tells `done` whether
    // it could (not when the page is not loaded or has no such span). `html` is the span's
    // content as the copy holds it (markup characters escaped).
    void replaceSpan(const QString &id, const QString &html,
                     const std::function<void(bool)> &done = {});
    // Scrolls the page to the same share of its height as the table's top row of its rows,
    // while the synchronised-scrolling button is down.
    void syncScroll(int topRow, int rowCount, int visibleRows);
    bool isSyncOn() const;
    // The share of the page's scroll range that shows the same place as the table: the top
    // row's distance from row 1 over the rows the table can scroll (at least 1).
    static double syncShare(int topRow, int rowCount, int visibleRows);

    // Runs a query in the application's own script world (the page's scripts are off) and
    // hands its result to `done` once the page answers (never before the engine has started).
    void runQuery(const QString &script, const std::function<void(const QVariant &)> &done = {});

    // The web engine starts with the first page shown; until then the view is a blank panel.
    bool hasEngine() const { return vPage != nullptr; }
    // The engine's widgets, for the window tests (none before the engine starts).
    QWebEngineView *webView() const { return xwbRealtime; }
    QWidget *inputWidget() const;

signals:
    // A page completed loading (ok false: it could not be shown; the engine shows its own
    // error page).
    void pageLoaded(bool ok);
    // A click in the page on a marked span (or inside one).
    void spanClicked(const QString &id);
    // The highlight was applied: the id, or empty when the page has no element of that id.
    void highlighted(const QString &id);
    // The synchronised-scrolling button went down or up.
    void syncToggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startEngine();
    void load(const QString &file, bool preview);
    void loadFinished(bool ok);
    void watchInput();
    void hitTest(const QPoint &pos);
    void applyHighlight();

    TOfflineInterceptor *vInterceptor = nullptr;
    QWebEngineProfile *vProfile = nullptr;
    QWebEnginePage *vPage = nullptr;
    QStackedWidget *xpanBrowser = nullptr;
    QWebEngineView *xwbRealtime = nullptr;
    QWidget *panSync = nullptr;
    QPushButton *btnSync = nullptr;
    QWidget *watchedInput = nullptr;

    QString sShownFile;
    QString sHighlightedId;
    QString sShownHighlight;
    bool bPreview = false;
    bool bPageLoaded = false;
    bool bLoading = false;
    // The engine may still answer queries while the view is being destroyed.
    bool bClosing = false;
};

} // namespace tl
