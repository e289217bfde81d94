// Password recovery by a one-time code: an unknown number is refused and the form stays on its
// first step; a known number gets a code (read here through the service's test control), the new
// password is set, and signing in with it opens the home shell.
#include "driver.h"
#include "modules/account/user_bloc.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class Recovery : public Journey
{
    Q_OBJECT

private:
    QQuickItem *field(const QString &name) const { return m_app->findNamed(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->clickText(u"بازیابی رمز عبور"_s));
        QVERIFY(m_app->waitForScreen(u"RecoveryScreen"_s));
        QVERIFY(m_app->waitForText(u"ارسال کد یکبار مصرف"_s));
        QTest::qWait(300);
        m_app->shootAll(u"recovery_step0"_s);
    }

    void unknownNumberStaysOnTheFirstStep()
    {
        QTRY_VERIFY(m_app->window()->activeFocusItem());
        m_app->typeText(u"09359998877"_s);
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(m_app->waitForText(u"شماره موبایل وارد شده وجود ندارد"_s));
        QTest::qWait(300); // the toast fades in
        m_app->screenshot(u"recovery_unknown_number_light_1400"_s);
        QVERIFY(!field(u"codeField"_s));
        QVERIFY(field(u"phoneField"_s)->isEnabled());
        QVERIFY(m_app->findText(u"ارسال کد یکبار مصرف"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->findText(u"شماره موبایل وارد شده وجود ندارد"_s), 5000);
    }

    void knownNumberGetsACodeAndANewPassword()
    {
        m_app->click(field(u"phoneField"_s));
        m_app->clearFocusedField();
        m_app->typeText(u"۰۹۱۲۰۰۰۰۰۰۰"_s);
        QVERIFY(m_app->clickText(u"ارسال کد یکبار مصرف"_s));

        // Step 1: the number is locked, the code field has the cursor.
        QVERIFY(m_app->waitForText(u"تایید"_s));
        QVERIFY(field(u"codeField"_s));
        QVERIFY(!field(u"phoneField"_s)->isEnabled());
        const QJsonObject sent = m_service.get(u"dev/recovery-code"_s);
        const QString code = sent.value("code"_L1).toString();
        QVERIFY2(!code.isEmpty(), "the service gave no recovery code");
        QTest::qWait(300);
        m_app->shootAll(u"recovery_step1"_s);

        m_app->typeText(code);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"fresh123"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"fresh123"_s);
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(m_app->waitForText(u"رمز عبور با موفقیت تغییر یافت. لطفا وارد حساب خود شوید"_s));
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QTest::qWait(300); // the toast fades in
        m_app->screenshot(u"recovery_done_light_1400"_s);
    }

    void theOldPasswordNoLongerWorksAndTheNewOneDoes()
    {
        const QJsonObject old = m_service.post(
            u"auth/login"_s, {{"username"_L1, u"09120000000"_s}, {"password"_L1, u"demo1234"_s}});
        QVERIFY(!old.contains("accessToken"_L1));
        QVERIFY(m_app->signIn(u"09120000000"_s, u"fresh123"_s));
        QTRY_COMPARE(UserBloc::instance().user().username, u"09120000000"_s);
    }
};

QTEST_MAIN(Recovery)
#include "tst_recovery.moc"
