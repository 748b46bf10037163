#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

namespace tl {

// The browser's offline switch: while it is on, every request for something that is not a
// local file (a picture, style sheet or page on a server, a link followed) is refused before it
// leaves the program, so a page being translated calls no server and tells nobody it is read.
class TOfflineInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit TOfflineInterceptor(QObject *parent = nullptr);

    void setOffline(bool offline) { bOffline = offline; }
    bool isOffline() const { return bOffline; }
    // Addresses that are served without the network: local files and inline data.
    static bool isLocal(const QUrl &url);
    // Requests refused since the start (for the status of the view and its tests).
    int blockedCount() const { return iBlocked; }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    // The engine asks from its own thread.
    std::atomic<bool> bOffline{true};
    std::atomic<int> iBlocked{0};
};

} // namespace tl
