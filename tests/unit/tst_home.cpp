/*
 * Drives HomeController against the process-wide router, cart, toast and dialog singletons and
 * reads the outcome from its properties or from signal spies. The data directory, token and app
 * config are set up once. The cart, toasts and dialogs are then emptied before each test, because
 * they outlive the controllers that the tests create. Navigation is judged by the resolved route
 * the router emits.
 */
#include "modules/cart/cart_bloc.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "screens/home/home_controller.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/loading_overlay.h"
#include "ui/toasts.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class TestHome : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Set before the first database call, so that storage found through the XDG data path
        // lands in the temporary directory and not in the user's profile.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(database_service::checkDatabaseExists());
        database_service::setUserToken(u"t"_s);
        AppConfig config;
        config.buildNumber = 10;
        config.status = true;
        app_config::setApp(config);
        // The controller's own first read (no service here) has failed and been told.
        QTRY_VERIFY(!CartBloc::instance().loading());
    }
    void init()
    {
        // An empty state hides the cart button, which cartButtonAndFeedback takes as its starting
        // point.
        CartBloc::instance().publish({});
        Toasts::instance().clear();
        Dialogs::instance().dismissAll();
    }

    void tabFollowsTheSlug_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("index");
        QTest::newRow("dashboard") << u"dashboard"_s << 0;
        QTest::newRow("booklets") << u"booklets"_s << 1;
        QTest::newRow("shop") << u"shop"_s << 2;
        QTest::newRow("profile") << u"profile"_s << 3;
        // An unmatched slug must give -1, since 0 would mark the dashboard tab as chosen.
        QTest::newRow("summaries has no tab") << u"summaries"_s << -1;
    }
    void tabFollowsTheSlug()
    {
        QFETCH(QString, slug);
        HomeController home;
        home.setSlug(slug);
        QTEST(home.currentIndex(), "index");
    }

    // Each tab of the bar and the rail opens its own location, and that location shows it chosen.
    void everyTabLeadsToItself()
    {
        // The spy has to exist before selectTab, because last() needs at least one recorded
        // signal.
        HomeController home;
        QSignalSpy goes(&Router::instance(), &Router::goRequested);
        const QVariantList tabs = home.tabs();
        QStringList locations;
        for (int i = 0; i < tabs.size(); ++i) {
            const QVariantMap tab = tabs[i].toMap();
            QVERIFY(!tab.value(u"label"_s).toString().isEmpty());
            home.selectTab(i);
            const ResolvedRoute route = goes.last().first().value<ResolvedRoute>();
            QCOMPARE(route.location, tab.value(u"location"_s).toString());
            QCOMPARE(route.screen, u"HomeScreen"_s);
            // The slug is fed back by hand, as the opened screen would receive it: tab 2 leads to
            // /shop, whose slug "shop" must give index 2 again.
            home.setSlug(route.arguments.value(u"slug"_s).toString());
            QCOMPARE(home.currentIndex(), i);
            locations << route.location;
        }
        // The loop only compares tabs with themselves and would pass on an empty list; this pins
        // their number, order and locations.
        QCOMPARE(locations, (QStringList{u"/dashboard"_s, u"/booklets"_s, u"/shop"_s, u"/profile"_s}));
    }

    // Tabs go to a location while the other screens are pushed, so each kind has its own spy.
    void barAndRailNavigate()
    {
        HomeController home;
        QSignalSpy goes(&Router::instance(), &Router::goRequested);
        QSignalSpy pushes(&Router::instance(), &Router::pushRequested);
        home.selectTab(2);
        QCOMPARE(goes.last().first().value<ResolvedRoute>().location, u"/shop"_s);
        home.openLeaderboard();
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().screen, u"LeaderboardScreen"_s);
        home.openSupport();
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().screen, u"SupportScreen"_s);
        home.openCart();
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().screen, u"CartScreen"_s);
    }

    void railColourFollowsTheSection()
    {
        HomeController home;
        // Read before any slug is set; the profile section must come back to this same colour.
        const QColor primary = home.railColor();
        home.setSlug(u"booklets"_s);
        QCOMPARE(home.railColor(), QColor::fromRgba(0xFFFF9781));
        home.setSlug(u"shop"_s);
        QCOMPARE(home.railColor(), QColor::fromRgba(0xFF8998FE));
        home.setSlug(u"profile"_s);
        QCOMPARE(home.railColor(), primary);
    }

    void cartButtonAndFeedback()
    {
        HomeController home;
        QVERIFY(!home.cartVisible());
        Cart two;
        two.total = 2;
        CartBloc::instance().publish({two, false, {}});
        QVERIFY(home.cartVisible());
        QCOMPARE(home.cartLabel(), u"اتمام خرید (2)"_s);

        CartBloc::instance().publish({two, true, {}});
        QVERIFY(!LoadingCover::instance().active()); // a cart change covers nothing
        emit CartBloc::instance().failed(u"x"_s);
        QCOMPARE(Toasts::instance().message(), u"x"_s);
        Cart one;
        one.total = 1;
        CartBloc::instance().publish({one, false, u"x"_s}); // a message kept in the state is not told again
        emit CartBloc::instance().failed(u"خطا"_s);
        QVERIFY(!LoadingCover::instance().active());
        // Polls for five seconds by default, so the first toast has to give way within that time.
        QTRY_COMPARE(Toasts::instance().message(), u"خطا"_s); // queued behind the first toast
    }

    void exitOnlyOnYes_data()
    {
        QTest::addColumn<int>("choice"); // 1 yes, 0 no, -1 dismissed
        QTest::addColumn<bool>("exits");
        QTest::newRow("yes") << 1 << true;
        QTest::newRow("no") << 0 << false;
        QTest::newRow("dismissed") << -1 << false;
    }
    void exitOnlyOnYes()
    {
        QFETCH(int, choice);
        HomeController home;
        QSignalSpy exits(&home, &HomeController::exitRequested);
        // Had the second request queued another dialog, current() would not become null after the
        // single answer below.
        home.requestExit();
        home.requestExit(); // a second back while asking opens nothing more
        ConfirmDialogRequest *dialog = Dialogs::instance().current();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"میخواهید از اپلیکیشن خارج شوید؟"_s);
        if (choice == 1)
            dialog->accept();
        else if (choice == 0)
            dialog->reject();
        else
            dialog->dismiss();
        QTRY_VERIFY(!Dialogs::instance().current());
        // Gives a late exit signal time to arrive, so the "no" and "dismissed" rows would notice
        // one.
        QTest::qWait(10);
        QTEST(!exits.isEmpty(), "exits");
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
