// The cart kept on the service, checkout into orders, and reading an order.
#include "credentials.h"
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Returns the product ids of a user's cart from oldest to newest. The handlers read the cart
// through this function, so the order of lines on screen, the duplicate check and the order items
// written by checkout start from the same list. product_id breaks ties between rows with an equal
// added_at, which keeps the order stable from one request to the next.
QList<int> cartProductIds(ServiceContext &context, qint64 userId)
{
    QSqlQuery q = context.db().exec(
        u"SELECT product_id FROM cart WHERE user_id = ? ORDER BY added_at, product_id"_s, {userId});
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Builds the cart answer from the table on each call, so handlers that change the cart call it
// after their write. Prices come from the catalogue at that moment, not from the cart row.
QJsonObject cartJson(ServiceContext &context, qint64 userId)
{
    Viewer viewer(context, userId);
    QJsonArray lines;
    qint64 totalPrice = 0;
    qint64 totalRegular = 0;
    for (int id : cartProductIds(context, userId)) {
        const ProductRow *product = context.catalogue().product(id);
        // A row whose product is not in the catalogue stays in the table but is left out of the
        // lines, the sums and the count, because total is taken from lines and not from the ids.
        if (!product)
            continue;
        lines.append(cartLineJson(context, *product, viewer));
        totalPrice += product->price;
        // The regular price counts as at least the price, so totalDiscount cannot go below zero.
        // With products of 80 (regular 100) and 50 (regular 0), the sums are 130 and 150 and the
        // discount is 20.
        totalRegular += qMax(product->regularPrice, product->price);
    }
    return QJsonObject{{u"total"_s, int(lines.size())},
                       {u"totalPrice"_s, totalPrice},
                       {u"totalRegularPrice"_s, totalRegular},
                       {u"totalDiscount"_s, totalRegular - totalPrice},
                       {u"data"_s, lines}};
}

// Accepts the id as a JSON number or as a numeric string: 12 and "12" both give 12. A missing key,
// text such as "abc" and a fraction such as 12.5 turn into 0 and end in the same validation error,
// so callers get an id above zero.
int requireProductId(const QJsonObject &body)
{
    const QJsonValue value = body.value(u"productId"_s);
    const int id = value.isDouble() ? value.toInt() : value.toString().toInt();
    if (id <= 0)
        throw ApiError::invalid(u"productId"_s, u"محصول انتخاب نشده است"_s);
    return id;
}

} // namespace

// Reads one order with its owner's name and contacts. It does not check who is asking: checkout
// passes an order it has just created, and the order route compares the owner first. A new caller
// must do the same.
QJsonObject orderJson(ServiceContext &context, qint64 orderId)
{
    QSqlQuery q = context.db().exec(
        u"SELECT o.id, o.status, u.name, u.last_name, u.mobile, u.email, o.transaction_id, o.reference_id, "
        u"o.fee, "
        "o.total_regular, o.total, o.created_at FROM orders o JOIN users u ON u.id = o.user_id WHERE o.id = ?"_s,
        {orderId});
    if (!q.next())
        throw ApiError::notFound(u"سفارش مورد نظر یافت نشد"_s);
    // Keeps an SQL NULL as a JSON null, so the client can tell a value that is not there from an
    // empty string.
    auto text = [](const QVariant &value) {
        return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
    };
    return QJsonObject{{u"id"_s, q.value(0).toLongLong()},
                       {u"status"_s, q.value(1).toString()},
                       {u"name"_s, QString(q.value(2).toString() + u' ' + q.value(3).toString())},
                       {u"phone"_s, q.value(4).toString()},
                       {u"email"_s, text(q.value(5))},
                       {u"transactionId"_s, text(q.value(6))},
                       {u"referenceId"_s, text(q.value(7))},
                       {u"fee"_s, q.value(8).toLongLong()},
                       {u"totalRegularPrice"_s, q.value(9).toLongLong()},
                       {u"total"_s, q.value(10).toLongLong()},
                       {u"createdAt"_s, context.iso(q.value(11).toLongLong())}};
}

