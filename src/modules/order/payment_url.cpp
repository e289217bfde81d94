#include "modules/order/payment_url.h"

#include "services/api_client.h"
#include "services/service_url.h"

using namespace Qt::StringLiterals;

namespace payment_url {

namespace {

// The part between "scheme://" and the first "/", "?" or "#": where user information would sit.
QStringView authorityOf(QStringView address)
{
    const qsizetype start = address.indexOf(u"://");
    if (start < 0)
        return {};
    const QStringView rest = address.mid(start + 3);
    qsizetype end = rest.size();
    for (const QChar stop : {u'/', u'?', u'#', u'\\'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return rest.left(end);
}

} // namespace

std::optional<QUrl> checkedPaymentUrl(const QString &address, const QUrl &apiBase,
                                      const QStringList &gatewayHosts)
{
    const QString trimmed = address.trimmed();
    if (trimmed != address || address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    // An "@" in the path or the query is the gateway's business; before the host it is a login.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || authorityOf(address).contains(u'@'))
        return std::nullopt;
    // http only while the service itself is on this machine.
    const QString scheme = url.scheme().toLower();
    if (scheme != "https"_L1 && !(scheme == "http"_L1 && service_url::isLoopbackHost(apiBase.host())))
        return std::nullopt;
    // QUrl lower-cases hosts and turns international names into their ACE form.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host == apiBase.host(QUrl::FullyEncoded))
        return url;
    for (const QString &gateway : gatewayHosts) {
        const QString allowed =
            QUrl::fromUserInput(u"https://"_s + gateway.trimmed()).host(QUrl::FullyEncoded);
        if (!allowed.isEmpty() && host == allowed)
            return url;
    }
    return std::nullopt;
}

QStringList configuredGatewayHosts()
{
    return QStringLiteral(TAVIREL_PAYMENT_HOSTS).split(u',', Qt::SkipEmptyParts);
}

std::optional<QUrl> checkedPaymentUrl(const QString &address)
{
    return checkedPaymentUrl(address, ApiClient::instance().baseUrl(), configuredGatewayHosts());
}

} // namespace payment_url
