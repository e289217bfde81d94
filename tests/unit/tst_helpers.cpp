/*
 * Checks the helpers for digits, amounts, file sizes, validation and dates. Most tests are tables:
 * a slot ending in _data fills the rows and the slot of the same name runs once for each,
 * comparing one helper's result with the expected value. The Jalali calendar is tested further, by
 * walking day by day through a table of year starts that loadNowruz() reads, by checking that
 * neighbouring years meet outside that table, and by pinning down where Qt's own calendar differs.
 * The tests keep no state between them.
 */
#include "helpers/common_helper.h"
#include "helpers/date_time.h"
#include "helpers/validators.h"

#include <QCalendar>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;
using date_time::JalaliDate;

namespace {

// First day of each Jalali year, computed from the March equinox by tools/nowruz.py (see there
// for the method and for the years whose equinox falls close to noon).
QMap<int, QDate> loadNowruz()
{
    // Stays empty when the file can't be opened, so callers must check for that before using it.
    // QMap keeps the years sorted, which firstKey() and lastKey() rely on later.
    QMap<int, QDate> result;
    QFile file(QStringLiteral(TAVIREL_TEST_DATA_DIR "/nowruz.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Skips blank lines, comment lines and the header row.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u"jalali_year"))
            continue;
        const QStringList fields = line.split(u',');
        // A malformed date isn't dropped but stored as an invalid QDate, which the calendar test
        // then reports by year. If a year occurs twice, the later row wins.
        result.insert(fields.value(0).toInt(), QDate::fromString(fields.value(1), Qt::ISODate));
    }
    return result;
}

// Without zero padding, so 1 Farvardin 1402 reads 1402/1/1. Meant for failure messages, not for
// comparing with formatDate().
QString describe(const JalaliDate &date)
{
    return u"%1/%2/%3"_s.arg(date.year).arg(date.month).arg(date.day);
}

// A moment in local time, midnight unless an hour is given.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

namespace date_time {
// Lets QCOMPARE print Jalali dates.
char *toString(const JalaliDate &date)
{
    // QCOMPARE finds this overload by the argument's namespace, which is why it stands in
    // date_time. The returned text is allocated on the heap, and Qt Test frees it.
    return QTest::toString(describe(date));
}
} // namespace date_time

// Each test needs its _data slot under exactly the same name plus that suffix; with a different
// name its QFETCH calls would find no data.
class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void changeDigit_data();
    void changeDigit();
    void formatCurrencyInteger_data();
    void formatCurrencyInteger();
    void formatCurrencyReal_data();
    void formatCurrencyReal();
    void readableFileSize_data();
    void readableFileSize();

    void isNumeric_data();
    void isNumeric();
    void isPhone_data();
    void isPhone();
    void isPassport_data();
    void isPassport();
    void isEmail_data();
    void isEmail();

    void formatDate_data();
    void formatDate();
    void formatDateFromText_data();
    void formatDateFromText();
    void formatDateUnparsableTextIsNow_data();
    void formatDateUnparsableTextIsNow();
    void formatDateInvalid();
    void formatTime_data();
    void formatTime();

    void jalaliKnownDates_data();
    void jalaliKnownDates();
    void fromJalaliRejectsInvalidDates_data();
    void fromJalaliRejectsInvalidDates();
    void jalaliMonthName_data();
    void jalaliMonthName();
    void jalaliMatchesAstronomicalCalendar();
    void jalaliYearsFitTogether();
    void qtJalaliIsOffIn1437And1470();
};

void TestHelpers::changeDigit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("persian") << u"۰۹۱۲"_s << u"0912"_s;
    QTest::newRow("arabic-indic") << u"٠٩١٢"_s << u"0912"_s;
    QTest::newRow("all persian digits") << u"۰۱۲۳۴۵۶۷۸۹"_s << u"0123456789"_s;
    QTest::newRow("all arabic-indic digits") << u"٠١٢٣٤٥٦٧٨٩"_s << u"0123456789"_s;
    // Digits are converted one by one, so a text may mix the scripts.
    QTest::newRow("mixed scripts") << u"۰٩1۲"_s << u"0912"_s;
    QTest::newRow("latin unchanged") << u"abc 0912 XYZ"_s << u"abc 0912 XYZ"_s;
    QTest::newRow("persian text around digits") << u"قیمت ۱۲۰ تومان"_s << u"قیمت 120 تومان"_s;
    // Only the Persian and Arabic-Indic sets are converted; Devanagari digits stay as they are.
    QTest::newRow("other scripts' digits unchanged") << u"१२"_s << u"१२"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestHelpers::changeDigit()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(common_helper::changeDigit(text), expected);
}

