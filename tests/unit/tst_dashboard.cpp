/*
 * Checks how the dashboard's category tabs and category list load from a fake HTTP server. The
 * tabs take their query from the current user's mode, held in the shared UserBloc, and load again
 * when that mode changes or a TestUpdatedEvent is posted. Tests change the user or post an event,
 * wait for the models to settle, then compare the recorded product queries. Because UserBloc
 * outlives a single test, its own loading must finish before a known user is put in place.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/account/user_bloc.h"
#include "screens/dashboard/dashboard_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"

#include <QDate>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QJsonObject page(QList<qint64> ids, bool more = false)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(productJson(id));
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 1}, {"total"_L1, data.size()}};
}

// Starts from the default settings and turns plan on, so users built here differ only in their
// mode.
User withMode(const QString &mode)
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->plan = true;
    user.settings->userMode = mode;
    return user;
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;

    // Rebuilds each products query as text, keeping both the order of requests and the order of
    // parameters, so comparisons are sensitive to either.
    QStringList productQueries() const
    {
        QStringList queries;
        for (const RecordedRequest &request : m_server->requests()) {
            if (request.path != "products"_L1)
                continue;
            QStringList pairs;
            for (const auto &[key, value] : request.query)
                pairs << key + u'=' + value;
            queries << pairs.join(u'&');
        }
        return queries;
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
    }

    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // Default answers are registered before the wait below, since that wait runs the event
        // loop and requests may arrive during it.
        m_server->on("GET", u"products"_s, page({1, 2}));
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, withMode(u"normal"_s).toJson()}});
        QTRY_VERIFY(!UserBloc::instance().loading()); // its own start-up load has settled
        // Resets the mode, which an earlier test may have left at plan. Done before the load
        // settled, this could be overwritten by the loaded user.
        UserBloc::instance().updated(withMode(u"normal"_s));
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // The mode is read at each request: due by the learning method, or today's plan.
    void requestFollowsTheMode()
    {
        CategoryTabModel tab;
        tab.setCategoryId(7);
        QVERIFY(productQueries().isEmpty()); // nothing before the tab is first shown
        tab.start();
        QTRY_COMPARE(tab.count(), 2);

        // Changing the user is enough to reload a started tab; start() is not called again.
        UserBloc::instance().updated(withMode(u"plan"_s));
        QTRY_COMPARE(productQueries().size(), 2);
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // Normal mode asks for state=leitner without a date, while plan mode adds dateTime with
        // the current day. Both begin at page 1.
        QCOMPARE(productQueries(),
                 (QStringList{u"state=leitner&page=1&perPage=10&category=7"_s,
                              u"state=plan&page=1&perPage=10&category=7&dateTime="_s + today}));
    }

    // A question answered elsewhere reloads every started tab; a tab never shown stays quiet.
    void answeredQuestionReloadsStartedTabs()
    {
        CategoryTabModel shown;
        CategoryTabModel hidden;
        shown.setCategoryId(1);
        hidden.setCategoryId(2);
        shown.start();
        QTRY_COMPARE(shown.count(), 2);
        m_server->on("GET", u"products"_s, page({2}));
        EventBus::instance().post<TestUpdatedEvent>();
        QTRY_COMPARE(shown.count(), 1); // the package whose questions were all answered has left
        // One query from start() and one from the event, both by the shown tab; a request from the
        // hidden one would make it three.
        QCOMPARE(productQueries().size(), 2);
        QCOMPARE(hidden.count(), 0);
        shown.start(); // shown again: no new load
        // Gives an unwanted request time to reach the server before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(productQueries().size(), 2);
    }

    void categoriesLoadOnceAndRetry()
    {
        m_server->on("GET", u"categories"_s, FakeReply::json(QJsonObject{}, 500));
        DashboardController dashboard;
        // Loading begins in the constructor, so the flag is already set before the event loop
        // runs.
        QVERIFY(dashboard.loading());
        QTRY_VERIFY(!dashboard.loading());
        QVERIFY(!dashboard.errorText().isEmpty());

        const QJsonArray categories{
            QJsonObject{{"id"_L1, 1}, {"title"_L1, u"حقوق مدنی"_s}, {"slug"_L1, u"c"_s}}};
        m_server->on(
            "GET", u"categories"_s,
            QJsonObject{
                {"data"_L1, categories}, {"hasMorePages"_L1, false}, {"totalPages"_L1, 1}, {"total"_L1, 1}});
        // A successful retry must also clear the earlier error text, not just fill the list.
        dashboard.retry();
        QTRY_VERIFY(!dashboard.loading());
        QCOMPARE(dashboard.errorText(), QString());
        QCOMPARE(dashboard.categories().size(), 1);
        QCOMPARE(dashboard.categories().first().value<CategoryItem>().title, u"حقوق مدنی"_s);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
