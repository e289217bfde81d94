/*
 * Loads the ranking, shapes it into rows for the view and lets the student take over another
 * student's learning method. fetchTask() fills m_ranks, from which entries() and details() build
 * fresh maps at each read; m_detailsIndex points into that same list. The student's own name and
 * current method are read live from m_bloc. A row must be opened with showUserRank() before
 * adopt() has any effect; adoptTask() then asks in a dialog, whose accept action passes the method
 * to the bloc.
 */
#include "screens/leaderboard/leaderboard_controller.h"

#include "modules/account/user_bloc.h"
#include "modules/rank/rank_repository.h"
#include "screens/algorithm/algorithm_controller.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// 8760 hours, a year of 365 days.
constexpr int kLongestWaitHours = 365 * 24;

// Keeps unknown apart from zero: no count gives an empty text, while a count of 0 is still written
// out.
QString successText(const std::optional<int> &count)
{
    return count ? QString::number(*count) + u" تست"_s : QString();
}

} // namespace

LeaderboardController::LeaderboardController(QObject *parent) : QObject(parent)
{
    setUserBloc(&UserBloc::instance());
}

void LeaderboardController::setUserBloc(UserBloc *bloc)
{
    // Without this, a replaced bloc would go on triggering refreshes here.
    if (m_bloc)
        disconnect(m_bloc, nullptr, this, nullptr);
    m_bloc = bloc;
    // The own row's name and the adopt button follow the live user.
    connect(m_bloc, &UserBloc::stateChanged, this, [this]() {
        emit entriesChanged();
        emit detailsChanged();
    });
}

QString LeaderboardController::colorRole(int rank, std::optional<int> userRank)
{
    // Tested before the medals, so a student in first place gets "own" and not "gold".
    if (userRank && rank == *userRank)
        return u"own"_s;
    switch (rank) {
    case 1:
        return u"gold"_s;
    case 2:
        return u"silver"_s;
    case 3:
        return u"bronze"_s;
    default:
        return u"card"_s;
    }
}

bool LeaderboardController::isAdoptable(const Algorithm &method)
{
    if (method.groups < 1 || method.groups > 5)
        return false;
    for (int i = 0; i < AlgorithmController::kFields; ++i) {
        const std::optional<int> &hours = AlgorithmController::fieldOf(method, i);
        // A wait that is not set passes; one that is set must lie in range, so 0 and 8761 are both
        // refused.
        if (hours && (*hours < 1 || *hours > kLongestWaitHours))
            return false;
    }
    return true;
}

QVariantList LeaderboardController::entries() const
{
    QVariantList list;
    if (!m_ranks)
        return list;
    const UserRanks &ranks = *m_ranks;
    // Starts true for a student without a rank, so no own row is added at the end. This is also
    // what lets the code below read userRank without testing it: listed can be false there only
    // when a rank exists.
    bool listed = !ranks.userRank.has_value();
    for (int i = 0; i < ranks.ranks.size(); ++i) {
        const UserRank &row = ranks.ranks[i];
        const bool own = ranks.userRank && row.rank == *ranks.userRank;
        listed = listed || own;
        list.append(QVariantMap{
            {u"kind"_s, u"rank"_s},
            {u"rank"_s, row.rank},
            {u"name"_s, own ? QString(row.name + u" - شما"_s) : row.name},
            {u"todaySuccess"_s, successText(row.todaySuccess)},
            {u"colorRole"_s, colorRole(row.rank, ranks.userRank)},
            {u"whiteNumber"_s, own || row.rank < 4},
            {u"tappable"_s, !own},
            {u"index"_s, i},
        });
    }
    if (!listed) {
        // With 10 rows listed, rank 11 follows on directly, while rank 25 gets a gap line before
        // it.
        if (*ranks.userRank != ranks.ranks.size() + 1)
            list.append(QVariantMap{{u"kind"_s, u"gap"_s}});
        const User &user = m_bloc->user();
        list.append(QVariantMap{
            {u"kind"_s, u"own"_s},
            {u"rank"_s, *ranks.userRank},
            {u"name"_s, QString(user.name + u' ' + user.lastName + u" - شما"_s)},
            {u"todaySuccess"_s, successText(ranks.todaySuccess)},
            {u"colorRole"_s, u"own"_s},
            {u"whiteNumber"_s, true},
            {u"tappable"_s, false},
            {u"index"_s, -1},
        });
    }
    return list;
}

bool LeaderboardController::canAdopt(const UserRank &row) const
{
    // A method equal to the student's current one is not offered, and without a bloc there is
    // nothing to compare with or to adopt into.
    return row.algorithm && isAdoptable(*row.algorithm) && m_bloc &&
           !AlgorithmController::sameMethod(*row.algorithm, m_bloc->state().getAlgorithm());
}

QVariantMap LeaderboardController::details() const
{
    // A reload replaces m_ranks without touching m_detailsIndex, so the open index can lie past
    // the end of a shorter ranking; the details then read as closed.
    if (!m_ranks || m_detailsIndex < 0 || m_detailsIndex >= m_ranks->ranks.size())
        return {};
    const UserRank &row = m_ranks->ranks[m_detailsIndex];
    QVariantMap map{{u"rank"_s, row.rank},
                    {u"name"_s, row.name},
                    {u"plan"_s, row.plan},
                    {u"canAdopt"_s, canAdopt(row) && !m_adopting}};
    if (row.algorithm)
        map.insert(u"groups"_s, QString(QString::number(row.algorithm->groups) + u" تکرار"_s));
    return map;
}