void TestHelpers::formatCurrencyInteger_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("three digits") << qint64(950) << u"950"_s;
    QTest::newRow("four digits") << qint64(1000) << u"1,000"_s;
    QTest::newRow("six digits") << qint64(100000) << u"100,000"_s;
    QTest::newRow("seven digits") << qint64(1234567) << u"1,234,567"_s;
    QTest::newRow("negative") << qint64(-1234567) << u"-1,234,567"_s;
    // The sign must not count as a digit, or the four characters of -950 would be split as -,950.
    QTest::newRow("negative three digits") << qint64(-950) << u"-950"_s;
    // Catches a detour through double, which can't hold 19 digits: this value would come out
    // ending in 808 instead of 807.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"9,223,372,036,854,775,807"_s;
}

void TestHelpers::formatCurrencyInteger()
{
    QFETCH(qint64, number);
    QFETCH(QString, expected);
    QCOMPARE(common_helper::formatCurrency(number), expected);
}

void TestHelpers::formatCurrencyReal_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("expected");

    // A whole number shows no ".0".
    QTest::newRow("whole") << 1234567.0 << u"1,234,567"_s;
    QTest::newRow("fraction kept") << 1234.5 << u"1,234.5"_s;
    // Only the part before the point is grouped; the fraction stays in one piece however long it
    // is.
    QTest::newRow("long fraction kept") << 1234567.891 << u"1,234,567.891"_s;
    QTest::newRow("below one") << 0.75 << u"0.75"_s;
    QTest::newRow("negative") << -1234.5 << u"-1,234.5"_s;
    // General number formatting switches to an exponent at this size, which would leave nothing to
    // group.
    QTest::newRow("no exponent form") << 1e21 << u"1,000,000,000,000,000,000,000"_s;
    // The sum isn't exactly 0.3. The expected text is the shortest that reads back as the same
    // double; cutting to 15 digits would give 0.3.
    QTest::newRow("shortest exact form") << 0.1 + 0.2 << u"0.30000000000000004"_s;
}

void TestHelpers::formatCurrencyReal()
{
    QFETCH(double, number);
    QFETCH(QString, expected);
    QCOMPARE(common_helper::formatCurrency(number), expected);
}

