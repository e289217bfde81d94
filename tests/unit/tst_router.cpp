#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/database_service.h"
#include "test_util.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {
AppConfig loadedConfig()
{
    AppConfig config;
    config.version = u"1.1.6"_s;
    config.buildNumber = 10;
    config.obsoleteNumber = 5;
    config.status = true;
    return config;
}
} // namespace

class TestRouter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(db::checkDatabaseExists());
    }
    void init()
    {
        await(db::clearApp());
        app_config::setApp(loadedConfig());
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("openCount");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("arguments");

        const QVariantMap none;
        // Without a configuration everything goes to the splash screen, carrying the path only.
        QTest::newRow("before the configuration")
            << u"t"_s << 0 << false << u"/shop/cart?x=1"_s << u"/splash?from=/shop/cart"_s
            << u"SplashScreen"_s << QVariantMap{{u"from"_s, u"/shop/cart"_s}};
        QTest::newRow("splash itself before the configuration")
            << QString() << 0 << false << u"/splash"_s << u"/splash"_s << u"SplashScreen"_s << none;
        // First start, no token: the intro shows, its buttons lead to sign-in.
        QTest::newRow("first start, intro")
            << QString() << 0 << true << u"/intro"_s << u"/intro"_s << u"IntroScreen"_s << none;
        // Later start, no token: intro skipped, "/" is guarded.
        QTest::newRow("later start, no token")
            << QString() << 1 << true << u"/intro"_s << u"/login"_s << u"LoginScreen"_s << none;
        // Start with a token: through "/" to the dashboard.
        QTest::newRow("later start, token") << u"t"_s << 1 << true << u"/intro"_s << u"/dashboard"_s
                                            << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        QTest::newRow("sign-in with a token") << u"t"_s << 0 << true << u"/login"_s << u"/dashboard"_s
                                              << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        QTest::newRow("recovery with a token") << u"t"_s << 0 << true << u"/recovery"_s << u"/dashboard"_s
                                               << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        QTest::newRow("blank token is no token")
            << u"  "_s << 0 << true << u"/shop"_s << u"/login"_s << u"LoginScreen"_s << none;
        QTest::newRow("product needs sign-in")
            << QString() << 0 << true << u"/product/abc"_s << u"/login"_s << u"LoginScreen"_s << none;
        QTest::newRow("answer needs sign-in")
            << QString() << 0 << true << u"/test/details/5"_s << u"/login"_s << u"LoginScreen"_s << none;
        QTest::newRow("static page is open") << QString() << 0 << true << u"/page/terms"_s << u"/page/terms"_s
                                             << u"PageScreen"_s << QVariantMap{{u"slug"_s, u"terms"_s}};
        QTest::newRow("learning method is open")
            << QString() << 0 << true << u"/settings/algorithm"_s << u"/settings/algorithm"_s
            << u"AlgorithmCustomizeScreen"_s << none;
        QTest::newRow("content show is its own route")
            << QString() << 0 << true << u"/content/show/x"_s << u"/content/show/x"_s
            << u"ContentDetailsScreen"_s << QVariantMap{{u"slug"_s, u"x"_s}};
        QTest::newRow("old cart address")
            << u"t"_s << 0 << true << u"/cart"_s << u"/shop/cart"_s << u"CartScreen"_s << none;
        QTest::newRow("help") << u"t"_s << 0 << true << u"/help"_s << u"/support-create"_s
                              << u"CreateTicketScreen"_s << none;
        QTest::newRow("summary") << u"t"_s << 0 << true << u"/summary"_s << u"/summaries"_s << u"HomeScreen"_s
                                 << QVariantMap{{u"slug"_s, u"summaries"_s}};
        QTest::newRow("old tickets address")
            << u"t"_s << 0 << true << u"/tickets"_s << u"/support"_s << u"SupportScreen"_s << none;
        QTest::newRow("trailing slash") << u"t"_s << 0 << true << u"/booklets/"_s << u"/booklets"_s
                                        << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"booklets"_s}};
        QTest::newRow("test with its query")
            << u"t"_s << 0 << true << u"/test/42?favorites=1&topic=7&other=9"_s
            << u"/test/42?favorites=1&topic=7&other=9"_s << u"TestScreen"_s
            << QVariantMap{{u"slug"_s, u"42"_s}, {u"favorites"_s, u"1"_s}, {u"topic"_s, u"7"_s}};
        QTest::newRow("content with its query")
            << u"t"_s << 0 << true << u"/content/5?content=9&category=2"_s
            << u"/content/5?content=9&category=2"_s << u"ProductDetailsScreen"_s
            << QVariantMap{{u"slug"_s, u"5"_s}, {u"content"_s, u"9"_s}, {u"category"_s, u"2"_s}};
        QTest::newRow("new ticket with its query")
            << u"t"_s << 0 << true << u"/support-create?testId=3&productId=4&s=%D8%A7"_s
            << u"/support-create?testId=3&productId=4&s=%D8%A7"_s << u"CreateTicketScreen"_s
            << QVariantMap{{u"testId"_s, u"3"_s}, {u"productId"_s, u"4"_s}, {u"s"_s, u"ا"_s}};
        QTest::newRow("encoded slug") << u"t"_s << 0 << true << u"/product/a%20b"_s << u"/product/a%20b"_s
                                      << u"ProductBuyScreen"_s << QVariantMap{{u"slug"_s, u"a b"_s}};
        QTest::newRow("unknown home word")
            << u"t"_s << 0 << true << u"/books"_s << u"/books"_s << u"ErrorScreen"_s << none;
        QTest::newRow("guarded without a route")
            << u"t"_s << 0 << true << u"/online-tests"_s << u"/online-tests"_s << u"ErrorScreen"_s << none;
        QTest::newRow("guarded without a route, signed out")
            << QString() << 0 << true << u"/online/test/3"_s << u"/login"_s << u"LoginScreen"_s << none;
    }
    void resolve()
    {
        QFETCH(QString, token);
        QFETCH(int, openCount);
        QFETCH(bool, configured);
        QFETCH(QString, requested);
        db::setUserToken(token);
        for (int i = 0; i < openCount; ++i)
            db::addAppOpenCount();
        if (!configured)
            app_config::setApp(AppConfig::initial());

        const ResolvedRoute route = Router::resolve(requested);
        QTEST(route.location, "location");
        QTEST(route.screen, "screen");
        QTEST(route.arguments, "arguments");
        QVERIFY(route.screenUrl.startsWith(u"qrc:/Tavirel/screens/"_s));
        if (route.screen == "ErrorScreen"_L1)
            QVERIFY(route.error.contains(requested));
    }

    void afterSignOutTheIntroIsNotSkipped()
    {
        db::addAppOpenCount();
        QCOMPARE(Router::resolve(u"/intro"_s).screen, u"LoginScreen"_s);
        await(db::removeUserData());
        QCOMPARE(Router::resolve(u"/intro"_s).screen, u"IntroScreen"_s);
    }

    void namedLocations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<QString>("location");
        QTest::newRow("plain") << u"login"_s << QVariantMap() << QVariantMap() << u"/login"_s;
        QTest::newRow("home by default") << u"home"_s << QVariantMap() << QVariantMap() << u"/dashboard"_s;
        QTest::newRow("home with a word")
            << u"home"_s << QVariantMap{{u"slug"_s, u"shop"_s}} << QVariantMap() << u"/shop"_s;
        QTest::newRow("slug is encoded") << u"product-buy-details"_s << QVariantMap{{u"slug"_s, u"a/b"_s}}
                                         << QVariantMap() << u"/product/a%2Fb"_s;
        QTest::newRow("with query") << u"product-tests"_s << QVariantMap{{u"slug"_s, u"7"_s}}
                                    << QVariantMap{{u"topic"_s, u"3"_s}} << u"/test/7?topic=3"_s;
        QTest::newRow("unknown") << u"nowhere"_s << QVariantMap() << QVariantMap() << QString();
    }
    void namedLocations()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        QFETCH(QVariantMap, query);
        QTEST(Router::locationOf(name, params, query), "location");
    }

    void navigationIntents()
    {
        db::setUserToken(u"t"_s);
        QSignalSpy goes(&Router::instance(), &Router::goRequested);
        QSignalSpy pushes(&Router::instance(), &Router::pushRequested);
        QSignalSpy backs(&Router::instance(), &Router::backRequested);

        Router::instance().go(u"/login"_s);
        QCOMPARE(goes.size(), 1);
        QCOMPARE(goes.first().first().value<ResolvedRoute>().location, u"/dashboard"_s);

        Router::instance().pushNamed(u"product-buy-details"_s, {{u"slug"_s, u"abc"_s}});
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().arguments.value(u"slug"_s), QVariant(u"abc"_s));
        Router::instance().pushNamed(u"nowhere"_s);
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().screen, u"ErrorScreen"_s);

        Router::instance().back();
        QCOMPARE(backs.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
