/*
 * Tests ProfileController together with the app's shared services, with a fake server answering
 * the requests. What a card shows comes from UserBloc or the app configuration, and a tap goes out
 * through the controller to dialogs, toasts, the outbox or the router, so each test acts on the
 * controller and then checks those shared objects. As they outlive a single test, init() signs in
 * a known user and clears toasts and dialogs, and cleanup() ends open requests. Many effects
 * arrive through the event loop, which is why so many checks wait instead of comparing at once.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/cart/cart_bloc.h"
#include "modules/config/app_config.h"
#include "modules/download/download_manager.h"
#include "modules/outbox/test_outbox.h"
#include "modules/progress/practice_history.h"
#include "routing/router.h"
#include "screens/profile/profile_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The settings are filled with the defaults before the change is applied, so the callback may use
// them freely. With no callback the result is the plain user that the fake server also answers
// with.
User makeUser(std::function<void(Settings &)> change = {})
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    if (change)
        change(*user.settings);
    return user;
}

// A reply that never arrives, which keeps a request open until the server is deleted in cleanup().
FakeReply hanging()
{
    FakeReply reply;
    reply.hang = true;
    return reply;
}

// Records the addresses handed to the desktop's browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through QDesktopServices, so it has to stay a slot called open that takes one
    // URL.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestProfileHub : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The download folder for the whole run. Clearing the cache really deletes files, so it must
    // point at a temporary place.
    QTemporaryDir m_downloads;
    FakeServer *m_server = nullptr;

    // The token is stored before the user is announced. The bloc takes the new user in its own
    // time, so this waits until it holds exactly that user before the test goes on.
    void signIn(const User &user)
    {
        database_service::setUserToken(u"t"_s);
        UserBloc::instance().updated(user);
        QTRY_COMPARE(UserBloc::instance().user(), user);
    }

private slots:
    void initTestCase()
    {
        // Must come before initApp(), so that the app's data goes to the temporary folder and not
        // to the data of whoever runs the test.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        await(DownloadManager::create(m_downloads.path()));
        Toasts::instance().setDisplayTime(50);
    }

    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // Loading and saving the user both answer with the plain user.
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, makeUser().toJson()}});
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, makeUser().toJson()}});
        m_server->on("GET", u"cart"_s, FakeReply::json(QJsonObject{}, 500));
        // A user request left from the test before could still finish and replace the user, so
        // signing in waits until the bloc is idle.
        QTRY_VERIFY(!UserBloc::instance().loading());
        signIn(makeUser());
        Toasts::instance().clear();
        Dialogs::instance().dismissAll();
    }

    void cleanup()
    {
        Dialogs::instance().dismissAll();
        delete m_server; // a request still hanging ends here
        m_server = nullptr;
        // With the server gone, open requests end with an error; the next test may start only when
        // all of them are settled.
        QVERIFY(settleRequests());
    }

    // Each card's value follows the user, and only its own change signal fires.
    void valuesFollowTheUser_data()
    {
        QTest::addColumn<User>("user");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nationalCode");

        QTest::newRow("defaults") << makeUser() << u"60 ثانیه"_s << u"لایتنر"_s << QString() << QString();
        // 90,500 ms is 90.5 seconds; the half second is dropped and the card says 90.
        QTest::newRow("timer drops the rest") << makeUser([](Settings &s) { s.testTimer = 90500; })
                                              << u"90 ثانیه"_s << u"لایتنر"_s << QString() << QString();
        // Steps of 3, 24, 48, 96 and 192 are not the default set, so the card shows the word for a
        // custom method instead of the name of the default one.
        QTest::newRow("custom method") << makeUser([](Settings &s) {
            s.algorithm = Algorithm{3, 24, 48, 96, 192};
        }) << u"60 ثانیه"_s << u"سفارشی"_s
                                       << QString() << QString();
        User withContacts = makeUser();
        withContacts.email = u"sara@example.com"_s;
        withContacts.nationalCode = u"0012345679"_s;
        QTest::newRow("e-mail and national code")
            << withContacts << u"60 ثانیه"_s << u"لایتنر"_s << u"sara@example.com"_s << u"0012345679"_s;
    }
    void valuesFollowTheUser()
    {
        QFETCH(User, user);
        QFETCH(QString, timer);
        QFETCH(QString, algorithm);
        QFETCH(QString, email);
        QFETCH(QString, nationalCode);
        // Starts from a user with random order switched on, so that every row brings a real
        // change, even the row that holds only defaults.
        signIn(makeUser([](Settings &s) { s.random = true; }));
        ProfileController profile;
        QCOMPARE(profile.fullName(), u"سارا احمدی"_s);
        QCOMPARE(profile.username(), u"09121112233"_s);
        // The spy is attached after the first user is in place, so it counts only what the second
        // one causes. All rows share the same name, so it must stay at 0.
        QSignalSpy names(&profile, &ProfileController::fullNameChanged);
        signIn(user);
        QCOMPARE(profile.timerText(), timer);
        QCOMPARE(profile.algorithmText(), algorithm);
        QCOMPARE(profile.email(), email);
        QCOMPARE(profile.nationalCode(), nationalCode);
        QVERIFY(!profile.testRandom());
        QCOMPARE(names.size(), 0); // the name card is not redrawn for another value
    }

    // Each switch is followed by a wait, as the new value comes back through the user state. The
    // counts show that a signal fires once for its own change and not for the change of another
    // card.
    void switchesAndRefusals()
    {
        ProfileController profile;
        QSignalSpy random(&profile, &ProfileController::testRandomChanged);
        QSignalSpy dark(&profile, &ProfileController::darkModeChanged);
        QSignalSpy plan(&profile, &ProfileController::planModeChanged);
        QSignalSpy timer(&profile, &ProfileController::timerTextChanged);

        profile.toggleTestRandom();
        QTRY_VERIFY(profile.testRandom());
        QCOMPARE(random.size(), 1);
        QVERIFY(UserBloc::instance().state().getTestRandom());
        profile.toggleDarkMode();
        QTRY_VERIFY(profile.darkMode());
        QCOMPARE(dark.size(), 1);
        QCOMPARE(random.size(), 1); // the other cards are not redrawn
        QCOMPARE(timer.size(), 0);

        // No plan yet: refused with the toast, nothing changes.
        profile.togglePlanMode();
        QCOMPARE(Toasts::instance().message(), ProfileController::kPlanRefused);
        QCOMPARE(Toasts::instance().color(), QColor::fromRgba(Toasts::kFailColor));
        // Waiting for something not to happen needs a fixed pause: a change that came late would
        // have time to show before the checks below.
        QTest::qWait(20);
        QVERIFY(!profile.planMode());
        QVERIFY(!UserBloc::instance().state().isPlanMode());
        QCOMPARE(plan.size(), 0);

        // With a plan made, the switch turns plan mode on and off.
        signIn(makeUser([](Settings &s) { s.plan = true; }));
        profile.togglePlanMode();
        QTRY_VERIFY(profile.planMode());
        QVERIFY(UserBloc::instance().state().isPlanMode());
        profile.togglePlanMode();
        QTRY_VERIFY(!profile.planMode());
        // One signal for on and one for off. Having made a plan is not the same as being in plan
        // mode, so signing in with a plan adds none.
        QCOMPARE(plan.size(), 2);
    }

    // A second tap while the question is open must leave the same dialog in place. After a "no"
    // the controller may need a moment before it asks again, so the later check taps anew on each
    // try until a dialog appears; the inner brackets keep both steps together as one macro
    // argument.
    void cacheClearingAsksOnceAndIgnoresTaps()
    {
        const QString file = m_downloads.path() + u"/booklet.pdf"_s;
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The block around the file closes it, so the booklet is fully written before anything
            // may delete it.
            out.write("%PDF");
        }
        ProfileController profile;
        QSignalSpy clearing(&profile, &ProfileController::clearingChanged);
        profile.clearCache();
        ConfirmDialogRequest *first = Dialogs::instance().current();
        QVERIFY(first);
        QCOMPARE(first->title(), ProfileController::kClearQuestion);
        profile.clearCache(); // a second quick tap
        QCOMPARE(Dialogs::instance().current(), first);
        first->reject();
        QTRY_VERIFY(!Dialogs::instance().current());
        QVERIFY(QFile::exists(file)); // "no" keeps everything
        QCOMPARE(clearing.size(), 0);

        // Asks again once the first question has been answered.
        QTRY_VERIFY((profile.clearCache(), Dialogs::instance().current()));
        Dialogs::instance().current()->accept();
        QTRY_VERIFY(!Dialogs::instance().current());
        // Two changes in total: the "no" above added none, and the "yes" switches clearing on and
        // then off.
        QTRY_COMPARE(clearing.size(), 2); // on, then off
        QVERIFY(!profile.clearing());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(Toasts::instance().message(), ProfileController::kCleared);
    }

    void tapsWhileClearingAreIgnored()
    {
        ProfileController profile;
        bool askedWhileClearing = false;
        // The tap is made from inside the change signal, which is the one moment when clearing is
        // sure to be under way. The second signal, when clearing ends, is skipped.
        connect(&profile, &ProfileController::clearingChanged, this, [&] {
            if (!profile.clearing())
                return;
            profile.clearCache(); // a tap on the spinner
            askedWhileClearing = Dialogs::instance().current() != nullptr;
        });
        profile.clearCache();
        QTRY_VERIFY(Dialogs::instance().current());
        Dialogs::instance().current()->accept();
        // Toasts are emptied before each test, so this message can only come from this run of
        // clearing.
        QTRY_VERIFY(!profile.clearing() && Toasts::instance().message() == ProfileController::kCleared);
        QVERIFY(!askedWhileClearing);
        QVERIFY(!Dialogs::instance().current());
    }

    // With nothing waiting the question stands alone. Otherwise a new line starts with the count,
    // and the wording after it is the same for 1 and for 12.
    void logoutQuestionCountsWaitingAnswers_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("question");
        const QString base = u"آیا می خواهید از حساب کاربری خود خارج شوید؟"_s;
        const QString rest =
            u" پاسخ هنوز به سرور نرسیده است و با خروج، تا ورود دوباره به همین حساب ارسال نمی شود."_s;
        QTest::newRow("none") << 0 << base;
        QTest::newRow("one") << 1 << base + u"\n1"_s + rest;
        QTest::newRow("twelve") << 12 << base + u"\n12"_s + rest;
    }
    void logoutQuestionCountsWaitingAnswers()
    {
        QFETCH(int, pending);
        QFETCH(QString, question);
        QCOMPARE(ProfileController::logoutQuestion(pending), question);
    }

    // An answer the service has not taken yet is counted in the question; "yes" signs out and
    // forgets the cart.
    void logoutConfirmsWithTheOutboxCount()
    {
        // The request for answer 41 never gets a reply, so the answer stays in the outbox and the
        // question must count one.
        m_server->on("PUT", u"tests/41"_s, hanging());
        m_server->on("GET", u"auth/logout"_s, QJsonObject{});
        QVERIFY(TestOutbox::instance().add({OutboxEntry::Action::answer, 41, true, TestState::leitner}));
        QCOMPARE(TestOutbox::instance().pending(), 1);

        ProfileController profile;
        profile.logout();
        profile.logout(); // a second tap while asking
        ConfirmDialogRequest *question = Dialogs::instance().current();
        QVERIFY(question);
        QCOMPARE(question->title(), ProfileController::logoutQuestion(1));
        // "No" has to leave everything as it was, so the same user is still signed in afterwards.
        question->reject();
        QTRY_VERIFY(!Dialogs::instance().current());
        QCOMPARE(UserBloc::instance().user().username, u"09121112233"_s);

        AppConfig loaded = app_config::app();
        loaded.buildNumber = 10;
        loaded.status = true;
        // Set before the sign-out, because the route is worked out when it finishes.
        app_config::setApp(loaded); // the guard leads to the splash screen without a configuration
        QSignalSpy goes(&Router::instance(), &Router::goRequested);
        QTRY_VERIFY((profile.logout(), Dialogs::instance().current()));
        Dialogs::instance().current()->accept();
        // The user going back to the initial one marks the sign-out as done in the bloc; the token
        // and the cart are checked after it.
        QTRY_COMPARE(UserBloc::instance().user(), User::initial());
        QVERIFY(database_service::getUserToken().isEmpty());
        QCOMPARE(CartBloc::instance().state().cart, Cart());
        QCOMPARE(CartBloc::instance().total(), 0);
        // Once the sign-out is done, the sign-in screen; never before it.
        QTRY_COMPARE(goes.size(), 1);
        QCOMPARE(goes.first().first().value<ResolvedRoute>().location, u"/login"_s);
    }

    // With practice history on this device, a confirmed sign-out asks whether to keep it; only
    // "پاک کردن" forgets it, and the history belongs to the user who signed out.
    void logoutAsksAboutThisDevicesHistory_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep") << true;
        QTest::newRow("forget") << false;
    }
    void logoutAsksAboutThisDevicesHistory()
    {
        QFETCH(bool, keep);
        m_server->on("GET", u"auth/logout"_s, QJsonObject{});
        const QString user = UserBloc::instance().user().username;
        PracticeHistory &history = PracticeHistory::instance();
        // The history is kept per user and follows the sign-in, so the record below is filed under
        // the user who is about to sign out.
        QCOMPARE(history.user(), user);
        QVERIFY(history.record({QDateTime::currentDateTime(), 7, u"civil"_s, u"مدنی"_s, true, 1000}));

        ProfileController profile;
        profile.logout();
        QTRY_VERIFY(Dialogs::instance().current());
        Dialogs::instance().current()->accept();
        // The first question may still be on screen for a moment, so the title is checked as well,
        // to be sure that the answer goes to the second one.
        QTRY_VERIFY(Dialogs::instance().current() &&
                    Dialogs::instance().current()->title() == ProfileController::kKeepHistoryQuestion);
        if (keep)
            Dialogs::instance().current()->accept();
        else
            Dialogs::instance().current()->reject();
        // Both answers end in a sign-out; they differ only in what becomes of the history.
        QTRY_COMPARE(UserBloc::instance().user(), User::initial());
        // The history is switched back to the old user to see what is left under that name. It is
        // cleared at the end so that the next row starts without records.
        history.setUser(user);
        QCOMPARE(history.allDays().isEmpty(), !keep);
        history.clear();
    }

    // Build 10 offers no update and build 11 does, while the version text is 1.2.0 both times, so
    // the build number makes the difference. The configuration is set before each controller is
    // built.
    void versionCardAndPages()
    {
        AppConfig config = app_config::app();
        config.version = u"1.2.0"_s;
        config.apkUrl = u"https://example.com/tavirel-1.2.0"_s;
        config.pages = {{u"terms"_s, u"قوانین"_s, {}}, {u"about"_s, u"درباره ما"_s, {}}};
        UrlSink sink;
        // Sends https addresses to the sink instead of a browser. The sink is local to this test,
        // so the handler has to be removed again while it still exists.
        QDesktopServices::setUrlHandler(u"https"_s, &sink, "open");

        config.buildNumber = 10;
        app_config::setApp(config);
        {
            ProfileController profile;
            QVERIFY(!profile.updateAvailable());
            QCOMPARE(profile.updateText(), QString());
            // With no update on offer this must do nothing, although the configuration does hold
            // an address; the sink is checked after the block.
            profile.openUpdate();
            QCOMPARE(profile.pages().size(), 2);
            QCOMPARE(profile.pages().at(1).value<PageInfo>().slug, u"about"_s);
        }
        QVERIFY(sink.opened.isEmpty());

        config.buildNumber = 11;
        config.pages.clear();
        app_config::setApp(config);
        ProfileController profile;
        QVERIFY(profile.updateAvailable());
        // The text joins the version and the build number with a plus sign, giving 1.2.0+11.
        QCOMPARE(profile.updateText(), u"نسخه جدید (1.2.0+11) برنامه در دسترسی می باشد"_s);
        QVERIFY(profile.pages().isEmpty());
        profile.openUpdate();
        QCOMPARE(sink.opened, QList<QUrl>{QUrl(u"https://example.com/tavirel-1.2.0"_s)});
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }
};

QTEST_MAIN(TestProfileHub)
#include "tst_profile_hub.moc"
