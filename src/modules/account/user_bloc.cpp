/*
 * Keeps the user and their settings as one UserState and changes it in answer to events. add()
 * passes an event to its handler; the preference handlers go through changeSettings(), which
 * stores, publishes and sends in the order each handler asks for. publish() is where m_state is
 * replaced and listeners are told. Requests are coroutines, so the state can change while one
 * waits: m_revision, m_signOuts and m_reads are copied before the wait and compared after it, to
 * tell whether an answer or an undo still applies. Sends run one at a time, and changes made
 * meanwhile collect in m_queued.
 */
#include "modules/account/user_bloc.h"

#include "modules/account/auth_repository.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "services/record_util.h"
#include "ui/toasts.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlEngine>
#include <QScopeGuard>

#include <utility>

using namespace Qt::StringLiterals;

using record_util::Overloaded;

namespace {

QString failureText(std::exception_ptr error)
{
    return errorText(std::move(error));
}

} // namespace

// Sent with storeWriteFailed, both for a user change that was not written and for a sign-out whose
// emptied store was not kept.
const QString UserBloc::kStoreWriteFailed = u"تغییرات روی این دستگاه ذخیره نشد؛ حافظه دستگاه را بررسی کنید"_s;
// Thrown by _send() before any request is made, when the name or the username is blank.
const QString UserBloc::kUserNotLoaded = u"اطلاعات حساب شما هنوز دریافت نشده است؛ لطفا مجدد تلاش نمایید"_s;

UserBloc::Backend UserBloc::Backend::standard()
{
    // Filled by position, so the order here has to follow the order of the fields in Backend.
    return {auth_repository::getUser, auth_repository::updateUser, auth_repository::logout,
            database_service::putLocaleUser};
}

UserBloc::UserBloc(Backend backend, QObject *parent) : QObject(parent), m_backend(std::move(backend)) {}

UserBloc &UserBloc::instance()
{
    static UserBloc *bloc = nullptr; // lives as long as the application
    if (!bloc) {
        bloc = new UserBloc(Backend::standard());
        // The pointer is already set here, so code run by this first event that calls instance()
        // gets this object instead of building a second one.
        bloc->add(UserEvent::started());
    }
    return *bloc;
}

UserBloc *UserBloc::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise take ownership of the singleton and delete an object that C++
    // code still reaches through instance().
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

// Outside a publish the handler starts before add() returns: plain handlers run to their end, the
// coroutines up to their first real wait. A deferred event comes through add() again, so it is
// checked against m_publishing once more when it is delivered.
void UserBloc::add(const UserEvent &event)
{
    if (m_publishing > 0) {
        // A listener answering a state: running its event now would cut into the handler that is
        // publishing (which may still store or send the user it just published).
        QMetaObject::invokeMethod(
            this, [this, event] { add(event); }, Qt::QueuedConnection);
        return;
    }
    using namespace user_events;
    // The visit needs a match for each kind of event, so a new kind without a handler here fails
    // to compile.
    std::visit(Overloaded{
                   // The account handlers run on as tasks of their own; nobody waits for them.
                   [this](const Started &) { startDetached(_onUserStarted(), "_onUserStarted"); },
                   [this](const Updated &e) { _onUserUpdated(e.user); },
                   [this](const Synced &) { _onUserSynced(); },
                   [this](const Logout &) { startDetached(_onUserLogout(), "_onUserLogout"); },
                   [this](const ToggleDarkMode &) { _onToggleDarkMode(); },
                   [this](const FontSizeUpdated &e) { _onFontSizeUpdated(e.value); },
                   [this](const HeightUpdated &e) { _onHeightUpdated(e.value); },
                   [this](const WordSpaceUpdated &e) { _onWordSpaceUpdated(e.value); },
                   [this](const LetterSpaceUpdated &e) { _onLetterSpaceUpdated(e.value); },
                   [this](const ResetTextStyle &) { _onResetTextStyles(); },
                   [this](const TestTimerUpdated &e) { _onTestTimerUpdated(e.milliseconds); },
                   [this](const AlgorithmUpdated &e) { _onTestAlgorithmUpdated(e.algorithm); },
                   [this](const ToggleTestRandom &) { _onToggleTestRandom(); },
                   [this](const PlanUpdated &) { _onPlanUpdated(); },
                   [this](const ToggleUserMode &) { _onToggleUserMode(); },
               },
               event.kind());
}

