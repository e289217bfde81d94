/*
 * Decides whether a payment address may be opened, by a chain of refusals followed by a host
 * match; whatever matches no host ends in nullopt. The one-argument form supplies the client's
 * base address and the built-in gateway list.
 */
#include "modules/order/payment_url.h"

#include "services/api_client.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace payment_url {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

std::optional<QUrl> checkedPaymentUrl(const QString &address, const QUrl &apiBase,
                                      const QStringList &gatewayHosts)
{
    const QString trimmed = address.trimmed();
    // Surrounding blanks are a reason to refuse, not something to repair.
    if (trimmed != address || address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    // The search for "@" also catches empty user information, which leaves both name and password
    // empty; it refuses an "@" in the path or query too.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || address.contains(u'@'))
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const bool loopbackService = isLoopback(apiBase.host());
    if (scheme != "https"_L1 && !(scheme == "http"_L1 && loopbackService))
        return std::nullopt;
    // QUrl lower-cases hosts and turns international names into their ACE form.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host == apiBase.host(QUrl::FullyEncoded))
        return url;
    for (const QString &gateway : gatewayHosts) {
        // Each configured entry passes through QUrl as well, so both sides are compared in the
        // same encoded form. The match is exact: a subdomain of a listed host is refused.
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
