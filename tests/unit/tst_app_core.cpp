/*
 * Checks rules the rest of the application builds on: which service addresses are accepted, how
 * the version and download link are formed, how the event bus delivers, and how sizes follow the
 * window. The tests call the code directly and need no server. Configuration, event bus and scale
 * are process-wide: the configuration is put back by the test that changes it, and the scale tests
 * set the dimensions they read.
 */
#include "app/app_info.h"
#include "app/design_scale.h"
#include "modules/config/app_config.h"
#include "services/event_bus.h"
#include "services/service_url.h"
#include "services/version.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAppCore : public QObject
{
    Q_OBJECT

private slots:
    // Plain http only to this machine: the token and passwords travel to the service address.
    void serviceAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("origin");
        // An origin is written in one form: scheme and host in lower case, no path, and the port
        // always present, 443 for https and 80 for http when the address has none.
        QTest::newRow("https") << u"https://api.example.com/api/"_s << true
                               << u"https://api.example.com:443"_s;
        QTest::newRow("https with a port")
            << u"HTTPS://Api.Example.com:8443/"_s << true << u"https://api.example.com:8443"_s;
        QTest::newRow("http to loopback")
            << u"http://127.0.0.1:8787/api/"_s << true << u"http://127.0.0.1:8787"_s;
        QTest::newRow("http to localhost") << u"http://localhost/"_s << true << u"http://localhost:80"_s;
        QTest::newRow("http to ::1") << u"http://[::1]:9000/"_s << true << u"http://[::1]:9000"_s;
        QTest::newRow("http to another host") << u"http://api.example.com/"_s << false << QString();
        QTest::newRow("http to a private address") << u"http://10.0.0.1/"_s << false << QString();
        // The host begins like the loopback address but is an ordinary name that can point to
        // another machine. The host must be compared as a whole, not by its beginning.
        QTest::newRow("loopback-looking name") << u"http://127.0.0.1.evil.example/"_s << false << QString();
        QTest::newRow("other scheme") << u"ftp://127.0.0.1/"_s << false << QString();
        QTest::newRow("no host") << u"https:///api"_s << false << QString();
        QTest::newRow("relative") << u"api/"_s << false << QString();
    }
    void serviceAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        QFETCH(QString, origin);
        // Strict parsing leaves a malformed address invalid; the tolerant mode would repair it
        // first, and the check would see a different text.
        const QUrl url(address, QUrl::StrictMode);
        // The function returns the reason for a refusal, so an empty text means the address is
        // accepted.
        QCOMPARE(service_url::refusalOfBaseUrl(url).isEmpty(), taken);
        if (taken)
            QCOMPARE(service_url::originOf(url), origin);
    }

    void versionIdentity()
    {
        QCOMPARE(getGlobalCurrentAppVersion(), u"1.1.6+10-linux"_s);
        // Kept for the comparison at the end: a configured apkUrl takes the place of this link,
        // and the initial configuration must bring it back.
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
        // The event can be posted by type alone or as a value. Both forms reach the same
        // subscribers, hence the two deliveries.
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
        // A delivery that does not happen leaves no trace. The second subscriber shows that the
        // loop has delivered events, and only then does a count of 0 mean the dead owner was
        // skipped.
        QObject witness;
        bool delivered = false;
        eventBus().subscribe<TicketUpdatedEvent>(&witness, [&] { delivered = true; });
        eventBus().post<TicketUpdatedEvent>();
        QTRY_VERIFY(delivered);
        QCOMPARE(heard, 0);
    }

    void windowSizeClasses_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("xLarge");
        QTest::addColumn<bool>("xxLarge");
        // The limits 720, 1350 and 1620 belong to the larger class, and the classes are nested: a
        // width of 1620 sets all three flags.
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
        // w(10) = 20 at a width of 720 means a design width of 360. The height 600 is raised to
        // 700, and h(69) = 70 means a design height of 690. sp takes the smaller of 2 and 700/690;
        // at 1380 both factors are 2.
        DesignScale &scale = DesignScale::instance();
        scale.setWindowWidth(720);
        scale.setWindowHeight(600); // shorter than 700 counts as 700
        QCOMPARE(scale.w(10), 20.0);
        QCOMPARE(scale.h(69), 70.0);
        QCOMPARE(scale.sp(69), 70.0); // the smaller of the two factors
        scale.setWindowHeight(1380);
        QCOMPARE(scale.h(10), 20.0);
        QCOMPARE(scale.sp(10), 20.0);
    }
};

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestAppCore)
#include "tst_app_core.moc"
