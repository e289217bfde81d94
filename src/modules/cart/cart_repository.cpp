/*
 * Sends the cart requests through the API client and builds records from the "answer" object of
 * those responses that carry one.
 */
#include "modules/cart/cart_repository.h"

#include "services/api_client.h"
#include "services/api_path.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace cart_repository {

namespace {
QJsonObject addBody(qint64 productId)
{
    return {{"productId"_L1, productId}};
}
} // namespace

QCoro::Task<Cart> getCart()
{
    const ApiResponse response = co_await apiGet(u"cart"_s);
    co_return Cart::fromJson(json_read::asObject(response.data, "answer"_L1));
}

// The response body is not looked at: true means the awaited request returned without throwing,
// and a failure reaches the caller as an exception.
QCoro::Task<bool> addItemCart(qint64 productId)
{
    co_await apiPost(u"cart"_s, addBody(productId));
    co_return true;
}

QCoro::Task<bool> removeItemCart(qint64 productId)
{
    const QString path = u"cart/"_s + api_path::segment(productId);
    co_await apiDelete(path);
    co_return true;
}

QCoro::Task<CartCheckout> cartCheckout()
{
    const ApiResponse response = co_await apiPost(u"cart/checkout"_s);
    co_return CartCheckout::fromJson(json_read::asObject(response.data, "answer"_L1));
}

} // namespace cart_repository
