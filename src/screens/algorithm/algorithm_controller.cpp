/*
 * Lets the user edit a copy of the learning method held by UserBloc and hands it back on save.
 * loadFromUser fills m_working and m_stored alike; edits touch only m_type and m_working, so
 * m_stored keeps supplying the extra choice entries. An edit sets m_edited, after which state
 * changes no longer overwrite the copy. Saving compares the copy with the bloc's present state,
 * asks for confirmation when they differ, and requests closing unless the user declines.
 */
#include "screens/algorithm/algorithm_controller.h"

#include "modules/account/user_bloc.h"
#include "services/detached_task.h"
#include "ui/dialogs.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The two types setType accepts. Groups and intervals count in hasChanges and saveTask only for
// the custom one.
const QString kLeitner = u"leitner"_s;
const QString kCustom = u"custom"_s;

// What the choice box yields when nothing is chosen.
constexpr int kDefaultGroups = 5;

// A missing interval becomes an invalid QVariant, which setInterval reads back as missing.
QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantMap choice(const QVariant &value, const QString &text)
{
    return {{u"value"_s, value}, {u"text"_s, text}};
}

} // namespace

const QList<int> &AlgorithmController::intervalValues()
{
    // Longest first. The position is also the choice index given to the view, so 24 hours is index
    // 4.
    static const QList<int> values{336, 216, 96, 48, 24, 12, 8, 6, 4};
    return values;
}

QString AlgorithmController::intervalText(int hours)
{
    // 24 stays 24 hours and 48 reads 2 days. Rounding would make 36 read 2 days as well, which is
    // why stored values have their own text.
    if (hours < 25)
        return QString::number(hours) + u" ساعت"_s;
    return QString::number(std::lround(hours / 24.0)) + u" روز"_s;
}

QString AlgorithmController::storedIntervalText(const std::optional<int> &hours)
{
    if (!hours)
        return u"تعیین نشده"_s;
    // Nothing is rounded here: 72 reads 3 days, 36 stays 36 hours, and 24 reads 1 day, unlike in
    // intervalText.
    if (*hours >= 24 && *hours % 24 == 0)
        return QString::number(*hours / 24) + u" روز"_s;
    return QString::number(*hours) + u" ساعت"_s;
}

QString AlgorithmController::groupsText(int groups)
{
    return QString::number(groups) + u" بار تکرار"_s;
}

// Two missing intervals count as equal, while a missing one differs from 0.
bool AlgorithmController::sameMethod(const Algorithm &a, const Algorithm &b)
{
    return a.groups == b.groups && a.g1Tog2 == b.g1Tog2 && a.g2Tog3 == b.g2Tog3 && a.g3Tog4 == b.g3Tog4 &&
           a.g4Tog5 == b.g4Tog5;
}

AlgorithmController::AlgorithmController(QObject *parent) : QObject(parent)
{
    setUserBloc(&UserBloc::instance());
}

// The bloc must not be null, since loadFromUser reads it at once. Clearing m_edited lets the new
// bloc's method replace pending edits.
void AlgorithmController::setUserBloc(UserBloc *bloc)
{
    if (m_bloc)
        disconnect(m_bloc, nullptr, this, nullptr);
    m_bloc = bloc;
    connect(m_bloc, &UserBloc::stateChanged, this, &AlgorithmController::onUserChanged);
    m_edited = false;
    loadFromUser();
    emit canSaveChanged();
}

void AlgorithmController::loadFromUser()
{
    const UserState &state = m_bloc->state();
    m_type = state.getAlgorithmType();
    m_working = state.getAlgorithm();
    m_stored = m_working;
    emit workingChanged();
}

void AlgorithmController::onUserChanged()
{
    // The user may still be loading when the screen opens: take the loaded method as long as
    // nothing was edited yet.
    if (!m_edited && !m_saving)
        loadFromUser();
    // Sent even when the load was skipped, because canSave also depends on the bloc's loading
    // flag.
    emit canSaveChanged();
}

void AlgorithmController::setType(const QString &type)
{
    // Repeating the current type must not count as an edit, or it would stop later loads from the
    // user.
    if ((type != kLeitner && type != kCustom) || type == m_type)
        return;
    m_type = type;
    m_edited = true;
    emit workingChanged();
}

QVariantList AlgorithmController::groupChoices() const
{
    QVariantList list;
    for (int groups = 1; groups <= 5; ++groups)
        list.append(choice(groups, groupsText(groups)));
    if (m_stored.groups < 1 || m_stored.groups > 5)
        list.append(choice(m_stored.groups, groupsText(m_stored.groups)));
    return list;
}

