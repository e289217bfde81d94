/*
 * Checks how UserBloc keeps the student's record in step between its state, the local store and
 * the service, using a real store in a temporary directory and a scripted server. Most tests begin
 * with signedIn() or newBloc(), add an event, and then compare the state, the published states,
 * the stored user and the bodies sent. The watched backend passes calls on to the standard one and
 * notes them in a log, which makes the order of storing, publishing and sending visible. Counters
 * show when loads and sends have settled, and cleanup() relies on them before deleting anything.
 * The last tests turn to the shared instance, with QML and the theme attached to it.
 */
#include "app/app_setup.h"
#include "app/theme.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <functional>
#include <memory>

// The QML module is linked in statically, so its plugin has to be imported by name. Without this
// the "import Tavirel" in the QML test would not find the module.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {

// A signed-in user whose every preference differs from the defaults.
User customUser()
{
    Settings s;
    s.themeMode = u"dark"_s;
    s.fontSize = 18;
    s.fontWeight = 5;
    s.lineHeight = 2.0;
    s.wordSpace = 0.5;
    s.letterSpacing = 0.25;
    s.testTimer = 30000;
    // The first number is the count of groups; the values after it fill up to four places, with
    // nullopt in those not used. This method has 3 groups and the values 24 and 72.
    s.algorithm = Algorithm{3, 24, 72, std::nullopt, std::nullopt};
    s.random = true;
    s.plan = true;
    s.userMode = u"plan"_s;
    s.planAlgorithm = Algorithm{4, 12, 24, 48, std::nullopt};
    return User{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, s, u"s@example.com"_s, {}, {}};
}

// A signed-in user with the default preferences.
User plainUser()
{
    return User{u"علی"_s, u"رضایی"_s, u"09124445566"_s, Settings::defaults(), {}, {}, {}};
}

// The user the service answers with.
User servedUser()
{
    User user{u"مریم"_s, u"کریمی"_s, u"09127778899"_s, Settings::defaults(), {}, {}, {}};
    // A size of 21 differs from the default 15 and from customUser()'s 18, so a test can tell
    // whose settings it is looking at.
    user.settings->fontSize = 21;
    return user;
}

// Returns a changed copy. A user without settings first gets the defaults, which is also what the
// controller is expected to do: a size of 18 on such a user gives the defaults with that one field
// changed.
User withSettings(User user, const std::function<void(Settings &)> &change)
{
    Settings s = user.settings.value_or(Settings::defaults());
    change(s);
    user.settings = s;
    return user;
}

// Wraps the user in the "data" object in which the service sends its answers.
QJsonObject dataOf(const User &user)
{
    return {{"data"_L1, user.toJson()}};
}

using Change = std::function<void(Settings &)>;

} // namespace

