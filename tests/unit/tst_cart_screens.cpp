/*
 * Drives the cart, payment and shop controllers against a local fake HTTP server and checks both
 * what they show and which requests they send. A fresh server is made for every test and data row,
 * while CartBloc, Toasts, Dialogs, Router and ApiClient are singletons that carry state from one
 * test to the next. Cart tests therefore load a known cart into CartBloc before they build their
 * controller. Canned replies are registered before the action that asks for them, and results are
 * awaited with the QTRY macros. Where a request must not be sent, a short qWait gives it time to
 * turn up before the count is checked.
 */
#include "fake_server.h"
#include "fixtures.h"
#include "modules/cart/cart_bloc.h"
#include "modules/cart/cart_repository.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "screens/cart/cart_controller.h"
#include "screens/payment/app_restart.h"
#include "screens/payment/payment_waiting_controller.h"
#include "screens/shop/shop_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A product on sale for 90,000 instead of 120,000.
QJsonObject saleProductJson(qint64 id, bool owned = false, qint64 tests = 12, qint64 medias = 0)
{
    // The two prices fix the discount at 30,000 a product. cartOf() builds its totals from the
    // same three figures, so a change here has to be made there too.
    return productJson(id, {{"owned"_L1, owned},
                            {"regularPrice"_L1, 120000},
                            {"price"_L1, 90000},
                            {"tests"_L1, tests},
                            {"medias"_L1, medias}});
}

// The totals follow from the number of ids, so they agree with the lines: {1, 2} gives total 2,
// price 180,000, regular price 240,000 and discount 60,000. An empty list gives zeros and an empty
// data array, which is how the tests describe an emptied cart.
QJsonObject cartOf(QList<qint64> ids)
{
    QJsonArray lines;
    for (qint64 id : ids)
        lines.append(saleProductJson(id));
    const qint64 n = lines.size();
    return {{"total"_L1, n},
            {"totalPrice"_L1, 90000 * n},
            {"totalRegularPrice"_L1, 120000 * n},
            {"totalDiscount"_L1, 30000 * n},
            {"data"_L1, lines}};
}

// The id 42 is repeated in the orders/42 path and in the payment addresses of the tests, and the
// amounts are those of one sale product. Without withReference the referenceId key is absent
// rather than empty, so a test can tell a newly read order from the one it began with.
QJsonObject orderJson(const QString &status, bool withReference = false)
{
    QJsonObject order{{"id"_L1, 42},
                      {"status"_L1, status},
                      {"name"_L1, u"سارا احمدی"_s},
                      {"phone"_L1, u"09120000000"_s},
                      {"fee"_L1, 0},
                      {"totalRegularPrice"_L1, 120000},
                      {"total"_L1, 90000},
                      {"createdAt"_L1, u"2026-12-14T10:00:00.000Z"_s}};
    if (withReference)
        order.insert("referenceId"_L1, u"7001234567"_s);
    return order;
}

// Only data and hasMorePages follow the arguments. totalPages and total stay 2 and 20 whatever ids
// are passed, so no check should lean on them.
QJsonObject page(QList<qint64> ids, bool more)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(saleProductJson(id));
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 2}, {"total"_L1, 20}};
}

// Stands in for the desktop's opener and counts what it was handed.
struct Opener
{
    QList<QUrl> opened;
    bool accept = true;
    // The checkout is still the real repository call and reaches the fake server; only the opening
    // of the page is replaced. The lambda holds this, so an Opener has to outlive its controller,
    // which the tests ensure by declaring it first. An address is recorded before accept is
    // returned, so a refused one is counted as well.
    CartController::Backend backend()
    {
        return {cart_repository::cartCheckout, [this](const QUrl &url) {
                    opened << url;
                    return accept;
                }};
    }
};

} // namespace

