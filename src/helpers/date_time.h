#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Date texts for the user interface (Persian solar calendar by default) and for the service
// (Gregorian, e.g. "2023-03-21").
namespace date_time {

// A day of the Persian solar (Jalali) calendar; year 0 marks "no date".
struct JalaliDate
{
    int year = 0;
    int month = 0;
    int day = 0;

    bool isValid() const { return year != 0; }
    friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
};

// The Jalali date of a Gregorian date; an invalid date gives an invalid JalaliDate.
JalaliDate toJalali(QDate date);
// The Gregorian date of a Jalali date, or an invalid QDate if there is no such day.
QDate fromJalali(int year, int month, int day);
bool isJalaliLeapYear(int year);
// 31 for months 1..6, 30 for 7..11, 29 or 30 for month 12; 0 for a month out of range.
int jalaliDaysInMonth(int year, int month);
// The Persian name of a month (1 = Farvardin); empty for a month out of range.
QString jalaliMonthName(int month);

// year<splitter>MM<splitter>dd in Latin digits: the Jalali date for locale "fa", the
// Gregorian one for any other locale; withTime appends " HH:mm". The calendar date of the
// date-time is used as it is, without a time-zone conversion.
QString formatDate(const QDateTime &date, const QString &locale = QStringLiteral("fa"),
                   const QString &splitter = QStringLiteral("/"), bool withTime = false);
// The same for an ISO-8601 text; a text that does not parse stands for the current local time.
QString formatDate(const QString &isoDate, const QString &locale = QStringLiteral("fa"),
                   const QString &splitter = QStringLiteral("/"), bool withTime = false);
// "HH:mm", 24-hour.
QString formatTime(const QDateTime &date);

} // namespace date_time