// The entry for untyped values such as those from QML. A null or undefined value clears the
// algorithm; a value of another type is logged and changes nothing.
void UserBloc::algorithmUpdated(const QVariant &algorithm)
{
    QVariant value = algorithm;
    // A script value arrives wrapped, and its own type and nullness can be tested after
    // unwrapping.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (!value.isValid() || value.isNull()) {
        algorithmUpdated(std::optional<Algorithm>());
        return;
    }
    if (value.metaType() != QMetaType::fromType<Algorithm>()) {
        trace("algorithmUpdated"_L1, u"not an Algorithm: "_s + QLatin1StringView(value.typeName()));
        return;
    }
    algorithmUpdated(std::optional(value.value<Algorithm>()));
}

// Replaces the state and tells listeners; an equal state is dropped without a signal. m_revision
// rises when the user differs, not when just the loading flag does, so showing "loading" does not
// make a waiting answer look outdated.
void UserBloc::publish(UserState next)
{
    if (next == m_state)
        return;
    // Read before the state is replaced, as the old value is gone afterwards.
    const bool wasDark = m_state.isDarkMode();
    if (next.user != m_state.user)
        ++m_revision;
    m_state = std::move(next);
    // A count and not a flag, so that the end of a nested publish does not let events through
    // while the outer one is still telling its listeners. The guard lowers it even when a listener
    // throws.
    ++m_publishing;
    const auto done = qScopeGuard([this] { --m_publishing; });
    emit stateChanged(m_state);
    if (wasDark != m_state.isDarkMode())
        emit isDarkModeChanged();
}

void UserBloc::trace(QLatin1StringView handler, const QString &text) const
{
    qCDebug(lcTavirel).noquote() << handler + u' ' + text;
}

// A failed write is reported, not thrown, so callers carry on and the change still holds in
// memory. With userAction false, as in the load at start, it is logged without a signal.
void UserBloc::store(const User &user, bool userAction, QLatin1StringView handler)
{
    if (m_backend.putLocaleUser(user))
        return;
    trace(handler, u"the user was not kept on disk"_s);
    if (userAction)
        emit storeWriteFailed(kStoreWriteFailed);
}

// Loads the user from the service at start. The state is marked as loading around the request, and
// each outcome clears that mark unless a sign-out has begun, which then publishes its own states.
QCoro::Task<> UserBloc::_onUserStarted()
{
    // The object may be destroyed during the wait, so after each co_await this pointer is tested
    // before any member is touched.
    const QPointer<UserBloc> alive(this);
    trace("_onUserStarted"_L1, u"START"_s);
    publish({m_state.user, true});
    // As for a sync: the answer stands only if nothing changed meanwhile. A sign-out since (the
    // token is gone) or a newer user (a sign-in, a preference) must not be undone by it.
    const quint64 revision = m_revision;
    // Counted apart from m_revision because a sign-out raises this as it begins, while the user
    // itself changes when it ends. An answer arriving between the two is caught by this count
    // alone.
    const quint64 signOuts = m_signOuts;
    try {
        const User user = co_await m_backend.getUser();
        if (!alive)
            co_return;
        if (revision != m_revision || signOuts != m_signOuts) {
            trace("_onUserStarted"_L1,
                  u"answer dropped: the user changed or signed out while it was loaded"_s);
            if (signOuts == m_signOuts)
                publish({m_state.user, false});
        } else {
            store(user, false, "_onUserStarted"_L1);
            // Tells a send still under way that the state now holds a freshly read user, so its
            // failure must not undo anything in it.
            ++m_reads;
            publish({user, false});
        }
    } catch (...) {
        if (!alive)
            co_return;
        trace("_onUserStarted"_L1, failureText(std::current_exception()));
        if (signOuts == m_signOuts) {
            // A failed load leaves the student's stored record in place of nobody's, so that
            // nothing shows or sends an empty name while the token still stands.
            User shown = m_state.user;
            // The stored record is used when three things hold: nothing changed during the load,
            // the state is still the initial user, and a token exists. Otherwise the user already
            // shown stays.
            if (revision == m_revision && shown == User::initial() &&
                !database_service::getUserToken().isEmpty())
                shown = database_service::getLocaleUser();
            publish({shown, false});
        }
    }
    trace("_onUserStarted"_L1,
          u"END user.empty = "_s + (m_state.user.username.isEmpty() ? u"true"_s : u"false"_s));
}

