#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

// What today holds for the signed-in student, from the request the practice dashboard makes
// (every category at once): the packages due today, in plan mode those the plan schedules.
struct DueToday
{
    qint64 questions = 0; // the questions of every due package, as the dashboard's cards count them
    QString firstSlug;    // the first due package, or empty
    qint64 practised = 0; // right answers today, from the daily ranking

    bool operator==(const DueToday &) const = default;
};

namespace due_today {

// The tray's and the reminder's text: "امروز N تست برای مرور داری" with N in Persian digits.
QString reminderText(qint64 questions);

// Reads every page of due packages (at most kMaxPages); failures pass up. With `withPractised`
// today's ranking is read too. In plan mode `now` names the day.
inline constexpr int kMaxPages = 20;
QCoro::Task<DueToday> fetch(bool withPractised, QDateTime now = QDateTime::currentDateTime());

} // namespace due_today
