/*
 * Drives the controllers behind sign-in, registration and password recovery, together with the
 * field checks and the digit validator they rely on, against a scripted server. A typical test
 * fills a controller through its setters, starts the submission, awaits its task, and then looks
 * at four places: the requests the server recorded, the stored token and user, the toast, and the
 * navigation signals of the router. These are process-wide apart from the server, so init puts
 * them back to a signed-out start before each test. Tests about double taps, cancelling or a
 * closed screen act between starting the task and awaiting it.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "screens/auth/auth_form.h"
#include "screens/auth/login_controller.h"
#include "screens/auth/recovery_controller.h"
#include "screens/auth/register_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/digits_validator.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Pulls the statically linked QML module into this program, so that
// digitsFieldNormalisesWhatIsTyped can import Tavirel.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {

// The texts are spelled out here instead of being read from the application, so a change to the
// wording a user sees fails a test.
const QString kEnterPhone = u"لطفا شماره موبایل را وارد نمایید"_s;
const QString kBadPhone = u"شماره موبایل نامعتبر می باشد"_s;
const QString kEnterPassword = u"لطفا رمز عبور را وارد نمایید"_s;
// The same length limit has two texts: this one at sign-in, the next one, which names the minimum,
// where a new password is chosen.
const QString kShortSignInPassword = u"رمز عبور کوتاه می باشد"_s;
const QString kShortNewPassword = u"رمز عبور باید حداقل ۵ کاراکتر داشته باشد"_s;
const QString kEnterRepeat = u"لطفا تکرار رمز عبور را وارد نمایید"_s;
const QString kRepeatDiffers = u"تکرار رمز با رمز عبور همخوانی ندارد"_s;
const QString kShortName = u"نام بسیار کوتاه است"_s;
const QString kShortLastName = u"نام خانوادگی بسیار کوتاه است"_s;
const QString kEnterCode = u"لطفا کد یکبار مصرف را وارد نمایید"_s;
const QString kWrongCodeLength = u"کد وارد شده اشتباه می باشد"_s;
const QString kUnknownNumber = u"شماره موبایل وارد شده وجود ندارد"_s;
const QString kWrongCode = u"کد یکبار مصرف اشتباه می باشد"_s;
// What a failure to reach the service shows: the communication failure, not a refusal.
const QString kNoAnswer =
    u"Error During Communication: خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجددا امتحان نمایید"_s;
// Nearly the same as kNoAnswer but not equal: one word near the end is spelled differently.
// kNoAnswer belongs to a dropped connection, this one to answers such as 500 and 503, so the two
// can't be merged.
const QString kServiceFailed =
    u"Error During Communication: خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجدد امتحان نمایید"_s;
const QString kPasswordChanged = u"رمز عبور با موفقیت تغییر یافت. لطفا وارد حساب خود شوید"_s;

// Toast messages are compared together with their colour, since the colour is what tells a failure
// from a success.
const QColor kFail = QColor::fromRgba(Toasts::kFailColor);
const QColor kSuccess = QColor::fromRgba(Toasts::kSuccessColor);

// Serves both as the user in the server's answer and as the expected value, so a comparison with
// it also covers the way through JSON and back.
User servedUser()
{
    return User{u"مریم"_s, u"کریمی"_s, u"09127778899"_s, Settings::defaults(), {}, {}, {}};
}

// The answer that sign-in and registration share. A test that finds "token-1" in the store knows
// the token was taken from here.
QJsonObject signedInAnswer()
{
    return QJsonObject{{"accessToken"_L1, u"token-1"_s}, {"user"_L1, servedUser().toJson()}};
}

// A connection closed without an answer.
FakeReply dropped()
{
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

// The 150 ms keep a request under way long enough for a test to tap again or destroy the screen
// before the answer comes.
FakeReply slow(FakeReply reply, int delayMs = 150)
{
    reply.delayMs = delayMs;
    return reply;
}

// A configuration that lets the router past the splash.
AppConfig loadedConfig()
{
    // Starts from the initial configuration and sets only what has to differ; without a loaded
    // configuration navigation would stop at the splash.
    AppConfig config = AppConfig::initial();
    config.buildNumber = 10;
    config.status = true;
    return config;
}

// Picks the controller in passwordLengthOnEveryScreen, where one table covers all three forms.
enum class Screen { Login, Register, Recovery };

} // namespace

// Test table columns are stored by meta type, so types used with addColumn and QFETCH are
// declared. The macro specialises a Qt template and therefore stands outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(FakeReply)

class TestAuthScreens : public QObject
{
    Q_OBJECT

private:
    // Holds the stored token and user for the whole run and is removed with the test object.
    QTemporaryDir m_home;
    // The server and both spies are made anew in init and deleted in cleanup, so their counts
    // cover one test or one data row.
    FakeServer *m_server = nullptr;
    QSignalSpy *m_goes = nullptr;
    QSignalSpy *m_pushes = nullptr;

    // Gives the target of the latest go, or an empty string when there was none. Pushes are
    // recorded separately and do not show here.
    QString wentTo() const
    {
        return m_goes->isEmpty() ? QString() : m_goes->last().first().value<ResolvedRoute>().location;
    }
    // The path must match exactly, so "auth/recovery" does not count requests to
    // "auth/recovery/confirm".
    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_server->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    // A toast that has gone may still hold its last message and colour, so showing() is part of
    // the condition.
    static bool toastShown(const QString &message, const QColor &color)
    {
        const Toasts &toasts = Toasts::instance();
        return toasts.showing() && toasts.message() == message && toasts.color() == color;
    }

    // A recovery screen that has reached its second step for 09123456789.
    std::unique_ptr<RecoveryController> recoveryAtStepOne()
    {
        // Gets there the way a user does, with a code request that succeeds, because the step
        // can't be set from outside. Steps count from 0, so the second one is step 1.
        auto recovery = std::make_unique<RecoveryController>();
        m_server->on("POST", u"auth/recovery"_s, QJsonObject{{"message"_L1, u"کد ارسال شد"_s}});
        recovery->setUsername(u"09123456789"_s);
        await(recovery->checkUsername());
        // The preparation leaves a success toast and a recorded request behind. Both are removed,
        // so that a test can state that it caused none itself.
        Toasts::instance().clear();
        m_server->clearRequests();
        return recovery;
    }

private slots:
    void initTestCase()
    {
        // Has to be set before initApp opens the store, or the tests would work on the real data
        // of the account they run under.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp()); // the service client, then the store, as at start-up
        // The application's UserBloc loads the user once, when first used; let that happen
        // here, away from the requests the tests count.
        FakeServer start;
        // The address must be in place before UserBloc is first used, because that use sends the
        // request. The answer 500 ends the load without a user.
        ApiClient::instance().setBaseUrl(start.baseUrl());
        start.on("GET", u"auth/user"_s, QJsonObject{}, 500);
        UserBloc::instance();
        // Waits for the load to end while its server still exists; the server is local to this
        // function and goes when it returns.
        QTRY_VERIFY(!UserBloc::instance().loading());
    }
    void init()
    {
        // Empties the store, so a token saved by an earlier sign-in is gone and an empty token
        // means that the test itself signed nobody in.
        await(db::clearApp());
        app_config::setApp(loadedConfig());
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        Toasts::instance().clear();
        // Ten minutes in milliseconds, 600000. With a normal display time a slow run could lose
        // the toast before it is compared.
        Toasts::instance().setDisplayTime(10 * 60 * 1000); // stays until the test looks
        Dialogs::instance().dismissAll();
        // UserBloc outlives the tests. Without this, a refused sign-in could find the user of an
        // earlier test where it expects the initial one.
        UserBloc::instance().updated(User::initial());
        // The spies come last, so navigation caused by the resets above is not counted as the
        // test's own.
        m_goes = new QSignalSpy(&Router::instance(), &Router::goRequested);
        m_pushes = new QSignalSpy(&Router::instance(), &Router::pushRequested);
    }
    void cleanup()
    {
        delete m_pushes;
        delete m_goes;
        delete m_server;
        Toasts::instance().clear();
        // backOnSignInAsksBeforeLeaving can end with a dialog still open; it is closed here,
        // before the next test looks for the current one.
        Dialogs::instance().dismissAll();
    }

    // --- The checks of the fields ---

    void phoneCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << kEnterPhone;
        // Blanks count as nothing typed, so the message asks for a number instead of calling it
        // invalid.
        QTest::newRow("spaces only") << u"   "_s << kEnterPhone;
        QTest::newRow("eleven digits from 0") << u"09123456789"_s << QString();
        QTest::newRow("ten digits from 9") << u"9123456789"_s << QString();
        QTest::newRow("Persian digits") << u"۰۹۱۲۳۴۵۶۷۸۹"_s << QString();
        QTest::newRow("Arabic-Indic digits") << u"٩١٢٣٤٥٦٧٨٩"_s << QString();
        // Length and first digit are checked together: eleven digits must start with 0 and ten
        // with 9. Ten digits from 0 are one short.
        QTest::newRow("ten digits from 0") << u"0912345678"_s << kBadPhone;
        QTest::newRow("eleven digits from 1") << u"19123456789"_s << kBadPhone;
        // Sent with its leading 0 it would have twelve digits.
        QTest::newRow("eleven digits from 9") << u"91234567890"_s << kBadPhone;
        QTest::newRow("too short") << u"0912"_s << kBadPhone;
        QTest::newRow("with a letter") << u"0912345678a"_s << kBadPhone;
    }
    void phoneCheck()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QCOMPARE(auth_form::phoneError(number), message);
    }

    // Both checks draw the line at five characters and differ only in the text for a short
    // password. Characters are counted, not bytes: five Persian digits take ten bytes in UTF-8 and
    // are still five.
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("newOne");
        QTest::newRow("empty") << QString() << kEnterPassword << kEnterPassword;
        QTest::newRow("four characters") << u"abcd"_s << kShortSignInPassword << kShortNewPassword;
        QTest::newRow("five characters") << u"abcde"_s << QString() << QString();
        QTest::newRow("five Persian digits") << u"۱۲۳۴۵"_s << QString() << QString();
    }
    void passwordChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, signIn);
        QFETCH(QString, newOne);
        QCOMPARE(auth_form::signInPasswordError(password), signIn);
        QCOMPARE(auth_form::newPasswordError(password), newOne);
    }

    // While the password is empty the repeat gets no message, whatever it holds, because the
    // password field already reports what is missing. After that an empty repeat is reported as
    // missing and an unequal one as different.
    void repeatCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::newRow("no password yet, no repeat") << QString() << QString() << QString();
        QTest::newRow("no password yet, some repeat") << QString() << u"abcde"_s << QString();
        QTest::newRow("repeat missing") << u"abcde"_s << QString() << kEnterRepeat;
        QTest::newRow("repeat differs") << u"abcde"_s << u"abcdf"_s << kRepeatDiffers;
        QTest::newRow("same") << u"abcde"_s << u"abcde"_s << QString();
        // Digits are brought to one script on both sides before the comparison, so changing the
        // keyboard between the two fields is not an error.
        QTest::newRow("same digits, other keyboard") << u"pass۱۲۳"_s << u"pass123"_s << QString();
    }
    void repeatCheck()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QCOMPARE(auth_form::repeatPasswordError(password, repeat), message);
    }

    // One text is put through three checks that need different lengths. Three characters are
    // enough for both names but one short for a code. Four is the lower limit of a code, not its
    // exact length: newPasswordOutcomes sends one of six.
    void nameAndCodeChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString() << kShortName << kShortLastName << kEnterCode;
        QTest::newRow("spaces only") << u"  "_s << kShortName << kShortLastName << kEnterCode;
        QTest::newRow("three digits") << u"123"_s << QString() << QString() << kWrongCodeLength;
        QTest::newRow("four digits") << u"1234"_s << QString() << QString() << QString();
        QTest::newRow("four Persian digits") << u"۱۲۳۴"_s << QString() << QString() << QString();
    }
    void nameAndCodeChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, lastName);
        QFETCH(QString, code);
        QCOMPARE(auth_form::nameError(text), name);
        QCOMPARE(auth_form::lastNameError(text), lastName);
        QCOMPARE(auth_form::codeError(text), code);
    }

    // --- Digit-only input ---

    void digitsValidator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("nothing") << QString() << true << QString();
        QTest::newRow("Latin digits") << u"0912"_s << true << u"0912"_s;
        QTest::newRow("Persian digits") << u"۰۹۱۲"_s << true << u"0912"_s;
        QTest::newRow("Arabic-Indic digits") << u"٠٩١٢"_s << true << u"0912"_s;
        // Each character is converted by itself, so one input may mix the three scripts and still
        // come out as 0912.
        QTest::newRow("mixed scripts") << u"0۹1٢"_s << true << u"0912"_s;
        QTest::newRow("a letter") << u"09a"_s << false << QString();
        QTest::newRow("a space") << u"09 12"_s << false << QString();
        QTest::newRow("a sign") << u"+98"_s << false << QString();
    }
    void digitsValidator()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        // validate() may rewrite its input, so the test hands it a copy and keeps the typed text
        // for the length check.
        DigitsValidator validator;
        QString input = typed;
        int pos = int(input.size());
        const QValidator::State state = validator.validate(input, pos);
        // Only Acceptable is told apart from the rest; whether a refused text counts as Invalid or
        // Intermediate is left open.
        QCOMPARE(state == QValidator::Acceptable, accepted);
        // One digit replaces one digit, so the length stays and the cursor must not move, also
        // when the text is refused.
        QCOMPARE(pos, int(typed.size()));
        // The kept text is defined only for accepted input; the table leaves it empty for the
        // others.
        if (accepted)
            QCOMPARE(input, kept);
    }

    // What a field with the validator ends up holding when digits of each script arrive.
    void digitsFieldNormalisesWhatIsTyped()
    {
        // Runs the validator inside a real TextInput, because the rewritten text matters only if
        // the field takes it over.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavirel\nTextInput { validator: DigitsValidator {} }",
                          QUrl());
        std::unique_ptr<QObject> input(component.create());
        QVERIFY2(input, qPrintable(component.errorString()));
        // insert() is a method of the QML item and is called by name. Text inserted this way
        // passes the validator of the field, as typing does.
        auto insert = [&](int at, const QString &text) {
            QVERIFY(QMetaObject::invokeMethod(input.get(), "insert", Q_ARG(int, at), Q_ARG(QString, text)));
        };
        insert(0, u"۰۹۱۲"_s);
        QCOMPARE(input->property("text").toString(), u"0912"_s);
        // Position 4 is the end of "0912", so the Arabic-Indic three becomes the fifth digit.
        insert(4, u"٣"_s);
        QCOMPARE(input->property("text").toString(), u"09123"_s);
        // The letter would make the whole text invalid. The field drops the insertion and keeps
        // the five digits, so its input remains acceptable.
        insert(5, u"x"_s);
        QCOMPARE(input->property("text").toString(), u"09123"_s);
        QVERIFY(input->property("acceptableInput").toBool());
    }

    // --- Sign-in ---

    void loginChecksBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("numberMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<int>("focused");
        // Both fields are wrong and both get a message, but the focus goes only to the first of
        // them in the order of the form.
        QTest::newRow("nothing typed")
            << QString() << QString() << kEnterPhone << kEnterPassword << int(LoginController::Username);
        QTest::newRow("bad number") << u"0912"_s << u"abcde"_s << kBadPhone << QString()
                                    << int(LoginController::Username);
        QTest::newRow("password of four") << u"09123456789"_s << u"abcd"_s << QString()
                                          << kShortSignInPassword << int(LoginController::Password);
    }
    // A failed check ends the submission before it reaches the network, so the form is not busy
    // afterwards and the server has recorded nothing.
    void loginChecksBeforeAnyRequest()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, numberMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(int, focused);
        LoginController login;
        QSignalSpy focus(&login, &LoginController::focusRequested);
        login.setUsername(number);
        login.setPassword(password);
        await(login.login());
        QCOMPARE(login.usernameError(), numberMessage);
        QCOMPARE(login.passwordError(), passwordMessage);
        // Exactly one focus request: a second would move the cursor on to a later field.
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toInt(), focused);
        QVERIFY(!login.busy());
        QVERIFY(m_server->requests().isEmpty());
    }

    // The checks run on submission only. The second one checks both fields anew, which clears the
    // message of the corrected number and leaves the one for the password still missing.
    void messagesStayUntilTheNextSubmission()
    {
        LoginController login;
        await(login.login());
        QCOMPARE(login.usernameError(), kEnterPhone);
        login.setUsername(u"09123456789"_s); // typing does not check
        QCOMPARE(login.usernameError(), kEnterPhone);
        await(login.login());
        QCOMPARE(login.usernameError(), QString());
        QCOMPARE(login.passwordError(), kEnterPassword);
    }

    // The service gets one form of the number, eleven Latin digits from 0: ten typed digits
    // 9123456789 are sent as 09123456789. In a password only the digits are converted; its letters
    // stay as typed.
    void loginSignsInAndOpensTheDashboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentNumber");
        QTest::addColumn<QString>("sentPassword");
        QTest::newRow("eleven digits") << u"09123456789"_s << u"abcde"_s << u"09123456789"_s << u"abcde"_s;
        QTest::newRow("ten digits from 9") << u"9123456789"_s << u"abcde"_s << u"09123456789"_s << u"abcde"_s;
        QTest::newRow("Persian digits")
            << u"۹۱۲۳۴۵۶۷۸۹"_s << u"رمز۱۲۳۴۵"_s << u"09123456789"_s << u"رمز12345"_s;
    }
    void loginSignsInAndOpensTheDashboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, sentNumber);
        QFETCH(QString, sentPassword);
        m_server->on("POST", u"auth/login"_s, signedInAnswer());
        LoginController login;
        login.setUsername(typed);
        login.setPassword(password);
        // Created after the setters, so it records only what the submission itself changes.
        QSignalSpy busy(&login, &LoginController::busyChanged);
        await(login.login());

        QCOMPARE(m_server->requests().size(), 1);
        const QJsonObject body = m_server->last().json();
        QCOMPARE(body.value("username"_L1).toString(), sentNumber);
        QCOMPARE(body.value("password"_L1).toString(), sentPassword);
        // A sign-in has to reach three places that must agree: the stored token, the user held by
        // UserBloc and the stored copy of that user.
        QCOMPARE(db::getUserToken(), u"token-1"_s);
        QCOMPARE(UserBloc::instance().user(), servedUser());
        QCOMPARE(db::getLocaleUser(), servedUser());
        QCOMPARE(busy.size(), 2); // set for the request, cleared after it
        QVERIFY(!login.busy());
        QCOMPARE(wentTo(), u"/dashboard"_s);
        QVERIFY(!Toasts::instance().showing());
    }

    void secondTapWhileSigningInSendsNothing()
    {
        m_server->on("POST", u"auth/login"_s, slow(FakeReply::json(signedInAnswer())));
        LoginController login;
        login.setUsername(u"09123456789"_s);
        login.setPassword(u"abcde"_s);
        // A QCoro task starts running when it is called and returns at its first suspension, so
        // the form is already busy here, before anything is awaited.
        auto first = login.login();
        QVERIFY(login.busy());
        auto second = login.login();
        login.onLoginTap();
        // The second call has nothing to wait for and can be awaited first, while the slow answer
        // to the first is still on its way.
        await(std::move(second));
        await(std::move(first));
        QCOMPARE(requestsTo(u"auth/login"_s), 1);
        // One request and one navigation: the ignored taps must not open the dashboard again
        // either.
        QCOMPARE(m_goes->size(), 1);
    }

    // A sign-in that hangs (or trickles) can be given up: the form is free again, nothing is
    // told, and the next try goes out.
    void aHangingSignInCanBeCancelled()
    {
        FakeReply hang;
        hang.hang = true;
        m_server->on("POST", u"auth/login"_s, hang);
        LoginController login;
        login.setUsername(u"09123456789"_s);
        login.setPassword(u"abcde"_s);
        auto signIn = login.login();
        QVERIFY(login.busy());
        // Waits until the request has reached the server, so that cancel() meets one that is
        // really under way.
        QVERIFY(m_server->waitForRequests(1));
        Toasts::instance().clear();
        login.cancel();
        // The server never answers, so this await can only end because cancelling completes the
        // task.
        await(std::move(signIn));
        QVERIFY(!login.busy());
        QVERIFY(!Toasts::instance().showing());
        QVERIFY(m_goes->isEmpty());

        // The same controller is used again with a working answer, which shows that cancelling
        // left nothing behind to block the next try.
        m_server->on("POST", u"auth/login"_s, FakeReply::json(signedInAnswer()));
        await(login.login());
        QCOMPARE(m_goes->size(), 1);
    }

    // The service explains a refusal in one of two shapes: a single message, or lists of texts by
    // field under "errors". Either way the user sees the service's own words.
    void failedSignInShowsTheServiceText_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("400 message") << FakeReply::json(QJsonObject{{"message"_L1, u"رمز اشتباه است"_s}}, 400)
                                     << u"رمز اشتباه است"_s;
        QTest::newRow("422 errors")
            << FakeReply::json(
                   QJsonObject{{"errors"_L1, QJsonObject{{"username"_L1, QJsonArray{u"نامعتبر"_s}}}}}, 422)
            << u"نامعتبر"_s;
    }
    void failedSignInShowsTheServiceText()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        m_server->on("POST", u"auth/login"_s, reply);
        LoginController login;
        login.setUsername(u"09123456789"_s);
        login.setPassword(u"abcde"_s);
        await(login.login());
        QVERIFY(toastShown(shown, kFail));
        QVERIFY(!login.busy());
        QVERIFY(m_goes->isEmpty());
        // A refusal must not touch the current user, which init had set to the initial one.
        QCOMPARE(UserBloc::instance().user(), User::initial());
        QCOMPARE(login.password(), u"abcde"_s); // kept for another try
    }

    void screenGoneDuringSignIn_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("service accepts") << true;
        QTest::newRow("service refuses") << false;
    }
    // The task is held by the test and outlives the controller. After the answer it may still
    // store the session but must not touch the screen: no navigation and no toast, whether the
    // service accepts or refuses.
    void screenGoneDuringSignIn()
    {
        QFETCH(bool, succeeds);
        m_server->on("POST", u"auth/login"_s,
                     slow(succeeds ? FakeReply::json(signedInAnswer())
                                   : FakeReply::json(QJsonObject{{"message"_L1, u"no"_s}}, 400)));
        auto login = std::make_unique<LoginController>();
        login->setUsername(u"09123456789"_s);
        login->setPassword(u"abcde"_s);
        auto task = login->login();
        // Destroys the controller while the answer is still held back by the 150 ms delay.
        login.reset();
        await(std::move(task));
        QVERIFY(m_goes->isEmpty());
        QVERIFY(!Toasts::instance().showing());
        // A stored token means a signed-in user, and UserBloc knows who it is.
        QCOMPARE(UserBloc::instance().user(), succeeds ? servedUser() : User::initial());
    }

    // The links between sign-in, registration and recovery go to the other screen and push
    // nothing.
    void loginLinks()
    {
        LoginController login;
        login.openRegister();
        QCOMPARE(wentTo(), u"/register"_s);
        login.openRecovery();
        QCOMPARE(wentTo(), u"/recovery"_s);
        QVERIFY(m_pushes->isEmpty());
    }

    void backOnSignInAsksBeforeLeaving_data()
    {
        QTest::addColumn<int>("answer"); // 1 yes, 0 no, -1 dismissed
        QTest::addColumn<bool>("leaves");
        QTest::newRow("yes") << 1 << true;
        QTest::newRow("no") << 0 << false;
        QTest::newRow("dismissed") << -1 << false;
    }
    void backOnSignInAsksBeforeLeaving()
    {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        LoginController login;
        QSignalSpy exits(&login, &LoginController::exitRequested);
        // The call runs up to the open dialog and waits there, so the dialog can be read as soon
        // as it returns.
        auto asking = login.askToExit();
        login.requestExit(); // a second back while asking opens no second dialog
        ConfirmDialogRequest *dialog = Dialogs::instance().current();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"میخواهید از اپلیکیشن خارج شوید؟"_s);
        QCOMPARE(dialog->positiveText(), u"بله"_s);
        QCOMPARE(dialog->negativeText(), u"خیر"_s);
        if (answer == 1)
            dialog->accept();
        else if (answer == 0)
            dialog->reject();
        else
            dialog->dismiss();
        await(std::move(asking));
        // No dialog is left after one answer, so the second request to leave did not queue another
        // behind the first.
        QCOMPARE(Dialogs::instance().current(), nullptr);
        QCOMPARE(exits.size(), leaves ? 1 : 0);
        QVERIFY(m_goes->isEmpty());
        // Refusing must also end the state in which further back presses are ignored; otherwise
        // the user could never leave after one "no".
        if (!leaves) { // the screen stays and asks again on the next back
            login.requestExit();
            QVERIFY(Dialogs::instance().current() != nullptr);
        }
    }

    // --- Registration ---

    void registerChecksBeforeAnyRequest_data()
    {
        QTest::addColumn<QStringList>("typed"); // name, last name, number, password, repeat
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("focused");
        // Everything is missing, yet the repeat has no message: it is silent as long as there is
        // no password to repeat. The focus goes to the name, the first field of the form.
        QTest::newRow("nothing typed")
            << QStringList{{}, {}, {}, {}, {}}
            << QStringList{kShortName, kShortLastName, kEnterPhone, kEnterPassword, QString()}
            << int(RegisterController::Name);
        QTest::newRow("password of four")
            << QStringList{u"علی"_s, u"رضایی"_s, u"09123456789"_s, u"abcd"_s, u"abcd"_s}
            << QStringList{{}, {}, {}, kShortNewPassword, {}} << int(RegisterController::Password);
        QTest::newRow("repeat missing")
            << QStringList{u"علی"_s, u"رضایی"_s, u"09123456789"_s, u"abcde"_s, {}}
            << QStringList{{}, {}, {}, {}, kEnterRepeat} << int(RegisterController::RepeatPassword);
        QTest::newRow("repeat differs")
            << QStringList{u"علی"_s, u"رضایی"_s, u"09123456789"_s, u"abcde"_s, u"abcdx"_s}
            << QStringList{{}, {}, {}, {}, kRepeatDiffers} << int(RegisterController::RepeatPassword);
        // A single space as last name counts as empty. The number has ten digits from 9 and
        // passes, so the last name is the only field reported.
        QTest::newRow("only the last name")
            << QStringList{u"علی"_s, u" "_s, u"9123456789"_s, u"abcde"_s, u"abcde"_s}
            << QStringList{{}, kShortLastName, {}, {}, {}} << int(RegisterController::LastName);
    }
    void registerChecksBeforeAnyRequest()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(int, focused);
        RegisterController form;
        QSignalSpy focus(&form, &RegisterController::focusRequested);
        form.setName(typed[0]);
        form.setLastName(typed[1]);
        form.setUsername(typed[2]);
        form.setPassword(typed[3]);
        form.setRepeatPassword(typed[4]);
        await(form.signup());
        // The five messages are compared as one list, so the test also fails when a correct field
        // gets a message.
        QCOMPARE((QStringList{form.nameError(), form.lastNameError(), form.usernameError(),
                              form.passwordError(), form.repeatPasswordError()}),
                 messages);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toInt(), focused);
        QVERIFY(m_server->requests().isEmpty());
    }

    // The name is sent without its surrounding spaces, and the ten Persian digits become
    // 09127778899. The second signup starts while the first is busy and must add no request.
    void registerSignsInAndOpensTheDashboard()
    {
        m_server->on("POST", u"auth/register"_s, signedInAnswer());
        RegisterController form;
        form.setName(u" مریم "_s);
        form.setLastName(u"کریمی"_s);
        form.setUsername(u"۹۱۲۷۷۷۸۸۹۹"_s);
        form.setPassword(u"abcde"_s);
        form.setRepeatPassword(u"abcde"_s);
        auto task = form.signup();
        auto second = form.signup();
        QVERIFY(form.busy());
        await(std::move(second));
        await(std::move(task));
        QCOMPARE(requestsTo(u"auth/register"_s), 1);
        const QJsonObject body = m_server->last().json();
        QCOMPARE(body.value("name"_L1).toString(), u"مریم"_s);
        QCOMPARE(body.value("lastName"_L1).toString(), u"کریمی"_s);
        QCOMPARE(body.value("username"_L1).toString(), u"09127778899"_s);
        QCOMPARE(body.value("password"_L1).toString(), u"abcde"_s);
        QCOMPARE(db::getUserToken(), u"token-1"_s);
        QCOMPARE(UserBloc::instance().user(), servedUser());
        QVERIFY(!form.busy());
        QCOMPARE(wentTo(), u"/dashboard"_s);
    }

    // A taken number is reported by the service, not by the form, so the message comes as a toast.
    // No token may be stored, or the next start would take the user for signed in.
    void failedRegistrationShowsTheServiceText()
    {
        m_server->on("POST", u"auth/register"_s,
                     QJsonObject{{"errors"_L1, QJsonObject{{"username"_L1, QJsonArray{u"قبلا ثبت شده"_s}}}}},
                     422);
        RegisterController form;
        form.setName(u"علی"_s);
        form.setLastName(u"رضایی"_s);
        form.setUsername(u"09123456789"_s);
        form.setPassword(u"abcde"_s);
        form.setRepeatPassword(u"abcde"_s);
        await(form.signup());
        QVERIFY(toastShown(u"قبلا ثبت شده"_s, kFail));
        QVERIFY(!form.busy());
        QVERIFY(m_goes->isEmpty());
        QCOMPARE(db::getUserToken(), QString());
    }

    // Leaving the form goes to sign-in, while the terms and privacy pages are pushed, which is why
    // they are looked up in the other spy.
    void registrationLinks()
    {
        RegisterController form;
        form.back();
        QCOMPARE(wentTo(), u"/login"_s);
        form.openTerms();
        QCOMPARE(m_pushes->last().first().value<ResolvedRoute>().location, u"/page/terms"_s);
        form.openPrivacy();
        QCOMPARE(m_pushes->last().first().value<ResolvedRoute>().location, u"/page/privacy"_s);
    }

    // --- Recovery ---

    void recoveryAsksForTheNumberFirst_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing typed") << QString() << kEnterPhone;
        QTest::newRow("bad number") << u"0912"_s << kBadPhone;
    }
    void recoveryAsksForTheNumberFirst()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        RecoveryController recovery;
        recovery.setUsername(number);
        // The tap returns no task to await. A failed check completes within the call, so its
        // result can be read directly after it.
        recovery.onSubmitTap();
        QCOMPARE(recovery.usernameError(), message);
        QCOMPARE(recovery.step(), 0);
        QVERIFY(!recovery.busy());
        QVERIFY(m_server->requests().isEmpty());
    }

    // Only a message with text moves on to the second step. A refusal, an empty message and an
    // answer without one all read as an unknown number, and the service's own text is not shown. A
    // failing service or a dropped connection keeps its communication text, so it is not mistaken
    // for a wrong number.
    void codeRequestOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QColor>("color");
        QTest::newRow("sent") << FakeReply::json(QJsonObject{{"message"_L1, u"کد ارسال شد"_s}}) << 1
                              << u"کد ارسال شد"_s << kSuccess;
        QTest::newRow("empty answer")
            << FakeReply::json(QJsonObject{{"message"_L1, QString()}}) << 0 << kUnknownNumber << kFail;
        QTest::newRow("unknown number")
            << FakeReply::json(
                   QJsonObject{{"errors"_L1, QJsonObject{{"username"_L1, QJsonArray{u"یافت نشد"_s}}}}}, 422)
            << 0 << kUnknownNumber << kFail;
        QTest::newRow("unknown number, 404")
            << FakeReply::json(QJsonObject{{"message"_L1, kUnknownNumber}}, 404) << 0 << kUnknownNumber
            << kFail;
        QTest::newRow("service failing")
            << FakeReply::json(QJsonObject{}, 500) << 0 << kServiceFailed << kFail;
        QTest::newRow("no answer") << dropped() << 0 << kNoAnswer << kFail;
        // A successful status alone is not enough: without the message key the answer is treated
        // like the one with an empty message.
        QTest::newRow("malformed answer")
            << FakeReply::json(QJsonObject{{"text"_L1, u"x"_s}}) << 0 << kUnknownNumber << kFail;
    }
    void codeRequestOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, step);
        QFETCH(QString, toast);
        QFETCH(QColor, color);
        m_server->on("POST", u"auth/recovery"_s, reply);
        RecoveryController recovery;
        QSignalSpy focus(&recovery, &RecoveryController::focusRequested);
        recovery.setUsername(u"۹۱۲۳۴۵۶۷۸۹"_s);
        auto task = recovery.checkUsername();
        QVERIFY(recovery.busy());
        await(std::move(task));
        // Recovery converts the digits but adds no leading 0, unlike sign-in, so ten typed digits
        // are sent as ten.
        QCOMPARE(m_server->last().json().value("username"_L1).toString(), u"9123456789"_s);
        QCOMPARE(recovery.step(), step);
        QVERIFY(toastShown(toast, color));
        QVERIFY(!recovery.busy());
        // One button serves both steps, so its text has to follow the step.
        QCOMPARE(recovery.buttonText(), step == 0 ? u"ارسال کد یکبار مصرف"_s : u"تایید"_s);
        if (step == 1) { // the code field is next
            QCOMPARE(focus.size(), 1);
            QCOMPARE(focus.first().first().toInt(), int(RecoveryController::Code));
        }
    }

    // The code was sent to this number, and the confirmation sends the number again with the code,
    // so it can't be changed once the second step is reached.
    void numberIsLockedOnceTheCodeIsSent()
    {
        auto recovery = recoveryAtStepOne();
        recovery->setUsername(u"09999999999"_s);
        QCOMPARE(recovery->username(), u"09123456789"_s);
        // The step never goes back, and asking again sends nothing.
        await(recovery->checkUsername());
        QCOMPARE(recovery->step(), 1);
        QVERIFY(m_server->requests().isEmpty());
    }

    // The number was settled in the first step, so only the code, the password and its repeat are
    // checked here, with the focus in that order.
    void newPasswordChecksBeforeAnyRequest_data()
    {
        QTest::addColumn<QStringList>("typed"); // code, password, repeat
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("focused");
        QTest::newRow("nothing typed")
            << QStringList{{}, {}, {}} << QStringList{kEnterCode, kEnterPassword, QString()}
            << int(RecoveryController::Code);
        QTest::newRow("code of three")
            << QStringList{u"123"_s, u"abcde"_s, u"abcde"_s} << QStringList{kWrongCodeLength, {}, {}}
            << int(RecoveryController::Code);
        QTest::newRow("password of four")
            << QStringList{u"1234"_s, u"abcd"_s, u"abcd"_s} << QStringList{{}, kShortNewPassword, {}}
            << int(RecoveryController::Password);
        QTest::newRow("repeat differs")
            << QStringList{u"1234"_s, u"abcde"_s, u"abcdf"_s} << QStringList{{}, {}, kRepeatDiffers}
            << int(RecoveryController::RepeatPassword);
    }
    void newPasswordChecksBeforeAnyRequest()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(int, focused);
        auto recovery = recoveryAtStepOne();
        QSignalSpy focus(recovery.get(), &RecoveryController::focusRequested);
        recovery->setCode(typed[0]);
        recovery->setPassword(typed[1]);
        recovery->setRepeatPassword(typed[2]);
        // The same tap that asks for a code in step 0 submits the new password in step 1.
        recovery->onSubmitTap();
        QCOMPARE(
            (QStringList{recovery->codeError(), recovery->passwordError(), recovery->repeatPasswordError()}),
            messages);
        QCOMPARE(recovery->usernameError(), QString());
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toInt(), focused);
        QVERIFY(!recovery->busy());
        QVERIFY(m_server->requests().isEmpty());
    }

    // A refusal comes either as status false in a successful answer or as a 400, and both mean a
    // wrong code to the user. A 503 says nothing about the code, so it gets the communication
    // text.
    void newPasswordOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("failure"); // the toast when the password was not changed
        QTest::newRow("accepted") << FakeReply::json(QJsonObject{{"status"_L1, true}}) << true << QString();
        QTest::newRow("refused") << FakeReply::json(QJsonObject{{"status"_L1, false}}) << false << kWrongCode;
        QTest::newRow("wrong code") << FakeReply::json(
                                           QJsonObject{{"message"_L1, u"کد بازیابی اشتباه است"_s}}, 400)
                                    << false << kWrongCode;
        QTest::newRow("service failing") << FakeReply::json(QJsonObject{}, 503) << false << kServiceFailed;
    }
    void newPasswordOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, changed);
        QFETCH(QString, failure);
        auto recovery = recoveryAtStepOne();
        m_server->on("POST", u"auth/recovery/confirm"_s, reply);
        // The code and the last character of the password are typed with Persian digits and must
        // arrive as 123456 and new-pass1.
        recovery->setCode(u"۱۲۳۴۵۶"_s);
        recovery->setPassword(u"new-pass۱"_s);
        recovery->setRepeatPassword(u"new-pass۱"_s);
        auto task = recovery->resetPassword();
        // The form is busy from the call above, so this tap must send nothing; the count below has
        // to stay at 1.
        recovery->onSubmitTap(); // a second tap while waiting
        await(std::move(task));
        QCOMPARE(requestsTo(u"auth/recovery/confirm"_s), 1);
        const QJsonObject body = m_server->last().json();
        QCOMPARE(body.value("username"_L1).toString(), u"09123456789"_s);
        QCOMPARE(body.value("code"_L1).toString(), u"123456"_s);
        QCOMPARE(body.value("password"_L1).toString(), u"new-pass1"_s);
        if (changed) {
            QVERIFY(toastShown(kPasswordChanged, kSuccess));
            // A changed password does not sign the user in; the way leads to the sign-in screen.
            QCOMPARE(wentTo(), u"/login"_s);
        } else {
            QVERIFY(toastShown(failure, kFail));
            // After a failure the form stays in the second step and is free again, so the user can
            // correct the code without asking for a new one.
            QVERIFY(!recovery->busy());
            QCOMPARE(recovery->step(), 1);
            QVERIFY(m_goes->isEmpty());
        }
    }

    // The answer is a success that would normally show its message. With the controller gone
    // before it arrives, no toast may appear.
    void screenGoneDuringRecovery()
    {
        m_server->on("POST", u"auth/recovery"_s, slow(FakeReply::json(QJsonObject{{"message"_L1, u"ok"_s}})));
        auto recovery = std::make_unique<RecoveryController>();
        recovery->setUsername(u"09123456789"_s);
        auto task = recovery->checkUsername();
        recovery.reset();
        await(std::move(task));
        QVERIFY(!Toasts::instance().showing());
    }

    // Both ways out lead to sign-in and each goes once, which gives two in all.
    void recoveryBackLeadsToSignIn()
    {
        RecoveryController recovery;
        recovery.back();
        QCOMPARE(wentTo(), u"/login"_s);
        recovery.openLogin();
        QCOMPARE(m_goes->size(), 2);
    }

    // --- Every screen ---

    // A password of four characters never reaches the service; one of five does.
    void passwordLengthOnEveryScreen_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        // Builds six rows, three screens with two passwords each. The names are formatted as
        // "sign-in, four", so a failing row tells the screen and the length.
        for (const auto &[screen, name] : {std::pair{Screen::Login, "sign-in"},
                                           {Screen::Register, "registration"},
                                           {Screen::Recovery, "recovery"}}) {
            QTest::addRow("%s, four", name) << screen << u"abcd"_s << false;
            QTest::addRow("%s, five", name) << screen << u"abcde"_s << true;
        }
    }
    void passwordLengthOnEveryScreen()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        // All three routes are scripted whichever screen is tested, so a password that is too
        // short is stopped by the form and not by a missing reply.
        m_server->on("POST", u"auth/login"_s, signedInAnswer());
        m_server->on("POST", u"auth/register"_s, signedInAnswer());
        m_server->on("POST", u"auth/recovery/confirm"_s, QJsonObject{{"status"_L1, true}});
        QString path;
        switch (screen) {
        case Screen::Login: {
            LoginController form;
            form.setUsername(u"09123456789"_s);
            form.setPassword(password);
            await(form.login());
            path = u"auth/login"_s;
            break;
        }
        case Screen::Register: {
            RegisterController form;
            form.setName(u"علی"_s);
            form.setLastName(u"رضایی"_s);
            form.setUsername(u"09123456789"_s);
            form.setPassword(password);
            form.setRepeatPassword(password);
            await(form.signup());
            path = u"auth/register"_s;
            break;
        }
        // Reaching the second step needs a request to auth/recovery, but only
        // auth/recovery/confirm is counted here, so the preparation can't disturb the result.
        case Screen::Recovery: {
            auto form = recoveryAtStepOne();
            form->setCode(u"1234"_s);
            form->setPassword(password);
            form->setRepeatPassword(password);
            await(form->resetPassword());
            path = u"auth/recovery/confirm"_s;
            break;
        }
        }
        // The five characters must cause exactly one request and the four none, the same limit
        // that passwordChecks tests on the functions themselves.
        QCOMPARE(requestsTo(path), sent ? 1 : 0);
    }
};

// The test with a real TextInput needs a GUI application, so the variant without one will not do
// here.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
