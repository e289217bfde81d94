#pragma once

#include "modules/test/test_state.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class Box;
class QQmlEngine;
class QJSEngine;

// One piece of a student's work on a question that the service has to hear about.
struct OutboxEntry
{
    enum class Action { answer, remove, favorite };

    Action action = Action::answer;
    qint64 testId = 0;
    bool correct = false;                 // answers only
    TestState state = TestState::leitner; // answers and removals

    bool operator==(const OutboxEntry &) const = default;
    QJsonObject toJson() const;
    // Null for anything this build does not understand.
    static std::optional<OutboxEntry> fromJson(const QJsonObject &json);
};

// The persistent outbox of answers, removals and question bookmarks: every entry is written to the
// signed-in user's own box before add() returns, and one sender sends the entries one at a time in
// the order they were made. A transport failure, a time-out or a 5xx keeps the entry and tries
// again later (with a growing pause, when a user is set at start-up or sign-in, and as soon as any
// other request reached the service); a 4xx drops it with the failure toast; a refused sign-in
// (401/403) keeps it for the same user's next sign-in.
class TestOutbox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)

public:
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60'000;

    // Deliberately not default-constructible: QML would then build a second outbox of its own,
    // sending the same entries again, instead of asking create() for the application's one.
    explicit TestOutbox(QObject *parent);
    static TestOutbox &instance();
    static TestOutbox *create(QQmlEngine *, QJSEngine *);

    // Whose entries are kept and sent: the signed-in user's name, or empty while signed out
    // (entries stay in that user's box and nothing is sent). Follows the user state by itself.
    void setUser(const QString &username);
    const QString &user() const { return m_username; }

    // Stores the entry and starts sending. Without a user the entry cannot be kept: false.
    bool add(const OutboxEntry &entry);

    int pending() const;
    QString pendingText() const;
    QList<OutboxEntry> entries() const;
    // The questions with an answer or a removal still waiting: a fetched page of due questions
    // must not show them again.
    QSet<qint64> waitingTestIds() const;
    bool sending() const { return m_sending; }
    bool retryScheduled() const { return m_retry.isActive(); }

    // Tries at once (after a failure, without waiting for the pause to end).
    void sendNow();

signals:
    void pendingChanged();
    // An entry the service accepted.
    void sent(const OutboxEntry &entry);

private:
    enum class Outcome { sent, retry, drop, hold };

    QCoro::Task<> pump();
    QStringList orderedKeys() const;

    Box *m_box = nullptr;
    QString m_username;
    QTimer m_retry;
    int m_retryMs = kFirstRetryMs;
    bool m_sending = false;
    bool m_held = false; // refused sign-in: wait for the next setUser
    qint64 m_nextSequence = 1;
};
