#include "services/api_client.h"

#include "services/api_interceptor.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/json_read.h"
#include "services/platform.h"
#include "services/version.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

// Names match without regard to case: setting "authorization" replaces the value of an
// "Authorization" entry in place, and only an unknown name is appended.
void ApiRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

// The parameters are moved from, so m_what is built from this->cause; the bare name would mean the
// emptied parameter. m_what must stay declared after cause, and it owns the bytes that what()
// points to.
HttpError::HttpError(QString cause, std::optional<ApiResponse> answer, QString token)
    : cause(std::move(cause)), answer(std::move(answer)), token(std::move(token)),
      m_what(this->cause.toUtf8())
{}

ApiClient &ApiClient::instance()
{
    static ApiClient client;
    return client;
}

ApiClient::ApiClient() : m_baseUrl(QUrl(QStringLiteral(TAVIREL_API_BASE_URL))) {}

ApiClient::~ApiClient() = default; // the network manager is a child of the application

// Example: "users" resolved against the path "/api" would give "/users"; against "/api/" it gives
// "/api/users".
void ApiClient::setBaseUrl(const QUrl &url)
{
    m_baseUrl = url;
    // Relative paths resolve below the base only when it ends with a slash.
    if (!m_baseUrl.path().endsWith(u'/'))
        m_baseUrl.setPath(m_baseUrl.path() + u'/');
}

// Takes ownership. Hooks run in the order of adding, for requests and answers alike.
void ApiClient::addInterceptor(std::unique_ptr<ApiInterceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

void ApiClient::clearInterceptors()
{
    m_interceptors.clear();
}

// Created on first use, because the application object that becomes its parent must exist by then.
QNetworkAccessManager &ApiClient::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(QCoreApplication::instance());
        m_network->setAutoDeleteReplies(true);
    }
    return *m_network;
}

QUrl ApiClient::urlFor(const QString &path, const QueryParameters &query) const
{
    // A leading slash would replace the whole base path: on "/api/", "users/5" gives
    // "/api/users/5" but "/users/5" stays "/users/5".
    QUrl relative;
    relative.setPath(path, QUrl::TolerantMode);
    QUrl url = m_baseUrl.resolved(relative);
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto &[key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? u"true"_s : u"false"_s)
                                                                   : value.toString();
            // Encoding each part before joining keeps separators inside values from splitting
            // them: "q" with "a&b+c" becomes "q=a%26b%2Bc".
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(text);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

ApiResponse decodeAnswer(int statusCode, QByteArray body)
{
    ApiResponse response;
    response.statusCode = statusCode;
    response.body = std::move(body);
    // A blank body leaves data null and malformed false, so an empty answer is not taken for a
    // broken one.
    if (!response.body.trimmed().isEmpty()) {
        QJsonParseError parseError;
        // Only an object or array is accepted at the top level, so a body of just 5 counts as
        // malformed and is handed on as the text "5".
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error == QJsonParseError::NoError)
            response.data =
                document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        else {
            // Handed on as text: whoever reads it as JSON fails with a type error.
            response.malformed = true;
            response.data = QString::fromUtf8(response.body);
        }
    }
    response.data = response.data.isUndefined() ? QJsonValue(QJsonValue::Null) : response.data;
    return response;
}

namespace {

// The body of a request that changes something, readable once only. Qt's HTTP layer sends a
// request again by itself when its connection closes before any answer was seen (a kept-alive
// connection the server had closed, but also a server that acted and then lost the connection);
// it first rewinds the body, and a body that cannot be rewound makes that second send fail with
// ContentReSendError instead. Sending again is the outbox's decision, never the network layer's:
// one order or one ticket must never become two.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_offset; }
    bool atEnd() const override { return m_offset >= m_data.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_data.size()) - m_offset);
        if (count <= 0)
            return m_offset >= m_data.size() ? -1 : 0;
        std::memcpy(data, m_data.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

// Errors of the connection itself, whatever status line may have come before them: a cut body,
// a reset, a time-out, an abort, a redirect refused. The rest are Qt's names for HTTP statuses.
bool isTransportError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ContentReSendError ||
           error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError;
}

// Certainly not received: nothing of the request reached a listening service.
bool neverConnected(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError ||
           error == QNetworkReply::ProxyConnectionRefusedError || error == QNetworkReply::ProxyNotFoundError;
}

