/*
 * Hooks that ApiClient::send calls around a request: one sets the bearer token before sending, and
 * then either the answer or the error is logged. An answer also posts an event on the event bus.
 */
#include "services/api_interceptor.h"

#include "services/database_service.h"
#include "services/event_bus.h"
#include "services/logging.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// Pairs keep their list order, as in "{page: 2, sort: name}"; an empty query gives "{}".
QString queryText(const QueryParameters &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts << key + u": "_s + value.toString();
    return u'{' + parts.join(u", "_s) + u'}';
}
} // namespace

void ApiInterceptor::onRequest(ApiRequest &request) const
{
    // Read anew for each request, so a changed token takes effect without registering the
    // interceptor again.
    const QString token = database_service::getUserToken();
    if (!token.isEmpty())
        request.setHeader("Authorization", "Bearer " + token.toUtf8());
    qCDebug(lcTavirel).noquote() << u"onRequest: path: "_s + request.path + u"，queryParameters: "_s +
                                        queryText(request.query);
}

void ApiInterceptor::onResponse(const ApiRequest &, const ApiResponse &response) const
{
    qCDebug(lcTavirel).noquote() << u"onResponse: statusCode: "_s + QString::number(response.statusCode);
    // send calls this hook for 200–299 only, so a 404 posts no event although the service
    // answered.
    eventBus().post<ServiceReachedEvent>();
}

void ApiInterceptor::onError(const ApiRequest &, const HttpError &error) const
{
    // The error line names the status only: an answer body may carry a token.
    const QString status = error.answer ? QString::number(error.answer->statusCode) : QString();
    qCDebug(lcTavirel).noquote() << u"onError: error: "_s + error.cause + u"，status: "_s + status;
}
