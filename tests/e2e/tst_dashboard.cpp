// The practice dashboard of the demo student: one tab per category, cards of the packages with
// questions due, the empty view leading to the shop, refresh with F5, and tabs that keep their
// place while the shell shows another tab.
#include "driver.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class Dashboard : public Journey
{
    Q_OBJECT

private:
    // The product requests the service answered since the log was last cleared, as
    // "state category page" lines.
    QStringList productRequests()
    {
        QStringList lines;
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray()) {
            const QJsonObject request = entry.toObject();
            if (request.value("path"_L1).toString() != "/api/products"_L1)
                continue;
            QMap<QString, QString> query;
            for (const QJsonValue &pair : request.value("query"_L1).toArray())
                query.insert(pair[0].toString(), pair[1].toString());
            lines << query.value(u"state"_s) + u' ' + query.value(u"category"_s) + u' ' +
                         query.value(u"page"_s);
        }
        return lines;
    }

    QQuickItem *visibleGrid() { return m_app->findNamed(u"categoryGrid"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void firstTabListsThePackagesDue()
    {
        for (const QString &category :
             {u"حقوق مدنی"_s, u"آیین دادرسی مدنی"_s, u"حقوق جزا"_s, u"آیین دادرسی کیفری"_s, u"حقوق تجارت"_s})
            QVERIFY2(m_app->waitForText(category), qPrintable(category));
        QVERIFY(m_app->waitForText(u"حقوق مدنی ۱: اموال و مالکیت"_s));
        QVERIFY(m_app->findText(u"20 تست"_s));
        // Only the tab in view has loaded.
        QCOMPARE(productRequests(), QStringList{u"leitner 1 1"_s});
        m_app->shootAll(u"dashboard"_s, {600, 1400, 1700});
        m_app->resize(1400, 900);
    }

    void emptyCategoryLeadsToTheShop()
    {
        QVERIFY(m_app->clickText(u"آیین دادرسی کیفری"_s));
        QVERIFY(m_app->waitForText(u"محتوایی یافت نشد!"_s));
        m_app->shootAll(u"dashboard_empty"_s);
        m_app->resize(1400, 900);
        QVERIFY(m_app->clickText(u"فروشگاه"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
        m_app->click(m_app->findNamed(u"railItem0"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QVERIFY(m_app->waitForText(u"محتوایی یافت نشد!"_s)); // the tab chosen before
        QVERIFY(m_app->clickText(u"حقوق مدنی"_s));
    }

    void refreshKeepsThePlaceAcrossShellTabs()
    {
        // More packages due in every category (20 more in this one: three pages), seen after F5.
        m_service.post(u"dev/generate"_s, {{"products"_L1, 200}, {"questions"_L1, 200}});
        m_service.remove(u"dev/requests"_s);
        m_app->pressKey(Qt::Key_F5);
        // The list shows its loading placeholder while the refresh runs.
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = visibleGrid()) && grid->property("count").toInt() >= 10);

        // Scrolling down loads the later pages before their end shows, each page once.
        for (int i = 0; i < 20 && grid->property("count").toInt() < 23; ++i) {
            const int before = grid->property("count").toInt();
            grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
            // The next page arrives, or the list has ended.
            (void)QTest::qWaitFor([&] { return grid->property("count").toInt() > before; }, 5000);
        }
        QCOMPARE(grid->property("count").toInt(), 23);
        QCOMPARE(productRequests(), (QStringList{u"leitner 1 1"_s, u"leitner 1 2"_s, u"leitner 1 3"_s}));

        grid->setProperty("contentY", 300);
        const qreal place = grid->property("contentY").toReal();
        m_app->click(m_app->findNamed(u"railItem1"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/booklets"_s);
        m_app->click(m_app->findNamed(u"railItem0"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QCOMPARE(visibleGrid(), grid);
        QCOMPARE(grid->property("contentY").toReal(), place);
        m_app->screenshot(u"dashboard_scrolled_light_1400"_s);
    }
};

QTEST_MAIN(Dashboard)
#include "tst_dashboard.moc"
