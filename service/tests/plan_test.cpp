// Smart plans over HTTP: spreading over rest days, exclusions, validation and the day's
// practice lists.
#include "service_harness.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Takes one student's plan through its life over HTTP: refused, created, practised, replaced, and
// kept when a bad replacement is turned down. The two helpers here build query strings and request
// bodies, and wholePlan reads the stored plan back for comparison. The tests share the student and
// the plan, and Qt Test runs them in the order they are declared, so each later test builds on the
// plan the earlier ones left. Run alone, practisesWhatTheDaySchedules would find no entry to start
// from.
QUrlQuery query(std::initializer_list<std::pair<QString, QString>> items)
{
    QUrlQuery q;
    for (const auto &[key, value] : items)
        q.addQueryItem(key, value);
    return q;
}

// Rest days go out as strings, "0" for Sunday to "6" for Saturday, while excluded lesson ids go
// out as numbers. groups is the number of repetitions.
QJsonObject planBody(const QString &start, const QString &end, const QStringList &weekends,
                     const QList<int> &excludes, int groups)
{
    QJsonArray excluded;
    for (int id : excludes)
        excluded.append(id);
    return {{u"startDate"_s, start},
            {u"endDate"_s, end},
            {u"weekends"_s, QJsonArray::fromStringList(weekends)},
            {u"excludes"_s, excluded},
            {u"groups"_s, groups}};
}
} // namespace

class PlanTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    QString token;

    // Reads the plan in pages of 30 and keeps the service's order. A reply without hasMorePages
    // counts as the last page, so a failed request ends the loop instead of repeating it.
    QList<QPair<QDate, QJsonObject>> wholePlan()
    {
        QList<QPair<QDate, QJsonObject>> entries;
        for (int page = 1;; ++page) {
            const ApiReply reply = service.get(
                u"api/plan"_s, token, query({{u"page"_s, QString::number(page)}, {u"perPage"_s, u"30"_s}}));
            for (const QJsonValue &value : reply.items()) {
                const QJsonObject entry = value.toObject();
                // Only the day is kept; the time of the entry is dropped.
                entries.append(
                    {QDateTime::fromString(entry.value(u"dateTime"_s).toString(), Qt::ISODate).date(),
                     entry.value(u"product"_s).toObject()});
            }
            if (!reply.json.value(u"hasMorePages"_s).toBool())
                break;
        }
        return entries;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        // A fixed clock keeps the plan dates below in the same relation to today whenever the
        // tests run.
        service.setClock(u"2025-03-01T08:00:00Z"_s);
        // A new student owns just what is granted here, so lessons 2 to 5 are the whole set that
        // the exclusion lists below count on.
        token = service.registerUser(u"09370000001"_s);
        service.grant(u"09370000001"_s, u"civil-collection"_s);       // lessons 2, 3, 4
        service.grant(u"09370000001"_s, u"procedure-jurisdiction"_s); // lesson 5
    }

    // Each row breaks one rule and names the key under which the error must be reported.
    void refusesImpossiblePlans_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("every day a rest day")
            << planBody(u"2025-03-01"_s, u"2025-03-31"_s,
                        {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}, {}, 5)
            << u"weekends"_s;
        // These ids are all the lessons granted in initTestCase; with one more granted there, this
        // would no longer exclude every lesson.
        QTest::newRow("every lesson excluded")
            << planBody(u"2025-03-01"_s, u"2025-03-31"_s, {u"5"_s}, {2, 3, 4, 5}, 5) << u"excludes"_s;
        QTest::newRow("end before start")
            << planBody(u"2025-03-10"_s, u"2025-03-01"_s, {u"5"_s}, {}, 5) << u"endDate"_s;
        QTest::newRow("no start") << planBody(u""_s, u"2025-03-01"_s, {u"5"_s}, {}, 5) << u"startDate"_s;
        // Five repetitions are accepted in onlyRestDaysKeepTheOldPlan, so six is the first value
        // over the limit.
        QTest::newRow("six repetitions")
            << planBody(u"2025-03-01"_s, u"2025-03-31"_s, {u"5"_s}, {}, 6) << u"groups"_s;
    }

    void refusesImpossiblePlans()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const ApiReply reply = service.post(u"api/plan"_s, body, token);
        QCOMPARE(reply.status, 422);
        // The status alone would also pass if the plan were refused for some other reason.
        QVERIFY2(reply.json.value(u"errors"_s).toObject().contains(field), reply.body.constData());
    }

    void spreadsLessonsOverStudyDays()
    {
        // Thursday ("4") and Friday ("5") are rest days; lesson 4 is left out; three repetitions.
        const ApiReply created = service.post(
            u"api/plan"_s, planBody(u"2025-03-01"_s, u"2025-03-31"_s, {u"4"_s, u"5"_s}, {4}, 3), token);
        QCOMPARE(created.status, 200);

        const auto entries = wholePlan();
        QVERIFY(!entries.isEmpty());
        // Days are appended in plan order, so each lesson's first day is its earliest as long as
        // the plan is sorted, which is checked further down.
        QHash<int, QList<QDate>> days;
        for (const auto &[day, product] : entries) {
            QVERIFY(day >= QDate(2025, 3, 1) && day <= QDate(2025, 3, 31));
            days[product.value(u"id"_s).toInt()].append(day);
        }
        // Equality of the sets shows both that lesson 4 is absent and that no other lesson was
        // dropped.
        QCOMPARE(QSet<int>(days.keyBegin(), days.keyEnd()), (QSet<int>{2, 3, 5}));
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            // An upper bound only: a lesson with fewer than three repetitions inside the month
            // passes too.
            QVERIFY(it->size() <= 3);
            // Qt counts Monday as 1 to Sunday as 7, so the remainder turns Sunday into 0 and
            // leaves Thursday at 4 and Friday at 5, matching the numbers sent. Only the first day
            // of a lesson is tested, not its repetitions.
            const int weekday = it->first().dayOfWeek() % 7; // 0 = Sunday
            QVERIFY2(weekday != 4 && weekday != 5, "a lesson starts on a rest day");
        }
        // Several lessons may share a day, so equal neighbours are allowed.
        for (qsizetype i = 1; i < entries.size(); ++i)
            QVERIFY(entries.at(i - 1).first <= entries.at(i).first);

        // The planner's package tree shows the exclusion.
        const QJsonArray packages = service.get(u"api/auth/products"_s, token).items();
        const QJsonObject civil = packages.first().toObject();
        // On a package, checked is a number, here 3 lessons less the excluded one; on a lesson it
        // is a boolean.
        QCOMPARE(civil.value(u"checked"_s).toInt(), 2);
        for (const QJsonValue &lesson : civil.value(u"products"_s).toArray())
            QCOMPARE(lesson.toObject().value(u"checked"_s).toBool(),
                     lesson.toObject().value(u"id"_s).toInt() != 4);

        QCOMPARE(service.get(u"api/auth/user"_s, token)
                     .data()
                     .value(u"settings"_s)
                     .toObject()
                     .value(u"plan"_s)
                     .toBool(),
                 true);
    }

    void practisesWhatTheDaySchedules()
    {
        const auto entries = wholePlan();
        // Relies on the plan made by spreadsLessonsOverStudyDays, as first() must not be called on
        // an empty list.
        const QDate day = entries.first().first;
        const QString slug = entries.first().second.value(u"slug"_s).toString();
        const int category = entries.first().second.value(u"categoryId"_s).toInt();
        // The request for plan questions below carries no date, so the service clock has to stand
        // on the scheduled day.
        service.setClock(day.toString(Qt::ISODate) + u"T09:00:00Z"_s);

        // Returns the slugs on the first page of ten for the date, limited to the category of the
        // first entry's lesson.
        auto listed = [&](const QDate &date) {
            QStringList slugs;
            for (const QJsonValue &p : service
                                           .get(u"api/products"_s, token,
                                                query({{u"state"_s, u"plan"_s},
                                                       {u"page"_s, u"1"_s},
                                                       {u"perPage"_s, u"10"_s},
                                                       {u"category"_s, QString::number(category)},
                                                       {u"dateTime"_s, date.toString(Qt::ISODate)}}))
                                           .items())
                slugs.append(p.toObject().value(u"slug"_s).toString());
            return slugs;
        };
        QVERIFY(listed(day).contains(slug));

        // Asked again after each answer, so that the totals show what the answer changed.
        auto planTests = [&]() {
            return service.get(
                u"api/tests"_s, token,
                query({{u"page"_s, u"1"_s}, {u"state"_s, u"plan"_s}, {u"productSlug"_s, slug}}));
        };
        const ApiReply first = planTests();
        QCOMPARE(first.json.value(u"total"_s).toInt(), 20);
        const int id = first.items().first().toObject().value(u"id"_s).toInt();
        // A wrong answer leaves the question in the day's practice, so the total stays at 20; the
        // right answer to the same question then lowers it to 19.
        QCOMPARE(
            service.put(u"api/tests/%1"_s.arg(id), {{u"correct"_s, false}, {u"state"_s, u"plan"_s}}, token)
                .status,
            200);
        QCOMPARE(planTests().json.value(u"total"_s).toInt(), 20);
        QCOMPARE(
            service.put(u"api/tests/%1"_s.arg(id), {{u"correct"_s, true}, {u"state"_s, u"plan"_s}}, token)
                .status,
            200);
        QCOMPARE(planTests().json.value(u"total"_s).toInt(), 19);

        // A day without a plan entry for any lesson lists nothing; a bad date is refused.
        QVERIFY(listed(QDate(2025, 6, 1)).isEmpty());
        QCOMPARE(
            service
                .get(u"api/products"_s, token, query({{u"state"_s, u"plan"_s}, {u"dateTime"_s, u"soon"_s}}))
                .status,
            422);
    }

    void newPlanReplacesTheOldOne()
    {
        // Three of the four lessons are excluded and one repetition is asked for, so exactly one
        // entry for lesson 5 can remain. Any entry left over from the March plan would raise the
        // count.
        QCOMPARE(
            service.post(u"api/plan"_s, planBody(u"2025-04-01"_s, u"2025-04-10"_s, {}, {2, 3, 4}, 1), token)
                .status,
            200);
        const auto entries = wholePlan();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().second.value(u"id"_s).toInt(), 5);
    }

    // One Friday with Friday resting has no day to practise on: refused, and the plan in place stays.
    void onlyRestDaysKeepTheOldPlan()
    {
        const auto before = wholePlan();
        // Two empty plans would compare equal below and prove nothing.
        QVERIFY(!before.isEmpty());
        const ApiReply reply =
            service.post(u"api/plan"_s, planBody(u"2025-03-07"_s, u"2025-03-07"_s, {u"5"_s}, {}, 5), token);
        QCOMPARE(reply.status, 422);
        QVERIFY2(reply.json.value(u"errors"_s).toObject().contains(u"weekends"_s), reply.body.constData());
        // Compares each entry's day and product in order, so a plan rebuilt differently would fail
        // as well as a deleted one.
        QCOMPARE(wholePlan(), before);
        // The same day without the rest day is a plan.
        QCOMPARE(
            service.post(u"api/plan"_s, planBody(u"2025-03-07"_s, u"2025-03-07"_s, {}, {}, 5), token).status,
            200);
    }
};

QTEST_GUILESS_MAIN(PlanTest)
#include "plan_test.moc"
