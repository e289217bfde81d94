// The cart on the service, checkout, the stand-in payment page and the order afterwards.
#include "service_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The tests share one running service, so whatever one of them leaves behind is there for the
// next. They keep apart by using separate accounts: most register a mobile number of their own,
// two log in to an account the service already has. A new test needs an unused number, or it
// starts with someone else's cart and orders.
class ShopTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;

    // Pass a token when the answer depends on the user, as "owned" does. An answer without a data
    // object comes back as an empty object, whose price and id read as 0.
    QJsonObject product(const QString &slug, const QString &token = {})
    {
        return service.get(u"api/products/"_s + slug, token).data();
    }

    // Takes the whole answer, since the lines are the array under "data". The slugs keep the
    // service's order, so a comparison checks the order of the lines too.
    QStringList lineSlugs(const QJsonObject &cart)
    {
        QStringList slugs;
        for (const QJsonValue &line : cart.value(u"data"_s).toArray())
            slugs.append(line.toObject().value(u"slug"_s).toString());
        return slugs;
    }

    // The cart wants an id, so the slug is looked up first. Only the status is returned, which
    // lets a caller expect a refusal as easily as a success.
    int add(const QString &token, const QString &slug)
    {
        return service.post(u"api/cart"_s, {{u"productId"_s, product(slug).value(u"id"_s).toInt()}}, token)
            .status;
    }