// The handlers keep a reference to context, so it must outlive the server's routes.
void registerCartRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("GET", u"api/cart"_s, [&context](const Request &request) {
        return Response::json(cartJson(context, context.requireUser(request)));
    });

    server.route("POST", u"api/cart"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const int productId = requireProductId(request.json());
        const ProductRow *product = context.catalogue().product(productId);
        if (!product)
            throw ApiError::invalid(u"productId"_s, u"محصول مورد نظر یافت نشد"_s);
        Viewer viewer(context, userId);
        if (viewer.owns(productId))
            throw ApiError::badRequest(u"شما قبلا این محصول را خریداری کرده اید"_s);
        const QList<int> inCart = cartProductIds(context, userId);
        if (inCart.contains(productId))
            throw ApiError::badRequest(u"این محصول در سبد خرید شما وجود دارد"_s);
        // A collection already in the cart covers this lesson. The opposite case, adding a
        // collection after its lessons, is not refused but handled by the deletes in the
        // transaction below.
        if (product->parentId > 0 && inCart.contains(product->parentId))
            throw ApiError::badRequest(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s);
        Database &db = context.db();
        db.transaction([&]() {
            // A collection covers its lessons: they leave the cart as separate lines.
            for (int child : product->children)
                db.exec(u"DELETE FROM cart WHERE user_id = ? AND product_id = ?"_s, {userId, child});
            // Together with qMax below this puts the new row last even when two adds share a
            // second or the clock steps back. If the newest row has 1000 and the clock says 1000,
            // the row gets 1001; if the clock says 1500, it gets 1500.
            const qint64 position =
                db.scalar(u"SELECT COALESCE(MAX(added_at), 0) + 1 FROM cart WHERE user_id = ?"_s, {userId})
                    .toLongLong();
            db.exec(u"INSERT INTO cart (user_id, product_id, added_at) VALUES (?, ?, ?)"_s,
                    {userId, productId, qMax(position, context.clock().nowSecs())});
        });
        QJsonObject answer = cartJson(context, userId);
        answer.insert(u"message"_s, u"به سبد خرید اضافه شد"_s);
        return Response::json(answer);
    });

    server.route("DELETE", u"api/cart/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        bool ok = false;
        const int productId = request.param(u"id"_s).toInt(&ok);
        if (!ok)
            throw ApiError::invalid(u"productId"_s, u"محصول انتخاب نشده است"_s);
        // Removing a product that is not in the cart matches no row and still answers with the
        // current cart, so a repeated request does no harm.
        context.db().exec(u"DELETE FROM cart WHERE user_id = ? AND product_id = ?"_s, {userId, productId});
        QJsonObject answer = cartJson(context, userId);
        answer.insert(u"message"_s, u"از سبد خرید حذف شد"_s);
        return Response::json(answer);
    });

    server.route("POST", u"api/cart/checkout"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QList<int> ids = cartProductIds(context, userId);
        if (ids.isEmpty())
            throw ApiError::badRequest(u"سبد خرید شما خالی است"_s);
        Database &db = context.db();
        const QString payKey = credentials::randomKey(16);
        const qint64 orderId = db.transaction([&]() {
            // Only the newest order of a cart can be paid: earlier unpaid ones are closed, so one
            // cart is never charged twice.
            db.exec(
                u"UPDATE orders SET status = 'fail' WHERE user_id = ? AND status IN ('paying', 'pending')"_s,
                {userId});
            qint64 total = 0;
            qint64 regular = 0;
            for (int id : ids) {
                if (const ProductRow *product = context.catalogue().product(id)) {
                    total += product->price;
                    regular += qMax(product->regularPrice, product->price);
                }
            }
            const qint64 id = db.insert(
                u"INSERT INTO orders (user_id, status, pay_key, total, total_regular, fee, created_at) VALUES (?, 'paying', ?, ?, ?, 0, ?)"_s,
                {userId, payKey, total, regular, context.clock().nowSecs()});
            for (int productId : ids) {
                const ProductRow *product = context.catalogue().product(productId);
                // A product gone from the catalogue is stored with price 0, matching the sum above
                // that skipped it, so the item prices add up to the order's total.
                db.exec(u"INSERT INTO order_items (order_id, product_id, price) VALUES (?, ?, ?)"_s,
                        {id, productId, product ? product->price : 0});
            }
            return id;
        });
        return Response::json(QJsonObject{
            {u"url"_s, QString(context.baseUrl() + u"/payment/%1?key=%2"_s.arg(orderId).arg(payKey))},
            {u"data"_s, orderJson(context, orderId)}});
    });

    server.route("GET", u"api/orders/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const qint64 orderId = request.param(u"id"_s).toLongLong();
        // Another user's order gets the same answer as one that does not exist, so the reply does
        // not reveal which ids are in use.
        if (context.db().scalar(u"SELECT user_id FROM orders WHERE id = ?"_s, {orderId}).toLongLong() !=
            userId)
            throw ApiError::notFound(u"سفارش مورد نظر یافت نشد"_s);
        return Response::json(QJsonObject{{u"data"_s, orderJson(context, orderId)}});
    });
}

} // namespace service
