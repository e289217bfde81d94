/*
 * Requests the categories without query parameters and reads the answer object itself as the page,
 * with no inner object to step into.
 */
#include "modules/shop/category_repository.h"

#include "services/api_client.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace category_repository {

QCoro::Task<Categories> getCategories()
{
    const ApiResponse response = co_await apiGet(u"categories"_s);
    co_return Categories::fromJson(json_read::asObject(response.data, "answer"_L1));
}

} // namespace category_repository
