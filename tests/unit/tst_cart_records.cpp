/*
 * Checks that the cart, order and checkout records are read strictly from JSON and written back
 * without loss, and that a payment address is accepted only under fixed rules. Small builders make
 * one well-formed object, and the tests change or drop single keys of it to get each variant.
 * Nothing here talks to a server or waits for events: each test parses, then compares values, text
 * forms or the thrown TypeError. The table-driven tests get their rows from the `_data` slot of
 * the same name.
 */
#include "fixtures.h"
#include "modules/cart/cart.h"
#include "modules/order/order.h"
#include "modules/order/payment_url.h"
#include "services/app_exception.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An unowned product at these prices.
QJsonObject pricedProductJson(qint64 id, qint64 regular = 1000, qint64 price = 1000)
{
    return productJson(id, {{"owned"_L1, false}, {"regularPrice"_L1, regular}, {"price"_L1, price}});
}

// Only `total` follows the lines. The price sums are fixed (1000 - 100 = 900), so a cart of three
// lines at 1000 each still says 1000, and reading it must not depend on the sums matching.
QJsonObject cartJson(const QJsonArray &lines)
{
    return {{"total"_L1, lines.size()},
            {"totalPrice"_L1, 900},
            {"totalRegularPrice"_L1, 1000},
            {"totalDiscount"_L1, 100},
            {"data"_L1, lines}};
}

// Has no `referenceId` and no `email`; orderAndCheckout relies on that to see both left unset.
QJsonObject orderJson()
{
    return {{"id"_L1, 42},
            {"status"_L1, u"paying"_s},
            {"name"_L1, u"سارا احمدی"_s},
            {"phone"_L1, u"09120000000"_s},
            {"fee"_L1, 0},
            {"totalRegularPrice"_L1, 1000},
            {"total"_L1, 900},
            {"createdAt"_L1, u"2026-12-14T10:00:00.000Z"_s}};
}

// Works on a copy, so one good object can serve many rows. An existing key is replaced.
QJsonObject with(QJsonObject json, QLatin1StringView key, const QJsonValue &value)
{
    json.insert(key, value);
    return json;
}

// Removing a key that is not there changes nothing, so a misspelt key would leave the object
// well-formed and its row would fail for want of an exception.
QJsonObject without(QJsonObject json, QLatin1StringView key)
{
    json.remove(key);
    return json;
}

} // namespace

