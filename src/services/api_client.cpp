/*
 * Sends JSON requests to the service as coroutines and turns the outcome into a 200 answer or an
 * exception. The four verb functions go through one helper, which builds the headers and awaits
 * ApiClient::send. There the interceptors see the request, the network manager carries it, and the
 * reply is decoded or thrown as HttpError. The helper catches that error and hands answer and
 * token to _returnResponse, which picks the exception callers get. The client is one shared
 * object, so its base URL, timeout and interceptors apply to all these requests.
 */
#include "services/api_client.h"

#include "services/api_interceptor.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/json_read.h"
#include "services/platform.h"
#include "services/version.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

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

// The request is taken by value so that the coroutine frame owns it: the hooks read it again after
// the await.
QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    // Must run before the headers are copied below, or headers set by a hook would not be sent.
    for (const auto &interceptor : m_interceptors)
        interceptor->onRequest(request);

    QNetworkRequest networkRequest(urlFor(request.path, request.query));
    // Limits silence, not total duration: the transfer is aborted when no bytes move for this
    // long.
    networkRequest.setTransferTimeout(m_timeoutMs);
    QString token;
    // Reads the token from the final headers, after the hooks, so HttpError carries the one sent:
    // "Bearer abc" without its first 7 characters is "abc".
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value.startsWith("Bearer "))
            token = QString::fromUtf8(value.sliced(7));
    }
    // An absent body gives an empty payload, an empty object gives "{}".
    const QByteArray payload =
        request.body ? QJsonDocument(*request.body).toJson(QJsonDocument::Compact) : QByteArray();

    QNetworkAccessManager &nam = network();
    QNetworkReply *reply = nullptr;
    if (request.method == "GET")
        reply = nam.get(networkRequest);
    else if (request.method == "POST")
        reply = nam.post(networkRequest, payload);
    else if (request.method == "PUT")
        reply = nam.put(networkRequest, payload);
    else
        reply = nam.sendCustomRequest(networkRequest, request.method, payload);

    // The manager deletes finished replies through the event loop, so the reply must be read
    // before this coroutine suspends again.
    co_await reply;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status decides, not the reply's error state, because Qt reports a 404 as an error too.
    // No status means that no HTTP answer came.
    if (!status.isValid()) {
        HttpError error(reply->errorString(), std::nullopt, token);
        for (const auto &interceptor : m_interceptors)
            interceptor->onError(request, error);
        throw error;
    }

    ApiResponse response = decodeAnswer(status.toInt(), reply->readAll());

    if (response.statusCode < 200 || response.statusCode > 299) {
        HttpError error(reply->errorString(), response, token);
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
    QString sentToken;
    try {
        answer = co_await ApiClient::instance().send(std::move(apiRequest));
    } catch (const HttpError &error) {
        // Copied out because the exception ends with this block. After a success sentToken stays
        // empty, which only the 401 and 403 cases would look at.
        answer = error.answer;
        sentToken = error.token;
    }
    co_return _returnResponse(answer, sentToken);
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

ApiResponse _returnResponse(const std::optional<ApiResponse> &answer, const QString &sentToken)
{
    if (!answer) {
        throw FetchDataException(
            u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجددا امتحان نمایید"_s);
    }
    // The body is scanned for the order of its errors only once it has read as a JSON object.
    const auto errorsOrder = [&] { return json_read::memberKeysInOrder(answer->body, "errors"_L1); };
    switch (answer->statusCode) {
    case 200:
        // Success is exactly 200 here, narrower than the 200–299 that send returns.
        return *answer;
    case 400: {
        // Kept as a separate statement because C++ does not fix the order in which arguments are
        // evaluated, and the scan must come second.
        QJsonObject data = answerObject(*answer);
        throw BadRequestException(std::move(data), errorsOrder());
    }
    case 401:
    case 403: {
        // Signs the user out locally; the error does not wait for it. A request without a token,
        // or with one that is no longer the stored one, says nothing about the current sign-in.
        if (!sentToken.isEmpty() && sentToken == database_service::getUserToken())
            startDetached(database_service::removeUserData(), "sign-out after a refused token");
        // Comes after the sign-out has started, so a body that cannot be read as an object does
        // not prevent it.
        QJsonObject data = answerObject(*answer);
        throw UnauthorisedException(std::move(data), errorsOrder());
    }
    case 422: {
        QJsonObject data = answerObject(*answer);
        throw UnProcessableEntityException(std::move(data), errorsOrder());
    }
    // The status is passed on so that isCommunicationFailure can tell a 503 (true) from a 404
    // (false).
    default:
        throw FetchDataException(
            u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجدد امتحان نمایید"_s,
            answer->statusCode);
    }
}
