/*
 * Runs the paged topic and bookmark lists, the grid that lays a list out in rows, the swipe rule
 * of the tabs and the locations the cards open against a scripted server. The application is set
 * up once; after that each test gets its own server, and the shared service client is pointed at
 * it. A list test scripts a reply, acts on the model, lets the event loop run until the model
 * shows the result, and may then compare the queries the server recorded. The client, toasts,
 * event bus and router are process-wide, so their state passes from one test to the next unless it
 * is reset.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "screens/analysis/analysis_controllers.h"
#include "screens/analysis/grid_rows.h"
#include "screens/category_tabs/category_tabs.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The flag sets both paging fields, so they cannot contradict each other: true gives hasMorePages
// and 2 pages, false gives 1 page. The total is 12 whatever the data holds, so it says nothing
// about the number of items sent.
QJsonObject envelope(const QJsonArray &data, bool more)
{
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, more ? 2 : 1}, {"total"_L1, 12}};
}

// Titles are built from the ids, so an item's place in a list can be checked by its text: id 3 has
// a title ending in 3. An empty list of ids gives a valid page without items.
QJsonObject topics(QList<qint64> ids, bool more = false)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(QJsonObject{{"id"_L1, id},
                                {"title"_L1, u"مبحث %1"_s.arg(id)},
                                {"total"_L1, 10},
                                {"totalEnded"_L1, 4},
                                {"progress"_L1, 0.4}});
    return envelope(data, more);
}

// Raises favorites from the 0 of productJson to 3, so a test that reads 3 knows the value came out
// of the answer and is not a default.
QJsonObject packages(QList<qint64> ids, bool more = false)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(productJson(id, {{"favorites"_L1, 3}}));
    return envelope(data, more);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and each data row. A slot ending in _data fills the table for the test of the same name.
class TestAnalysis : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Belongs to the test that is running: created in init, deleted in cleanup, null in between.
    FakeServer *m_server = nullptr;

    // Gives one string per request to that path, in order of arrival, with the pairs in the order
    // they were sent, such as "page=1&perPage=10&category=3". Comparing the whole list therefore
    // checks the number and order of requests as well as their content.
    QStringList queries(const QString &path) const
    {
        QStringList list;
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.path != path)
                continue;
            QStringList pairs;
            for (const auto &[key, value] : request.query)
                pairs << key + u'=' + value;
            list << pairs.join(u'&');
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        // Has to come before initApp, so that a data directory looked up from there on lies in the
        // temporary directory, not in the home of whoever runs the test.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
        AppConfig config; // the guard lets signed-in users through once a configuration is loaded
        config.buildNumber = 10;
        config.status = true;
        app_config::setApp(config);
    }

    void init()
    {
        // A new server starts without routes or recorded requests, so replies and counts of an
        // earlier test cannot leak in. It has its own port, hence the new base URL.
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        Toasts::instance().clear();
    }
    void cleanup()
    {
        // As a child of the test object the server would otherwise live until the whole run ends,
        // one more for each test.
        delete m_server;
        m_server = nullptr;
    }

    // Read in integer thousandths, then half up: the floating-point product never decides.
    void percentages_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("1") << 1.0 << 100;
        QTest::newRow("0.456") << 0.456 << 46;
        // 0.285 is 285 thousandths, or 28.5 percent, and half up gives 29. Multiplying the double
        // by 100 gives slightly less than 28.5, which would round to 28.
        QTest::newRow("0.285 (28.499… as a double)") << 0.285 << 29;
        QTest::newRow("0.145 (14.499… as a double)") << 0.145 << 15;
        QTest::newRow("0.575 (57.499… as a double)") << 0.575 << 58;
        QTest::newRow("0.004") << 0.004 << 0;
        QTest::newRow("0.005") << 0.005 << 1;
        QTest::newRow("1/3") << 1.0 / 3 << 33;
        QTest::newRow("2/3") << 2.0 / 3 << 67;
        QTest::newRow("0.9995") << 0.9995 << 100;
        // NaN has no integer value to convert to, so it needs a defined result of its own.
        QTest::newRow("not a number") << qQNaN() << 0;
    }
    void percentages()
    {
        QFETCH(double, progress);
        QFETCH(int, percent);
        QCOMPARE(analysis::progressPercent(progress), percent);
        // The model's function must agree with the free one on the same table, so a change to the
        // rounding has to reach both.
        QCOMPARE(AnalysisTabModel::percent(progress), percent);
    }

    // Where the cards lead, and what the practice screen is then given.
    void practiceLocations()
    {
        QCOMPARE(analysis::topicLocation(12), u"/test/topic?topic=12"_s);
        QCOMPARE(analysis::topicLocation(0), QString());
        QCOMPARE(analysis::favoritesLocation(u"civil-contracts"_s), u"/test/civil-contracts?favorites"_s);
        QCOMPARE(analysis::favoritesLocation(QString()), QString());

        // The fixed segment "topic" arrives as the slug of the ordinary product-tests route, and
        // the id from the query stands beside it in the same arguments.
        ResolvedRoute topic = Router::resolve(analysis::topicLocation(12));
        QCOMPARE(topic.name, u"product-tests"_s);
        QCOMPARE(topic.arguments.value(u"slug"_s).toString(), u"topic"_s);
        QCOMPARE(topic.arguments.value(u"topic"_s).toString(), u"12"_s);

        // A slug holding "/" stays one segment.
        ResolvedRoute favorites = Router::resolve(analysis::favoritesLocation(u"a/b"_s));
        QCOMPARE(favorites.name, u"product-tests"_s);
        QCOMPARE(favorites.arguments.value(u"slug"_s).toString(), u"a/b"_s);
        // A key without a value reads as an empty string, exactly as a missing key does. Only
        // contains() can tell the two apart, so the comparison below would prove nothing alone.
        QVERIFY(favorites.arguments.contains(u"favorites"_s));
        QCOMPARE(favorites.arguments.value(u"favorites"_s).toString(), QString());
    }

    void analysisTabPagesAndReloads()
    {
        m_server->on("GET", u"topics"_s, topics({1, 2}, true));
        AnalysisTabModel tab;
        // Checks the model's signals and indexes at each change, so a page inserted with wrong row
        // numbers fails here even when the final count is right.
        QAbstractItemModelTester tester(&tab);
        tab.setCategoryId(3);
        // A request that is not sent can't be waited for. The loop runs for a moment so that a
        // wrongly started one would have time to arrive.
        QTest::qWait(20);
        QVERIFY(queries(u"topics"_s).isEmpty()); // nothing before the tab is first shown
        tab.start();
        QTRY_COMPARE(tab.count(), 2);
        QVERIFY(tab.hasMorePages());

        // Must be scripted before loadMore: the last reply of a route repeats, so page 2 would
        // otherwise bring topics 1 and 2 again.
        m_server->on("GET", u"topics"_s, topics({3}));
        tab.loadMore();
        QTRY_COMPARE(tab.count(), 3);
        QVERIFY(!tab.hasMorePages());
        QCOMPARE(tab.items().at(2).title, u"مبحث 3"_s);

        // A question answered elsewhere: the first page again, the counter back to 1.
        m_server->on("GET", u"topics"_s, topics({1}));
        EventBus::instance().post<TestUpdatedEvent>();
        QTRY_COMPARE(tab.count(), 1);
        QCOMPARE(tab.page(), 1);
        QCOMPARE(queries(u"topics"_s),
                 (QStringList{u"page=1&perPage=10&category=3"_s, u"page=2&perPage=10&category=3"_s,
                              u"page=1&perPage=10&category=3"_s}));
    }

    // The grid's rows over a tab's list: a page more fills the last row in place and adds rows
    // after it, the rows' own delegates stay; a reload starts over; the view's paging reaches the
    // tab's list.
    void gridRowsOverATab()
    {
        m_server->on("GET", u"topics"_s, topics({1, 2, 3}, true));
        AnalysisTabModel tab;
        GridRows rows;
        QAbstractItemModelTester tester(&rows);
        rows.setColumns(2);
        rows.setSource(&tab);
        QCOMPARE(rows.rowCount(), 0);
        tab.setCategoryId(3);
        tab.start();
        // Three topics in two columns make two rows, the second half full. Its first item has
        // index 1 * 2 = 2, which is what FirstRole gives below.
        QTRY_COMPARE(rows.rowCount(), 2);
        const auto titles = [&](int row) {
            QStringList out;
            for (const QVariant &item : rows.data(rows.index(row), GridRows::ItemsRole).toList())
                out << item.value<TagItem>().title;
            return out;
        };
        QCOMPARE(titles(0), (QStringList{u"مبحث 1"_s, u"مبحث 2"_s}));
        QCOMPARE(titles(1), QStringList{u"مبحث 3"_s});
        QCOMPARE(rows.data(rows.index(1), GridRows::FirstRole).toInt(), 2);

        m_server->on("GET", u"topics"_s, topics({4, 5, 6}));
        // The spies start after the first load, so they count only what the next page causes.
        // Topic 4 fills row 1, which is one dataChanged; topics 5 and 6 form row 2, which is one
        // insertion. A reset would make a view rebuild its delegates.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        QVERIFY(rows.canFetchMore({}));
        rows.fetchMore({}); // as the view near its end asks
        QTRY_COMPARE(rows.rowCount(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(titles(1), (QStringList{u"مبحث 3"_s, u"مبحث 4"_s}));
        QCOMPARE(titles(2), (QStringList{u"مبحث 5"_s, u"مبحث 6"_s}));
        QVERIFY(!rows.canFetchMore({}));

        // The same six topics are divided again without a request: 6 / 3 gives two rows, and row 1
        // now starts at topic 4.
        rows.setColumns(3);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(titles(1), (QStringList{u"مبحث 4"_s, u"مبحث 5"_s, u"مبحث 6"_s}));

        m_server->on("GET", u"topics"_s, topics({9}));
        EventBus::instance().post<TestUpdatedEvent>();
        QTRY_COMPARE(rows.rowCount(), 1);
        QCOMPARE(titles(0), QStringList{u"مبحث 9"_s});
    }

    // Swiping over a tab's body: far enough or quick enough, one tab on, never past the ends.
    void swipeChangesTheTab_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<int>("expected");
        // The width is 400 in all rows, so 80 is exactly a fifth and already counts, while 60 does
        // not without speed. A positive distance leads to the higher index.
        QTest::newRow("right, a fifth of the width: next") << 1 << 80.0 << 0.0 << 2;
        QTest::newRow("left, a fifth: previous") << 1 << -80.0 << 0.0 << 0;
        QTest::newRow("too short and slow") << 1 << 60.0 << 100.0 << 1;
        QTest::newRow("short but quick") << 1 << 30.0 << 900.0 << 2;
        // The speed counts only in the direction of the drag: 900 moves on from a drag of 30, -900
        // leaves the tab where it is.
        QTest::newRow("quick against the drag") << 1 << 30.0 << -900.0 << 1;
        QTest::newRow("past the last") << 3 << 200.0 << 0.0 << 3;
        QTest::newRow("before the first") << 0 << -200.0 << 0.0 << 0;
    }
    void swipeChangesTheTab()
    {
        QFETCH(int, index);
        QFETCH(qreal, distance);
        QFETCH(qreal, velocity);
        // The arguments are the current tab, four tabs, the drag and the width. With four tabs the
        // last index is 3, so a swipe on from 3 stays at 3.
        QTEST(CategoryTabsController::swipeTarget(index, 4, distance, velocity, 400), "expected");
    }

    // A failure is shown according to what is already on screen: with no items it takes over the
    // display, with items present it is only a toast.
    void analysisTabFailures()
    {
        m_server->on("GET", u"topics"_s, FakeReply::json(QJsonObject{{"message"_L1, u"خطا"_s}}, 500));
        AnalysisTabModel tab;
        tab.setCategoryId(1);
        tab.start();
        QTRY_COMPARE(tab.display(), PagedListModel::Display::Error);
        QVERIFY(!tab.errorText().isEmpty());

        // The retry clears the error as it starts.
        m_server->on("GET", u"topics"_s, topics({1}, true));
        tab.refresh();
        QCOMPARE(tab.errorText(), QString());
        QTRY_COMPARE(tab.display(), PagedListModel::Display::Items);

        // A later page that fails: a toast, the items stay and show-more can be tapped again.
        m_server->on("GET", u"topics"_s, FakeReply::json(QJsonObject{}, 500));
        tab.loadMore();
        // Toast and end of loading are waited for separately, so the test does not depend on which
        // comes first.
        QTRY_VERIFY(Toasts::instance().showing());
        QTRY_VERIFY(!tab.loadingMore());
        QCOMPARE(tab.count(), 1);
        QVERIFY(tab.hasMorePages());
        QCOMPARE(tab.display(), PagedListModel::Display::Items);
    }

    // A successful answer without items has a display state of its own, apart from Error and
    // Items.
    void emptyCategory()
    {
        m_server->on("GET", u"topics"_s, topics({}));
        AnalysisTabModel tab;
        tab.setCategoryId(5);
        tab.start();
        QTRY_COMPARE(tab.display(), PagedListModel::Display::Empty);
        QVERIFY(!tab.hasMorePages());
    }

    // Bookmarking a question elsewhere reloads the bookmark tab that is shown, not one never shown.
    void favoriteTabReloadsOnQuestionChange()
    {
        m_server->on("GET", u"favorites"_s, packages({1, 2}));
        FavoriteTestTabModel shown;
        FavoriteTestTabModel hidden;
        shown.setCategoryId(2);
        hidden.setCategoryId(4);
        shown.start();
        QTRY_COMPARE(shown.count(), 2);
        QCOMPARE(shown.items().first().favorites, 3);

        // The answer grows by one item, so the count can reach 3 only through a second request.
        m_server->on("GET", u"favorites"_s, packages({1, 2, 3}));
        EventBus::instance().post<TestUpdatedEvent>();
        QTRY_COMPARE(shown.count(), 3);
        QCOMPARE(hidden.count(), 0);
        // Both requests carry category 2. One made by the hidden tab would show up here with
        // category 4.
        QCOMPARE(queries(u"favorites"_s), (QStringList{u"page=1&perPage=10&type=test&category=2"_s,
                                                       u"page=1&perPage=10&type=test&category=2"_s}));
    }

    void cardsOpenPracticeRuns()
    {
        // Four taps follow, and two of them have nowhere to lead, the id -1 and the empty slug.
        // Exactly two pushes must be recorded.
        QSignalSpy pushed(&Router::instance(), &Router::pushRequested);
        AnalysisTabModel analysis;
        analysis.openTopic(12);
        analysis.openTopic(-1); // not an id: nowhere
        FavoriteTestTabModel favorites;
        favorites.openFavorites(u"civil-contracts"_s);
        favorites.openFavorites(QString());
        QCOMPARE(pushed.size(), 2);
        QCOMPARE(pushed.at(0).at(0).value<ResolvedRoute>().location, u"/test/topic?topic=12"_s);
        QCOMPARE(pushed.at(1).at(0).value<ResolvedRoute>().location, u"/test/civil-contracts?favorites"_s);
    }
};

QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
