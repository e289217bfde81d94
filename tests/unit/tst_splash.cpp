#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "screens/intro/intro_controller.h"
#include "screens/splash/splash_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/scheduler.h"
#include "test_util.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {
// Builds a complete, valid configuration with one page and two slides. Only the two numbers behind
// the version checks can vary; tests that need a broken or empty part edit the result.
QJsonObject configJson(int obsoleteNumber, int buildNumber = 10)
{
    return QJsonObject{
        {"version"_L1, u"1.1.6"_s},
        {"buildNumber"_L1, buildNumber},
        {"obsoleteNumber"_L1, obsoleteNumber},
        {"status"_L1, true},
        {"pages"_L1, QJsonArray{QJsonObject{{"slug"_L1, u"terms"_s}, {"title"_L1, u"قوانین"_s}}}},
        {"intro"_L1, QJsonArray{QJsonObject{{"imagePath"_L1, u"assets/images/box.png"_s},
                                            {"title"_L1, u"الف"_s},
                                            {"subtitle"_L1, u"ب"_s}},
                                QJsonObject{{"imagePath"_L1, u"assets/images/task_done.png"_s},
                                            {"title"_L1, u"پ"_s},
                                            {"subtitle"_L1, u"ت"_s}}}},
        {"algorithm"_L1, QJsonObject{{"groups"_L1, 4}, {"g1Tog2"_L1, 24}}},
        {"apkUrl"_L1, u"https://example.com/app"_s},
    };
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    ManualScheduler *m_clock = nullptr;
    SplashController *m_splash = nullptr;
    QSignalSpy *m_goes = nullptr;

    // Starts the splash and lets the configuration answer arrive.
    void startAndAnswer(const QString &from = {})
    {
        m_splash->setFrom(from);
        m_splash->start();
        QTRY_VERIFY(!m_splash->loading());
    }
    QString wentTo() const
    {
        return m_goes->isEmpty() ? QString() : m_goes->last().first().value<ResolvedRoute>().location;
    }

private slots:
    void initTestCase()
    {
        // Has to be set before initApp() opens the store, so that its data goes to the temporary
        // directory and not to the user's own.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp()); // the service client, then the store, as at start-up
    }
    void init()
    {
        // Clearing the store also resets the open count, which introCountsAndNavigates() expects
        // to start from zero.
        await(db::clearApp());
        app_config::setApp(AppConfig::initial());
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_clock = new ManualScheduler;
        m_splash = new SplashController;
        m_splash->setScheduler(m_clock);
        m_goes = new QSignalSpy(&Router::instance(), &Router::goRequested);
    }
    void cleanup()
    {
        // The splash goes before the scheduler it was given. closedSplashDoesNothingMore() leaves
        // m_splash null, for which delete does nothing.
        delete m_goes;
        delete m_splash;
        delete m_clock;
        delete m_server;
    }

    // The phases depend only on the scheduler: A is on by 600, B by 1500 and C by 1700, all while
    // the answer is still under way.
    void openingPhasesRunOnTheirOwnClock()
    {
        FakeReply slow = FakeReply::json(configJson(5));
        slow.delayMs = 200; // answer later than the phases below, on the real clock
        m_server->on("GET", u"config"_s, slow);
        m_splash->start();
        QVERIFY(!m_splash->phaseA());
        m_clock->advance(600);
        QVERIFY(m_splash->phaseA() && !m_splash->phaseB());
        m_clock->advance(900);
        QVERIFY(m_splash->phaseB() && !m_splash->phaseC());
        m_clock->advance(200);
        QVERIFY(m_splash->phaseC());
        QVERIFY(m_splash->loading());
        QTRY_VERIFY(!m_splash->loading());
        QCOMPARE(m_splash->errorText(), QString());
        QCOMPARE(app_config::app().algorithm, (Algorithm{4, 24, {}, {}, {}}));
        QCOMPARE(app_config::app().intro.size(), 2);
    }

    void destinationAfterTheAnswer_data()
    {
        QTest::addColumn<int>("obsoleteNumber");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("destination");
        // An obsolete number of 9 still supports this build and 10 does not. Coming from /obsolete
        // must not lead back there once the build is supported again.
        QTest::newRow("still supported, nothing asked") << 9 << QString() << u"/intro"_s;
        QTest::newRow("obsolete") << 10 << QString() << u"/obsolete"_s;
        QTest::newRow("obsolete wins over from") << 12 << u"/page/terms"_s << u"/obsolete"_s;
        QTest::newRow("from obsolete after support was raised") << 9 << u"/obsolete"_s << u"/intro"_s;
        QTest::newRow("back to where it was asked") << 9 << u"/page/terms"_s << u"/page/terms"_s;
    }
    void destinationAfterTheAnswer()
    {
        QFETCH(int, obsoleteNumber);
        QFETCH(QString, from);
        QFETCH(QString, destination);
        m_server->on("GET", u"config"_s, configJson(obsoleteNumber));
        startAndAnswer(from);
        // The steps add up to the exact limits: closing starts at 3200, not at 3199, and
        // navigation follows 1000 later, at 4200.
        m_clock->advance(3199);
        QVERIFY(!m_splash->closing());
        m_clock->advance(1);
        QVERIFY(m_splash->closing());
        m_clock->advance(999);
        QVERIFY(m_goes->isEmpty());
        m_clock->advance(1);
        QCOMPARE(m_goes->size(), 1);
        QCOMPARE(wentTo(), destination);
    }

    void failedLoadThenRetry()
    {
        // The first request gets the 500 and the retry gets the answer queued with then().
        m_server->on("GET", u"config"_s, QJsonObject{}, 500);
        m_server->then("GET", u"config"_s, FakeReply::json(configJson(5)));
        startAndAnswer();
        QCOMPARE(
            m_splash->errorText(),
            u"Error During Communication: خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجدد امتحان نمایید"_s);
        QVERIFY(app_config::app().isMissing()); // the previous configuration stays
        m_clock->advance(10000);
        QVERIFY(m_goes->isEmpty());

        m_splash->retry();
        QCOMPARE(m_splash->errorText(), QString());
        QTRY_VERIFY(!m_splash->loading());
        QCOMPARE(m_splash->errorText(), QString());
        // The clock already stands at 10000, so the full 4200 still needed show that the wait
        // begins anew after the retry.
        m_clock->advance(4199);
        QVERIFY(m_goes->isEmpty());
        m_clock->advance(1);
        QCOMPARE(wentTo(), u"/intro"_s);
    }

    // An answer that arrives but lacks the algorithm counts as a failed load: there is an error
    // text and the configuration stays as it was.
    void malformedConfigurationIsAFailure()
    {
        QJsonObject config = configJson(5);
        config.remove("algorithm"_L1);
        m_server->on("GET", u"config"_s, config);
        startAndAnswer();
        QVERIFY(!m_splash->errorText().isEmpty());
        QVERIFY(app_config::app().isMissing());
    }

    void closedSplashDoesNothingMore()
    {
        FakeReply slow = FakeReply::json(configJson(5));
        slow.delayMs = 100;
        m_server->on("GET", u"config"_s, slow);
        m_splash->start();
        // Deleted with its request still open. Neither the late answer nor a step left on the
        // scheduler may navigate, which is why the clock is advanced afterwards.
        delete m_splash;
        m_splash = nullptr;
        QVERIFY(m_server->waitForRequests(1));
        QTest::qWait(200); // the answer arrives with nobody to receive it
        m_clock->advance(10000);
        QVERIFY(m_goes->isEmpty());
    }

    void versionVerdicts_data()
    {
        QTest::addColumn<int>("buildNumber");
        QTest::addColumn<int>("obsoleteNumber");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("obsolete");
        // The rows sit on both sides of each limit: build 10 offers no update but 11 does, and 9
        // keeps this build supported while 10 drops it.
        QTest::newRow("current") << 10 << 9 << false << false;
        QTest::newRow("newer build exists") << 11 << 9 << true << false;
        QTest::newRow("this build dropped") << 11 << 10 << true << true;
    }
    void versionVerdicts()
    {
        QFETCH(int, buildNumber);
        QFETCH(int, obsoleteNumber);
        AppConfig config = AppConfig::fromJson(configJson(obsoleteNumber, buildNumber));
        app_config::setApp(config);
        QTEST(app_config::isUpdateApp(), "update");
        QTEST(app_config::isObsoleteApp(), "obsolete");
        QCOMPARE(AppConfig::fromJson(config.toJson()), config);
    }

    void introCountsAndNavigates()
    {
        app_config::setApp(AppConfig::fromJson(configJson(5)));
        IntroController intro;
        QCOMPARE(intro.count(), 2);
        QCOMPARE(intro.buttonLabel(0), u"بعدی"_s);
        QCOMPARE(intro.buttonLabel(1), u"بزن بریم"_s);
        intro.shown();
        intro.shown();
        QCOMPARE(db::getAppOpenCount(), 2);
        // Returns the slide to show next, or -1 after the last one, when the router has already
        // been asked for /login.
        QCOMPARE(intro.next(0), 1);
        QVERIFY(m_goes->isEmpty());
        QCOMPARE(intro.next(1), -1);
        QCOMPARE(wentTo(), u"/login"_s);
    }

    void introWithoutSlides()
    {
        QJsonObject config = configJson(5);
        config.insert("intro"_L1, QJsonArray());
        app_config::setApp(AppConfig::fromJson(config));
        IntroController intro;
        QCOMPARE(intro.count(), 0);
        QCOMPARE(intro.buttonLabel(0), u"بعدی"_s);
        QCOMPARE(intro.buttonLabel(-1), u"بعدی"_s); // the empty view's index
        QVERIFY(!intro.isLast(-1));
        QCOMPARE(intro.next(0), 0); // does nothing
        QVERIFY(m_goes->isEmpty());
        intro.skip();
        QCOMPARE(wentTo(), u"/login"_s);
    }
};

// No window is created here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSplash)
#include "tst_splash.moc"
