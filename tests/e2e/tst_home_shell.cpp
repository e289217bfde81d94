// The signed-in shell: tabs chosen from the side rail on wide windows and from the bottom bar on
// narrow ones, the rail's labels on very wide windows, the pages the rail opens on top, the cart
// button, and back answered with "خیر" keeping the application open.
#include "driver.h"
#include "modules/cart/cart_bloc.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Indexed by tab number, the same number that ends the names railItemN and barItemN, so the three
// lists must keep one order: tab 2 is /shop, its title and its shot name.
const QStringList kTabLocations{u"/dashboard"_s, u"/booklets"_s, u"/shop"_s, u"/profile"_s};
// The profile tab shows no title of its own: its first section title stands for it.
const QStringList kTabTitles{u"تست های من"_s, u"جزوات"_s, u"فروشگاه"_s, u"ابزارک ها"_s};
const QStringList kTabShots{u"dashboard"_s, u"booklets"_s, u"shop"_s, u"profile"_s};
} // namespace

// The slots share one running application and Qt Test runs them in the order they are declared, so
// each depends on what the one before left behind. Those that switch tabs end on /dashboard, which
// later slots take as their starting point. Slots that depend on the layout set the window width
// themselves.
class HomeShell : public Journey
{
    Q_OBJECT

private:
    // Item 0 stands for the whole rail, as it does for the bottom bar below: finding none counts
    // as not shown.
    bool railShown() const { return m_app->findNamed(u"railItem0"_s) != nullptr; }
    bool barShown() const { return m_app->findNamed(u"barItem0"_s) != nullptr; }
    // Presses Tab until the control has the keyboard focus.
    bool tabTo(const QString &control)
    {
        // Focus is checked before each press, so a control that already has it needs no Tab at
        // all. The limit ends the search when the control cannot be reached, and the caller's
        // QVERIFY then fails instead of hanging.
        for (int i = 0; i < 30; ++i) {
            QQuickItem *focused = m_app->window()->activeFocusItem();
            if (focused && focused->objectName() == control)
                return true;
            m_app->pressKey(Qt::Key_Tab);
        }
        return false;
    }
    // Returns false for a control that is not there, so the test fails at the caller's QVERIFY and
    // no null item is clicked.
    bool choose(const QString &control)
    {
        QQuickItem *item = m_app->findNamed(control);
        if (!item)
            return false;
        m_app->click(item);
        return true;
    }

private slots:
    void initTestCase()
    {
        // A failure in any of these steps makes Qt Test skip all the other slots, which need the
        // signed-in shell.
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void railSwitchesTabs()
    {
        m_app->resize(1400, 900);
        QVERIFY(railShown());
        QVERIFY(!barShown());
        // The dashboard is already open after sign-in, so it comes last: every click is then a
        // real change, and the slot ends on /dashboard.
        for (const int tab : {1, 2, 3, 0}) {
            QVERIFY(choose(u"railItem%1"_s.arg(tab)));
            QTRY_COMPARE(m_app->currentLocation(), kTabLocations[tab]);
            QCOMPARE(m_app->currentScreenName(), u"HomeScreen"_s);
            QVERIFY(m_app->waitForText(kTabTitles[tab]));
            QTest::qWait(300); // the rail's colour change
            m_app->shootAll(u"home_%1"_s.arg(kTabShots[tab]));
        }
    }

    void railOpensLeaderboardAndSupportOnTop_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("location");
        // Items 4 and 5 come after the four tabs (0 to 3) and have no entry in the tab lists, so
        // each row carries its own location.
        QTest::newRow("leaderboard") << 4 << u"/leaderboard"_s;
        QTest::newRow("support") << 5 << u"/support"_s;
    }
    void railOpensLeaderboardAndSupportOnTop()
    {
        QFETCH(int, item);
        QFETCH(QString, location);
        QVERIFY(choose(u"railItem%1"_s.arg(item)));
        QTRY_COMPARE(m_app->currentLocation(), location);
        m_app->pressKey(Qt::Key_Escape); // back returns to the shell as it was
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void bottomBarSwitchesTabsOnNarrowWindows()
    {
        m_app->resize(600, 900);
        QVERIFY(barShown());
        QVERIFY(!railShown());
        for (const int tab : {2, 3, 1, 0}) {
            QVERIFY(choose(u"barItem%1"_s.arg(tab)));
            QTRY_COMPARE(m_app->currentLocation(), kTabLocations[tab]);
            // The width is read afresh on each retry, so the check passes once the growth has
            // reached 110.
            QTRY_COMPARE(m_app->findNamed(u"barItem%1"_s.arg(tab))->width(), 110.0); // the pill grows
        }
        // The tab chosen on a narrow window stays chosen when the window widens.
        QVERIFY(choose(u"barItem2"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
        m_app->resize(1400, 900);
        // Compared at once, without retrying: widening must not move the location even briefly.
        QCOMPARE(m_app->currentLocation(), u"/shop"_s);
        QVERIFY(m_app->waitForText(u"فروشگاه"_s));
        QVERIFY(choose(u"railItem0"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void keyboardReachesTheTabs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("location");
        QTest::newRow("rail") << 1400 << u"railItem3"_s << u"/profile"_s;
        QTest::newRow("bottom bar") << 600 << u"barItem1"_s << u"/booklets"_s;
    }
    void keyboardReachesTheTabs()
    {
        QFETCH(int, width);
        QFETCH(QString, control);
        QFETCH(QString, location);
        m_app->resize(width, 900);
        QVERIFY(tabTo(control));
        m_app->pressKey(Qt::Key_Return);
        QTRY_COMPARE(m_app->currentLocation(), location);
        // Swaps the last digit for 0, so railItem3 gives railItem0 and barItem1 gives barItem0.
        // This holds only for names ending in a single digit.
        QVERIFY(tabTo(control.chopped(1) + u'0'));
        // Return chose the first tab and Space chooses this one, so both keys are covered.
        m_app->pressKey(Qt::Key_Space);
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<bool>("labels");
        // The rows sit on both sides of each limit: the rail replaces the bar from 720 and gains
        // labels from 1620. The last row shrinks the window again, to show that the change also
        // works backwards.
        QTest::newRow("719") << 719 << false << false;
        QTest::newRow("720") << 720 << true << false;
        QTest::newRow("1619") << 1619 << true << false;
        QTest::newRow("1620") << 1620 << true << true;
        QTest::newRow("back to 700") << 700 << false << false;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, rail);
        QFETCH(bool, labels);
        m_app->resize(width, 900);
        QCOMPARE(railShown(), rail);
        // Exactly one of rail and bar is expected at every width.
        QCOMPARE(barShown(), !rail);
        QCOMPARE(m_app->findText(u"نفرات برتر"_s) != nullptr, labels);
        QCOMPARE(m_app->findText(u"Tavirel"_s) != nullptr, labels);
        QCOMPARE(m_app->currentScreenName(), u"HomeScreen"_s);
        if (width == 1620)
            m_app->screenshot(u"home_rail_labels_light_1620"_s);
    }

    void cartButtonShowsTheItemCount()
    {
        m_app->resize(1400, 900);
        Cart two;
        two.total = 2;
        // The state is put straight into the bloc, without the service. Only total is set, so the
        // 2 in the button's text has to come from there.
        CartBloc::instance().publish({.cart = two, .loading = false, .message = {}});
        QVERIFY(m_app->waitForText(u"اتمام خرید (2)"_s));
        m_app->shootAll(u"home_cart_button"_s);
        // A default state empties the cart again, so the button's count does not carry over into
        // the next slot.
        CartBloc::instance().publish({});
        QTRY_VERIFY(!m_app->findText(u"اتمام خرید (2)"_s));
    }

    void backWithNoKeepsTheApplication()
    {
        // The spy has to exist before the first Escape, as it counts only signals emitted after it
        // was made.
        QSignalSpy quit(m_app->engine(), &QQmlEngine::quit);
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForText(u"میخواهید از اپلیکیشن خارج شوید؟"_s));
        QTest::qWait(300);
        m_app->shootAll(u"home_exit_dialog"_s);
        QVERIFY(m_app->answerDialog(u"خیر"_s));
        // Gives a late quit signal time to arrive; without the wait, a count of 0 could be read
        // too early.
        QTest::qWait(200);
        QCOMPARE(quit.count(), 0);
        QCOMPARE(m_app->currentScreenName(), u"HomeScreen"_s);
        QVERIFY(m_app->window()->isVisible());

        // Asked again, the dialog comes back: the first answer did not leave it stuck.
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForText(u"میخواهید از اپلیکیشن خارج شوید؟"_s));
        QVERIFY(m_app->answerDialog(u"خیر"_s));
        QCOMPARE(quit.count(), 0);
    }
};

QTEST_MAIN(HomeShell)
#include "tst_home_shell.moc"
