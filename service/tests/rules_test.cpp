// The box rules and the plan spreading as pure functions, case by case.
#include "leitner.h"
#include "planner.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace service;

// Calls the rule functions directly, without a running service. The current time is an argument of
// these functions, so the cases need no clock control.
class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    // A wait of 0 hours appears both for a wrong answer, which is due at once, and for a finished
    // question; the last column tells the two apart.
    void answerMovesThroughBoxes_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("fromBox");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<int>("toBox");
        QTest::addColumn<int>("dueAfterHours");
        QTest::addColumn<bool>("finished");

        QTest::newRow("right in box 1 waits g1Tog2") << 5 << 1 << true << 2 << 48 << false;
        QTest::newRow("right in box 2 waits g2Tog3") << 5 << 2 << true << 3 << 96 << false;
        QTest::newRow("right in box 4 waits g4Tog5") << 5 << 4 << true << 5 << 336 << false;
        QTest::newRow("right in the last box finishes") << 5 << 5 << true << 5 << 0 << true;
        QTest::newRow("wrong anywhere goes back to box 1") << 5 << 4 << false << 1 << 0 << false;
        QTest::newRow("wrong in box 1 stays due") << 5 << 1 << false << 1 << 0 << false;
        QTest::newRow("two boxes: right in box 2 finishes") << 2 << 2 << true << 2 << 0 << true;
        QTest::newRow("one box: first right answer finishes") << 1 << 1 << true << 1 << 0 << true;
    }

    void answerMovesThroughBoxes()
    {
        QFETCH(int, groups);
        QFETCH(int, fromBox);
        QFETCH(bool, correct);
        QFETCH(int, toBox);
        QFETCH(int, dueAfterHours);
        QFETCH(bool, finished);
        // Only the number of boxes varies, and the default waits of 48, 96, 216 and 336 hours
        // stay. With two boxes the last three are simply not reached.
        leitner::Method method = leitner::defaultMethod();
        method.groups = groups;
        const qint64 now = 1'700'000'000;
        // The box fell due ten seconds ago, so the answer comes at a permitted time. The new due
        // time must count from now and not from that older moment.
        const leitner::Box box{fromBox, now - 10, false, false};
        const leitner::Box next = leitner::answer(box, correct, method, now);
        QCOMPARE(next.group, toBox);
        QCOMPARE(next.finished, finished);
        // Due times are in seconds, so 48 hours add 172800; the LL suffix keeps the product in 64
        // bits.
        QCOMPARE(next.dueAt, now + dueAfterHours * 3600LL);
        // A finished box has a due time equal to now and still must not be due, so isDue has to
        // look at the flag as well as the time.
        QCOMPARE(leitner::isDue(next, now), !finished && dueAfterHours == 0);
    }

    // Reading a method is lenient: 9 boxes become 5, 0 becomes 1, and a wait that is null or
    // missing comes from the fallback. Here only g1Tog2 is given, so the waits are 12, 96, 216 and
    // 336.
    void methodFromJsonFillsGapsAndClamps()
    {
        const leitner::Method fallback = leitner::defaultMethod();
        QCOMPARE(leitner::methodFromJson(QJsonValue::Null, fallback), fallback);
        const leitner::Method custom = leitner::methodFromJson(
            QJsonObject{{u"groups"_s, 9}, {u"g1Tog2"_s, 12}, {u"g2Tog3"_s, QJsonValue::Null}}, fallback);
        QCOMPARE(custom.groups, 5);
        QCOMPARE(custom.intervalHours, (QList<int>{12, 96, 216, 336}));
        QCOMPARE(leitner::methodFromJson(QJsonObject{{u"groups"_s, 0}}, fallback).groups, 1);
        QCOMPARE(fallback.toJson(), (QJsonObject{{u"groups"_s, 5},
                                                 {u"g1Tog2"_s, 48},
                                                 {u"g2Tog3"_s, 96},
                                                 {u"g3Tog4"_s, 216},
                                                 {u"g4Tog5"_s, 336}}));
    }

    // The second row has seven days with two of them off, so twelve lessons share five study days
    // and some days must take several. The last row leaves a single weekday for new lessons.
    void planKeepsFirstStudiesOffRestDays_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<int>>("restDays");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("repetitions");

        QTest::newRow("month, Friday off, 6 lessons")
            << QDate(2025, 3, 1) << QDate(2025, 3, 31) << QList<int>{5} << 6 << 5;
        QTest::newRow("more lessons than study days")
            << QDate(2025, 3, 1) << QDate(2025, 3, 7) << QList<int>{4, 5} << 12 << 3;
        QTest::newRow("one repetition only")
            << QDate(2025, 1, 1) << QDate(2025, 1, 20) << QList<int>{} << 4 << 1;
        QTest::newRow("six rest days")
            << QDate(2025, 3, 1) << QDate(2025, 4, 15) << QList<int>{0, 1, 2, 3, 4, 5} << 3 << 4;
    }

    // Checks rules that any good plan meets instead of one exact schedule, so the spreading may
    // change as long as these rules hold.
    void planKeepsFirstStudiesOffRestDays()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QList<int>, restDays);
        QFETCH(int, lessons);
        QFETCH(int, repetitions);
        planner::PlanInput input;
        input.start = start;
        input.end = end;
        input.restDays = QSet<int>(restDays.begin(), restDays.end());
        // Ids start at 101, so a plan that mixed up list positions with product ids would fail the
        // contains check.
        for (int i = 1; i <= lessons; ++i)
            input.lessons.append(100 + i);
        input.repetitions = repetitions;
        const QList<planner::PlanEntry> plan = planner::buildPlan(input);

        QHash<int, int> seen;
        QHash<int, QDate> lastDay;
        for (const planner::PlanEntry &entry : plan) {
            QVERIFY(entry.day >= start && entry.day <= end);
            QVERIFY(input.lessons.contains(entry.productId));
            // A lesson not seen yet starts at 0, so its entries must be numbered 1, 2, 3 in plan
            // order, without gaps or repeats.
            QCOMPARE(entry.repetition, ++seen[entry.productId]);
            // Rest days are closed to first studies only. A repetition may fall on one, but must
            // come on a later day than the previous study of that lesson.
            if (entry.repetition == 1)
                QVERIFY2(!input.restDays.contains(planner::weekdayId(entry.day)),
                         "a new lesson fell on a rest day");
            else
                QVERIFY(entry.day > lastDay.value(entry.productId));
            lastDay[entry.productId] = entry.day;
            // This is an upper limit; a lesson may get fewer repetitions, for example when the
            // period is too short.
            QVERIFY(entry.repetition <= repetitions);
        }
        QCOMPARE(int(seen.size()), lessons); // every lesson is studied at least once
        // Days may be equal, since one day can hold several entries, but must never go backwards.
        for (qsizetype i = 1; i < plan.size(); ++i)
            QVERIFY(plan.at(i - 1).day <= plan.at(i).day);
    }

    // With all seven weekdays off, no first study is possible, so the result is an empty plan and
    // not one that breaks the rest days.
    void planIsEmptyWithoutStudyDays()
    {
        planner::PlanInput input;
        input.start = QDate(2025, 3, 1);
        input.end = QDate(2025, 3, 10);
        input.restDays = {0, 1, 2, 3, 4, 5, 6};
        input.lessons = {1, 2};
        QVERIFY(planner::buildPlan(input).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "rules_test.moc"