QVariantList AlgorithmController::intervals() const
{
    static const QStringList labels{u"فاصله زمانی تکرار دوم"_s, u"فاصله زمانی تکرار سوم"_s,
                                    u"فاصله زمانی تکرار چهارم"_s, u"فاصله زمانی تکرار پنجم"_s};
    QVariantList list;
    for (int i = 0; i < kFields; ++i) {
        QVariantList choices;
        for (int hours : intervalValues())
            choices.append(choice(hours, intervalText(hours)));
        const std::optional<int> &stored = fieldOf(m_stored, i);
        // Taken from m_stored rather than m_working, so the entry stays on offer after the user
        // has picked another value.
        if (!stored || !intervalValues().contains(*stored))
            choices.append(choice(optionalValue(stored), storedIntervalText(stored)));
        // Stays -1 when the working value is among none of the choices.
        int index = -1;
        for (int c = 0; c < choices.size(); ++c) {
            if (choices[c].toMap().value(u"value"_s) == optionalValue(field(i)))
                index = c;
        }
        // A count of n has n - 1 waits between repetitions: with 3 groups, entries 0 and 1 are
        // visible and 2 and 3 are not.
        list.append(QVariantMap{{u"label"_s, labels[i]},
                                {u"visible"_s, m_working.groups > i + 1},
                                {u"index"_s, index},
                                {u"choices"_s, choices}});
    }
    return list;
}

bool AlgorithmController::canSave() const
{
    return m_bloc && !m_bloc->loading() && !m_saving;
}

bool AlgorithmController::hasChanges() const
{
    // The comparison uses the bloc's state at this moment, not m_stored. It needs a live bloc,
    // which saveTask ensures by calling canSave first.
    const UserState &state = m_bloc->state();
    const QString currentType = state.getAlgorithmType();
    if (m_type != currentType)
        return true;
    return m_type == kCustom && !sameMethod(m_working, state.getAlgorithm());
}

void AlgorithmController::setGroups(int groups)
{
    // With 7 stored, 7 is accepted but 9 becomes 5.
    if ((groups < 1 || groups > 5) && groups != m_stored.groups)
        groups = kDefaultGroups;
    if (groups == m_working.groups)
        return;
    m_working.groups = groups;
    m_edited = true;
    emit workingChanged();
}

void AlgorithmController::setInterval(int index, const QVariant &value)
{
    if (index < 0 || index >= kFields)
        return;
    std::optional<int> next;
    if (value.isValid() && !value.isNull())
        next = value.toInt();
    if (next == field(index))
        return;
    field(index) = next;
    m_edited = true;
    emit workingChanged();
}

void AlgorithmController::save()
{
    startDetached(saveTask(), "algorithm save");
}

QCoro::Task<bool> AlgorithmController::saveTask()
{
    if (!canSave())
        co_return false;
    QPointer<AlgorithmController> self(this);
    bool yes = true;
    if (hasChanges()) {
        // The method goes to UserBloc from the dialog's own accept action, so a change the user
        // confirmed is kept even if the screen has closed meanwhile.
        std::optional<Algorithm> method;
        // Stays empty for the Leitner type, so the working groups and intervals are not sent with
        // it.
        if (m_type == kCustom)
            method = m_working;
        QPointer<UserBloc> bloc = m_bloc;
        // Blocks a second save through canSave and keeps onUserChanged from reloading the copy
        // while the dialog is open.
        m_saving = true;
        emit canSaveChanged();
        // Every argument is a named local: temporaries inside a co_await expression are fragile.
        const QString title = u"در صورت تغییر شیوه یادگیری, تست ها ریست خواهند شد. آیا مطمئن هستید؟"_s;
        const QString positive = Dialogs::defaultPositiveText();
        const QString negative = Dialogs::defaultNegativeText();
        // Captures copies and a guarded bloc pointer but not this, so it can run after the
        // controller is destroyed.
        std::function<void()> onAccept = [bloc, method]() {
            if (bloc)
                bloc->algorithmUpdated(method);
        };
        auto asked = dialog::showAppConfirmDialog(title, positive, negative, std::move(onAccept));
        const std::optional<bool> answer = co_await std::move(asked);
        // The controller may have been destroyed during the wait, so no member may be touched
        // before this check.
        if (!self)
            co_return answer.value_or(false);
        m_saving = false;
        emit canSaveChanged();
        // A dialog that ends without an answer counts as no. When nothing had changed, yes is
        // still true and the screen closes without asking.
        yes = answer.value_or(false);
    }
    if (yes)
        emit closeRequested();
    co_return yes;
}

// Index 3 shares the default branch with out-of-range values, so setInterval checks its index
// before coming here.
std::optional<int> &AlgorithmController::fieldOf(Algorithm &method, int index)
{
    switch (index) {
    case 0:
        return method.g1Tog2;
    case 1:
        return method.g2Tog3;
    case 2:
        return method.g3Tog4;
    default:
        return method.g4Tog5;
    }
}

const std::optional<int> &AlgorithmController::fieldOf(const Algorithm &method, int index)
{
    // The cast only reuses the switch above; the result goes out as a const reference, so nothing
    // is written through it.
    return fieldOf(const_cast<Algorithm &>(method), index);
}

std::optional<int> &AlgorithmController::field(int index)
{
    return fieldOf(m_working, index);
}

const std::optional<int> &AlgorithmController::field(int index) const
{
    return fieldOf(m_working, index);
}
