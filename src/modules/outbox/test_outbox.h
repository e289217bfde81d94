#pragma once

#include "modules/test/test_records.h"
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

// One piece of a student's work that the service has to hear about: on a question (an answer, a
// removal from the cycle, a bookmark) or on a content item (a bookmark, a note).
struct OutboxEntry
{
    enum class Action { answer, remove, favorite, contentFavorite, note };

    Action action = Action::answer;
    qint64 testId = 0;                    // the question's id, or the content item's
    bool correct = false;                 // answers only
    TestState state = TestState::leitner; // answers and removals
    // What the question looked like on the screen before the entry was made: its box (0 when not
    // known) and its bookmark. A bookmark entry asks for the opposite of `favoriteBefore`.
    qint64 boxBefore = 0;
    bool favoriteBefore = false;
    int lastBox = 0; // answers: the number of boxes of the student's method when it was made
    // It was (perhaps) sent and no answer told whether the service acted: before it goes out
    // again, the service is asked what it holds. Kept in the box, so a restart resolves it too.
    bool ambiguous = false;
    std::optional<QString> note = std::nullopt; // notes: the text; none removes the note

    // An answer or a removal: the question must not be asked again until the service has it.
    bool holdsQuestion() const { return action == Action::answer || action == Action::remove; }
    bool operator==(const OutboxEntry &) const = default;
    QJsonObject toJson() const;
    // Null for anything this build does not understand.
    static std::optional<OutboxEntry> fromJson(const QJsonObject &json);
};

// The persistent outbox of answers, removals and question bookmarks: every entry is written to the
// signed-in user's own box before add() returns, and one sender sends the entries one at a time in
// the order they were made. Every failure worth trying again keeps the entry and tries later (with
// a growing pause, or the service's Retry-After; when a user is set at start-up or sign-in; and as
// soon as any other request reached the service); a 4xx drops it with the failure toast; a refused
// sign-in (401/403) keeps it for the same user's next sign-in.
//
// Exactly once: an entry is marked ambiguous in the box before it is sent. A send that certainly
// never reached the service (refused connection, nothing written, 408/429) clears the mark and is
// sent again as it is; any other failure leaves it, and before the entry goes out again the
// question is read back (getTest) to see whether the service already shows its effect.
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

    // Stores the entry and starts sending. Without a user the entry cannot be kept: false. When
    // the box file does not take it (a full disk) the student is told at once; the entry is kept in
    // memory, sent all the same, and written as soon as the file takes it.
    bool add(const OutboxEntry &entry);

    // Whether the service's copy of the question shows the entry's effect, judged from what the
    // question looked like before (see the .cpp for the cases the service cannot tell).
    static bool effectShown(const OutboxEntry &entry, const TestDetails &now);

    int pending() const;
    // Entries held in memory only because their file did not take them.
    int unwritten() const { return int(m_unwritten.size()); }
    QString pendingText() const;
    QList<OutboxEntry> entries() const;
    // The questions with an answer or a removal still waiting: a fetched page of due questions
    // must not show them again.
    QSet<qint64> waitingTestIds() const;
    bool sending() const { return m_sending; }
    bool retryScheduled() const { return m_retry.isActive(); }
    int retryInMs() const { return m_retry.isActive() ? m_retry.remainingTime() : -1; }

    // Tries at once (after a failure, without waiting for the pause to end).
    void sendNow();

signals:
    void pendingChanged();
    // An entry the service accepted.
    void sent(const OutboxEntry &entry);
    // An entry the service refused (a 4xx): it is gone, and its screen shows what the service has.
    void refused(const OutboxEntry &entry);

private:
    enum class Outcome { sent, retry, drop, hold };

    QCoro::Task<> pump();
    QStringList orderedKeys() const;
    // Writes an entry (or its removal) through to the box; a file that does not take it is tried
    // again later.
    void write(Box *box, const QString &key, const OutboxEntry &entry);
    void erase(Box *box, const QString &key);
    void writeBack();
    // The service's answer to the outbox's own request is no reason to end its own pause.
    void markOwnAnswer();

    Box *m_box = nullptr;
    QString m_username;
    QTimer m_retry;
    QTimer m_rewrite;
    QSet<QString> m_unwritten; // keys whose latest value is in memory only
    QSet<QString> m_unremoved; // keys sent but still in the file
    int m_retryMs = kFirstRetryMs;
    bool m_sending = false;
    bool m_held = false;      // refused sign-in: wait for the next setUser
    bool m_waitAsked = false; // the service asked for this pause (Retry-After): sit it out
    bool m_ownAnswer = false; // the answer just read was to the outbox's own request
    qint64 m_nextSequence = 1;
};
