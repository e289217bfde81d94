// The practice screen's controller against a scripted service: what each source asks for and how
// it pages, the countdown, answers and removals through the outbox, bookmarks on every copy, and
// the keys.
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/outbox/test_outbox.h"
#include "routing/router.h"
#include "screens/test/test_screen_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The same number identifies the student's record and the outbox's owner; init() checks that the
// outbox has followed the published user to it.
const QString kStudent = u"09121112233"_s;

// Builds a question in box 1 unless told otherwise. Of its four options the second alone carries
// true. The product is the same whatever the id, so questions made here differ by id, title and,
// where given, box.
Test question(qint64 id, qint64 groupId = 1)
{
    Test test;
    test.id = id;
    test.groupId = groupId;
    test.title = u"<p>پرسش %1</p>"_s.arg(id);
    for (int i = 0; i < 4; ++i)
        test.options << TestOption{u"گزینه %1"_s.arg(i + 1), i == 1};
    test.product.id = 40;
    test.product.slug = u"p1"_s;
    test.product.title = u"حقوق جزا"_s;
    return test;
}

// Builds one page of the service's answer. The total is given apart from the ids, so page({1, 2},
// 5) sends two questions and a count of 5. hasMorePages follows the third argument, while
// totalPages stays 2 in any page made here.
QJsonObject page(const QList<qint64> &ids, qint64 total, bool more = false)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(question(id).toJson());
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 2}, {"total"_L1, total}};
}

// The plan is switched on for any student made here, so userMode alone separates the "due" run
// from the "plan" run. The timer is in milliseconds.
User student(const QString &mode = u"normal"_s, int timer = 60000)
{
    User user{u"سارا"_s, u"احمدی"_s, kStudent, Settings::defaults(), {}, {}, {}};
    user.settings->plan = true;
    user.settings->userMode = mode;
    user.settings->testTimer = timer;
    user.settings->random = false;
    return user;
}

// Turns pairs into the route arguments the controller takes. QVariantMap keeps one value per key,
// so a repeated key would keep its last value.
QVariantMap args(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto &[key, value] : pairs)
        map.insert(key, value);
    return map;
}

// Lists the ids in row order, with repeated copies included: {1, 2, 1} means that question 1 was
// queued again behind question 2.
QList<qint64> ids(TestScreenController &controller)
{
    QList<qint64> list;
    for (const Test &test : controller.questions()->items())
        list << test.id;
    return list;
}

// A clock the test moves by hand.
struct Clock
{
    // Milliseconds. The starting value has no meaning of its own; the countdown's results depend
    // on how far advance() has moved it since a question began.
    qint64 now = 1'000'000;
    void attach(TestScreenController &controller)
    {
        // The countdown reads the time through this pointer, so the Clock has to stay where it is
        // while the countdown is in use. Tests attach it before open(), which puts the first
        // question's deadline on this clock too.
        controller.countdown()->setClock([this] { return now; });
    }
    // Moves the time and then ticks once. A single tick stands for the whole interval, so a minute
    // passes without waiting, and it also imitates a timer that fires late.
    void advance(TestScreenController &controller, qint64 ms)
    {
        now += ms;
        controller.countdown()->tick();
    }
};

} // namespace

