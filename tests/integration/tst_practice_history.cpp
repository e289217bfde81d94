#include "helpers/date_time.h"
#include "modules/progress/practice_history.h"
#include "modules/progress/progress_stats.h"
#include "screens/progress/progress_controller.h"
#include "services/database_service.h"
#include "services/local_store.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<int>)

namespace {

QDate jalali(int year, int month, int day)
{
    return date_time::fromJalali(year, month, day);
}

PracticeAnswer answerAt(const QDateTime &at, bool correct = true, const QString &package = u"civil"_s)
{
    return {at, 1, package, package + u" title"_s, correct, 30'000};
}

// Answers on consecutive days from `first`: counts[i] answers on day first + i.
QList<PracticeAnswer> answersOnDays(QDate first, const QList<int> &counts)
{
    QList<PracticeAnswer> answers;
    for (int i = 0; i < counts.size(); ++i)
        for (int n = 0; n < counts[i]; ++n)
            answers.append(answerAt(QDateTime(first.addDays(i), QTime(10, n % 60))));
    return answers;
}

} // namespace

class TestPracticeHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QDateTime m_now;

    PracticeHistory &history() { return PracticeHistory::instance(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(database_service::checkDatabaseExists());
        history().setClock([this] { return m_now; });
    }

    void init()
    {
        m_now = QDateTime(jalali(1405, 10, 14), QTime(21, 0));
        history().setUser(u"09120000000"_s);
        QVERIFY(history().clear());
    }

    void streaks_data()
    {
        QTest::addColumn<QList<int>>("counts"); // answers per day, the last one today
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::newRow("three days up to today") << QList<int>{2, 1, 4} << 1 << 3 << 3;
        QTest::newRow("today not yet: yesterday's run holds") << QList<int>{1, 1, 0} << 1 << 2 << 2;
        QTest::newRow("a day without practice breaks it") << QList<int>{3, 3, 3, 0, 1, 1} << 1 << 2 << 3;
        QTest::newRow("two days without: the run is over") << QList<int>{1, 1, 1, 0, 0} << 1 << 0 << 3;
        QTest::newRow("a day under the minimum breaks it") << QList<int>{5, 5, 2, 5} << 3 << 1 << 2;
        QTest::newRow("nothing at all") << QList<int>{} << 1 << 0 << 0;
    }

    void streaks()
    {
        QFETCH(QList<int>, counts);
        QFETCH(int, minimum);
        QFETCH(int, current);
        QFETCH(int, longest);
        const QDate today = m_now.date();
        QVERIFY(history().recordAll(answersOnDays(today.addDays(1 - counts.size()), counts)));
        const progress::Streaks streaks = progress::streaks(history().allDays(), today, minimum);
        QCOMPARE(streaks.current, current);
        QCOMPARE(streaks.longest, longest);
    }

    // Days are local calendar days: the Jalali year's end (a leap Esfand 30), the week's end and
    // midnight do not break a run, and a clock moved back neither breaks nor lengthens it.
    void calendarEdges()
    {
        QVERIFY(date_time::isJalaliLeapYear(1403));
        // Esfand 29 and 30 of 1403, then Farvardin 1 of 1404: one run across the new year.
        m_now = QDateTime(jalali(1404, 1, 1), QTime(0, 0, 5));
        QVERIFY(history().recordAll({answerAt(QDateTime(jalali(1403, 12, 29), QTime(23, 59, 59))),
                                     answerAt(QDateTime(jalali(1403, 12, 30), QTime(0, 0))),
                                     answerAt(QDateTime(jalali(1403, 12, 30), QTime(23, 59, 59))),
                                     answerAt(m_now)}));
        QList<DayTotals> days = history().days(jalali(1403, 12, 29), jalali(1404, 1, 1));
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[1].day, jalali(1403, 12, 30));
        QCOMPARE(days[1].answers, 2); // both ends of the day
        QCOMPARE(progress::streaks(history().allDays(), m_now.date(), 1).current, 3);

        // Friday then Saturday: the next row of the heatmap's week, the same run.
        QVERIFY(history().clear());
        const QDate friday = jalali(1405, 10, 11);
        QCOMPARE(friday.dayOfWeek(), int(Qt::Friday));
        QCOMPARE(progress::weekRow(friday), 6);
        QCOMPARE(progress::weekRow(friday.addDays(1)), 0);
        m_now = QDateTime(friday.addDays(1), QTime(8, 0));
        QVERIFY(history().recordAll(answersOnDays(friday, {1, 1})));
        QCOMPARE(progress::streaks(history().allDays(), m_now.date(), 1).current, 2);

        // The clock moved back a day after an answer: the later day is kept, today's run still
        // ends today, and nothing counts twice.
        QVERIFY(history().record(answerAt(m_now.addDays(1))));
        const progress::Streaks moved = progress::streaks(history().allDays(), m_now.date(), 1);
        QCOMPARE(moved.current, 2);
        QCOMPARE(moved.longest, 3);
    }

