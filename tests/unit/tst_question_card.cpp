/*
 * Checks the parts around a test question: the shuffled answer card, the leitner boxes, the
 * bookmark and the details screen. Small builders supply questions and contents with known titles,
 * so that an order can be compared as a plain list of strings. The card and box tests work on
 * models in memory; the bookmark and loading tests talk to a FakeServer that is replaced for each
 * test, which makes request counts start at zero. Card tests look up where the right option landed
 * before they choose, because its position is random.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/test/leitner_boxes.h"
#include "modules/test/test_card.h"
#include "modules/test/test_favorite.h"
#include "screens/test/test_details_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// correctAt counts from 0 while the titles count from 1, so the default of 2 makes "گزینه 3" the
// right option.
Test question(qint64 id, int options = 4, int correctAt = 2)
{
    Test test;
    test.id = id;
    test.groupId = 2;
    test.title = u"<p>کدام گزینه درست است؟</p>"_s;
    for (int i = 0; i < options; ++i)
        test.options << TestOption{u"گزینه %1"_s.arg(i + 1), i == correctAt};
    return test;
}

Content content(qint64 id, ContentType category, const QString &title)
{
    Content c;
    c.id = id;
    c.category = category;
    c.type = FileType::text;
    c.title = title;
    c.description = u"<p>"_s + title + u"</p>"_s;
    return c;
}

// The answer is there in both cases; laws and summary stay absent unless asked for. The id 7
// matches the tests/7 address used by the loading tests.
TestDetails details(bool withLaws, bool withSummary)
{
    TestDetails d;
    d.id = 7;
    d.title = u"سوال"_s;
    d.answer = content(1, ContentType::answer, u"answer"_s);
    d.options = question(7).options;
    if (withLaws)
        d.laws = QList<Content>{content(2, ContentType::law, u"law 1"_s),
                                content(3, ContentType::law, u"law 2"_s)};
    if (withSummary)
        d.summary = content(4, ContentType::summary, u"summary"_s);
    return d;
}

// An absent title becomes an empty string, so the list keeps one entry per content.
QStringList titles(const QList<Content> &contents)
{
    QStringList list;
    for (const Content &c : contents)
        list << c.title.value_or(QString());
    return list;
}

// The looks in row order, which is the shuffled order and not that of the question.
QList<TestCard::Look> looks(const TestCard &card)
{
    QList<TestCard::Look> list;
    for (int i = 0; i < card.rowCount(); ++i)
        list << card.look(i);
    return list;
}

// Row of the right option after the shuffle, or -1 when no shown option is right, as on a card
// without a question.
int correctPosition(const TestCard &card)
{
    const QList<TestOption> shown = card.shownOptions();
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].correct)
            return int(i);
    return -1;
}

} // namespace

// Lets the test data table carry a list of boxes as a column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<leitner::Box>)

class TestQuestionCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Comes before initApp(), so that the data it stores goes to the temporary directory.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        // Set once for the run, since no test here signs out.
        database_service::setUserToken(u"tk"_s);
    }
    void init()
    {
        // A fresh server also drops the answers registered by the test before.
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // The shown options are the question's, each with its own correctness, in an order drawn
    // once per card: new cards draw new orders.
    void shufflesOncePerCard()
    {
        const Test test = question(1, 4, 2);
        QSet<QStringList> orders;
        // Four options have 24 orders. With an even shuffle, 40 cards agreeing by chance is out of
        // the question, so a single order means that nothing was shuffled.
        for (int i = 0; i < 40; ++i) {
            TestCard card;
            // Attached before the question is set, so that it also checks the model's signals
            // during that change.
            QAbstractItemModelTester tester(&card);
            card.setTest(test);
            QCOMPARE(card.rowCount(), 4);
            QStringList order;
            for (const TestOption &option : card.shownOptions()) {
                order << option.title;
                // Correctness has to travel with its option: the third title is the right one in
                // whatever row it lands.
                QCOMPARE(option.correct, option.title == u"گزینه 3"_s);
            }
            // Sorting removes the shuffle; an equal list then proves that no option was lost or
            // repeated.
            QStringList sorted = order;
            sorted.sort();
            QCOMPARE(sorted, (QStringList{u"گزینه 1"_s, u"گزینه 2"_s, u"گزینه 3"_s, u"گزینه 4"_s}));
            // The model's role and shownOptions() have to describe the same order, as the view
            // reads one and the tests the other.
            QCOMPARE(card.data(card.index(0), TestCard::TitleRole).toString(), order.first());
            orders.insert(order);
        }
        QVERIFY2(orders.size() > 1, "every card showed the same order");
    }

    void oneAnswerThenRevealed_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right choice") << true;
        QTest::newRow("wrong choice") << false;
    }
    void oneAnswerThenRevealed()
    {
        QFETCH(bool, right);
        TestCard card;
        QAbstractItemModelTester tester(&card);
        card.setTest(question(1));
        QSignalSpy answered(&card, &TestCard::answered);
        QSignalSpy changed(&card, &QAbstractItemModel::dataChanged);
        QCOMPARE(looks(card), QList<TestCard::Look>(4, TestCard::Plain));
        QVERIFY(!card.revealed());

        const int correct = correctPosition(card);
        // The row after the right one, wrapping round: with the right option in row 3 this gives
        // (3 + 1) % 4 = 0, a valid row that is wrong.
        const int choice = right ? correct : (correct + 1) % 4;
        QVERIFY(card.choose(choice));
        QCOMPARE(answered.size(), 1);
        // The signal carries the row in the shown order and whether it was right.
        QCOMPARE(answered.first(), (QVariantList{choice, right}));
        QVERIFY(card.revealed());
        QCOMPARE(card.chosen(), choice);
        QVERIFY(!changed.isEmpty()); // redrawn in place
        QList<TestCard::Look> expected(4, TestCard::Plain);
        // The order of these two assignments matters. After a right choice both indexes are equal,
        // and the second assignment replaces Wrong with Right.
        expected[choice] = TestCard::Wrong;
        expected[correct] = TestCard::Right; // the right option is green even when chosen
        QCOMPARE(looks(card), expected);
        QCOMPARE(card.data(card.index(correct), TestCard::LookRole).toInt(), int(TestCard::Right));

        // Nothing more is taken, whatever is tapped.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!card.choose(i));
        QCOMPARE(answered.size(), 1);
        QCOMPARE(card.chosen(), choice);
    }

    void timeUpShowsTheRightOptionOnly()
    {
        TestCard card;
        card.setTest(question(1));
        QSignalSpy answered(&card, &TestCard::answered);
        // Running out of time reveals the card without an answer: no signal is sent, chosen()
        // stays -1 and later taps are refused.
        card.setTimeUp(true);
        QVERIFY(card.revealed());
        QList<TestCard::Look> expected(4, TestCard::Plain);
        expected[correctPosition(card)] = TestCard::Right;
        QCOMPARE(looks(card), expected);
        QVERIFY(!card.choose(0));
        QVERIFY(answered.isEmpty());
        QCOMPARE(card.chosen(), -1);
    }

    void outOfRangeChoicesAreIgnored()
    {
        TestCard card;
        QVERIFY(!card.choose(0)); // no question yet
        card.setTest(question(1));
        // With four options the valid rows are 0 to 3, so -1 and 4 are the nearest values outside.
        // A refused choice must not reveal the card either.
        QVERIFY(!card.choose(-1));
        QVERIFY(!card.choose(4));
        QVERIFY(!card.revealed());
    }

    // A fresh copy of the same question (a bookmark, a box) keeps the order and the choice; another
    // question starts a new card.
    void updatesInPlace()
    {
        TestCard card;
        QAbstractItemModelTester tester(&card);
        Test test = question(5);
        card.setTest(test);
        const QList<TestOption> order = card.shownOptions();
        QVERIFY(card.choose(1));
        // Created after the first setTest(), so the reset that filled the card is not counted.
        QSignalSpy resets(&card, &QAbstractItemModel::modelReset);

        test.favorite = true;
        test.groupId = 3;
        // The id is still 5, so the card takes the new bookmark and box without a reset. A reset
        // would make the view rebuild its rows and lose the revealed answer.
        card.setTest(test);
        QCOMPARE(card.shownOptions(), order);
        QCOMPARE(card.chosen(), 1);
        QVERIFY(card.test().isFavorite());
        QCOMPARE(resets.size(), 0);

        // From QML a value that is not a question is ignored.
        card.setTestValue(QVariant());
        // An empty value and a plain number both leave the current question as it is.
        card.setTestValue(QVariant(5));
        QCOMPARE(card.test(), test);

        // Another id leads to exactly one reset: three new rows, no choice and nothing revealed.
        card.setTestValue(QVariant::fromValue(question(6, 3, 0)));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(card.rowCount(), 3);
        QCOMPARE(card.chosen(), -1);
        QVERIFY(!card.revealed());
    }

    // groupId counts boxes from 1. Boxes before it are Done, the one equal to it is Current and
    // later ones are Empty: box 2 of 3 gives Done, Current, Empty.
    void leitnerBoxes_data()
    {
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QList<leitner::Box>>("boxes");
        using B = leitner::Box;
        QTest::newRow("3 boxes, in the second") << qint64(2) << 3 << QList<B>{B::Done, B::Current, B::Empty};
        QTest::newRow("5 boxes, in the first")
            << qint64(1) << 5 << QList<B>{B::Current, B::Empty, B::Empty, B::Empty, B::Empty};
        QTest::newRow("5 boxes, in the last")
            << qint64(5) << 5 << QList<B>{B::Done, B::Done, B::Done, B::Done, B::Current};
        // No box has the number 0 or less, so none is current and none lies behind the question.
        QTest::newRow("box 0: all empty") << qint64(0) << 3 << QList<B>{B::Empty, B::Empty, B::Empty};
        QTest::newRow("negative box: all empty") << qint64(-2) << 2 << QList<B>{B::Empty, B::Empty};
        // With groupId 4 and three boxes, 1, 2 and 3 are all below 4, so each is Done and none is
        // Current.
        QTest::newRow("past the last: all done") << qint64(4) << 3 << QList<B>{B::Done, B::Done, B::Done};
        QTest::newRow("one box") << qint64(1) << 1 << QList<B>{B::Current};
        // The number of boxes is held between 1 and 5: asking for 9 gives five, and asking for 0
        // gives one.
        QTest::newRow("more than 5 boxes asked: 5")
            << qint64(2) << 9 << QList<B>{B::Done, B::Current, B::Empty, B::Empty, B::Empty};
        QTest::newRow("no boxes asked: 1") << qint64(1) << 0 << QList<B>{B::Current};
    }
    void leitnerBoxes()
    {
        QFETCH(qint64, groupId);
        QFETCH(int, groups);
        QFETCH(QList<leitner::Box>, boxes);
        QCOMPARE(leitner::boxes(groupId, groups), boxes);
    }

    void leitnerShownForAdvancingSources()
    {
        QVERIFY(leitner::shownFor(TestState::leitner));
        QVERIFY(leitner::shownFor(TestState::plan));
        QVERIFY(!leitner::shownFor(TestState::topic));
        QVERIFY(!leitner::shownFor(TestState::favorite));
        QVERIFY(!leitner::shownFor(TestState::law));

        LeitnerBoxes view;
        view.setGroups(3);
        view.setGroupId(2);
        QCOMPARE(view.boxNames(), (QStringList{u"done"_s, u"current"_s, u"empty"_s}));
        // Created after the first two setters, so it counts the move to box 3 and the new source:
        // two signals.
        QSignalSpy changed(&view, &LeitnerBoxes::changed);
        view.setGroupId(3); // a right answer moves the question on at once
        QCOMPARE(view.boxNames(), (QStringList{u"done"_s, u"done"_s, u"current"_s}));
        // A topic source hides the boxes, although the group and the number of boxes are still
        // set.
        view.setSource(TestState::topic);
        QVERIFY(!view.shown());
        QCOMPARE(changed.size(), 2);
    }

    // The new state comes back at once; the request goes out without being waited for.
    void bookmarkToggles_data()
    {
        // A bookmark that is absent counts as not set, so the first toggle turns it on, just as
        // for an explicit false.
        QTest::addColumn<std::optional<bool>>("favorite");
        QTest::addColumn<bool>("next");
        QTest::newRow("absent") << std::optional<bool>() << true;
        QTest::newRow("not bookmarked") << std::optional(false) << true;
        QTest::newRow("bookmarked") << std::optional(true) << false;
    }
    void bookmarkToggles()
    {
        QFETCH(std::optional<bool>, favorite);
        QFETCH(bool, next);
        m_server->on("POST", u"favorites"_s, QJsonObject{});
        Test test = question(9);
        test.favorite = favorite;
        // The returned value is compared before the server has been waited for, so it cannot
        // depend on the answer.
        QCOMPARE(TestFavorite::instance().toggle(test, TestFavorite::Tile), next);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->last().path, u"favorites"_s);
    }

    void bookmarkFailureIsNotShown()
    {
        m_server->on("POST", u"favorites"_s, QJsonObject{}, 500);
        // The caller gets true even though the request will fail with 500; the returned state is
        // not tied to the service accepting it.
        QCOMPARE(TestFavorite::instance().toggle(question(9), TestFavorite::Button), true);
        QVERIFY(m_server->waitForRequests(1));
        QTest::qWait(20); // the failure is only logged
    }

    // The type picks which content leads. "answer" ends with the summary, "summary" ends with the
    // answer, and the laws stay together in their own order. Parts that are absent are left out
    // without a gap.
    void detailsOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("laws");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("answer") << u"answer"_s << true << true
                                << QStringList{u"answer"_s, u"law 1"_s, u"law 2"_s, u"summary"_s};
        QTest::newRow("summary") << u"summary"_s << true << true
                                 << QStringList{u"summary"_s, u"law 1"_s, u"law 2"_s, u"answer"_s};
        QTest::newRow("laws") << u"laws"_s << true << true
                              << QStringList{u"law 1"_s, u"law 2"_s, u"summary"_s, u"answer"_s};
        QTest::newRow("absent") << QString() << true << true
                                << QStringList{u"law 1"_s, u"law 2"_s, u"summary"_s, u"answer"_s};
        // Types are compared with case, so "ANSWER" is unknown and gets the same order as "laws"
        // or no type at all.
        QTest::newRow("unknown") << u"ANSWER"_s << true << true
                                 << QStringList{u"law 1"_s, u"law 2"_s, u"summary"_s, u"answer"_s};
        // The leading part may itself be missing; the list then starts with the next one present,
        // here the answer.
        QTest::newRow("summary, without summary and laws")
            << u"summary"_s << false << false << QStringList{u"answer"_s};
        QTest::newRow("answer, without laws")
            << u"answer"_s << false << true << QStringList{u"answer"_s, u"summary"_s};
        QTest::newRow("laws, without summary")
            << u"laws"_s << true << false << QStringList{u"law 1"_s, u"law 2"_s, u"answer"_s};
    }
    void detailsOrder()
    {
        QFETCH(QString, type);
        QFETCH(bool, laws);
        QFETCH(bool, summary);
        QFETCH(QStringList, order);
        QCOMPARE(titles(test_details::orderedContents(details(laws, summary), type)), order);
    }

    // The screen's controller: the question fetched by its id, contents in the type's order, a new
    // load for new arguments.
    void detailsLoad()
    {
        m_server->on("GET", u"tests/7"_s, QJsonObject{{"data"_L1, details(true, true).toJson()}});
        TestDetailsController controller;
        // The setters only schedule a load. Both run before control returns to the event loop, so
        // they share one request, and loaded() is still false right after them.
        controller.setSlug(u"7"_s);
        controller.setType(u"answer"_s);
        QVERIFY(!controller.loaded());
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(m_server->requests().size(), 1); // both arguments, one load
        QCOMPARE(titles(controller.contents()),
                 (QStringList{u"answer"_s, u"law 1"_s, u"law 2"_s, u"summary"_s}));
        QCOMPARE(controller.contentList().size(), 4);
        QVERIFY(controller.errorText().isEmpty());

        controller.setType(u"summary"_s);
        // The request is waited for first, because loaded() could still be true from the first
        // load and would end the wait too early.
        QTRY_COMPARE(m_server->requests().size(), 2);
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(titles(controller.contents()).first(), u"summary"_s);
    }

    void detailsFailureAndRetry()
    {
        // The first request gets the 404, and the answer queued with then() serves the next one.
        m_server->on("GET", u"tests/7"_s, QJsonObject{{"message"_L1, u"پیدا نشد"_s}}, 404);
        m_server->then("GET", u"tests/7"_s,
                       FakeReply::json(QJsonObject{{"data"_L1, details(false, false).toJson()}}));
        TestDetailsController controller;
        controller.setSlug(u"7"_s);
        QTRY_VERIFY(!controller.loading());
        QVERIFY(!controller.loaded()); // the error view
        QVERIFY(controller.contents().isEmpty());
        // Retries with the slug already set. Loading is on as soon as the call returns, so the
        // view can leave the error state at once.
        controller.fetch();
        QVERIFY(controller.loading());
        QTRY_VERIFY(controller.loaded());
        // These details have neither laws nor summary, so the answer stands alone.
        QCOMPARE(titles(controller.contents()), (QStringList{u"answer"_s}));
    }

    // Only a positive integer is a question id; anything else fails before a request is made.
    void detailsRefusesOtherIds_data()
    {
        // The slug becomes part of the request path, so the rule is stricter than plain number
        // parsing: Qt's conversion would let a plus sign or a leading space through.
        QTest::addColumn<QString>("slug");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-3"_s;
        QTest::newRow("signed") << u"+3"_s;
        QTest::newRow("spaces") << u" 3"_s;
        QTest::newRow("path") << u"../auth/user"_s;
        QTest::newRow("query") << u"3?x=1"_s;
        // Twenty digits do not fit in 64 bits, whose signed maximum is 9223372036854775807, so the
        // text is refused although it is made of digits.
        QTest::newRow("too large") << u"99999999999999999999"_s;
        // Persian digits are not converted here, unlike in text typed into a form; a slug has to
        // be in Latin digits.
        QTest::newRow("persian digits") << u"۳"_s;
    }
    void detailsRefusesOtherIds()
    {
        QFETCH(QString, slug);
        TestDetailsController controller;
        controller.setSlug(slug);
        controller.setType(u"answer"_s);
        // The failure is reported later through the event loop, like a failed load, so both
        // conditions are polled together.
        QTRY_VERIFY(!controller.loading() && !controller.errorText().isEmpty());
        QVERIFY(!controller.loaded());
        // Gives a stray request time to reach the server before the log is checked for being
        // empty.
        QTest::qWait(20);
        QVERIFY(m_server->requests().isEmpty());
    }
};

QTEST_MAIN(TestQuestionCard)
#include "tst_question_card.moc"
