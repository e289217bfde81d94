#pragma once

#include "modules/test/test_records.h"
#include "modules/test/test_state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class TestOutbox;

namespace practice {

// Where a run takes its questions from, by the screen's arguments: bookmarks, then a topic, then
// a legal text; otherwise today's plan in plan mode or the questions due by the learning method.
TestState stateFilter(bool favorites, const std::optional<QString> &topic, const std::optional<QString> &law,
                      bool planMode);

// The sources whose answers move questions between boxes: their due list is replaced page by
// page and never walked back.
bool isAdvanceMode(TestState state);

// What the countdown pill shows: "پایان" once time is up, else the whole seconds left.
QString pillText(int timeLeftMs, bool timeUp);

} // namespace practice

// A per-question countdown that keeps to a deadline: each 50 ms tick reads the clock, so a late
// tick shortens nothing and lengthens nothing. Only its own properties change per tick; the pill
// text only when the shown second changes.
class PracticeCountdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the practice screen")
    Q_PROPERTY(int timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(int initial READ initial NOTIFY initialChanged)
    // The elapsed share from 0 to 1 (the thin bar under the top bar).
    Q_PROPERTY(double elapsed READ elapsed NOTIFY timeLeftChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY pillTextChanged)
    Q_PROPERTY(bool timeUp READ timeUp NOTIFY timeUpChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr int kTickMs = 50;

    explicit PracticeCountdown(QObject *parent = nullptr);

    int timeLeft() const { return m_timeLeft; }
    int initial() const { return m_initial; }
    double elapsed() const;
    const QString &pillText() const { return m_pillText; }
    bool timeUp() const { return m_timeLeft <= kTickMs; }
    bool running() const { return m_timer.isActive(); }

    void setInitial(int milliseconds);
    // Starts again from the initial time.
    void restart();
    // Stops and keeps the time left as it is.
    void stop();
    // One step of the clock (the timer calls it; tests call it after moving their clock).
    void tick();
    // Monotonic milliseconds; tests give their own clock.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void timeLeftChanged();
    void initialChanged();
    void pillTextChanged();
    void timeUpChanged();
    void runningChanged();
    // Time ran out on a running countdown.
    void expired();

private:
    void setTimeLeft(int milliseconds);

    QTimer m_timer;
    std::function<qint64()> m_clock;
    qint64 m_deadline = 0;
    int m_initial = 60000;
    int m_timeLeft = 60000;
    QString m_pillText;
};

// The questions of a run in the order they are asked; the same question may be listed more than
// once. A changed question updates its rows in place; a new page resets the whole list.
class PracticeQuestions : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the practice screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { TestRole = Qt::UserRole + 1, TestIdRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<Test> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const Test &at(int row) const { return m_items.at(row); }

    void reset(const QList<Test> &items);
    void append(const QList<Test> &items);
    void replace(int row, const Test &test);
    // Every row of that question, changed by `change`.
    void updateAll(qint64 id, const std::function<void(Test &)> &change);
    // Takes out the rows of that question after `row`; returns how many went.
    int removeAfter(int row, qint64 id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Test> m_items;
};

// The practice screen ("/test/:slug" with favorites, topic or law): one question at a time against
// a countdown, answered by a tap or by the keyboard. Answers, removals and bookmarks go into the
// persistent outbox before the screen moves on; questions still waiting there are kept out of the
// due pages fetched meanwhile.
class TestScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's arguments: slug, and favorites, topic or law when present.
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(TestState source READ source NOTIFY stateChanged)
    Q_PROPERTY(bool advancing READ advancing NOTIFY stateChanged)
    Q_PROPERTY(Display display READ display NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int page READ page NOTIFY stateChanged)
    Q_PROPERTY(bool hasMorePages READ hasMorePages NOTIFY stateChanged)
    Q_PROPERTY(PracticeQuestions *questions READ questions CONSTANT)
    Q_PROPERTY(PracticeCountdown *countdown READ countdown CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    // The question on screen (a Test value), undefined when there is none.
    Q_PROPERTY(QVariant current READ currentValue NOTIFY currentChanged)
    // Taking an answer: the countdown of the question on screen runs.
    Q_PROPERTY(bool questionOpen READ questionOpen NOTIFY openChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY stateChanged)
    // "n تست باقی مانده", only in the advancing sources while some are left; empty otherwise.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY stateChanged)
    // "n پاسخ در صف ارسال" while answers, removals or bookmarks wait to be sent; empty otherwise.
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY pendingChanged)
    // Changes whenever a new page replaced the list: every card starts fresh.
    Q_PROPERTY(int listKey READ listKey NOTIFY stateChanged)
    // A move of the pager the view animates (true) or jumps to (false).
    Q_PROPERTY(bool animateMove READ animateMove NOTIFY currentChanged)

public:
    enum class Display { Error, Loading, Empty, Questions };
    Q_ENUM(Display)
    // What a key does on this screen.
    enum class KeyCommand {
        None,
        Option1,
        Option2,
        Option3,
        Option4,
        Next,
        Previous,
        Bookmark,
        Remove,
        Help
    };
    Q_ENUM(KeyCommand)

    static const QString kRemoveText;

    explicit TestScreenController(QObject *parent = nullptr);
    ~TestScreenController() override;

    const QVariantMap &arguments() const { return m_arguments; }
    void setArguments(const QVariantMap &arguments);

    TestState source() const;
    bool advancing() const { return practice::isAdvanceMode(source()); }
    Display display() const;
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    const QString &errorText() const { return m_errorText; }
    int page() const { return m_page; }
    bool hasMorePages() const { return m_hasMorePages; }
    PracticeQuestions *questions() { return &m_questions; }
    PracticeCountdown *countdown() { return &m_countdown; }
    int currentIndex() const { return m_currentIndex; }
    std::optional<Test> current() const;
    QVariant currentValue() const;
    bool questionOpen() const { return m_countdown.running(); }
    int remaining() const { return m_remaining; }
    QString remainingText() const;
    int listKey() const { return m_listKey; }
    bool animateMove() const { return m_animateMove; }
    QString pendingText() const;

    // Where a test sends its work; the application's outbox unless told.
    void setOutbox(TestOutbox *outbox);

    // The first fetch (and the error view's retry).
    Q_INVOKABLE void fetch();
    // The card at `index` was answered.
    Q_INVOKABLE void answer(int index, bool correct);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // A horizontal swipe ended with that velocity: forward runs next(), backward previous().
    Q_INVOKABLE void swiped(double velocity);
    // Asks whether to take the question out of the repetition cycle, and does it when confirmed.
    Q_INVOKABLE void showLeitner();
    // The bookmark of the question on screen has become `favorite` (every copy shows it).
    Q_INVOKABLE void bookmarkChanged(bool favorite);
    // Flips the bookmark of the question on screen through the outbox.
    Q_INVOKABLE void toggleBookmark();
    Q_INVOKABLE void report();
    Q_INVOKABLE void showTestDetails(const QString &type = QStringLiteral("answer"));
    Q_INVOKABLE KeyCommand keyCommand(int key, const QString &text) const;

    // The locations report() and showTestDetails() open, for the question on screen.
    QString reportLocation() const;
    QString detailsLocation(const QString &type) const;

signals:
    void argumentsChanged();
    void stateChanged();
    void currentChanged();
    void openChanged();
    void pendingChanged();

private:
    QCoro::Task<> _fetch(int generation);
    QCoro::Task<> _loadMore(int generation);
    QCoro::Task<> _advanceLoadMore(int generation);
    QCoro::Task<> _showLeitner(Test test, int generation);
    // Waits (a little) while the outbox is sending, so a due page reflects what it has sent.
    QCoro::Task<> _settleOutbox();
    QList<Test> _prepare(QList<Test> items, qint64 &total) const;
    void _start();
    void _startTimer();
    void _stopTimer();
    void _onExpired();
    void _moveTo(int index, bool animate);
    void _remove(const Test &test);
    void _sendAnswer(const Test &test, bool correct, TestState state);
    bool _random() const;

    QVariantMap m_arguments;
    QString m_slug;
    bool m_favorites = false;
    std::optional<QString> m_topic;
    std::optional<QString> m_law;
    bool m_started = false;

    PracticeQuestions m_questions;
    PracticeCountdown m_countdown;
    QPointer<TestOutbox> m_outbox;
    QMetaObject::Connection m_pendingConnection;
    bool m_hasList = false;
    int m_currentIndex = 0;
    int m_page = 1;
    bool m_hasMorePages = true;
    int m_remaining = 0;
    bool m_loading = false;
    bool m_loadingMore = false;
    QString m_errorText;
    int m_listKey = 0;
    bool m_animateMove = false;
    int m_generation = 0; // new arguments make the answers of older requests stale
    // Questions whose right answer or removal already lowered the remaining count in this run.
    QSet<qint64> m_counted;
};