    void heatmapCoversTheRunningYearInJalaliMonths()
    {
        QVERIFY(history().recordAll({answerAt(m_now, true), answerAt(m_now, false),
                                     answerAt(m_now.addDays(-364)), answerAt(m_now.addDays(-365))}));
        ProgressController controller;
        const QVariantList cells = controller.cells();
        const int lead = progress::weekRow(progress::heatmapStart(m_now.date()));
        QCOMPARE(cells.size(), lead + progress::kHeatmapDays);
        QCOMPARE(controller.columns(), int((cells.size() + 6) / 7));
        // Padding before the first day; the first day has its one answer, the day before it none.
        QCOMPARE(cells.first().toMap().value(u"shade"_s).toInt(), lead > 0 ? -1 : 1);
        QCOMPARE(cells[lead].toMap().value(u"shade"_s).toInt(), 1);
        // Today: last, marked, with its totals in Persian.
        QCOMPARE(controller.todayIndex(), cells.size() - 1);
        const QVariantMap today = cells.last().toMap();
        QVERIFY(today.value(u"today"_s).toBool());
        QCOMPARE(today.value(u"text"_s).toString(), u"۲ پاسخ، ۵۰٪ درست، ۱ دقیقه — دوشنبه ۱۴ دی ۱۴۰۵"_s);
        QCOMPARE(cells[cells.size() - 2].toMap().value(u"text"_s).toString(),
                 u"بدون تمرین — یکشنبه ۱۳ دی ۱۴۰۵"_s);
        // Month names sit over the column where the month starts: Dey 1405 started in today's
        // column or the one before.
        const QVariantMap lastMonth = controller.months().last().toMap();
        QCOMPARE(lastMonth.value(u"name"_s).toString(), date_time::jalaliMonthName(10));
        QVERIFY(controller.columns() - 1 - lastMonth.value(u"column"_s).toInt() <= 2);
        QCOMPARE(controller.todayAnswers(), 2);
    }

    void goalAndPackages()
    {
        ProgressController controller;
        QVERIFY(controller.empty());
        QCOMPARE(controller.goal(), ProgressController::kDefaultGoal);
        controller.setGoal(2);
        controller.setMinimum(2);
        QVERIFY(history().recordAll({answerAt(m_now.addDays(-3), true, u"penal"_s),
                                     answerAt(m_now.addDays(-1), true), answerAt(m_now.addDays(-1), false),
                                     answerAt(m_now, true)}));
        QVERIFY(!controller.empty()); // follows the history by itself
        QCOMPARE(controller.goalDays(), 1);
        QCOMPARE(controller.currentStreak(), 1); // today has 1 of the minimum 2: yesterday's run
        QCOMPARE(controller.recent().size(), ProgressController::kRecentDays);
        QCOMPARE(controller.recent().last().toMap().value(u"accuracy"_s).toDouble(), 1.0);
        QCOMPARE(controller.recentMaximum(), 2);
        const QVariantList packages = controller.packages();
        QCOMPARE(packages.size(), 2);
        QCOMPARE(packages[0].toMap().value(u"title"_s).toString(), u"civil title"_s);
        QCOMPARE(packages[0].toMap().value(u"answers"_s).toString(), u"۳"_s);
        QCOMPARE(packages[0].toMap().value(u"accuracy"_s).toString(), u"۶۷٪"_s);
        QCOMPARE(packages[1].toMap().value(u"title"_s).toString(), u"penal title"_s);

        // The preferences belong to this device's user and survive a new screen.
        ProgressController again;
        QCOMPARE(again.goal(), 2);
        QCOMPARE(again.minimum(), 2);
    }

    // Each user has a file of their own, owner-only, and it survives a restart of the history.
    void perUserFileSurvives()
    {
        QVERIFY(history().record(answerAt(m_now)));
        history().setUser(u"09129999999"_s);
        QVERIFY(history().allDays().isEmpty());
        history().setUser({});
        QVERIFY(!history().record(answerAt(m_now))); // nobody to keep it for
        history().setUser(u"09120000000"_s);
        QCOMPARE(history().allDays().size(), 1);
        const QStringList files = QDir(LocalStore::instance().directory()).entryList({u"history-*.db"_s});
        QCOMPARE(files.size(), 2);
        for (const QString &file : files) {
            QVERIFY(!file.contains(u"0912"_s)); // named by a digest, not by the number
            QCOMPARE(QFileInfo(QDir(LocalStore::instance().directory()).filePath(file)).permissions(),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser);
        }
    }
};

QTEST_GUILESS_MAIN(TestPracticeHistory)
#include "tst_practice_history.moc"
