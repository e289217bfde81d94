// Profile editing of the demo student against the local service: the fields start with the
// account's values, a wrong e-mail and national code are refused under their fields, a valid
// change is saved, and after a restart the application still has it.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "services/database_service.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives one application and one account through slots that Qt Test runs in the order they are
// declared, and that order matters. The editor opened in the first test stays open: the refusal
// test types into it, and the saving test replaces the refused values it left there. The saved
// change is then looked for in the running user state, in the local store and, after a restart, in
// a newly opened editor.
class ProfileEdit : public Journey
{
    Q_OBJECT

private:
    // Polls for up to 8 seconds and keeps the last lookup in item, so a timeout returns null and
    // callers must check for it.
    QQuickItem *waitNamed(const QString &name) const
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = m_app->findNamed(name)) != nullptr; }, 8000);
        return item;
    }
    // A field that never appears reads as an empty string, so comparing it with a non-empty value
    // fails instead of dereferencing null.
    QString fieldText(const QString &name) const
    {
        QQuickItem *field = waitNamed(name);
        return field ? field->property("text").toString() : QString();
    }
    // Clears the field before typing, so the text replaces the old value. A failed QVERIFY here
    // leaves only this helper; the calling test runs on.
    void typeInto(const QString &field, const QString &text)
    {
        QQuickItem *item = waitNamed(field);
        QVERIFY(item);
        m_app->click(item);
        m_app->clearFocusedField();
        m_app->typeText(text);
    }
    // Returns a bool so that the caller's own QVERIFY stops the test when the editor does not
    // open.
    bool openEditor()
    {
        Router::instance().push(u"/settings/profile"_s);
        return m_app->waitForScreen(u"ProfileUpdateScreen"_s) && waitNamed(u"nameField"_s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void fieldsStartWithTheAccount()
    {
        QVERIFY(openEditor());
        QTRY_COMPARE(fieldText(u"nameField"_s), u"سارا"_s);
        QCOMPARE(fieldText(u"lastNameField"_s), u"احمدی"_s);
        QCOMPARE(fieldText(u"phoneField"_s), u"09120000000"_s);
        QCOMPARE(fieldText(u"emailField"_s), u"sara.demo@example.com"_s);
        QCOMPARE(fieldText(u"nationalCodeField"_s), QString());
        QTest::qWait(300);
        m_app->shootAll(u"profile_edit"_s, {600, 1000, 1400});
    }

    void wrongValuesAreRefused()
    {
        typeInto(u"emailField"_s, u"sara@mail"_s);
        // Digits only: letters do not get in; Persian digits arrive as Latin ones.
        typeInto(u"nationalCodeField"_s, u"۱۲۳ab"_s);
        // The 123 left here is also the wrong national code that saving must refuse below.
        QCOMPARE(fieldText(u"nationalCodeField"_s), u"123"_s);
        QVERIFY(m_app->clickText(u"ذخیره"_s));
        QVERIFY(m_app->waitForText(u"آدرس ایمیل اشتباه می باشد"_s));
        QVERIFY(m_app->waitForText(u"کد ملی اشتباه می باشد"_s));
        QCOMPARE(m_app->currentScreenName(), u"ProfileUpdateScreen"_s);
        // The mobile field takes no more than 11 digits.
        typeInto(u"phoneField"_s, u"091200000001234"_s);
        // Of the 15 digits typed the first 11 remain, which is the account's own number, so the
        // later save leaves the mobile unchanged.
        QCOMPARE(fieldText(u"phoneField"_s), u"09120000000"_s);
        QTest::qWait(300);
        m_app->shootAll(u"profile_edit_refused"_s, {600, 1400});
    }

    void validChangeIsSavedAndKept()
    {
        typeInto(u"nameField"_s, u"سارا"_s);
        typeInto(u"lastNameField"_s, u"کریمی"_s);
        typeInto(u"emailField"_s, u"sara.karimi@example.com"_s);
        typeInto(u"nationalCodeField"_s, u"۰۹۲۰۰۰۰۰۰۰"_s);
        QVERIFY(m_app->clickText(u"ذخیره"_s));
        // Leaving the editor is the sign that the save was accepted; a refusal keeps this screen
        // open.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentScreenName() != u"ProfileUpdateScreen"_s, 10000);
        QTRY_COMPARE(UserBloc::instance().user().lastName, u"کریمی"_s);
        QCOMPARE(database_service::getLocaleUser().nationalCode, u"0920000000"_s);

        m_app->restart();
        // Reaching the home screen without signing in again shows that the session outlived the
        // restart too.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentScreenName() == u"HomeScreen"_s, 20000);
        QTRY_COMPARE(UserBloc::instance().user().email, u"sara.karimi@example.com"_s);
        QVERIFY(openEditor());
        QTRY_COMPARE(fieldText(u"lastNameField"_s), u"کریمی"_s);
        QCOMPARE(fieldText(u"emailField"_s), u"sara.karimi@example.com"_s);
        QCOMPARE(fieldText(u"nationalCodeField"_s), u"0920000000"_s);
    }
};

QTEST_MAIN(ProfileEdit)
#include "tst_profile_edit.moc"
