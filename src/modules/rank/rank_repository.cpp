/*
 * Sends the ranks request with type=app as its query, then steps from the answer into its "data"
 * object, which is what UserRanks::fromJson reads.
 */
#include "modules/rank/rank_repository.h"

#include "services/api_client.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace rank_repository {

QCoro::Task<UserRanks> getRanks()
{
    const QueryParameters query{{u"type"_s, QVariant(u"app"_s)}};
    const ApiResponse response = co_await apiGet(u"ranks"_s, query);
    const QJsonObject answer = json_read::asObject(response.data, "answer"_L1);
    co_return UserRanks::fromJson(json_read::requireObject(answer, "data"_L1));
}

} // namespace rank_repository