// The unit is the power of 1024 nearest to the size on a logarithmic scale, so it changes at 32
// times a unit and not at 1024 times. The amount is then rounded to one decimal, and a final ".0"
// is dropped.
void TestHelpers::readableFileSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");

    const qint64 kb = 1024;
    const qint64 mb = kb * kb;
    // 1024^4, since a megabyte squared is 2^20 * 2^20 = 2^40.
    const qint64 tb = mb * mb;
    QTest::newRow("zero") << qint64(0) << u"0"_s;
    // Zero and negative sizes have no logarithm to choose a unit by; they give a bare 0 without a
    // unit.
    QTest::newRow("negative") << qint64(-5) << u"0"_s;
    QTest::newRow("one byte") << qint64(1) << u"1 B"_s;
    QTest::newRow("30 bytes") << qint64(30) << u"30 B"_s;
    QTest::newRow("31 bytes, last in bytes") << qint64(31) << u"31 B"_s;
    // Unit rounding is half away from zero: 32 bytes is exactly half a unit up (1024^0.5).
    QTest::newRow("32 bytes, first in KB") << qint64(32) << u"0 KB"_s;
    // 52 / 1024 is 0.0508, just enough to round up to 0.1; 32 / 1024 is 0.031 and rounds to 0.
    QTest::newRow("52 bytes") << qint64(52) << u"0.1 KB"_s;
    QTest::newRow("600 bytes") << qint64(600) << u"0.6 KB"_s;
    QTest::newRow("1023 bytes") << qint64(1023) << u"1 KB"_s;
    QTest::newRow("1 KB") << kb << u"1 KB"_s;
    QTest::newRow("1.5 KB") << kb * 3 / 2 << u"1.5 KB"_s;
    // 1280 / 1024 is exactly 1.25. Rounding half to even would give 1.2.
    QTest::newRow("1.25 KB rounds half up") << kb * 5 / 4 << u"1.3 KB"_s;
    // 32767 / 1024 is 31.999, shown as 32. One byte more is exactly 1024^1.5, which moves to MB,
    // where 32768 / 1048576 is 0.031 and shows as 0.
    QTest::newRow("last in KB") << 32 * kb - 1 << u"32 KB"_s;
    QTest::newRow("first in MB") << 32 * kb << u"0 MB"_s;
    QTest::newRow("1 MB") << mb << u"1 MB"_s;
    QTest::newRow("1.5 MB") << mb * 3 / 2 << u"1.5 MB"_s;
    QTest::newRow("1 GB") << mb * kb << u"1 GB"_s;
    QTest::newRow("1 TB") << tb << u"1 TB"_s;
    QTest::newRow("grouped thousands of TB") << tb * 1500 << u"1,500 TB"_s;
    // 2^50 bytes would call for a fifth unit, but TB is the last one, so the number grows instead.
    QTest::newRow("past the largest unit") << tb * kb << u"1,024 TB"_s;
    // 2^63 / 2^40 is 2^23, or 8,388,608; the one byte missing from 2^63 is lost in rounding.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"8,388,608 TB"_s;
}

void TestHelpers::readableFileSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(common_helper::readableFileSize(bytes), expected);
}

void TestHelpers::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("integer") << u"123"_s << true;
    QTest::newRow("leading zeros") << u"00123"_s << true;
    QTest::newRow("negative real") << u"-1.5"_s << true;
    QTest::newRow("exponent") << u"1e3"_s << true;
    QTest::newRow("leading point") << u".5"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("trailing letter") << u"12a"_s << false;
    // Common number parsers skip leading spaces and accept "nan" and "inf". The rows from here on
    // make sure that such leniency doesn't get through.
    QTest::newRow("leading space") << u" 12"_s << false;
    // In Perl-style patterns $ also matches before a final newline, so a pattern ending in it
    // would wrongly accept this text. The phone and email tables have the same row.
    QTest::newRow("trailing newline") << u"12\n"_s << false;
    QTest::newRow("grouped") << u"1,000"_s << false;
    QTest::newRow("not a number") << u"nan"_s << false;
    QTest::newRow("infinity") << u"inf"_s << false;
    // Not converted here: text from a Persian keyboard has to pass through changeDigit() first.
    // The same goes for isPhone().
    QTest::newRow("persian digits") << u"۱۲"_s << false;
}

void TestHelpers::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(validators::isNumeric(text), expected);
}

// A leading 9 is accepted with 10 or 11 digits, a leading 09 only with 11.
void TestHelpers::isPhone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("11 digits from 09") << u"09123456789"_s << true;
    QTest::newRow("10 digits from 9") << u"9123456789"_s << true;
    QTest::newRow("11 digits from 9") << u"91234567890"_s << true;
    QTest::newRow("10 digits from 0") << u"0912345678"_s << false;
    QTest::newRow("11 digits from 1") << u"19123456789"_s << false;
    QTest::newRow("12 digits") << u"091234567890"_s << false;
    QTest::newRow("9 digits from 9") << u"912345678"_s << false;
    QTest::newRow("letter") << u"0912345678a"_s << false;
    QTest::newRow("inner space") << u"0912 345678"_s << false;
    QTest::newRow("leading space") << u" 9123456789"_s << false;
    QTest::newRow("trailing newline") << u"09123456789\n"_s << false;
    QTest::newRow("country code") << u"+989123456789"_s << false;
    QTest::newRow("persian digits") << u"۰۹۱۲۳۴۵۶۷۸۹"_s << false;
    // Ten characters, starting with 9 and a valid number, so checks of length, first digit and
    // isNumeric() together would still let it through. Only digits may pass.
    QTest::newRow("decimal point") << u"9.12345678"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestHelpers::isPhone()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(validators::isPhone(text), expected);
}

