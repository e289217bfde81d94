// The daily reminder, autostart entry and device preferences against a notification server of our
// own on a private session bus, the scripted fake service and a manual clock.
#include "app/app_setup.h"
#include "app/background_mode.h"
#include "app/daily_reminder.h"
#include "app/due_today.h"
#include "app/start_at_login.h"
#include "desktop_bus.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/account/user_bloc.h"
#include "services/api_client.h"
#include "services/autostart.h"
#include "services/database_service.h"
#include "services/desktop_notifications.h"
#include "services/device_settings.h"
#include "services/scheduler.h"
#include "test_util.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one page of products, one product per count with ids from 1: {7, 5} gives products 1 and
// 2 with 12 tests between them. With `more` set, the page announces a second one, so the client
// has to ask again; "total" still counts the products of this page alone.
QJsonObject productsAnswer(const QList<qint64> &tests, bool more = false)
{
    QJsonArray data;
    qint64 id = 1;
    for (qint64 count : tests)
        data.append(productJson(id++, {{"tests"_L1, count}}));
    return {{"data"_L1, data},
            {"hasMorePages"_L1, more},
            {"totalPages"_L1, more ? 2 : 1},
            {"total"_L1, data.size()}};
}

// Takes a QJsonValue rather than an int, so that a test can also send null for a day without a
// rank.
QJsonObject ranksAnswer(const QJsonValue &todaySuccess)
{
    return {{"data"_L1, QJsonObject{{"userRank"_L1, 3},
                                    {"todaySuccess"_L1, todaySuccess},
                                    {"ranks"_L1, QJsonArray{}},
                                    {"runtimeType"_L1, u"app"_s}}}};
}

// Counts recorded requests by exact path; the query is kept in a separate field and plays no part
// here.
int requestsTo(const FakeServer &server, const QString &path)
{
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

} // namespace

// Each test starts from init(): the reminder is on for 09:00, the manual clock stands at 08:59 and
// 12 tests are due. Moving the clock makes the reminder ask the fake service, and the result is
// read from its ran() signal, the recorded requests and the calls at the notification server. The
// reminder, the settings and the token are shared by all tests, so a test that changes them has to
// leave them fit for the next one.
class TestDailyReminder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Both servers are children of the test object and serve the whole run; init() clears what
    // they have recorded.
    FakeServer *m_server = nullptr;
    FakeNotificationServer *m_notifications = nullptr;
    // Has no parent: startClock() and cleanupTestCase() delete it by hand.
    ManualScheduler *m_clock = nullptr;
    // init() adds seven days before each test or data row, so the first one runs on 19 May 2026.
    QDate m_today = QDate(2026, 5, 12);

    // One instance for the whole process, so its time, switch and scheduler carry over from test
    // to test until init() sets them again.
    DailyReminder &reminder() { return DailyReminder::instance(); }

    // Today at 08:59:00 on the manual clock; the reminder set for 09:00.
    void startClock(const QTime &at = QTime(8, 59))
    {
        // The old clock is gone before the reminder gets the new one, so call this with the
        // reminder off. cleanup() sees to that between tests, and a test that calls it midway
        // turns the reminder off itself.
        delete m_clock;
        m_clock = new ManualScheduler;
        m_clock->setStartDateTime(QDateTime(m_today, at));
        reminder().setScheduler(m_clock);
    }

    // Advances the clock and waits for the reminder to have run (or fails after `ms`).
    DailyReminder::Outcome runAfter(int ms)
    {
        // The spy has to exist before the clock moves, since ran() may be emitted inside
        // advance(). For the same reason wait() is called just when nothing has arrived: it waits
        // for a further signal and would use up its 5 seconds after one that had already come.
        QSignalSpy ran(&reminder(), &DailyReminder::ran);
        m_clock->advance(ms);
        if (ran.isEmpty() && !ran.wait(5000))
            return DailyReminder::Outcome::Failed;
        return ran.first().first().value<DailyReminder::Outcome>();
    }