// Lets the data tables hold these types as columns. The macro has to stand outside any namespace,
// which is why it comes after the unnamed one is closed.
Q_DECLARE_METATYPE(UserEvent)
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::optional<Algorithm>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestUserBloc : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    // Owned by the test. newBloc() replaces it and cleanup() deletes it; the shared instance used
    // by the last tests is never kept here.
    UserBloc *m_bloc = nullptr;
    QStringList m_log;            // the effects, in the order they happened
    QList<UserState> m_published; // every published state
    bool m_failStore = false;     // the next writes to the store throw
    bool m_diskFull = false;      // the next writes to the store do not reach the file
    int m_sendsStarted = 0;
    int m_loadsSettled = 0; // user loads whose answer (or failure) has been handed back
    int m_sendsSettled = 0; // sends whose answer (or failure) has been handed back
    int m_mostInFlight = 0; // the most sends that were in flight at once

    QCoro::Task<User> settle(QCoro::Task<User> send)
    {
        // The caller has already counted this send as started, so the difference includes it. Two
        // overlapping sends would give 2; tests that expect sends one after another compare the
        // maximum with 1.
        m_mostInFlight = std::max(m_mostInFlight, m_sendsStarted - m_sendsSettled);
        try {
            User answer = co_await std::move(send);
            ++m_sendsSettled;
            co_return answer;
        } catch (...) {
            ++m_sendsSettled;
            // The failure is counted and then passed on unchanged, so the controller reacts to it
            // as it would without the wrapper.
            throw;
        }
    }

    // Does for the start-up load what settle() does for sends. Its own counter lets a test wait
    // for an answer that the controller is expected to ignore, which would otherwise leave no
    // trace to wait for.
    QCoro::Task<User> settleLoad(QCoro::Task<User> load)
    {
        try {
            User user = co_await std::move(load);
            ++m_loadsSettled;
            co_return user;
        } catch (...) {
            ++m_loadsSettled;
            throw;
        }
    }

    // The real endpoints and store, each step noted in m_log before it runs.
    UserBloc::Backend watchedBackend()
    {
        const UserBloc::Backend real = UserBloc::Backend::standard();
        // The functions are given by position: load, send, sign-out, store. Their order has to
        // match the fields of Backend. Each one copies the real function it stands before.
        return {
            [this, f = real.getUser] {
                m_log << u"getUser"_s;
                return settleLoad(f());
            },
            [this, f = real.updateUser](User user) {
                m_log << u"send"_s;
                ++m_sendsStarted;
                return settle(f(std::move(user)));
            },
            [this, f = real.logout] {
                m_log << u"logout"_s;
                return f();
            },
            [this, f = real.putLocaleUser](const User &user) {
                // Noted before the write is tried, so a "store" in the log means an attempt and
                // not a success.
                m_log << u"store"_s;
                if (m_failStore)
                    throw TypeError(u"store refused"_s);
                // The real write runs in either case and only its result is turned into false.
                // This plays a store that has taken the user but could not get it to the file,
                // unlike m_failStore, which refuses before anything is written.
                return f(user) && !m_diskFull;
            },
        };
    }

    UserBloc *newBloc(UserBloc::Backend backend)
    {
        // Deletes the controller of an earlier call, so references to it are no longer valid. On
        // the first call the pointer is null and the delete does nothing.
        delete m_bloc;
        m_bloc = new UserBloc(std::move(backend), this);
        // Connected straight after construction, ahead of any listener a test adds. A publish is
        // therefore logged before such a listener can react to it.
        connect(m_bloc, &UserBloc::stateChanged, this, [this](const UserState &state) {
            m_log << u"publish"_s;
            m_published << state;
        });
        return m_bloc;
    }

    // A controller showing `user` (stored and published), with the log cleared.
    UserBloc &signedIn(const User &user)
    {
        newBloc(watchedBackend());
        // updated() stores and publishes before it returns, so the log can be cleared on the next
        // line without waiting. What the log holds afterwards comes from the test's own events.
        m_bloc->updated(user);
        m_log.clear();
        m_published.clear();
        return *m_bloc;
    }

    // Gives the bodies of the user updates in order of arrival. Loads and the sign-out request are
    // left out.
    QList<QJsonObject> sentUsers() const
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
        QVERIFY(m_home.isValid());
        // Has to be set before initApp() opens the store, so that the tests write to the temporary
        // directory and not to the real one.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp()); // the service client, then the store, as at start-up
    }

    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // Both the load and the send answer with servedUser() unless a test replaces the reply. It
        // differs from the users shown, so an answer that was taken over is easy to notice.
        m_server->on("GET", u"auth/user"_s, dataOf(servedUser()));
        m_server->on("POST", u"auth/user"_s, dataOf(servedUser()));
        m_server->on("GET", u"auth/logout"_s, QJsonObject{});
        // The store is shared by all the tests. Emptying it removes the user, the token and the
        // open count, and startedWithoutTokenAsksNothing() relies on this when it counts from 0 to
        // 1.
        await(db::clearApp());
        m_failStore = false;
        m_diskFull = false;
        // The counters can go back to zero because cleanup() has waited for the sends of the test
        // before.
        m_sendsStarted = 0;
        m_loadsSettled = 0;
        m_sendsSettled = 0;
        m_mostInFlight = 0;
        m_log.clear();
        m_published.clear();
    }

    void cleanup()
    {
        // Sends nobody waited for must not settle in the next test.
        QVERIFY(QTest::qWaitFor([this] { return m_sendsSettled == m_sendsStarted; }));
        // The controller goes before the server it talks to, and after its sends have settled.
        delete m_bloc;
        m_bloc = nullptr;
        delete m_server;
        m_server = nullptr;
        // Handles what is still queued after the deletions, so that it does not run inside the
        // next test.
        QCoreApplication::processEvents();
    }

    void derivedValues_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("planActivated");
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("timer");
        QTest::addColumn<std::optional<Algorithm>>("algorithm"); // absent: the server's
        QTest::addColumn<QString>("algorithmType");
        QTest::addColumn<QString>("algorithmText");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<double>("wordSpace");
        QTest::addColumn<double>("letterSpacing");

        // An empty value here means "whatever the configuration holds"; derivedValues() fills it
        // in from app_config when it compares.
        const std::optional<Algorithm> server;
        // This row and the next two differ in how the preferences are missing: the empty user, a
        // user without settings, and settings with no field set. All three have to read as the
        // same defaults.
        QTest::newRow("empty user") << User::initial() << false << u"normal"_s << false << false << 60000
                                    << server << u"leitner"_s << u"لایتنر"_s << 15 << 1.708 << 0.05 << 0.0;
        QTest::newRow("user without settings")
            << User{u"a"_s, u"b"_s, u"c"_s, {}, {}, {}, {}} << false << u"normal"_s << false << false << 60000
            << server << u"leitner"_s << u"لایتنر"_s << 15 << 1.708 << 0.05 << 0.0;
        QTest::newRow("settings with nothing set")
            << User{u"a"_s, u"b"_s, u"c"_s, Settings{}, {}, {}, {}} << false << u"normal"_s << false << false
            << 60000 << server << u"leitner"_s << u"لایتنر"_s << 15 << 1.708 << 0.05 << 0.0;
        QTest::newRow("every preference set")
            << customUser() << true << u"plan"_s << true << true << 30000
            << std::optional(Algorithm{3, 24, 72, std::nullopt, std::nullopt}) << u"custom"_s << u"سفارشی"_s
            << 18 << 2.0 << 0.5 << 0.25;
        // The comparison is case-sensitive, so "Dark" with a capital counts as light.
        QTest::newRow("theme other than dark is light")
            << withSettings(plainUser(), [](Settings &s) { s.themeMode = u"Dark"_s; }) << false << u"normal"_s
            << false << false << 60000 << server << u"leitner"_s << u"لایتنر"_s << 15 << 1.708 << 0.05 << 0.0;
    }
    void derivedValues()
    {
        QFETCH(User, user);
        QFETCH(bool, dark);
        QFETCH(QString, mode);
        QFETCH(bool, planActivated);
        QFETCH(bool, random);
        QFETCH(int, timer);
        QFETCH(std::optional<Algorithm>, algorithm);
        QFETCH(QString, algorithmType);
        QFETCH(QString, algorithmText);
        QFETCH(int, fontSize);
        QFETCH(double, lineHeight);
        QFETCH(double, wordSpace);
        QFETCH(double, letterSpacing);

        // The state is built directly. Its derived values come from the user and the
        // configuration, so no controller, store or server takes part.
        const UserState state{user, false};
        QCOMPARE(state.getSettings(), user.settings.value_or(Settings::defaults()));
        QCOMPARE(state.isDarkMode(), dark);
        QCOMPARE(state.getUserMode(), mode);
        QCOMPARE(state.isPlanMode(), mode == "plan"_L1);
        QCOMPARE(state.isPlanActivated(), planActivated);
        QCOMPARE(state.getTestRandom(), random);
        QCOMPARE(state.getTestTimer(), timer);
        QCOMPARE(state.getAlgorithm(), algorithm.value_or(app_config::app().algorithm));
        QCOMPARE(state.getAlgorithmType(), algorithmType);
        QCOMPARE(state.getAlgorithmTypeText(), algorithmText);
        QCOMPARE(state.getFullName(), user.name + u' ' + user.lastName);
        QCOMPARE(state.getFontSize(), fontSize);
        QCOMPARE(state.getLineHeight(), lineHeight);
        QCOMPARE(state.getWordSpace(), wordSpace);
        QCOMPARE(state.getLetterSpacing(), letterSpacing);
    }

    void leitnerMethodFollowsTheServerConfiguration()
    {
        // The configuration is global to the program, so it is kept here and put back at the end
        // for the tests that follow.
        const AppConfig before = app_config::app();
        const UserState leitner{plainUser(), false};
        const UserState custom{customUser(), false};
        QCOMPARE(leitner.getAlgorithm(), (Algorithm{5, 48, 96, 216, 336})); // before any load

        AppConfig loaded = before;
        loaded.algorithm = Algorithm{7, 1, 2, 3, 4};
        app_config::setApp(loaded);
        // The state was made before the configuration changed, yet it returns the new method. The
        // value is looked up at the time of the call and not copied into the state.
        QCOMPARE(leitner.getAlgorithm(), (Algorithm{7, 1, 2, 3, 4}));
        // A method of the student's own is not touched by the server's configuration.
        QCOMPARE(custom.getAlgorithm(), *customUser().settings->algorithm);
        app_config::setApp(before);
    }

    void initialStateIgnoresTheStore()
    {
        // The stored user is there to be ignored: a new controller begins with the empty user and
        // loading set, whatever the store holds.
        db::putLocaleUser(customUser());
        UserBloc bloc(UserBloc::Backend::standard());
        QCOMPARE(bloc.state(), (UserState{User::initial(), true}));
        QCOMPARE(bloc.isDarkMode(), false);
        QVERIFY(m_server->requests().isEmpty()); // nothing happens before `started`
    }

    // started: loading shown, user fetched, stored and published; on failure only loading ends.
    void started_data()
    {
        QTest::addColumn<bool>("showingUser"); // a user is already shown when it starts
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("storeCleared"); // a rejected token signs out locally
        FakeReply dropped;
        dropped.dropConnection = true;
        // Runs each reply twice, once on a new controller and once with a user already on screen,
        // since the two differ in what is published first.
        for (const bool showing : {false, true}) {
            const char *when = showing ? "while a user is shown" : "at start";
            QTest::addRow("loaded %s", when)
                << showing << FakeReply::json(dataOf(servedUser())) << true << false;
            QTest::addRow("token rejected %s", when)
                << showing << FakeReply::json(QJsonObject{{"message"_L1, u"no"_s}}, 401) << false << true;
            QTest::addRow("server error %s", when)
                << showing << FakeReply::json(QJsonObject{}, 500) << false << false;
            QTest::addRow("no answer %s", when) << showing << dropped << false << false;
            // The name is a number where text is expected. The request itself succeeds, but the
            // answer cannot be read as a user and has to count as a failed load.
            QTest::addRow("malformed user %s", when)
                << showing << FakeReply::json(QJsonObject{{"data"_L1, QJsonObject{{"name"_L1, 1}}}}) << false
                << false;
        }
    }
    void started()
    {
        QFETCH(bool, showingUser);
        QFETCH(FakeReply, reply);
        QFETCH(bool, loaded);
        QFETCH(bool, storeCleared);
        m_server->on("GET", u"auth/user"_s, reply);
        db::setUserToken(u"tk"_s);
        // signedIn() also stores its user, so the stored record compared later is customUser() in
        // one case and the empty user in the other.
        UserBloc &bloc = showingUser ? signedIn(customUser()) : *newBloc(watchedBackend());
        const User shown = bloc.user();
        const User stored = db::getLocaleUser();

        bloc.started();
        QTRY_VERIFY(!bloc.loading());

        QList<UserState> expected;
        if (showingUser)
            expected << UserState{shown, true}; // the initial state is already {empty user, loading}
        // The failure too is published, to end the loading, with the user that was on screen. This
        // holds even for a 401, which empties the store but leaves the state's user in place.
        expected << UserState{loaded ? servedUser() : shown, false};
        QCOMPARE(m_published, expected);
        // (The network layer itself may repeat a GET once when the connection drops.)
        QVERIFY(!m_server->requests().isEmpty());
        // The loop accepts a repeated GET but nothing else: a failed load must not lead to a send,
        // and each request has to carry the stored token.
        for (const RecordedRequest &request : m_server->requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.path, u"auth/user"_s);
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tk"));
        }
        if (loaded) {
            // The fetched user is stored before it is published. With a user on screen, one more
            // publish comes first, which shows the loading.
            QStringList order{u"getUser"_s, u"store"_s, u"publish"_s};
            if (showingUser)
                order.prepend(u"publish"_s);
            QCOMPARE(m_log, order);
            QCOMPARE(db::getLocaleUser(), servedUser());
        } else if (storeCleared) {
            // The rejected token is removed asynchronously and may still be there when loading has
            // ended, so its removal is awaited.
            QTRY_COMPARE(db::getUserToken(), QString());
            QCOMPARE(db::getLocaleUser(), User::initial());
        } else {
            QCOMPARE(db::getLocaleUser(), stored);
            QCOMPARE(db::getUserToken(), u"tk"_s);
        }
    }

    // Signed out (no token), nothing is asked: the answer could only be a refusal, and what the
    // store keeps for a signed-out user (the intro was seen) stays.
    void startedWithoutTokenAsksNothing()
    {
        // Puts something into the store that belongs to no user; the check at the end shows that
        // starting without a token does not empty it.
        db::addAppOpenCount();
        UserBloc &bloc = *newBloc(watchedBackend());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        QCOMPARE(m_published, (QList<UserState>{{User::initial(), false}}));
        // Gives an unwanted request the time to arrive before the list is checked.
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(db::getAppOpenCount(), 1);
    }

    void updatedStoresAndPublishesOnly()
    {
        // Uses newBloc() because signedIn() would already have published a user and cleared the
        // log.
        newBloc(watchedBackend());
        m_bloc->updated(customUser());
        QCOMPARE(m_log, (QStringList{u"store"_s, u"publish"_s}));
        QCOMPARE(m_published, (QList<UserState>{{customUser(), false}}));
        QCOMPARE(db::getLocaleUser(), customUser());
        // The same user again is no new state.
        m_bloc->updated(customUser());
        // The count stays at 1 because an equal state is not published again.
        QCOMPARE(m_published.size(), 1);
    }

    void synced_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << FakeReply::json(dataOf(servedUser())) << true;
        QTest::newRow("refused") << FakeReply::json(QJsonObject{{"message"_L1, u"no"_s}}, 422) << false;
        QTest::newRow("server error") << FakeReply::json(QJsonObject{}, 500) << false;
        // The answer is valid JSON, but "data" is an array and not an object, so it must be
        // treated as a failed sync.
        QTest::newRow("malformed answer") << FakeReply::json(QJsonObject{{"data"_L1, QJsonArray{}}}) << false;
    }
    void synced()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, accepted);
        m_server->on("POST", u"auth/user"_s, reply);
        UserBloc &bloc = signedIn(customUser());

        bloc.synced();
        QTRY_COMPARE(m_sendsSettled, 1);
        // The whole user is sent, not just the fields that changed.
        QCOMPARE(sentUsers(), (QList<QJsonObject>{customUser().toJson()}));
        if (accepted) {
            QCOMPARE(bloc.user(), servedUser());
            // Unlike the sends that follow a preference, a sync takes over the answer: it is
            // stored and then published.
            QCOMPARE(m_log, (QStringList{u"send"_s, u"store"_s, u"publish"_s}));
            QCOMPARE(m_published, (QList<UserState>{{servedUser(), false}}));
            QCOMPARE(db::getLocaleUser(), servedUser());
        } else {
            // A failed sync leaves just the send in the log, with nothing stored or published, so
            // the user before it remains everywhere.
            QCOMPARE(m_log, (QStringList{u"send"_s}));
            QVERIFY(m_published.isEmpty());
            QCOMPARE(db::getLocaleUser(), customUser());
        }
    }
    void logoutSignsOut()
    {
        db::setUserToken(u"old"_s);
        UserBloc &bloc = signedIn(customUser());
        QSignalSpy finished(&bloc, &UserBloc::logoutFinished);
        bloc.logout();
        QTRY_COMPARE(bloc.state(), (UserState{User::initial(), false}));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        // The user stays on screen, marked as loading, while the sign-out runs; the empty user
        // follows when it is done.
        QCOMPARE(m_published, (QList<UserState>{{customUser(), true}, {User::initial(), false}}));
        // There is no "store" entry, since the sign-out empties the store itself and does not
        // write an empty user through the usual path.
        QCOMPARE(m_log, (QStringList{u"publish"_s, u"logout"_s, u"publish"_s}));
        QCOMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->last().path, u"auth/logout"_s);
        // The request carries the old token although the store no longer has it, so the token must
        // be read before the store is emptied.
        QCOMPARE(m_server->last().header("Authorization"), QByteArray("Bearer old"));
    }

    void failedLogoutKeepsTheUser()
    {
        db::setUserToken(u"old"_s);
        UserBloc::Backend backend = watchedBackend();
        backend.logout = []() -> QCoro::Task<bool> {
            throw FetchDataException(u"x"_s);
            // Never reached, but the keyword makes the lambda a coroutine. The exception is then
            // held in the task and thrown when the controller awaits it, not at the call itself.
            co_return false;
        };
        newBloc(std::move(backend));
        m_bloc->updated(customUser());
        m_published.clear();

        QSignalSpy finished(m_bloc, &UserBloc::logoutFinished);
        m_bloc->logout();
        QTRY_VERIFY(!m_bloc->loading());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // After the failure the same user is published again with loading off, and neither the
        // record nor the token is removed.
        QCOMPARE(m_published, (QList<UserState>{{customUser(), true}, {customUser(), false}}));
        QCOMPARE(db::getLocaleUser(), customUser());
        QCOMPARE(db::getUserToken(), u"old"_s);
    }

    // Each preference event: the change, that it is stored and published, and whether it is sent.
    void preferenceEffects_data()
    {
        QTest::addColumn<User>("start");
        QTest::addColumn<UserEvent>("event");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("sends"); // the change also goes to the service

        const bool sends = true;
        const bool localOnly = false;
        // A user with no settings at all, for the rows that check that a change starts from the
        // defaults.
        const User noSettings{u"a"_s, u"b"_s, u"09120000000"_s, {}, {}, {}, {}};
        const Algorithm custom{4, 10, 20, 30, std::nullopt};

        QTest::newRow("toggleDarkMode to dark")
            << plainUser() << UserEvent::toggleDarkMode()
            << Change([](Settings &s) { s.themeMode = u"dark"_s; }) << sends;
        QTest::newRow("toggleDarkMode to light")
            << customUser() << UserEvent::toggleDarkMode()
            << Change([](Settings &s) { s.themeMode = u"light"_s; }) << sends;
        QTest::newRow("toggleDarkMode without settings")
            << noSettings << UserEvent::toggleDarkMode()
            << Change([](Settings &s) { s.themeMode = u"dark"_s; }) << sends;
        // Text style changes are stored on the device and not sent by themselves; they reach the
        // service with the next send of the user.
        QTest::newRow("fontSizeUpdated") << customUser() << UserEvent::fontSizeUpdated(20)
                                         << Change([](Settings &s) { s.fontSize = 20; }) << localOnly;
        // With no settings of its own the user gets the defaults, changed in that one field.
        QTest::newRow("fontSizeUpdated without settings")
            << noSettings << UserEvent::fontSizeUpdated(18) << Change([](Settings &s) { s.fontSize = 18; })
            << localOnly;
        QTest::newRow("heightUpdated") << customUser() << UserEvent::heightUpdated(1.9)
                                       << Change([](Settings &s) { s.lineHeight = 1.9; }) << localOnly;
        QTest::newRow("wordSpaceUpdated") << customUser() << UserEvent::wordSpaceUpdated(0.1)
                                          << Change([](Settings &s) { s.wordSpace = 0.1; }) << localOnly;
        QTest::newRow("letterSpaceUpdated")
            << customUser() << UserEvent::letterSpaceUpdated(0.3)
            << Change([](Settings &s) { s.letterSpacing = 0.3; }) << localOnly;
        // Theme, timer, methods, random order, plan and mode stay as they were.
        QTest::newRow("resetTextStyle")
            << customUser() << UserEvent::resetTextStyle() << Change([](Settings &s) {
                   // These five values are the defaults of the text style. They are written out
                   // here, so a changed default has to be changed in this row as well.
                   s.fontSize = 15;
                   s.fontWeight = 3;
                   s.lineHeight = 1.708;
                   s.wordSpace = 0.05;
                   s.letterSpacing = 0.0;
               })
            << localOnly;
        QTest::newRow("testTimerUpdated") << customUser() << UserEvent::testTimerUpdated(45000)
                                          << Change([](Settings &s) { s.testTimer = 45000; }) << sends;
        QTest::newRow("testTimerUpdated from the default")
            << plainUser() << UserEvent::testTimerUpdated(30000)
            << Change([](Settings &s) { s.testTimer = 30000; }) << sends;
        QTest::newRow("algorithmUpdated to a custom method")
            << plainUser() << UserEvent::algorithmUpdated(custom)
            << Change([custom](Settings &s) { s.algorithm = custom; }) << sends;
        QTest::newRow("algorithmUpdated to another custom method")
            << customUser() << UserEvent::algorithmUpdated(custom)
            << Change([custom](Settings &s) { s.algorithm = custom; }) << sends;
        QTest::newRow("algorithmUpdated to Leitner")
            << customUser() << UserEvent::algorithmUpdated(std::nullopt)
            << Change([](Settings &s) { s.algorithm.reset(); }) << sends;
        QTest::newRow("toggleTestRandom on") << plainUser() << UserEvent::toggleTestRandom()
                                             << Change([](Settings &s) { s.random = true; }) << sends;
        QTest::newRow("toggleTestRandom off") << customUser() << UserEvent::toggleTestRandom()
                                              << Change([](Settings &s) { s.random = false; }) << sends;
        // One event sets two fields: it switches the plan on and also moves the student into plan
        // mode.
        QTest::newRow("planUpdated") << plainUser() << UserEvent::planUpdated() << Change([](Settings &s) {
            s.plan = true;
            s.userMode = u"plan"_s;
        }) << sends;
        QTest::newRow("toggleUserMode to normal")
            << customUser() << UserEvent::toggleUserMode()
            << Change([](Settings &s) { s.userMode = u"normal"_s; }) << sends;
        // An absent mode reads as normal, so toggling it gives plan.
        QTest::newRow("toggleUserMode to plan")
            << withSettings(customUser(), [](Settings &s) { s.userMode.reset(); })
            << UserEvent::toggleUserMode() << Change([](Settings &s) { s.userMode = u"plan"_s; }) << sends;
    }
    void preferenceEffects()
    {
        QFETCH(User, start);
        QFETCH(UserEvent, event);
        QFETCH(Change, change);
        QFETCH(bool, sends);
        UserBloc &bloc = signedIn(start);
        const User expected = withSettings(start, change);
        // Guards the table itself: a row whose change does nothing would describe an ignored
        // event, which belongs to ignoredEvents().
        QVERIFY(expected != start);

        bloc.add(event);

        // Stored once and published once, whatever the order; sent once when it is the service's too.
        QStringList effects = m_log;
        // Events differ in their order, as storeFailure() shows: dark mode publishes before it
        // stores and others do not. Sorting leaves just the question of what happened and how
        // often.
        effects.sort();
        QCOMPARE(effects, sends ? (QStringList{u"publish"_s, u"send"_s, u"store"_s})
                                : (QStringList{u"publish"_s, u"store"_s}));
        QCOMPARE(m_published, (QList<UserState>{{expected, false}}));
        QCOMPARE(bloc.state(), (UserState{expected, false}));
        QCOMPARE(db::getLocaleUser(), expected);
        if (sends) {
            // Waits for the answer, which is servedUser(), so that the check of the state can show
            // that it was not taken over.
            QTRY_COMPARE(m_sendsSettled, 1);
            QCOMPARE(sentUsers(), (QList<QJsonObject>{expected.toJson()}));
            // The service's answer is not used.
            QCOMPARE(bloc.state(), (UserState{expected, false}));
        } else {
            // Leaves time for a send that should not happen to reach the server.
            QTest::qWait(20);
            QVERIFY(sentUsers().isEmpty());
        }
    }

    void preferenceEventsPublishLoadingFalse()
    {
        newBloc(watchedBackend()); // still {empty user, loading}
        m_bloc->fontSizeUpdated(20);
        // A change made before any load ends the loading and goes on top of the empty user. The
        // settings it lacked are the defaults with the new size.
        QCOMPARE(m_bloc->state(),
                 (UserState{withSettings(User::initial(), [](Settings &s) { s.fontSize = 20; }), false}));
    }

    void ignoredEvents_data()
    {
        QTest::addColumn<User>("start");
        QTest::addColumn<UserEvent>("event");
        const User noSettings{u"a"_s, u"b"_s, u"09120000000"_s, {}, {}, {}, {}};
        QTest::newRow("timer unchanged") << customUser() << UserEvent::testTimerUpdated(30000);
        // The values equal what the user already has or would read by default, so there is nothing
        // to change. For a missing timer that is 60000.
        QTest::newRow("timer at its default") << plainUser() << UserEvent::testTimerUpdated(60000);
        QTest::newRow("timer at its default, no settings")
            << noSettings << UserEvent::testTimerUpdated(60000);
        QTest::newRow("timer absent but 60000 asked")
            << withSettings(plainUser(), [](Settings &s) { s.testTimer.reset(); })
            << UserEvent::testTimerUpdated(60000);
        // Values that could only break the timer or the text are refused.
        QTest::newRow("timer of zero") << customUser() << UserEvent::testTimerUpdated(0);
        QTest::newRow("negative timer") << customUser() << UserEvent::testTimerUpdated(-5000);
        // This row and the one for over an hour lie just outside the accepted range of 1000 to
        // 3600000 ms, by one millisecond each.
        QTest::newRow("timer under a second") << customUser() << UserEvent::testTimerUpdated(999);
        QTest::newRow("timer over an hour") << customUser() << UserEvent::testTimerUpdated(3600 * 1000 + 1);
        QTest::newRow("font size of zero") << customUser() << UserEvent::fontSizeUpdated(0);
        QTest::newRow("negative font size") << customUser() << UserEvent::fontSizeUpdated(-3);
        // Methods are compared by value, so a new Algorithm with the same numbers is no change.
        QTest::newRow("same custom method")
            << customUser() << UserEvent::algorithmUpdated(Algorithm{3, 24, 72, std::nullopt, std::nullopt});
        QTest::newRow("Leitner already") << plainUser() << UserEvent::algorithmUpdated(std::nullopt);
        // Without an active plan the mode cannot be toggled. The two rows below give the same
        // result for a plan set to false and for missing settings.
        QTest::newRow("user mode before any plan") << plainUser() << UserEvent::toggleUserMode();
        QTest::newRow("user mode, plan false")
            << withSettings(customUser(), [](Settings &s) { s.plan = false; }) << UserEvent::toggleUserMode();
        QTest::newRow("user mode, no settings") << noSettings << UserEvent::toggleUserMode();
    }
    void ignoredEvents()
    {
        QFETCH(User, start);
        QFETCH(UserEvent, event);
        UserBloc &bloc = signedIn(start);
        bloc.add(event);
        QVERIFY(m_log.isEmpty()); // nothing stored, published or sent
        QCOMPARE(bloc.state(), (UserState{start, false}));
    }

    void toggleDarkModeTwice()
    {
        UserBloc &bloc = signedIn(plainUser());
        QSignalSpy themeChanges(&bloc, &UserBloc::isDarkModeChanged);
        bloc.toggleDarkMode();
        QVERIFY(bloc.isDarkMode());
        bloc.toggleDarkMode();
        QVERIFY(!bloc.isDarkMode());
        // One signal for light to dark and one for dark to light.
        QCOMPARE(themeChanges.size(), 2);
        // The field ends as an explicit "light".
        QCOMPARE(bloc.user(), withSettings(plainUser(), [](Settings &s) { s.themeMode = u"light"_s; }));
        QTRY_COMPARE(m_sendsSettled, 2);
        // One after the other, so the service ends with the theme shown.
        QStringList sentThemes;
        for (const QJsonObject &body : sentUsers())
            sentThemes << body.value("settings"_L1).toObject().value("themeMode"_L1).toString();
        QCOMPARE(sentThemes, (QStringList{u"dark"_s, u"light"_s}));
        // The second send waits for the answer to the first. If both were out together, they could
        // arrive in the wrong order and leave the service with dark.
        QCOMPARE(m_mostInFlight, 1);
    }

    void userModeNeedsAPlan()
    {
        UserBloc &bloc = signedIn(plainUser());
        bloc.toggleUserMode();
        QCOMPARE(bloc.state().getUserMode(), u"normal"_s);
        // The refused toggle leaves no trace: it is not stored, published or sent.
        QVERIFY(m_log.isEmpty());

        bloc.planUpdated();
        QVERIFY(bloc.state().isPlanActivated());
        QCOMPARE(bloc.state().getUserMode(), u"plan"_s);
        bloc.toggleUserMode();
        QCOMPARE(bloc.state().getUserMode(), u"normal"_s);
        QVERIFY(!bloc.state().isPlanMode());
        bloc.toggleUserMode();
        QCOMPARE(bloc.state().getUserMode(), u"plan"_s);
        QVERIFY(bloc.state().isPlanMode());
        // The two toggles made while the first send was out leave together, as the last state.
        QTRY_COMPARE(m_sendsSettled, 2);
        QVERIFY(!bloc.sending());
        // The last body is the user as it stands now, so the service ends with the state on
        // screen.
        QCOMPARE(sentUsers().last(), bloc.user().toJson());
    }

    void leitnerSelectedByAbsentAlgorithm()
    {
        UserBloc &bloc = signedIn(customUser());
        QCOMPARE(bloc.state().getAlgorithmType(), u"custom"_s);
        bloc.algorithmUpdated(std::nullopt);
        QCOMPARE(bloc.state().getAlgorithmType(), u"leitner"_s);
        QCOMPARE(bloc.state().getAlgorithmTypeText(), u"لایتنر"_s);
        // With no method of its own the user falls back to the one in the configuration.
        QCOMPARE(bloc.state().getAlgorithm(), app_config::app().algorithm);
        QTRY_COMPARE(m_sendsSettled, 1);
        // The body must hold an explicit null. A key that was left out would read as undefined and
        // not compare equal, and the service would not be told to drop the old method.
        QCOMPARE(sentUsers().value(0).value("settings"_L1).toObject().value("algorithm"_L1),
                 QJsonValue(QJsonValue::Null));
    }

    // If storing fails, the user before the change is published again.
    void storeFailure_data()
    {
        QTest::addColumn<UserEvent>("event");
        QTest::addColumn<Change>("change");
        // Dark mode is the one event here that is shown before it is stored, so it alone has to be
        // taken back on screen.
        QTest::addColumn<bool>("publishedFirst");
        // Dark mode and random order start their send before the store is tried. The timer is
        // stored first, so a failed write keeps it from being sent at all.
        QTest::addColumn<bool>("sentFirst");
        QTest::newRow("toggleDarkMode")
            << UserEvent::toggleDarkMode() << Change([](Settings &s) { s.themeMode = u"dark"_s; }) << true
            << true;
        QTest::newRow("fontSizeUpdated") << UserEvent::fontSizeUpdated(20)
                                         << Change([](Settings &s) { s.fontSize = 20; }) << false << false;
        QTest::newRow("testTimerUpdated")
            << UserEvent::testTimerUpdated(1000) << Change([](Settings &s) { s.testTimer = 1000; }) << false
            << false;
        QTest::newRow("toggleTestRandom")
            << UserEvent::toggleTestRandom() << Change([](Settings &s) { s.random = true; }) << false << true;
    }
    void storeFailure()
    {
        QFETCH(UserEvent, event);
        QFETCH(Change, change);
        QFETCH(bool, publishedFirst);
        QFETCH(bool, sentFirst);
        UserBloc &bloc = signedIn(plainUser());
        const User changed = withSettings(plainUser(), change);
        // Set after signedIn(), which needs a working store to put its user in place.
        m_failStore = true;

        bloc.add(event);

        QCOMPARE(bloc.state(), (UserState{plainUser(), false}));
        QCOMPARE(db::getLocaleUser(), plainUser());
        QList<UserState> published;
        // Where the change was already shown, the old user is published after it. In the other
        // cases nothing has been shown, so nothing is published.
        if (publishedFirst)
            published << UserState{changed, false} << UserState{plainUser(), false};
        QCOMPARE(m_published, published);
        QCOMPARE(m_log.contains(u"send"_s), sentFirst);
        if (sentFirst) {
            QTRY_COMPARE(m_sendsSettled, 1);
            // The request that is already out is not called back: the service receives the changed
            // user although the device went back to the old one.
            QCOMPARE(sentUsers(), (QList<QJsonObject>{changed.toJson()}));
        }
    }

    // A failed send is not reported: the change stays in the state and the store.
    void failedSendKeepsTheChange_data()
    {
        QTest::addColumn<FakeReply>("reply");
        FakeReply dropped;
        dropped.dropConnection = true;
        QTest::newRow("server error") << FakeReply::json(QJsonObject{}, 500);
        QTest::newRow("refused") << FakeReply::json(QJsonObject{{"message"_L1, u"no"_s}}, 422);
        QTest::newRow("no answer") << dropped;
    }
    void failedSendKeepsTheChange()
    {
        QFETCH(FakeReply, reply);
        m_server->on("POST", u"auth/user"_s, reply);
        UserBloc &bloc = signedIn(plainUser());
        const User changed = withSettings(plainUser(), [](Settings &s) { s.random = true; });
        bloc.toggleTestRandom();
        QTRY_COMPARE(m_sendsSettled, 1);
        QCOMPARE(bloc.state(), (UserState{changed, false}));
        QCOMPARE(db::getLocaleUser(), changed);
        // One publish, for the change itself. A failed send causes no second one, because an
        // ordinary preference is not undone.
        QCOMPARE(m_published.size(), 1);
    }

    // A learning method or plan the service did not keep is undone, with the failure shown;
    // unless the user was read from the service meanwhile, which tells what it kept.
    void unsavedMethodOrPlanIsUndone_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::addColumn<bool>("readMeanwhile");
        QTest::newRow("method") << false << false;
        QTest::newRow("plan") << true << false;
        QTest::newRow("method, user read meanwhile") << false << true;
    }
    void unsavedMethodOrPlanIsUndone()
    {
        QFETCH(bool, plan);
        QFETCH(bool, readMeanwhile);
        FakeReply refused = FakeReply::json(QJsonObject{{"message"_L1, u"نشد"_s}}, 422);
        // The delay keeps the first send out while the second change and, in one row, the update
        // are made.
        refused.delayMs = 100;
        m_server->on("POST", u"auth/user"_s, refused);
        UserBloc &bloc = signedIn(plainUser());
        QSignalSpy settled(&bloc, &UserBloc::guardedChangeSettled);
        if (plan)
            bloc.planUpdated();
        else
            bloc.algorithmUpdated(std::optional(Algorithm{3, 24, 48, std::nullopt, std::nullopt}));
        bloc.toggleTestRandom(); // not guarded: stays whatever happens
        const User changed = bloc.user();
        // The same user is given again, so nothing new is shown. It still counts as a fresh
        // reading from the service, and the later failure must not undo it.
        if (readMeanwhile)
            bloc.updated(changed);
        // Two sends settle: the guarded change first, then the random order that waited behind it.
        // The server refuses both.
        QTRY_COMPARE(m_sendsSettled, 2);
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled.first().first().toBool(), false);
        QCOMPARE(Toasts::instance().message(), u"نشد"_s);
        // Undoing takes back the guarded field alone. The random order, switched on after it,
        // stays, so the result is not simply the user from before.
        const User expected =
            readMeanwhile ? changed : withSettings(plainUser(), [](Settings &s) { s.random = true; });
        QCOMPARE(bloc.user(), expected);
        QCOMPARE(db::getLocaleUser(), expected);
    }

    // A sign-in handled while the start-up load waits is shown at once, and the load's late answer
    // does not undo it (the guard a sync's answer has too).
    void updatedWhileStarting()
    {
        FakeReply slow = FakeReply::json(dataOf(servedUser()));
        // Long enough for the update below to be handled while the load is still out.
        slow.delayMs = 300;
        m_server->on("GET", u"auth/user"_s, slow);
        db::setUserToken(u"t"_s);
        newBloc(watchedBackend());
        m_bloc->started();
        // Makes sure that the load has reached the server, so the update really comes between the
        // request and its answer.
        QVERIFY(m_server->waitForRequests(1));
        m_bloc->updated(customUser());
        QCOMPARE(m_bloc->state(), (UserState{customUser(), false}));
        QCOMPARE(db::getLocaleUser(), customUser());

        // Waits until the late answer has been handed back. Without this the checks below would
        // run before it could do any harm.
        QTRY_COMPARE(m_loadsSettled, 1);
        QCOMPARE(m_published, (QList<UserState>{{customUser(), false}}));
        // There is one store and one publish, both from the sign-in; the load's answer added
        // neither.
        QCOMPARE(m_log, (QStringList{u"getUser"_s, u"store"_s, u"publish"_s}));
        QCOMPARE(db::getLocaleUser(), customUser());
    }

    // Signed out while the start-up load was out: its late answer brings nobody back, neither in
    // the state nor on disk, whether it came during the sign-out or after it.
    void signOutWhileStartingStaysSignedOut_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("answer after the sign-out") << 300;
        QTest::newRow("answer while the sign-out is under way") << 0;
    }
    void signOutWhileStartingStaysSignedOut()
    {
        QFETCH(int, delayMs);
        FakeReply slow = FakeReply::json(dataOf(servedUser()));
        slow.delayMs = delayMs;
        m_server->on("GET", u"auth/user"_s, slow);
        db::setUserToken(u"t"_s);
        // A stored user is needed to show that the sign-out really removes it and that the late
        // answer does not write another.
        db::putLocaleUser(customUser());
        UserBloc::Backend backend = watchedBackend();
        if (delayMs == 0) {
            // The store is emptied, then the sign-out is still under way (a slow keyring) when the
            // load is answered.
            backend.logout = [this, f = backend.logout]() -> QCoro::Task<bool> {
                // The real sign-out goes first, so the store is already empty when the load's
                // answer comes in. That is the moment at which a stray write would bring a user
                // back.
                const bool kept = co_await f();
                if (!QTest::qWaitFor([this] { return m_loadsSettled == 1; }))
                    qWarning("the load was never answered");
                co_return kept;
            };
        }
        newBloc(std::move(backend));
        QSignalSpy finished(m_bloc, &UserBloc::logoutFinished);
        m_bloc->started();
        QVERIFY(m_server->waitForRequests(1));
        m_bloc->logout();
        // Both the sign-out and the load have to finish; which of them does so first depends on
        // the row.
        QTRY_COMPARE(finished.size(), 1);
        QTRY_COMPARE(m_loadsSettled, 1);
        QCoreApplication::processEvents();

        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(m_bloc->state(), (UserState{User::initial(), false}));
        QCOMPARE(db::getLocaleUser(), User::initial());
        QCOMPARE(db::getUserToken(), QString());
        // Checks the log as well as the store, since a user written first and emptied afterwards
        // would leave the store looking right.
        QVERIFY(!m_log.contains(u"store"_s));
    }

    // A failed start-up load keeps the student's stored record; what is sent afterwards is that
    // record, never an empty name and number.
    void failedStartKeepsTheStoredUser_data()
    {
        QTest::addColumn<FakeReply>("reply");
        FakeReply dropped;
        dropped.dropConnection = true;
        QTest::newRow("server error") << FakeReply::json(QJsonObject{}, 500);
        QTest::newRow("no answer") << dropped;
    }
    void failedStartKeepsTheStoredUser()
    {
        QFETCH(FakeReply, reply);
        m_server->on("GET", u"auth/user"_s, reply);
        db::setUserToken(u"t"_s);
        db::putLocaleUser(customUser());
        UserBloc &bloc = *newBloc(watchedBackend());
        bloc.started();
        QTRY_VERIFY(!bloc.loading());
        // After the failed load the state holds the record from the store and not the empty user
        // it started with.
        QCOMPARE(bloc.state(), (UserState{customUser(), false}));

        bloc.toggleTestRandom();
        QTRY_COMPARE(m_sendsSettled, 1);
        // customUser() has random order switched on, so one toggle switches it off. The rest of
        // the record has to reach the service unchanged.
        const User changed = withSettings(customUser(), [](Settings &s) { s.random = false; });
        QCOMPARE(sentUsers(), (QList<QJsonObject>{changed.toJson()}));
        QCOMPARE(db::getLocaleUser(), changed);
    }

    // Nobody's record (nothing loaded, nothing stored) is never sent in place of the student's: a
    // preference stays local, a learning method that must reach the service is undone.
    void noSendWithoutTheStudentsRecord()
    {
        // init() has emptied the store and started() is not called, so the controller has nobody's
        // record to work with.
        UserBloc &bloc = *newBloc(watchedBackend());
        QSignalSpy settled(&bloc, &UserBloc::guardedChangeSettled);
        bloc.toggleTestRandom();
        // The ordinary preference takes effect on screen even though it cannot be sent.
        QVERIFY(bloc.state().getTestRandom());
        const Algorithm custom{3, 24, 72, std::nullopt, std::nullopt};
        bloc.algorithmUpdated(std::optional(custom));
        // The refusal is known at once: the signal has come by the time the call returns, without
        // waiting for the event loop.
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled.first().first().toBool(), false);
        QCOMPARE(bloc.state().getSettings().algorithm, std::optional<Algorithm>());
        // Refused before the request is made: nothing can reach the service later either.
        QCOMPARE(m_sendsStarted, 0);
        QVERIFY(!bloc.sending());
        QVERIFY(sentUsers().isEmpty());
    }

    // A change the student made that the disk did not take is told to the window (which shows it
    // as a toast); the start-up load's own write is only logged.
    void storeWriteFailureIsReported_data()
    {
        QTest::addColumn<UserEvent>("event");
        QTest::newRow("dark mode") << UserEvent::toggleDarkMode();
        QTest::newRow("text size") << UserEvent::fontSizeUpdated(20);
        QTest::newRow("random order") << UserEvent::toggleTestRandom();
        QTest::newRow("sign-in") << UserEvent::updated(customUser());
        QTest::newRow("sign-out") << UserEvent::logout();
    }
    void storeWriteFailureIsReported()
    {
        QFETCH(UserEvent, event);
        db::setUserToken(u"t"_s);
        UserBloc::Backend backend = watchedBackend();
        backend.logout = [f = backend.logout]() -> QCoro::Task<bool> {
            co_await f();
            // The sign-out itself did its work, so the user is gone from the state; the false
            // tells the controller that the file may still hold the old data.
            co_return false; // the emptied store did not reach the file
        };
        newBloc(std::move(backend));
        m_bloc->updated(plainUser());
        QSignalSpy failed(m_bloc, &UserBloc::storeWriteFailed);
        // Set after the first user is stored, so the signal counted below belongs to the event
        // under test.
        m_diskFull = true;

        m_bloc->add(event);
        // One report per event, even for those that are also sent to the service.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), UserBloc::kStoreWriteFailed);
        QTRY_VERIFY(!m_bloc->sending());

        // Not a user action: the start-up load.
        failed.clear();
        // The sign-out row has removed the token, and without one the load would ask nothing.
        db::setUserToken(u"t"_s);
        newBloc(watchedBackend());
        QSignalSpy quiet(m_bloc, &UserBloc::storeWriteFailed);
        m_bloc->started();
        QTRY_COMPARE(m_loadsSettled, 1);
        QTRY_VERIFY(!m_bloc->loading());
        // The disk is still refusing here. The loaded user is shown all the same, and no failure
        // is signalled for it.
        QCOMPARE(m_bloc->user(), servedUser());
        QCOMPARE(quiet.size(), 0);
    }

    // A sync's late answer never undoes a change made while it was out: the change stays shown
    // and stored, and the service gets it with the next send.
    void lateSyncAnswer_data()
    {
        QTest::addColumn<UserEvent>("event");
        QTest::addColumn<Change>("change");
        // How many requests go out in all, the sync included: dark mode adds a send of its own, a
        // text size does not.
        QTest::addColumn<int>("sends");
        QTest::newRow("dark mode switched")
            << UserEvent::toggleDarkMode() << Change([](Settings &s) { s.themeMode = u"dark"_s; }) << 2;
        QTest::newRow("text size changed (sent at the next sync)")
            << UserEvent::fontSizeUpdated(30) << Change([](Settings &s) { s.fontSize = 30; }) << 1;
    }
    void lateSyncAnswer()
    {
        QFETCH(UserEvent, event);
        QFETCH(Change, change);
        QFETCH(int, sends);
        FakeReply slow = FakeReply::json(dataOf(servedUser()));
        // Keeps the sync's answer away until the event has been handled.
        slow.delayMs = 300;
        m_server->on("POST", u"auth/user"_s, slow);
        UserBloc &bloc = signedIn(plainUser());
        const User changed = withSettings(plainUser(), change);

        bloc.synced();
        QVERIFY(m_server->waitForRequests(1));
        bloc.add(event);
        // The change shows at once; it does not wait for the sync that is still out.
        QCOMPARE(bloc.user(), changed);
        QVERIFY(bloc.sending());

        QTRY_COMPARE(m_sendsSettled, sends);
        QTRY_VERIFY(!bloc.sending());
        QCOMPARE(m_sendsStarted, sends);
        QCOMPARE(m_mostInFlight, 1);
        QCOMPARE(bloc.state(), (UserState{changed, false}));
        QCOMPARE(db::getLocaleUser(), changed);
        // A single publish, for the change. The servedUser() in the sync's answer is never shown,
        // not even for a moment.
        QCOMPARE(m_published, (QList<UserState>{{changed, false}}));
        const QList<QJsonObject> sent = sentUsers();
        // The sync left before the change, so its body is the user from before it.
        QCOMPARE(sent.first(), plainUser().toJson());
        if (sends > 1)
            QCOMPARE(sent.last(), changed.toJson());
    }

    // Without a change meanwhile, a sync that waited behind another send still takes its answer.
    void syncBehindASendTakesItsAnswer()
    {
        FakeReply slow = FakeReply::json(dataOf(servedUser()));
        slow.delayMs = 200;
        m_server->on("POST", u"auth/user"_s, slow);
        UserBloc &bloc = signedIn(plainUser());
        bloc.toggleTestRandom();
        bloc.synced();
        // The sync has been asked for but not started, because the random order is still being
        // sent.
        QCOMPARE(m_sendsStarted, 1);
        QTRY_COMPARE(m_sendsSettled, 2);
        QTRY_VERIFY(!bloc.sending());
        QCOMPARE(m_mostInFlight, 1);
        // The answer to the random order is not used, but the sync's is. No change was made after
        // the sync was asked for, so its answer is up to date.
        QCOMPARE(bloc.state(), (UserState{servedUser(), false}));
        QCOMPARE(db::getLocaleUser(), servedUser());
    }

    // After sign-out a send that was waiting is dropped: it would send the empty user.
    void waitingSendDroppedAfterSignOut()
    {
        FakeReply slow = FakeReply::json(dataOf(servedUser()));
        slow.delayMs = 200;
        m_server->on("POST", u"auth/user"_s, slow);
        db::setUserToken(u"t"_s);
        UserBloc &bloc = signedIn(plainUser());
        bloc.toggleTestRandom();
        // This change waits behind the first send and is still waiting when the sign-out begins.
        bloc.toggleDarkMode();
        bloc.logout();
        QTRY_COMPARE(bloc.state(), (UserState{User::initial(), false}));
        QTRY_COMPARE(m_sendsSettled, 1);
        QTRY_VERIFY(!bloc.sending());
        // Of the two changes just the first was sent. The waiting one was dropped and not sent
        // later with the empty user.
        QCOMPARE(m_sendsStarted, 1);
        QCOMPARE(sentUsers().size(), 1);
    }

    void testTimerReadsInRange_data()
    {
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<int>("read");
        // Both limits belong to the range: 1000 and 3600000 are returned as stored, while 999 and
        // 3600001 read as the default of 60000.
        QTest::newRow("absent") << std::optional<int>() << 60000;
        QTest::newRow("45 s") << std::optional(45000) << 45000;
        QTest::newRow("one second") << std::optional(1000) << 1000;
        QTest::newRow("an hour") << std::optional(3600000) << 3600000;
        QTest::newRow("below a second") << std::optional(999) << 60000;
        QTest::newRow("zero") << std::optional(0) << 60000;
        QTest::newRow("negative") << std::optional(-60000) << 60000;
        QTest::newRow("over an hour") << std::optional(3600001) << 60000;
    }
    void testTimerReadsInRange()
    {
        QFETCH(std::optional<int>, stored);
        QFETCH(int, read);
        // updated() takes the user as it is, so a bad value gets into the state. It is the reading
        // side that has to replace it.
        UserBloc &bloc = signedIn(withSettings(plainUser(), [stored](Settings &s) { s.testTimer = stored; }));
        QCOMPARE(bloc.testTimer(), read);
    }

    // A stored text size that could not be drawn reads as the default.
    void fontSizeReadsPositive_data()
    {
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("absent") << std::optional<int>() << 15;
        QTest::newRow("18") << std::optional(18) << 18;
        QTest::newRow("zero") << std::optional(0) << 15;
        QTest::newRow("negative") << std::optional(-4) << 15;
    }
    void fontSizeReadsPositive()
    {
        QFETCH(std::optional<int>, stored);
        QFETCH(int, read);
        // As with the timer, the bad size gets past updated() and is replaced on reading: 0 and -4
        // both give 15.
        UserBloc &bloc = signedIn(withSettings(plainUser(), [stored](Settings &s) { s.fontSize = stored; }));
        QCOMPARE(bloc.fontSize(), read);
    }

    // An event added by a listener while a state is published waits for the publishing handler,
    // so the store and the service never get an older user after a newer one.
    void eventFromAListenerRunsAfterTheHandler()
    {
        UserBloc &bloc = signedIn(plainUser());
        // The handle is known only after connect() returns, while the lambda has to hold it
        // earlier. Sharing it on the heap lets the lambda read it when the signal comes.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(&bloc, &UserBloc::stateChanged, this, [&bloc, once] {
            // Disconnected before the toggle, since the state that the toggle publishes would
            // otherwise call the listener again and again.
            QObject::disconnect(*once);
            bloc.toggleTestRandom();
        });
        const User dark = withSettings(plainUser(), [](Settings &s) { s.themeMode = u"dark"_s; });
        const User darkRandom = withSettings(dark, [](Settings &s) { s.random = true; });

        bloc.toggleDarkMode();
        // When the call returns, just the dark theme is in place. The listener's toggle has been
        // accepted but not yet run.
        QCOMPARE(bloc.user(), dark);
        QCOMPARE(db::getLocaleUser(), dark);

        // The postponed event runs from the event loop and builds on the dark user, so both
        // changes end up in the state.
        QTRY_COMPARE(bloc.user(), darkRandom);
        QCOMPARE(db::getLocaleUser(), darkRandom);
        QTRY_COMPARE(m_sendsSettled, 2);
        // The second send waits for the first to be answered.
        QCOMPARE(m_log,
                 (QStringList{u"publish"_s, u"send"_s, u"store"_s, u"store"_s, u"publish"_s, u"send"_s}));
        // The bodies show the same order: the dark theme alone first, then the dark theme with
        // random order.
        QCOMPARE(sentUsers(), (QList<QJsonObject>{dark.toJson(), darkRandom.toJson()}));
    }

    void darkModeSignal_data()
    {
        QTest::addColumn<User>("start");
        QTest::addColumn<UserEvent>("event");
        // The underscore is needed because Qt defines "signals" as a macro.
        QTest::addColumn<int>("signals_");
        QTest::newRow("toggle") << plainUser() << UserEvent::toggleDarkMode() << 1;
        QTest::newRow("text style only") << customUser() << UserEvent::fontSizeUpdated(12) << 0;
        QTest::newRow("reset keeps the theme") << customUser() << UserEvent::resetTextStyle() << 0;
        // A new user can change the theme too: the signal follows the derived value and not the
        // toggle event, so it comes here once and not for a second light user.
        QTest::newRow("a dark user signs in") << plainUser() << UserEvent::updated(customUser()) << 1;
        QTest::newRow("another light user signs in") << plainUser() << UserEvent::updated(servedUser()) << 0;
    }
    void darkModeSignal()
    {
        QFETCH(User, start);
        QFETCH(UserEvent, event);
        QFETCH(int, signals_);
        UserBloc &bloc = signedIn(start);
        QSignalSpy spy(&bloc, &UserBloc::isDarkModeChanged);
        bloc.add(event);
        QCOMPARE(spy.size(), signals_);
    }

    void qmlAlgorithmValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<Algorithm>>("algorithm");
        const Algorithm other{6, 1, 2, 3, 4};
        const std::optional<Algorithm> unchanged = customUser().settings->algorithm;
        QTest::newRow("an Algorithm") << QVariant::fromValue(other) << std::optional(other);
        QTest::newRow("undefined") << QVariant() << std::optional<Algorithm>();
        // From QML both null and undefined choose the server's method. Another value that is no
        // Algorithm, such as 5 in the next row, is ignored.
        QTest::newRow("null") << QVariant::fromValue(nullptr) << std::optional<Algorithm>();
        QTest::newRow("not an algorithm") << QVariant(5) << unchanged;
    }
    void qmlAlgorithmValues()
    {
        QFETCH(QVariant, value);
        QFETCH(std::optional<Algorithm>, algorithm);
        UserBloc &bloc = signedIn(customUser());
        // Called by name with a QVariant, which is how a call from QML arrives.
        QVERIFY(QMetaObject::invokeMethod(&bloc, "algorithmUpdated", Q_ARG(QVariant, value)));
        QCOMPARE(bloc.state().getSettings().algorithm, algorithm);
        // The number of sends depends on the row: an ignored value causes none, so the expected
        // count is taken from the log.
        QTRY_COMPARE(m_sendsSettled, m_log.count(u"send"_s));
    }

    void appInstanceLoadsTheUserOnCreation()
    {
        // The load starts when the shared instance is created, so the token has to be there first.
        // For the same reason no earlier test may use the instance.
        db::setUserToken(u"tk"_s);
        UserBloc &app = UserBloc::instance();
        QCOMPARE(UserBloc::create(nullptr, nullptr), &app);
        QCOMPARE(&UserBloc::instance(), &app);
        QTRY_VERIFY(!app.loading());
        QCOMPARE(app.user(), servedUser());
        // The instance was asked for three times but loaded its user once.
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->last().path, u"auth/user"_s);
    }
    // What QML sees: the state and its derived values as bindable properties, events as calls.
    void qmlBindsToTheAppController()
    {
        UserBloc &app = UserBloc::instance();
        QTRY_VERIFY(!app.loading());
        app.updated(plainUser());

        QQmlEngine engine;
        // The module's files are built into the program as resources, so the engine has to be told
        // to look for it there.
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import Tavirel
QtObject {
    property bool dark: UserBloc.isDarkMode
    property bool loading: UserBloc.loading
    property int fontSize: UserBloc.state.fontSize
    property string mode: UserBloc.state.userMode
    property string fullName: UserBloc.state.fullName
    property string method: UserBloc.state.algorithmType
    property int groups: UserBloc.state.algorithm.groups
    function toggle() { UserBloc.toggleDarkMode() }
    function leitner() { UserBloc.algorithmUpdated(null) }
    function timer(ms) { UserBloc.testTimerUpdated(ms) }
})",
                          QUrl());
        // Creation fails if the module or one of the properties cannot be resolved; the error
        // string then says which.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("dark").toBool(), false);
        QCOMPARE(view->property("loading").toBool(), false);
        QCOMPARE(view->property("fontSize").toInt(), 15);
        QCOMPARE(view->property("mode").toString(), u"normal"_s);
        QCOMPARE(view->property("fullName").toString(), u"علی رضایی"_s);
        QCOMPARE(view->property("method").toString(), u"leitner"_s);
        QCOMPARE(view->property("groups").toInt(), app_config::app().algorithm.groups);

        QVERIFY(QMetaObject::invokeMethod(view.get(), "toggle"));
        // No waiting is needed here: the toggle, the change signal and the binding all run before
        // the call returns.
        QCOMPARE(view->property("dark").toBool(), true);
        QVERIFY(app.isDarkMode());
        app.fontSizeUpdated(22);
        QCOMPARE(view->property("fontSize").toInt(), 22);
        // Parameters of a QML function without a type are QVariants, so the number has to be
        // passed as one.
        QVERIFY(QMetaObject::invokeMethod(view.get(), "timer", Q_ARG(QVariant, 5000)));
        QCOMPARE(app.state().getTestTimer(), 5000);
        app.algorithmUpdated(Algorithm{2, 10, std::nullopt, std::nullopt, std::nullopt});
        QCOMPARE(view->property("method").toString(), u"custom"_s);
        QCOMPARE(view->property("groups").toInt(), 2);
        // The function passes null, so the custom method is dropped and the binding returns to the
        // server's.
        QVERIFY(QMetaObject::invokeMethod(view.get(), "leitner"));
        QCOMPARE(view->property("method").toString(), u"leitner"_s);
    }

    // The theme flips its mode at once and fades its colours over to the other palette; turned
    // back halfway, it fades back from where it was.
    void themeFadesBetweenPalettes()
    {
        const QColor light = QColor::fromRgba(0xFFF5F7F9);
        const QColor dark = QColor::fromRgba(0xFF11191D);
        Theme &theme = Theme::instance();
        UserBloc &app = UserBloc::instance();
        QTRY_VERIFY(!app.loading());
        // The shared user may have been left dark by an earlier test. Starting from light makes
        // the number of flips below certain.
        if (theme.dark())
            app.toggleDarkMode();
        QTRY_COMPARE(theme.background(), light);

        // The connections made with this object as their context end with it. Their lambdas refer
        // to variables of this test and must not be called after it.
        QObject context;
        QList<QColor> seen;
        connect(&theme, &Theme::changed, &context, [&] { seen << theme.background(); });
        QSignalSpy flips(&theme, &Theme::darkChanged);
        app.toggleDarkMode();
        QTRY_VERIFY(theme.dark());
        QTRY_COMPARE(theme.background(), dark);
        QCOMPARE(flips.size(), 1);
        // At least one colour between the two palettes must have been seen, which tells a fade
        // from a jump.
        QVERIFY(std::any_of(seen.cbegin(), seen.cend(),
                            [&](const QColor &c) { return c != light && c != dark; }));
        // On the way to dark no step may be lighter than the one before it.
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i].lightness() <= seen[i - 1].lightness());

        // Back towards light, turned to dark again at the first step of the way.
        seen.clear();
        bool turned = false;
        connect(&theme, &Theme::changed, &context, [&] {
            // The first colour that is no longer the dark one marks the start of the way back. The
            // flag makes sure that the theme is turned around once and not at each later step.
            if (!turned && theme.background() != dark) {
                turned = true;
                app.toggleDarkMode();
            }
        });
        app.toggleDarkMode();
        QTRY_VERIFY(turned);
        QTRY_COMPARE(theme.background(), dark);
        // The fade turned round before its end, so the full light colour must not have appeared on
        // the way.
        QVERIFY(!seen.contains(light));
        app.toggleDarkMode();
        QTRY_COMPARE(theme.background(), light);
        // Four flips: to dark, towards light, back to dark at the first step, and finally to
        // light. The mode flips at once, so the interrupted fade counts as two.
        QCOMPARE(flips.size(), 4);
    }
};

QTEST_MAIN(TestUserBloc)
#include "tst_user_bloc.moc"
