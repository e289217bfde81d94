#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <stdexcept>

namespace service {

// One parsed request as the route handlers see it.
struct Request
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // without the leading slash, e.g. "api/tests/12"
    QUrlQuery query;
    QHash<QString, QString> params;        // captured path segments ("<id>" -> value)
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray rawBody;
    QString hostUrl; // "http://127.0.0.1:PORT", as the client reached us

    QString param(const QString &name) const { return params.value(name); }
    QString queryValue(const QString &key) const;
    bool hasQuery(const QString &key) const { return query.hasQueryItem(key); }
    int queryInt(const QString &key, int fallback) const;
    QString bearerToken() const;

    // The JSON body; an empty body reads as an empty object. Malformed JSON throws ApiError 400.
    const QJsonObject &json() const;

private:
    mutable std::optional<QJsonObject> m_json;
};

// What a handler answers. Either a JSON document, raw bytes, or a streamed file.
struct Response
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool chunked = false;  // send with Transfer-Encoding: chunked instead of Content-Length
    int chunkDelayMs = 0;  // pause between chunks (lets clients show progress)
    bool headOnly = false; // answer to HEAD: the headers of the GET answer, no body

    static Response json(const QJsonObject &object, int status = 200);
    static Response json(const QJsonArray &array, int status = 200);
    static Response html(const QString &page, int status = 200);
    static Response redirect(const QString &location);
    static Response bytes(QByteArray data, QByteArray contentType);
};

// A refused request; the dispatcher turns it into the JSON error answer.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, QJsonObject body)
        : std::runtime_error("api error"), m_status(status), m_body(std::move(body))
    {}

    int status() const { return m_status; }
    const QJsonObject &body() const { return m_body; }

    static ApiError badRequest(const QString &message);
    static ApiError unauthorized();
    static ApiError notFound(const QString &message = {});
    static ApiError invalid(const QString &field, const QString &message);
    static ApiError invalid(const QMap<QString, QStringList> &errors);

private:
    int m_status;
    QJsonObject m_body;
};

// Collects field messages and throws one 422 answer with all of them.
class Validation
{
public:
    void add(const QString &field, const QString &message) { m_errors[field].append(message); }
    bool ok() const { return m_errors.isEmpty(); }
    void throwIfAny() const
    {
        if (!m_errors.isEmpty())
            throw ApiError::invalid(m_errors);
    }

private:
    QMap<QString, QStringList> m_errors;
};

using Handler = std::function<Response(const Request &)>;

// The paged envelope shared by every list answer.
struct PageWindow
{
    int page = 1;
    int perPage = 10;
    int total = 0;

    int offset() const { return (page - 1) * perPage; }
    int totalPages() const { return perPage > 0 ? (total + perPage - 1) / perPage : 0; }
    bool hasMorePages() const { return page < totalPages(); }
    QJsonObject envelope(const QJsonArray &data) const;
};

// Reads "page" and "perPage" from the query; perPage is clamped to a sane range.
PageWindow pageWindow(const Request &request, int defaultPerPage, int total);

} // namespace service