void TestHelpers::isPassport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("10 digits") << u"1234567890"_s << true;
    QTest::newRow("leading zeros") << u"0012345678"_s << true;
    // The rule is "a number 10 characters long", not "10 digits".
    QTest::newRow("10-character real number") << u"1.23456789"_s << true;
    QTest::newRow("9 digits") << u"123456789"_s << false;
    QTest::newRow("11 digits") << u"12345678901"_s << false;
    QTest::newRow("10 characters, not a number") << u"12345abcde"_s << false;
    // The length is right with the space counted, so it is the number check that must refuse it.
    QTest::newRow("space and 9 digits") << u" 123456789"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestHelpers::isPassport()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(validators::isPassport(text), expected);
}

// The accepted shape is some text, one @, some text, a dot and some text, with no white space
// anywhere. It is a check of form only.
void TestHelpers::isEmail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("plain") << u"user@example.com"_s << true;
    QTest::newRow("shortest") << u"a@b.c"_s << true;
    QTest::newRow("subdomains") << u"first.last@mail.example.co"_s << true;
    QTest::newRow("no dot after at") << u"user@example"_s << false;
    QTest::newRow("nothing before at") << u"@example.com"_s << false;
    QTest::newRow("dot right after at") << u"user@.com"_s << false;
    QTest::newRow("nothing after dot") << u"user@example."_s << false;
    QTest::newRow("two ats") << u"a@b@c.d"_s << false;
    QTest::newRow("inner space") << u"us er@example.com"_s << false;
    QTest::newRow("trailing space") << u"user@example.com "_s << false;
    QTest::newRow("trailing newline") << u"user@example.com\n"_s << false;
    // White space outside ASCII. In QRegularExpression \s covers it only with the Unicode
    // properties option, so a plain \s isn't enough.
    QTest::newRow("no-break space") << u"us\u00A0er@example.com"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestHelpers::isEmail()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(validators::isEmail(text), expected);
}

