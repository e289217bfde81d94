/*
 * Judges addresses by their text alone and reduces them to a comparable origin. refusalOfBaseUrl()
 * checks the shape first and ends on isSecureOrLoopback(), which needs isLoopbackHost() when the
 * scheme is http.
 */
#include "services/service_url.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace service_url {

bool isLoopbackHost(const QString &host)
{
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // Text that is no IP literal gives a null address and no lookup is made, so "localhost" is the
    // one name accepted.
    return !address.isNull() && address.isLoopback();
}

bool isSecureOrLoopback(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == "https"_L1 || (scheme == "http"_L1 && isLoopbackHost(url.host()));
}

QString refusalOfBaseUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return u"needs an absolute address with a host"_s;
    const QString scheme = url.scheme().toLower();
    if (scheme != "https"_L1 && scheme != "http"_L1)
        return u"needs an http(s) address"_s;
    if (!isSecureOrLoopback(url))
        return u"plain http is only for this machine (127.0.0.1, ::1, localhost); use https"_s;
    return {};
}

QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == "https"_L1 ? 443 : 80);
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']'; // an IPv6 address
    return scheme + u"://"_s + host + u':' + QString::number(port);
}

} // namespace service_url