void LeaderboardController::fetch()
{
    startDetached(fetchTask(), "ranks fetch");
}

QCoro::Task<> LeaderboardController::fetchTask()
{
    QPointer<LeaderboardController> self(this);
    // Each load takes the next number. If load 2 starts while load 1 is waiting, load 1 finds 2
    // instead of its own 1 on return and leaves the loading flag, error and ranks to load 2.
    const int generation = ++m_generation;
    m_loading = true;
    m_errorText.clear();
    emit stateChanged();
    std::optional<UserRanks> ranks;
    QString failure;
    try {
        ranks = co_await rank_repository::getRanks();
    } catch (...) {
        failure = ::errorText(std::current_exception());
        qCDebug(lcTavirel) << "getRanks failed:" << failure;
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    // A failed load leaves the earlier ranks in place, so loaded() can be true beside an error
    // text.
    if (ranks)
        m_ranks = std::move(ranks);
    m_errorText = failure;
    emit stateChanged();
    emit entriesChanged();
}

void LeaderboardController::showUserRank(int index)
{
    if (!m_ranks || index < 0 || index >= m_ranks->ranks.size())
        return;
    if (m_ranks->userRank && m_ranks->ranks[index].rank == *m_ranks->userRank)
        return;
    m_detailsIndex = index;
    emit detailsChanged();
}

void LeaderboardController::closeDetails()
{
    if (m_detailsIndex < 0)
        return;
    m_detailsIndex = -1;
    emit detailsChanged();
}

void LeaderboardController::adopt()
{
    startDetached(adoptTask(), "adopt method");
}

QCoro::Task<bool> LeaderboardController::adoptTask()
{
    if (!m_ranks || m_detailsIndex < 0 || m_adopting)
        co_return false;
    // A copy, because a load that finishes while the dialog is open replaces m_ranks, and a
    // reference into it would dangle.
    const UserRank row = m_ranks->ranks[m_detailsIndex];
    if (!canAdopt(row))
        co_return false;
    QPointer<LeaderboardController> self(this);
    m_adopting = true;
    // The view reads the details again and finds canAdopt false for as long as the dialog is open.
    emit detailsChanged();
    // The method goes over from the dialog's own accept action: what the student confirmed is
    // kept even when the leaderboard closed meanwhile. Checked again there, as the user may have
    // changed while the dialog was open (another adoption, a sign-out).
    QPointer<UserBloc> bloc = m_bloc;
    const Algorithm method = *row.algorithm;
    const QString title =
        u"شیوه یادگیری کاربر به عنوان شیوه یادگیری پیش فرض شما انتخاب خواهد شد و همچنین تست های لایتنر ریست می شود. آیا مطمئن هستید؟"_s;
    const QString positive = Dialogs::defaultPositiveText();
    const QString negative = Dialogs::defaultNegativeText();
    std::function<void()> onAccept = [bloc, method]() {
        if (bloc && !bloc->loading() &&
            !AlgorithmController::sameMethod(method, bloc->state().getAlgorithm())) {
            // Said once every send under way has been answered and the method kept is this
            // one. Another guarded send settling first (a plan change in flight) says nothing of
            // this adoption; a refusal shows its own toast and puts the old method back; a
            // sign-out drops what was still to be sent.
            auto *watch = new QObject(bloc);
            // The watch object is the connection's context, so deleting it ends the connection; as
            // a child of the bloc it goes at the latest when the bloc does.
            QObject::connect(bloc, &UserBloc::sendingChanged, watch, [watch, bloc, method] {
                if (!bloc || bloc->sending())
                    return;
                // Deferred deletion, since this lambda is running on a connection that belongs to
                // watch.
                watch->deleteLater();
                const std::optional<Algorithm> &kept = bloc->state().getSettings().algorithm;
                if (!database_service::getUserToken().isEmpty() && kept &&
                    AlgorithmController::sameMethod(*kept, method))
                    toast::showToastSuccess(u"شیوه یادگیری بروزرسانی شد"_s);
            });
            // Called only after the watch is connected, so a sending change raised during this
            // call is not missed.
            bloc->algorithmUpdated(std::optional(method));
            if (!bloc->sending())
                delete watch; // nothing went out, so there is nothing to confirm
        }
    };
    // Named locals only: temporaries inside a co_await expression are fragile.
    auto asked = dialog::showAppConfirmDialog(title, positive, negative, std::move(onAccept));
    const std::optional<bool> answer = co_await std::move(asked);
    // With the controller gone the result is false even if the student accepted; the accept action
    // does its work independently of this return value.
    if (!self)
        co_return false;
    // Lowered whatever the answer was, so that the adopt button can come back after a no.
    m_adopting = false;
    const bool yes = answer.value_or(false);
    emit detailsChanged();
    // True means that the student said yes, not that the service has taken the method.
    co_return yes;
}