void TestHelpers::formatDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("splitter");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QString>("expected");

    // The first day of 1402, with an hour and a minute that need care: 14 shows the 24-hour form
    // and 5 the zero padding.
    const QDateTime nowruz1402 = at(2023, 3, 21, 14, 5);
    QTest::newRow("default form") << nowruz1402 << u"fa"_s << u"/"_s << false << u"1402/01/01"_s;
    QTest::newRow("with time") << nowruz1402 << u"fa"_s << u"/"_s << true << u"1402/01/01 14:05"_s;
    QTest::newRow("service form") << nowruz1402 << u"en"_s << u"-"_s << false << u"2023-03-21"_s;
    QTest::newRow("gregorian with time") << nowruz1402 << u"en"_s << u"-"_s << true << u"2023-03-21 14:05"_s;
    // Only the exact text "fa" selects the Jalali calendar; "fa_IR" does not.
    QTest::newRow("any other locale is gregorian")
        << nowruz1402 << u"fa_IR"_s << u"/"_s << false << u"2023/03/21"_s;
    // Month and day keep their zero padding, so without a splitter the date is still eight digits.
    QTest::newRow("empty splitter") << nowruz1402 << u"fa"_s << QString() << false << u"14020101"_s;
    QTest::newRow("last minute of 1401")
        << at(2023, 3, 20, 23, 59) << u"fa"_s << u"/"_s << true << u"1401/12/29 23:59"_s;
    QTest::newRow("leap day 1403/12/30") << at(2025, 3, 20) << u"fa"_s << u"/"_s << false << u"1403/12/30"_s;
    QTest::newRow("gregorian leap day") << at(2024, 2, 29) << u"fa"_s << u"/"_s << false << u"1402/12/10"_s;
    QTest::newRow("gregorian leap day, en")
        << at(2024, 2, 29) << u"en"_s << u"/"_s << false << u"2024/02/29"_s;
    QTest::newRow("1436/12/30 (Qt says 1437/01/01)")
        << at(2058, 3, 20) << u"fa"_s << u"/"_s << false << u"1436/12/30"_s;
    QTest::newRow("last year of the plan picker")
        << at(2071, 3, 21) << u"fa"_s << u"/"_s << false << u"1450/01/01"_s;
    // 1 Dey falls on 22 December 1949, so 1 January is ten days later, 11 Dey.
    QTest::newRow("1950") << at(1950, 1, 1) << u"fa"_s << u"/"_s << false << u"1328/10/11"_s;
    // The calendar date is taken as written, whatever the time zone.
    QTest::newRow("offset date kept") << QDateTime(QDate(2023, 3, 20), QTime(23, 30), QTimeZone(-5 * 3600))
                                      << u"fa"_s << u"/"_s << true << u"1401/12/29 23:30"_s;
    // 00:15 UTC is still 20 March in zones west of Greenwich, so converting to local time there
    // would give 1401/12/29. In the row above, 23:30 at -05:00 is 04:30 UTC on the 21st and would
    // move to 1402.
    QTest::newRow("utc date kept") << QDateTime(QDate(2023, 3, 21), QTime(0, 15), QTimeZone::utc()) << u"fa"_s
                                   << u"/"_s << true << u"1402/01/01 00:15"_s;
}

void TestHelpers::formatDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, locale);
    QFETCH(QString, splitter);
    QFETCH(bool, withTime);
    QFETCH(QString, expected);
    QCOMPARE(date_time::formatDate(date, locale, splitter, withTime), expected);
}

void TestHelpers::formatDateFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("local") << u"2023-03-21T14:05:00"_s << u"1402/01/01 14:05"_s;
    QTest::newRow("utc") << u"2023-03-21T14:05:00Z"_s << u"1402/01/01 14:05"_s;
    QTest::newRow("milliseconds") << u"2023-03-21T14:05:00.123Z"_s << u"1402/01/01 14:05"_s;
    // Rounding to milliseconds would turn 14:05:59.999999 into 14:06.
    QTest::newRow("microseconds are cut, not rounded")
        << u"2023-03-21T14:05:59.999999Z"_s << u"1402/01/01 14:05"_s;
    // Here rounding would change not just the minute but the day, month and year, to 1402/01/01
    // 00:00.
    QTest::newRow("last microsecond of a day") << u"2023-03-20T23:59:59.9999999"_s << u"1401/12/29 23:59"_s;
    QTest::newRow("space separator") << u"2023-03-21 14:05:00"_s << u"1402/01/01 14:05"_s;
    QTest::newRow("date only") << u"2023-03-21"_s << u"1402/01/01 00:00"_s;
    QTest::newRow("negative offset kept") << u"2023-03-20T23:30:00-05:00"_s << u"1401/12/29 23:30"_s;
    // 01:30 at +03:30 is 22:00 UTC on the day before, so a conversion to UTC would show
    // 1401/12/29.
    QTest::newRow("positive offset kept") << u"2023-03-21T01:30:00+03:30"_s << u"1402/01/01 01:30"_s;
}

void TestHelpers::formatDateFromText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(date_time::formatDate(text, u"fa"_s, u"/"_s, true), expected);
}

void TestHelpers::formatDateUnparsableTextIsNow_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("words") << u"not a date"_s;
    // The right form but a day that doesn't exist. It must count as unparsable and not roll over
    // into March.
    QTest::newRow("no such day") << u"2023-02-30"_s;
    QTest::newRow("day first") << u"21/03/2023"_s;
}

