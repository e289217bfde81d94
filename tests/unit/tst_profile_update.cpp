/*
 * Checks the profile form from its text rules to the saved record, using the functions in
 * profile_form directly and ProfileUpdateController against a FakeServer. One server serves the
 * whole run, so init() restores its POST answer, the signed-in user and the request log before a
 * test. Saves are judged from both ends: by the bodies the server recorded, and by what UserBloc
 * and the local store hold afterwards. Delayed answers open a window in which a test can tap
 * again, close the screen or change a preference while the save is under way.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "screens/account/profile_update_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The starting user. Its light theme and 30000 timer differ from the dark mode and 45000 set
// later, so a check can tell an old setting from a new one.
User sara()
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->themeMode = u"light"_s;
    user.settings->testTimer = 30000;
    return user;
}

// Wraps the user in "data" as the service does. A delay holds the answer back so that a test can
// act while the request is open.
FakeReply answer(const User &user, int delayMs = 0)
{
    FakeReply reply = FakeReply::json(QJsonObject{{"data"_L1, user.toJson()}});
    reply.delayMs = delayMs;
    return reply;
}

} // namespace

class TestProfileUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;

    UserBloc &bloc() { return UserBloc::instance(); }
    // Bodies of the recorded profile POSTs, oldest first. Preference changes such as
    // toggleDarkMode() post to the same address, so they are counted here together with saves from
    // the form.
    QList<QJsonObject> saves() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_server->requests())
            if (request.method == "POST" && request.path == "auth/user"_L1)
                bodies << request.json();
        return bodies;
    }

private slots:
    void initTestCase()
    {
        // Has to be set before initApp(), so that the local store is created in the temporary
        // directory.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, sara().toJson()}});
        database_service::setUserToken(u"t"_s);
        // The startup load has to end first, or its answer could replace the user that init()
        // publishes.
        QTRY_VERIFY(!bloc().loading());
        // Toasts stay long enough for a test to poll for a refusal message without missing it.
        Toasts::instance().setDisplayTime(60000);
    }
    void init()
    {
        Toasts::instance().clear();
        // Undoes a delayed or refusing answer registered by the test before.
        m_server->on("POST", u"auth/user"_s, answer(sara()));
        bloc().updated(sara());
        QTRY_COMPARE(bloc().user(), sara());
        // Publishing a user or a preference change from an earlier test may leave a save running.
        // The log is cleared after that has ended, so that saves() starts at zero.
        QTRY_VERIFY(!bloc().sending());
        m_server->clearRequests();
    }

    // An empty message means that the text is accepted; otherwise it is the exact error shown
    // under the field.
    void validators_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        using F = ProfileUpdateController;
        const QString noName = u"نام بسیار کوتاه است"_s;
        const QString noLastName = u"نام خانوادگی بسیار کوتاه است"_s;
        const QString noMobile = u"لطفا شماره موبایل را وارد نمایید"_s;
        const QString badMobile = u"شماره موبایل نامعتبر می باشد"_s;
        const QString badEmail = u"آدرس ایمیل اشتباه می باشد"_s;
        const QString badCode = u"کد ملی اشتباه می باشد"_s;
        QTest::newRow("name empty") << int(F::Name) << QString() << noName;
        // Names are measured without surrounding spaces, so two spaces count as empty. One letter
        // is already enough, although the message speaks of a name that is too short.
        QTest::newRow("name spaces") << int(F::Name) << u"  "_s << noName;
        QTest::newRow("name one letter") << int(F::Name) << u"ن"_s << QString();
        QTest::newRow("last name empty") << int(F::LastName) << QString() << noLastName;
        QTest::newRow("last name one letter") << int(F::LastName) << u"ر"_s << QString();
        QTest::newRow("mobile empty") << int(F::Username) << QString() << noMobile;
        QTest::newRow("mobile") << int(F::Username) << u"09123456789"_s << QString();
        QTest::newRow("mobile persian digits") << int(F::Username) << u"۰۹۱۲۳۴۵۶۷۸۹"_s << QString();
        // Two lengths pass: 11 digits starting with 0, or 10 digits without it. The row with
        // 91234567890 has 11 digits but starts with 9, so it is refused.
        QTest::newRow("mobile without 0") << int(F::Username) << u"9123456789"_s << QString();
        QTest::newRow("mobile short") << int(F::Username) << u"0912345"_s << badMobile;
        QTest::newRow("mobile 11 starting with 9") << int(F::Username) << u"91234567890"_s << badMobile;
        QTest::newRow("email empty") << int(F::Email) << QString() << QString();
        QTest::newRow("email shortest") << int(F::Email) << u"a@b.c"_s << QString();
        QTest::newRow("email no dot") << int(F::Email) << u"sara@mail"_s << badEmail;
        QTest::newRow("email two ats") << int(F::Email) << u"sa@ra@mail.ir"_s << badEmail;
        QTest::newRow("email space") << int(F::Email) << u"sa ra@mail.ir"_s << badEmail;
        QTest::newRow("code empty") << int(F::NationalCode) << QString() << QString();
        QTest::newRow("code 10 digits") << int(F::NationalCode) << u"0920000000"_s << QString();
        // An optional code needs exactly ten digits, Persian or Latin. No check digit is computed,
        // so ten ones pass.
        QTest::newRow("code any 10 digits") << int(F::NationalCode) << u"1111111111"_s << QString();
        QTest::newRow("code persian digits") << int(F::NationalCode) << u"۰۹۲۰۰۰۰۰۰۰"_s << QString();
        QTest::newRow("code 9 digits") << int(F::NationalCode) << u"092000000"_s << badCode;
        QTest::newRow("code 11 digits") << int(F::NationalCode) << u"09200000000"_s << badCode;
        QTest::newRow("code letters") << int(F::NationalCode) << u"09200000ab"_s << badCode;
    }
    void validators()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        using namespace profile_form;
        // The field number indexes this array, so its order has to match the enum from Name to
        // NationalCode. The functions also need one common signature, or std::array cannot deduce
        // its element type.
        const QString actual = std::array{validatorName, validatorLastName, validatorUsername, validatorEmail,
                                          validatorNationalCode}[field](text);
        QCOMPARE(actual, message);
    }

    // Fields start from the signed-in user; an absent e-mail or code stays absent unless its field
    // is touched, and numbers go out in Latin digits.
    void recordFromTheForm()
    {
        ProfileUpdateController controller;
        QCOMPARE(controller.name(), u"سارا"_s);
        QCOMPARE(controller.username(), u"09121112233"_s);
        QCOMPARE(controller.email(), QString());
        QCOMPARE(controller.nationalCode(), QString());

        // Both touched flags are off. The name loses its outer spaces, and the mobile number
        // ۹۱۲۰۰۰۰۰۰۰ is turned into Latin digits and given its leading zero: 09120000000.
        profile_form::Fields fields{u" نیما "_s, u"کریمی"_s, u"۹۱۲۰۰۰۰۰۰۰"_s, {}, {}, false, false};
        User built = profile_form::buildRecord(sara(), fields);
        QCOMPARE(built.name, u"نیما"_s);
        QCOMPARE(built.username, u"09120000000"_s);
        QVERIFY(!built.email && !built.nationalCode);
        // Settings are not part of the form; they are carried over from the user passed in.
        QCOMPARE(built.settings, sara().settings);

        // Once touched, an empty e-mail field gives a present but empty value instead of an absent
        // one.
        fields.emailTouched = true;
        fields.nationalCode = u"۰۹۲۰۰۰۰۰۰۰"_s;
        fields.nationalCodeTouched = true;
        built = profile_form::buildRecord(sara(), fields);
        QCOMPARE(built.email, QString());
        QCOMPARE(built.nationalCode, u"0920000000"_s);

        // The flag matters when the user had no e-mail. Here there is an old one, so the empty
        // field replaces it even though the flag is off.
        User withEmail = sara();
        withEmail.email = u"old@mail.ir"_s;
        fields.emailTouched = false;
        QCOMPARE(profile_form::buildRecord(withEmail, fields).email, QString()); // emptied on purpose
    }

    void invalidFormSendsNothing()
    {
        ProfileUpdateController controller;
        QSignalSpy focus(&controller, &ProfileUpdateController::focusRequested);
        controller.setEmail(u"sara@mail"_s);
        controller.setNationalCode(u"123"_s);
        await(controller.save());
        QCOMPARE(controller.emailError(), u"آدرس ایمیل اشتباه می باشد"_s);
        QCOMPARE(controller.nationalCodeError(), u"کد ملی اشتباه می باشد"_s);
        // Both fields show their error, but focus is requested once, for the first failing field
        // in form order: the e-mail comes before the national code.
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().at(0).toInt(), int(ProfileUpdateController::Email));
        QCOMPARE(saves().size(), 0);
    }

    void saveReachesTheUserAndTheStore()
    {
        User saved = sara();
        saved.name = u"نیما"_s;
        saved.email = u"nima@mail.ir"_s;
        // The 150 ms delay keeps the first save open while the second tap is made.
        m_server->on("POST", u"auth/user"_s, answer(saved, 150));
        ProfileUpdateController controller;
        QSignalSpy done(&controller, &ProfileUpdateController::saved);
        controller.setName(u"نیما"_s);
        controller.setEmail(u"nima@mail.ir"_s);
        controller.onUpdateTap();
        controller.onUpdateTap(); // a second tap while saving sends nothing more
        // Busy is on as soon as the tap returns, which is what lets the second tap be ignored.
        QVERIFY(controller.busy());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(saves().size(), 1);
        QCOMPARE(saves().first().value("name"_L1).toString(), u"نیما"_s);
        QCOMPARE(saves().first().value("email"_L1).toString(), u"nima@mail.ir"_s);
        // The untouched code has to be sent as an explicit null: isNull() is false for a key that
        // is missing from the object.
        QVERIFY(saves().first().value("nationalCode"_L1).isNull());
        QCOMPARE(bloc().user().name, u"نیما"_s);
        // Read without further waiting: once saved() has been signalled, UserBloc, the store and
        // the busy flag have to be up to date.
        QCOMPARE(database_service::getLocaleUser().email, u"nima@mail.ir"_s);
        QVERIFY(!controller.busy());
    }

    // The screen was closed while the service saved: the answer still reaches the user state and
    // the store, so the next preference change does not send the old profile back.
    void saveOutlivesTheScreen()
    {
        User saved = sara();
        saved.lastName = u"کریمی"_s;
        m_server->on("POST", u"auth/user"_s, answer(saved, 300));
        // Held by a plain pointer because the test deletes it in the middle of the save.
        auto *controller = new ProfileUpdateController;
        controller->setLastName(u"کریمی"_s);
        controller->onUpdateTap();
        // The request has to reach the server before the controller is deleted. The 300 ms delay
        // then leaves the answer to arrive with no screen left.
        QTRY_COMPARE(saves().size(), 1);
        delete controller;
        QTRY_COMPARE(bloc().user().lastName, u"کریمی"_s);
        QCOMPARE(database_service::getLocaleUser().lastName, u"کریمی"_s);

        // A preference change posts the whole user, so its body shows which profile UserBloc now
        // holds.
        bloc().toggleDarkMode();
        QTRY_COMPARE(saves().size(), 2);
        QCOMPARE(saves().last().value("lastName"_L1).toString(), u"کریمی"_s);
    }

    // Preferences changed after the screen opened, or while the save was under way, are kept.
    void saveKeepsPreferencesChangedMeanwhile()
    {
        ProfileUpdateController controller;
        bloc().testTimerUpdated(45000); // after the screen opened
        // The timer change has its own save. It is waited for and removed from the log, so the
        // next POST counted is the form's.
        QTRY_VERIFY(!bloc().sending());
        m_server->clearRequests();

        User saved = sara(); // the service's copy, with the settings it last had
        saved.name = u"نیما"_s;
        m_server->on("POST", u"auth/user"_s, answer(saved, 300));
        controller.setName(u"نیما"_s);
        controller.onUpdateTap();
        QTRY_COMPARE(saves().size(), 1);
        // The settings sent are those UserBloc holds at the time of the save, not the 30000 that
        // applied when the controller was created.
        QCOMPARE(saves().first().value("settings"_L1).toObject().value("testTimer"_L1).toInt(), 45000);
        bloc().toggleDarkMode(); // while the save is on its way
        QTRY_VERIFY(!controller.busy());
        QCOMPARE(bloc().user().name, u"نیما"_s);
        // The answer carries light mode and 30000, the settings of sara(). Neither may overwrite
        // the newer dark mode and 45000; the name is what is taken from it.
        QVERIFY(bloc().isDarkMode());
        QCOMPARE(bloc().user().settings->testTimer, 45000);
        QVERIFY(database_service::getLocaleUser().settings->isDarkMode());
    }

    void refusedSaveKeepsTheForm()
    {
        m_server->on(
            "POST", u"auth/user"_s,
            FakeReply::json(QJsonObject{{"message"_L1, u"این شماره موبایل قبلا ثبت شده است"_s}}, 422));
        ProfileUpdateController controller;
        QSignalSpy done(&controller, &ProfileUpdateController::saved);
        controller.setUsername(u"09120000001"_s);
        controller.onUpdateTap();
        // The service's own message has to appear in the toast; a partial match leaves room for
        // text around it.
        QTRY_VERIFY(Toasts::instance().property("message").toString().contains(u"قبلا ثبت شده"_s));
        QTRY_VERIFY(!controller.busy());
        QCOMPARE(done.size(), 0);
        // The typed number stays in the form for another try, while the signed-in user keeps the
        // old one.
        QCOMPARE(controller.username(), u"09120000001"_s);
        QCOMPARE(bloc().user().username, u"09121112233"_s);
    }
};

QTEST_MAIN(TestProfileUpdate)
#include "tst_profile_update.moc"