// Takes over a complete user handed in with the event. It counts as a read, like a load, so a send
// that fails later leaves it as it is.
void UserBloc::_onUserUpdated(const User &user)
{
    try {
        store(user, true, "_onUserUpdated"_L1);
        ++m_reads;
        publish({user, false});
    } catch (...) {
        trace("_onUserUpdated"_L1, failureText(std::current_exception()));
    }
}

// An invalid stored time is replaced in what is returned, not in the state, which keeps the raw
// value.
int UserBloc::testTimer() const
{
    const int stored = m_state.getTestTimer();
    return isValidTestTimer(stored) ? stored : kDefaultTestTimer;
}

// A stored size of 0 or less gives the default size, or 15 if the defaults name none.
int UserBloc::fontSize() const
{
    const int stored = m_state.getFontSize();
    return stored > 0 ? stored : Settings::defaults().fontSize.value_or(15);
}

// Sends the current user unchanged and, unlike the preference handlers, takes the service's answer
// as the new user.
void UserBloc::_onUserSynced()
{
    queueSend(m_state.user, true, "_onUserSynced"_L1);
}

// Starts a send, or merges the request into the one waiting behind the running send. The merged
// send applies its answer if any of its requests asked for that, and carries all their undos,
// oldest first.
void UserBloc::queueSend(const User &user, bool applyAnswer, QLatin1StringView handler, Undo undo)
{
    std::vector<Undo> undos;
    if (undo)
        undos.push_back(std::move(undo));
    if (m_sending) {
        // The send that follows takes the user as it is then, so one send carries every change
        // made meanwhile.
        const bool apply = applyAnswer || (m_queued && m_queued->applyAnswer);
        // Earlier undos go in front, because undoUnsaved() relies on this order to run them
        // backwards.
        if (m_queued)
            undos.insert(undos.begin(), m_queued->undos.begin(), m_queued->undos.end());
        const bool wasSending = sending();
        m_queued = QueuedSend{apply, handler, std::move(undos)};
        if (!wasSending)
            emit sendingChanged();
        return;
    }
    // A QCoro task runs at once up to its first wait, so m_sending is already set when a further
    // change in the same handler comes here.
    startDetached(_send(user, applyAnswer, handler, std::move(undos)), handler.data());
}

// Takes back refused changes on top of the current settings, leaving other preferences alone. With
// queued changes from B to C and C to D, the newest undo turns D into C and the next C into B; the
// other way round, the first would find D, skip, and the result would stop at C.
void UserBloc::undoUnsaved(const std::vector<Undo> &undos, QLatin1StringView handler)
{
    try {
        User restored = m_state.user;
        Settings settings = restored.settings.value_or(Settings::defaults());
        // Newest first. Iterators, not std::views::reverse: clang-tidy's Clang 14 cannot read
        // libstdc++ 12's ranges.
        for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) // NOLINT(modernize-loop-convert)
            (*undo)(settings);
        restored.settings = settings;
        store(restored, true, handler);
        publish({restored, false});
    } catch (...) {
        trace(handler, failureText(std::current_exception()));
    }
}

