#pragma once

#include <QString>
#include <QUrl>

// Which addresses the client may talk to in the clear. Everything it sends to the service (the
// token, passwords, a student's record) and every page it hands to the browser goes over https;
// plain http is taken only for this machine (the local service, tests).
namespace service_url {

// "localhost", or an IPv4 or IPv6 loopback address.
bool isLoopbackHost(const QString &host);
// https, or http to a loopback host; the scheme compared without regard to case.
bool isSecureOrLoopback(const QUrl &url);
// An address the service client may use as its base: absolute, with a host, and secure or loopback.
// Empty when it may; else why not, for the command line.
QString refusalOfBaseUrl(const QUrl &url);
// What a token is bound to: scheme, host and port of the address ("https://api.example.com:443").
QString originOf(const QUrl &url);

} // namespace service_url
