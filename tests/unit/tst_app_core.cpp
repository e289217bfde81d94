/*
 * Checks core parts that need no server or window: the version string and download link, delivery
 * of events, and the window's size classes and scale factors. The configuration and DesignScale
 * are shared by the whole process, so versionIdentity() puts the initial configuration back and
 * the scaling tests set the sizes they depend on. The event tests rely on the QTRY macros to run
 * the event loop that delivers what was posted.
 */
#include "app/app_info.h"
#include "app/design_scale.h"
#include "modules/config/app_config.h"
#include "services/event_bus.h"
#include "services/version.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAppCore : public QObject
{
    Q_OBJECT

private slots:
    void versionIdentity()
    {
        QCOMPARE(getGlobalCurrentAppVersion(), u"1.1.6+10-linux"_s);
        // Remembered so that the last comparison can show the link falls back once the configured
        // apkUrl is gone.
        const QString defaultPage = getAppLink(); // the build's download page
        QVERIFY(defaultPage.startsWith(u"http"_s));
        AppConfig config;
        config.apkUrl = u"https://example.com/new"_s;
        app_config::setApp(config);
        QCOMPARE(getAppLink(), u"https://example.com/new"_s);
        app_config::setApp(AppConfig::initial());
        QCOMPARE(getAppLink(), defaultPage);
    }

    void eventsArriveLaterAndOnlyToTheirType()
    {
        QObject owner;
        int tests = 0, favorites = 0;
        eventBus().subscribe<TestUpdatedEvent>(&owner, [&] { ++tests; });
        eventBus().subscribe<FavoriteUpdatedEvent>(&owner, [&] { ++favorites; });

        eventBus().post<TestUpdatedEvent>();
        // Posting with and without an event object must both be delivered, hence the count of 2.
        eventBus().post(TestUpdatedEvent{});
        QCOMPARE(tests, 0); // never inside the posting call
        QTRY_COMPARE(tests, 2);
        QCOMPARE(favorites, 0);
    }

    void subscriptionEndsWithItsOwner()
    {
        int heard = 0;
        auto *owner = new QObject;
        eventBus().subscribe<TicketUpdatedEvent>(owner, [&] { ++heard; });
        eventBus().post<TicketUpdatedEvent>();
        delete owner; // gone before the event is delivered
        // The witness hears an event posted after the first one, so its delivery shows the loop
        // has run. Without it, heard would be 0 merely because nothing had been delivered yet.
        QObject witness;
        bool delivered = false;
        eventBus().subscribe<TicketUpdatedEvent>(&witness, [&] { delivered = true; });
        eventBus().post<TicketUpdatedEvent>();
        QTRY_VERIFY(delivered);
        QCOMPARE(heard, 0);
    }

    // The limits 720, 1350 and 1620 belong to the larger class, and the classes add up: at 1620
    // all three flags are true.
    void windowSizeClasses_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("xLarge");
        QTest::addColumn<bool>("xxLarge");
        QTest::newRow("phone") << 360.0 << false << false << false;
        QTest::newRow("just under large") << 719.0 << false << false << false;
        QTest::newRow("large") << 720.0 << true << false << false;
        QTest::newRow("just under extra large") << 1349.0 << true << false << false;
        QTest::newRow("extra large") << 1350.0 << true << true << false;
        QTest::newRow("extra extra large") << 1620.0 << true << true << true;
    }
    void windowSizeClasses()
    {
        QFETCH(qreal, width);
        QFETCH(bool, large);
        QFETCH(bool, xLarge);
        QFETCH(bool, xxLarge);
        DesignScale &scale = DesignScale::instance();
        scale.setWindowWidth(width);
        QCOMPARE(scale.isLarge(), large);
        QCOMPARE(scale.isXLarge(), xLarge);
        QCOMPARE(scale.isXXLarge(), xxLarge);
    }

    void designScaling()
    {
        // The expected values imply a base of 360 by 690. A width of 720 gives the factor 2, so
        // w(10) is 20; a height counted as 700 gives 700 / 690, so h(69) is 70.
        DesignScale &scale = DesignScale::instance();
        scale.setWindowWidth(720);
        scale.setWindowHeight(600); // shorter than 700 counts as 700
        QCOMPARE(scale.w(10), 20.0);
        QCOMPARE(scale.h(69), 70.0);
        QCOMPARE(scale.sp(69), 70.0); // the smaller of the two factors
        // 1380 / 690 is 2, equal to the width's factor, so sp() no longer depends on which one is
        // smaller.
        scale.setWindowHeight(1380);
        QCOMPARE(scale.h(10), 20.0);
        QCOMPARE(scale.sp(10), 20.0);
    }
};

QTEST_GUILESS_MAIN(TestAppCore)
#include "tst_app_core.moc"
