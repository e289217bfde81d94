// First start: splash, intro, skip to sign-in; the obsolete screen when the service drops this
// build. Saves screenshots of each in light and dark, narrow and wide.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/database_service.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class FirstStart : public Journey
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startApp()); }

    void splashThenIntroThenSignIn()
    {
        QCOMPARE(m_app->currentScreenName(), u"SplashScreen"_s);
        QTest::qWait(2200); // the logo and the progress indicator are up
        m_app->screenshot(u"splash_light_1400"_s);

        QVERIFY(m_app->waitForScreen(u"IntroScreen"_s));
        QTRY_COMPARE(database_service::getAppOpenCount(), 1);
        QVERIFY(m_app->waitForText(u"بعدی"_s));
        QTest::qWait(600); // the page transition
        m_app->shootAll(u"intro"_s);

        // The keyboard alone: Tab reaches "رد کردن", every page dot and the main button, each
        // a named button pressed with Space or Enter.
        m_app->waitForPages();
        const int slides = int(app_config::app().intro.size());
        QVERIFY(slides >= 2);
        QStringList reached;
        for (int i = 0; i < 3 * (slides + 3); ++i) {
            m_app->pressKey(Qt::Key_Tab);
            QQuickItem *focused = m_app->window()->activeFocusItem();
            QAccessibleInterface *accessible =
                focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
            if (accessible && accessible->role() == QAccessible::Button &&
                !reached.contains(accessible->text(QAccessible::Name)))
                reached << accessible->text(QAccessible::Name);
        }
        QVERIFY2(reached.contains(u"رد کردن"_s), qPrintable(reached.join(u" | "_s)));
        QVERIFY2(reached.contains(u"بعدی"_s), qPrintable(reached.join(u" | "_s)));
        for (int dot = 1; dot <= slides; ++dot)
            QVERIFY2(reached.contains(u"صفحه %1 از %2"_s.arg(dot).arg(slides)),
                     qPrintable(reached.join(u" | "_s)));

        // The second dot with Space: the slide moves over 400 ms, starting slowly, and the label
        // follows at once.
        const auto focusOn = [&](const QString &name) {
            for (int i = 0; i < 3 * (slides + 3); ++i) {
                QQuickItem *focused = m_app->window()->activeFocusItem();
                QAccessibleInterface *accessible =
                    focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
                if (accessible && accessible->text(QAccessible::Name) == name)
                    return true;
                m_app->pressKey(Qt::Key_Tab);
            }
            return false;
        };
        QVERIFY(focusOn(u"صفحه 2 از %1"_s.arg(slides)));
        QObject *move = m_app->currentScreen()->findChild<QObject *>(u"slideMove"_s);
        QVERIFY(move);
        QCOMPARE(move->property("duration").toInt(), 400);
        QCOMPARE(move->property("easing").toEasingCurve().type(), QEasingCurve::InQuad);
        m_app->pressKey(Qt::Key_Space);
        QVERIFY(move->property("running").toBool());
        QTRY_VERIFY(!move->property("running").toBool());
        QVERIFY(m_app->findText(slides == 2 ? u"بزن بریم"_s : u"بعدی"_s));
        m_app->screenshot(u"intro_second_light_1400"_s);

        // Enter on "رد کردن" leads to sign-in.
        QVERIFY(focusOn(u"رد کردن"_s));
        m_app->shootAll(u"intro_skip_focus"_s);
        QVERIFY(focusOn(u"رد کردن"_s));
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));

        // The password's eye is reached with Tab after the password and switches with Space.
        QTRY_VERIFY(m_app->findNamed(u"phoneField"_s)->isAncestorOf(m_app->window()->activeFocusItem()));
        m_app->pressKey(Qt::Key_Tab);
        QTRY_VERIFY(m_app->findNamed(u"passwordField"_s)->isAncestorOf(m_app->window()->activeFocusItem()));
        m_app->pressKey(Qt::Key_Tab);
        QQuickItem *eye = m_app->window()->activeFocusItem();
        QVERIFY(eye);
        QCOMPARE(QAccessible::queryAccessibleInterface(eye)->text(QAccessible::Name), u"نمایش رمز عبور"_s);
        m_app->pressKey(Qt::Key_Space);
        QCOMPARE(QAccessible::queryAccessibleInterface(eye)->text(QAccessible::Name),
                 u"پنهان کردن رمز عبور"_s);
        m_app->shootAll(u"login_eye_focus"_s, {600});
        m_app->pressKey(Qt::Key_Space);
    }

    void secondStartGoesStraightToSignIn()
    {
        // Signed out, the intro already seen: a second start opens sign-in without the intro.
        QVERIFY(database_service::getAppOpenCount() > 0);
        m_app->restart();
        QCOMPARE(m_app->currentScreenName(), u"SplashScreen"_s);
        QStringList shown;
        QObject watching;
        QObject::connect(&Router::instance(), &Router::goRequested, &watching,
                         [&shown](const ResolvedRoute &route) { shown << route.screen; });
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QCOMPARE(shown, QStringList{u"LoginScreen"_s});
        QCOMPARE(database_service::getAppOpenCount(), 1);
    }

    void splashInEveryLook()
    {
        // Each visit plays the opening again; it leads on to sign-in (the intro was seen).
        int shot = 0;
        for (const bool dark : {false, true}) {
            for (const int width : {600, 1400}) {
                if (!dark && width == 1400)
                    continue; // taken on the first start
                if (UserBloc::instance().isDarkMode() != dark)
                    UserBloc::instance().toggleDarkMode();
                m_app->resize(width, 900);
                Router::instance().go(u"/splash"_s);
                QVERIFY(m_app->waitForScreen(u"SplashScreen"_s));
                QTest::qWait(2200);
                m_app->screenshot(u"splash_%1_%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
                ++shot;
            }
        }
        QCOMPARE(shot, 3);
        if (UserBloc::instance().isDarkMode())
            UserBloc::instance().toggleDarkMode();
    }

    void obsoleteBuildIsADeadEnd()
    {
        m_service.post(u"dev/config"_s, {{"obsoleteNumber"_L1, 10}});
        Router::instance().go(u"/splash"_s);
        QVERIFY(m_app->waitForScreen(u"ObsoleteScreen"_s, 10000));
        QVERIFY(m_app->waitForText(u"بروزرسانی برنامه"_s));
        QTest::qWait(600);
        m_app->shootAll(u"obsolete"_s);
        m_app->pressKey(Qt::Key_Escape); // back does not leave
        QTest::qWait(300);
        QCOMPARE(m_app->currentScreenName(), u"ObsoleteScreen"_s);
        // Supported again: only a new check of the configuration (the splash) leaves the dead end.
        m_service.post(u"dev/config"_s, {{"obsoleteNumber"_L1, 1}});
        Router::instance().go(u"/splash"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!app_config::isObsoleteApp(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentScreenName() != u"SplashScreen"_s, 15000);
        QVERIFY(m_app->currentScreenName() != u"ObsoleteScreen"_s);
    }

    void unknownLocationShowsTheErrorScreen()
    {
        Router::instance().go(u"/no/such/place"_s);
        QVERIFY(m_app->waitForScreen(u"ErrorScreen"_s));
        QVERIFY(m_app->waitForText(u"صفحه پیدا نشد!"_s));
        m_app->screenshot(u"error_light_1400"_s);
    }
};

QTEST_MAIN(FirstStart)
#include "tst_first_start.moc"
