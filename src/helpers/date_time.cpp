#include "helpers/date_time.h"

#include <QCalendar>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace date_time {

namespace {

// The Persian calendar starts its year on the day of the March equinox (the next day when the
// equinox falls after noon in Iran), so its leap years follow the sky rather than a fixed rule.
//
// Qt's QCalendar::System::Jalali is an arithmetic approximation. Checked day by day against the
// astronomical calendar (tests/unit/tools/nowruz.py), Qt 6.4 agrees from March 1949 to 19 March
// 2058 but is one day ahead for the whole of the years 1437 and 1470: it makes 1437 and 1470
// leap years where the equinox makes 1436 and 1469 leap, so it starts those years on 20 March
// instead of 21 March (1470 is a close call, its equinox being 11 minutes after noon; 1437's is
// 35 minutes after). The app offers dates up to 1450, so the conversion is done here with
// K. M. Borkowski's algorithm ("The Persian calendar for 3000 years", Earth, Moon and Planets 74,
// 1996): a 33-year leap cycle whose phase shifts at the tabulated Jalali years below.
constexpr std::array<int, 20> kBreakYears = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                             1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

// Years handled by the table; far outside them Qt's arithmetic calendar stands in.
constexpr int kFirstYear = 1;
constexpr int kLastYear = kBreakYears.back() - 1;

constexpr int kDaysBeforeMehr = 6 * 31; // months 1..6 have 31 days, 7..11 have 30

struct YearStart
{
    QDate nowruz; // 1 Farvardin in the Gregorian calendar
    bool leap = false;
};

std::optional<YearStart> yearStart(int year)
{
    if (year < kFirstYear || year > kLastYear)
        return std::nullopt;

    // Count the Jalali leap years since the first break year, cycle by cycle.
    int leapDays = -14;
    int cycleStart = kBreakYears.front();
    int cycleLength = 0;
    for (std::size_t i = 1; i < kBreakYears.size(); ++i) {
        cycleLength = kBreakYears[i] - cycleStart;
        if (year < kBreakYears[i])
            break;
        leapDays += cycleLength / 33 * 8 + cycleLength % 33 / 4;
        cycleStart = kBreakYears[i];
    }
    int intoCycle = year - cycleStart;
    leapDays += intoCycle / 33 * 8 + (intoCycle % 33 + 3) / 4;
    if (cycleLength % 33 == 4 && cycleLength - intoCycle == 4)
        ++leapDays;

    // The Gregorian leap days over the same span fix the day of March the year starts on.
    const int gregorianYear = year + 621;
    const int gregorianLeapDays = gregorianYear / 4 - (gregorianYear / 100 + 1) * 3 / 4 - 150;
    const int marchDay = 20 + leapDays - gregorianLeapDays;

    // Position in the 33-year cycle; near the end of a cycle count from the next one.
    if (cycleLength - intoCycle < 6)
        intoCycle = intoCycle - cycleLength + (cycleLength + 4) / 33 * 33;
    const bool leap = ((intoCycle + 1) % 33 - 1) % 4 == 0;

    return YearStart{QDate(gregorianYear, 3, 1).addDays(marchDay - 1), leap};
}

QCalendar qtJalali()
{
    return QCalendar(QCalendar::System::Jalali);
}

int dayOfYear(int month, int day)
{
    return (month <= 6 ? (month - 1) * 31 : kDaysBeforeMehr + (month - 7) * 30) + day - 1;
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

JalaliDate toJalali(QDate date)
{
    if (!date.isValid())
        return {};

    int year = date.year() - 621;
    std::optional<YearStart> start = yearStart(year);
    if (start && date < start->nowruz) {
        --year;
        start = yearStart(year);
    }
    const qint64 offset = start ? start->nowruz.daysTo(date) : -1;
    if (!start || offset < 0 || offset >= (start->leap ? 366 : 365)) {
        const QCalendar::YearMonthDay parts = qtJalali().partsFromDate(date);
        return {parts.year, parts.month, parts.day};
    }

    const int day = int(offset);
    if (day < kDaysBeforeMehr)
        return {year, day / 31 + 1, day % 31 + 1};
    return {year, (day - kDaysBeforeMehr) / 30 + 7, (day - kDaysBeforeMehr) % 30 + 1};
}

QDate fromJalali(int year, int month, int day)
{
    const std::optional<YearStart> start = yearStart(year);
    if (!start)
        return qtJalali().dateFromParts(year, month, day);
    if (month < 1 || month > 12 || day < 1 || day > jalaliDaysInMonth(year, month))
        return {};
    return start->nowruz.addDays(dayOfYear(month, day));
}

bool isJalaliLeapYear(int year)
{
    const std::optional<YearStart> start = yearStart(year);
    return start ? start->leap : qtJalali().isLeapYear(year);
}

int jalaliDaysInMonth(int year, int month)
{
    if (!yearStart(year))
        return qtJalali().daysInMonth(month, year);
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isJalaliLeapYear(year) ? 30 : 29;
}

QString jalaliMonthName(int month)
{
    // Names do not depend on the leap-year arithmetic, so Qt's calendar data serves.
    if (month < 1 || month > 12)
        return {};
    return qtJalali().monthName(QLocale(QLocale::Persian, QLocale::Iran), month);
}

QString formatDate(const QDateTime &date, const QString &locale, const QString &splitter, bool withTime)
{
    if (!date.isValid())
        return {};

    const QDate day = date.date();
    int year = day.year();
    int month = day.month();
    int dayOfMonth = day.day();
    if (locale == u"fa") {
        const JalaliDate jalali = toJalali(day);
        year = jalali.year;
        month = jalali.month;
        dayOfMonth = jalali.day;
    }

    QString text = QString::number(year) + splitter + twoDigits(month) + splitter + twoDigits(dayOfMonth);
    if (withTime)
        text += u' ' + formatTime(date);
    return text;
}

QString formatDate(const QString &isoDate, const QString &locale, const QString &splitter, bool withTime)
{
    // Qt rounds a fraction of a second to milliseconds, which turns 23:59:59.9999 into the next
    // day; cut longer fractions (microseconds, say) down to milliseconds instead.
    static const QRegularExpression longFraction(u"(:\\d{2}[.,]\\d{3})\\d+"_s);
    QString text = isoDate;
    text.replace(longFraction, u"\\1"_s);
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::currentDateTime();
    return formatDate(date, locale, splitter, withTime);
}

QString formatTime(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QTime time = date.time();
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute());
}

} // namespace date_time