// Qt Test runs the private slots as tests: initTestCase() once, then init() and cleanup() around
// each test and each of its data rows. A slot whose name ends in _data supplies the rows for the
// slot it is named after.
class TestCartScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Valid only between init() and cleanup(). Being new for each row, it starts with no replies
    // and no recorded requests.
    FakeServer *m_server = nullptr;

    // Matches method and path exactly, with no leading slash and without regard to the query, so
    // page 1 and page 2 of a list count under the same path. Requests answered with an error are
    // counted too.
    int count(const QByteArray &method, const QString &path) const
    {
        return int(
            std::count_if(m_server->requests().begin(), m_server->requests().end(),
                          [&](const RecordedRequest &r) { return r.method == method && r.path == path; }));
    }

    // Brings the CartBloc singleton to a known cart by a real read through the fake server,
    // replacing whatever the test before left in it. The GET this sends is recorded, so tests that
    // count cart reads call clearRequests() afterwards.
    void settleCart(QList<qint64> ids)
    {
        m_server->on("GET", u"cart"_s, cartOf(ids));
        CartBloc::instance().started();
        // loading() has to be true already when started() returns; otherwise this wait would pass
        // at once on the previous cart.
        QTRY_VERIFY(!CartBloc::instance().loading());
        QCOMPARE(CartBloc::instance().cart().data.size(), ids.size());
    }

