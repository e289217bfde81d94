/*
 * Fetches one page of booklets with a single GET, sending the page number and a fixed page size,
 * then parses the answer's data object into a Booklets record.
 */
#include "modules/booklet/booklet_repository.h"

#include "services/api_client.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace booklet_repository {

namespace {

constexpr int kPerPage = 10;

QueryParameters bookletsQuery(int page)
{
    return {{u"page"_s, page}, {u"perPage"_s, kPerPage}};
}

} // namespace

QCoro::Task<Booklets> getBooklets(int page)
{
    const ApiResponse response = co_await apiGet(u"booklets"_s, bookletsQuery(page));
    co_return Booklets::fromJson(json_read::asObject(response.data, "answer"_L1));
}

} // namespace booklet_repository