class TestCartRecords : public QObject
{
    Q_OBJECT

private slots:
    // A collection line lists its lessons; a lesson line its collections; neither key is needed.
    void linesAndWhatTheyCover()
    {
        QJsonObject collection = pricedProductJson(1);
        collection.insert("products"_L1, QJsonArray{pricedProductJson(11), pricedProductJson(12)});
        QJsonObject lesson = pricedProductJson(2);
        lesson.insert("collections"_L1, QJsonArray{pricedProductJson(20)});
        lesson.insert("sku"_L1, u"ignored"_s);
        const Cart cart = Cart::fromJson(cartJson({collection, lesson, pricedProductJson(3)}));

        QCOMPARE(cart.data.size(), 3);
        QVERIFY(!cart.data[2].products && !cart.data[2].collections);
        QVERIFY(!cart.data[1].product.sku);
        for (qint64 id : {11, 12, 20})
            QVERIFY2(cart.isIndirectAdded(id), qPrintable(QString::number(id)));
        // Being a line is not being covered: 1, 2 and 3 are lines that no other line names, and 99
        // appears nowhere.
        for (qint64 id : {1, 2, 3, 99})
            QVERIFY(!cart.isIndirectAdded(id));
        // `contains` looks at the lines' own ids only, so 11 is covered yet not contained.
        QVERIFY(cart.contains(2) && !cart.contains(11));
        // 11, 12 and 20 are covered, but none of them is also a line, so nothing is doubled.
        QVERIFY(cart.doubledLines().isEmpty());
        // A service that kept a lesson line beside the collection that holds it (either way of
        // saying so): the lesson line is the one charged twice.
        QJsonObject kept = pricedProductJson(11);
        QCOMPARE(Cart::fromJson(cartJson({collection, kept})).doubledLines().size(), 1);
        QCOMPARE(Cart::fromJson(cartJson({collection, kept})).doubledLines().first().id(), 11);
        // Now the link is told from the lesson's side only: 11 names collection 1, while `bare`
        // has no `products`. The answer must still be 11, not 1.
        kept.insert("collections"_L1, QJsonArray{pricedProductJson(1)});
        QJsonObject bare = pricedProductJson(1);
        QCOMPARE(Cart::fromJson(cartJson({bare, kept})).doubledLines().size(), 1);
        QCOMPARE(Cart::fromJson(cartJson({bare, kept})).doubledLines().first().id(), 11);

        // Written back with the 20 product keys and both lists (null when absent), and read again.
        const QJsonObject written = cart.data[2].toJson();
        QCOMPARE(written.size(), 22);
        QVERIFY(!written.contains("sku"_L1));
        QVERIFY(written.value("products"_L1).isNull());
        QCOMPARE(Cart::fromJson(cart.toJson()), cart);
        QVERIFY(cart.data[0].toString().startsWith("CartProduct(id: 1, "_L1));
        QVERIFY(cart.data[0].toString().contains(", products: [Product(id: 11"_L1));
        // Cuts the text off before the nested products, so only the line's own fields are
        // searched.
        QVERIFY(!cart.data[0].toString().section(", products: "_L1, 0, 0).contains("sku"_L1));
        QCOMPARE(qHash(Cart::fromJson(cart.toJson())), qHash(cart));
    }

    // Runs before the test, which is then repeated for each row. The column name must match the
    // one in QFETCH.
    void malformedAnswersFail_data()
    {
        QTest::addColumn<QJsonObject>("cart");
        const QJsonObject good = cartJson({pricedProductJson(1)});
        QTest::newRow("no total") << without(good, "total"_L1);
        // A number sent as text is refused, not converted.
        QTest::newRow("text total") << with(good, "totalPrice"_L1, u"900"_s);
        QTest::newRow("data not array") << with(good, "data"_L1, QJsonObject{});
        QTest::newRow("line without id") << cartJson({without(pricedProductJson(1), "id"_L1)});
        QTest::newRow("products not array") << cartJson({with(pricedProductJson(1), "products"_L1, u"x"_s)});
        // The list itself is an array, but its element is a number; a fault this deep must still
        // fail the whole cart.
        QTest::newRow("bad lesson") << cartJson({with(pricedProductJson(1), "products"_L1, QJsonArray{1})});
    }
    void malformedAnswersFail()
    {
        QFETCH(QJsonObject, cart);
        QVERIFY_THROWS_EXCEPTION(TypeError, Cart::fromJson(cart));
    }

    void eventsAndStateText()
    {
        QCOMPARE(CartEvent::started().toString(), u"CartEvent.started()"_s);
        QCOMPARE(CartEvent::removed(7).toString(), u"CartEvent.removed(productId: 7)"_s);
        QCOMPARE(CartEvent::clear().toString(), u"CartEvent.clear()"_s);
        QVERIFY(CartEvent::removed(7) == CartEvent::removed(7));
        QVERIFY(!(CartEvent::removed(7) == CartEvent::removed(8)));
        // Neither event carries a product id, so equality has to look at the kind of event too.
        QVERIFY(!(CartEvent::clear() == CartEvent::emptied()));
        QCOMPARE(CartState::initial().toString(), u"CartState(cart: Cart(total: 0, totalPrice: 0, "
                                                  u"totalRegularPrice: 0, totalDiscount: 0, data: []), "
                                                  "loading: true, message: null)"_s);
    }

