/*
 * Checks the account calls (sign-in, registration, recovery, sign-out, reading and updating the
 * user) against a fake HTTP server on this machine. A test registers the service's answer, awaits
 * the repository call and then looks at three things: the request that was recorded, the value or
 * exception that came out, and what the local store holds afterwards. The client, the store and
 * the event bus live for the whole run, so init() gives the client a new server, clears the store
 * and empties the bus before a test. Sign-out and update events finish through the event loop, so
 * their checks poll or process events first.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/auth_repository.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace db = database_service;
namespace repo = auth_repository;

namespace {

// Holds just name, last name and username, which the getUser rows show to be enough for a readable
// user.
QJsonObject userJson(const QString &username = u"09120000000"_s)
{
    return {{"name"_L1, u"سارا"_s}, {"lastName"_L1, u"احمدی"_s}, {"username"_L1, username}};
}

// Sign-in and registration put the user beside the token, while auth/user wraps it in "data".
QJsonObject signInAnswer(const QString &token)
{
    return {{"accessToken"_L1, token}, {"user"_L1, userJson()}};
}

// Must stay different from User::initial(); otherwise the sign-out checks would pass without
// anything being cleared.
User storedUser()
{
    return User{u"a"_s, u"b"_s, u"0912"_s, Settings::defaults(), {}, {}, {}};
}

// Shared between the running coroutine and the test that watches it, hence held by shared_ptr.
struct Outcome
{
    bool done = false;
    // Null when the update succeeded.
    std::exception_ptr failure;
};

// Runs updateUser and notes how it ended; the outcome outlives a test that gives up early.
QCoro::Task<> runUpdate(std::shared_ptr<Outcome> outcome, User user)
{
    try {
        co_await repo::updateUser(std::move(user));
    } catch (...) {
        // Keeps whatever was thrown, so the test can look at it later without awaiting the task.
        outcome->failure = std::current_exception();
    }
    // Set last and on both ways out: once done is true, failure has its final value.
    outcome->done = true;
}

} // namespace
// Needed by logout_data(), which carries whole replies as a column. It stands at global scope
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(FakeReply)

class TestAuthRepository : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    // Number of TestUpdatedEvent deliveries since init() last reset it.
    int m_testUpdated = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must precede initApp(), so that start-up finds the temporary data folder and not the
        // real one.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp()); // the service client, then the store, as at start-up
        // Subscribed once for the whole run, which is why the counter is reset before each test
        // instead of the subscription being made anew.
        eventBus().subscribe<TestUpdatedEvent>(this, [this] { ++m_testUpdated; });
    }

    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        await(db::clearApp());
        QCoreApplication::processEvents(); // drop bus events left by the previous test
        // Comes after the events are processed; the other way round, a late event of the previous
        // test would be counted in this one.
        m_testUpdated = 0;
    }
    void cleanup() { delete m_server; }

    // Two forms of the same input: phone has its digits made Latin and gets a leading zero where
    // it lacks one, digits is only made Latin.
    void numberForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("digits");
        QTest::newRow("ten digits beginning with 9 get their zero")
            << u"9123456789"_s << u"09123456789"_s << u"9123456789"_s;
        QTest::newRow("eleven digits beginning with 0 unchanged")
            << u"09123456789"_s << u"09123456789"_s << u"09123456789"_s;
        QTest::newRow("Persian digits with their zero")
            << u"۰۹۱۲۳۴۵۶۷۸۹"_s << u"09123456789"_s << u"09123456789"_s;
        QTest::newRow("Persian digits without a zero")
            << u"۹۱۲۳۴۵۶۷۸۹"_s << u"09123456789"_s << u"9123456789"_s;
        // Arabic-Indic digits are other characters than the Persian ones, even where they look
        // alike, so they need a row of their own.
        QTest::newRow("Arabic-Indic digits") << u"٠٩١٢٣٤٥٦٧٨٩"_s << u"09123456789"_s << u"09123456789"_s;
        // Empty input is no error: the phone form still puts its zero in front and gives "0",
        // while the digit form stays empty.
        QTest::newRow("empty") << QString() << u"0"_s << QString();
    }
    void numberForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, phone);
        QFETCH(QString, digits);
        QCOMPARE(repo::phoneForm(typed), phone);
        QCOMPARE(repo::digitForm(typed), digits);
    }

    // The username is sent in its phone form and the password in its digit form, so a password
    // never gains a zero.
    void loginSendsFormsAndStoresToken_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentUsername");
        QTest::addColumn<QString>("sentPassword");
        QTest::newRow("ten digits beginning with 9")
            << u"9123456789"_s << u"secret"_s << u"09123456789"_s << u"secret"_s;
        QTest::newRow("eleven digits beginning with 0")
            << u"09123456789"_s << u"12345"_s << u"09123456789"_s << u"12345"_s;
        // Letters stay as they are and only the digits change: ab۱۲۳۴۵ is sent as ab12345.
        QTest::newRow("password typed with Persian digits")
            << u"09123456789"_s << u"ab۱۲۳۴۵"_s << u"09123456789"_s << u"ab12345"_s;
    }
    void loginSendsFormsAndStoresToken()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, sentUsername);
        QFETCH(QString, sentPassword);
        m_server->on("POST", u"auth/login"_s, signInAnswer(u"tk-1"_s));

        const User user = await(repo::login(username, password));

        const RecordedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, u"auth/login"_s);
        QCOMPARE(request.json(), (QJsonObject{{"username"_L1, sentUsername}, {"password"_L1, sentPassword}}));
        // init() has emptied the store, so there is no token the sign-in request could carry.
        QVERIFY(!request.hasHeader("Authorization"));
        QCOMPARE(user, User::fromJson(userJson()));
        // The repository stores the token itself; the caller only receives the user.
        QCOMPARE(db::getUserToken(), u"tk-1"_s);
    }

    void registerSendsForms()
    {
        m_server->on("POST", u"auth/register"_s, signInAnswer(u"tk-2"_s));
        // Mixes both digit sets over the four arguments. The names are converted too, but only the
        // username gets the leading zero, from ten digits to eleven.
        const User user = await(repo::registerUser(u"سارا ۲"_s, u"احمدی٣"_s, u"۹۱۲۳۴۵۶۷۸۹"_s, u"pass۱۲۳"_s));
        QCOMPARE(m_server->last().path, u"auth/register"_s);
        QCOMPARE(m_server->last().json(), (QJsonObject{{"name"_L1, u"سارا 2"_s},
                                                       {"lastName"_L1, u"احمدی3"_s},
                                                       {"username"_L1, u"09123456789"_s},
                                                       {"password"_L1, u"pass123"_s}}));
        QCOMPARE(user, User::fromJson(userJson()));
        QCOMPARE(db::getUserToken(), u"tk-2"_s);
    }

    // The token is kept as soon as it arrives; what is wrong after it does not undo that.
    void signInTokenHandling_data()
    {
        // Every row ends in a TypeError; what differs is whether the token is in the store
        // afterwards.
        QTest::addColumn<bool>("viaRegister");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("storedToken");
        // The name is a number, so the token can be read but the user cannot.
        const QJsonObject badUser{{"name"_L1, 1}, {"lastName"_L1, u"b"_s}, {"username"_L1, u"c"_s}};
        // Runs the same four answers through both ways of signing in, as both must treat the token
        // alike.
        for (const bool viaRegister : {false, true}) {
            const char *prefix = viaRegister ? "register: " : "login: ";
            QTest::addRow("%smalformed user keeps the token", prefix)
                << viaRegister << QJsonObject{{"accessToken"_L1, u"tk"_s}, {"user"_L1, badUser}} << u"tk"_s;
            QTest::addRow("%smissing user keeps the token", prefix)
                << viaRegister << QJsonObject{{"accessToken"_L1, u"tk"_s}} << u"tk"_s;
            // A readable user does not help here: without a token the call fails and the store
            // stays empty.
            QTest::addRow("%smissing token stores nothing", prefix)
                << viaRegister << QJsonObject{{"user"_L1, userJson()}} << QString();
            QTest::addRow("%stoken of the wrong type stores nothing", prefix)
                << viaRegister << QJsonObject{{"accessToken"_L1, 5}, {"user"_L1, userJson()}} << QString();
        }
    }
    void signInTokenHandling()
    {
        QFETCH(bool, viaRegister);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, storedToken);
        m_server->on("POST", viaRegister ? u"auth/register"_s : u"auth/login"_s, answer);
        if (viaRegister)
            awaitFailure<TypeError>(repo::registerUser(u"a"_s, u"b"_s, u"9123456789"_s, u"12345"_s));
        else
            awaitFailure<TypeError>(repo::login(u"9123456789"_s, u"12345"_s));
        // Shows the order inside the call: the token is written before the user is read. Reading
        // the user first would leave the store empty in the malformed and missing user rows.
        QCOMPARE(db::getUserToken(), storedToken);
    }

    void rejectedSignInStoresNothing()
    {
        m_server->on("POST", u"auth/login"_s,
                     QJsonObject{{"errors"_L1, QJsonObject{{"username"_L1, QJsonArray{u"wrong"_s}}}}}, 422);
        const auto error =
            awaitFailure<UnProcessableEntityException>(repo::login(u"09123456789"_s, u"12345"_s));
        // The text comes from the errors list of the 422 answer.
        QCOMPARE(error.toString(), u"wrong"_s);
        QCOMPARE(db::getUserToken(), QString());
    }

    // The token stored by login() must be picked up by the very next request, with nothing handed
    // over by the caller.
    void nextRequestCarriesTheNewToken()
    {
        m_server->on("POST", u"auth/login"_s, signInAnswer(u"fresh"_s));
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, userJson()}});
        await(repo::login(u"09123456789"_s, u"12345"_s));
        await(repo::getUser());
        QCOMPARE(m_server->last().header("Authorization"), QByteArray("Bearer fresh"));
    }

    // Recovery uses the digit form, unlike sign-in: 9123456789 is sent as it is, where login()
    // would send 09123456789.
    void recovery_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ten digits beginning with 9 get no zero") << u"9123456789"_s << u"9123456789"_s;
        QTest::newRow("eleven digits unchanged") << u"09123456789"_s << u"09123456789"_s;
        QTest::newRow("Persian digits made Latin") << u"۰۹۱۲۳۴۵۶۷۸۹"_s << u"09123456789"_s;
    }
    void recovery()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        m_server->on("POST", u"auth/recovery"_s, QJsonObject{{"message"_L1, u"کد ارسال شد"_s}});
        // The result is the service's own message, passed on unchanged.
        QCOMPARE(await(repo::recovery(typed)), u"کد ارسال شد"_s);
        QCOMPARE(m_server->last().path, u"auth/recovery"_s);
        QCOMPARE(m_server->last().json(), (QJsonObject{{"username"_L1, sent}}));
    }

    // The message is required, so a 200 answer without it is a failure and not an empty text.
    void recoveryWithoutMessageFails()
    {
        m_server->on("POST", u"auth/recovery"_s, QJsonObject{});
        awaitFailure<TypeError>(repo::recovery(u"09123456789"_s));
    }

    void recoveryConfirm_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("result");
        QTest::newRow("accepted") << QJsonValue(true) << false << true;
        // A refusal by the service is an ordinary result, false, and not an exception.
        QTest::newRow("refused") << QJsonValue(false) << false << false;
        // Text is not converted: "true" in quotes fails with TypeError just as a missing status
        // does.
        QTest::newRow("status as text") << QJsonValue(u"true"_s) << true << false;
        // Undefined marks the row in which the key is left out of the answer altogether.
        QTest::newRow("no status") << QJsonValue(QJsonValue::Undefined) << true << false;
    }
    void recoveryConfirm()
    {
        QFETCH(QJsonValue, status);
        QFETCH(bool, fails);
        QFETCH(bool, result);
        QJsonObject answer;
        if (!status.isUndefined())
            answer.insert("status"_L1, status);
        m_server->on("POST", u"auth/recovery/confirm"_s, answer);

        // All three arguments have their digits made Latin, and the username gets no zero, as in
        // recovery().
        auto task = repo::recoveryConfirm(u"۹۱۲۳۴۵۶۷۸۹"_s, u"۱۲۳۴"_s, u"new۵۶۷۸۹"_s);
        if (fails)
            awaitFailure<TypeError>(std::move(task));
        else
            QCOMPARE(await(std::move(task)), result);
        // Checked for the failing rows as well, since the request is the same whatever the answer.
        QCOMPARE(m_server->last().json(), (QJsonObject{{"username"_L1, u"9123456789"_s},
                                                       {"code"_L1, u"1234"_s},
                                                       {"password"_L1, u"new56789"_s}}));
    }

    // However the service answers, sign-out is complete locally and the old token goes along.
    void logout_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<FakeReply>("reply");
        // Stands for a service that takes the request and closes the connection without answering.
        FakeReply dropped;
        dropped.dropConnection = true;
        QTest::newRow("accepted") << u"old"_s << FakeReply::json(QJsonObject{});
        QTest::newRow("token already rejected") << u"old"_s << FakeReply::json(QJsonObject{}, 401);
        QTest::newRow("server error") << u"old"_s << FakeReply::json(QJsonObject{}, 500);
        QTest::newRow("connection dropped") << u"old"_s << dropped;
        // With no token stored the request still goes out, only without an Authorization header.
        QTest::newRow("nobody signed in") << QString() << FakeReply::json(QJsonObject{}, 401);
    }
    void logout()
    {
        QFETCH(QString, token);
        QFETCH(FakeReply, reply);
        db::setUserToken(token);
        // Together with the open count this fills the store, so the checks below can see that all
        // of it was cleared, even when the token column is empty.
        db::putLocaleUser(storedUser());
        db::addAppOpenCount();
        m_server->on("GET", u"auth/logout"_s, reply);
        // Created before logout(), or it could miss the signal that the request has finished.
        QSignalSpy handled(&ApiClient::instance().network(), &QNetworkAccessManager::finished);

        // Must return normally in every row, including the server error and the dropped
        // connection: a failed request does not reach the caller.
        await(repo::logout());
        // Signed out locally as soon as logout() has returned.
        QCOMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
        QCOMPARE(db::getAppOpenCount(), 0);

        // logout() can return before the request has reached the server, so last() must not be
        // read earlier.
        QVERIFY(m_server->waitForRequests(1));
        const RecordedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, u"auth/logout"_s);
        // The store is already empty here, so a Bearer header proves that the old token was taken
        // along before the clearing.
        if (token.isEmpty())
            QVERIFY(!request.hasHeader("Authorization"));
        else
            QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        // The answer nobody awaits is handled before the next test stores anything.
        QTRY_COMPARE(handled.size(), 1);
    }

    // Only a user object under "data" is accepted. The other rows change one thing each: no
    // wrapper, a list in its place, a list as the whole answer, a user without username.
    void getUser_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("user under data")
            << QByteArray(R"({"data":{"name":"a","lastName":"b","username":"0912"}})") << true;
        QTest::newRow("no data") << QByteArray(R"({"name":"a","lastName":"b","username":"0912"})") << false;
        QTest::newRow("data is a list") << QByteArray(R"({"data":[]})") << false;
        QTest::newRow("answer is a list") << QByteArray(R"([])") << false;
        QTest::newRow("user without username")
            << QByteArray(R"({"data":{"name":"a","lastName":"b"}})") << false;
    }
    void getUser()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        FakeReply reply;
        reply.body = answer;
        m_server->on("GET", u"auth/user"_s, reply);
        db::setUserToken(u"tk"_s);
        if (ok) {
            const User user = await(repo::getUser());
            // The fields missing from the answer stay unset, so a user with three fields is
            // complete.
            QCOMPARE(user, (User{u"a"_s, u"b"_s, u"0912"_s, {}, {}, {}, {}}));
        } else {
            awaitFailure<TypeError>(repo::getUser());
        }
        // Applies to both branches: a malformed answer does not change what was asked for.
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(m_server->last().path, u"auth/user"_s);
        QCOMPARE(m_server->last().header("Authorization"), QByteArray("Bearer tk"));
    }

    void rejectedTokenSignsOutLocally()
    {
        db::setUserToken(u"expired"_s);
        db::putLocaleUser(storedUser());
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"message"_L1, u"Unauthenticated."_s}}, 401);
        // The caller still gets the exception with the service's text; the local sign-out comes in
        // addition to it.
        const auto error = awaitFailure<UnauthorisedException>(repo::getUser());
        QCOMPARE(error.toString(), u"Unauthenticated."_s);
        // Polls, since the sign-out is not part of the awaited call and may run a little later.
        QTRY_COMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
    }

    void updateUserSendsTheWholeUser()
    {
        // Username and national code are both written in Persian digits, so the test can show that
        // only the first is converted.
        User user{u"سارا"_s, u"احمدی"_s, u"۰۹۱۲۳۴۵۶۷۸۹"_s, Settings::defaults(), {}, u"۰۰۱۲"_s, {}};
        user.settings->algorithm = Algorithm{3, 24, 72, std::nullopt, std::nullopt};
        user.settings->themeMode = u"dark"_s;
        QJsonObject served = userJson(u"09123456789"_s);
        // The served user has the chosen settings but no national code, so it differs from the one
        // sent and the last check can tell the two apart.
        served.insert("settings"_L1, user.settings->toJson());
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, served}});

        const User answer = await(repo::updateUser(user));

        // Built from the user's own JSON, so a field added to User later is expected in the
        // request without a change here.
        QJsonObject expected = user.toJson();
        expected.insert("username"_L1, u"09123456789"_s); // only the username is made Latin
        const RecordedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, u"auth/user"_s);
        QCOMPARE(request.json(), expected);
        // An unset field is sent as null and not left out.
        QCOMPARE(request.json().value("email"_L1), QJsonValue(QJsonValue::Null));
        QCOMPARE(request.json().value("nationalCode"_L1), QJsonValue(u"۰۰۱۲"_s));
        // Fails when the number of fields changes, a reminder that the whole user is sent, unset
        // fields included.
        QCOMPARE(request.json().keys().size(), 7);
        // What is returned is the user as the service answered it, not a copy of the argument.
        QCOMPARE(answer, User::fromJson(served));
    }

    // The events column counts the announcements after the answer. It follows the status and not
    // the outcome of the call: the malformed 200 row fails and still expects one.
    void updateUserTellsListsOnlyAfterSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("events");
        QTest::newRow("accepted") << 200
                                  << QByteArray(R"({"data":{"name":"a","lastName":"b","username":"0"}})")
                                  << false << 1;
        // The service has saved the settings even though its answer cannot be read.
        QTest::newRow("accepted, malformed user") << 200 << QByteArray(R"({"data":{}})") << true << 1;
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"no"})") << true << 0;
        QTest::newRow("server error") << 500 << QByteArray("{}") << true << 0;
    }
    void updateUserTellsListsOnlyAfterSuccess()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        QFETCH(int, events);
        FakeReply reply;
        reply.status = status;
        reply.body = answer;
        reply.delayMs = 1000; // a window in which the request is out and unanswered
        m_server->on("POST", u"auth/user"_s, reply);

        const auto outcome = std::make_shared<Outcome>();
        // Starts the update without awaiting it, so the test can look at the state while the
        // request is still unanswered.
        auto task = runUpdate(outcome, storedUser());
        QVERIFY(m_server->waitForRequests(1));
        // Delivers anything already waiting on the bus. Without this, an event published too early
        // would stay unseen and the zero below would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        QCOMPARE(m_testUpdated, 0);
        // The poll has to last longer than the delay of 1000 ms set above, which Qt Test's usual
        // limit of five seconds does.
        QTRY_VERIFY(outcome->done);
        QCOMPARE(bool(outcome->failure), fails);
        // The update can be done while its event is still waiting for the event loop, so events
        // are processed before counting.
        QCoreApplication::processEvents();
        QCOMPARE(m_testUpdated, events);
    }

    // The count matters only for rows that succeed; the failing ones carry 0 as a filler.
    void getUserPackages_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        // The ids are 2 and then 1, so a result sorted by id would not pass.
        QTest::newRow("objects in order")
            << QByteArray(R"({"data":[{"id":2,"title":"b"},{"id":1,"title":"a"}]})") << true << 2;
        QTest::newRow("empty") << QByteArray(R"({"data":[]})") << true << 0;
        // One bad item refuses the whole list; it is not skipped to return the rest.
        QTest::newRow("an item that is no object") << QByteArray(R"({"data":[{"id":1},3]})") << false << 0;
        QTest::newRow("no data") << QByteArray(R"({})") << false << 0;
    }
    void getUserPackages()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(int, count);
        FakeReply reply;
        reply.body = answer;
        m_server->on("GET", u"auth/products"_s, reply);
        if (!ok) {
            awaitFailure<TypeError>(repo::getUserPackages());
            return;
        }
        const QList<QJsonObject> packages = await(repo::getUserPackages());
        QCOMPARE(m_server->last().path, u"auth/products"_s);
        // The expected objects are read from the same bytes the server sent, so each package must
        // come through with its fields untouched.
        const QJsonArray data = QJsonDocument::fromJson(answer).object().value("data"_L1).toArray();
        // Compared before the loop: on a wrong size the test ends here, and at(i) is not called
        // beyond the end of the list.
        QCOMPARE(packages.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(packages.at(i), data.at(i).toObject());
    }
};

// Needs no display, since only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
