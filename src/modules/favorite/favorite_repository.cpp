#include "modules/favorite/favorite_repository.h"

#include "services/api_client.h"
#include "services/event_bus.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace favorite_repository {

namespace {

constexpr int kPerPage = 10;

// Queries and bodies are built outside the coroutines: g++ 12 rejects braced initialisers with
// string literals in a co_await expression.
QueryParameters testFavoritesQuery(qint64 category, int page)
{
    return {{u"page"_s, page}, {u"perPage"_s, kPerPage}, {u"type"_s, u"test"_s}, {u"category"_s, category}};
}

QJsonObject toggleTestBody(const Test &test)
{
    return {{"type"_L1, u"test"_s}, {"objectId"_L1, test.id}};
}

} // namespace

QCoro::Task<Products> getTestFavorites(qint64 category, int page)
{
    const ApiResponse response = co_await apiGet(u"favorites"_s, testFavoritesQuery(category, page));
    co_return Products::fromJson(json_read::asObject(response.data, "answer"_L1));
}

QCoro::Task<bool> toggleTestFavorite(Test test)
{
    // Nothing is read from the answer, but it must be the service's: an object.
    json_read::asObject((co_await apiPost(u"favorites"_s, toggleTestBody(test))).data, "answer"_L1);
    eventBus().post<TestUpdatedEvent>();
    co_return true;
}

} // namespace favorite_repository
