#pragma once

#include "modules/account/user.h"
#include "modules/account/user_event.h"
#include "modules/account/user_state.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

// The one owner of the signed-in user and every preference stored with the account. Events come
// in through add() (or the invokable of the same name); each change becomes a new UserState,
// which is published unless it equals the current one, kept in the local store and, for the
// preferences that matter on the service, sent with updateUser.
//
// Every handler starts at once. The account handlers (started, logout) wait for the service and
// may interleave with later events at those waits; the preference handlers never wait, so each is
// applied whole. An event added by a listener while a state is being published is applied on the
// next turn of the event loop, after the publishing handler has finished.
//
// Sends of the user to the service (synced and the preferences that matter there) go one at a
// time: while one is in flight, a later send waits behind it, and sends that pile up meanwhile
// become one send of the user as it is when its turn comes. The answer of a sync replaces the
// user only when nothing changed locally since it was sent, so a late answer never undoes a newer
// change (which then reaches the service with the next send).
class UserBloc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UserState state READ state NOTIFY stateChanged)
    Q_PROPERTY(User user READ user NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)
    // The time allowed per question in milliseconds; a stored value outside the accepted range
    // (below one second, above an hour) reads as the default.
    Q_PROPERTY(int testTimer READ testTimer NOTIFY stateChanged)
    // The text size the rich text applies; a stored size of 0 or less reads as the default.
    Q_PROPERTY(int fontSize READ fontSize NOTIFY stateChanged)
    // True while a send of the user to the service is in flight or waiting.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)

public:
    // What the controller works with. standard() is the account endpoints and the local store;
    // tests wrap these to watch the order of effects or to make a step fail.
    struct Backend
    {
        std::function<QCoro::Task<User>()> getUser;
        std::function<QCoro::Task<User>(User)> updateUser;
        // False when the local sign-out could not be kept on disk (it holds for this run).
        std::function<QCoro::Task<bool>()> logout;
        // False when the user could not be kept on disk.
        std::function<bool(const User &)> putLocaleUser;

        static Backend standard();
    };

    // A controller in its initial state (the empty user, loading) that has not started yet.
    // Deliberately not default-constructible: QML would then build a second instance of its own
    // instead of asking create() for the application's one.
    explicit UserBloc(Backend backend, QObject *parent = nullptr);

    // The application's controller; created on first use, when it starts loading the user.
    static UserBloc &instance();
    static UserBloc *create(QQmlEngine *, QJSEngine *);

    const UserState &state() const { return m_state; }
    const User &user() const { return m_state.user; }
    bool loading() const { return m_state.loading; }
    bool isDarkMode() const { return m_state.isDarkMode(); }
    int testTimer() const;
    int fontSize() const;
    bool sending() const { return m_sending || m_queued; }

    // The accepted range of the question timer, in milliseconds, and its default.
    static constexpr int kMinTestTimer = 1000;
    static constexpr int kMaxTestTimer = 3600 * 1000;
    static constexpr int kDefaultTestTimer = 60000;
    static bool isValidTestTimer(qint64 milliseconds)
    {
        return milliseconds >= kMinTestTimer && milliseconds <= kMaxTestTimer;
    }

    void add(const UserEvent &event);

    // One entry point per event, for QML and C++ alike.
    Q_INVOKABLE void started() { add(UserEvent::started()); }
    Q_INVOKABLE void updated(const User &user) { add(UserEvent::updated(user)); }
    Q_INVOKABLE void synced() { add(UserEvent::synced()); }
    Q_INVOKABLE void logout() { add(UserEvent::logout()); }
    Q_INVOKABLE void toggleDarkMode() { add(UserEvent::toggleDarkMode()); }
    Q_INVOKABLE void fontSizeUpdated(int value) { add(UserEvent::fontSizeUpdated(value)); }
    Q_INVOKABLE void heightUpdated(double value) { add(UserEvent::heightUpdated(value)); }
    Q_INVOKABLE void wordSpaceUpdated(double value) { add(UserEvent::wordSpaceUpdated(value)); }
    Q_INVOKABLE void letterSpaceUpdated(double value) { add(UserEvent::letterSpaceUpdated(value)); }
    Q_INVOKABLE void resetTextStyle() { add(UserEvent::resetTextStyle()); }
    Q_INVOKABLE void testTimerUpdated(int milliseconds) { add(UserEvent::testTimerUpdated(milliseconds)); }
    void algorithmUpdated(std::optional<Algorithm> algorithm) { add(UserEvent::algorithmUpdated(algorithm)); }
    // From QML: an Algorithm value, or null/undefined for the Leitner method.
    Q_INVOKABLE void algorithmUpdated(const QVariant &algorithm);
    Q_INVOKABLE void toggleTestRandom() { add(UserEvent::toggleTestRandom()); }
    Q_INVOKABLE void planUpdated() { add(UserEvent::planUpdated()); }
    Q_INVOKABLE void toggleUserMode() { add(UserEvent::toggleUserMode()); }

