#pragma once

#include <QDate>
#include <QList>
#include <QSet>

namespace service::planner {

struct PlanInput
{
    QDate start;
    QDate end;
    QSet<int> restDays;              // 0 = Sunday ... 6 = Saturday
    QList<int> lessons;              // product ids, in the order they are studied
    int repetitions = 5;             // how many times each lesson comes up
    QList<int> gapDays{2, 4, 9, 14}; // days between one repetition and the next
};

struct PlanEntry
{
    QDate day;
    int productId = 0;
    int repetition = 1; // 1 for the first study of the lesson
    bool operator==(const PlanEntry &) const = default;
};

int weekdayId(const QDate &date); // 0 = Sunday ... 6 = Saturday

// Spreads the first study of each lesson evenly over the days in the range that are not rest
// days; the later repetitions follow after the gaps (on any day, rest days included) as long
// as they stay inside the range. The result is sorted by day, then by lesson order.
QList<PlanEntry> buildPlan(const PlanInput &input);

} // namespace service::planner
