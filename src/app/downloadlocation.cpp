/*
 * Reduces a server-supplied download location to an https URL, or an http URL on a loopback host,
 * and returns an empty QUrl for anything else.
 */
#include "app/downloadlocation.h"

#include <QHostAddress>

QUrl AllowedDownloadLocation(const QString &Location)
{
    const QUrl url(Location, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    const QString host = url.host();
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                          QHostAddress(host).isLoopback();
    if (scheme == QLatin1String("http") && loopback)
        return url;
    return {};
}