signals:
    void stateChanged(const UserState &state);
    // Emitted after stateChanged when the new state's theme differs from the previous one.
    void isDarkModeChanged();
    void sendingChanged();
    // A send that carried a learning-method or plan change was answered. When the service did not
    // keep it, the failure toast was shown and the change undone in the state and the store.
    void guardedChangeSettled(bool accepted);
    // What the student just did (a preference, a sign-in, a sign-out) holds for this run but could
    // not be kept on disk; `message` says so. The application window shows it.
    void storeWriteFailed(const QString &message);
    // UserEvent.logout() has been handled: signedOut is true when nobody is signed in any more,
    // false when the sign-out failed and the user stays.
    void logoutFinished(bool signedOut);

public:
    static const QString kStoreWriteFailed;
    // Why a send was refused: the student's own record is not known yet.
    static const QString kUserNotLoaded;

private:
    enum class Effect { Store, Publish, Send };
    // Puts back what a change replaced, where it is still in place.
    using Undo = std::function<void(Settings &)>;

    void publish(UserState next);
    void trace(QLatin1StringView handler, const QString &text) const;
    // Stores the user; a failure caused by the student's own action is told to the window.
    void store(const User &user, bool userAction, QLatin1StringView handler);
    // The shared shape of the preference handlers: the change is applied to a copy of the
    // current settings, then the effects run in the given order; if one throws, the previous
    // user is published again.
    // With undoUnsaved the change is one the service must keep (the learning method, the plan): if
    // its send fails, it is undone locally and the failure shown.
    void changeSettings(QLatin1StringView handler, std::initializer_list<Effect> effects,
                        const std::function<void(Settings &)> &change, const Undo &undoUnsaved = {});

    QCoro::Task<> _onUserStarted();
    void _onUserUpdated(const User &user);
    void _onUserSynced();
    // Sends `user` now, or, while another send is in flight, marks a send of the then current user
    // to follow it. With applyAnswer the service's answer is stored and published, unless the
    // user changed locally since the send went out.
    void queueSend(const User &user, bool applyAnswer, QLatin1StringView handler, Undo undoUnsaved = {});
    QCoro::Task<> _send(User user, bool applyAnswer, QLatin1StringView handler, std::vector<Undo> undos);
    void undoUnsaved(const std::vector<Undo> &undos, QLatin1StringView handler);
    QCoro::Task<> _onUserLogout();
    void _onToggleDarkMode();
    void _onFontSizeUpdated(int value);
    void _onHeightUpdated(double value);
    void _onWordSpaceUpdated(double value);
    void _onLetterSpaceUpdated(double value);
    void _onResetTextStyles();
    void _onTestTimerUpdated(int milliseconds);
    void _onTestAlgorithmUpdated(const std::optional<Algorithm> &algorithm);
    void _onToggleTestRandom();
    void _onPlanUpdated();
    void _onToggleUserMode();

    Backend m_backend;
    UserState m_state;
    int m_publishing = 0;
    quint64 m_revision = 0; // grows with every change of the published user
    quint64 m_reads = 0;    // grows with every user taken from the service or a sign-in
    quint64 m_signOuts = 0; // grows when a sign-out starts
    bool m_sending = false;
    struct QueuedSend
    {
        bool applyAnswer = false;
        QLatin1StringView handler;
        std::vector<Undo> undos;
    };
    std::optional<QueuedSend> m_queued;
};
