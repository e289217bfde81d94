/*
 * Fetches one order by id and unwraps it from the answer's "data" object; an answer that is not an
 * object, or lacks that key, throws instead of yielding an empty order.
 */
#include "modules/order/order_repository.h"

#include "services/api_client.h"
#include "services/api_path.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace order_repository {

QCoro::Task<Order> getOrder(qint64 id)
{
    const QString path = u"orders/"_s + api_path::segment(id);
    const ApiResponse response = co_await apiGet(path);
    co_return Order::fromJson(
        json_read::requireObject(json_read::asObject(response.data, "answer"_L1), "data"_L1));
}

} // namespace order_repository
