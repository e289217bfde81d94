#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The logic of the Jalali date-range picker: one month's grid at a time (weeks start on Saturday;
// the view lays them out right to left), the selectable bounds, the chosen range and the keyboard.
// Everything is a calendar day (QDate) computed with the app's own Jalali arithmetic.
//
// Taps: the first tap starts a range; a tap on the start or after it ends the range (the start
// itself gives a one-day range); a tap before the start starts the range over there; a tap once a
// range is complete starts a new one. Days outside [firstDate, lastDate] cannot be picked.
//
// Keys, as seen on a right-to-left grid: Left is the next day, Right the previous one, Up and
// Down a week, Page Up and Page Down a month, Home and End the first and last day of the month,
// Enter or Space taps the focused day.
class JalaliRangePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate firstDate READ firstDate NOTIFY boundsChanged)
    Q_PROPERTY(QDate lastDate READ lastDate NOTIFY boundsChanged)
    Q_PROPERTY(QDate rangeStart READ rangeStart NOTIFY rangeChanged)
    Q_PROPERTY(QDate rangeEnd READ rangeEnd NOTIFY rangeChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY rangeChanged)
    Q_PROPERTY(QDate focusDate READ focusDate NOTIFY focusChanged)
    Q_PROPERTY(QString focusText READ focusText NOTIFY focusChanged)
    Q_PROPERTY(int year READ year NOTIFY monthChanged)
    Q_PROPERTY(int month READ month NOTIFY monthChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY monthChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY monthChanged)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    // One entry per cell of the shown month, Saturday-first rows of seven: {day (0 for a blank
    // cell), julianDay (the day's QDate::toJulianDay()), text, enabled, start, end, inRange, today, focused,
    // name}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)

public:
    explicit JalaliRangePicker(QObject *parent = nullptr);

    // A cell of the grid.
    struct Cell
    {
        int day = 0; // 0: a blank cell before the first day or after the last
        QDate date;
        bool enabled = false;
        bool start = false;
        bool end = false;
        bool inRange = false;
        bool today = false;
        bool focused = false;
        bool operator==(const Cell &) const = default;
    };

    // The column of a day in a Saturday-first week: 0 for Saturday ... 6 for Friday.
    static int weekColumn(QDate date);
    // The cells of a Jalali month: blanks before the first day, the days, blanks to a full week.
    static QList<Cell> monthGrid(int year, int month);
    // A range moved into [first, last]: the start first, then the end into [start, last].
    static std::pair<QDate, QDate> clampRange(QDate start, QDate end, QDate first, QDate last);
    // The last day the planning range may reach: 1 Azar 1450.
    static QDate lastSelectableDay();

    // Opens on the month of the (clamped) initial range with that range chosen; `today` is the
    // day marked as today (by default the first selectable day).
    void open(QDate first, QDate last, QDate initialStart, QDate initialEnd, QDate today = {});

    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    QDate rangeStart() const { return m_start; }
    QDate rangeEnd() const { return m_end; }
    // A start is chosen; without an end the range is that one day.
    bool canConfirm() const { return m_start.isValid(); }
    QString rangeText() const;
    QDate focusDate() const { return m_focus; }
    QString focusText() const;
    int year() const { return m_year; }
    int month() const { return m_month; }
    QString title() const;
    bool canGoPrevious() const;
    bool canGoNext() const;
    QStringList weekdayNames() const;
    QVariantList cells() const;
    // The typed cells of the shown month, with the range, bounds and focus marked.
    QList<Cell> currentCells() const;

    bool isSelectable(QDate date) const;

    void tap(QDate date);
    // The same from the view, which names days by QDate::toJulianDay(): a JavaScript Date would
    // go through a time zone.
    Q_INVOKABLE void tapDay(qint64 julianDay);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // A key of the grid (Qt::Key); true when it was used.
    Q_INVOKABLE bool handleKey(int key);
    // The chosen range as it will be confirmed: the end is the start for a one-day range.
    QDate confirmedStart() const { return m_start; }
    QDate confirmedEnd() const { return m_end.isValid() ? m_end : m_start; }
    // Confirms the chosen range: emits accepted(start, end).
    Q_INVOKABLE void confirm();

signals:
    void boundsChanged();
    void rangeChanged();
    void focusChanged();
    void monthChanged();
    void cellsChanged();
    void accepted(QDate start, QDate end);

private:
    void showMonthOf(QDate date);
    void setFocus(QDate date);
    void moveFocus(QDate target);
    // The focused day of the month in the month starting on monthFirstDay (its last day if shorter).
    QDate sameDayIn(QDate monthFirstDay) const;

    QDate m_first;
    QDate m_last;
    QDate m_today;
    QDate m_start;
    QDate m_end;
    QDate m_focus;
    int m_year = 0;
    int m_month = 0;
};