void TestHelpers::formatDateUnparsableTextIsNow()
{
    QFETCH(QString, text);
    // Midnight may pass during the call: today before or after it will do.
    const QString before = date_time::formatDate(QDateTime::currentDateTime());
    const QString result = date_time::formatDate(text);
    const QString after = date_time::formatDate(QDateTime::currentDateTime());
    QVERIFY2(result == before || result == after, qPrintable(result));
    // A complete date has 4 + 1 + 2 + 1 + 2 = 10 characters, so an empty result would be caught in
    // this form too.
    QCOMPARE(date_time::formatDate(text, u"en"_s, u"-"_s).size(), 10);
}

// An invalid QDateTime gives empty text, unlike unparsable text, which stands for the current
// moment.
void TestHelpers::formatDateInvalid()
{
    QCOMPARE(date_time::formatDate(QDateTime()), QString());
    QCOMPARE(date_time::formatTime(QDateTime()), QString());
}

void TestHelpers::formatTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("midnight") << QTime(0, 0) << u"00:00"_s;
    QTest::newRow("morning") << QTime(9, 5) << u"09:05"_s;
    QTest::newRow("noon") << QTime(12, 0) << u"12:00"_s;
    QTest::newRow("afternoon is 24-hour") << QTime(14, 5) << u"14:05"_s;
    // Rounding would carry 23:59:59.999 over to 00:00.
    QTest::newRow("seconds are dropped, not rounded") << QTime(23, 59, 59, 999) << u"23:59"_s;
}

void TestHelpers::formatTime()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(date_time::formatTime(QDateTime(QDate(2023, 3, 21), time)), expected);
}

// Each row is checked in both directions. Many stand at a year's boundary, where a wrong leap year
// shows first.
void TestHelpers::jalaliKnownDates_data()
{
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("1950-01-01") << QDate(1950, 1, 1) << 1328 << 10 << 11;
    QTest::newRow("22 Bahman 1357") << QDate(1979, 2, 11) << 1357 << 11 << 22;
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << 1378 << 10 << 11;
    QTest::newRow("leap day 1399") << QDate(2021, 3, 20) << 1399 << 12 << 30;
    QTest::newRow("nowruz 1400") << QDate(2021, 3, 21) << 1400 << 1 << 1;
    QTest::newRow("nowruz 1402") << QDate(2023, 3, 21) << 1402 << 1 << 1;
    // The first six months have 31 days each, 186 in all, and 22 September is the 186th day
    // counted from 21 March.
    QTest::newRow("last day of a 31-day month") << QDate(2023, 9, 22) << 1402 << 6 << 31;
    QTest::newRow("first day of Mehr") << QDate(2023, 9, 23) << 1402 << 7 << 1;
    QTest::newRow("gregorian leap day") << QDate(2024, 2, 29) << 1402 << 12 << 10;
    // 29 February 2024 comes before this Nowruz, so the year starts a day earlier by the Gregorian
    // date than 1402 did.
    QTest::newRow("nowruz 1403 on 20 March") << QDate(2024, 3, 20) << 1403 << 1 << 1;
    QTest::newRow("leap day 1403") << QDate(2025, 3, 20) << 1403 << 12 << 30;
    QTest::newRow("nowruz 1404") << QDate(2025, 3, 21) << 1404 << 1 << 1;
    QTest::newRow("leap day 1436") << QDate(2058, 3, 20) << 1436 << 12 << 30;
    QTest::newRow("nowruz 1437") << QDate(2058, 3, 21) << 1437 << 1 << 1;
    QTest::newRow("nowruz 1450") << QDate(2071, 3, 21) << 1450 << 1 << 1;
    QTest::newRow("leap day 1469") << QDate(2091, 3, 20) << 1469 << 12 << 30;
    QTest::newRow("nowruz 1470") << QDate(2091, 3, 21) << 1470 << 1 << 1;
}

void TestHelpers::jalaliKnownDates()
{
    QFETCH(QDate, gregorian);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // The extra parentheses are needed: the macro would take the commas inside the braces as
    // separators between its arguments.
    QCOMPARE(date_time::toJalali(gregorian), (JalaliDate{year, month, day}));
    QCOMPARE(date_time::fromJalali(year, month, day), gregorian);
}

