/*
 * Checks the Host, then the Origin, then the body type of a POST; the first check that fails gives
 * a JSON refusal, and nullopt lets the request go on.
 */
#include "request_guard.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace service {

namespace {

bool isPaymentPage(const Request &request)
{
    // The slash keeps paths such as "payments" from matching.
    return request.path == u"payment"_s || request.path.startsWith(u"payment/"_s);
}

Response refusal(int status, const QString &message)
{
    return Response::json(QJsonObject{{u"message"_s, message}}, status);
}

} // namespace

std::optional<Response> refuseUntrusted(const Request &request, quint16 listeningPort)
{
    const QByteArray port = QByteArray::number(listeningPort);
    // A missing Host reads as empty, matches neither name and gets 403.
    const QByteArray host = request.headers.value("host").trimmed().toLower();
    const QList<QByteArray> ownHosts{"127.0.0.1:" + port, "localhost:" + port};
    if (!ownHosts.contains(host))
        return refusal(403, u"نشانی میزبان درخواست پذیرفته نیست"_s);

    if (request.headers.contains("origin")) {
        const QByteArray origin = request.headers.value("origin").trimmed().toLower();
        if (!isPaymentPage(request) || origin != "http://" + host)
            return refusal(403, u"درخواست از صفحه ای دیگر پذیرفته نیست"_s);
    }

    if (request.method == "POST") {
        // Parameters are cut off, so "application/json; charset=utf-8" passes; a missing header
        // gives an empty type and 415.
        const QByteArray type = request.headers.value("content-type").split(';').first().trimmed().toLower();
        const bool form = type == "application/x-www-form-urlencoded" && isPaymentPage(request);
        if (type != "application/json" && !form)
            return refusal(415, u"بدنه درخواست باید JSON باشد"_s);
    }
    return std::nullopt;
}

} // namespace service
