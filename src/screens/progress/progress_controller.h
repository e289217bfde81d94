#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Box;

// The progress screen ("/progress"): a heatmap of the running year in Jalali months, streaks,
// the daily goal and the last 30 days, all from this device's practice history. Reloads when the
// history changes. The goal and the streak minimum are device preferences of the student, kept in
// the store and never sent to the service.
class ProgressController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // One cell per heatmap position, column by column (weeks, oldest first), Saturday to Friday
    // in each: {day, shade (0..4, -1 before the first day), text, today}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // {column, name}: a Jalali month's name over the column where it starts.
    Q_PROPERTY(QVariantList months READ months NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(int todayIndex READ todayIndex NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(int longestStreak READ longestStreak NOTIFY changed)
    Q_PROPERTY(int todayAnswers READ todayAnswers NOTIFY changed)
    Q_PROPERTY(int goalDays READ goalDays NOTIFY changed)
    // The last 30 days, oldest first: {answers, accuracy (0..1, or -1 without answers), text}.
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)
    Q_PROPERTY(int recentMaximum READ recentMaximum NOTIFY changed)
    // {title, answers, accuracy, last}: packages, the last practised first.
    Q_PROPERTY(QVariantList packages READ packages NOTIFY changed)
    Q_PROPERTY(int goal READ goal WRITE setGoal NOTIFY changed)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum NOTIFY changed)

public:
    static constexpr int kDefaultGoal = 20;
    static constexpr int kDefaultMinimum = 1;
    static constexpr int kMaxGoal = 500;
    static constexpr int kRecentDays = 30;

    explicit ProgressController(QObject *parent = nullptr);

    const QVariantList &cells() const { return m_cells; }
    const QVariantList &months() const { return m_months; }
    int columns() const { return m_columns; }
    int todayIndex() const { return m_todayIndex; }
    bool empty() const { return m_empty; }
    int currentStreak() const { return m_currentStreak; }
    int longestStreak() const { return m_longestStreak; }
    int todayAnswers() const { return m_todayAnswers; }
    int goalDays() const { return m_goalDays; }
    const QVariantList &recent() const { return m_recent; }
    int recentMaximum() const { return m_recentMaximum; }
    const QVariantList &packages() const { return m_packages; }
    int goal() const;
    int minimum() const;
    void setGoal(int goal);
    void setMinimum(int minimum);

    Q_INVOKABLE void reload();
    // A count in Persian digits.
    Q_INVOKABLE QString digits(int number) const;

signals:
    void changed();

private:
    Box *preferences() const;

    QVariantList m_cells;
    QVariantList m_months;
    QVariantList m_recent;
    QVariantList m_packages;
    int m_columns = 0;
    int m_todayIndex = -1;
    bool m_empty = true;
    int m_currentStreak = 0;
    int m_longestStreak = 0;
    int m_todayAnswers = 0;
    int m_goalDays = 0;
    int m_recentMaximum = 0;
};