// Retry-After in seconds (the form the service and proxies use); dates are read too.
int retryAfterMs(const QNetworkReply *reply)
{
    const QByteArray value = reply->rawHeader("Retry-After").trimmed();
    if (value.isEmpty())
        return 0;
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qint64>(seconds, 0, 3600) * 1000);
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(value), Qt::RFC2822Date);
    if (!when.isValid())
        return 0;
    return int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(when), 0, 3'600'000));
}

const char *const kCancelledProperty = "tavirelCancelled";

} // namespace

void ApiClient::cancelWaiting()
{
    const QList<QPointer<QNetworkReply>> underWay = m_underWay;
    for (const QPointer<QNetworkReply> &reply : underWay) {
        if (!reply)
            continue;
        reply->setProperty(kCancelledProperty, true);
        reply->abort();
    }
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    for (const auto &interceptor : m_interceptors)
        interceptor->onRequest(request);

    QNetworkRequest networkRequest(urlFor(request.path, request.query));
    networkRequest.setTransferTimeout(m_timeoutMs);
    // A read may follow a redirect on the service's own origin (scheme, host and port), never to
    // another: the token would go with it. A request that changes something never follows one: the
    // body would be lost or sent where it does not belong, and the redirect is its failure.
    const bool safe = request.method == "GET" || request.method == "HEAD";
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                safe ? QNetworkRequest::SameOriginRedirectPolicy
                                     : QNetworkRequest::ManualRedirectPolicy);
    QString token;
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value.startsWith("Bearer "))
            token = QString::fromUtf8(value.sliced(7));
    }
    const QByteArray payload =
        request.body ? QJsonDocument(*request.body).toJson(QJsonDocument::Compact) : QByteArray();

    QNetworkAccessManager &nam = network();
    QNetworkReply *reply = nullptr;
    if (safe) {
        reply = request.method == "GET" ? nam.get(networkRequest) : nam.head(networkRequest);
    } else {
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(payload, nullptr);
        reply = nam.sendCustomRequest(networkRequest, request.method, body);
        body->setParent(reply);
    }
    // Whether any of the request went out: until then a failure left the service untouched.
    auto written = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [written] { *written = true; });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [written](qint64 sent, qint64) {
        if (sent > 0)
            *written = true;
    });
    // The overall deadline: a trickle of one byte a second never trips the transfer time-out.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    deadline->start(m_deadlineMs);
    m_underWay.append(reply);

    co_await reply;

    m_underWay.removeIf([reply](const QPointer<QNetworkReply> &entry) { return !entry || entry == reply; });
    deadline->stop();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(networkError)) {
        // A status line followed by a cut, a reset or a time-out is no answer either: what came
        // is not the whole of it.
        HttpError error(reply->errorString(), std::nullopt, token);
        error.delivery = (neverConnected(networkError) || !*written) ? Delivery::notSent : Delivery::unknown;
        error.cancelled = reply->property(kCancelledProperty).toBool();
        for (const auto &interceptor : m_interceptors)
            interceptor->onError(request, error);
        throw error;
    }

    ApiResponse response = decodeAnswer(status.toInt(), reply->readAll());
    response.retryAfterMs = retryAfterMs(reply);

    // A 200 that is empty or not JSON is not the service's answer (a portal, a proxy): it is a
    // failure, and it does not count as having reached the service.
    const bool unusable = response.statusCode == 200 && (response.malformed || response.data.isNull());
    if (response.statusCode < 200 || response.statusCode > 299 || unusable) {
        HttpError error(unusable ? u"unusable answer"_s : reply->errorString(), response, token);
        for (const auto &interceptor : m_interceptors)
            interceptor->onError(request, error);
        throw error;
    }
    for (const auto &interceptor : m_interceptors)
        interceptor->onResponse(request, response);
    co_return response;
}

QCoro::Task<> setupApiClient()
{
    // Clearing first keeps a repeated call from adding a second interceptor, which would log and
    // post events twice.
    ApiClient::instance().clearInterceptors();
    ApiClient::instance().addInterceptor(std::make_unique<ApiInterceptor>());
    co_return;
}

