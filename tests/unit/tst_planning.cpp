/*
 * Tests the form that makes a study plan and the calendar that lists it, from the default date
 * range to the JSON sent and the rows shown. A form takes its clock from the test, loads its
 * packages from a fake server, checks the choices, asks for confirmation and only then posts the
 * plan. A successful save must also turn on the plan in the shared UserBloc, so init() puts back a
 * user without one before each test. Dates travel as Gregorian text but are shown in the Jalali
 * calendar, and the chosen days lie around Nowruz to exercise that step.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/account/user_bloc.h"
#include "modules/plan/plan.h"
#include "modules/plan/plan_repository.h"
#include "screens/planning/plan_calendar_model.h"
#include "screens/planning/planning_controller.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/json_read.h"
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QJsonObject product(qint64 id, std::optional<QString> category = std::nullopt)
{
    QJsonObject p = productJson(id, {{"title"_L1, u"درس %1"_s.arg(id)}});
    if (category)
        p.insert("category"_L1, QJsonObject{{"id"_L1, 3}, {"title"_L1, *category}, {"slug"_L1, u"c3"_s}});
    return p;
}

QJsonObject lesson(qint64 id, bool checked)
{
    QJsonObject l = product(id);
    l.insert("checked"_L1, checked);
    return l;
}

// `checked` is a three-way mark for the package, not a count: 0 is no lesson ticked, 1 is all
// ticked, 2 is some. It is passed separately from the lessons, so a test can make the two
// disagree.
QJsonObject package(const QString &title, int checked, const QJsonArray &lessons)
{
    return {{"title"_L1, title}, {"checked"_L1, checked}, {"products"_L1, lessons}};
}

QJsonArray twoPackages()
{
    return {package(u"مدنی"_s, 1, {lesson(11, true), lesson(12, true)}),
            package(u"جزا"_s, 2, {lesson(21, true), lesson(22, false), lesson(23, true)})};
}

// The plan flag and the mode are both set here, so the starting point does not depend on what the
// default settings hold.
User planUser(bool planActive)
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->plan = planActive;
    user.settings->userMode = u"normal"_s;
    return user;
}

// Ids follow the days: item i has id from + i + 1, so planPage(30, 10, false) holds ids 31 to 40.
// Odd positions get a category and even ones none, which gives both title forms on one page. The
// totals are fixed to fit pages of 30 and 10.
QJsonObject planPage(int from, int count, bool more)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        // 1403/12/28 (Tuesday 18 March 2025) and the days after it, written without a zone.
        const QDate day = QDate(2025, 3, 18).addDays(from + i);
        const std::optional<QString> category = i % 2 ? std::optional(u"مدنی"_s) : std::nullopt;
        data.append(QJsonObject{{"dateTime"_L1, QString(day.toString(Qt::ISODate) + u"T00:00:00"_s)},
                                {"product"_L1, product(from + i + 1, category)}});
    }
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 2}, {"total"_L1, 40}};
}

} // namespace

class TestPlanning : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    QDate m_today{2025, 3, 15};

    // The clock is set before start(), as the default range is built from it. It reads m_today at
    // each call, so a test can move the day while the form is open. qWaitFor() is used because the
    // QTRY macros return without a value and do not fit a function that returns one; after a
    // timeout the form is still handed back.
    std::unique_ptr<PlanningController> newForm()
    {
        auto form = std::make_unique<PlanningController>();
        form->setToday([this] { return m_today; });
        form->start();
        if (!QTest::qWaitFor([&] { return !form->loading(); }))
            qWarning("packages did not load");
        return form;
    }

    QList<RecordedRequest> planPosts() const
    {
        QList<RecordedRequest> posts;
        for (const RecordedRequest &request : m_server->requests())
            if (request.method == "POST" && request.path == "plan"_L1)
                posts << request;
        return posts;
    }

    // Answers the open confirmation dialog.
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
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
    }

    void init()
    {
        m_today = QDate(2025, 3, 15);
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, planUser(false).toJson()}});
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, planUser(true).toJson()}});
        m_server->on("GET", u"auth/products"_s, QJsonObject{{"data"_L1, twoPackages()}});
        m_server->on("POST", u"plan"_s, QJsonObject{{"message"_L1, u"ok"_s}});
        // A load still running could overwrite the user set on the next line, so it has to end
        // first.
        QTRY_VERIFY(!UserBloc::instance().loading());
        UserBloc::instance().updated(planUser(false));
        Toasts::instance().clear();
        Dialogs::instance().dismissAll();
    }
    void cleanup()
    {
        Dialogs::instance().dismissAll();
        delete m_server;
        m_server = nullptr;
    }

    void defaults()
    {
        auto form = newForm();
        QCOMPARE(form->startDate(), m_today);
        // 15 March plus 30 days is 14 April. In Jalali dates that runs from 1403/12/25 to
        // 1404/01/25, because Esfand 1403 has 30 days; the range is counted in days, not as a
        // calendar month.
        QCOMPARE(form->endDate(), QDate(2025, 4, 14)); // thirty calendar days, across Nowruz
        QCOMPARE(form->startText(), u"1403/12/25"_s);
        QCOMPARE(form->endText(), u"1404/01/25"_s);
        QCOMPARE(form->restDays(), QStringList{u"5"_s});
        QCOMPARE(form->groups(), 5);
        QCOMPARE(form->packageTree().size(), 2);

        // The chips in order with their ids; only Friday is a rest day.
        const QVariantList days = form->days();
        QStringList ids;
        for (const QVariant &day : days)
            ids << day.toMap().value(u"id"_s).toString();
        // The week starts on Saturday, but the ids count from Sunday as 0, so Saturday is 6 and
        // Friday, the last chip, is 5. These ids are strings and go to the service as they are.
        QCOMPARE(ids, (QStringList{u"6"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QCOMPARE(days[0].toMap().value(u"label"_s).toString(), u"شنبه"_s);
        QVERIFY(days[0].toMap().value(u"practice"_s).toBool());
        QVERIFY(!days[6].toMap().value(u"practice"_s).toBool());
        // Toggling works both ways: 6 was a practice day and becomes a rest day, while 5 leaves
        // the rest days.
        form->toggleDay(u"6"_s);
        form->toggleDay(u"5"_s);
        QCOMPARE(form->restDays(), QStringList{u"6"_s});
        form->toggleDay(u"9"_s); // not a day
        QCOMPARE(form->restDays(), QStringList{u"6"_s});
    }

    // The default range near the end of the last selectable month stays inside it.
    void defaultRangeIsClamped()
    {
        m_today = QDate(2071, 11, 10);
        auto form = newForm();
        QCOMPARE(form->startDate(), m_today);
        // Thirty days on would be 10 December 2071. The end is pulled back to 22 November, and the
        // start stays where it was.
        QCOMPARE(form->endDate(), QDate(2071, 11, 22));
    }

    void ticking()
    {
        auto form = newForm();
        auto mark = [&](int p) { return form->packageTree()[p].value("checked"_L1).toInt(); };
        // The arguments are package index, lesson index and tick. Package 1 starts with 22 as its
        // one unticked lesson, and its mark is worked out anew after each change: 2 becomes 1,
        // then 2 again, then 0 once the last tick is gone.
        form->setLesson(1, 1, true); // the last unticked lesson: all ticked
        QCOMPARE(mark(1), 1);
        form->setLesson(1, 0, false);
        QCOMPARE(mark(1), 2);
        form->setLesson(1, 1, false);
        form->setLesson(1, 2, false);
        QCOMPARE(mark(1), 0);
        form->togglePackage(1); // 0 -> 1, every lesson ticked
        QCOMPARE(mark(1), 1);
        QCOMPARE(plan_repository::excludedLessons(form->packageTree()), QList<qint64>{});
        form->togglePackage(0); // 1 -> 0, every lesson unticked
        QCOMPARE(mark(0), 0);
        QCOMPARE(plan_repository::excludedLessons(form->packageTree()), (QList<qint64>{11, 12}));
        // Unticking one lesson puts the package at 2. A toggle from there clears it instead of
        // filling it, so only a package at 0 is switched to all ticked.
        form->setLesson(1, 1, false);
        form->togglePackage(1); // 2 -> 0
        QCOMPARE(mark(1), 0);
        const QVariantList view = form->packages();
        QCOMPARE(view[1].toMap().value(u"lessons"_s).toList()[0].toMap().value(u"checked"_s).toBool(), false);
    }

    void excludesWalk_data()
    {
        QTest::addColumn<QJsonArray>("packages");
        QTest::addColumn<QList<qint64>>("excluded");
        QTest::newRow("all in") << QJsonArray{package(u"a"_s, 1, {lesson(1, true), lesson(2, true)})}
                                << QList<qint64>{};
        // A package at 0 sends all its lessons, whatever their own marks say.
        QTest::newRow("package out, lessons ticked")
            << QJsonArray{package(u"a"_s, 0, {lesson(1, true), lesson(2, true)}),
                          package(u"b"_s, 2, {lesson(3, false), lesson(4, true)})}
            << QList<qint64>{1, 2, 3};
        // Only true counts as ticked.
        QJsonObject oddMark = lesson(6, true);
        // The number 1 is a valid mark for a package but not for a lesson, so lesson 6 counts as
        // unticked and is excluded.
        oddMark.insert("checked"_L1, 1);
        QTest::newRow("mark not a boolean")
            << QJsonArray{package(u"a"_s, 2, {lesson(5, true), oddMark})} << QList<qint64>{6};
    }
    void excludesWalk()
    {
        QFETCH(QJsonArray, packages);
        QFETCH(QList<qint64>, excluded);
        QList<QJsonObject> tree;
        for (const QJsonValue &p : packages)
            tree << p.toObject();
        // The order counts as well: ids come package by package, in lesson order.
        QCOMPARE(plan_repository::excludedLessons(tree), excluded);
    }

    // Nothing is sent for a form that cannot make a plan; the first failing check is the one shown.
    void validationOrder_data()
    {
        QTest::addColumn<QStringList>("restDays");
        QTest::addColumn<bool>("noPackage");
        QTest::addColumn<int>("rangeDays"); // the range's length in days beyond its start
        QTest::addColumn<QString>("toast");
        // Friday, id 5, is left out because it already rests by default; toggling it would make it
        // a practice day again and the week would no longer be full.
        const QStringList all{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s};
        QTest::newRow("all days rest, before the packages")
            << all << true << 30 << u"روزهای استراحت نمی تواند تمام روز های هفته باشد"_s;
        QTest::newRow("no package") << QStringList{} << true << 30
                                    << u"تعداد پکیج های انتخابی شما کافی نمی باشد"_s;
        // With a length of 0 the range is a single day, the Friday set as today, and the default
        // rest day removes it.
        QTest::newRow("one Friday, Friday resting")
            << QStringList{} << false << 0 << u"در بازه انتخاب شده هیچ روزی برای تست زنی نمی ماند"_s;
    }
    void validationOrder()
    {
        QFETCH(QStringList, restDays);
        QFETCH(bool, noPackage);
        QFETCH(int, rangeDays);
        QFETCH(QString, toast);
        m_today = QDate(2025, 3, 14); // a Friday
        auto form = newForm();
        for (const QString &id : restDays)
            form->toggleDay(id);
        // One toggle each is enough, since both a full package and a partly ticked one go to 0.
        if (noPackage) {
            form->togglePackage(0); // 1 -> 0
            form->togglePackage(1); // 2 -> 0
        }
        form->setRange(m_today, m_today.addDays(rangeDays));
        QVERIFY(!await(form->saveTask()));
        QCOMPARE(Toasts::instance().message(), toast);
        QVERIFY(!Dialogs::instance().current());
        QVERIFY(planPosts().isEmpty());
    }

    void savesTheChoices()
    {
        auto form = newForm();
        QSignalSpy saved(form.get(), &PlanningController::planSaved);
        form->toggleDay(u"4"_s);
        // Lesson 12 is unticked here and 22 already was in the loaded packages, so both appear in
        // the excludes below.
        form->setLesson(0, 1, false);
        form->setGroups(3);
        form->setRange(QDate(2025, 3, 18), QDate(2025, 3, 29)); // picked as 1403/12/28 to 1404/01/09

        // The task is held, not awaited, because it cannot finish before the dialog is answered.
        auto task = form->saveTask();
        answerDialog(true);
        QVERIFY(await(std::move(task)));
        QVERIFY(!form->saving());
        QCOMPARE(saved.size(), 1);

        QCOMPARE(planPosts().size(), 1);
        const RecordedRequest post = planPosts().first();
        const QJsonObject body = post.json();
        QCOMPARE(body.value("startDate"_L1).toString(), u"2025-03-18"_s);
        QCOMPARE(body.value("endDate"_L1).toString(), u"2025-03-29"_s);
        // Rest days keep the order in which they were chosen: the default 5 first, then the added
        // 4.
        QCOMPARE(body.value("weekends"_L1).toArray(), (QJsonArray{u"5"_s, u"4"_s}));
        QCOMPARE(body.value("excludes"_L1).toArray(), (QJsonArray{12, 22}));
        QCOMPARE(body.value("groups"_L1).toInt(), 3);
        // The full key set is compared, so a field added to the request must be added here too.
        QStringList keys = body.keys();
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{u"endDate"_s, u"excludes"_s, u"groups"_s, u"startDate"_s, u"weekends"_s}));
        // The user state knows of the plan and is in plan mode.
        QVERIFY(UserBloc::instance().state().isPlanActivated());
        // The user began in normal mode without a plan, so the save has to change both.
        QVERIFY(UserBloc::instance().state().isPlanMode());
    }

    void declineSendsNothing_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("declined") << std::optional(false);
        QTest::newRow("dismissed") << std::optional<bool>();
    }
    void declineSendsNothing()
    {
        QFETCH(std::optional<bool>, answer);
        auto form = newForm();
        auto task = form->saveTask();
        answerDialog(answer);
        QVERIFY(!await(std::move(task)));
        QVERIFY(planPosts().isEmpty());
        QVERIFY(!UserBloc::instance().state().isPlanActivated());
    }

    // A form left open past midnight sends today, not the day it opened on.
    void rangeClampedAtSave()
    {
        auto form = newForm();
        QCOMPARE(form->startDate(), QDate(2025, 3, 15));
        // The day moves on while the form is open. Only the start has fallen behind and is moved
        // to 16 March; the end is still ahead and stays at 14 April.
        m_today = QDate(2025, 3, 16);
        auto task = form->saveTask();
        answerDialog(true);
        QVERIFY(await(std::move(task)));
        QCOMPARE(planPosts().first().json().value("startDate"_L1).toString(), u"2025-03-16"_s);
        QCOMPARE(planPosts().first().json().value("endDate"_L1).toString(), u"2025-04-14"_s);
    }

    void refusedPlan()
    {
        m_server->on(
            "POST", u"plan"_s,
            QJsonObject{{"message"_L1, u"بازه نامعتبر"_s},
                        {"errors"_L1, QJsonObject{{"endDate"_L1, QJsonArray{u"بازه نامعتبر است"_s}}}}},
            422);
        auto form = newForm();
        QSignalSpy saved(form.get(), &PlanningController::planSaved);
        auto task = form->saveTask();
        answerDialog(true);
        // Here the result does depend on the service: a refusal gives false, ends the saving state
        // and emits no planSaved, though the student had accepted.
        QVERIFY(!await(std::move(task)));
        QVERIFY(!form->saving());
        QCOMPARE(saved.size(), 0);
        QVERIFY(!Toasts::instance().message().isEmpty());
        QVERIFY(!Toasts::instance().message().contains(u"Exception: "_s));
        QVERIFY(!UserBloc::instance().state().isPlanActivated());
        // The prefix is removed wherever it occurs, not just at the start, so nested errors lose
        // it too.
        QCOMPARE(PlanningController::withoutExceptionPrefix(u"Exception: a Exception: b"_s), u"a b"_s);
    }

    // The plan the service made is known to the user state even when the form closed meanwhile.
    void closedWhileSaving()
    {
        // The 300 ms delay leaves time to destroy the form after the request has gone out and
        // before its answer is back.
        FakeReply slow = FakeReply::json(QJsonObject{{"message"_L1, u"ok"_s}});
        slow.delayMs = 300;
        m_server->on("POST", u"plan"_s, slow);
        auto form = newForm();
        auto task = form->saveTask();
        answerDialog(true);
        // Waiting for the request makes sure the form closes during the post. Closing it earlier
        // would test a plan that had not been sent.
        QTRY_COMPARE(planPosts().size(), 1);
        form.reset();
        QVERIFY(await(std::move(task)));
        QTRY_VERIFY(UserBloc::instance().state().isPlanActivated());
    }

    void calendarRows()
    {
        // on() sets the first answer and then() the one after it, so the refresh gets 30 rows and
        // loadMore() the last 10.
        m_server->on("GET", u"plan"_s, planPage(0, 30, true));
        m_server->then("GET", u"plan"_s, FakeReply::json(planPage(30, 10, false)));
        PlanCalendarModel model;
        QAbstractItemModelTester tester(&model);
        model.refresh();
        QTRY_COMPARE(model.count(), 30);
        const PlanRow first = model.items().first();
        QCOMPARE(first.id, 1);
        QCOMPARE(first.title, u"درس 1"_s);
        QCOMPARE(first.weekday, u"سه شنبه"_s);
        QCOMPARE(first.date, u"1403/12/28"_s);
        // The second item has a category, which goes before the lesson's title; the first has none
        // and shows the title alone.
        QCOMPARE(model.items()[1].title, u"مدنی - درس 2"_s);
        QCOMPARE(model.items()[3].weekday, u"جمعه"_s); // 21 March 2025, Nowruz
        QCOMPARE(model.items()[3].date, u"1404/01/01"_s);
        model.loadMore();
        QTRY_COMPARE(model.count(), 40);
        QCOMPARE(model.items().last().id, 40);
        QVERIFY(!model.hasMorePages());
        QCOMPARE(m_server->last().query,
                 (QList<std::pair<QString, QString>>{{u"page"_s, u"2"_s}, {u"perPage"_s, u"30"_s}}));
    }

    void planRecords()
    {
        const QJsonObject json = planPage(0, 2, false);
        const Plans plans = Plans::fromJson(json);
        QCOMPARE(plans.data.size(), 2);
        QCOMPARE(plans.data[0].day(), QDate(2025, 3, 18));
        QCOMPARE(Plans::fromJson(plans.toJson()), plans);
        QCOMPARE(plans.merge(Plans::fromJson(planPage(2, 1, true))).data.size(), 3);
        QVERIFY(plans.toString().startsWith(u"Plans(data: [Plan(dateTime: "_s));
        QJsonObject broken = json;
        // Qt's JSON containers are values, so toArray() and toObject() give copies. The changed
        // row must be put back into the array and the array into the object, or `broken` would
        // still be valid.
        QJsonArray data = broken.value("data"_L1).toArray();
        QJsonObject row = data[0].toObject();
        row.insert("dateTime"_L1, u"yesterday"_s);
        data[0] = row;
        broken.insert("data"_L1, data);
        QVERIFY_THROWS_EXCEPTION(TypeError, Plans::fromJson(broken));
        // A zone in the text is kept as written: the day is the service's day.
        const Plan tehran = Plan::fromJson(
            QJsonObject{{"dateTime"_L1, u"2025-03-20T01:30:00+03:30"_s}, {"product"_L1, product(1)}});
        // 01:30 at +03:30 is 22:00 on 19 March in UTC. Converting the time would move the plan to
        // the day before, so the written date is what counts.
        QCOMPARE(tehran.day(), QDate(2025, 3, 20));
    }
};

QTEST_MAIN(TestPlanning)
#include "tst_planning.moc"
