#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

// Which payment page addresses may be handed to the browser. The address comes from the service's
// checkout answer; it is opened only when it is an absolute https address (http only while the
// service itself is on this machine) without user information, whose host is the service's own or
// one of the configured gateway hosts. Returns the parsed address, or nothing to refuse it.
namespace payment_url {

std::optional<QUrl> checkedPaymentUrl(const QString &address, const QUrl &apiBase,
                                      const QStringList &gatewayHosts);
// The same against the client's service address and the gateway hosts fixed in the build.
std::optional<QUrl> checkedPaymentUrl(const QString &address);
// The gateway hosts fixed in the build (empty unless configured).
QStringList configuredGatewayHosts();

} // namespace payment_url
