#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One answer as the student gave it on this device.
struct PracticeAnswer
{
    QDateTime at; // when it was given
    qint64 testId = 0;
    QString package; // the package's slug
    QString title;   // the package's title as shown then
    bool correct = false;
    int spentMs = 0; // time spent on the question
};

// Totals of one local calendar day.
struct DayTotals
{
    QDate day;
    int answers = 0;
    int correct = 0;
    qint64 spentMs = 0;

    bool operator==(const DayTotals &) const = default;
};

// Totals of one package.
struct PackageTotals
{
    QString package;
    QString title;
    int answers = 0;
    int correct = 0;
    QDateTime last;
};

// The student's own practice on this device: one row per answer, recorded when the answer is given
// (not when the service hears of it), in a SQLite file of that user's own in the store's folder,
// created owner-only. Totals are computed by SQLite, so a year of answers reads in a few
// milliseconds. The day of an answer is its local calendar day at the time it was given.
class PracticeHistory : public QObject
{
    Q_OBJECT

public:
    static PracticeHistory &instance();

    // Whose history is read and written: the signed-in user's name, or empty (nothing is kept).
    // The application's history follows the user state by itself.
    void setUser(const QString &username);
    const QString &user() const { return m_username; }

    // False when nobody is signed in or the file could not take it.
    bool record(const PracticeAnswer &answer);
    // Many answers in one transaction (benchmarks and tests).
    bool recordAll(const QList<PracticeAnswer> &answers);

    // Days with answers from `from` to `to` (both included), oldest first.
    QList<DayTotals> days(QDate from, QDate to) const;
    // Every day with answers, oldest first.
    QList<DayTotals> allDays() const;
    // Every package practised, the last practised first.
    QList<PackageTotals> packages() const;

    // Forgets this user's history on this device.
    bool clear();

    // The clock answers are stamped with (tests move it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

signals:
    // A new answer was recorded, or the history was cleared or changed hands.
    void changed();

private:
    PracticeHistory() = default;
    void followSignedInUser();
    void close();
    QString fileFor(const QString &username) const;

    QString m_username;
    QString m_connection;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
