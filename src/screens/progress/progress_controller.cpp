/*
 * Turns the practice history into ready-made lists and numbers for the progress screen. reload()
 * rebuilds all of them in one pass and then emits the single changed() signal; it runs at
 * construction, when the history changes and after a preference is stored. The goal and the
 * minimum are not cached in members but read from the user's preference box on each call, with
 * defaults when there is no box.
 */
#include "screens/progress/progress_controller.h"

#include "helpers/date_time.h"
#include "modules/progress/practice_history.h"
#include "modules/progress/progress_stats.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "services/user_digest.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kGoalKey = u"goal"_s;
const QString kMinimumKey = u"minimum"_s;

QString percentText(int correct, int answers)
{
    // The 100.0 keeps the division in floating point: 2 of 3 gives 66.67, shown as 67. Without
    // answers the text is empty, which also avoids dividing by zero.
    return answers > 0
               ? progress::persianDigits(QString::number(std::lround(100.0 * correct / answers))) + u"٪"_s
               : QString();
}

} // namespace

ProgressController::ProgressController(QObject *parent) : QObject(parent)
{
    PracticeHistory &history = PracticeHistory::instance();
    connect(&history, &PracticeHistory::changed, this, &ProgressController::reload);
    reload();
}

// Returns null without a user, without a store directory or when opening fails; callers must
// check. The box name is built from the user, so preferences are kept per student.
Box *ProgressController::preferences() const
{
    const QString &user = PracticeHistory::instance().user();
    if (user.isEmpty() || LocalStore::instance().directory().isEmpty())
        return nullptr;
    try {
        return LocalStore::instance().openBox(userFileName(u"progress-"_s, user));
    } catch (const std::exception &error) {
        qCWarning(lcTavirel) << "progress: cannot open the preferences:" << error.what();
        return nullptr;
    }
}

int ProgressController::goal() const
{
    const Box *box = preferences();
    // Clamped on reading as well as on writing, so reload() can rely on a goal from 1 to kMaxGoal
    // whatever the box holds.
    return box ? std::clamp(int(box->get(kGoalKey, kDefaultGoal).toInt()), 1, kMaxGoal) : kDefaultGoal;
}

int ProgressController::minimum() const
{
    const Box *box = preferences();
    return box ? std::clamp(int(box->get(kMinimumKey, kDefaultMinimum).toInt()), 1, kMaxGoal)
               : kDefaultMinimum;
}

void ProgressController::setGoal(int goal)
{
    Box *box = preferences();
    // An unchanged value stops here, so a control that writes back what it has just received does
    // not set off another reload.
    if (!box || goal == this->goal())
        return;
    // A goal of 0 is stored as 1, and 900 as 500.
    box->put(kGoalKey, std::clamp(goal, 1, kMaxGoal));
    reload();
}

void ProgressController::setMinimum(int minimum)
{
    Box *box = preferences();
    if (!box || minimum == this->minimum())
        return;
    box->put(kMinimumKey, std::clamp(minimum, 1, kMaxGoal));
    reload();
}

void ProgressController::reload()
{
    const PracticeHistory &history = PracticeHistory::instance();
    const QDate today = history.now().date();
    const QDate start = progress::heatmapStart(today);
    const int goal = this->goal();

    QHash<qint64, DayTotals> byDay;
    for (const DayTotals &totals : history.days(start, today))
        byDay.insert(totals.day.toJulianDay(), totals);
    const auto totalsOf = [&](QDate day) {
        // A day without practice is not in the hash and yields default totals, so the date is
        // filled in afterwards. Only days from the heatmap's start to today can be found.
        DayTotals totals = byDay.value(day.toJulianDay());
        totals.day = day;
        return totals;
    };

    // Weeks are columns; the first column starts on the Saturday on or before the first day.
    const int lead = progress::weekRow(start);
    m_cells.clear();
    for (int i = 0; i < lead; ++i)
        m_cells.append(QVariantMap{{u"shade"_s, -1}, {u"text"_s, QString()}, {u"today"_s, false}});
    m_months.clear();
    for (QDate day = start; day <= today; day = day.addDays(1)) {
        const DayTotals totals = totalsOf(day);
        // The index counts the leading blanks, so dividing by 7 gives the column: with 3 blanks,
        // the first day is cell 3 in column 0 and the fifth is cell 7 in column 1.
        const int index = int(m_cells.size());
        const date_time::JalaliDate jalali = date_time::toJalali(day);
        // The first day gets a month name even in mid-month, so the opening columns are labelled.
        if (jalali.day == 1 || day == start)
            m_months.append(
                QVariantMap{{u"column"_s, index / 7}, {u"name"_s, date_time::jalaliMonthName(jalali.month)}});
        m_cells.append(QVariantMap{{u"shade"_s, progress::shade(totals.answers, goal)},
                                   {u"text"_s, progress::dayText(totals, day)},
                                   {u"today"_s, day == today}});
    }
    // A month that starts in the first column's last days would sit over the next name.
    if (m_months.size() > 1 &&
        m_months[1].toMap().value(u"column"_s).toInt() - m_months[0].toMap().value(u"column"_s).toInt() < 2)
        m_months.removeFirst();
    // The loop ends with today, so today is the last cell.
    m_todayIndex = int(m_cells.size()) - 1;
    // Rounds up to whole weeks: 368 cells give 374 / 7 = 53 columns, the last one partly filled.
    m_columns = int((m_cells.size() + 6) / 7);

    const QList<DayTotals> all = history.allDays();
    m_empty = all.isEmpty();
    // Streaks get the whole history, not just the heatmap's days, so older runs are passed in too.
    const progress::Streaks streaks = progress::streaks(all, today, minimum());
    m_currentStreak = streaks.current;
    m_longestStreak = streaks.longest;
    m_todayAnswers = totalsOf(today).answers;

    m_recent.clear();
    m_goalDays = 0;
    m_recentMaximum = 0;
    // Both ends count, so going back 29 days gives 30 entries.
    for (QDate day = today.addDays(-(kRecentDays - 1)); day <= today; day = day.addDays(1)) {
        const DayTotals totals = totalsOf(day);
        // The goal is at least 1, so a day without answers is not counted.
        if (totals.answers >= goal)
            ++m_goalDays;
        m_recentMaximum = std::max(m_recentMaximum, totals.answers);
        m_recent.append(
            QVariantMap{{u"answers"_s, totals.answers},
                        {u"accuracy"_s, totals.answers > 0 ? double(totals.correct) / totals.answers : -1.0},
                        {u"text"_s, progress::dayText(totals, day)}});
    }

    m_packages.clear();
    for (const PackageTotals &package : history.packages()) {
        m_packages.append(
            QVariantMap{{u"title"_s, package.title.isEmpty() ? package.package : package.title},
                        {u"answers"_s, progress::persianDigits(QString::number(package.answers))},
                        {u"accuracy"_s, percentText(package.correct, package.answers)},
                        {u"last"_s, progress::longDate(package.last.date())}});
    }
    // Emitted last, so bindings do not read half-built lists.
    emit changed();
}

QString ProgressController::digits(int number) const
{
    return progress::persianDigits(QString::number(number));
}
