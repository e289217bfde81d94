// A returning student on a fresh install: a wrong password shows the service's own message and
// keeps the form; the right one opens the home shell. Back on sign-in asks before leaving.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "services/database_service.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class SignIn : public Journey
{
    Q_OBJECT

private:
    QString fieldText(const QString &name) const
    {
        return m_app->findNamed(name)->property("text").toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->waitForText(u"ورود"_s));
        m_app->shootAll(u"login_empty"_s);
    }

    void backWithNoKeepsTheScreen()
    {
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForText(u"میخواهید از اپلیکیشن خارج شوید؟"_s));
        QTest::qWait(300);
        m_app->shootAll(u"login_exit_dialog"_s);
        QVERIFY(m_app->answerDialog(u"خیر"_s));
        QCOMPARE(m_app->currentScreenName(), u"LoginScreen"_s);
        QVERIFY(m_app->window()->isVisible());
    }

    void wrongPasswordShowsTheServiceMessage()
    {
        // The number field has kept the cursor through the dialog.
        QVERIFY(m_app->findNamed(u"phoneField"_s)->isAncestorOf(m_app->window()->activeFocusItem()));
        m_app->typeText(u"۰۹۱۲۰۰۰۰۰۰۰"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"wrong-pass"_s);
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(m_app->waitForText(u"شماره موبایل یا رمز عبور اشتباه است"_s));
        QTest::qWait(300); // the toast fades in
        m_app->screenshot(u"login_wrong_password_light_1400"_s);
        QCOMPARE(m_app->currentScreenName(), u"LoginScreen"_s);
        QCOMPARE(fieldText(u"phoneField"_s), u"09120000000"_s); // nothing typed is lost
        QVERIFY(database_service::getUserToken().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->findText(u"شماره موبایل یا رمز عبور اشتباه است"_s), 5000);
    }

    void rightPasswordOpensTheShell()
    {
        // Clear the password field and type the right one.
        m_app->click(m_app->findNamed(u"passwordField"_s));
        m_app->clearFocusedField();
        QCOMPARE(fieldText(u"passwordField"_s), QString());
        m_app->typeText(u"demo1234"_s);
        QVERIFY(m_app->clickText(u"ورود"_s));
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QTRY_COMPARE(UserBloc::instance().user().username, u"09120000000"_s);
        QVERIFY(!database_service::getUserToken().isEmpty());
    }
};

QTEST_MAIN(SignIn)
#include "tst_sign_in.moc"