void TestHelpers::fromJalaliRejectsInvalidDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // Esfand has 30 days only in a leap year, and 1404 isn't one.
    QTest::newRow("30 Esfand of a common year") << 1404 << 12 << 30;
    QTest::newRow("30 Esfand of 1437, which Qt makes leap") << 1437 << 12 << 30;
    // From Mehr on, no month has 31 days.
    QTest::newRow("31 Mehr") << 1403 << 7 << 31;
    QTest::newRow("32 Farvardin") << 1403 << 1 << 32;
    QTest::newRow("day 0") << 1403 << 1 << 0;
    QTest::newRow("month 0") << 1403 << 0 << 1;
    QTest::newRow("month 13") << 1403 << 13 << 1;
    QTest::newRow("year 0") << 0 << 1 << 1;
}

void TestHelpers::fromJalaliRejectsInvalidDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QVERIFY(!date_time::fromJalali(year, month, day).isValid());
    // The opposite direction: a null Gregorian date gives an invalid Jalali date. It doesn't
    // depend on the row.
    QVERIFY(!date_time::toJalali(QDate()).isValid());
}

void TestHelpers::jalaliMonthName_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Farvardin") << 1 << u"فروردین"_s;
    QTest::newRow("Shahrivar") << 6 << u"شهریور"_s;
    QTest::newRow("Mehr") << 7 << u"مهر"_s;
    QTest::newRow("Esfand") << 12 << u"اسفند"_s;
    // Months count from 1; a number outside 1 to 12 gives an empty name.
    QTest::newRow("month 0") << 0 << QString();
    QTest::newRow("month 13") << 13 << QString();
}

void TestHelpers::jalaliMonthName()
{
    QFETCH(int, month);
    QFETCH(QString, expected);
    QCOMPARE(date_time::jalaliMonthName(month), expected);
}

// Every day from Nowruz 1328 (March 1949) to the end of 1480 (March 2102), against the calendar
// rebuilt from the astronomical equinox: the year starts on the tabulated day, months 1..6 have
// 31 days, 7..11 have 30, and Esfand runs up to the next Nowruz (29 or 30 days).
void TestHelpers::jalaliMatchesAstronomicalCalendar()
{
    const QMap<int, QDate> nowruz = loadNowruz();
    QVERIFY2(!nowruz.isEmpty(), "data/nowruz.csv not found or empty");
    const int firstYear = nowruz.firstKey();
    const int lastYear = nowruz.lastKey() - 1; // the last row only closes the year before it
    // Fixes the least span the file must cover, so that a shortened table can't pass by testing
    // fewer years.
    QVERIFY(firstYear <= 1328 && lastYear >= 1480);
    // Goes one year past the last tested one, because its start closes that year. A missing year
    // reads as an invalid date, which would make the day counts below meaningless.
    for (int year = firstYear; year <= lastYear + 1; ++year)
        QVERIFY2(nowruz.value(year).isValid(), qPrintable(u"no Nowruz for %1"_s.arg(year)));

    for (int year = firstYear; year <= lastYear; ++year) {
        const QDate start = nowruz.value(year);
        const qint64 length = start.daysTo(nowruz.value(year + 1));
        QVERIFY2(length == 365 || length == 366, qPrintable(u"year %1 has %2 days"_s.arg(year).arg(length)));
        QVERIFY2(date_time::isJalaliLeapYear(year) == (length == 366),
                 qPrintable(u"leap year %1"_s.arg(year)));
        // The first eleven months take 6 * 31 + 5 * 30 = 336 days, which leaves 29 or 30 for
        // Esfand.
        QCOMPARE(date_time::jalaliDaysInMonth(year, 12), int(length - 336));

        // Counted forward by hand next to the Gregorian day, so the expected date never comes from
        // the code under test.
        JalaliDate expected{year, 1, 1};
        for (QDate day = start; day < nowruz.value(year + 1); day = day.addDays(1)) {
            const JalaliDate actual = date_time::toJalali(day);
            // A plain if, so that the message is put together only on a mismatch; the loop covers
            // more than fifty thousand days.
            if (actual != expected) {
                QFAIL(qPrintable(u"%1 converts to %2, expected %3"_s.arg(
                    day.toString(Qt::ISODate), describe(actual), describe(expected))));
            }
            if (date_time::fromJalali(expected.year, expected.month, expected.day) != day)
                QFAIL(qPrintable(
                    u"%1 does not convert back to %2"_s.arg(describe(expected), day.toString(Qt::ISODate))));

            const int monthLength = expected.month <= 6 ? 31 : expected.month <= 11 ? 30 : int(length - 336);
            if (++expected.day > monthLength) {
                expected.day = 1;
                ++expected.month;
            }
        }
        // The last day of Esfand carries the month on to 13, so the walk has used up exactly
        // twelve months.
        QCOMPARE(expected.month, 13);
    }
}

