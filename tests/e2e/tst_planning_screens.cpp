// The learning method, the leaderboard and the planning form with its range picker, opened in the
// real window against the local service, light and dark.
#include "driver.h"
#include "routing/router.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

class PlanningScreens : public Journey
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void learningMethod()
    {
        Router::instance().push(u"/settings/algorithm"_s);
        QVERIFY(m_app->waitForScreen(u"AlgorithmCustomizeScreen"_s));
        QVERIFY(m_app->waitForText(u"شیوه یادگیری"_s));
        m_app->waitForPages(); // the page has finished rising before it is clicked
        m_app->settle();
        // The choice takes taps once the user's settings have loaded: tap again until it opens.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_app->clickText(u"سفارشی"_s) && m_app->waitForText(u"سفارشی سازی"_s, 1500); },
            12000));
        m_app->shootAll(u"algorithm-custom"_s);
        Router::instance().back();
    }

    void leaderboard()
    {
        Router::instance().push(u"/leaderboard"_s);
        QVERIFY(m_app->waitForScreen(u"LeaderboardScreen"_s));
        QVERIFY(m_app->waitForText(u"جدول رده بندی"_s));
        m_app->shootAll(u"leaderboard"_s);
        Router::instance().back();
    }

    void planningAndCalendar()
    {
        Router::instance().push(u"/settings/planning"_s);
        QVERIFY(m_app->waitForScreen(u"PlanningScreen"_s));
        QVERIFY(m_app->waitForText(u"برنامه ریزی هوشمند"_s));
        m_app->shootAll(u"planning-form"_s);
        m_app->click(m_app->findNamed(u"dateCard"_s));
        QVERIFY(m_app->waitForText(u"تایید"_s));
        m_app->shootAll(u"range-picker"_s);
        // Dismissing the picker changes nothing.
        m_app->pressKey(Qt::Key_Escape);
    }
};

QTEST_MAIN(PlanningScreens)
#include "tst_planning_screens.moc"
