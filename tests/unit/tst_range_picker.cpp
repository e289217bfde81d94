/*
 * Checks the Jalali date range picker without a window: the month grids it builds, and how its
 * state changes after open(), month steps, taps and keys. The grid tests call static functions,
 * while the others open a picker with a first selectable day, a last one and an initial range,
 * then read back its cells, range and focus. Steps within a test build on each other, since what a
 * tap does depends on whether the range is already complete, so they cannot be reordered. The day
 * passed in as today is fixed, so no result depends on the clock.
 */
#include "helpers/date_time.h"
#include "ui/range_picker/jalali_range_picker.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Cell = JalaliRangePicker::Cell;

namespace {

// The cells of the shown month that hold days.
QList<Cell> days(const JalaliRangePicker &picker)
{
    // Padding cells have day 0 and are dropped, so index i holds day i + 1: esfand[24] further
    // down is the 25th.
    QList<Cell> result;
    for (const Cell &cell : picker.currentCells())
        if (cell.day != 0)
            result.append(cell);
    return result;
}

} // namespace

class TestRangePicker : public QObject
{
    Q_OBJECT

private slots:
    // Month facts below are from the astronomical calendar, not from the code under test.
    void grid_data()
    {
        // firstColumn counts from Saturday as 0 to Friday as 6, so it is also the number of blank
        // cells before day 1.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("firstColumn");

        QTest::newRow("1403/12, leap Esfand") << 1403 << 12 << QDate(2025, 2, 19) << 30 << 4;   // Wednesday
        QTest::newRow("1404/12, common Esfand") << 1404 << 12 << QDate(2026, 2, 20) << 29 << 6; // Friday
        QTest::newRow("1403/10, new year inside") << 1403 << 10 << QDate(2024, 12, 21) << 30 << 0; // Saturday
        QTest::newRow("1450/09, the last month") << 1450 << 9 << QDate(2071, 11, 22) << 30 << 1;   // Sunday
        QTest::newRow("1436/12, where Qt is a day off") << 1436 << 12 << QDate(2058, 2, 19) << 30 << 3;
    }
    void grid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, firstDay);
        QFETCH(int, length);
        QFETCH(int, firstColumn);

        const QList<Cell> cells = JalaliRangePicker::monthGrid(year, month);
        // Whole weeks only: Esfand 1403 takes 4 blanks and 30 days, 34 cells, so at least one
        // trailing blank has to complete the last row. The number of rows is not pinned.
        QCOMPARE(cells.size() % 7, 0);
        for (int i = 0; i < firstColumn; ++i)
            QCOMPARE(cells[i].day, 0);
        QCOMPARE(cells[firstColumn].day, 1);
        QCOMPARE(cells[firstColumn].date, firstDay);
        QCOMPARE(JalaliRangePicker::weekColumn(firstDay), firstColumn);
        // For Esfand 1403 this is index 4 + 30 - 1 = 33, dated 29 days after 19 February 2025,
        // which is 20 March.
        const Cell &last = cells[firstColumn + length - 1];
        QCOMPARE(last.day, length);
        QCOMPARE(last.date, firstDay.addDays(length - 1));
        for (int i = firstColumn + length; i < cells.size(); ++i)
            QCOMPARE(cells[i].day, 0);
        // Every column holds one weekday, Saturday first.
        for (int i = firstColumn; i < firstColumn + length; ++i)
            QCOMPARE(JalaliRangePicker::weekColumn(cells[i].date), i % 7);
        QCOMPARE(JalaliRangePicker::weekColumn(QDate(2025, 3, 22)), 0); // a Saturday
        QCOMPARE(JalaliRangePicker::weekColumn(QDate(2025, 3, 21)), 6); // a Friday
    }

    // This day is 1450/09/01, so the last month has a single day left to choose; the navigation
    // test relies on that.
    void lastSelectableDay() { QCOMPARE(JalaliRangePicker::lastSelectableDay(), QDate(2071, 11, 22)); }

    void navigationAcrossYearsAndBounds()
    {
        JalaliRangePicker picker;
        // Today 1403/12/25; the range starts there.
        const QDate today(2025, 3, 15);
        // The first two dates bound what can be selected and the last two are the initial range.
        // The first is also the day that the cells mark as today.
        picker.open(today, JalaliRangePicker::lastSelectableDay(), today, today.addDays(30));
        QCOMPARE(picker.year(), 1403);
        QCOMPARE(picker.month(), 12);
        QCOMPARE(picker.title(), u"اسفند 1403"_s);
        QVERIFY(!picker.canGoPrevious());
        QCOMPARE(days(picker).size(), 30);

        picker.nextMonth(); // Esfand -> Farvardin of the next year
        QCOMPARE(picker.year(), 1404);
        QCOMPARE(picker.month(), 1);
        QCOMPARE(picker.title(), u"فروردین 1404"_s);
        QVERIFY(picker.canGoPrevious());
        picker.previousMonth();
        QCOMPARE(picker.month(), 12);
        QCOMPARE(picker.year(), 1403);

        // Days before today are disabled; today and after are not.
        const QList<Cell> esfand = days(picker);
        QVERIFY(!esfand[23].enabled); // 1403/12/24
        QVERIFY(esfand[24].enabled);  // 1403/12/25, today
        QVERIFY(esfand[24].today);

        // The last month: nothing after 1450/09/01.
        JalaliRangePicker last;
        const QDate end = JalaliRangePicker::lastSelectableDay();
        // Today lies in an earlier month here, yet month 9 is shown: the opening month follows the
        // start of the range.
        last.open(QDate(2071, 10, 1), end, end, end);
        QCOMPARE(last.year(), 1450);
        QCOMPARE(last.month(), 9);
        QVERIFY(!last.canGoNext());
        // A step past the last month has to leave the month as it is.
        last.nextMonth();
        QCOMPARE(last.month(), 9);
        const QList<Cell> azar = days(last);
        // The bound itself can be chosen. The 2nd and the 30th cannot, though the grid still holds
        // cells for them.
        QVERIFY(azar[0].enabled);
        QVERIFY(!azar[1].enabled);
        QVERIFY(!azar[29].enabled);
    }

    void gregorianNewYearInsideDey()
    {
        JalaliRangePicker picker;
        const QDate today(2024, 12, 28);
        picker.open(today, JalaliRangePicker::lastSelectableDay(), today, QDate(2025, 1, 3));
        QCOMPARE(picker.month(), 10);
        const QList<Cell> dey = days(picker);
        // Dey began on 21 December 2024, so index 11 is eleven days later, in the next Gregorian
        // year. The range must run across that change without a gap.
        QCOMPARE(dey[11].date, QDate(2025, 1, 1)); // 1403/10/12
        QVERIFY(dey[11].inRange);
        QVERIFY(dey[7].start); // 1403/10/08 = 28 December
        QVERIFY(dey[13].end);  // 1403/10/14 = 3 January
        // The end is inclusive, so the first cell outside the range is the one after it.
        QVERIFY(!dey[14].inRange);
    }

    void initialRangeIsClamped_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("wantStart");
        QTest::addColumn<QDate>("wantEnd");
        // Start and end are each brought between this day and the last selectable one. A range
        // wholly outside shrinks to one day at the nearer limit, and missing dates become today.
        const QDate today(2025, 3, 15);
        const QDate last = JalaliRangePicker::lastSelectableDay();
        QTest::newRow("inside") << today.addDays(2) << today.addDays(9) << today.addDays(2)
                                << today.addDays(9);
        // Only the start moves. The end keeps its date, so the range gets a day shorter and is not
        // shifted.
        QTest::newRow("start yesterday")
            << today.addDays(-1) << today.addDays(29) << today << today.addDays(29);
        QTest::newRow("both in the past") << today.addDays(-9) << today.addDays(-3) << today << today;
        QTest::newRow("end after the last day")
            << last.addDays(-5) << last.addDays(25) << last.addDays(-5) << last;
        QTest::newRow("both after the last day") << last.addDays(3) << last.addDays(9) << last << last;
        QTest::newRow("no dates") << QDate() << QDate() << today << today;
    }
    void initialRangeIsClamped()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QDate, wantStart);
        QFETCH(QDate, wantEnd);
        JalaliRangePicker picker;
        picker.open(QDate(2025, 3, 15), JalaliRangePicker::lastSelectableDay(), start, end);
        QCOMPARE(picker.rangeStart(), wantStart);
        // Read through confirmedEnd(), the row without dates pins the resulting one-day range, not
        // whether rangeEnd() is set.
        QCOMPARE(picker.confirmedEnd(), wantEnd);
    }

    void taps()
    {
        JalaliRangePicker picker;
        const QDate today(2025, 3, 15);
        picker.open(today, JalaliRangePicker::lastSelectableDay(), today, today.addDays(30));
        // A spy records only what is emitted after its creation, so it has to exist before
        // confirm(). Its count of one further down also shows that the taps alone did not emit
        // accepted.
        QSignalSpy accepted(&picker, &JalaliRangePicker::accepted);

        // A tap once a range is complete starts a new one.
        picker.tap(today.addDays(3));
        QCOMPARE(picker.rangeStart(), today.addDays(3));
        QVERIFY(!picker.rangeEnd().isValid());
        // A tap before the start restarts there.
        picker.tap(today.addDays(1));
        QCOMPARE(picker.rangeStart(), today.addDays(1));
        QVERIFY(!picker.rangeEnd().isValid());
        // A disabled day does nothing.
        picker.tap(today.addDays(-1));
        QCOMPARE(picker.rangeStart(), today.addDays(1));
        // The start again: a one-day range.
        picker.tap(today.addDays(1));
        QCOMPARE(picker.rangeEnd(), today.addDays(1));
        picker.confirm();
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted[0][0].toDate(), today.addDays(1));
        QCOMPARE(accepted[0][1].toDate(), today.addDays(1));

        // A start and a later end.
        picker.tap(today.addDays(5));
        // The one-day range was still complete after confirm(), so the tap before this one began a
        // new range and this later day closes it.
        picker.tap(today.addDays(12));
        QCOMPARE(picker.rangeStart(), today.addDays(5));
        QCOMPARE(picker.rangeEnd(), today.addDays(12));
        // Only a start: confirmed as one day.
        picker.tap(today.addDays(20));
        picker.confirm();
        QCOMPARE(accepted.last()[0].toDate(), today.addDays(20));
        QCOMPARE(accepted.last()[1].toDate(), today.addDays(20));
        // The day is passed as a Julian day number. Confirming a lone start left its end open, so
        // this tap completes that range and does not begin another.
        picker.tapDay(today.addDays(22).toJulianDay());
        QCOMPARE(picker.rangeEnd(), today.addDays(22));
    }

    void keyboard()
    {
        JalaliRangePicker picker;
        const QDate today(2025, 3, 15); // 1403/12/25
        picker.open(today, JalaliRangePicker::lastSelectableDay(), today.addDays(2), today.addDays(4));
        // Focus begins at the start of the range, not at today, and the key steps below are
        // counted from there.
        QCOMPARE(picker.focusDate(), today.addDays(2));

        QVERIFY(picker.handleKey(Qt::Key_Left)); // right to left: Left is the next day
        QCOMPARE(picker.focusDate(), today.addDays(3));
        picker.handleKey(Qt::Key_Right);
        picker.handleKey(Qt::Key_Right);
        QCOMPARE(picker.focusDate(), today.addDays(1));
        picker.handleKey(Qt::Key_Up); // a week back stops at the first selectable day
        QCOMPARE(picker.focusDate(), today);
        // Counted from the day where Up was stopped, 15 March, and not from the 16th where focus
        // had been before it.
        picker.handleKey(Qt::Key_Down);
        QCOMPARE(picker.focusDate(), today.addDays(7)); // 1404/01/02
        QCOMPARE(picker.month(), 1);
        QCOMPARE(picker.year(), 1404);
        // Page keys keep the Jalali day, not a number of days: 2 Farvardin to 2 Ordibehesht is 31
        // days, from 22 March to 22 April.
        picker.handleKey(Qt::Key_PageDown);               // the same day of Ordibehesht
        QCOMPARE(picker.focusDate(), QDate(2025, 4, 22)); // 1404/02/02
        picker.handleKey(Qt::Key_PageUp);
        picker.handleKey(Qt::Key_PageUp); // Esfand: day 2 is before today, so today
        QCOMPARE(picker.month(), 12);
        QCOMPARE(picker.focusDate(), today);
        picker.handleKey(Qt::Key_End);
        QCOMPARE(picker.focusDate(), QDate(2025, 3, 20)); // 1403/12/30, the leap day

        picker.handleKey(Qt::Key_Return); // a tap after a complete range starts a new one
        QCOMPARE(picker.rangeStart(), QDate(2025, 3, 20));
        // Return and Enter act as a tap on the focused day. Moving a week on from the new start
        // makes the next press set the end.
        picker.handleKey(Qt::Key_Down);
        picker.handleKey(Qt::Key_Enter);
        QCOMPARE(picker.rangeEnd(), QDate(2025, 3, 27));
        // The false result lets a caller tell that the key was not used.
        QVERIFY(!picker.handleKey(Qt::Key_A));

        // Page Down from the 31st of a long month lands on the last day of a 30-day one.
        JalaliRangePicker longMonth;
        longMonth.open(QDate(2025, 9, 1), JalaliRangePicker::lastSelectableDay(), QDate(2025, 9, 22),
                       QDate(2025, 9, 22)); // 1404/06/31
        longMonth.handleKey(Qt::Key_PageDown);
        // Month 7 has 30 days, so day 31 becomes 30 and does not spill over into month 8.
        QCOMPARE(longMonth.focusDate(), date_time::fromJalali(1404, 7, 30));
    }
};

QTEST_GUILESS_MAIN(TestRangePicker)
#include "tst_range_picker.moc"
