// A student who owns nothing in the shop: cards with prices and discounts, then a lesson and its
// collection in the cart (the collection takes the lesson's place and greys its card).
#include "driver.h"
#include "modules/cart/cart_bloc.h"
#include "ui/toasts.h"

#include <QDesktopServices>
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

    QQuickItem *toggleOf(qint64 productId)
    {
        QQuickItem *card = gridCard(productId);
        if (!card)
            return nullptr;
        QList<QQuickItem *> toggles;
        collect(card, u"cartToggle"_s, toggles);
        return toggles.value(0);
    }

    // An HTTP exchange with the payment pages, as the browser would have it.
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

    // Submits the page's own form whose action ends with `action` ("pay" or "fail"); returns the
    // page it leads to.
    static QUrl submit(const QUrl &page, const QString &action)
    {
        const QString html = QString::fromUtf8(fetch(page, "GET"));
        const QRegularExpression form(u"<form method=\"post\" action=\"([^\"]*/"_s + action +
                                      u"\\?[^\"]*)\""_s);
        const QRegularExpressionMatch match = form.match(html);
        if (!match.hasMatch())
            return {};
        QUrl back;
        fetch(page.resolved(QUrl(match.captured(1).replace(u"&amp;"_s, u"&"_s))), "POST", &back);
        return back;
    }

    bool payInApp()
    {
        m_sink.opened.clear();
        QQuickItem *pay = m_app->findNamed(u"payButton"_s);
        if (!pay)
            return false;
        m_app->click(pay);
        return m_app->waitForText(u"در انتظار پرداخت سفارش"_s) && m_sink.opened.size() == 1;
    }

    void openShopTab()
    {
        QTRY_VERIFY(m_app->findNamed(u"railItem2"_s));
        QTRY_VERIFY(!CartBloc::instance().loading()); // its busy cover takes the clicks
        QTest::qWait(600);                            // while it fades out
        m_app->click(m_app->findNamed(u"railItem2"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
    }

private slots:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(u"http"_s, &m_sink, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &m_sink, "open");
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

    // The lesson goes in; then its collection, which takes the lesson's place and greys its card.
    void lessonThenItsCollection()
    {
        CartBloc &cart = CartBloc::instance();
        QTRY_VERIFY(!cart.loading());
        m_app->click(toggleOf(2));
        QTRY_COMPARE(cart.total(), 1);
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.toggleOf(2), CartBloc::Toggle::Remove);
        QVERIFY(m_app->waitForText(u"اتمام خرید (1)"_s));

        QTest::qWait(600); // the busy cover fades out
        m_app->click(toggleOf(1));
        QTRY_VERIFY(cart.cart().contains(1) && !cart.cart().contains(2));
        QTRY_VERIFY(!cart.loading());
        QCOMPARE(cart.toggleOf(2), CartBloc::Toggle::Included);
        QCOMPARE(toggleOf(2)->property("toggle").toInt(), int(CartBloc::Toggle::Included));
        QTest::qWait(600);
        m_app->click(toggleOf(2)); // only explained
        QVERIFY(m_app->waitForText(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s));
        QTest::qWait(300);
        m_app->shootAll(u"shop_in_cart"_s);
    }
};

QTEST_MAIN(Shop)
#include "tst_shop.moc"
