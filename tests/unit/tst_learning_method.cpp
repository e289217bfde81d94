/*
 * Tests choosing a learning method on the algorithm screen and adopting another student's method
 * from the leaderboard, from the controllers down to the HTTP requests. Each test puts a user into
 * the shared UserBloc, drives a controller, answers the confirmation dialog and then compares the
 * bloc state, the toasts and the bodies that reached the fake server. The bloc, the toasts, the
 * dialogs and the API client are singletons that outlive a test, so init() and cleanup() give each
 * test its own server and an empty dialog and toast queue. Save and adopt tasks suspend on the
 * dialog, so a test starts the task, answers the dialog and only then awaits the result.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "modules/rank/rank_repository.h"
#include "modules/rank/user_rank.h"
#include "screens/algorithm/algorithm_controller.h"
#include "screens/leaderboard/leaderboard_controller.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// An empty optional means the user has no method of their own, which the algorithm screen treats
// as type "leitner"; a value makes it "custom".
User userWith(std::optional<Algorithm> algorithm)
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->algorithm = algorithm;
    return user;
}

// Three repetitions, then the four waits in hours from g1Tog2 on. With three groups the fourth
// wait (216) is stored but not visible on the screen, which the tests on hidden waits rely on.
const Algorithm kCustom{3, 24, 48, 96, 216};

QStringList choiceTexts(const QVariantList &choices)
{
    QStringList texts;
    for (const QVariant &choice : choices)
        texts << choice.toMap().value(u"text"_s).toString();
    return texts;
}

// The rank is worked into the name and the success count, so a row can be recognised after
// parsing: rank 3 has a name ending in 3 and 37 successes.
QJsonObject rankRow(int rank, const QJsonValue &algorithm = QJsonValue::Null, bool plan = false)
{
    return {{"name"_L1, u"کاربر %1"_s.arg(rank)}, {"rank"_L1, rank},
            {"algorithm"_L1, algorithm},          {"plan"_L1, plan},
            {"todaySuccess"_L1, 40 - rank},       {"runtimeType"_L1, u"app"_s}};
}

// Rows 1 to `listed` have no method; `extra` follows them in the order given. With `listed` 0 the
// answer holds the extra rows alone, so their list positions start at 0. The outer todaySuccess of
// 7 belongs to the signed-in user, not to a row.
QJsonObject ranksAnswer(int listed, const QJsonValue &userRank, QJsonArray extra = {})
{
    QJsonArray rows;
    for (int rank = 1; rank <= listed; ++rank)
        rows.append(rankRow(rank));
    for (const QJsonValue &row : extra)
        rows.append(row);
    return {{"data"_L1, QJsonObject{{"userRank"_L1, userRank},
                                    {"todaySuccess"_L1, 7},
                                    {"ranks"_L1, rows},
                                    {"runtimeType"_L1, u"app"_s}}}};
}

} // namespace

class TestLearningMethod : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Lives from init() to cleanup() of one test, so requests recorded by one test are not counted
    // in the next.
    FakeServer *m_server = nullptr;

    UserBloc &bloc() { return UserBloc::instance(); }

    // Sets the state directly, without a request, and checks that it arrived before a controller
    // is built on it.
    void showUser(std::optional<Algorithm> algorithm)
    {
        bloc().updated(userWith(algorithm));
        QCOMPARE(bloc().state().getSettings().algorithm, algorithm);
    }

    // Loads of the user share this path but use GET, so the method is compared as well. The bodies
    // keep the order in which the server recorded them.
    QList<QJsonObject> sentUsers() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_server->requests())
            if (request.method == "POST" && request.path == "auth/user"_L1)
                bodies << request.json();
        return bodies;
    }

    // True accepts, false rejects and an empty optional closes the dialog without a choice. Call
    // it after starting the task that asks: it waits until the dialog exists, because the task may
    // reach that point only on a later turn of the event loop.
    static void answerDialog(std::optional<bool> answer)
    {
        QTRY_VERIFY(Dialogs::instance().current());
        ConfirmDialogRequest *dialog = Dialogs::instance().current();
        if (!answer)
            dialog->dismiss();
        else if (*answer)
            dialog->accept();
        else
            dialog->reject();
    }

private slots:
    // The variable has to be set before initApp(), so that a lookup of the XDG data directory
    // during start-up already finds the temporary one. The token is set once for the whole run; a
    // test that signs out has to put it back.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
    }

    // The client is pointed at the new server before anything else happens, as each test has its
    // own. Both default answers carry a user without a method; a test that needs another answer
    // registers the same verb and path again.
    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, userWith({}).toJson()}});
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, userWith({}).toJson()}});
        // The shared bloc may still be loading. Toasts and dialogs are cleared after that load
        // ends, so whatever it raised is cleared too.
        QTRY_VERIFY(!bloc().loading());
        Toasts::instance().clear();
        Dialogs::instance().dismissAll();
    }
    void cleanup()
    {
        // Dialogs go first, while the server still exists for a task that resumes on the
        // dismissal. The server is deleted by hand because its parent, the test object, lives
        // until the end of the run.
        Dialogs::instance().dismissAll();
        delete m_server;
        m_server = nullptr;
    }

    void labels()
    {
        QStringList texts;
        for (int hours : AlgorithmController::intervalValues())
            texts << AlgorithmController::intervalText(hours);
        // Waits above 24 hours are written in days, while 24 itself stays in hours.
        QCOMPARE(texts, (QStringList{u"14 روز"_s, u"9 روز"_s, u"4 روز"_s, u"2 روز"_s, u"24 ساعت"_s,
                                     u"12 ساعت"_s, u"8 ساعت"_s, u"6 ساعت"_s, u"4 ساعت"_s}));
        // A stored wait need not be one of the choices: 72 hours divides into 3 whole days, 30
        // does not and stays in hours, and an absent wait gets its own text.
        QCOMPARE(AlgorithmController::storedIntervalText(72), u"3 روز"_s);
        QCOMPARE(AlgorithmController::storedIntervalText(30), u"30 ساعت"_s);
        QCOMPARE(AlgorithmController::storedIntervalText(std::nullopt), u"تعیین نشده"_s);
        QCOMPARE(AlgorithmController::groupsText(3), u"3 بار تکرار"_s);
    }

    // What saving does, by the user's method and the edits: whether it asks, and what it sends.
    void changeCheck_data()
    {
        QTest::addColumn<std::optional<Algorithm>>("stored");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("groups"); // 0: untouched
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QJsonValue>("sent"); // the algorithm sent on acceptance

        // Undefined stands for "no request expected". It must differ from Null, which is a real
        // value in the body: the algorithm field sent when a custom method is given up.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("leitner, saved at once")
            << std::optional<Algorithm>() << u"leitner"_s << 0 << false << none;
        // With no stored method to start from, the custom boxes hold the method from the app
        // configuration, and that is what gets sent.
        QTest::newRow("leitner to custom, boxes untouched")
            << std::optional<Algorithm>() << u"custom"_s << 0 << true
            << QJsonValue(app_config::app().algorithm.toJson());
        QTest::newRow("custom to leitner")
            << std::optional(kCustom) << u"leitner"_s << 0 << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("custom, changed and back")
            << std::optional(kCustom) << u"custom"_s << 3 << false << none;
        // Lowering the groups from 3 to 2 hides one more wait but must not erase it: the body
        // still holds 24, 48, 96 and 216.
        Algorithm two = kCustom;
        two.groups = 2;
        QTest::newRow("custom, two repetitions keep the hidden waits")
            << std::optional(kCustom) << u"custom"_s << 2 << true << QJsonValue(two.toJson());
    }
    void changeCheck()
    {
        QFETCH(std::optional<Algorithm>, stored);
        QFETCH(QString, type);
        QFETCH(int, groups);
        QFETCH(bool, asks);
        QFETCH(QJsonValue, sent);
        showUser(stored);
        AlgorithmController screen;
        QSignalSpy closed(&screen, &AlgorithmController::closeRequested);
        screen.setType(type);
        // Going through 5 makes a real edit even when the final number equals the stored one. So
        // 3, 5, 3 must count as unchanged, which shows that the check compares values and does not
        // remember that something was touched.
        if (groups) {
            screen.setGroups(5);
            screen.setGroups(groups);
        }
        auto task = screen.saveTask();
        if (asks)
            answerDialog(true);
        // The task yields true and the screen closes once in both cases, with or without something
        // to send.
        QVERIFY(await(std::move(task)));
        QCOMPARE(closed.size(), 1);
        if (sent.isUndefined()) {
            QVERIFY(!Dialogs::instance().current());
            // An absence cannot be waited for, so a request sent by mistake gets 50 ms to reach
            // the server before the list is checked.
            QTest::qWait(50);
            QVERIFY(sentUsers().isEmpty());
            return;
        }
        // The task can finish before its request has been recorded, hence the retrying comparison.
        QTRY_COMPARE(sentUsers().size(), 1);
        QCOMPARE(sentUsers().first().value("settings"_L1).toObject().value("algorithm"_L1), sent);
    }

    void declineKeepsTheEdits_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("declined") << std::optional(false);
        QTest::newRow("dismissed") << std::optional<bool>();
    }
    void declineKeepsTheEdits()
    {
        QFETCH(std::optional<bool>, answer);
        showUser(kCustom);
        AlgorithmController screen;
        QSignalSpy closed(&screen, &AlgorithmController::closeRequested);
        // Index 0 is the first wait, g1Tog2, which goes from 24 to 12 hours. That single
        // difference is enough to make saving ask.
        screen.setInterval(0, 12);
        auto task = screen.saveTask();
        answerDialog(answer);
        // A refused save yields false and leaves two values side by side: 12 in the screen's
        // working copy and the original 24 in the user state.
        QVERIFY(!await(std::move(task)));
        QCOMPARE(closed.size(), 0);
        QCOMPARE(screen.working().g1Tog2, 12);
        QCOMPARE(bloc().state().getSettings().algorithm, kCustom);
    }

    // The method reaches the user state when the dialog is accepted, even if the screen is gone.
    void acceptedAfterTheScreenClosed()
    {
        showUser(std::nullopt);
        // Held by pointer so that the screen can be destroyed while its save task is still
        // suspended on the dialog.
        auto screen = std::make_unique<AlgorithmController>();
        screen->setType(u"custom"_s);
        auto task = screen->saveTask();
        QTRY_VERIFY(Dialogs::instance().current());
        // From here on the task must work without the controller; reading the working copy after
        // the dialog would touch a destroyed object.
        screen.reset();
        Dialogs::instance().current()->accept();
        await(std::move(task));
        QCOMPARE(bloc().state().getSettings().algorithm, app_config::app().algorithm);
    }

    // Values none of the choices has are offered as they are and never rewritten unless picked.
    void extraEntries()
    {
        // Each value lies outside the standard choices: 7 repetitions where the list offers five
        // entries, then 72 hours, no wait, 168 hours (7 days) and 30 hours.
        showUser(Algorithm{7, 72, std::nullopt, 168, 30});
        AlgorithmController screen;
        QCOMPARE(screen.groups(), 7);
        QCOMPARE(choiceTexts(screen.groupChoices()).last(), u"7 بار تکرار"_s);
        const QVariantList intervals = screen.intervals();
        const QStringList extras{u"3 روز"_s, u"تعیین نشده"_s, u"7 روز"_s, u"30 ساعت"_s};
        // Nine standard waits plus the stored one make ten, and the extra entry comes last, so the
        // selected index is 9.
        for (int i = 0; i < 4; ++i) {
            const QVariantMap interval = intervals[i].toMap();
            const QVariantList choices = interval.value(u"choices"_s).toList();
            QCOMPARE(choices.size(), 10);
            QCOMPARE(choiceTexts(choices).last(), extras[i]);
            QCOMPARE(interval.value(u"index"_s).toInt(), 9);
        }
        // Nothing changed: no dialog, nothing sent, the stored values stay.
        QVERIFY(!screen.hasChanges());
        // Only the first wait is edited. The absent second wait and the 168 of the third must
        // survive it, not be replaced by a standard choice.
        screen.setInterval(0, 24);
        QVERIFY(screen.hasChanges());
        QCOMPARE(screen.working().g2Tog3, std::nullopt);
        QCOMPARE(screen.working().g3Tog4, 168);
        // The extra entry can be picked back.
        screen.setInterval(0, 72);
        QVERIFY(!screen.hasChanges());
        // A standard method has no extra entries.
        showUser(kCustom);
        AlgorithmController plain;
        QCOMPARE(plain.groupChoices().size(), 5);
        QCOMPARE(plain.intervals()[0].toMap().value(u"choices"_s).toList().size(), 9);
        QCOMPARE(plain.intervals()[3].toMap().value(u"visible"_s).toBool(), false); // groups 3
        QCOMPARE(plain.intervals()[1].toMap().value(u"visible"_s).toBool(), true);
    }

    // Save waits for the user; the working copy follows the user that arrives while nothing was edited.
    void savingWaitsForTheUser()
    {
        // The 200 ms delay keeps the bloc loading long enough to build the screen and try a save
        // before the answer arrives.
        FakeReply slow = FakeReply::json(QJsonObject{{"data"_L1, userWith(kCustom).toJson()}});
        slow.delayMs = 200;
        m_server->on("GET", u"auth/user"_s, slow);
        showUser(std::nullopt);
        bloc().started();
        QTRY_VERIFY(bloc().loading());
        AlgorithmController screen;
        QVERIFY(!screen.canSave());
        // Saving during the load is refused with false at once, with no dialog to answer.
        QVERIFY(!await(screen.saveTask()));
        QTRY_VERIFY(screen.canSave());
        // The screen was built on a user without a method, so type and groups can only have come
        // from the answer that arrived later.
        QCOMPARE(screen.type(), u"custom"_s);
        QCOMPARE(screen.groups(), 3);
    }

    void rankRecords()
    {
        const QJsonObject data =
            ranksAnswer(2, 5, {rankRow(3, kCustom.toJson(), true)})["data"_L1].toObject();
        // The two generated rows come first, so the row with a method and a plan is at index 2.
        // Writing the parsed record back and reading it again must give an equal one.
        const UserRanks ranks = UserRanks::fromJson(data);
        QCOMPARE(ranks.userRank, 5);
        QCOMPARE(ranks.ranks.size(), 3);
        QCOMPARE(ranks.ranks[2].algorithm, kCustom);
        QVERIFY(ranks.ranks[2].plan);
        QCOMPARE(UserRanks::fromJson(ranks.toJson()), ranks);
        QVERIFY(ranks.toString().startsWith(u"UserRanks.app(userRank: 5"_s));
        QVERIFY(ranks.ranks[0].toString().startsWith(u"UserRank.app(name: "_s));
        // Optional fields absent; runtimeType absent reads as "app".
        const UserRank bare =
            UserRank::fromJson(QJsonObject{{"name"_L1, u"x"_s}, {"rank"_L1, 1}, {"plan"_L1, false}});
        QCOMPARE(bare.runtimeType, u"app"_s);
        QVERIFY(!bare.algorithm && !bare.todaySuccess);
        // The plan flag is required: without it parsing throws instead of assuming false. A name
        // of the wrong JSON type throws as well.
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 UserRank::fromJson(QJsonObject{{"name"_L1, u"x"_s}, {"rank"_L1, 1}}));
        QVERIFY_THROWS_EXCEPTION(
            TypeError, UserRank::fromJson(QJsonObject{{"name"_L1, 3}, {"rank"_L1, 1}, {"plan"_L1, false}}));
    }

    void medalColours_data()
    {
        QTest::addColumn<int>("rank");
        // An invalid QVariant stands for a user without a rank and becomes an empty optional in
        // the test.
        QTest::addColumn<QVariant>("userRank");
        QTest::addColumn<QString>("role");
        QTest::newRow("gold") << 1 << QVariant() << u"gold"_s;
        QTest::newRow("silver") << 2 << QVariant(5) << u"silver"_s;
        QTest::newRow("bronze") << 3 << QVariant() << u"bronze"_s;
        QTest::newRow("card") << 5 << QVariant() << u"card"_s;
        QTest::newRow("own beats the medal") << 1 << QVariant(1) << u"own"_s;
    }
    void medalColours()
    {
        QFETCH(int, rank);
        QFETCH(QVariant, userRank);
        QFETCH(QString, role);
        QCOMPARE(LeaderboardController::colorRole(rank, userRank.isValid() ? std::optional(userRank.toInt())
                                                                           : std::nullopt),
                 role);
    }

    // The list's lines: listed user, no rank, right after the last row, far below it.
    void entries_data()
    {
        QTest::addColumn<QJsonValue>("userRank");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("ownName");
        const QStringList ten{u"rank"_s, u"rank"_s, u"rank"_s, u"rank"_s, u"rank"_s,
                              u"rank"_s, u"rank"_s, u"rank"_s, u"rank"_s, u"rank"_s};
        // The answer lists ten rows. Rank 4 marks a row already there, 11 adds the own row
        // straight after the tenth, and 25 leaves places out between, so a gap line comes first. A
        // listed user keeps the name from the row; an added own row takes it from the user state.
        QTest::newRow("no rank") << QJsonValue(QJsonValue::Null) << ten << QString();
        QTest::newRow("listed 4th") << QJsonValue(4) << ten << u"کاربر 4 - شما"_s;
        QTest::newRow("11th") << QJsonValue(11) << ten + QStringList{u"own"_s} << u"سارا احمدی - شما"_s;
        QTest::newRow("25th") << QJsonValue(25) << ten + QStringList{u"gap"_s, u"own"_s}
                              << u"سارا احمدی - شما"_s;
    }
    void entries()
    {
        QFETCH(QJsonValue, userRank);
        QFETCH(QStringList, kinds);
        QFETCH(QString, ownName);
        showUser(std::nullopt);
        m_server->on("GET", u"ranks"_s, ranksAnswer(10, userRank));
        LeaderboardController board;
        await(board.fetchTask());
        QCOMPARE(m_server->last().query, (QList<std::pair<QString, QString>>{{u"type"_s, u"app"_s}}));
        const QVariantList entries = board.entries();
        QStringList got;
        QStringList ownNames;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            got << map.value(u"kind"_s).toString();
            if (map.value(u"colorRole"_s) == u"own"_s) {
                ownNames << map.value(u"name"_s).toString();
                QVERIFY(!map.value(u"tappable"_s).toBool());
            }
        }
        QCOMPARE(got, kinds);
        // Joining covers three outcomes in one comparison: no own row gives an empty string, one
        // gives its name, and two would leave a bar in the text.
        QCOMPARE(ownNames.join(u'|'), ownName);
        if (kinds.last() == u"own"_s) {
            const QVariantMap own = entries.last().toMap();
            // An added own row has no entry in the list, so its rank and its 7 successes come from
            // the outer fields of the answer.
            QCOMPARE(own.value(u"rank"_s).toInt(), userRank.toInt());
            QCOMPARE(own.value(u"todaySuccess"_s).toString(), u"7 تست"_s);
        }
        // The second row has the silver medal and a white number; the fifth is an ordinary card
        // without one.
        const QVariantMap second = entries[1].toMap();
        QVERIFY(second.value(u"whiteNumber"_s).toBool());
        QVERIFY(!entries[4].toMap().value(u"whiteNumber"_s).toBool() || userRank == QJsonValue(5));
    }

    void failedLoadShowsTheError()
    {
        m_server->on("GET", u"ranks"_s, QJsonObject{{"message"_L1, u"خطا"_s}}, 500);
        LeaderboardController board;
        await(board.fetchTask());
        QVERIFY(!board.errorText().isEmpty());
        QVERIFY(!board.loaded());
        // Replaces the failing answer for the same path. The same controller is loaded again, so
        // this also checks that a success clears the earlier error.
        m_server->on("GET", u"ranks"_s, ranksAnswer(3, 2));
        await(board.fetchTask());
        QVERIFY(board.errorText().isEmpty());
        QVERIFY(board.loaded());
    }

    void details()
    {
        showUser(kCustom);
        Algorithm other = kCustom;
        other.g1Tog2 = 12;
        // No generated rows, so list positions equal rank minus one. Position 0 is the user's own;
        // 1 differs from the user's method in its first wait, 2 equals it, 3 and 4 are invalid,
        // and 5 has none.
        m_server->on("GET", u"ranks"_s,
                     ranksAnswer(0, 1,
                                 {rankRow(1), rankRow(2, other.toJson(), true), rankRow(3, kCustom.toJson()),
                                  rankRow(4, Algorithm{9, 24, 48, 96, 216}.toJson()),
                                  rankRow(5, Algorithm{3, -4, 48, 96, 216}.toJson()), rankRow(6)}));
        LeaderboardController board;
        await(board.fetchTask());
        board.showUserRank(0); // the own row opens nothing
        QVERIFY(board.details().isEmpty());
        board.showUserRank(1);
        QCOMPARE(board.details().value(u"name"_s).toString(), u"کاربر 2"_s);
        QCOMPARE(board.details().value(u"groups"_s).toString(), u"3 تکرار"_s);
        QVERIFY(board.details().value(u"plan"_s).toBool());
        QVERIFY(board.details().value(u"canAdopt"_s).toBool());
        board.showUserRank(2); // the same method as the student's
        QVERIFY(!board.details().value(u"canAdopt"_s).toBool());
        board.showUserRank(3); // nine repetitions: not a valid method
        QVERIFY(!board.details().value(u"canAdopt"_s).toBool());
        board.showUserRank(4); // a negative wait
        QVERIFY(!board.details().value(u"canAdopt"_s).toBool());
        // With position 4 still open, adopting ends with false before any dialog is made: the task
        // checks for itself and does not depend on the button being hidden.
        QVERIFY(!await(board.adoptTask()));
        QVERIFY(!Dialogs::instance().current());

        // Adopting: asked, sent, the button goes with the live state.
        board.showUserRank(1);
        auto task = board.adoptTask();
        answerDialog(true);
        QVERIFY(await(std::move(task)));
        // The state has the new method as soon as the task ends, while the toast waits for the
        // server's answer. The method now equals the one on show, so adopting is no longer
        // offered.
        QCOMPARE(bloc().state().getSettings().algorithm, other);
        QTRY_COMPARE(Toasts::instance().message(), u"شیوه یادگیری بروزرسانی شد"_s); // once kept
        QVERIFY(!board.details().value(u"canAdopt"_s).toBool());
        QVERIFY(!await(board.adoptTask())); // no second adoption of the same method
        // Of the three adoption attempts in this test only the confirmed one led to a request.
        QTRY_COMPARE(sentUsers().size(), 1);

        // A student without a method has neither the repetitions line nor the button.
        board.showUserRank(5);
        QCOMPARE(board.details().value(u"name"_s).toString(), u"کاربر 6"_s);
        QVERIFY(!board.details().contains(u"groups"_s));
        QVERIFY(!board.details().value(u"canAdopt"_s).toBool());
        board.closeDetails();
        QVERIFY(board.details().isEmpty());
    }

    // A method the service does not keep is not called saved: the failure is shown and the old
    // method is back in the state and the store.
    void refusedAdoptionPutsTheOldMethodBack()
    {
        showUser(kCustom);
        Algorithm other = kCustom;
        other.g1Tog2 = 12;
        m_server->on("GET", u"ranks"_s, ranksAnswer(0, 1, {rankRow(1), rankRow(2, other.toJson())}));
        // Replaces the default success with a 422 whose text sits under the field's name; that
        // text is what the toast must show.
        m_server->on(
            "POST", u"auth/user"_s,
            QJsonObject{{"errors"_L1, QJsonObject{{"settings.algorithm"_L1, QJsonArray{u"نامعتبر"_s}}}}},
            422);
        LeaderboardController board;
        await(board.fetchTask());
        board.showUserRank(1);
        auto task = board.adoptTask();
        answerDialog(true);
        // True means the adoption was confirmed and handed over, not that the server kept it. The
        // refusal shows up later, through the toast and the restored state.
        QVERIFY(await(std::move(task)));
        QTRY_COMPARE(Toasts::instance().message(), u"نامعتبر"_s);
        QCOMPARE(bloc().state().getSettings().algorithm, kCustom);
        QCOMPARE(database_service::getLocaleUser().settings->algorithm, kCustom);
        QCOMPARE(sentUsers().size(), 1);
    }

    void declinedAdoptionChangesNothing()
    {
        showUser(std::nullopt);
        // The user has no rank here, so the row at position 0 is another student's and can be
        // opened, unlike in details().
        m_server->on("GET", u"ranks"_s, ranksAnswer(0, QJsonValue::Null, {rankRow(1, kCustom.toJson())}));
        LeaderboardController board;
        await(board.fetchTask());
        board.showUserRank(0);
        QVERIFY(!board.details().contains(u"groups"_s) || board.details().value(u"canAdopt"_s).toBool());
        auto task = board.adoptTask();
        answerDialog(std::nullopt);
        QVERIFY(!await(std::move(task)));
        QCOMPARE(bloc().state().getSettings().algorithm, std::nullopt);
        QVERIFY(board.details().value(u"canAdopt"_s).toBool());
    }

    // "Updated" is said for the adoption only: not when another guarded send (a plan change in
    // flight before it) is answered first, whether the adoption is then refused or dropped at a
    // sign-out.
    void adoptionToastOnlyForItsOwnSend_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("refused after a plan change") << false;
        QTest::newRow("dropped at sign-out") << true;
    }
    void adoptionToastOnlyForItsOwnSend()
    {
        QFETCH(bool, signOut);
        showUser(kCustom);
        Algorithm other = kCustom;
        other.g1Tog2 = 12;
        m_server->on("GET", u"ranks"_s, ranksAnswer(0, 1, {rankRow(1), rankRow(2, other.toJson())}));
        // The first POST is answered with success after 300 ms, so the plan change is still out
        // when the method is adopted. The next POST, the adoption, gets the 422.
        FakeReply slow = FakeReply::json(QJsonObject{{"data"_L1, userWith(kCustom).toJson()}});
        slow.delayMs = 300;
        m_server->on("POST", u"auth/user"_s, slow);
        m_server->then("POST", u"auth/user"_s,
                       FakeReply::json(QJsonObject{{"errors"_L1, QJsonObject{{"settings.algorithm"_L1,
                                                                              QJsonArray{u"نامعتبر"_s}}}}},
                                       422));
        // Every message is collected as it appears, since a later toast could replace a wrong one
        // before a check at the end saw it. Clearing a toast also signals a change, so empty
        // messages are skipped.
        QStringList toasts;
        const QMetaObject::Connection shown =
            connect(&Toasts::instance(), &Toasts::currentChanged, this, [&] {
                if (!Toasts::instance().message().isEmpty())
                    toasts << Toasts::instance().message();
            });
        LeaderboardController board;
        await(board.fetchTask());

        bloc().planUpdated(); // a guarded change still out when the method is adopted
        // The plan change must have reached the server before the adoption starts; otherwise the
        // two scripted answers could go to the wrong requests.
        QTRY_COMPARE(sentUsers().size(), 1);
        board.showUserRank(1);
        auto task = board.adoptTask();
        answerDialog(true);
        QVERIFY(await(std::move(task)));
        if (signOut)
            bloc().logout();
        // The toasts are judged only once no send is left. The connection is then cut, because the
        // lambda refers to a local list while the test object it is tied to lives on.
        QTRY_VERIFY_WITH_TIMEOUT(!bloc().sending(), 5000);
        disconnect(shown);
        QVERIFY2(!toasts.contains(u"شیوه یادگیری بروزرسانی شد"_s), qPrintable(toasts.join(u" | "_s)));
        if (!signOut) {
            QCOMPARE(sentUsers().size(), 2);
            QVERIFY(toasts.contains(u"نامعتبر"_s));
            QCOMPARE(bloc().state().getSettings().algorithm, kCustom);
        }
        // Puts the token back for the tests that run after the sign-out case, as initTestCase()
        // sets it only once.
        database_service::setUserToken(u"t"_s);
    }
};

QTEST_MAIN(TestLearningMethod)
#include "tst_learning_method.moc"
