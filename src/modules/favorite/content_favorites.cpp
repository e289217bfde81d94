/*
 * Builds the requests for listing and flipping content bookmarks, and turns the answers into a
 * page of contents or the bookmark's new state.
 */
#include "modules/favorite/content_favorites.h"

#include "services/api_client.h"
#include "services/event_bus.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace favorite_repository {

namespace {

constexpr int kPerPage = 10;

QueryParameters contentFavoritesQuery(qint64 category, int page)
{
    return {
        {u"page"_s, page}, {u"perPage"_s, kPerPage}, {u"type"_s, u"content"_s}, {u"category"_s, category}};
}

QJsonObject toggleContentBody(const Content &content)
{
    return {{"type"_L1, u"content"_s}, {"objectId"_L1, content.id}};
}

} // namespace

QCoro::Task<Contents> getFavorites(qint64 categoryId, int page)
{
    const ApiResponse response = co_await apiGet(u"favorites"_s, contentFavoritesQuery(categoryId, page));
    co_return Contents::fromJson(json_read::asObject(response.data, "answer"_L1));
}

QCoro::Task<bool> toggleFavorite(Content content)
{
    const ApiResponse response = co_await apiPost(u"favorites"_s, toggleContentBody(content));
    json_read::asObject(response.data, "answer"_L1); // the service's answer is an object
    // Fallback for an answer without a boolean flag: an unset favorite counts as false, so it
    // gives true.
    bool now = !content.favorite.value_or(false);
    // A missing or non-object level yields an empty object, so the lookup ends undefined and the
    // fallback stands.
    const QJsonValue flag = response.data.toObject().value("data"_L1).toObject().value("favorite"_L1);
    if (flag.isBool())
        now = flag.toBool();
    eventBus().post<FavoriteUpdatedEvent>();
    co_return now;
}

} // namespace favorite_repository