// Outside the range the equinox data covers, consecutive years must still meet without a gap or
// an overlap over every year the break table handles.
void TestHelpers::jalaliYearsFitTogether()
{
    // The bound is on year + 1: the last round, 3176, still needs the start of 3177.
    for (int year = 1; year < 3177; ++year) {
        const QDate start = date_time::fromJalali(year, 1, 1);
        const QDate next = date_time::fromJalali(year + 1, 1, 1);
        // Built from the reported length of Esfand, so a length that disagrees with the next
        // Nowruz leaves a gap or an overlap, which the next check catches.
        const QDate lastDay = date_time::fromJalali(year, 12, date_time::jalaliDaysInMonth(year, 12));
        QVERIFY2(start.isValid() && lastDay.addDays(1) == next, qPrintable(u"year %1"_s.arg(year)));
        QCOMPARE(start.daysTo(next), date_time::isJalaliLeapYear(year) ? 366 : 365);
        // Converts back on both sides of the boundary, the last day of one year and the first of
        // the next, where an error of one day would show.
        QCOMPARE(date_time::toJalali(next.addDays(-1)),
                 (JalaliDate{year, 12, date_time::jalaliDaysInMonth(year, 12)}));
        QCOMPARE(date_time::toJalali(next), (JalaliDate{year + 1, 1, 1}));
    }
}

// Why the conversion is ours and not QCalendar::System::Jalali: Qt 6.4's arithmetic calendar
// starts 1437 and 1470 on 20 March, a day early, because it makes 1437 and 1470 leap where the
// equinox makes 1436 and 1469 leap; every day of those two years is then labelled a day ahead.
// (For 1470 the equinox comes 11 minutes after noon at 52.5 E, so the data file flags it as close;
// 1437's equinox is 35 minutes after noon, beyond any doubt.) If a Qt upgrade makes this fail,
// check the remaining differences before switching to QCalendar.
void TestHelpers::qtJalaliIsOffIn1437And1470()
{
    const QMap<int, QDate> nowruz = loadNowruz();
    QVERIFY(!nowruz.isEmpty());
    const QCalendar qt(QCalendar::System::Jalali);

    QStringList offYears;
    // Compares only the first day of each year, which is enough to find a year that starts on the
    // wrong day.
    for (auto it = nowruz.cbegin(); it != nowruz.cend(); ++it) {
        if (qt.dateFromParts(it.key(), 1, 1) != it.value())
            offYears << QString::number(it.key());
    }
    // The exact list is expected, so the test fails when Qt differs in more years and also when it
    // differs in fewer.
    QCOMPARE(offYears.join(u' '), u"1437 1470"_s);

    // One day seen by both calendars: for Qt 20 March 2058 already opens 1437, while toJalali()
    // still has the leap day of 1436.
    const QCalendar::YearMonthDay qtParts = qt.partsFromDate(QDate(2058, 3, 20));
    QCOMPARE((JalaliDate{qtParts.year, qtParts.month, qtParts.day}), (JalaliDate{1437, 1, 1}));
    QCOMPARE(date_time::toJalali(QDate(2058, 3, 20)), (JalaliDate{1436, 12, 30}));
}

// Only a core application is created, since nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
