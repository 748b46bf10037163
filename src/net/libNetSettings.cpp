/*
 * Reads and writes the service's connection settings in section "Server", and reads the update
 * site from section "Web", all through TStringIni. Loading starts from the struct's defaults and
 * takes only the stored values that pass their checks, so a damaged file still yields usable
 * settings. Saving writes all four values exactly as given.
 */
#include "libNetSettings.h"

#include "clsStringIni.h"

#ifndef TL_UPDATE_SITE_ADDRESS
// Used unless the build defines its own update site address.
#define TL_UPDATE_SITE_ADDRESS "https://quillmarsh.example/"
#endif

namespace tl {

namespace {

using namespace Qt::StringLiterals;

const QString secServer = u"Server"_s;
const QString secWeb = u"Web"_s;

} // namespace

TServerSettings LoadServerSettings(const TStringIni &store)
{
    TServerSettings settings;
    settings.sHost = store.ReadString(secServer, u"Host"_s, settings.sHost).trimmed();
    // A Host made only of spaces falls back to the default host rather than staying empty.
    if (settings.sHost.isEmpty())
        settings.sHost = TServerSettings().sHost;
    const int port = store.ReadInteger(secServer, u"Port"_s, settings.iPort);
    // For example, Port=0 or Port=70000 keeps 7411.
    if (port >= 1 && port <= 65535)
        settings.iPort = port;
    const QString root = store.ReadString(secServer, u"Root"_s, settings.sServerRoot).trimmed();
    if (!root.isEmpty())
        settings.sServerRoot = root;
    const int timeout = store.ReadInteger(secServer, u"ReplyTimeout"_s, settings.iReplyTimeout);
    // A timeout of 0 or below keeps the default of 10 seconds.
    if (timeout >= 1)
        settings.iReplyTimeout = timeout;
    return settings;
}

void SaveServerSettings(TStringIni &store, const TServerSettings &settings)
{
    store.WriteString(secServer, u"Host"_s, settings.sHost);
    store.WriteInteger(secServer, u"Port"_s, settings.iPort);
    store.WriteString(secServer, u"Root"_s, settings.sServerRoot);
    store.WriteInteger(secServer, u"ReplyTimeout"_s, settings.iReplyTimeout);
}

QString DefaultUpdateSite()
{
    return QString::fromUtf8(TL_UPDATE_SITE_ADDRESS);
}

QString LoadUpdateSite(const TStringIni &store)
{
    const QString site = store.ReadString(secWeb, u"UpdateSite"_s, QString()).trimmed();
    // A blank or absent UpdateSite gives the compiled-in address.
    return site.isEmpty() ? DefaultUpdateSite() : site;
}

} // namespace tl