// The user, outbox, dialogs and API client are singletons that outlive a single test. init() and
// cleanup() therefore bring them to a known state, while each test makes its own controller. The
// helpers wait with QTRY macros because pages, dialogs and outbox work finish in the event loop.
class TstTestScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Made anew in init() and deleted in cleanup(), so the recorded requests belong to the running
    // test alone.
    FakeServer *m_server = nullptr;

    // "page=1&state=leitner&productSlug=p1"-like queries of the question pages asked for.
    QStringList pageQueries() const
    {
        // Other requests, such as the user's load or the outbox's PUTs, are left out. The
        // parameters keep the order in which they were recorded, so comparing with a whole string
        // also fixes their order.
        QStringList queries;
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.method != "GET" || request.path != "tests"_L1)
                continue;
            QStringList pairs;
            for (const auto &[key, value] : request.query)
                pairs << key + u'=' + value;
            queries << pairs.join(u'&');
        }
        return queries;
    }
    // "PUT tests/5 correct=true state=leitner"-like lines of the work the service heard.
    QStringList work() const
    {
        // GET requests are skipped, which leaves the answers, removals and bookmarks, in the order
        // the service received them.
        QStringList lines;
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.method == "GET")
                continue;
            QString line = QString::fromLatin1(request.method) + u' ' + request.path;
            const QJsonObject body = request.json();
            // QJsonObject iterates in key order, so "correct" comes before "state" however the
            // sender built the body. Going through QVariant gives text for booleans and numbers
            // alike.
            for (auto it = body.begin(); it != body.end(); ++it)
                line += u' ' + it.key() + u'=' + it.value().toVariant().toString();
            lines << line;
        }
        return lines;
    }
    void setUser(const User &user)
    {
        // The update goes through the shared controller's events, so the helper waits until the
        // user is really in place before the test goes on.
        UserBloc::instance().updated(user);
        QTRY_COMPARE(UserBloc::instance().user(), user);
    }
    void open(TestScreenController &controller, const QVariantMap &arguments)
    {
        // Loading ends on success and on failure, so this helper also serves the test that opens
        // on an error. The caller checks which of the two it was.
        controller.setArguments(arguments);
        QTRY_VERIFY(!controller.loading());
    }
    void confirmRemoval(bool yes)
    {
        // The dialog opens asynchronously, so it is awaited first. Its title is checked to make
        // sure the right question is being answered, and the last wait lets it close before a test
        // opens another.
        QTRY_VERIFY(Dialogs::instance().current());
        QCOMPARE(Dialogs::instance().current()->property("title").toString(),
                 TestScreenController::kRemoveText);
        if (yes)
            Dialogs::instance().current()->accept();
        else
            Dialogs::instance().current()->reject();
        QTRY_VERIFY(!Dialogs::instance().current());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // This has to come before initApp(), which opens the store. Otherwise the store would be
        // opened in the real data directory and not in the temporary one.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        // Without a token the user's load asks the service nothing, so a token is in place before
        // the tests use the account.
        database_service::setUserToken(u"t"_s);
    }

    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, student().toJson()}});
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, student().toJson()}});
        // Answers and removals for questions 1 to 9 are accepted by default, which lets cleanup()
        // empty the outbox. A test that sends work for a higher id needs its own replies.
        for (qint64 id = 1; id <= 9; ++id) {
            m_server->on("PUT", u"tests/%1"_s.arg(id), QJsonObject{});
            m_server->on("DELETE", u"tests/%1"_s.arg(id), QJsonObject{});
        }
        m_server->on("POST", u"favorites"_s, QJsonObject{});
        // The shared user controller starts a load when it is created. That load is allowed to end
        // before the test's own student is published.
        QTRY_VERIFY(!UserBloc::instance().loading());
        setUser(student());
        QCOMPARE(TestOutbox::instance().user(), kStudent);
    }

    void cleanup()
    {
        // A dialog left open by a failed test would otherwise be found by the next call of
        // confirmRemoval().
        Dialogs::instance().dismissAll();
        // Everything this test left in the outbox goes out before the next one starts.
        TestOutbox::instance().sendNow();
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
        // The server goes last, because the outbox empties only when its requests are answered.
        // Entries left over would be sent to the next test's server and appear in its work().
        delete m_server;
        m_server = nullptr;
    }

    void eachSourceAsksForItsQuestions_data()
    {
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<TestState>("source");
        QTest::addColumn<QString>("query");
        QTest::newRow("due") << args({{u"slug"_s, u"p1"_s}}) << u"normal"_s << TestState::leitner
                             << u"page=1&state=leitner&productSlug=p1"_s;
        // The arguments are those of the "due" row; the student's mode alone changes the state
        // asked for from leitner to plan.
        QTest::newRow("plan") << args({{u"slug"_s, u"p1"_s}}) << u"plan"_s << TestState::plan
                              << u"page=1&state=plan&productSlug=p1"_s;
        // The student is in plan mode here, yet the favorites argument decides the source.
        QTest::newRow("bookmarks") << args({{u"slug"_s, u"p1"_s}, {u"favorites"_s, QString()}}) << u"plan"_s
                                   << TestState::favorite << u"page=1&state=favorite&productSlug=p1"_s;
        // A topic and a legal text are asked for by objectId, taken from their own argument. Their
        // slug is not sent as a productSlug.
        QTest::newRow("topic") << args({{u"slug"_s, u"topic"_s}, {u"topic"_s, u"11"_s}}) << u"normal"_s
                               << TestState::topic << u"page=1&state=topic&objectId=11"_s;
        QTest::newRow("legal text") << args({{u"slug"_s, u"laws"_s}, {u"law"_s, u"7"_s}}) << u"normal"_s
                                    << TestState::law << u"page=1&state=law&objectId=7"_s;
    }
    void eachSourceAsksForItsQuestions()
    {
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, mode);
        QFETCH(TestState, source);
        QFETCH(QString, query);
        setUser(student(mode));
        m_server->on("GET", u"tests"_s, page({1, 2}, 5));
        TestScreenController controller;
        // The model tester checks the signals and indexes of the list for as long as it lives, so
        // a page that is inserted or replaced wrongly fails the test even where the ids match.
        QAbstractItemModelTester tester(controller.questions());
        // Before any arguments arrive the screen already counts as loading, so neither the empty
        // view nor an error shows first.
        QCOMPARE(controller.display(), TestScreenController::Display::Loading);
        open(controller, arguments);
        QCOMPARE(controller.source(), source);
        QCOMPARE(pageQueries(), QStringList{query});
        QCOMPARE(controller.display(), TestScreenController::Display::Questions);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2}));
        QVERIFY(controller.questionOpen());
        // The count is the service's total of 5, not the two rows received.
        QCOMPARE(controller.remaining(), 5);
        // The count is shown only where answers use questions up.
        QCOMPARE(controller.remainingText(),
                 practice::isAdvanceMode(source) ? u"5 تست باقی مانده "_s : QString());
    }

    // The due list is replaced page by page; an empty next page falls back to page 1.
    void advancingPagesReplaceTheList()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 4, true));
        TestScreenController controller;
        QAbstractItemModelTester tester(controller.questions());
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        // From row 0 to row 1 no request is needed. The next page is asked for when the run moves
        // past the last row, which is what the second next() does.
        controller.next();
        QCOMPARE(controller.currentIndex(), 1);
        QCOMPARE(pageQueries().size(), 1);

        m_server->on("GET", u"tests"_s, page({}, 2));
        // Replies are used in turn: the request for page 2 gets the empty page, and the request
        // that follows it gets questions 3 and 4.
        m_server->then("GET", u"tests"_s, FakeReply::json(page({3, 4}, 2)));
        controller.next();
        QTRY_COMPARE(ids(controller), (QList<qint64>{3, 4}));
        QTRY_VERIFY(!controller.loadingMore());
        // The old rows are gone, so the position starts again at the first of the new ones.
        QCOMPARE(controller.currentIndex(), 0);
        QCOMPARE(controller.remaining(), 2);
        QVERIFY(controller.questionOpen());
        QVERIFY(!controller.hasMorePages());
        // Back on page 1, the counter still moves on by one.
        QCOMPARE(controller.page(), 2);
        QCOMPARE(pageQueries().mid(1), (QStringList{u"page=2&state=leitner&productSlug=p1"_s,
                                                    u"page=1&state=leitner&productSlug=p1"_s}));
        // Never backwards in these sources.
        controller.previous();
        controller.swiped(-300);
        QCOMPARE(controller.currentIndex(), 0);
    }

    // The bookmarks, a topic or a legal text: later pages are added, and the run loops.
    void browsingPagesLoop()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 3, true));
        TestScreenController controller;
        QAbstractItemModelTester tester(controller.questions());
        open(controller, args({{u"slug"_s, u"p1"_s}, {u"favorites"_s, QString()}}));
        controller.swiped(250); // a forward swipe
        QCOMPARE(controller.currentIndex(), 1);
        // A negative distance goes back, which browsing runs allow and due runs refuse.
        controller.swiped(-250);
        QCOMPARE(controller.currentIndex(), 0);
        controller.next();

        m_server->on("GET", u"tests"_s, page({3}, 3));
        // The new page is appended: question 3 becomes row 2 and the position moves on to it, with
        // rows 0 and 1 kept.
        controller.next();
        QTRY_COMPARE(ids(controller), (QList<qint64>{1, 2, 3}));
        QCOMPARE(controller.currentIndex(), 2);
        QCOMPARE(controller.page(), 2);

        m_server->on("GET", u"tests"_s, page({}, 3));
        controller.next();
        QTRY_VERIFY(!controller.hasMorePages());
        QTRY_COMPARE(controller.currentIndex(), 0);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 3}));
        // Once no page is left, the end leads to the start without asking.
        const int asked = pageQueries().size();
        // With three rows the position goes 2, 0, 1, 2, 0 over the whole loop. These three calls
        // go from 0 to 1, to 2 and back to 0, without a new request.
        controller.next();
        controller.next();
        controller.next();
        QCOMPARE(controller.currentIndex(), 0);
        QCOMPARE(pageQueries().size(), asked);
    }

    void aFailedFirstPageShowsTheErrorUntilRetried()
    {
        m_server->on("GET", u"tests"_s, QJsonObject{}, 500);
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        QCOMPARE(controller.display(), TestScreenController::Display::Error);
        QVERIFY(!controller.errorText().isEmpty());
        m_server->on("GET", u"tests"_s, page({1}, 1));
        // Calling fetch() again is the retry. A successful page replaces the error view and clears
        // its text.
        controller.fetch();
        QTRY_COMPARE(controller.display(), TestScreenController::Display::Questions);
        QVERIFY(controller.errorText().isEmpty());
    }

    void aFailedLaterPageKeepsTheListAndPosition()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 2, true));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        controller.next();
        m_server->on("GET", u"tests"_s, QJsonObject{}, 503);
        controller.next();
        // Both conditions are needed: loadingMore() is also false before the request starts, so
        // the recorded second query shows that the failure being awaited is this one.
        QTRY_VERIFY(pageQueries().size() == 2 && !controller.loadingMore());
        QCOMPARE(ids(controller), (QList<qint64>{1, 2}));
        QCOMPARE(controller.currentIndex(), 1);
        // The counter moves only with a page that arrived, so the failed page 2 is not counted as
        // read.
        QCOMPARE(controller.page(), 1);
        QCOMPARE(controller.display(), TestScreenController::Display::Questions);
    }

    // The pill and the bar follow a deadline; the question ends at the tick with 50 ms or less.
    void countdownKeepsToItsDeadline_data()
    {
        QTest::addColumn<QVariantMap>("arguments");
        // Tells whether a timed-out question is put at the end of the list again: yes in the due
        // run, no in a topic.
        QTest::addColumn<bool>("queuedAgain");
        QTest::newRow("due") << args({{u"slug"_s, u"p1"_s}}) << true;
        QTest::newRow("topic") << args({{u"slug"_s, u"topic"_s}, {u"topic"_s, u"3"_s}}) << false;
    }
    void countdownKeepsToItsDeadline()
    {
        QFETCH(QVariantMap, arguments);
        QFETCH(bool, queuedAgain);
        m_server->on("GET", u"tests"_s, page({1, 2}, 2));
        TestScreenController controller;
        Clock clock;
        clock.attach(controller);
        open(controller, arguments);
        PracticeCountdown *countdown = controller.countdown();
        QCOMPARE(countdown->initial(), 60000);
        QCOMPARE(countdown->pillText(), u"60"_s);
        QCOMPARE(countdown->elapsed(), 0.0);
        // The spy starts after the first "60", so it counts changes of the text and not its first
        // value.
        QSignalSpy pill(countdown, &PracticeCountdown::pillTextChanged);
        // A late tick does not stretch the question: the time is read from the clock.
        clock.advance(controller, 30000);
        QCOMPARE(countdown->timeLeft(), 30000);
        QCOMPARE(countdown->pillText(), u"30"_s);
        QCOMPARE(countdown->elapsed(), 0.5);
        // 30000 + 29949 ms have passed, which leaves 51 of the 60000. That is just above the 50 ms
        // limit, so the question is still open. The pill already reads 0, as part of a second is
        // not rounded up.
        clock.advance(controller, 29949);
        QCOMPARE(countdown->timeLeft(), 51);
        QVERIFY(!countdown->timeUp());
        QCOMPARE(countdown->pillText(), u"0"_s);
        // Two changes so far, from 60 to 30 and from 30 to 0.
        QCOMPARE(pill.size(), 2);
        // One more millisecond leaves 50, and the question ends although the deadline itself has
        // not been reached.
        clock.advance(controller, 1);
        QVERIFY(countdown->timeUp());
        QVERIFY(!controller.questionOpen());
        QCOMPARE(countdown->pillText(), u"پایان"_s);
        QCOMPARE(countdown->elapsed(), 1.0);
        QCOMPARE(ids(controller), queuedAgain ? (QList<qint64>{1, 2, 1}) : (QList<qint64>{1, 2}));
        // Timed out questions are not reported, and take no answer.
        controller.answer(0, true);
        // Gives a report sent by mistake the time to reach the server; without the wait, the empty
        // list would prove nothing.
        QTest::qWait(50);
        QCOMPARE(work(), QStringList());
        QCOMPARE(TestOutbox::instance().pending(), 0);
        // The next question starts from the full time again.
        controller.next();
        QCOMPARE(countdown->pillText(), u"60"_s);
        QVERIFY(controller.questionOpen());
    }

    // A right answer raises the box in place and lowers the count; answers go out in order.
    void answersGoOutInOrderAndChangeCardsInPlace()
    {
        m_server->on("GET", u"tests"_s, page({1, 2, 3}, 3));
        TestScreenController controller;
        QAbstractItemModelTester tester(controller.questions());
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        // Answers must change rows through dataChanged. A model reset would make the view build
        // all its cards again.
        QSignalSpy reset(controller.questions(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(controller.questions(), &QAbstractItemModel::dataChanged);
        controller.answer(1, true); // not the card on screen
        QVERIFY(controller.questionOpen());
        controller.answer(0, true);
        QVERIFY(!controller.questionOpen());
        controller.answer(0, false); // one answer per question
        QCOMPARE(controller.current()->groupId, 2);
        QCOMPARE(controller.remaining(), 2);
        // Three calls were made, but only the first answer to the current card took effect, so one
        // row change is reported.
        QCOMPARE(changed.size(), 1);
        controller.next();
        // A wrong answer leaves question 2 in box 1 and the count at 2, where the right one had
        // taken question 1 to box 2 and the count from 3 to 2.
        controller.answer(1, false);
        QCOMPARE(controller.current()->groupId, 1);
        QCOMPARE(controller.remaining(), 2);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 3})); // due again later, by the service
        QCOMPARE(reset.size(), 0);
        QTRY_COMPARE(work(), (QStringList{u"PUT tests/1 correct=true state=leitner"_s,
                                          u"PUT tests/2 correct=false state=leitner"_s}));
    }

    void aWrongAnswerComesBackInBrowsingRuns()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 2));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"laws"_s}, {u"law"_s, u"7"_s}}));
        controller.answer(0, false);
        // In a legal text the wrongly answered question is appended, so it is met again in this
        // run. In a due run the list stays as it is.
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 1}));
        controller.next();
        controller.answer(1, true);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 1}));
        QTRY_COMPARE(work(), (QStringList{u"PUT tests/1 correct=false state=law"_s,
                                          u"PUT tests/2 correct=true state=law"_s}));
    }

    // Next skips a copy of the same question right after it and asks for a page instead.
    void nextNeverLandsOnTheSameQuestion()
    {
        m_server->on("GET", u"tests"_s, page({1}, 1));
        TestScreenController controller;
        Clock clock;
        clock.attach(controller);
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        clock.advance(controller, 60000);
        // The time-out has put a copy of question 1 directly behind itself, so there is no
        // different question left to move to.
        QCOMPARE(ids(controller), (QList<qint64>{1, 1}));
        m_server->on("GET", u"tests"_s, page({1, 5}, 2));
        controller.next();
        // The fetched page replaces both copies. Question 1 may open it, since it now comes as
        // part of a new page.
        QTRY_COMPARE(ids(controller), (QList<qint64>{1, 5}));
        QCOMPARE(controller.currentIndex(), 0);
    }

    // Removal: refused, then done on a question queued again after a time-out: its later copy
    // leaves the list and the count drops once; removing the last due question while its time
    // runs ends on the empty view with the countdown stopped.
    void removalTakesEveryLaterCopyAndEndsCleanly()
    {
        setUser(student(u"normal"_s, 3000));
        m_server->on("GET", u"tests"_s, page({1, 2}, 2));
        TestScreenController controller;
        QAbstractItemModelTester tester(controller.questions());
        Clock clock;
        clock.attach(controller);
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        // The student's own timer of 3000 ms is used, not the default minute.
        QCOMPARE(controller.countdown()->initial(), 3000);
        clock.advance(controller, 3000);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 1}));

        controller.showLeitner();
        confirmRemoval(false);
        // Waits before checking that a refused removal changed nothing, so that late work would be
        // noticed.
        QTest::qWait(20);
        QCOMPARE(ids(controller), (QList<qint64>{1, 2, 1}));
        QCOMPARE(TestOutbox::instance().pending(), 0);

        controller.showLeitner();
        confirmRemoval(true);
        // Question 1 is removed while row 0 shows it. The copy in row 2 goes, the row already
        // passed stays, and the run moves to question 2. Two rows held that question, but the
        // count drops by one, from 2 to 1.
        QTRY_COMPARE(ids(controller), (QList<qint64>{1, 2}));
        QCOMPARE(controller.remaining(), 1);
        QCOMPARE(controller.currentIndex(), 1);
        QVERIFY(controller.questionOpen());

        // The last due question, removed while its time runs.
        m_server->on("GET", u"tests"_s, page({}, 0));
        controller.showLeitner();
        confirmRemoval(true);
        QTRY_COMPARE(controller.display(), TestScreenController::Display::Empty);
        QVERIFY(!controller.questionOpen());
        QCOMPARE(controller.remaining(), 0);
        clock.advance(controller, 5000); // a tick on the empty list does nothing
        QCOMPARE(controller.questions()->size(), 0);
        // Exactly two removals are sent: the refused dialog added none, and neither did the second
        // copy.
        QTRY_COMPARE(work(),
                     (QStringList{u"DELETE tests/1 state=leitner"_s, u"DELETE tests/2 state=leitner"_s}));
    }

    void removalCountsAQuestionOnce_data()
    {
        QTest::addColumn<int>("answer"); // -1 none, 0 wrong, 1 right
        QTest::addColumn<int>("remaining");
        // In all three rows the count goes from 5 to 4. An open question loses its place on
        // removal, and a wrong answer changes nothing until then. A right answer has already taken
        // the one off, so removal must not take another.
        QTest::newRow("open") << -1 << 4;
        QTest::newRow("answered wrong, still due") << 0 << 4;
        QTest::newRow("answered right") << 1 << 4;
    }
    void removalCountsAQuestionOnce()
    {
        QFETCH(int, answer);
        QFETCH(int, remaining);
        m_server->on("GET", u"tests"_s, page({1, 2}, 5));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        if (answer >= 0)
            controller.answer(0, answer == 1);
        controller.showLeitner();
        confirmRemoval(true);
        // An answered row also sends a PUT, so the test looks for the DELETE among the lines and
        // does not compare the whole list.
        QTRY_VERIFY(work().contains(u"DELETE tests/1 state=leitner"_s));
        QCOMPARE(controller.remaining(), remaining);
    }

    void removalIsOnlyOfferedWhereBoxesAre()
    {
        m_server->on("GET", u"tests"_s, page({1}, 1));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}, {u"favorites"_s, QString()}}));
        controller.showLeitner();
        // Dialogs open asynchronously, so the test waits before it concludes that none came.
        QTest::qWait(50);
        QVERIFY(!Dialogs::instance().current());
    }

    // A bookmark marks every copy of the question; B sends it through the outbox.
    void bookmarkMarksEveryCopy()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 2));
        TestScreenController controller;
        Clock clock;
        clock.attach(controller);
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        // The time-out makes the list {1, 2, 1}, which gives the current question a second copy in
        // row 2.
        clock.advance(controller, 60000);
        QSignalSpy changed(controller.questions(), &QAbstractItemModel::dataChanged);
        controller.toggleBookmark();
        // One dataChanged for each copy, rows 0 and 2. Question 2 between them keeps its unset
        // bookmark.
        QCOMPARE(changed.size(), 2);
        for (int row : {0, 2})
            QCOMPARE(controller.questions()->at(row).favorite, std::optional(true));
        QCOMPARE(controller.questions()->at(1).favorite, std::nullopt);
        // Sets the marks in the list without a request of its own: the single POST expected below
        // comes from toggleBookmark().
        controller.bookmarkChanged(false);
        QCOMPARE(controller.questions()->at(2).favorite, std::optional(false));
        QTRY_COMPARE(work(), QStringList{u"POST favorites objectId=1 type=test"_s});
    }

    // Answers the service has not heard of yet stay out of fetched due pages and their count.
    void waitingQuestionsStayOutOfNewPages()
    {
        // Answer 2 is refused with 503 and stays in the outbox. Answer 3 waits behind it, since
        // answers go out in order.
        m_server->on("PUT", u"tests/2"_s, QJsonObject{}, 503);
        TestOutbox::instance().add({OutboxEntry::Action::answer, 2, true, TestState::leitner});
        TestOutbox::instance().add({OutboxEntry::Action::answer, 3, false, TestState::leitner});
        // Waits until the first send has failed and a retry is planned, so both entries are
        // certain to be waiting when the page arrives.
        QTRY_VERIFY(TestOutbox::instance().retryScheduled());
        m_server->on("GET", u"tests"_s, page({1, 2, 3, 4}, 6));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        QCOMPARE(ids(controller), (QList<qint64>{1, 4}));
        QCOMPARE(controller.remaining(), 5); // the right answer is off; the wrong one still due
        QCOMPARE(controller.pendingText(), u"2 پاسخ در صف ارسال"_s);
        // Lets the retry succeed, since cleanup() waits for an empty outbox.
        m_server->on("PUT", u"tests/2"_s, QJsonObject{});
    }

    void otherArgumentsStartOver()
    {
        m_server->on("GET", u"tests"_s, page({1, 2}, 2));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        controller.next();
        controller.setArguments(args({{u"slug"_s, u"p1"_s}})); // the same: nothing changes
        QCOMPARE(controller.currentIndex(), 1);
        m_server->on("GET", u"tests"_s, page({7}, 1));
        // Another product starts a new run: the old rows are replaced, the position returns to 0
        // and the query begins at page 1.
        open(controller, args({{u"slug"_s, u"p2"_s}}));
        QCOMPARE(ids(controller), QList<qint64>{7});
        QCOMPARE(controller.currentIndex(), 0);
        QCOMPARE(pageQueries().last(), u"page=1&state=leitner&productSlug=p2"_s);
    }

    void reportAndDetailsLocations()
    {
        m_server->on("GET", u"tests"_s, page({12}, 1));
        TestScreenController controller;
        open(controller, args({{u"slug"_s, u"p1"_s}}));
        const QUrl report(controller.reportLocation());
        QCOMPARE(report.path(), u"/support-create"_s);
        const QUrlQuery query(report);
        QCOMPARE(query.queryItemValue(u"testId"_s), u"12"_s);
        // The subject holds spaces and Persian letters, which are percent-encoded in the location,
        // so it has to be fully decoded before the comparison.
        QCOMPARE(query.queryItemValue(u"s"_s, QUrl::FullyDecoded), u" وجود اشکال در تست شماره 12"_s);
        // Only the question and the subject: the ticket names no package unless its opener did.
        QVERIFY(!query.hasQueryItem(u"productId"_s));
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(controller.detailsLocation(u"laws"_s), u"/test/details/12?type=laws"_s);
        QCOMPARE(controller.detailsLocation(u"answer"_s), u"/test/details/12?type=answer"_s);
    }

    void keys_data()
    {
        using K = TestScreenController::KeyCommand;
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<K>("command");
        QTest::newRow("1") << int(Qt::Key_1) << u"1"_s << K::Option1;
        QTest::newRow("4") << int(Qt::Key_4) << u"4"_s << K::Option4;
        QTest::newRow("5") << int(Qt::Key_5) << u"5"_s << K::None;
        // For characters outside Latin the key code is the Unicode code point, so the Persian and
        // Arabic-Indic digits must be recognized as well as Key_1 to Key_4.
        QTest::newRow("Persian 2") << 0x06F2 << u"۲"_s << K::Option2;
        QTest::newRow("Arabic-Indic 3") << 0x0663 << u"٣"_s << K::Option3;
        QTest::newRow("enter") << int(Qt::Key_Return) << u"\r"_s << K::Next;
        QTest::newRow("space") << int(Qt::Key_Space) << u" "_s << K::Next;
        // Left goes forward and Right goes back, following the direction of right-to-left text.
        QTest::newRow("left") << int(Qt::Key_Left) << QString() << K::Next;
        QTest::newRow("right") << int(Qt::Key_Right) << QString() << K::Previous;
        QTest::newRow("b") << int(Qt::Key_B) << u"b"_s << K::Bookmark;
        // The key that types b on a Latin layout types this letter on a Persian one, so the
        // bookmark key works without switching layouts.
        QTest::newRow("b on a Persian layout") << 0x0630 << u"ذ"_s << K::Bookmark;
        QTest::newRow("delete") << int(Qt::Key_Delete) << QString() << K::Remove;
        QTest::newRow("F1") << int(Qt::Key_F1) << QString() << K::Help;
        QTest::newRow("?") << int(Qt::Key_Question) << u"?"_s << K::Help;
        QTest::newRow("Persian ?") << 0x061F << u"؟"_s << K::Help;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(TestScreenController::KeyCommand, command);
        // No arguments are set, since the mapping depends on the key and its text and not on a
        // loaded question.
        TestScreenController controller;
        QCOMPARE(controller.keyCommand(key, text), command);
    }
};

QTEST_MAIN(TstTestScreen)
#include "tst_test_screen.moc"
