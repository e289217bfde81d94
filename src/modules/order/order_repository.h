#pragma once

#include "modules/order/order.h"

#include <QCoroTask>

// The order endpoint: one request through the service client; failures pass up unchanged.
namespace order_repository {

// The order as the service sees it now (its status decides what is paid).
QCoro::Task<Order> getOrder(qint64 id);

} // namespace order_repository
