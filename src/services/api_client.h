#pragma once

#include "services/app_exception.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class ApiInterceptor;

// An answer of the service: its status and the decoded JSON body (null when it had none, the
// body as text when it was not JSON).
struct ApiResponse
{
    int statusCode = 0;
    QJsonValue data;
    QByteArray body;        // the raw bytes, for readers that need more than QJsonValue keeps
    bool malformed = false; // the body was not empty and not JSON
    int retryAfterMs = 0;   // the answer's Retry-After, 0 when it had none
};

// An answer as the client reads it: the body decoded as JSON when it is JSON, else kept as text.
ApiResponse decodeAnswer(int statusCode, QByteArray body);

using QueryParameters = QList<std::pair<QString, QVariant>>;
using Headers = QList<std::pair<QByteArray, QByteArray>>;

struct ApiRequest
{
    QByteArray method;
    QString path;
    QueryParameters query;
    Headers headers;
    std::optional<QJsonObject> body;

    void setHeader(const QByteArray &name, const QByteArray &value);
};

// What the HTTP layer throws for every status outside 200–299 and for transport failures (time-outs
// included); `answer` is empty when nothing came back. `token` is the bearer token the request
// carried, empty when it carried none.
class HttpError : public std::exception
{
public:
    HttpError(QString cause, std::optional<ApiResponse> answer, QString token = {});

    QString cause;
    std::optional<ApiResponse> answer;
    QString token;
    // Without an answer: whether the request can have reached the service. It did when any of
    // it was written (Qt reports requestSent); a refused connection, an unknown host or a time-out
    // before that leave the service untouched.
    Delivery delivery = Delivery::unknown;
    bool cancelled = false; // ended by ApiClient::cancelWaiting()

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// The one HTTP client of the process, bound to the API base URL.
class ApiClient
{
public:
    static ApiClient &instance();

    // The base is always read as a folder: "…/api" and "…/api/" are the same base.
    void setBaseUrl(const QUrl &url);
    const QUrl &baseUrl() const { return m_baseUrl; }
    // A request that gets no answer within this time fails as if the service were unreachable.
    static constexpr int kDefaultTimeoutMs = 30'000;
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }
    // The transfer time-out above restarts with every byte; this one ends a request that is still
    // under way after this long however slowly it trickles.
    static constexpr int kDefaultDeadlineMs = 60'000;
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    int deadline() const { return m_deadlineMs; }
    // Ends every request still under way: each fails as a FetchDataException whose cancelled() is
    // true (and whose delivery is unknown once anything was written). For a user who stops waiting.
    void cancelWaiting();
    int requestsUnderWay() const { return int(m_underWay.size()); }
    void addInterceptor(std::unique_ptr<ApiInterceptor> interceptor);
    void clearInterceptors();

    // Sends the request and returns a 2xx answer; throws HttpError otherwise.
    QCoro::Task<ApiResponse> send(ApiRequest request);
    QNetworkAccessManager &network();

    // The address of a path relative to the base URL. The path is taken as already encoded (build
    // its variable parts with api_path); it is never read as a query.
    QUrl urlFor(const QString &path, const QueryParameters &query = {}) const;

private:
    ApiClient();
    ~ApiClient();
    QUrl m_baseUrl;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    QList<QPointer<QNetworkReply>> m_underWay;
    std::vector<std::unique_ptr<ApiInterceptor>> m_interceptors;
    QNetworkAccessManager *m_network = nullptr;
};

// Registers the request/response interceptor; called once at start-up.
QCoro::Task<> setupApiClient();

// The common headers in their order; the token is userToken when given, else the stored one.
Headers _getHeader(const std::optional<QString> &userToken = std::nullopt);

QCoro::Task<ApiResponse> apiGet(QString path, QueryParameters queryParameters = {},
                                std::optional<QString> userToken = std::nullopt);
QCoro::Task<ApiResponse> apiPost(QString path, std::optional<QJsonObject> body = std::nullopt);
QCoro::Task<ApiResponse> apiPut(QString path, QJsonObject body);
QCoro::Task<ApiResponse> apiDelete(QString path, std::optional<QJsonObject> body = std::nullopt);

// Returns a 200 answer; turns everything else (or no answer at all) into a service error. A 401 or
// 403 signs the user out locally, but only when the request carried the token that is still stored
// (`sentToken`): the late refusal of a token given up since must not end a newer sign-in.
// Without an answer, `failure` says whether the request can have reached the service and whether
// the user cancelled it. A 200 whose body is empty or not JSON is no answer of the service's (a
// captive portal, a proxy, a cut): a failure whose delivery is unknown, never a success.
ApiResponse _returnResponse(const std::optional<ApiResponse> &answer, const QString &sentToken = {},
                            const HttpError *failure = nullptr);