private slots:
    void initTestCase()
    {
        // A failed check here ends the run before any test function, so the tests do not start on
        // a bus that is not their own.
        QVERIFY(qEnvironmentVariableIsSet("TAVIREL_PRIVATE_SESSION_BUS"));
        // Set before initApp(), so that data and settings land in the temporary home. The
        // autostart test relies on this when it looks for its entry below /config.
        qputenv("XDG_DATA_HOME", (m_home.path() + u"/data"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + u"/config"_s).toUtf8());
        await(initApp());
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // User and cart requests fail on purpose, so no account data comes into play in these
        // tests.
        m_server->on("GET", u"auth/user"_s, FakeReply::json(QJsonObject{}, 500));
        m_server->on("GET", u"cart"_s, FakeReply::json(QJsonObject{}, 500));
        m_notifications = new FakeNotificationServer(this);
        QVERIFY(m_notifications->start());
        // Signs in with a dummy token, without which the reminder ends as NotSignedIn. The wait
        // after it lets the user request finish, so that it does not turn up among the requests a
        // test counts.
        database_service::setUserToken(u"t"_s);
        QTRY_VERIFY(!UserBloc::instance().loading());
    }

    void init()
    {
        // Default answers: 12 due and none practised, which leads to a notification. Tests that
        // need something else override them, and setting them here undoes that for the next test.
        m_server->on("GET", u"products"_s, productsAnswer({12}));
        m_server->on("GET", u"ranks"_s, ranksAnswer(0));
        m_server->clearRequests();
        m_notifications->clear();
        // Each test on a day of its own: the reminder runs once a day.
        m_today = m_today.addDays(7);
        // The clock comes first, then the time, then the switch: turned on at 08:59 for 09:00, the
        // reminder is due after exactly 60 000 ms.
        startClock();
        reminder().setTime(9, 0);
        reminder().activate(nullptr);
        reminder().setEnabled(true);
    }

    void cleanup()
    {
        // Turned off first, so no new run can begin while the requests still under way are
        // awaited.
        reminder().setEnabled(false);
        QVERIFY(settleRequests());
    }

    void offMakesNoBusObjectAndAsksNothing()
    {
        // init() has turned the reminder on, so this also shows that turning it off gives up the
        // notifications object.
        reminder().setEnabled(false);
        QVERIFY(!reminder().notifications());
        // A full day from 08:59 passes 09:00 once, so a reminder still scheduled would show
        // itself.
        m_clock->advance(24 * 3600 * 1000);
        QVERIFY(settleRequests());
        QCOMPARE(m_server->requests().size(), 0);
        QVERIFY(m_notifications->calls().isEmpty());
        QVERIFY(device_settings::load().reminder == false);
    }

    void notifiesOnceAtTheTime()
    {
        QVERIFY(reminder().notifications());
        QVERIFY(reminder().statusText().isEmpty());
        m_clock->advance(60 * 1000 - 1);
        QVERIFY(settleRequests());
        QCOMPARE(m_server->requests().size(), 0); // 08:59:59.999: not yet

        // The missing millisecond brings the clock to exactly 09:00:00.000.
        QCOMPARE(runAfter(1), DailyReminder::Outcome::Notified);
        QTRY_COMPARE(m_notifications->calls().size(), 1);
        const FakeNotificationServer::Call call = m_notifications->calls().first();
        // The 12 of the default answer, written in Persian digits.
        QCOMPARE(call.summary, u"امروز ۱۲ تست برای مرور داری"_s);
        // The actions are a flat list of key and label pairs, as desktop notifications send them.
        // The size must therefore be even, a key sits at an even index and its label right after
        // it.
        QVERIFY(call.actions.size() % 2 == 0);
        const qsizetype start = call.actions.indexOf(u"start"_s);
        QVERIFY(start >= 0 && start % 2 == 0);
        QCOMPARE(call.actions.at(start + 1), u"شروع"_s);
        // The request the dashboard makes, for every category at once.
        const RecordedRequest products = m_server->requests().first();
        QCOMPARE(products.path, u"products"_s);
        QVERIFY(products.query.contains({u"state"_s, u"leitner"_s}));
        // The day of the last reminder is stored, which lets the reminder tell that today is
        // already done.
        QCOMPARE(device_settings::load().lastReminder, m_today);

        // The rest of the day, nothing more; the next day at 09:00, again.
        m_server->clearRequests();
        m_clock->advance(24 * 3600 * 1000 - 1);
        QVERIFY(settleRequests());
        QCOMPARE(m_server->requests().size(), 0);
        QCOMPARE(runAfter(1), DailyReminder::Outcome::Notified);
        QTRY_COMPARE(m_notifications->calls().size(), 2);
    }

    // With nothing due the run ends early. Otherwise the number practised today is held against
    // the sum of due tests: for 7 + 5 = 12, a count of 12 meets the goal and 11 is one short. A
    // null count is taken as no practice, so 3 due tests still notify.
    void nothingOnAQuietDay_data()
    {
        QTest::addColumn<QJsonObject>("products");
        QTest::addColumn<QJsonValue>("practised");
        QTest::addColumn<DailyReminder::Outcome>("outcome");
        QTest::newRow("nothing due") << productsAnswer({}) << QJsonValue(0)
                                     << DailyReminder::Outcome::NothingDue;
        QTest::newRow("goal met") << productsAnswer({7, 5}) << QJsonValue(12)
                                  << DailyReminder::Outcome::GoalMet;
        QTest::newRow("beyond the goal")
            << productsAnswer({7}) << QJsonValue(30) << DailyReminder::Outcome::GoalMet;
        QTest::newRow("one short") << productsAnswer({7, 5}) << QJsonValue(11)
                                   << DailyReminder::Outcome::Notified;
        QTest::newRow("no rank today")
            << productsAnswer({3}) << QJsonValue(QJsonValue::Null) << DailyReminder::Outcome::Notified;
    }

    void nothingOnAQuietDay()
    {
        QFETCH(QJsonObject, products);
        QFETCH(QJsonValue, practised);
        QFETCH(DailyReminder::Outcome, outcome);
        m_server->on("GET", u"products"_s, products);
        m_server->on("GET", u"ranks"_s, ranksAnswer(practised));
        QCOMPARE(runAfter(60 * 1000), outcome);
        // The notification travels over the bus and may arrive after ran(), so its count is
        // polled.
        if (outcome == DailyReminder::Outcome::Notified)
            QTRY_COMPARE(m_notifications->calls().size(), 1);
        else
            QCOMPARE(m_notifications->calls().size(), 0);
        // Nothing due needs no ranking.
        QCOMPARE(requestsTo(*m_server, u"ranks"_s), outcome == DailyReminder::Outcome::NothingDue ? 0 : 1);
    }

    void countsEveryPage()
    {
        // The first page announces another one and then() supplies the answer to the next request:
        // 4 + 6 + 10 = 20 tests in a single notification.
        m_server->on("GET", u"products"_s, productsAnswer({4, 6}, true));
        m_server->then("GET", u"products"_s, FakeReply::json(productsAnswer({10})));
        QCOMPARE(runAfter(60 * 1000), DailyReminder::Outcome::Notified);
        QTRY_COMPARE(m_notifications->calls().size(), 1);
        QCOMPARE(m_notifications->calls().first().summary, u"امروز ۲۰ تست برای مرور داری"_s);
    }

    void aFailedRequestSaysNothing()
    {
        m_server->on("GET", u"products"_s, FakeReply::json(QJsonObject{}, 503));
        QCOMPARE(runAfter(60 * 1000), DailyReminder::Outcome::Failed);
        QCOMPARE(m_notifications->calls().size(), 0);
    }

    void signedOutSaysNothing()
    {
        // The token is put back after the run because later tests share the same store. No request
        // at all may go out while signed out.
        database_service::setUserToken({});
        QCOMPARE(runAfter(60 * 1000), DailyReminder::Outcome::NotSignedIn);
        database_service::setUserToken(u"t"_s);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void aTimeAlreadyPastWaitsForTomorrow()
    {
        // Turned on at 21:00 for 09:00: nothing today.
        reminder().setEnabled(false);
        startClock(QTime(21, 0));
        reminder().setEnabled(true);
        // 21:00 plus 12 hours is 09:00 tomorrow; this stops one millisecond before it.
        m_clock->advance(12 * 3600 * 1000 - 1);
        QVERIFY(settleRequests());
        QCOMPARE(m_server->requests().size(), 0);
        QCOMPARE(runAfter(1), DailyReminder::Outcome::Notified);
    }

    void onlyOurOwnActionsCount()
    {
        QCOMPARE(runAfter(60 * 1000), DailyReminder::Outcome::Notified);
        QTRY_COMPARE(m_notifications->calls().size(), 1);
        QSignalSpy invoked(reminder().notifications(), &DesktopNotifications::actionInvoked);
        m_notifications->invokeAction(999, u"start"_s); // another program's notification
        m_notifications->invokeAction(m_notifications->calls().first().id, u"start"_s);
        // The foreign action was sent first on the same bus, so it would have arrived by the time
        // our own does. A count of one therefore means it was dropped, not that it is still on its
        // way.
        QVERIFY(invoked.wait());
        QCOMPARE(invoked.size(), 1);
        QCOMPARE(invoked.first().at(0).toUInt(), m_notifications->calls().first().id);
        QCOMPARE(invoked.first().at(1).toString(), u"start"_s);
    }

    void withoutAServiceItSaysSoOnTheCard()
    {
        // The reminder notices the service leaving and returning while it runs: the card's text
        // appears and goes again without the switch being touched. The service must be started
        // again for the later tests too.
        m_notifications->stop();
        QTRY_COMPARE(reminder().statusText(), DailyReminder::kNoWay); // offscreen: no tray either
        QCOMPARE(runAfter(60 * 1000), DailyReminder::Outcome::NoWayToShow);
        QVERIFY(m_notifications->start());
        QTRY_VERIFY(reminder().statusText().isEmpty());
    }

    void timeIsKeptAndClamped()
    {
        // Hour and minute are clamped each on its own: 25 becomes 23 and -3 becomes 0.
        reminder().setTime(25, -3);
        QCOMPARE(reminder().hour(), 23);
        QCOMPARE(reminder().minute(), 0);
        reminder().setTime(7, 45);
        // Stored as minutes since midnight: 7 * 60 + 45 = 465.
        QCOMPARE(device_settings::load().reminderMinutes, 7 * 60 + 45);
        // Device preferences never go to the service.
        QCOMPARE(requestsTo(*m_server, u"auth/user"_s), 0);
    }

    void autostartEntryValidatesAndGoes()
    {
        // The path holds a space, quotes, a dollar sign and a percent sign, each of which means
        // something special in the Exec line of a desktop entry.
        const QString program = m_home.path() + u"/bin dir/tavirel \"x\" $HOME 100%"_s;
        StartAtLogin::instance().setProgram(program);
        QVERIFY(!StartAtLogin::instance().enabled());
        StartAtLogin::instance().toggle();
        QVERIFY(StartAtLogin::instance().enabled());
        const QString path = autostart::entryPath();
        QCOMPARE(path, m_home.path() + u"/config/autostart/app.tavirel.Tavirel.desktop"_s);
        QVERIFY(QFile::exists(path));

        QProcess validate;
        validate.start(u"desktop-file-validate"_s, {path});
        // Also false when the validator cannot be started, so this test needs
        // desktop-file-validate installed.
        QVERIFY(validate.waitForFinished());
        QCOMPARE(validate.exitCode(), 0);
        // Warnings fail the test as well, since the output has to be empty.
        QCOMPARE(validate.readAllStandardOutput(), QByteArray());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Two layers of escaping meet here. Quoting inside Exec turns " into \" and $ into \$,
        // then the entry's string rules double the backslash. A percent sign is doubled because a
        // single one would start a field code.
        QVERIFY(text.contains(
            uR"(Exec="%1/bin dir/tavirel \\"x\\" \\$HOME 100%%" --background)"_s.arg(m_home.path())));

        StartAtLogin::instance().toggle();
        QVERIFY(!StartAtLogin::instance().enabled());
        QVERIFY(!QFile::exists(path));
    }

    void autostartRefusesAProgramItCannotName()
    {
        // A line break in the path would end the Exec line and begin a second key. Such a path
        // gives an empty text, and enable() reports failure without creating the file.
        QVERIFY(autostart::entryText(u"/bin/a\nExec=evil"_s).isEmpty());
        QVERIFY(!autostart::enable(u"/bin/a\nExec=evil"_s));
        QVERIFY(!QFile::exists(autostart::entryPath()));
    }

    void backgroundSwitchIsKeptOnThisComputer()
    {
        QVERIFY(!BackgroundMode::instance().enabled());
        BackgroundMode::instance().toggle();
        QVERIFY(device_settings::load().background);
        QVERIFY(device_settings::load().reminder); // the reminder's keys are left as they were
        BackgroundMode::instance().toggle();
        QVERIFY(!device_settings::load().background);
        // With background mode off again, closing the last window ends the program, which is Qt's
        // default.
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    }

    void cleanupTestCase()
    {
        // The reminder outlives this test object, so it has to let go of the clock before the
        // clock is deleted.
        reminder().setScheduler(nullptr);
        delete m_clock;
        m_clock = nullptr;
    }
};

int main(int argc, char *argv[])
{
    // Runs before QApplication is created, so that Qt has not yet picked a session bus.
    runOnPrivateSessionBus(argc, argv);
    QApplication app(argc, argv);
    TestDailyReminder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_daily_reminder.moc"
