#pragma once

#include "modules/progress/practice_history.h"

#include <QDate>
#include <QList>
#include <QString>

// What the progress screen shows, computed from day totals.
namespace progress {

struct Streaks
{
    int current = 0;
    int longest = 0;
};

// A day counts once it has at least `minimum` answers. The current streak ends today, or
// yesterday while today's minimum is not met yet; days after today (a clock moved back) count
// only towards the longest streak. `days` is oldest first.
Streaks streaks(const QList<DayTotals> &days, QDate today, int minimum);

// One of five shades for a day's answers against the daily goal: 0 for none, 4 for twice the
// goal or more.
int shade(int answers, int goal);

// The heatmap covers the running year that ends today: 365 days.
constexpr int kHeatmapDays = 365;
QDate heatmapStart(QDate today);
// The row of a day in a week that starts on Saturday: Saturday 0 … Friday 6.
int weekRow(QDate day);

// Latin digits to Persian ones, e.g. "1405" -> "۱۴۰۵".
QString persianDigits(const QString &text);
// "سه شنبه ۱۴ دی ۱۴۰۵"
QString longDate(QDate day);
// "۲۵ پاسخ، ۸۰٪ درست، ۱۲ دقیقه — سه شنبه ۱۴ دی ۱۴۰۵", or "بدون تمرین — …" for a day without.
QString dayText(const DayTotals &totals, QDate day);

} // namespace progress
