/*
 * Turns a date range and an ordered list of lessons into dated study entries. The study days are
 * collected first, then the lessons are mapped onto them by index, and each lesson's repetitions
 * are counted on from its first day. A final sort brings the entries into calendar order.
 */
#include "planner.h"

#include <algorithm>

namespace service::planner {

int weekdayId(const QDate &date)
{
    // Qt numbers Sunday 7, which the remainder turns into 0; Monday to Saturday stay 1 to 6.
    return date.dayOfWeek() % 7;
}

QList<PlanEntry> buildPlan(const PlanInput &input)
{
    QList<QDate> studyDays;
    for (QDate day = input.start; day.isValid() && day <= input.end; day = day.addDays(1)) {
        if (!input.restDays.contains(weekdayId(day)))
            studyDays.append(day);
    }
    QList<PlanEntry> entries;
    if (studyDays.isEmpty() || input.lessons.isEmpty())
        return entries;

    const qsizetype lessonCount = input.lessons.size();
    const qsizetype dayCount = studyDays.size();
    for (qsizetype i = 0; i < lessonCount; ++i) {
        // Three lessons over seven study days take indexes 0, 2 and 4; five lessons over two days
        // take 0, 0, 0, 1 and 1.
        QDate day = studyDays.at(i * dayCount / lessonCount);
        entries.append({day, input.lessons.at(i), 1});
        for (int repetition = 2; repetition <= input.repetitions; ++repetition) {
            // Repetition 2 reads the first gap; repetitions beyond the list reuse the last one.
            const int gap =
                input.gapDays.value(repetition - 2, input.gapDays.isEmpty() ? 7 : input.gapDays.last());
            day = day.addDays(qMax(1, gap));
            if (day > input.end)
                break;
            entries.append({day, input.lessons.at(i), repetition});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const PlanEntry &a, const PlanEntry &b) {
        if (a.day != b.day)
            return a.day < b.day;
        return input.lessons.indexOf(a.productId) < input.lessons.indexOf(b.productId);
    });
    return entries;
}

} // namespace service::planner