// Sends one user and then whatever was queued meanwhile. The user is taken by value, since the
// state may be replaced during the wait.
QCoro::Task<> UserBloc::_send(User user, bool applyAnswer, QLatin1StringView handler, std::vector<Undo> undos)
{
    const QPointer<UserBloc> alive(this);
    const bool wasSending = sending();
    m_sending = true;
    if (!wasSending)
        emit sendingChanged();
    // Both counts are copied before the request. If m_revision is 4 here and a font size change
    // makes it 5, the answer is dropped, as it would put the old size back.
    const quint64 revision = m_revision;
    const quint64 reads = m_reads;
    try {
        // The service would take an empty name or number for the student's own: never send one.
        if (user.name.trimmed().isEmpty() || user.username.trimmed().isEmpty())
            throw AppException(kUserNotLoaded, QString());
        const User answer = co_await m_backend.updateUser(std::move(user));
        if (!alive)
            co_return;
        if (applyAnswer && revision == m_revision) {
            store(answer, true, handler);
            ++m_reads;
            publish({answer, false});
        } else if (applyAnswer) {
            trace(handler, u"answer dropped: the user changed while it was sent"_s);
        }
        if (!undos.empty())
            emit guardedChangeSettled(true);
    } catch (...) {
        if (!alive)
            co_return;
        const QString failure = failureText(std::current_exception());
        trace(handler, failure);
        // Other preferences stay as changed; a method or plan the service did not keep must not
        // look saved. A user read from the service since then already shows what it kept.
        if (!undos.empty()) {
            toast::showToastFail(failure);
            if (reads == m_reads)
                undoUnsaved(undos, handler);
            emit guardedChangeSettled(false);
        }
    }
    // Reached after success and failure alike, so a failed send does not hold up the queue.
    // m_queued is emptied before the next send starts, so that changes made during that one queue
    // afresh.
    m_sending = false;
    if (std::optional<QueuedSend> next = std::exchange(m_queued, std::nullopt)) {
        // Nobody is signed in any more: there is nothing left to send for.
        if (m_state.user != User::initial()) {
            startDetached(_send(m_state.user, next->applyAnswer, next->handler, std::move(next->undos)),
                          next->handler.data());
            // The send just started reports the end of sending itself.
            co_return;
        }
    }
    emit sendingChanged();
}

// Signs out. The user stays visible, marked as loading, until the backend is done; if it throws,
// the same user is published again without the mark.
QCoro::Task<> UserBloc::_onUserLogout()
{
    const QPointer<UserBloc> alive(this);
    // Raised before the wait, so that a load answered during the sign-out is dropped.
    ++m_signOuts;
    publish({m_state.user, true});
    try {
        const bool kept = co_await m_backend.logout();
        if (!alive)
            co_return;
        // The user is cleared even when the emptied store was not kept; that case adds a warning,
        // and the sign-out still counts as finished.
        publish({User::initial(), false});
        if (!kept)
            emit storeWriteFailed(kStoreWriteFailed);
        emit logoutFinished(true);
    } catch (...) {
        if (!alive)
            co_return;
        trace("_onUserLogout"_L1, failureText(std::current_exception()));
        publish({m_state.user, false});
        emit logoutFinished(false);
    }
}

// Applies one change to a copy of the settings and runs the effects in the order listed, all with
// the same resulting user. An exception puts the previous user back in the state. The change runs
// before this returns, but the undo may run much later, so it must not hold references to the
// caller's locals.
void UserBloc::changeSettings(QLatin1StringView handler, std::initializer_list<Effect> effects,
                              const std::function<void(Settings &)> &change, const Undo &undoUnsaved)
{
    const User previous = m_state.user;
    try {
        Settings settings = previous.settings.value_or(Settings::defaults());
        change(settings);
        User next = previous;
        next.settings = settings;
        for (const Effect effect : effects) {
            switch (effect) {
            case Effect::Store:
                store(next, true, handler);
                break;
            case Effect::Publish:
                publish({next, false});
                break;
            case Effect::Send:
                // The answer is not used; a failure leaves the change in place unless it has to
                // be undone.
                queueSend(next, false, handler, undoUnsaved);
                break;
            }
        }
    } catch (...) {
        trace(handler, failureText(std::current_exception()));
        publish({previous, false});
    }
}

void UserBloc::_onToggleDarkMode()
{
    const bool dark = m_state.isDarkMode();
    // Published first, so the theme switches before the request starts and the store is written.
    changeSettings("_onToggleDarkMode"_L1, {Effect::Publish, Effect::Send, Effect::Store},
                   [dark](Settings &s) { s.themeMode = dark ? u"light"_s : u"dark"_s; });
}

void UserBloc::_onFontSizeUpdated(int value)
{
    // No text is drawn at a size of nothing.
    if (value <= 0) {
        trace("_onFontSizeUpdated"_L1, u"refused: "_s + QString::number(value));
        return;
    }
    changeSettings("_onFontSizeUpdated"_L1, {Effect::Store, Effect::Publish},
                   [value](Settings &s) { s.fontSize = value; });
}

