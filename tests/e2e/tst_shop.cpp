// A student who owns nothing buys in the shop: cards with prices and discounts, a lesson and then
// its collection in the cart, the cart screen with a line removed, the payment page handed to the
// desktop's opener, opened in a headless chromium and paid through its own form, the re-check, the
// restart and what is owned afterwards; a failed payment that leaves the cart on the service; the
// cart emptied after asking.
#include "driver.h"
#include "headless_browser.h"
#include "modules/cart/cart_bloc.h"
#include "routing/router.h"
#include "screens/shop/shop_controller.h"
#include "ui/loading_overlay.h"
#include "ui/toasts.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Takes what the app hands to the desktop's opener.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class Shop : public Journey
{
    Q_OBJECT

    UrlSink m_sink;

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name && child->isVisible())
                found << child;
            collect(child, name, found);
        }
    }

    // The grid's card of a product (not the carousel's).
    QQuickItem *gridCard(qint64 productId)
    {
        QList<QQuickItem *> cards;
        collect(m_app->window()->contentItem(), u"productCard"_s, cards);
        for (QQuickItem *card : cards) {
            bool inCarousel = false;
            for (QQuickItem *up = card; up; up = up->parentItem())
                inCarousel = inCarousel || up->objectName() == "featuredCarousel"_L1;
            const Product product = card->parentItem()->property("product").value<Product>();
            if (!inCarousel && product.id == productId)
                return card;
        }
        return nullptr;
    }

    // Scrolls the grid until the product's card stands clear of the floating cart button, as a
    // user would before tapping it.
    void reveal(qint64 productId)
    {
        QQuickItem *card = gridCard(productId);
        QQuickItem *grid = m_app->findNamed(u"productGrid"_s);
        if (!card || !grid)
            return;
        auto *content = grid->property("contentItem").value<QQuickItem *>();
        const qreal top = card->mapToItem(content, QPointF()).y();
        grid->setProperty("contentY", std::max(grid->property("originY").toReal(), top - 16));
        m_app->settle();
    }

    QQuickItem *toggleOf(qint64 productId)
    {
        QQuickItem *card = gridCard(productId);
        if (!card)
            return nullptr;
        QList<QQuickItem *> toggles;
        collect(card, u"cartToggle"_s, toggles);
        return toggles.value(0);
    }

    HeadlessBrowser m_browser;
    bool m_browserUp = false;

    // An HTTP exchange with the payment pages, as a browser would have it; used only where
    // chromium is missing.
    static QByteArray fetch(const QUrl &url, const QByteArray &verb, QUrl *redirect = nullptr)
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = nam.sendCustomRequest(request, verb);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (redirect)
            *redirect = url.resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // Opens the payment page the app handed over and presses the page's own button of the form
    // whose action ends with `action` ("pay" or "fail"); returns the page it leads to and its text.
    QUrl payOnPage(const QUrl &page, const QString &action, const QString &shots, QString *shown)
    {
        const QString shotsDir = QStringLiteral(TAVIREL_SHOTS_DIR) + u'/';
        if (m_browserUp) {
            if (!m_browser.open(page))
                return {};
            *shown = m_browser.text();
            if (!shown->contains(u"پرداخت سفارش شماره"_s))
                return {};
            m_browser.screenshot(shotsDir + shots + u"_page.png"_s);
            if (!m_browser.follow(
                    u"document.querySelector('form[action*=\"/%1?\"] button').click()"_s.arg(action)))
                return {};
            *shown = m_browser.text();
            m_browser.screenshot(shotsDir + shots + u"_return.png"_s);
            return m_browser.location();
        }
        const QString html = QString::fromUtf8(fetch(page, "GET"));
        const QRegularExpression form(u"<form method=\"post\" action=\"([^\"]*/"_s + action +
                                      u"\\?[^\"]*)\""_s);
        const QRegularExpressionMatch match = form.match(html);
        if (!match.hasMatch())
            return {};
        QUrl back;
        fetch(page.resolved(QUrl(match.captured(1).replace(u"&amp;"_s, u"&"_s))), "POST", &back);
        *shown = QString::fromUtf8(fetch(back, "GET"));
        return back;
    }

    bool payInApp()
    {
        m_sink.opened.clear();
        QQuickItem *pay = m_app->findNamed(u"payButton"_s);
        if (!pay)
            return false;
        m_app->click(pay);
        const bool shown = m_app->waitForText(u"در انتظار پرداخت سفارش"_s);
        if (!shown || m_sink.opened.size() != 1)
            qWarning() << "payment hand-off" << shown << m_sink.opened.size() << m_app->currentLocation()
                       << m_app->currentScreenName();
        return shown && m_sink.opened.size() == 1;
    }

    void openShopTab()
    {
        QTRY_VERIFY(m_app->findNamed(u"railItem2"_s));
        QTRY_VERIFY(!CartBloc::instance().loading());
        m_app->click(m_app->findNamed(u"railItem2"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
    }

private slots:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(u"http"_s, &m_sink, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &m_sink, "open");
        m_browserUp = m_browser.start();
        if (!m_browserUp)
            qWarning("chromium could not be started: the payment forms are sent over plain HTTP");
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000009"_s, u"shop1234"_s));
        m_app->resize(1400, 900);
        openShopTab();
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }

    void browsing()
    {
        QVERIFY(m_app->waitForText(u"حقوق مدنی ۲: قواعد عمومی قراردادها"_s));
        QTRY_VERIFY(m_app->findNamed(u"featuredCarousel"_s));
        QTRY_VERIFY(gridCard(1) && gridCard(2));
        QVERIFY(m_app->findText(u"%13 تخفیف"_s)); // 240,000 → 210,000
        QVERIFY(m_app->findText(u"210,000 تومان"_s));
        QTest::qWait(400); // the cards' fade-in
        m_app->shootAll(u"shop"_s);
        m_app->shootAll(u"shop_narrow"_s, {360});
        m_app->resize(1400, 900);
    }

    // The carousel slides one card on every 3 seconds in 800 ms, the centred card drawn larger
    // than its neighbours; its clock stops behind another tab and while the window is minimised.
    void carousel()
    {
        QQuickItem *carousel = m_app->findNamed(u"featuredCarousel"_s);
        QVERIFY(carousel);
        auto *ticker = carousel->parentItem()->property("ticker").value<CarouselTicker *>();
        QVERIFY(ticker);
        QVERIFY(carousel->property("count").toInt() > 1);
        QTRY_VERIFY(ticker->running());

        // Watched frame by frame from one step to the end of its slide. The virtual display has
        // no vertical sync, so animations run on the frames' clock, not the wall's: the slide is
        // checked by its shape (the distance covered by half its time), not by its length.
        const int count = carousel->property("count").toInt();
        const qreal start = carousel->property("offset").toReal();
        const int startIndex = carousel->property("currentIndex").toInt();
        QElapsedTimer clock;
        QList<QPointF> track; // (time since the step in ms, distance covered in cards)
        QObject watching;
        connect(ticker, &CarouselTicker::advance, &watching, [&] { clock.start(); });
        connect(m_app->window(), &QQuickWindow::afterAnimating, &watching, [&] {
            if (clock.isValid())
                track << QPointF(clock.elapsed(),
                                 std::fmod(start - carousel->property("offset").toReal() + count, count));
        });
        QTRY_VERIFY_WITH_TIMEOUT(clock.isValid(), 3500);
        QTRY_VERIFY_WITH_TIMEOUT(!track.isEmpty() && qFuzzyCompare(track.last().y(), 1.0), 3000);
        QObject::disconnect(m_app->window(), nullptr, &watching, nullptr);
        QVERIFY2(track.size() >= 10, "a slide, not a jump");
        const qreal half = track.last().x() / 2;
        const auto middle =
            std::find_if(track.cbegin(), track.cend(), [&](QPointF p) { return p.x() >= half; });
        QVERIFY2(middle->y() > 0.6, qPrintable(QString::number(middle->y()))); // fast out, slow in
        QCOMPARE(carousel->property("currentIndex").toInt(), (startIndex + 1) % count);
        m_app->settle();
        QList<QQuickItem *> shown;
        for (QQuickItem *child : carousel->childItems())
            if (child->isVisible() && child->property("modelData").isValid())
                shown << child;
        QVERIFY(shown.size() >= 2);
        const QQuickItem *centre = *std::min_element(shown.cbegin(), shown.cend(), [&](auto *a, auto *b) {
            const qreal middle = carousel->width() / 2;
            return std::abs(a->x() + a->width() / 2 - middle) < std::abs(b->x() + b->width() / 2 - middle);
        });
        for (const QQuickItem *slot : shown)
            QVERIFY(slot == centre ? qFuzzyCompare(slot->scale(), 1.0) : slot->scale() < 0.95);

        m_app->click(m_app->findNamed(u"railItem3"_s)); // another home tab
        QTRY_VERIFY(!ticker->running());
        m_app->click(m_app->findNamed(u"railItem2"_s));
        QTRY_VERIFY(ticker->running());
        m_app->window()->showMinimized();
        QTRY_COMPARE(m_app->window()->visibility(), QWindow::Minimized);
        QVERIFY(!ticker->running());
        m_app->window()->showNormal();
        QTRY_VERIFY(ticker->running());
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
    }

    // The lesson goes in; its collection is then refused (it would charge the lesson twice) until
    // the lesson is taken out; the collection then greys its lessons' cards.
    void lessonThenItsCollection()
    {
        CartBloc &cart = CartBloc::instance();
        QTRY_VERIFY(!cart.loading());
        m_app->click(toggleOf(2));
        // The button being changed shows the work; the window stays usable.
        QVERIFY(toggleOf(2)->property("busy").toBool());
        QVERIFY(!LoadingCover::instance().active());
        QTRY_COMPARE(cart.total(), 1);
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.toggleOf(2), CartBloc::Toggle::Remove);
        QVERIFY(m_app->waitForText(u"اتمام خرید (1)"_s));
        QVERIFY(!toggleOf(2)->property("busy").toBool());
        QCOMPARE(cart.toggleOf(1), CartBloc::Toggle::Included);
        m_app->click(toggleOf(1)); // only explained
        QVERIFY(m_app->waitForText(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s));
        QCOMPARE(cart.total(), 1);
        QVERIFY(!cart.cart().contains(1));
        m_app->click(toggleOf(2));
        QTRY_COMPARE(cart.total(), 0);
        QTRY_VERIFY(!cart.loading());
        m_app->click(toggleOf(1));
        QTRY_VERIFY(cart.cart().contains(1));
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.toggleOf(2), CartBloc::Toggle::Included);
        QCOMPARE(toggleOf(2)->property("toggle").toInt(), int(CartBloc::Toggle::Included));
        m_app->click(toggleOf(2)); // only explained
        QVERIFY(m_app->waitForText(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s));
        QCOMPARE(cart.toggleOf(3), CartBloc::Toggle::Included); // the collection's other lessons too
        QCOMPARE(cart.toggleOf(4), CartBloc::Toggle::Included);
        reveal(6);
        m_app->click(toggleOf(6));
        QTRY_COMPARE(cart.total(), 2);
        QTRY_VERIFY(!cart.loading());
        QTest::qWait(300);
        m_app->shootAll(u"shop_in_cart"_s);
    }

    void cartScreen()
    {
        QVERIFY(m_app->clickText(u"اتمام خرید (2)"_s));
        QVERIFY(m_app->waitForScreen(u"CartScreen"_s));
        QVERIFY(m_app->waitForText(u"مجموعه جامع حقوق مدنی"_s));
        QVERIFY(m_app->findText(u"-205,000 تومان"_s)); // 620,000 + 260,000 − (480,000 + 195,000)
        m_app->shootAll(u"cart"_s);

        QList<QQuickItem *> removes;
        collect(m_app->window()->contentItem(), u"removeLine"_s, removes);
        QCOMPARE(removes.size(), 2);
        const qint64 removed =
            removes.last()->parentItem()->parentItem()->property("line").value<CartProduct>().id();
        m_app->click(removes.last());
        QVERIFY(removes.last()->property("busy").toBool());
        QTRY_COMPARE(CartBloc::instance().total(), 1);
        QTRY_VERIFY(!CartBloc::instance().loading());
        QVERIFY(!CartBloc::instance().cart().contains(removed));
        QVERIFY(CartBloc::instance().cart().contains(1)); // the collection is what is paid below
    }

    // Paid on the payment page: the re-check shows it, the restart leads home, and the collection
    // and its lessons are owned and out of the cart.
    void payment()
    {
        // Where the cart's own controls are before paying.
        QTRY_VERIFY(m_app->findNamed(u"cartClear"_s) && m_app->findNamed(u"payButton"_s));
        QList<QPoint> cartControls;
        for (const QString &name : {u"cartClear"_s, u"payButton"_s, u"removeLine"_s}) {
            QQuickItem *control = m_app->findNamed(name);
            QVERIFY2(control, qPrintable(name));
            cartControls
                << control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint();
        }
        QVERIFY(payInApp());
        const QUrl page = m_sink.opened.first();
        QCOMPARE(page.host(), u"127.0.0.1"_s);
        QCOMPARE(CartBloc::instance().total(), 1); // nothing is emptied before it is paid

        // Only the waiting page is there: no cart control is drawn, none takes a click or the
        // keyboard, and no second checkout can start.
        QQuickItem *waiting = m_app->findNamed(u"paymentWaiting"_s);
        QVERIFY(waiting);
        for (const QString &name : {u"cartBack"_s, u"cartClear"_s, u"payButton"_s, u"removeLine"_s})
            QVERIFY2(!m_app->findNamed(name), qPrintable(name));
        for (const QPoint &at : cartControls) {
            QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, at);
            m_app->settle();
        }
        QVERIFY(!m_app->findText(u"آیا میخواهید سبد خرید خالی شود؟"_s));
        QCOMPARE(m_app->currentLocation(), u"/shop/cart"_s);
        QCOMPARE(m_sink.opened.size(), 1);
        QCOMPARE(CartBloc::instance().total(), 1);
        m_app->window()->requestActivate();
        for (int i = 0; i < 12; ++i) {
            m_app->pressKey(Qt::Key_Tab);
            QQuickItem *focused = m_app->window()->activeFocusItem();
            QVERIFY2(focused && waiting->isAncestorOf(focused),
                     qPrintable(focused ? focused->objectName() + u' ' +
                                              QString::fromLatin1(focused->metaObject()->className())
                                        : u"nothing"_s));
        }
        m_app->shootAll(u"payment_waiting"_s);

        QString shown;
        const QUrl back = payOnPage(page, u"pay"_s, u"browser_paid"_s, &shown);
        QCOMPARE(QUrlQuery(back).queryItemValue(u"success"_s), u"1"_s);
        QVERIFY(shown.contains(u"پرداخت انجام شد"_s));

        QVERIFY(m_app->clickText(u"بررسی مجدد پرداخت"_s));
        QVERIFY(m_app->waitForText(u"پرداخت انجام شد"_s));
        QVERIFY(m_app->findNamed(u"referenceId"_s));
        QVERIFY(!m_app->findNamed(u"referenceId"_s)->property("text").toString().isEmpty());
        // Drawn as paid: the green circle with a check mark, the title in green.
        m_app->settle();
        QQuickItem *circle = m_app->findNamed(u"paymentStatusCircle"_s);
        QVERIFY(circle);
        const QPointF edge =
            circle->mapToScene(QPointF(8, circle->height() / 2)) * m_app->window()->devicePixelRatio();
        QCOMPARE(m_app->window()->grabWindow().pixelColor(edge.toPoint()), QColor(0x90C02D));
        QCOMPARE(m_app->findNamed(u"paymentStatusIcon"_s)->property("text").toString(), u"check"_s);
        QCOMPARE(m_app->findNamed(u"paymentTitle"_s)->property("color").value<QColor>(), QColor(0x90C02D));
        m_app->shootAll(u"payment_done"_s);

        QVERIFY(m_app->clickText(u"صفحه اصلی"_s));
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QTRY_COMPARE(CartBloc::instance().total(), 0);
        openShopTab();
        QTRY_VERIFY(gridCard(1));
        QTRY_VERIFY(gridCard(1)->parentItem()->property("product").value<Product>().owned);
        QVERIFY(gridCard(2)->parentItem()->property("product").value<Product>().owned);
    }

    // A failed payment: nothing owned, the cart still on the service; then emptied after asking.
    void failedPaymentAndEmptying()
    {
        CartBloc &cart = CartBloc::instance();
        QTRY_VERIFY(toggleOf(6));
        reveal(6);
        m_app->click(toggleOf(6));
        QTRY_COMPARE(cart.total(), 1);
        QTRY_VERIFY(!cart.loading());
        QVERIFY(m_app->clickText(u"اتمام خرید (1)"_s));
        QVERIFY(m_app->waitForScreen(u"CartScreen"_s));
        QTRY_VERIFY(m_app->findNamed(u"payButton"_s));
        QVERIFY(payInApp());
        QString shown;
        const QUrl back = payOnPage(m_sink.opened.first(), u"fail"_s, u"browser_failed"_s, &shown);
        QCOMPARE(QUrlQuery(back).queryItemValue(u"success"_s), u"0"_s);
        QVERIFY(shown.contains(u"پرداخت ناموفق!"_s));
        QVERIFY(m_app->clickText(u"بررسی مجدد پرداخت"_s));
        QVERIFY(m_app->waitForText(u"پرداخت ناموفق!"_s));
        m_app->shootAll(u"payment_failed"_s);
        QVERIFY(m_app->clickText(u"صفحه اصلی"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.total(), 1); // still on the service

        QVERIFY(m_app->clickText(u"اتمام خرید (1)"_s));
        QVERIFY(m_app->waitForScreen(u"CartScreen"_s));
        QTRY_VERIFY(m_app->findNamed(u"cartClear"_s));
        m_app->click(m_app->findNamed(u"cartClear"_s));
        QVERIFY(m_app->waitForText(u"آیا میخواهید سبد خرید خالی شود؟"_s));
        QVERIFY(m_app->answerDialog(u"بله"_s));
        QVERIFY(m_app->waitForText(u"سبد خرید خالی می باشد"_s));
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.total(), 0);
        m_app->shootAll(u"cart_empty"_s);
    }

    // "/search" is an empty page with its top bar, whose back arrow leads back.
    void searchIsAnEmptyPage()
    {
        const QString before = m_app->currentLocation();
        Router::instance().push(u"/search"_s);
        QVERIFY(m_app->waitForScreen(u"SearchScreen"_s));
        QVERIFY(!m_app->findText(u"SearchScreen"_s));
        QVERIFY(!m_app->findText(u"/search"_s));
        QQuickItem *back = m_app->findNamed(u"backButton"_s);
        QVERIFY(back);
        m_app->shootAll(u"search"_s);
        m_app->click(back);
        QTRY_COMPARE(m_app->currentLocation(), before);
    }
};

QTEST_MAIN(Shop)
#include "tst_shop.moc"
