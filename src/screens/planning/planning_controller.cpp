/*
 * Collects the settings of a study plan and sends them to the service. start() sets a default
 * range and loads the packages, the setters and toggles then change the members and signal the
 * view, and saveTask() checks the result, asks the user, checks again and creates the plan.
 * Packages stay JSON objects throughout: ticks are written into them, and the same objects go to
 * createPlan(). Changes to the range pass through clampRange(), bounded by today and the last
 * selectable day.
 */
#include "screens/planning/planning_controller.h"

#include "helpers/date_time.h"
#include "modules/account/auth_repository.h"
#include "modules/account/user_bloc.h"
#include "modules/plan/plan_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/dialogs.h"
#include "ui/range_picker/jalali_range_picker.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultDays = 30;

QString jalaliText(QDate date)
{
    return date_time::formatDate(QDateTime(date, QTime(0, 0)));
}

// The package's mark from its lessons: 0 none, 1 all, 2 some.
int packageMark(const QJsonArray &lessons)
{
    int checked = 0;
    for (const QJsonValue lesson : lessons)
        checked += lesson.toObject().value("checked"_L1).toBool() ? 1 : 0;
    // The test for zero comes first, so a package without lessons gives 0 and not 1. Of three
    // lessons, two ticked give 2 and three ticked give 1.
    return checked == 0 ? 0 : checked == lessons.size() ? 1 : 2;
}

} // namespace

const QStringList &PlanningController::dayLabels()
{
    static const QStringList labels{u"شنبه"_s,      u"یک شنبه"_s,  u"دو شنبه"_s, u"سه شنبه"_s,
                                    u"چهار شنبه"_s, u"پنج شنبه"_s, u"جمعه"_s};
    return labels;
}

