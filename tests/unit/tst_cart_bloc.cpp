#include "fake_server.h"
#include "fixtures.h"
#include "modules/cart/cart_bloc.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// In the cart: not owned yet.
QJsonObject cartLineJson(qint64 id)
{
    return productJson(id, {{"owned"_L1, false}});
}

QJsonObject cartOf(QList<qint64> ids)
{
    QJsonArray lines;
    for (qint64 id : ids)
        lines.append(cartLineJson(id));
    return {{"total"_L1, lines.size()},
            {"totalPrice"_L1, 1000 * lines.size()},
            {"totalRegularPrice"_L1, 1000 * lines.size()},
            {"totalDiscount"_L1, 0},
            {"data"_L1, lines}};
}

Product product(qint64 id)
{
    return Product::fromJson(cartLineJson(id));
}

QList<qint64> lineIds(const CartBloc &bloc)
{
    QList<qint64> ids;
    for (const CartProduct &line : bloc.cart().data)
        ids << line.id();
    return ids;
}

FakeReply slow(const QJsonObject &json, int delayMs)
{
    FakeReply reply = FakeReply::json(json);
    reply.delayMs = delayMs;
    return reply;
}

} // namespace

class TestCartBloc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;

    // "GET cart", "POST cart 5", "DELETE cart/5" in the order they arrived.
    QStringList calls() const
    {
        QStringList list;
        for (const RecordedRequest &r : m_server->requests()) {
            QString call = QString::fromLatin1(r.method) + u' ' + r.path;
            if (r.method == "POST" && r.path == "cart"_L1)
                call += u' ' + QString::number(r.json().value("productId"_L1).toInteger());
            list << call;
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(database_service::checkDatabaseExists());
        database_service::setUserToken(u"t"_s);
    }
    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // Events run one at a time in the order they came; loading stays true until the last ends.
    void overlappingEventsRunInOrder()
    {
        m_server->on("GET", u"cart"_s, slow(cartOf({}), 50));
        m_server->on("POST", u"cart"_s, slow({}, 50));
        m_server->on("DELETE", u"cart/1"_s, slow({}, 10));
        CartBloc bloc(CartBloc::Backend::standard());
        QVERIFY(bloc.loading()); // the initial state
        QList<bool> loadingSeen;
        connect(&bloc, &CartBloc::stateChanged, this, [&] { loadingSeen << bloc.loading(); });

        bloc.started();
        bloc.added(product(1));
        QTRY_COMPARE(calls().size(), 2); // started's GET, then the add's POST
        m_server->then("GET", u"cart"_s, FakeReply::json(cartOf({1})));
        bloc.added(product(2));                            // waits behind the first add
        QCOMPARE(bloc.pendingIds(), (QVariantList{1, 2})); // both buttons show their work
        QTRY_COMPARE(m_server->requests().size(), 3);
        QTRY_COMPARE(bloc.pendingIds(), QVariantList{2}); // the first is done
        m_server->on("GET", u"cart"_s, FakeReply::json(cartOf({1, 2})));
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(calls(), (QStringList{u"GET cart"_s, u"POST cart 1"_s, u"GET cart"_s, u"POST cart 2"_s,
                                       u"GET cart"_s}));
        QCOMPARE(lineIds(bloc), (QList<qint64>{1, 2}));
        // Busy from the first event to the last: never idle in between.
        QCOMPARE(loadingSeen.count(false), 1);
        QCOMPARE(loadingSeen.last(), false);
        QVERIFY(bloc.pendingIds().isEmpty());
    }

    // Two quick taps on "add" give one line; two on "remove" one removal.
    void repeatedTapsMakeOneChange()
    {
        m_server->on("GET", u"cart"_s, cartOf({}));
        m_server->then("GET", u"cart"_s, FakeReply::json(cartOf({3})));
        m_server->on("POST", u"cart"_s, QJsonObject{});
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        bloc.toggle(product(3));
        bloc.toggle(product(3)); // the cart has not changed yet: also an add
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(calls(), (QStringList{u"GET cart"_s, u"POST cart 3"_s, u"GET cart"_s}));
        QCOMPARE(bloc.toggleOf(3), CartBloc::Toggle::Remove);

        m_server->clearRequests();
        m_server->on("DELETE", u"cart/3"_s, QJsonObject{});
        m_server->on("GET", u"cart"_s, cartOf({}));
        bloc.toggle(product(3));
        bloc.toggle(product(3));
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(calls(), (QStringList{u"DELETE cart/3"_s, u"GET cart"_s}));
        QCOMPARE(bloc.toggleOf(3), CartBloc::Toggle::Add);
    }

    // A product a collection line covers is only explained, never sent.
    void includedProductIsNotSent()
    {
        QJsonObject collection = cartLineJson(10);
        collection.insert("products"_L1, QJsonArray{cartLineJson(11)});
        QJsonObject answer = cartOf({});
        answer.insert("data"_L1, QJsonArray{collection});
        answer.insert("total"_L1, 1);
        m_server->on("GET", u"cart"_s, answer);
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(bloc.toggleOf(11), CartBloc::Toggle::Included);
        bloc.toggle(product(11));
        QTest::qWait(20);
        QCOMPARE(calls(), QStringList{u"GET cart"_s});
    }

    // A collection one of whose lessons is a line is covered too: adding it would charge the
    // lesson twice unless the service happened to replace the line. A line stays removable.
    void collectionOfALessonLineIsNotSent()
    {
        QJsonObject lesson = cartLineJson(11);
        lesson.insert("collections"_L1, QJsonArray{cartLineJson(10)});
        QJsonObject answer = cartOf({});
        answer.insert("data"_L1, QJsonArray{lesson});
        answer.insert("total"_L1, 1);
        m_server->on("GET", u"cart"_s, answer);
        m_server->on("POST", u"cart"_s, QJsonObject{});
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(bloc.toggleOf(10), CartBloc::Toggle::Included);
        bloc.toggle(product(10));
        bloc.added(product(10)); // straight from a product page's main button
        QTest::qWait(20);
        QCOMPARE(calls(), QStringList{u"GET cart"_s});
        QCOMPARE(bloc.toggleOf(11), CartBloc::Toggle::Remove);

        // Both kept by the service: each line's own button still takes it out.
        QJsonObject collection = cartLineJson(10);
        collection.insert("products"_L1, QJsonArray{cartLineJson(11)});
        answer.insert("data"_L1, QJsonArray{collection, lesson});
        m_server->on("GET", u"cart"_s, answer);
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(bloc.toggleOf(10), CartBloc::Toggle::Remove);
        QCOMPARE(bloc.toggleOf(11), CartBloc::Toggle::Remove);
    }

    // Emptying removes every line on the service and then shows what the service holds.
    void emptyingRemovesOnTheService()
    {
        m_server->on("GET", u"cart"_s, cartOf({4, 5}));
        m_server->then("GET", u"cart"_s, FakeReply::json(cartOf({})));
        m_server->on("DELETE", u"cart/4"_s, QJsonObject{});
        m_server->on("DELETE", u"cart/5"_s, QJsonObject{});
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_COMPARE(bloc.total(), 2);
        QTRY_VERIFY(!bloc.loading());
        bloc.emptied();
        QCOMPARE(bloc.total(), 2); // nothing is shown emptied before the service did it
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(calls(),
                 (QStringList{u"GET cart"_s, u"DELETE cart/4"_s, u"DELETE cart/5"_s, u"GET cart"_s}));
        QCOMPARE(bloc.total(), 0);
    }

    // A failed removal half-way shows the service's cart as it now is, and the failure once.
    void failedEmptyingShowsTheServicesCart()
    {
        m_server->on("GET", u"cart"_s, cartOf({4, 5}));
        m_server->on("DELETE", u"cart/4"_s, QJsonObject{});
        m_server->on("DELETE", u"cart/5"_s, FakeReply::json(QJsonObject{{"message"_L1, u"نشد"_s}}, 400));
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        m_server->on("GET", u"cart"_s, cartOf({5}));
        QSignalSpy failed(&bloc, &CartBloc::failed);
        bloc.emptied();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(lineIds(bloc), QList<qint64>{5});
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), u"نشد"_s);
    }

    // A failed add keeps the cart and tells once; a failed first read keeps its text for the
    // cart screen's error view until a read succeeds.
    void failuresKeepTheCartAndAreToldOnce()
    {
        m_server->on("GET", u"cart"_s, FakeReply::json(QJsonObject{}, 500));
        CartBloc bloc(CartBloc::Backend::standard());
        QSignalSpy failed(&bloc, &CartBloc::failed);
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(failed.size(), 1);
        QVERIFY(!bloc.loadError().isEmpty());

        m_server->on("GET", u"cart"_s, cartOf({6}));
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QVERIFY(bloc.loadError().isEmpty());

        m_server->on("POST", u"cart"_s, FakeReply::json(QJsonObject{{"message"_L1, u"موجود نیست"_s}}, 400));
        bloc.added(product(7));
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(lineIds(bloc), QList<qint64>{6});
        QCOMPARE(failed.size(), 2);
        QCOMPARE(failed[1][0].toString(), u"موجود نیست"_s);
        bloc.started(); // a later state does not tell the old failure again
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(failed.size(), 2);
    }

    // Sign-out while an add is on its way: the previous account's cart never comes back, and the
    // events that were still waiting are dropped.
    void signOutDuringAPendingAdd()
    {
        m_server->on("GET", u"cart"_s, cartOf({}));
        CartBloc bloc(CartBloc::Backend::standard());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        m_server->on("POST", u"cart"_s, slow({}, 100));
        m_server->on("GET", u"cart"_s, cartOf({8}));
        bloc.added(product(8));
        bloc.added(product(9));
        QTRY_COMPARE(m_server->requests().size(), 2); // the POST is out
        QSignalSpy failed(&bloc, &CartBloc::failed);
        bloc.clear();
        QCOMPARE(bloc.total(), 0);
        QVERIFY(!bloc.isPending(8) && !bloc.isPending(9));
        QTRY_VERIFY(!bloc.loading());
        QTest::qWait(200);
        QCOMPARE(bloc.total(), 0);
        QCOMPARE(calls(), (QStringList{u"GET cart"_s, u"POST cart 8"_s}));
        QCOMPARE(failed.size(), 0);

        // The next shell reads the next account's cart.
        m_server->on("GET", u"cart"_s, cartOf({2}));
        bloc.ensureStarted();
        QTRY_COMPARE(lineIds(bloc), QList<qint64>{2});
        bloc.ensureStarted(); // once per account
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(calls().count(u"GET cart"_s), 2);
    }
};

QTEST_GUILESS_MAIN(TestCartBloc)
#include "tst_cart_bloc.moc"