private slots:
    // When this check fails Qt Test runs none of the tests, and the service's own output is shown
    // as the reason.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.output())); }

    // Follows one cart through four states: the lesson alone, the collection in its place, a
    // single product added, and that product removed again.
    void cartTotalsWithCollectionAndLessons()
    {
        const QString token = service.registerUser(u"09380000001"_s);
        const QJsonObject collection = product(u"civil-collection"_s);
        const QJsonObject lesson = product(u"civil-contracts"_s);    // discounted lesson of the collection
        const QJsonObject appeals = product(u"procedure-appeals"_s); // discounted single product

        // The lesson has to go in before the collection; otherwise there would be nothing for the
        // collection to push out.
        QCOMPARE(add(token, u"civil-contracts"_s), 200);
        QJsonObject cart = service.get(u"api/cart"_s, token).json;
        QCOMPARE(lineSlugs(cart), QStringList{u"civil-contracts"_s});
        const QJsonObject lessonLine = cart.value(u"data"_s).toArray().first().toObject();
        QCOMPARE(lessonLine.value(u"collections"_s).toArray().first().toObject().value(u"slug"_s).toString(),
                 u"civil-collection"_s);
        // isNull() is false for a missing key, so a lesson's line must carry "products" as an
        // explicit null, while "sku" must not be there at all.
        QVERIFY(lessonLine.value(u"products"_s).isNull());
        QVERIFY(!lessonLine.contains(u"sku"_s));

        // The collection covers its lessons: the lesson leaves the cart and cannot come back.
        QCOMPARE(add(token, u"civil-collection"_s), 200);
        // Two different refusals with the same status: a lesson covered by a collection in the
        // cart, and a product that is in the cart already.
        QCOMPARE(add(token, u"civil-contracts"_s), 400);
        QCOMPARE(add(token, u"civil-collection"_s), 400);
        QCOMPARE(add(token, u"procedure-appeals"_s), 200);
        cart = service.get(u"api/cart"_s, token).json;
        QCOMPARE(lineSlugs(cart), (QStringList{u"civil-collection"_s, u"procedure-appeals"_s}));
        // The collection is the first line, and unlike a lesson's line it lists its lessons under
        // "products".
        const QJsonArray lessons =
            cart.value(u"data"_s).toArray().first().toObject().value(u"products"_s).toArray();
        QCOMPARE(lessons.size(), 3);

        // The expected sums come from the product endpoint, so a change of prices does not break
        // the test. With prices 100 and 30 against regular prices 150 and 40, the cart must say
        // 130, 190 and a discount of 60.
        const int price = collection.value(u"price"_s).toInt() + appeals.value(u"price"_s).toInt();
        const int regular =
            collection.value(u"regularPrice"_s).toInt() + appeals.value(u"regularPrice"_s).toInt();
        // "total" counts lines, not money: the collection is one line however many lessons it has.
        QCOMPARE(cart.value(u"total"_s).toInt(), 2);
        QCOMPARE(cart.value(u"totalPrice"_s).toInt(), price);
        QCOMPARE(cart.value(u"totalRegularPrice"_s).toInt(), regular);
        QCOMPARE(cart.value(u"totalDiscount"_s).toInt(), regular - price);
        // Without a real discount the check above would only compare 0 with 0.
        QVERIFY(regular - price > 0);
        Q_UNUSED(lesson);

        // The path takes the product's id. With that line gone the total must fall back to the
        // price of the collection alone.
        QCOMPARE(service.del(u"api/cart/%1"_s.arg(appeals.value(u"id"_s).toInt()), {}, token).status, 200);
        QCOMPARE(service.get(u"api/cart"_s, token).json.value(u"totalPrice"_s).toInt(),
                 collection.value(u"price"_s).toInt());
    }

    // Qt Test runs refusesBadAdds once for each row. An id that is missing or unknown is invalid
    // input (422); a product that exists but may not be bought again is a refusal (400).
    void refusesBadAdds_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no product") << QJsonObject{} << 422;
        QTest::newRow("unknown product") << QJsonObject{{u"productId"_s, 9999}} << 422;
        QTest::newRow("already owned")
            << QJsonObject{{u"productId"_s, 1}} << 400; // the demo student owns the collection
    }

    void refusesBadAdds()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        // Each row logs in anew to the same account. As every row expects a refusal, none leaves a
        // line in the cart for the next.
        const QString token = service.login(u"09120000000"_s, u"demo1234"_s);
        const ApiReply reply = service.post(u"api/cart"_s, body, token);
        QCOMPARE(reply.status, status);
        // The two statuses have different bodies: 422 carries "errors", 400 a single "message".
        QVERIFY(reply.json.contains(status == 422 ? u"errors"_s : u"message"_s));
    }

    // Walks the whole purchase: checkout, payment page, payment, the redirect back, then the
    // order, the cart and the ownership that result.
    void paymentGrantsOwnership()
    {
        const QString token = service.registerUser(u"09380000002"_s);
        QCOMPARE(service.post(u"api/cart/checkout"_s, {}, token).status, 400); // empty cart
        QCOMPARE(add(token, u"civil-collection"_s), 200);
        QCOMPARE(add(token, u"criminal-special"_s), 200);

        // The answer has two parts: the order under "data" and, beside it, the "url" of the
        // payment page.
        const ApiReply checkout = service.post(u"api/cart/checkout"_s, {}, token);
        QCOMPARE(checkout.status, 200);
        const QJsonObject order = checkout.data();
        QCOMPARE(order.value(u"status"_s).toString(), u"paying"_s);
        QCOMPARE(order.value(u"phone"_s).toString(), u"09380000002"_s);
        const int orderId = order.value(u"id"_s).toInt();
        const QUrl payUrl(checkout.json.value(u"url"_s).toString());
        // The payment page is on this machine too, so the test needs no outside payment service.
        QCOMPARE(payUrl.host(), u"127.0.0.1"_s);

        // send() takes a path relative to the service root, so mid(1) drops the leading slash:
        // "/a/7?key=k" becomes "a/7?key=k". The query must stay, as it holds the key.
        const QString pagePath = payUrl.path().mid(1) + u'?' + payUrl.query();
        // No token is sent: the key in the query is what opens the page.
        const ApiReply page = service.send("GET", pagePath, {}, {});
        QCOMPARE(page.status, 200);
        QVERIFY(QString::fromUtf8(page.body).contains(u"پرداخت"_s));
        QVERIFY(QString::fromUtf8(page.body).contains(u"نمایشی"_s));
        // Without the key from the checkout answer the page is not there.
        QCOMPARE(service.send("GET", payUrl.path().mid(1) + u"?key=guess"_s, {}, {}).status, 404);

        const ApiReply paid =
            service.send("POST", payUrl.path().mid(1) + u"/pay?"_s + payUrl.query(), {}, {});
        // send() does not follow redirects unless asked, which is why the 302 and its Location can
        // be checked here.
        QCOMPARE(paid.status, 302);
        const QUrl back(QString::fromUtf8(paid.header("Location")));
        QCOMPARE(back.host(), u"127.0.0.1"_s);
        QCOMPARE(QUrlQuery(back).queryItemValue(u"success"_s), u"1"_s);
        // The address the user is sent back to must itself answer.
        QCOMPARE(service.send("GET", back.path().mid(1) + u'?' + back.query(), {}, {}).status, 200);

        const QJsonObject done = service.get(u"api/orders/%1"_s.arg(orderId), token).data();
        QCOMPARE(done.value(u"status"_s).toString(), u"success"_s);
        QVERIFY(!done.value(u"referenceId"_s).toString().isEmpty());
        QCOMPARE(service.get(u"api/cart"_s, token).json.value(u"total"_s).toInt(), 0);
        // civil-property and civil-liability were never in the cart; they are owned because the
        // collection was bought.
        for (const QString &slug :
             {u"civil-collection"_s, u"civil-property"_s, u"civil-liability"_s, u"criminal-special"_s})
            QVERIFY2(product(slug, token).value(u"owned"_s).toBool(), qPrintable(slug));
        // The counter-check: a product that was not bought must not be reported as owned.
        QVERIFY(!product(u"procedure-appeals"_s, token).value(u"owned"_s).toBool());

        // Paying again changes nothing; another user cannot read the order.
        QCOMPARE(
            QUrlQuery(QUrl(QString::fromUtf8(
                          service.send("POST", payUrl.path().mid(1) + u"/fail?"_s + payUrl.query(), {}, {})
                              .header("Location"))))
                .queryItemValue(u"success"_s),
            u"1"_s);
        const QString other = service.registerUser(u"09380000003"_s);
        QCOMPARE(service.get(u"api/orders/%1"_s.arg(orderId), other).status, 404);
    }

    // Takes the "/fail" way out of the payment page. The order ends as "fail", but the line stays
    // in the cart and nothing is owned, so the user can check out again.
    void failedPaymentKeepsTheCart()
    {
        const QString token = service.registerUser(u"09380000004"_s);
        QCOMPARE(add(token, u"commercial-companies"_s), 200);
        const ApiReply checkout = service.post(u"api/cart/checkout"_s, {}, token);
        const QUrl payUrl(checkout.json.value(u"url"_s).toString());
        const ApiReply failed =
            service.send("POST", payUrl.path().mid(1) + u"/fail?"_s + payUrl.query(), {}, {});
        // A failed payment also answers with a redirect; the "success" value in its query tells
        // the two outcomes apart.
        QCOMPARE(QUrlQuery(QUrl(QString::fromUtf8(failed.header("Location")))).queryItemValue(u"success"_s),
                 u"0"_s);
        QCOMPARE(service.get(u"api/orders/%1"_s.arg(checkout.data().value(u"id"_s).toInt()), token)
                     .data()
                     .value(u"status"_s)
                     .toString(),
                 u"fail"_s);
        QCOMPARE(service.get(u"api/cart"_s, token).json.value(u"total"_s).toInt(), 1);
        QVERIFY(!product(u"commercial-companies"_s, token).value(u"owned"_s).toBool());
    }

    // Only the newest order of a cart can be paid, and paying takes only its own items out of
    // the cart: a line added after the checkout stays.
    void newCheckoutClosesUnpaidOrders()
    {
        const QString token = service.registerUser(u"09380000010"_s);
        QCOMPARE(add(token, u"commercial-companies"_s), 200);
        const ApiReply first = service.post(u"api/cart/checkout"_s, {}, token);
        QCOMPARE(add(token, u"criminal-special"_s), 200);
        // Checkout leaves the lines in the cart, so this second order holds both products. Making
        // it is what turns the first, unpaid order to "fail".
        const ApiReply second = service.post(u"api/cart/checkout"_s, {}, token);
        const int firstId = first.data().value(u"id"_s).toInt();
        QCOMPARE(service.get(u"api/orders/%1"_s.arg(firstId), token).data().value(u"status"_s).toString(),
                 u"fail"_s);
        const QUrl firstPay(first.json.value(u"url"_s).toString());
        // This posts to "/pay", not "/fail": even a payment that would go through is answered with
        // success=0 once its order is closed.
        const ApiReply late =
            service.send("POST", firstPay.path().mid(1) + u"/pay?"_s + firstPay.query(), {}, {});
        QCOMPARE(QUrlQuery(QUrl(QString::fromUtf8(late.header("Location")))).queryItemValue(u"success"_s),
                 u"0"_s);

        QCOMPARE(add(token, u"procedure-appeals"_s), 200); // after the checkout
        const QUrl pay(second.json.value(u"url"_s).toString());
        QCOMPARE(service.send("POST", pay.path().mid(1) + u"/pay?"_s + pay.query(), {}, {}).status, 302);
        // Three lines were in the cart and the paid order held two of them, so exactly the late
        // one is left.
        QCOMPARE(lineSlugs(service.get(u"api/cart"_s, token).json), QStringList{u"procedure-appeals"_s});
        QVERIFY(product(u"criminal-special"_s, token).value(u"owned"_s).toBool());
        QVERIFY(!product(u"procedure-appeals"_s, token).value(u"owned"_s).toBool());
    }

    // Test control: an order's status set by hand, faults that match one query only, and the
    // student who owns nothing.
    void devOrderStatusQueryFaultsAndShopper()
    {
        const QString token = service.login(u"09120000009"_s, u"shop1234"_s);
        QVERIFY(!token.isEmpty());
        const ApiReply owned = service.get(u"api/products"_s, token, QUrlQuery(u"state=leitner&page=1"_s));
        QCOMPARE(owned.items().size(), 0);

        QCOMPARE(add(token, u"commercial-companies"_s), 200);
        const int orderId = service.post(u"api/cart/checkout"_s, {}, token).data().value(u"id"_s).toInt();
        // The dev endpoints are called without a token and find the order by its id alone.
        const ApiReply set = service.post(u"api/dev/orders/%1"_s.arg(orderId), {{u"status"_s, u"pending"_s}});
        QCOMPARE(set.data().value(u"status"_s).toString(), u"pending"_s);
        // "paid" is not a status the service knows, so the value is refused with 422; the next
        // line sends a valid status for an order that does not exist and gets 404.
        QCOMPARE(service.post(u"api/dev/orders/%1"_s.arg(orderId), {{u"status"_s, u"paid"_s}}).status, 422);
        QCOMPARE(service.post(u"api/dev/orders/999999"_s, {{u"status"_s, u"fail"_s}}).status, 404);

        // The fault names one query argument, and "state" and "page" play no part in the match. It
        // gives no count and is spent after one hit.
        service.post(u"api/dev/faults"_s, {{u"path"_s, u"api/products"_s},
                                           {u"status"_s, 500},
                                           {u"query"_s, QJsonObject{{u"featured"_s, u"true"_s}}}});
        // Same path but no "featured", so this request passes and does not use up the fault.
        QCOMPARE(service.get(u"api/products"_s, token, QUrlQuery(u"state=shop&page=1"_s)).status, 200);
        QCOMPARE(
            service.get(u"api/products"_s, token, QUrlQuery(u"state=shop&page=1&featured=true"_s)).status,
            500);
        QCOMPARE(
            service.get(u"api/products"_s, token, QUrlQuery(u"state=shop&page=1&featured=true"_s)).status,
            200); // used up
    }

    // The same request is made before and after the grant, so ownership is the only thing that can
    // change the answer from 400 to 200.
    void ownedContentsOnly()
    {
        const QString token = service.registerUser(u"09380000005"_s);
        const QUrlQuery media(u"page=1&perPage=10&productSlug=civil-property&category=media"_s);
        QCOMPARE(service.get(u"api/contents"_s, token, media).status, 400);
        // The grant goes by mobile number. The token from before it keeps working and sees the new
        // product at once.
        service.grant(u"09380000005"_s, u"civil-property"_s);
        const ApiReply contents = service.get(u"api/contents"_s, token, media);
        QCOMPARE(contents.status, 200);
        QCOMPARE(contents.json.value(u"product"_s).toObject().value(u"slug"_s).toString(),
                 u"civil-property"_s);
        QVERIFY(!contents.items().isEmpty());
        // Links are absolute and must carry the port this run was started on.
        for (const QJsonValue &item : contents.items())
            QVERIFY(item.toObject().value(u"link"_s).toString().startsWith(service.baseUrl() +
                                                                           u"/files/media/"_s));
        const int id = contents.items().first().toObject().value(u"id"_s).toInt();
        QCOMPARE(service.get(u"api/contents/%1"_s.arg(id), token).data().value(u"id"_s).toInt(), id);
    }
};

// A main without a GUI application is enough, as the tests only talk HTTP to another process.
QTEST_GUILESS_MAIN(ShopTest)
#include "shop_test.moc"
