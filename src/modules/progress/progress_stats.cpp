/*
 * Computes streaks, shade levels and Persian day texts from day totals passed in by the caller; no
 * results are kept between calls. dayText builds on longDate, which takes its weekday name from
 * weekRow, so the heatmap rows and the written dates share one Saturday-first numbering.
 */
#include "modules/progress/progress_stats.h"

#include "helpers/date_time.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace progress {

Streaks streaks(const QList<DayTotals> &days, QDate today, int minimum)
{
    Streaks result;
    qint64 runEnd = 0;
    int run = 0;
    for (const DayTotals &totals : days) {
        if (totals.answers < minimum)
            continue;
        const qint64 day = totals.day.toJulianDay();
        // Only the day right after the last qualifying one extends the run; a gap, or the same day
        // listed twice, restarts it at 1.
        run = run > 0 && day == runEnd + 1 ? run + 1 : 1;
        runEnd = day;
        result.longest = std::max(result.longest, run);
    }
    // Walked back from today (or yesterday) over the qualifying days up to today.
    QList<qint64> qualifying;
    for (const DayTotals &totals : days)
        if (totals.answers >= minimum && totals.day <= today)
            qualifying.append(totals.day.toJulianDay());
    qint64 expected = today.toJulianDay();
    // With days 3, 4 and 6 qualifying and today 7, counting starts at 6 and stops at the missing
    // 5: current is 1, longest 2.
    if (qualifying.isEmpty() || qualifying.last() < expected)
        --expected; // today is not over yet
    for (auto it = qualifying.crbegin(); it != qualifying.crend() && *it == expected; ++it, --expected)
        ++result.current;
    return result;
}

int shade(int answers, int goal)
{
    goal = std::max(1, goal);
    if (answers <= 0)
        return 0;
    // Doubling avoids the rounding of goal / 2: for a goal of 5, 2 answers give shade 1 and 3 give
    // 2.
    if (answers * 2 < goal)
        return 1;
    if (answers < goal)
        return 2;
    return answers < goal * 2 ? 3 : 4;
}

QDate heatmapStart(QDate today)
{
    return today.addDays(-(kHeatmapDays - 1));
}

int weekRow(QDate day)
{
    // Qt counts Monday 1 … Sunday 7; Saturday is 6.
    return (day.dayOfWeek() - 6 + 7) % 7;
}

QString persianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    return out;
}

QString longDate(QDate day)
{
    // Indexed by weekRow, so the names must stay in Saturday-first order.
    static const QString weekdays[] = {u"شنبه"_s,     u"یکشنبه"_s,  u"دوشنبه"_s, u"سه شنبه"_s,
                                       u"چهارشنبه"_s, u"پنجشنبه"_s, u"جمعه"_s};
    const date_time::JalaliDate jalali = date_time::toJalali(day);
    return weekdays[weekRow(day)] + u' ' + persianDigits(QString::number(jalali.day)) + u' ' +
           date_time::jalaliMonthName(jalali.month) + u' ' + persianDigits(QString::number(jalali.year));
}

QString dayText(const DayTotals &totals, QDate day)
{
    if (totals.answers <= 0)
        return u"بدون تمرین — "_s + longDate(day);
    const int percent = int(std::lround(100.0 * totals.correct / totals.answers));
    // Adding half a minute rounds to the nearest one: 90,000 ms gives 2, 29,999 gives 0.
    const qint64 minutes = (totals.spentMs + 30'000) / 60'000;
    return persianDigits(u"%1 پاسخ، %2٪ درست، %3 دقیقه"_s.arg(totals.answers).arg(percent).arg(minutes)) +
           u" — "_s + longDate(day);
}

} // namespace progress