Headers _getHeader(const std::optional<QString> &userToken)
{
    // The argument of value_or is evaluated first, so the stored token is read even when userToken
    // is given.
    const QString token = userToken.value_or(database_service::getUserToken());
    Headers headers{
        {"Accept", "application/json"},
        {"Content-Type", "application/json"},
        {"Is-Mobile", platform::isMobile ? "true" : "false"},
        {"Default-Target-Platform", platform::platformName().toUtf8()},
        {"App-Version", getGlobalCurrentAppVersion().toUtf8()},
    };
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token.toUtf8()});
    return headers;
}

namespace {

QCoro::Task<ApiResponse> request(QByteArray method, QString path, QueryParameters query,
                                 std::optional<QJsonObject> body, std::optional<QString> userToken)
{
    ApiRequest apiRequest{std::move(method), std::move(path), std::move(query), _getHeader(userToken),
                          std::move(body)};
    std::optional<ApiResponse> answer;
    std::optional<HttpError> failure;
    try {
        answer = co_await ApiClient::instance().send(std::move(apiRequest));
    } catch (const HttpError &error) {
        answer = error.answer;
        failure = error;
    }
    co_return _returnResponse(answer, failure ? failure->token : QString(), failure ? &*failure : nullptr);
}

QJsonObject answerObject(const ApiResponse &answer)
{
    return json_read::asObject(answer.data, "answer"_L1);
}

} // namespace

// Like the other verb functions, not a coroutine itself: it moves its arguments into the helper's
// frame and returns that task.
QCoro::Task<ApiResponse> apiGet(QString path, QueryParameters queryParameters,
                                std::optional<QString> userToken)
{
    return request("GET", std::move(path), std::move(queryParameters), std::nullopt, std::move(userToken));
}

QCoro::Task<ApiResponse> apiPost(QString path, std::optional<QJsonObject> body)
{
    return request("POST", std::move(path), {}, std::move(body), std::nullopt);
}

QCoro::Task<ApiResponse> apiPut(QString path, QJsonObject body)
{
    return request("PUT", std::move(path), {}, std::move(body), std::nullopt);
}

// send has no branch of its own for DELETE; it goes out as a custom request, which can carry a
// body.
QCoro::Task<ApiResponse> apiDelete(QString path, std::optional<QJsonObject> body)
{
    return request("DELETE", std::move(path), {}, std::move(body), std::nullopt);
}

ApiResponse _returnResponse(const std::optional<ApiResponse> &answer, const QString &sentToken,
                            const HttpError *failure)
{
    if (!answer) {
        FetchDataException error(
            u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجددا امتحان نمایید"_s, 0,
            failure ? failure->delivery : Delivery::unknown);
        error.setCancelled(failure && failure->cancelled);
        throw error;
    }
    const QString badStatus =
        u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجدد امتحان نمایید"_s;
    // The body is scanned for the order of its errors only once it has read as a JSON object.
    const auto errorsOrder = [&] { return json_read::memberKeysInOrder(answer->body, "errors"_L1); };
    switch (answer->statusCode) {
    case 200:
        // Every endpoint answers a JSON object or list: an empty body or a page is not its answer,
        // and whatever was sent may or may not have been acted on.
        if (answer->malformed || answer->data.isNull())
            throw FetchDataException(badStatus, 200, Delivery::unknown);
        return *answer;
    case 400: {
        QJsonObject data = answerObject(*answer);
        throw BadRequestException(std::move(data), errorsOrder());
    }
    case 401:
    case 403: {
        // Signs the user out locally; the error does not wait for it. A request without a token,
        // or with one that is no longer the stored one, says nothing about the current sign-in.
        if (!sentToken.isEmpty() && sentToken == database_service::getUserToken())
            startDetached(database_service::removeUserData(), "sign-out after a refused token");
        QJsonObject data = answerObject(*answer);
        throw UnauthorisedException(std::move(data), errorsOrder());
    }
    case 422: {
        QJsonObject data = answerObject(*answer);
        throw UnProcessableEntityException(std::move(data), errorsOrder());
    }
    case 408:
    case 429: {
        // Turned away before being acted on; to be tried again later, not dropped.
        FetchDataException error(badStatus, answer->statusCode, Delivery::refused);
        error.setRetryAfterMs(answer->retryAfterMs);
        throw error;
    }
    default:
        // A 5xx (perhaps from a proxy after the service acted), another 2xx or a redirect: the
        // service may have done what was asked.
        throw FetchDataException(badStatus, answer->statusCode, Delivery::unknown);
    }
}
