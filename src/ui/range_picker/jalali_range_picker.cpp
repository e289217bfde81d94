/*
 * Lets the user pick a range of days on a calendar that shows one Jalali month. open must come
 * first: it sets the bounds, range, focus and month that the other methods read. Taps change the
 * range, while keys and month steps go through moveFocus, which keeps the focus inside the bounds
 * and shows its month. currentCells works the grid out anew from that state, so a change to the
 * state has to be followed by cellsChanged for the view to read it again.
 */
#include "ui/range_picker/jalali_range_picker.h"

#include "helpers/date_time.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;
using date_time::fromJalali;
using date_time::jalaliDaysInMonth;
using date_time::toJalali;

namespace {

QString jalaliText(QDate date)
{
    return date.isValid() ? date_time::formatDate(QDateTime(date, QTime(0, 0))) : QString();
}

// The first day of the Jalali month `offset` months after the month of (year, month).
QDate monthStart(int year, int month, int offset = 0)
{
    // Counting months from year 0 carries offsets over the year: 1403/12 plus 1 is 16848, giving
    // 1404/1, and 1403/1 minus 1 is 16835, giving 1402/12.
    int index = year * 12 + (month - 1) + offset;
    return fromJalali(index / 12, index % 12 + 1, 1);
}

QDate monthEnd(int year, int month)
{
    return fromJalali(year, month, jalaliDaysInMonth(year, month));
}

} // namespace

JalaliRangePicker::JalaliRangePicker(QObject *parent) : QObject(parent) {}

int JalaliRangePicker::weekColumn(QDate date)
{
    // Qt counts Monday = 1 ... Sunday = 7; Saturday (6) opens the Persian week.
    return (date.dayOfWeek() + 1) % 7;
}

QList<JalaliRangePicker::Cell> JalaliRangePicker::monthGrid(int year, int month)
{
    QList<Cell> cells;
    const int days = jalaliDaysInMonth(year, month);
    const QDate first = fromJalali(year, month, 1);
    // An impossible month gives an empty list, not a row of blanks.
    if (days == 0 || !first.isValid())
        return cells;
    const int lead = weekColumn(first);
    // The longest case is 6 blanks and 31 days, 37 cells, which the padding brings to 42.
    cells.reserve(42);
    cells.resize(lead);
    for (int day = 1; day <= days; ++day) {
        Cell cell;
        cell.day = day;
        cell.date = first.addDays(day - 1);
        cells.append(cell);
    }
    while (cells.size() % 7 != 0)
        cells.append(Cell{});
    return cells;
}

std::pair<QDate, QDate> JalaliRangePicker::clampRange(QDate start, QDate end, QDate first, QDate last)
{
    // The start is settled before the end is compared with it. With bounds 10 to 20, a range of 5
    // to 7 becomes 10 to 10, and 25 to 30 becomes 20 to 20.
    if (!start.isValid() || start < first)
        start = first;
    if (start > last)
        start = last;
    if (!end.isValid() || end < start)
        end = start;
    if (end > last)
        end = last;
    return {start, end};
}

QDate JalaliRangePicker::lastSelectableDay()
{
    return fromJalali(1450, 9, 1);
}

void JalaliRangePicker::open(QDate first, QDate last, QDate initialStart, QDate initialEnd, QDate today)
{
    // moveFocus passes the bounds to std::clamp, which needs them in order.
    if (last < first)
        last = first;
    m_first = first;
    m_last = last;
    m_today = today.isValid() ? today : first;
    std::tie(m_start, m_end) = clampRange(initialStart, initialEnd, first, last);
    m_focus = m_start;
    emit boundsChanged();
    emit rangeChanged();
    emit focusChanged();
    showMonthOf(m_start);
    emit cellsChanged();
}

QString JalaliRangePicker::rangeText() const
{
    if (!m_start.isValid())
        return {};
    return u"از "_s + jalaliText(m_start) + u" تا "_s + jalaliText(confirmedEnd());
}

QString JalaliRangePicker::focusText() const
{
    if (!m_focus.isValid())
        return {};
    const date_time::JalaliDate j = toJalali(m_focus);
    return QString::number(j.day) + u' ' + date_time::jalaliMonthName(j.month) + u' ' +
           QString::number(j.year);
}

QString JalaliRangePicker::title() const
{
    if (m_month == 0)
        return {};
    return date_time::jalaliMonthName(m_month) + u' ' + QString::number(m_year);
}

bool JalaliRangePicker::canGoPrevious() const
{
    // Strictly later: a month that begins on the first selectable day has nothing to pick before
    // it.
    return m_month != 0 && monthStart(m_year, m_month) > m_first;
}

bool JalaliRangePicker::canGoNext() const
{
    return m_month != 0 && monthEnd(m_year, m_month) < m_last;
}

QStringList JalaliRangePicker::weekdayNames() const
{
    return {u"شنبه"_s, u"یک شنبه"_s, u"دو شنبه"_s, u"سه شنبه"_s, u"چهار شنبه"_s, u"پنج شنبه"_s, u"جمعه"_s};
}

bool JalaliRangePicker::isSelectable(QDate date) const
{
    return date.isValid() && date >= m_first && date <= m_last;
}

