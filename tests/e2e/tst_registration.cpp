// A new student's first start: splash, intro, sign-in, then registration with the number typed
// in Persian digits, ending in the home shell with the new account signed in.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "services/database_service.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// Follows one new account through slots that build on each other in declared order: the first
// leaves the registration form open, the second fills and submits it, and the last signs in with
// the account it created. The application and the service are shared by all of them, so no slot
// after the start can run alone.
class Registration : public Journey
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startApp()); }

    void firstStartLeadsToRegistration()
    {
        // Compared once, without waiting, so this has to run straight after the application
        // starts.
        QCOMPARE(m_app->currentScreenName(), u"SplashScreen"_s);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->clickText(u"ایجاد حساب کاربری"_s));
        QVERIFY(m_app->waitForScreen(u"RegisterScreen"_s));
        QVERIFY(m_app->waitForText(u"ثبت نام"_s));
        m_app->shootAll(u"register_empty"_s);
    }

    void registersWithPersianDigits()
    {
        // The name field has the focus; Enter moves from field to field.
        QTRY_VERIFY(m_app->window()->activeFocusItem());
        // No field is clicked from here on: the text lands correctly only while Enter moves
        // through name, last name, mobile, password and its repetition in that order.
        m_app->typeText(u"سارا"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"احمدی"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"۰۹۳۵۱۱۱۲۲۳۳"_s);
        QCOMPARE(m_app->findNamed(u"phoneField"_s)->property("text").toString(), u"09351112233"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"secret1"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"secret1"_s);
        // No Enter follows the repeated password, so the filled form is still there for the
        // pictures and the button submits it.
        m_app->shootAll(u"register_filled"_s);

        QVERIFY(m_app->clickText(u"ثبت نام"_s));
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QTRY_COMPARE(UserBloc::instance().user().username, u"09351112233"_s);
        QCOMPARE(UserBloc::instance().user().name, u"سارا"_s);
        QVERIFY(!database_service::getUserToken().isEmpty());
        QVERIFY(m_app->waitForText(u"تست های من"_s));
        QTest::qWait(400);
        m_app->shootAll(u"home_after_registration"_s);
    }

    void theServiceKnowsTheNewAccount()
    {
        // Asks the service directly, past the application's own state. A refused login has no user
        // object, so the last name would read as empty and the comparison would fail.
        const QJsonObject answer = m_service.post(
            u"auth/login"_s, {{"username"_L1, u"09351112233"_s}, {"password"_L1, u"secret1"_s}});
        QCOMPARE(answer.value("user"_L1).toObject().value("lastName"_L1).toString(), u"احمدی"_s);
    }
};

QTEST_MAIN(Registration)
#include "tst_registration.moc"