private slots:
    void initTestCase()
    {
        // Set before the database is first touched, so that its files go to the temporary
        // directory and not to the user's own data.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(database_service::checkDatabaseExists());
        database_service::setUserToken(u"t"_s);
        AppConfig config;
        config.buildNumber = 10;
        config.status = true;
        app_config::setApp(config);
    }
    void init()
    {
        // Each server has its own base address, so ApiClient has to be pointed at the new one
        // every time. Toasts are cleared because the tests read the current message and would take
        // an old one for their own.
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        Toasts::instance().clear();
    }
    void cleanup()
    {
        // Runs after a failed test as well, so a question left open there is not found as
        // current() by the next one.
        Dialogs::instance().dismissAll();
        delete m_server;
        m_server = nullptr;
    }

    // One line gives 120,000 regular, 90,000 to pay and a discount written with a leading minus.
    // The same controller then has to follow a second read of the cart without being built again.
    void totalsAsText()
    {
        settleCart({1});
        CartController cart;
        QCOMPARE(cart.display(), CartController::Display::Lines);
        QCOMPARE(cart.totalRegularText(), u"120,000 تومان"_s);
        QCOMPARE(cart.discountText(), u"-30,000 تومان"_s);
        QCOMPARE(cart.totalPriceText(), u"90,000 تومان"_s);
        // Only the discount field is set to zero; the two prices still differ by 30,000. The lone
        // dash therefore shows that the text follows the service's figure and not a subtraction.
        QJsonObject noDiscount = cartOf({1});
        noDiscount.insert("totalDiscount"_L1, 0);
        m_server->on("GET", u"cart"_s, noDiscount);
        CartBloc::instance().started();
        QTRY_VERIFY(!cart.hasDiscount());
        QCOMPARE(cart.discountText(), u"-"_s);
    }

    // A cart that could not be read offers a retry instead of calling itself empty.
    void failedReadShowsTheErrorView()
    {
        // Begins with a cart that was read and is empty, so the failure that follows also has no
        // lines to show and the display has to tell the two cases apart.
        settleCart({});
        CartController cart;
        QCOMPARE(cart.display(), CartController::Display::Empty);
        // Another on() for the same method and path takes the place of the earlier reply; the
        // tests use this to change the service's answer midway.
        m_server->on("GET", u"cart"_s, FakeReply::json(QJsonObject{}, 500));
        CartBloc::instance().started();
        QTRY_COMPARE(cart.display(), CartController::Display::Error);
        m_server->on("GET", u"cart"_s, cartOf({2}));
        cart.retry();
        QTRY_COMPARE(cart.display(), CartController::Display::Lines);
    }

    // Only "بله" empties, and then on the service.
    void clearAsksFirst_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // Clearing two products means one DELETE for each, at cart/1 and cart/2, so the "yes" row
    // expects a sum of 2 and the "no" row 0.
    void clearAsksFirst()
    {
        QFETCH(bool, accept);
        settleCart({1, 2});
        m_server->on("DELETE", u"cart/1"_s, QJsonObject{});
        m_server->on("DELETE", u"cart/2"_s, QJsonObject{});
        CartController cart;
        cart.askClear();
        // The dialog has to exist before it is used; current() is dereferenced from here on.
        QTRY_VERIFY(Dialogs::instance().current());
        QCOMPARE(Dialogs::instance().current()->title(), u"آیا میخواهید سبد خرید خالی شود؟"_s);
        // The empty cart is offered in both rows. If "no" led to another read, the total would
        // drop to 0 and miss the expected 2.
        m_server->on("GET", u"cart"_s, cartOf({}));
        if (accept)
            Dialogs::instance().current()->accept();
        else
            Dialogs::instance().current()->reject();
        QTRY_COMPARE(CartBloc::instance().total(), accept ? 0 : 2);
        QTRY_VERIFY(!CartBloc::instance().loading());
        // Gives a late DELETE time to arrive, without which the count of 0 in the "no" row would
        // prove little.
        QTest::qWait(20);
        QCOMPARE(count("DELETE", u"cart/1"_s) + count("DELETE", u"cart/2"_s), accept ? 2 : 0);
    }

    // Two taps on "pay": one checkout, one hand-off; then the cart is read again and the waiting
    // page shows the order.
    void payChecksOutOnce()
    {
        settleCart({1});
        // Resolved against the fake server's own address, because a page on another host is
        // refused, as the "foreign host" row below shows.
        const QString url = m_server->baseUrl().resolved(QUrl(u"/payment/42?key=k"_s)).toString();
        QJsonObject answer{{"url"_L1, url}, {"data"_L1, orderJson(u"paying"_s)}};
        FakeReply reply = FakeReply::json(answer);
        // Holds the answer back so that the checkout is still in flight when the second tap comes.
        reply.delayMs = 50;
        m_server->on("POST", u"cart/checkout"_s, reply);
        Opener opener;
        CartController cart(opener.backend());
        // Drops the read made by settleCart(), so the one GET expected below can only be the read
        // after the hand-off.
        m_server->clearRequests();
        cart.pay();
        cart.pay();
        // Checked without a wait: pay() has to mark itself as paying before it returns, since no
        // event is handled between the two taps.
        QVERIFY(cart.paying() && !cart.canPay());
        QTRY_VERIFY(cart.waiting());
        QCOMPARE(count("POST", u"cart/checkout"_s), 1);
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(url)});
        QTRY_COMPARE(count("GET", u"cart"_s), 1); // read again after the hand-off, not emptied
        QCOMPARE(CartBloc::instance().total(), 1);
        QCOMPARE(cart.waiting()->order().id, 42);
        // Still paying while the waiting page is open: no second checkout, which would cancel the
        // order being paid in the browser.
        QVERIFY(cart.paying() && !cart.canPay());
        cart.pay();
        QTest::qWait(20);
        QCOMPARE(count("POST", u"cart/checkout"_s), 1);
        // Leaving the waiting page is what ends the paying state; the answer to the checkout did
        // not.
        cart.waiting()->back();
        QVERIFY(!cart.paying());
    }

    // A lesson the service kept beside the collection that holds it is never paid twice: the
    // checkout waits until one of them is taken out.
    void doubledLessonIsNotCheckedOut()
    {
        // Product 2 appears twice in this cart, once nested in collection 1 and once as a line of
        // its own.
        QJsonObject collection = saleProductJson(1);
        collection.insert("products"_L1, QJsonArray{saleProductJson(2)});
        QJsonObject lesson = saleProductJson(2);
        // Only the loose line is given this title, not the nested copy, so the toast has to take
        // its name from the loose line.
        lesson.insert("title"_L1, u"درس دوم"_s);
        // Borrows the shape of an empty cart and replaces the lines and their number. The money
        // totals stay 0, as nothing here reads them.
        QJsonObject answer = cartOf({});
        answer.insert("data"_L1, QJsonArray{collection, lesson});
        answer.insert("total"_L1, 2);
        m_server->on("GET", u"cart"_s, answer);
        CartBloc::instance().started();
        QTRY_VERIFY(!CartBloc::instance().loading());
        Opener opener;
        CartController cart(opener.backend());
        m_server->clearRequests();
        cart.pay();
        // The refusal has to come before pay() returns, from the cart already loaded, and not from
        // an answer of the service.
        QVERIFY(!cart.paying());
        QVERIFY(Toasts::instance().message().contains(u"«درس دوم»"_s));
        QTest::qWait(20);
        QCOMPARE(count("POST", u"cart/checkout"_s), 0);
    }

    // A failed checkout, a refused address or a browser that did not take the page: the failure
    // is shown and the cart stays as it was.
    void failedPayLeavesTheCart_data()
    {
        QTest::addColumn<int>("kind"); // 0 checkout fails, 1 foreign host, 2 opener refuses
        QTest::addColumn<QString>("toast");
        // Here the toast is the message sent with the 400 answer; the other two rows expect the
        // app's own text, as their checkout itself succeeded.
        QTest::newRow("checkout fails") << 0 << u"سبد خرید شما خالی است"_s;
        QTest::newRow("foreign host") << 1 << u"صفحه پرداخت باز نشد"_s;
        QTest::newRow("opener refuses") << 2 << u"صفحه پرداخت باز نشد"_s;
    }
    void failedPayLeavesTheCart()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        settleCart({1});
        // Row 1 gets an address on a host other than the server's. Row 0 never sends the address,
        // because its checkout fails.
        const QString url = kind == 1 ? u"http://evil.example/pay?key=k"_s
                                      : m_server->baseUrl().resolved(QUrl(u"/payment/42?key=k"_s)).toString();
        if (kind == 0)
            m_server->on("POST", u"cart/checkout"_s,
                         FakeReply::json(QJsonObject{{"message"_L1, u"سبد خرید شما خالی است"_s}}, 400));
        else
            m_server->on("POST", u"cart/checkout"_s,
                         QJsonObject{{"url"_L1, url}, {"data"_L1, orderJson(u"paying"_s)}});
        Opener opener;
        opener.accept = kind != 2;
        CartController cart(opener.backend());
        // Cleared so that the GET count of 0 below shows that the cart was not read again after
        // the failure.
        m_server->clearRequests();
        cart.pay();
        QTRY_VERIFY(!cart.paying());
        QCOMPARE(Toasts::instance().message(), toast);
        QVERIFY(!cart.waiting());
        // The address on another host is stopped before the opener sees it, giving 0, while the
        // refusing opener was asked once, giving 1.
        QCOMPARE(opener.opened.size(), kind == 2 ? 1 : 0);
        QCOMPARE(CartBloc::instance().total(), 1);
        QCOMPARE(count("GET", u"cart"_s), 0);
        // The failure has to release the paying state, so that the user can try again.
        QVERIFY(cart.canPay());
    }

    // With an empty cart pay() does not enter the paying state even for a moment, and no checkout
    // follows within the wait.
    void nothingToPay()
    {
        settleCart({});
        Opener opener;
        CartController cart(opener.backend());
        cart.pay();
        QVERIFY(!cart.paying());
        QTest::qWait(20);
        QCOMPARE(count("POST", u"cart/checkout"_s), 0);
    }

    // The re-check is offered while paying or pending; only the service's answer changes what is
    // shown, and a failed re-check keeps the order.
    void recheck_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("title");
        QTest::newRow("paying") << u"paying"_s << true << u"در انتظار پرداخت سفارش"_s;
        // A pending order offers the re-check as a paying one does, but has no title.
        QTest::newRow("pending") << u"pending"_s << true << QString();
        QTest::newRow("success") << u"success"_s << false << u"پرداخت انجام شد"_s;
        QTest::newRow("fail") << u"fail"_s << false << u"پرداخت ناموفق!"_s;
    }
    // One controller goes through three answers: a failure, the same status again and a success.
    // Each reply is registered just before the re-check that reads it.
    void recheck()
    {
        QFETCH(QString, status);
        QFETCH(bool, offered);
        QFETCH(QString, title);
        PaymentWaitingController waiting(Order::fromJson(orderJson(status)));
        QCOMPARE(waiting.awaitingPayment(), offered);
        QCOMPARE(waiting.title(), title);
        QCOMPARE(waiting.amountText(), u"90,000 تومان"_s);
        // Only a paying order hides the way home, so a pending one shows both that and the
        // re-check.
        QCOMPARE(waiting.showHome(), status != "paying"_L1);

        m_server->on("GET", u"orders/42"_s, FakeReply::json(QJsonObject{}, 500));
        // recheck() does not depend on awaitingPayment(): the success and fail rows send their
        // request here too, and one is expected in every row.
        waiting.recheck();
        waiting.recheck(); // one request at a time
        QVERIFY(waiting.rechecking());
        QTRY_VERIFY(!waiting.rechecking());
        QCOMPARE(count("GET", u"orders/42"_s), 1);
        QCOMPARE(waiting.order().status, Order::fromJson(orderJson(status)).status);
        QVERIFY(!Toasts::instance().message().isEmpty());

        // Answered, and still not paid: said, not silently unchanged.
        Toasts::instance().clear();
        m_server->on("GET", u"orders/42"_s, QJsonObject{{"data"_L1, orderJson(status)}});
        waiting.recheck();
        QTRY_VERIFY(!waiting.rechecking());
        // Both sides are booleans: the "still not paid" text has to appear for paying and pending,
        // and must not appear for success and fail.
        QCOMPARE(Toasts::instance().message() == u"پرداخت این سفارش هنوز انجام نشده است"_s, offered);

        // The reference number marks this answer as the new one. In the success row the status was
        // the same from the start and could not show that the order was replaced.
        m_server->on("GET", u"orders/42"_s, QJsonObject{{"data"_L1, orderJson(u"success"_s, true)}});
        waiting.recheck();
        QTRY_COMPARE(waiting.order().referenceId, std::optional<QString>(u"7001234567"_s));
        QCOMPARE(waiting.order().status, OrderStatus::success);
        QVERIFY(!waiting.awaitingPayment() && waiting.showHome());
    }

    // Leaving the waiting page: home, then the one restart at the root reads the cart from the
    // service (not a local clear) and runs start-up again.
    void backRestartsThroughTheService()
    {
        settleCart({1});
        installAppRestart();
        installAppRestart(); // once only
        PaymentWaitingController waiting(Order::fromJson(orderJson(u"success"_s)));
        // Records each navigation in order, so went[0][0] is the route of the first and went[1][0]
        // that of the second.
        QSignalSpy went(&Router::instance(), &Router::goRequested);
        m_server->on("GET", u"cart"_s, cartOf({}));
        // Drops the read made by settleCart(), leaving only the one caused by the restart to be
        // counted.
        m_server->clearRequests();
        waiting.back();
        QTRY_COMPARE(went.size(), 2);
        QCOMPARE(went[0][0].value<ResolvedRoute>().location, u"/dashboard"_s);
        QCOMPARE(went[1][0].value<ResolvedRoute>().location, u"/splash"_s);
        QTRY_COMPARE(CartBloc::instance().total(), 0);
        // One read although installAppRestart() was called twice; a second handler would have read
        // the cart again.
        QCOMPARE(count("GET", u"cart"_s), 1);
    }

    // Ownership decides first: an unowned product leads to its own page even though it has 12
    // tests. For an owned one tests win over medias, so 5 tests and 3 medias lead to /test, medias
    // alone lead to /content, and with neither the location is empty.
    void cardLeadsByOwnership_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QString>("location");
        QTest::newRow("not owned") << saleProductJson(1) << u"/product/p1"_s;
        QTest::newRow("owned with tests") << saleProductJson(2, true, 5, 3) << u"/test/p2"_s;
        QTest::newRow("owned media only") << saleProductJson(3, true, 0, 1) << u"/content/p3"_s;
        QTest::newRow("owned, nothing") << saleProductJson(4, true, 0, 0) << QString();
        // One unowned product serves both slug rows, as insert() replaces the slug. A slug with
        // path steps gives no location, while a space is percent-encoded and the card still leads
        // to its product.
        QJsonObject odd = saleProductJson(5);
        odd.insert("slug"_L1, u"../admin"_s);
        QTest::newRow("unsafe slug") << odd << QString();
        odd.insert("slug"_L1, u"a b"_s);
        QTest::newRow("encoded slug") << odd << u"/product/a%20b"_s;
    }
    void cardLeadsByOwnership()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QString, location);
        QCOMPARE(ShopActions::cardLocation(Product::fromJson(product)), location);
    }

    // The carousel's clock runs only while its tab is shown, its window is on screen and it has
    // more than one card.
    void carouselClock_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("visibility");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("running");
        QTest::newRow("windowed") << true << int(QWindow::Windowed) << 3 << true;
        // Two cards are the fewest that keep the clock running.
        QTest::newRow("maximised") << true << int(QWindow::Maximized) << 2 << true;
        QTest::newRow("full screen") << true << int(QWindow::FullScreen) << 3 << true;
        QTest::newRow("automatic") << true << int(QWindow::AutomaticVisibility) << 3 << true;
        // From here on each row breaks a single condition and meets the other two, so a failing
        // row points at the condition at fault.
        QTest::newRow("another tab") << false << int(QWindow::Windowed) << 3 << false;
        QTest::newRow("minimised") << true << int(QWindow::Minimized) << 3 << false;
        QTest::newRow("window hidden") << true << int(QWindow::Hidden) << 3 << false;
        QTest::newRow("one card") << true << int(QWindow::Windowed) << 1 << false;
        QTest::newRow("no cards") << true << int(QWindow::Windowed) << 0 << false;
    }
    void carouselClock()
    {
        QFETCH(bool, shown);
        QFETCH(int, visibility);
        QFETCH(int, count);
        QFETCH(bool, running);
        CarouselTicker ticker;
        // The times are in milliseconds: a slide of 800 ends 2,200 before the next tick.
        QCOMPARE(ticker.timer().interval(), 3000);
        QCOMPARE(ticker.slideDuration(), 800);
        QVERIFY(!ticker.running());
        // Reached from a running clock and from a stopped one.
        for (const bool fromRunning : {true, false}) {
            // Both passes share one ticker, so all three inputs are set again to leave nothing
            // over from the row's values of the first pass. There is no start or stop call:
            // running() has to follow from the inputs alone.
            ticker.setShown(fromRunning);
            ticker.setWindowVisibility(fromRunning ? QWindow::Windowed : QWindow::Minimized);
            ticker.setCount(3);
            QCOMPARE(ticker.running(), fromRunning);
            ticker.setShown(shown);
            ticker.setWindowVisibility(visibility);
            ticker.setCount(count);
            QCOMPARE(ticker.running(), running);
        }
    }

    // The grid asks for the shop's products, page by page, and a collection's lessons by parent.
    void gridPages()
    {
        m_server->on("GET", u"products"_s, page({1, 2}, true));
        ProductListModel grid;
        // Watches the model's signals and fails the test when rows change without the matching
        // notifications. Declared after the grid, so it is gone before the grid is.
        QAbstractItemModelTester tester(&grid);
        // Building the model sends nothing; the first page is asked for only by start().
        QCOMPARE(count("GET", u"products"_s), 0);
        grid.start();
        QTRY_COMPARE(grid.count(), 2);
        QVERIFY(grid.hasMorePages());
        m_server->on("GET", u"products"_s, page({3}, false));
        grid.loadMore();
        QTRY_COMPARE(grid.count(), 3);
        QVERIFY(!grid.hasMorePages());
        // A new parent reloads at once from page 1, without another start(), which makes this the
        // third request.
        grid.setParentId(9);
        QTRY_COMPARE(count("GET", u"products"_s), 3);
        // Rebuilds the queries in the order they were sent. The order of the keys is compared as
        // well, and parent is expected last and only when it is set.
        QStringList queries;
        for (const RecordedRequest &r : m_server->requests()) {
            QStringList pairs;
            for (const auto &[key, value] : r.query)
                pairs << key + u'=' + value;
            queries << pairs.join(u'&');
        }
        QCOMPARE(queries, (QStringList{u"state=shop&page=1&perPage=10"_s, u"state=shop&page=2&perPage=10"_s,
                                       u"state=shop&page=1&perPage=10&parent=9"_s}));
    }

    // A failed carousel only hides it; an empty one collapses.
    void featuredProducts()
    {
        // Each of the three cases uses its own FeaturedProducts, since one object loads only once.
        m_server->on("GET", u"products"_s, FakeReply::json(QJsonObject{}, 500));
        FeaturedProducts failed;
        failed.start();
        // The placeholder stands in while the answer is awaited, so it is checked right after
        // start(), before any event is handled.
        QVERIFY(failed.showsPlaceholder());
        QTRY_VERIFY(!failed.loading());
        QVERIFY(!failed.expanded() && !failed.showsPlaceholder());
        QCOMPARE(m_server->last().query.last(), (std::pair<QString, QString>(u"featured"_s, u"true"_s)));

        m_server->on("GET", u"products"_s, page({}, false));
        FeaturedProducts empty;
        empty.start();
        QTRY_VERIFY(!empty.loading());
        QVERIFY(!empty.expanded() && !empty.showsPlaceholder());

        m_server->on("GET", u"products"_s, page({1, 2}, false));
        FeaturedProducts shown;
        shown.start();
        shown.start(); // loads once
        QTRY_VERIFY(shown.expanded());
        QCOMPARE(shown.products().size(), 2);
        // One request for each of the three objects; the second start() added none.
        QCOMPARE(count("GET", u"products"_s), 3);
    }
};

// Supplies main() for this test program. The include below it is needed because a Q_OBJECT class
// is defined in a source file.
QTEST_MAIN(TestCartScreens)
#include "tst_cart_screens.moc"