QList<JalaliRangePicker::Cell> JalaliRangePicker::currentCells() const
{
    QList<Cell> cells = monthGrid(m_year, m_month);
    for (Cell &cell : cells) {
        // A blank's invalid date would equal an unset m_start, m_today or m_focus, so its flags
        // stay false.
        if (cell.day == 0)
            continue;
        cell.enabled = isSelectable(cell.date);
        cell.start = cell.date == m_start;
        cell.end = cell.date == confirmedEnd();
        cell.inRange = m_start.isValid() && cell.date >= m_start && cell.date <= confirmedEnd();
        cell.today = cell.date == m_today;
        cell.focused = cell.date == m_focus;
    }
    return cells;
}

QVariantList JalaliRangePicker::cells() const
{
    QVariantList list;
    const QList<Cell> typed = currentCells();
    list.reserve(typed.size());
    for (const Cell &cell : typed) {
        list.append(QVariantMap{
            {u"day"_s, cell.day},
            {u"julianDay"_s, cell.day ? cell.date.toJulianDay() : 0},
            {u"text"_s, cell.day ? QString::number(cell.day) : QString()},
            {u"name"_s, cell.day ? jalaliText(cell.date) : QString()},
            {u"enabled"_s, cell.enabled},
            {u"start"_s, cell.start},
            {u"end"_s, cell.end},
            {u"inRange"_s, cell.inRange},
            {u"today"_s, cell.today},
            {u"focused"_s, cell.focused},
        });
    }
    return list;
}

void JalaliRangePicker::tap(QDate date)
{
    if (!isSelectable(date))
        return;
    // Tapping 5 and then 9 gives 5 to 9; tapping 12 then finds an end set and starts afresh at 12
    // without one. open sets an end too, so the first tap after it replaces the initial range.
    if (!m_start.isValid() || m_end.isValid() || date < m_start) {
        m_start = date;
        m_end = QDate();
    } else {
        m_end = date;
    }
    // setFocus neither changes the shown month nor signals the cells, so cellsChanged goes out
    // once, after the range is stored.
    setFocus(date);
    emit rangeChanged();
    emit cellsChanged();
}

void JalaliRangePicker::tapDay(qint64 julianDay)
{
    // A blank cell's julianDay of 0 is a day some 6,700 years ago, which isSelectable turns down
    // for any later firstDate.
    tap(QDate::fromJulianDay(julianDay));
}

void JalaliRangePicker::previousMonth()
{
    // canGoPrevious has found a selectable day before this month, so the clamp in moveFocus cannot
    // push the focus back into it.
    if (canGoPrevious())
        moveFocus(sameDayIn(monthStart(m_year, m_month, -1)));
}

void JalaliRangePicker::nextMonth()
{
    if (canGoNext())
        moveFocus(sameDayIn(monthStart(m_year, m_month, 1)));
}

QDate JalaliRangePicker::sameDayIn(QDate monthFirstDay) const
{
    const date_time::JalaliDate target = toJalali(monthFirstDay);
    // The day comes from the current focus and is not remembered: 31 moved into a 30-day month
    // becomes 30, and moving back gives 30 again.
    const int day = m_focus.isValid() ? toJalali(m_focus).day : 1;
    return monthFirstDay.addDays(std::min(day, jalaliDaysInMonth(target.year, target.month)) - 1);
}

bool JalaliRangePicker::handleKey(int key)
{
    if (!m_focus.isValid())
        return false;
    switch (key) {
    case Qt::Key_Left:
        moveFocus(m_focus.addDays(1));
        return true;
    case Qt::Key_Right:
        moveFocus(m_focus.addDays(-1));
        return true;
    case Qt::Key_Up:
        moveFocus(m_focus.addDays(-7));
        return true;
    case Qt::Key_Down:
        moveFocus(m_focus.addDays(7));
        return true;
    case Qt::Key_PageUp:
        previousMonth();
        return true;
    case Qt::Key_PageDown:
        nextMonth();
        return true;
    case Qt::Key_Home:
        moveFocus(monthStart(m_year, m_month));
        return true;
    case Qt::Key_End:
        moveFocus(monthEnd(m_year, m_month));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tap(m_focus);
        return true;
    default:
        return false;
    }
}

void JalaliRangePicker::confirm()
{
    if (!canConfirm())
        return;
    emit accepted(confirmedStart(), confirmedEnd());
}

void JalaliRangePicker::showMonthOf(QDate date)
{
    const date_time::JalaliDate j = toJalali(date);
    if (j.year == m_year && j.month == m_month)
        return;
    m_year = j.year;
    m_month = j.month;
    emit monthChanged();
}

// Does not emit cellsChanged, though the focused mark is part of the cells; the callers do that.
void JalaliRangePicker::setFocus(QDate date)
{
    if (date == m_focus)
        return;
    m_focus = date;
    emit focusChanged();
}

void JalaliRangePicker::moveFocus(QDate target)
{
    if (!target.isValid())
        return;
    target = std::clamp(target, m_first, m_last);
    setFocus(target);
    showMonthOf(target);
    emit cellsChanged();
}
