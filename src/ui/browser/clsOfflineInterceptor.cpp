/*
 * While offline, interceptRequest blocks and counts every request whose scheme is not file or
 * data, ignoring case.
 */
#include "clsOfflineInterceptor.h"

#include <QUrl>

namespace tl {

TOfflineInterceptor::TOfflineInterceptor(QObject *parent) : QWebEngineUrlRequestInterceptor(parent)
{}

bool TOfflineInterceptor::isLocal(const QUrl &url)
{
    // Lower-casing makes "FILE" and "file" both local.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data");
}

void TOfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (bOffline && !isLocal(info.requestUrl())) {
        info.block(true);
        ++iBlocked;
    }
}

} // namespace tl
