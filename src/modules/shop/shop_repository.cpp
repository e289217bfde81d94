/*
 * Turns typed calls into GET requests for products and contents and parses the replies into
 * catalogue records. Each coroutine builds its path and query, awaits the request, then unwraps
 * the answer: lists are parsed from the answer object itself, single records from the data object
 * inside it. Nothing is cached or shared between calls, and a parse failure reaches the awaiting
 * caller as an exception.
 */
#include "modules/shop/shop_repository.h"

#include "helpers/date_time.h"
#include "services/api_client.h"
#include "services/api_path.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace shop_repository {

namespace {

// Both list queries send this size, so pages fetched one after another line up when merged.
constexpr int kPerPage = 10;

// The queries are built outside the coroutines: g++ 12 rejects braced initialisers with string
// literals in a co_await expression.
QueryParameters productsQuery(ProductState state, std::optional<qint64> categoryId,
                              const std::optional<QDateTime> &dateTime, std::optional<bool> featured,
                              int page, std::optional<qint64> parent)
{
    QueryParameters query{
        {u"state"_s, wire_enum::wireText(state)}, {u"page"_s, page}, {u"perPage"_s, kPerPage}};
    // The optional is tested, not the value in it: featured = false is sent as a filter, while
    // nullopt leaves the parameter out.
    if (featured)
        query.append({u"featured"_s, *featured});
    if (parent)
        query.append({u"parent"_s, *parent});
    if (categoryId)
        query.append({u"category"_s, *categoryId});
    // The time of day is dropped: 5 March 2025, 18:40 goes out as 2025-03-05.
    if (dateTime)
        query.append({u"dateTime"_s, date_time::formatDate(*dateTime, u"en"_s, u"-"_s)});
    return query;
}

QueryParameters contentsQuery(const std::optional<QString> &category, const std::optional<QString> &content,
                              const QString &productSlug, int page)
{
    QueryParameters query{{u"page"_s, page}, {u"perPage"_s, kPerPage}, {u"productSlug"_s, productSlug}};
    if (category)
        query.append({u"category"_s, *category});
    if (content)
        query.append({u"content"_s, *content});
    return query;
}

QJsonObject answerObject(const ApiResponse &response)
{
    return json_read::asObject(response.data, "answer"_L1);
}

// For single-record replies; an answer without a data object fails here, before the record's own
// parser runs.
QJsonObject answerData(const ApiResponse &response)
{
    return json_read::requireObject(answerObject(response), "data"_L1);
}

} // namespace

// Arguments are taken by value because the coroutine can outlive the call expression; a reference
// to a caller's temporary could dangle after a suspension.
QCoro::Task<Products> getProducts(ProductState state, std::optional<qint64> categoryId,
                                  std::optional<QDateTime> dateTime, std::optional<bool> featured, int page,
                                  std::optional<qint64> parent)
{
    const ApiResponse response =
        co_await apiGet(u"products"_s, productsQuery(state, categoryId, dateTime, featured, page, parent));
    co_return Products::fromJson(answerObject(response));
}

QCoro::Task<Product> getProductBySlug(QString slug)
{
    const ApiResponse response = co_await apiGet(u"products/"_s + api_path::segment(slug));
    co_return Product::fromJson(answerData(response));
}

QCoro::Task<Content> getContent(QString key)
{
    const ApiResponse response = co_await apiGet(u"contents/"_s + api_path::segment(key));
    co_return Content::fromJson(answerData(response));
}

QCoro::Task<Contents> getProductContent(std::optional<QString> category, std::optional<QString> content,
                                        QString productSlug, int page)
{
    const ApiResponse response =
        co_await apiGet(u"contents"_s, contentsQuery(category, content, productSlug, page));
    co_return Contents::fromJson(answerObject(response));
}

} // namespace shop_repository