void UserBloc::_onHeightUpdated(double value)
{
    changeSettings("_onHeightUpdated"_L1, {Effect::Store, Effect::Publish},
                   [value](Settings &s) { s.lineHeight = value; });
}

void UserBloc::_onWordSpaceUpdated(double value)
{
    changeSettings("_onWordSpaceUpdated"_L1, {Effect::Store, Effect::Publish},
                   [value](Settings &s) { s.wordSpace = value; });
}

void UserBloc::_onLetterSpaceUpdated(double value)
{
    changeSettings("_onLetterSpaceUpdated"_L1, {Effect::Store, Effect::Publish},
                   [value](Settings &s) { s.letterSpacing = value; });
}

// Resets the five text fields one by one, because replacing the whole Settings would also lose the
// theme, timer, algorithm and plan.
void UserBloc::_onResetTextStyles()
{
    changeSettings("_onResetTextStyles"_L1, {Effect::Store, Effect::Publish}, [](Settings &s) {
        const Settings &defaults = Settings::defaults();
        s.fontSize = defaults.fontSize;
        s.fontWeight = defaults.fontWeight;
        s.lineHeight = defaults.lineHeight;
        s.wordSpace = defaults.wordSpace;
        s.letterSpacing = defaults.letterSpacing;
    });
}

void UserBloc::_onTestTimerUpdated(int milliseconds)
{
    // Compared with the raw stored value and not with testTimer(), so choosing the default while
    // an invalid time is stored still replaces it.
    if (milliseconds == m_state.getTestTimer())
        return;
    if (!isValidTestTimer(milliseconds)) {
        trace("_onTestTimerUpdated"_L1, u"refused: "_s + QString::number(milliseconds));
        return;
    }
    changeSettings("_onTestTimerUpdated"_L1, {Effect::Store, Effect::Publish, Effect::Send},
                   [milliseconds](Settings &s) { s.testTimer = milliseconds; });
}

// An empty optional clears the choice. If the service refuses the change, the undo brings back the
// previous algorithm.
void UserBloc::_onTestAlgorithmUpdated(const std::optional<Algorithm> &algorithm)
{
    if (algorithm == m_state.getSettings().algorithm)
        return;
    const std::optional<Algorithm> previous = m_state.getSettings().algorithm;
    changeSettings(
        "_onTestAlgorithmUpdated"_L1, {Effect::Store, Effect::Publish, Effect::Send},
        [&algorithm](Settings &s) { s.algorithm = algorithm; },
        [previous, algorithm](Settings &s) {
            // A different algorithm chosen since then is left alone.
            if (s.algorithm == algorithm)
                s.algorithm = previous;
        });
}

void UserBloc::_onToggleTestRandom()
{
    const bool random = m_state.getTestRandom();
    changeSettings("_onToggleTestRandom"_L1, {Effect::Send, Effect::Store, Effect::Publish},
                   [random](Settings &s) { s.random = !random; });
}

// Switches the plan on and selects its mode together; a refusal takes both back.
void UserBloc::_onPlanUpdated()
{
    const Settings previous = m_state.getSettings();
    changeSettings(
        "_onPlanUpdated"_L1, {Effect::Send, Effect::Store, Effect::Publish},
        [](Settings &s) {
            s.plan = true;
            s.userMode = u"plan"_s;
        },
        [previous](Settings &s) {
            // Undone while both fields still hold what this change set. If the mode has since gone
            // back to "normal", neither field is touched.
            if (s.plan == true && s.userMode == u"plan"_s) {
                s.plan = previous.plan;
                s.userMode = previous.userMode;
            }
        });
}

// Without an activated plan there is no second mode, so the event is ignored. Otherwise "normal"
// becomes "plan", and any other mode becomes "normal".
void UserBloc::_onToggleUserMode()
{
    if (!m_state.isPlanActivated())
        return;
    const bool normal = m_state.getUserMode() == "normal"_L1;
    changeSettings("_onToggleUserMode"_L1, {Effect::Send, Effect::Store, Effect::Publish},
                   [normal](Settings &s) { s.userMode = normal ? u"plan"_s : u"normal"_s; });
}
