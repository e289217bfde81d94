// The desktop's side of the app for a signed-in student: the profile's cards for the daily reminder,
// running in the background and start at login (reached with Tab, named, light and dark), and the
// reminder itself at its time, shown by a notification server of our own on a private session bus,
// whose "شروع" brings the window up on the dashboard; the tray (through a tray host of our own) with
// today's count in its tooltip and its practice entry.
#include "app/background_mode.h"
#include "app/daily_reminder.h"
#include "app/due_today.h"
#include "app/start_at_login.h"
#include "desktop_bus.h"
#include "driver.h"
#include "routing/router.h"
#include "services/database_service.h"
#include "services/scheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class DesktopCitizen : public Journey
{
    Q_OBJECT

    FakeNotificationServer m_notifications;
    // Qt asks the tray host a blocking question from the application's thread, so in this
    // process the host answers from a thread of its own.
    QThread m_trayThread;
    FakeTrayWatcher *m_trayHost = nullptr;
    ManualScheduler m_clock;

    void openProfile()
    {
        Router::instance().go(u"/profile"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/profile"_s, 10000);
        QVERIFY(m_app->waitForText(u"ابزارک ها"_s));
        m_app->waitForPages();
        m_app->settle();
    }

    // The keyboard focus is on `item` or inside it (a spin box's text field).
    bool focusIn(QQuickItem *item) const
    {
        QQuickItem *focused = m_app->window()->activeFocusItem();
        return item && focused && (focused == item || item->isAncestorOf(focused));
    }

    // The questions the service has due today for the signed-in student, over every page of the
    // dashboard's request, counted from the service's own answer.
    qint64 dueOnTheService()
    {
        QNetworkAccessManager network;
        qint64 due = 0;
        for (int page = 1;; ++page) {
            QUrl url = m_service.apiBase().resolved(QUrl(u"products"_s));
            url.setQuery(QUrlQuery{{u"state"_s, u"leitner"_s}, {u"page"_s, QString::number(page)}});
            QNetworkRequest request(url);
            request.setRawHeader("Authorization", "Bearer " + database_service::getUserToken().toUtf8());
            QNetworkReply *reply = network.get(request);
            if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
                return -1;
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            delete reply;
            for (const QJsonValue &product : answer.value(u"data"_s).toArray())
                due += product.toObject().value(u"tests"_s).toInteger();
            if (!answer.value(u"hasMorePages"_s).toBool())
                return due;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("TAVIREL_PRIVATE_SESSION_BUS"));
        QVERIFY(m_notifications.start());
        m_trayHost = new FakeTrayWatcher;
        m_trayHost->moveToThread(&m_trayThread);
        m_trayThread.start();
        // Before the first question of whether there is a tray.
        bool hosting = false;
        QMetaObject::invokeMethod(
            m_trayHost, [this] { return m_trayHost->start(); }, Qt::BlockingQueuedConnection, &hosting);
        QVERIFY(hosting);
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        // What main() does once the window has drawn: the switches are all off, so nothing is made.
        BackgroundMode::instance().activate(m_app->window());
        DailyReminder::instance().activate(m_app->window());
        QVERIFY(!DailyReminder::instance().notifications());
        QVERIFY(!BackgroundMode::instance().tray());
    }

    void cardsByKeyboard()
    {
        openProfile();
        m_service.remove(u"dev/requests"_s);
        QQuickItem *reminder = m_app->findNamed(u"reminderCard"_s);
        QVERIFY(reminder);
        QVERIFY(!m_app->findNamed(u"reminderTimeCard"_s)); // hidden while the reminder is off
        reminder->forceActiveFocus(Qt::TabFocusReason);
        m_app->settle();
        QCOMPARE(accessibleName(reminder), u"یادآوری روزانه"_s);
        m_app->pressKey(Qt::Key_Space);
        QTRY_VERIFY(DailyReminder::instance().enabled());
        QVERIFY(DailyReminder::instance().notifications()); // made now that it is on
        QTRY_VERIFY(m_app->findNamed(u"reminderTimeCard"_s));

        // Tab goes on to the hour, the minute, then the background and start-at-login cards.
        m_app->pressKey(Qt::Key_Tab);
        QQuickItem *hour = m_app->findNamed(u"reminderHour"_s);
        QTRY_VERIFY(focusIn(hour));
        QCOMPARE(accessibleName(hour), u"ساعت یادآوری"_s);
        QCOMPARE(hour->property("displayText").toString(), u"۲۰"_s);
        m_app->pressKey(Qt::Key_Up);
        QTRY_COMPARE(DailyReminder::instance().hour(), 21);
        QCOMPARE(hour->property("displayText").toString(), u"۲۱"_s);
        m_app->pressKey(Qt::Key_Tab);
        QQuickItem *minute = m_app->findNamed(u"reminderMinute"_s);
        QTRY_VERIFY(focusIn(minute));
        QCOMPARE(accessibleName(minute), u"دقیقه یادآوری"_s);
        QCOMPARE(minute->property("displayText").toString(), u"۰۰"_s);
        m_app->pressKey(Qt::Key_Up);
        QTRY_COMPARE(DailyReminder::instance().minute(), 1);
        QCOMPARE(minute->property("displayText").toString(), u"۰۱"_s);
        m_app->pressKey(Qt::Key_Tab);
        QQuickItem *background = m_app->findNamed(u"backgroundCard"_s);
        QTRY_VERIFY(focusIn(background));
        QCOMPARE(accessibleName(background), u"اجرا در پس زمینه"_s);
        m_app->pressKey(Qt::Key_Tab);
        QQuickItem *login = m_app->findNamed(u"startAtLoginCard"_s);
        QTRY_VERIFY(focusIn(login));
        QCOMPARE(accessibleName(login), u"اجرا هنگام ورود به سیستم"_s);

        // Device preferences stay on this computer: nothing about them went to the service.
        const QJsonArray journal = m_service.get(u"dev/requests"_s).value(u"data"_s).toArray();
        for (const QJsonValue &entry : journal) {
            const QJsonObject request = entry.toObject();
            QVERIFY2(request.value(u"method"_s).toString() == u"GET"_s,
                     qPrintable(request.value(u"path"_s).toString()));
        }

        reminder->forceActiveFocus(Qt::TabFocusReason);
        m_app->settle();
        m_app->shootAll(u"profile-desktop-cards"_s);
    }

    void reminderStartOpensTheDashboard()
    {
        // 08:59 today on the app's clock, the reminder at 09:00.
        m_clock.setStartDateTime(QDateTime(QDate::currentDate(), QTime(8, 59)));
        DailyReminder::instance().setScheduler(&m_clock);
        DailyReminder::instance().setTime(9, 0);
        QVERIFY(DailyReminder::instance().enabled());
        const qint64 due = dueOnTheService();
        QVERIFY(due > 0);

        m_clock.advance(60 * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.calls().size(), 1, 10000);
        const FakeNotificationServer::Call call = m_notifications.calls().first();
        QCOMPARE(call.summary, u"امروز "_s + QLocale(QLocale::Persian, QLocale::Iran).toString(due) +
                                   u" تست برای مرور داری"_s);
        QVERIFY(call.actions.contains(u"شروع"_s));
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), QGuiApplication::desktopFileName());

        // The student is elsewhere, the window out of sight.
        QCOMPARE(m_app->currentLocation(), u"/profile"_s);
        m_app->window()->hide();
        m_notifications.invokeAction(call.id, DailyReminder::kStartAction);
        QTRY_VERIFY(m_app->window()->isVisible());
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        m_app->waitForPages();
        m_app->screenshot(u"reminder-dashboard"_s);

        DailyReminder::instance().setEnabled(false);
        DailyReminder::instance().setScheduler(nullptr);
    }

    void trayShowsTodayAndStartsPractice()
    {
        openProfile();
        QQuickItem *background = m_app->findNamed(u"backgroundCard"_s);
        QVERIFY(background);
        background->forceActiveFocus(Qt::TabFocusReason);
        m_app->settle();
        m_app->pressKey(Qt::Key_Space);
        QTRY_VERIFY(BackgroundMode::instance().enabled());
        QVERIFY(BackgroundMode::instance().tray());
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        const QString today = due_today::reminderText(dueOnTheService());
        QTRY_COMPARE(BackgroundMode::instance().tray()->toolTip(),
                     QGuiApplication::applicationDisplayName() + u'\n' + today);

        // Closed, the window goes; the menu's practice entry brings it up on the first due package.
        m_app->window()->close();
        QTRY_VERIFY(!m_app->window()->isVisible());
        BackgroundMode::instance().startPractice();
        QTRY_VERIFY(m_app->window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation().startsWith(u"/test/"_s), 10000);
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));

        // Without a notification service the reminder says it in the tray's balloon.
        m_notifications.stop();
        ManualScheduler tomorrow; // today's reminder has run already
        tomorrow.setStartDateTime(QDateTime(QDate::currentDate().addDays(1), QTime(8, 59)));
        DailyReminder::instance().setScheduler(&tomorrow);
        DailyReminder::instance().setEnabled(true);
        QTRY_COMPARE(DailyReminder::instance().statusText(), DailyReminder::kNoNotifications);
        QSignalSpy ran(&DailyReminder::instance(), &DailyReminder::ran);
        tomorrow.advance(60 * 1000);
        QVERIFY(ran.wait(10000));
        QCOMPARE(ran.first().first().value<DailyReminder::Outcome>(), DailyReminder::Outcome::ShownInTray);
        DailyReminder::instance().setEnabled(false);
        DailyReminder::instance().setScheduler(nullptr);
        QVERIFY(m_notifications.start());

        // Off again: no tray, and closing the window ends the application.
        BackgroundMode::instance().setEnabled(false);
        QVERIFY(!BackgroundMode::instance().tray());
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    }

    void cleanupTestCase()
    {
        QMetaObject::invokeMethod(m_trayHost, &QObject::deleteLater);
        m_trayThread.quit();
        m_trayThread.wait();
    }
};

int main(int argc, char *argv[])
{
    runOnPrivateSessionBus(argc, argv);
    QApplication app(argc, argv);
    DesktopCitizen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_citizen.moc"
