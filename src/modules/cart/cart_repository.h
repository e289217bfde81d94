#pragma once

#include "modules/cart/cart.h"
#include "modules/order/order.h"

#include <QCoroTask>

// The cart endpoints. Each is one request through the service client; failures pass up unchanged.
namespace cart_repository {

QCoro::Task<Cart> getCart();
// True once the service took it.
QCoro::Task<bool> addItemCart(qint64 productId);
QCoro::Task<bool> removeItemCart(qint64 productId);
// Turns the service's cart into an order; answers the payment page's address with the order.
QCoro::Task<CartCheckout> cartCheckout();

} // namespace cart_repository
