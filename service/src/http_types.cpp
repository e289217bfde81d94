/*
 * Gives handlers typed access to a request and builders for their answers. Query helpers fall back
 * quietly on missing or unusable values, whereas a malformed body throws. An ApiError carries the
 * status and JSON body that HttpServer::dispatch sends, with a "message" in each and "errors" by
 * field for a 422. For lists, pageWindow reads the wanted page and envelope wraps its rows.
 */
#include "http_types.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace service {

// A missing key and an empty value both give an empty string; hasQuery tells them apart.
QString Request::queryValue(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// " 7 " reads as 7, while "", "abc", "2.5" and numbers beyond int give the fallback.
int Request::queryInt(const QString &key, int fallback) const
{
    bool ok = false;
    const int value = queryValue(key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Another scheme gives an empty token, just like a missing header.
QString Request::bearerToken() const
{
    const QByteArray value = headers.value("authorization").trimmed();
    if (!value.startsWith("Bearer ") && !value.startsWith("bearer "))
        return {};
    return QString::fromLatin1(value.mid(7).trimmed());
}

// Parsed on the first call and kept, so the reference lasts as long as this Request is unchanged.
// After a failure nothing is kept, and the next call throws again.
const QJsonObject &Request::json() const
{
    if (!m_json) {
        if (rawBody.trimmed().isEmpty()) {
            m_json = QJsonObject{};
        } else {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(rawBody, &error);
            // Valid JSON whose top level is an array is refused too.
            if (error.error != QJsonParseError::NoError || !document.isObject())
                throw ApiError::badRequest(u"بدنه درخواست JSON معتبری نیست"_s);
            m_json = document.object();
        }
    }
    return *m_json;
}

Response Response::json(const QJsonObject &object, int status)
{
    Response response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

Response Response::json(const QJsonArray &array, int status)
{
    Response response;
    response.status = status;
    response.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return response;
}

Response Response::html(const QString &page, int status)
{
    Response response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = page.toUtf8();
    return response;
}

Response Response::redirect(const QString &location)
{
    Response response;
    response.status = 302;
    response.contentType = "text/plain; charset=utf-8";
    response.headers.append({"Location", location.toUtf8()});
    return response;
}

Response Response::bytes(QByteArray data, QByteArray contentType)
{
    Response response;
    response.contentType = std::move(contentType);
    response.body = std::move(data);
    return response;
}

ApiError ApiError::badRequest(const QString &message)
{
    return ApiError(400, QJsonObject{{u"message"_s, message}});
}

ApiError ApiError::unauthorized()
{
    return ApiError(401, QJsonObject{{u"message"_s, u"برای ادامه وارد حساب کاربری خود شوید"_s}});
}

ApiError ApiError::notFound(const QString &message)
{
    return ApiError(404, QJsonObject{{u"message"_s, message.isEmpty() ? u"موردی یافت نشد"_s : message}});
}

ApiError ApiError::invalid(const QString &field, const QString &message)
{
    // Goes through the map form so that one message has the same shape as many: {"errors":
    // {"field": ["message"]}}.
    return invalid(QMap<QString, QStringList>{{field, {message}}});
}

ApiError ApiError::invalid(const QMap<QString, QStringList> &errors)
{
    QJsonObject fields;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        fields.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return ApiError(422,
                    QJsonObject{{u"message"_s, u"اطلاعات وارد شده معتبر نیست"_s}, {u"errors"_s, fields}});
}

// The total counts the rows of all pages, not those in data. With total 23 and perPage 10 there
// are 3 pages, and hasMorePages turns false on page 3.
QJsonObject PageWindow::envelope(const QJsonArray &data) const
{
    return QJsonObject{{u"data"_s, data},
                       {u"hasMorePages"_s, hasMorePages()},
                       {u"totalPages"_s, totalPages()},
                       {u"total"_s, total}};
}

// page=0 becomes 1 and perPage=500 becomes 100; the default is clamped as well. A page past the
// end is kept, and hasMorePages is then false.
PageWindow pageWindow(const Request &request, int defaultPerPage, int total)
{
    PageWindow window;
    window.page = qMax(1, request.queryInt(u"page"_s, 1));
    window.perPage = qBound(1, request.queryInt(u"perPage"_s, defaultPerPage), 100);
    window.total = total;
    return window;
}

} // namespace service