    void orderAndCheckout()
    {
        const Order order = Order::fromJson(orderJson());
        QCOMPARE(order.status, OrderStatus::paying);
        QVERIFY(!order.referenceId && !order.email);
        QCOMPARE(Order::fromJson(order.toJson()), order);
        QCOMPARE(Order::fromJson(with(orderJson(), "status"_L1, u"success"_s)).status, OrderStatus::success);
        // An unknown status throws instead of falling back to a default.
        QVERIFY_THROWS_EXCEPTION(TypeError, Order::fromJson(with(orderJson(), "status"_L1, u"paid"_s)));
        QVERIFY_THROWS_EXCEPTION(TypeError, Order::fromJson(without(orderJson(), "createdAt"_L1)));
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 Order::fromJson(with(orderJson(), "createdAt"_L1, u"yesterday"_s)));

        const QJsonObject answer{{"url"_L1, u"https://pay.example/p/1?key=SECRET"_s},
                                 {"data"_L1, orderJson()}};
        const CartCheckout checkout = CartCheckout::fromJson(answer);
        QCOMPARE(checkout.data, order);
        QCOMPARE(CartCheckout::fromJson(checkout.toJson()), checkout);
        // The payment key never reaches a text form (which is what gets logged).
        QVERIFY(!checkout.toString().contains("SECRET"_L1));
        QVERIFY_THROWS_EXCEPTION(TypeError, CartCheckout::fromJson(without(answer, "data"_L1)));
    }

    void paymentAddressesAreChecked_data()
    {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        const QString local = u"http://127.0.0.1:8787/api/"_s;
        const QString remote = u"https://api.tavirel.example/api/"_s;
        QTest::newRow("local service page") << local << u"http://127.0.0.1:8787/payment/3?key=a"_s << true;
        QTest::newRow("local, other host") << local << u"http://evil.example/payment/3"_s << false;
        QTest::newRow("local, https") << local << u"https://127.0.0.1:8787/payment/3"_s << true;
        QTest::newRow("remote service https") << remote << u"https://api.tavirel.example/pay/1"_s << true;
        QTest::newRow("remote service http") << remote << u"http://api.tavirel.example/pay/1"_s << false;
        // Host names match regardless of case.
        QTest::newRow("gateway host") << remote << u"https://GATEWAY.example/start?id=1"_s << true;
        // The host is compared whole: this one merely begins with the gateway's name.
        QTest::newRow("gateway look-alike") << remote << u"https://gateway.example.evil.example/"_s << false;
        // What stands before the @ is user info; the real host is evil.example.
        QTest::newRow("user info") << remote << u"https://gateway.example@evil.example/"_s << false;
        QTest::newRow("user info on own host") << remote << u"https://u:p@api.tavirel.example/"_s << false;
        // An @ after the host is ordinary text, so searching the whole address for one would
        // refuse good pages.
        QTest::newRow("@ in the query")
            << remote << u"https://gateway.example/start?mail=a@b.example"_s << true;
        QTest::newRow("@ in the path") << remote << u"https://gateway.example/u/@a"_s << true;
        QTest::newRow("user info, @ in query too")
            << remote << u"https://x@evil.example/?m=a@gateway.example"_s << false;
        QTest::newRow("javascript") << remote << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << local << u"file:///etc/passwd"_s << false;
        QTest::newRow("relative") << local << u"/payment/3"_s << false;
        QTest::newRow("empty") << local << QString() << false;
        QTest::newRow("spaces around") << remote << u" https://gateway.example/ "_s << false;
        QTest::newRow("not strict") << remote << u"https://gateway.example/a b"_s << false;
    }
    void paymentAddressesAreChecked()
    {
        QFETCH(QString, api);
        QFETCH(QString, address);
        QFETCH(bool, opened);
        // The blank entry in the host list must match nothing: the "relative" and "empty" rows
        // have no host and are still refused.
        const std::optional<QUrl> url =
            payment_url::checkedPaymentUrl(address, QUrl(api), {u"gateway.example"_s, u" "_s});
        QCOMPARE(url.has_value(), opened);
    }
};

QTEST_GUILESS_MAIN(TestCartRecords)
#include "tst_cart_records.moc"