// Entry i belongs to entry i of dayLabels(), as days() pairs them by position: Saturday comes
// first with id 6, then Sunday with 0. Reordering one list means reordering the other.
const QStringList &PlanningController::dayIds()
{
    static const QStringList ids{u"6"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    return ids;
}

QString PlanningController::dayId(QDate day)
{
    // The remainder turns Sunday's 7 into 0 and leaves the other days as they are, which matches
    // dayIds(). An invalid date would also give 0, so the caller must check validity first.
    return QString::number(day.dayOfWeek() % 7); // Qt: Monday 1 ... Sunday 7
}

// Both ends count. A range from Thursday to Friday with rest days 4 and 5 has no practice day, and
// an end before the start gives false because the loop does not run.
bool PlanningController::hasPracticeDay(QDate start, QDate end, const QStringList &restDays)
{
    if (!start.isValid() || !end.isValid())
        return false;
    // A week holds every weekday, so a longer range needs no more than seven looks.
    for (QDate day = start; day <= end && start.daysTo(day) < 7; day = day.addDays(1)) {
        if (!restDays.contains(dayId(day)))
            return true;
    }
    return false;
}

QString PlanningController::withoutExceptionPrefix(QString text)
{
    // Removes each occurrence, not just one at the start of the text.
    return text.remove(u"Exception: "_s);
}

PlanningController::PlanningController(QObject *parent)
    : QObject(parent), m_today([] { return QDate::currentDate(); })
{
    setUserBloc(&UserBloc::instance());
}

void PlanningController::setUserBloc(UserBloc *bloc)
{
    m_bloc = bloc;
}

void PlanningController::setToday(std::function<QDate()> today)
{
    m_today = std::move(today);
}

QVariantList PlanningController::packages() const
{
    QVariantList list;
    // A package's "checked" is the number from packageMark() or togglePackage(), while a lesson's
    // is a boolean. A missing key reads as 0, false or an empty text.
    for (const QJsonObject &package : m_packages) {
        QVariantList lessons;
        for (const QJsonValue value : package.value("products"_L1).toArray()) {
            const QJsonObject lesson = value.toObject();
            lessons.append(QVariantMap{{u"title"_s, lesson.value("title"_L1).toString()},
                                       {u"checked"_s, lesson.value("checked"_L1).toBool()}});
        }
        list.append(QVariantMap{{u"title"_s, package.value("title"_L1).toString()},
                                {u"initiallyExpanded"_s, package.value("initiallyExpanded"_L1).toBool()},
                                {u"checked"_s, package.value("checked"_L1).toInt()},
                                {u"lessons"_s, lessons}});
    }
    return list;
}

QString PlanningController::startText() const
{
    return jalaliText(m_start);
}

QString PlanningController::endText() const
{
    return jalaliText(m_end);
}

QDate PlanningController::lastSelectableDate()
{
    return JalaliRangePicker::lastSelectableDay();
}

QVariantList PlanningController::days() const
{
    QVariantList list;
    for (int i = 0; i < 7; ++i) {
        list.append(QVariantMap{{u"label"_s, dayLabels()[i]},
                                {u"id"_s, dayIds()[i]},
                                {u"practice"_s, !m_restDays.contains(dayIds()[i])}});
    }
    return list;
}

void PlanningController::setGroups(int groups)
{
    // A value out of range becomes 5 rather than the nearest bound, so 0 gives 5 as well. This
    // happens before the comparison, so a bad value emits nothing when the setting is already 5.
    if (groups < 1 || groups > 5)
        groups = 5;
    if (groups == m_groups)
        return;
    m_groups = groups;
    emit groupsChanged();
}

void PlanningController::start()
{
    // Calendar days throughout: thirty days on from today, whatever the clock's time zone.
    m_start = today();
    // Since both ends count, the default range covers 31 calendar days before clamping.
    m_end = m_start.addDays(kDefaultDays);
    clampRange();
    emit rangeChanged();
    loadPackages();
}

void PlanningController::loadPackages()
{
    startDetached(loadPackagesTask(), "packages load");
}

QCoro::Task<> PlanningController::loadPackagesTask()
{
    QPointer<PlanningController> self(this);
    // Loads may overlap after a retry; a load whose number is no longer the latest ends without
    // touching the state.
    const int generation = ++m_generation;
    m_loading = true;
    m_errorText.clear();
    emit packagesChanged();
    QList<QJsonObject> packages;
    QString failure;
    try {
        packages = co_await auth_repository::getUserPackages();
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_errorText = failure;
    // A failed reload keeps the earlier packages with the user's ticks. A successful one replaces
    // them, ticks included.
    if (failure.isEmpty())
        m_packages = std::move(packages);
    emit packagesChanged();
}

void PlanningController::setRange(QDate start, QDate end)
{
    if (!start.isValid())
        return;
    m_start = start;
    // A range without a valid end becomes the single start day.
    m_end = end.isValid() ? end : start;
    clampRange();
    emit rangeChanged();
}

void PlanningController::preparePicker(JalaliRangePicker *picker) const
{
    if (picker)
        picker->open(today(), lastSelectableDate(), m_start, m_end, today());
}

void PlanningController::takeRange(JalaliRangePicker *picker)
{
    // An unfinished choice in the picker leaves the current range as it was.
    if (picker && picker->canConfirm())
        setRange(picker->confirmedStart(), picker->confirmedEnd());
}

void PlanningController::clampRange()
{
    std::tie(m_start, m_end) = JalaliRangePicker::clampRange(m_start, m_end, today(), lastSelectableDate());
}

void PlanningController::toggleDay(const QString &id)
{
    if (!dayIds().contains(id))
        return;
    // removeOne() returns false when the id is absent, and only then is it added. With unknown ids
    // refused above, no day is entered twice, which the test for seven rest days in saveTask()
    // relies on.
    if (!m_restDays.removeOne(id))
        m_restDays.append(id);
    emit restDaysChanged();
}

void PlanningController::togglePackage(int index)
{
    if (index < 0 || index >= m_packages.size())
        return;
    QJsonObject &package = m_packages[index];
    // A partly ticked package (2) goes to 0 like a full one, so the first tap clears it and the
    // next one ticks all its lessons.
    const int value = package.value("checked"_L1).toInt() == 0 ? 1 : 0;
    package.insert("checked"_L1, value);
    QJsonArray lessons = package.value("products"_L1).toArray();
    // toArray() and toObject() return copies, so each lesson is assigned back into the array and
    // the array back into the package; without this the ticks would be lost.
    for (QJsonValueRef entry : lessons) {
        QJsonObject lesson = entry.toObject();
        lesson.insert("checked"_L1, value == 1);
        entry = lesson;
    }
    package.insert("products"_L1, lessons);
    emit packagesChanged();
}

// Changes one lesson and derives the package's mark again. In an unticked package of three, the
// first tick gives 2 and the third gives 1; unticking them all returns it to 0.
void PlanningController::setLesson(int index, int lessonIndex, bool checked)
{
    if (index < 0 || index >= m_packages.size())
        return;
    QJsonObject &package = m_packages[index];
    QJsonArray lessons = package.value("products"_L1).toArray();
    if (lessonIndex < 0 || lessonIndex >= lessons.size())
        return;
    QJsonObject lesson = lessons[lessonIndex].toObject();
    lesson.insert("checked"_L1, checked);
    lessons[lessonIndex] = lesson;
    package.insert("products"_L1, lessons);
    package.insert("checked"_L1, packageMark(lessons));
    emit packagesChanged();
}

void PlanningController::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void PlanningController::save()
{
    startDetached(saveTask(), "plan save");
}

QCoro::Task<bool> PlanningController::saveTask()
{
    if (m_restDays.size() >= 7) {
        toast::showToastFail(u"روزهای استراحت نمی تواند تمام روز های هفته باشد"_s);
        co_return false;
    }
    // A mark of 2 is enough, so one ticked lesson in one package lets the save go on.
    const bool anyPackage =
        std::any_of(m_packages.cbegin(), m_packages.cend(),
                    [](const QJsonObject &package) { return package.value("checked"_L1).toInt() != 0; });
    if (!anyPackage) {
        toast::showToastFail(u"تعداد پکیج های انتخابی شما کافی نمی باشد"_s);
        co_return false;
    }
    // A form left open past midnight must not send a day that has gone.
    clampRange();
    emit rangeChanged();
    // Fewer than seven rest days can still cover a short range completely. The test follows the
    // clamping because that may change the range.
    if (!hasPracticeDay(m_start, m_end, m_restDays)) {
        toast::showToastFail(u"در بازه انتخاب شده هیچ روزی برای تست زنی نمی ماند"_s);
        co_return false;
    }
    if (m_saving)
        co_return false;

    QPointer<PlanningController> self(this);
    const QString title =
        u"در صورتی که قبلا برنامه ریزی هوشمند را فعال کرده باشید تغییرات حذف و مجددا برنامه ریزی انجام خواهد شد"_s;
    const QString positive = u"تایید و ادامه"_s;
    const QString negative = u"لغو"_s;
    // Named locals only: temporaries inside a co_await expression are fragile.
    auto asked = dialog::showAppConfirmDialog(title, positive, negative);
    const std::optional<bool> answer = co_await std::move(asked);
    // m_saving is set only after a yes, so another save may have begun while this dialog was open;
    // testing it again keeps the two from both creating a plan.
    if (!self || !answer.value_or(false) || m_saving)
        co_return false;

    // The form can change and midnight can pass while the dialog is open, so the range is clamped
    // and tested again on its present values.
    clampRange();
    emit rangeChanged();
    if (!hasPracticeDay(m_start, m_end, m_restDays)) {
        toast::showToastFail(u"در بازه انتخاب شده هیچ روزی برای تست زنی نمی ماند"_s);
        co_return false;
    }
    setSaving(true);
    // Held apart from `self` because it is needed after the request even if the form has been
    // closed by then.
    QPointer<UserBloc> bloc = m_bloc;
    bool created = false;
    try {
        created = co_await plan_repository::createPlan(m_packages, m_end, m_groups, m_start, m_restDays);
    } catch (...) {
        // Nothing of the form is read here, so the failure is shown even after it has closed;
        // `created` stays false.
        toast::showToastFail(withoutExceptionPrefix(::errorText(std::current_exception())));
    }
    // The service has the plan now: the user state learns of it whether or not the form is still
    // open; only showing the calendar needs the form.
    if (created && bloc)
        bloc->planUpdated();
    if (!self)
        co_return created;
    // Cleared before planSaved() so that its receivers find the form no longer saving. After a
    // failure the form can be saved again.
    setSaving(false);
    if (created)
        emit planSaved();
    co_return created;
}
