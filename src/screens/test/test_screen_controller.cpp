/*
 * Runs a practice session: one question at a time against a countdown, with answers recorded and
 * more questions loaded when the list runs out. PracticeCountdown measures time against a
 * deadline, PracticeQuestions is the list model, and TestScreenController joins them.
 * setArguments() starts a run, _fetch() fills the list, answer() stops the clock and hands the
 * result to the outbox, and next() moves on or loads more. An advancing run replaces its list when
 * it loads more; the others append and loop. Loading coroutines compare m_generation after
 * waiting, so late replies from an older run change nothing.
 */
#include "screens/test/test_screen_controller.h"

#include "helpers/common_helper.h"
#include "modules/account/user_bloc.h"
#include "modules/outbox/test_outbox.h"
#include "modules/progress/practice_history.h"
#include "modules/test/test_favorite.h"
#include "modules/test/test_repository.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace practice {

// The first match wins: favorites, then topic, then law. Presence decides, so a topic given as an
// empty text still selects TestState::topic.
TestState stateFilter(bool favorites, const std::optional<QString> &topic, const std::optional<QString> &law,
                      bool planMode)
{
    if (favorites)
        return TestState::favorite;
    if (topic)
        return TestState::topic;
    if (law)
        return TestState::law;
    return planMode ? TestState::plan : TestState::leitner;
}

bool isAdvanceMode(TestState state)
{
    return state == TestState::leitner || state == TestState::plan;
}

// Rounds to the nearest second: 1500 ms shows 2 and 1499 ms shows 1. With 400 ms left it shows 0,
// until timeUp switches to the closing word.
QString pillText(int timeLeftMs, bool timeUp)
{
    if (timeUp)
        return u"پایان"_s;
    return QString::number(qRound(timeLeftMs / 1000.0));
}

} // namespace practice

// ---------------------------------------------------------------------------------------------

namespace {

// Counts from its first call, so a reading means something only as a difference from another. A
// change of the system clock does not disturb it.
qint64 monotonicNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

PracticeCountdown::PracticeCountdown(QObject *parent) : QObject(parent), m_clock(monotonicNow)
{
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PracticeCountdown::tick);
    m_pillText = practice::pillText(m_timeLeft, timeUp());
}

// The share of time used, for example 0.75 with 15000 of 60000 ms left. A zero length counts as
// fully elapsed and avoids the division; the clamp covers a time left that exceeds a newly
// shortened length.
double PracticeCountdown::elapsed() const
{
    if (m_initial <= 0)
        return 1;
    return std::clamp(1.0 - double(m_timeLeft) / m_initial, 0.0, 1.0);
}

// Leaves a running countdown's deadline alone; the new length takes effect at the next restart(),
// while elapsed() uses it at once.
void PracticeCountdown::setInitial(int milliseconds)
{
    if (milliseconds == m_initial)
        return;
    m_initial = milliseconds;
    emit initialChanged();
}

void PracticeCountdown::restart()
{
    const bool wasRunning = running();
    // A fixed deadline keeps late ticks from adding up: tick() measures what is left instead of
    // subtracting an interval.
    m_deadline = m_clock() + m_initial;
    setTimeLeft(m_initial);
    m_timer.start();
    if (!wasRunning)
        emit runningChanged();
}

void PracticeCountdown::stop()
{
    if (!running())
        return;
    m_timer.stop();
    emit runningChanged();
}

void PracticeCountdown::tick()
{
    if (!running())
        return;
    const qint64 left = m_deadline - m_clock();
    // A remainder of one tick or less ends the countdown now, because the next tick would come at
    // the deadline or after it. The timer is stopped and the time set to 0 before expired(), so
    // its handlers see a finished countdown.
    if (left <= kTickMs) {
        m_timer.stop();
        setTimeLeft(0);
        emit runningChanged();
        emit expired();
        return;
    }
    setTimeLeft(int(left));
}

void PracticeCountdown::setTimeLeft(int milliseconds)
{
    const bool wasUp = timeUp();
    if (milliseconds != m_timeLeft) {
        m_timeLeft = milliseconds;
        emit timeLeftChanged();
    }
    if (wasUp != timeUp())
        emit timeUpChanged();
    // The time can change without changing the rounded text: 2400 and 2300 ms both show 2, and
    // then no signal goes out for the pill.
    const QString pill = practice::pillText(m_timeLeft, timeUp());
    if (pill != m_pillText) {
        m_pillText = pill;
        emit pillTextChanged();
    }
}

// ---------------------------------------------------------------------------------------------

void PracticeQuestions::reset(const QList<Test> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
    emit countChanged();
}

void PracticeQuestions::append(const QList<Test> &items)
{
    // An empty insert would give Qt a last row before the first: with 5 rows, 5 to 4. Since the
    // last row is inclusive, adding 3 to 5 rows announces 5 to 7.
    if (items.isEmpty())
        return;
    beginInsertRows({}, size(), size() + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    emit countChanged();
}

void PracticeQuestions::replace(int row, const Test &test)
{
    if (row < 0 || row >= size() || m_items[row] == test)
        return;
    m_items[row] = test;
    emit dataChanged(index(row), index(row));
}

// A question can stand in several rows after being queued again, so each copy is changed. The
// change is made on a separate value first, which lets replace() compare and stay silent when
// nothing differs.
void PracticeQuestions::updateAll(qint64 id, const std::function<void(Test &)> &change)
{
    for (int row = 0; row < size(); ++row) {
        if (m_items[row].id != id)
            continue;
        Test changed = m_items[row];
        change(changed);
        replace(row, changed);
    }
}

int PracticeQuestions::removeAfter(int row, qint64 id)
{
    int removed = 0;
    // Walking from the end keeps the rows still to be visited in place. With ids 7, 8, 7, 9, 7,
    // row 0 and id 7, rows 4 and 2 go and the result is 2. The given row and those before it stay,
    // so an index up to it remains valid.
    for (int at = size() - 1; at > row; --at) {
        if (m_items[at].id != id)
            continue;
        beginRemoveRows({}, at, at);
        m_items.removeAt(at);
        endRemoveRows();
        ++removed;
    }
    if (removed > 0)
        emit countChanged();
    return removed;
}

int PracticeQuestions::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant PracticeQuestions::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Test &test = m_items.at(index.row());
    switch (role) {
    case TestRole:
        return QVariant::fromValue(test);
    case TestIdRole:
        return test.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> PracticeQuestions::roleNames() const
{
    return {{TestRole, "test"}, {TestIdRole, "testId"}};
}

// ---------------------------------------------------------------------------------------------

const QString TestScreenController::kRemoveText =
    u"تست به طور کامل از لایتنر حذف خواهد شد و دیگر به شما نمایش داده نمی شود.ایا مطمئن هستید؟"_s;

TestScreenController::TestScreenController(QObject *parent)
    : QObject(parent), m_outbox(&TestOutbox::instance())
{
    connect(&m_countdown, &PracticeCountdown::runningChanged, this, &TestScreenController::openChanged);
    connect(&m_countdown, &PracticeCountdown::expired, this, &TestScreenController::_onExpired);
    m_countdown.setInitial(UserBloc::instance().testTimer());
    setOutbox(m_outbox);
}

void TestScreenController::setOutbox(TestOutbox *outbox)
{
    // The stored handle cuts the link to the previous outbox; otherwise its changes would still be
    // announced here. With a null outbox pendingText() is empty and answers go straight to the
    // service.
    disconnect(m_pendingConnection);
    m_outbox = outbox;
    if (outbox)
        m_pendingConnection =
            connect(outbox, &TestOutbox::pendingChanged, this, &TestScreenController::pendingChanged);
    emit pendingChanged();
}

QString TestScreenController::pendingText() const
{
    return m_outbox ? m_outbox->pendingText() : QString();
}

TestScreenController::~TestScreenController()
{
    ++m_generation; // whatever still runs for this screen finds it gone
}

void TestScreenController::setArguments(const QVariantMap &arguments)
{
    // An absent key and an empty value stay distinct, because stateFilter() chooses by presence.
    const auto optionalText = [&](const QString &key) -> std::optional<QString> {
        if (!arguments.contains(key))
            return std::nullopt;
        return arguments.value(key).toString();
    };
    const QString slug = arguments.value(u"slug"_s).toString();
    const bool favorites = arguments.contains(u"favorites"_s);
    const std::optional<QString> topic = optionalText(u"topic"_s);
    const std::optional<QString> law = optionalText(u"law"_s);
    m_arguments = arguments;
    emit argumentsChanged();
    // Setting the same arguments again keeps the running session, its position and its countdown.
    // m_started lets the first call through even when they equal the initial values.
    if (m_started && slug == m_slug && favorites == m_favorites && topic == m_topic && law == m_law)
        return;
    m_slug = slug;
    m_favorites = favorites;
    m_topic = topic;
    m_law = law;
    _start();
}

TestState TestScreenController::source() const
{
    return practice::stateFilter(m_favorites, m_topic, m_law, UserBloc::instance().state().isPlanMode());
}

TestScreenController::Display TestScreenController::display() const
{
    // An error outranks the rest, even when an earlier list is still held. m_loadingMore is not
    // consulted, so the questions stay on screen while a further page loads.
    if (!m_errorText.isEmpty())
        return Display::Error;
    if (!m_hasList || m_loading)
        return Display::Loading;
    if (m_questions.isEmpty())
        return Display::Empty;
    return Display::Questions;
}

std::optional<Test> TestScreenController::current() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_questions.size())
        return std::nullopt;
    return m_questions.at(m_currentIndex);
}

QVariant TestScreenController::currentValue() const
{
    const std::optional<Test> test = current();
    return test ? QVariant::fromValue(*test) : QVariant();
}

QString TestScreenController::remainingText() const
{
    if (!advancing() || m_remaining <= 0)
        return {};
    return QString::number(m_remaining) + u" تست باقی مانده "_s;
}

bool TestScreenController::_random() const
{
    return UserBloc::instance().state().getTestRandom();
}

void TestScreenController::_start()
{
    // A new run: whatever the old one still awaits is stale.
    ++m_generation;
    m_started = true;
    _stopTimer();
    m_countdown.setInitial(UserBloc::instance().testTimer());
    m_questions.reset({});
    m_hasList = false;
    m_currentIndex = 0;
    m_page = 1;
    m_hasMorePages = true;
    m_remaining = 0;
    // Must be cleared before fetch(), which returns at once while m_loading is set; a request of
    // the previous run may have left it on.
    m_loading = false;
    m_loadingMore = false;
    m_errorText.clear();
    m_counted.clear();
    ++m_listKey;
    emit stateChanged();
    emit currentChanged();
    fetch();
}

void TestScreenController::fetch()
{
    if (m_loading || !m_started)
        return;
    m_loading = true;
    m_errorText.clear();
    emit stateChanged();
    startDetached(_fetch(m_generation), "_fetch");
}

QCoro::Task<> TestScreenController::_settleOutbox()
{
    // Waits at most 100 rounds of 50 ms, about 5 seconds, then lets the caller go on regardless.
    // The pointer is tested each round because the screen can be destroyed during a sleep.
    QPointer<TestScreenController> self(this);
    // An entry under way may or may not have reached the service yet; a moment later it has.
    for (int i = 0; i < 100 && self && self->m_outbox && self->m_outbox->sending(); ++i)
        co_await QCoro::sleepFor(50ms);
}

QList<Test> TestScreenController::_prepare(QList<Test> items, qint64 &total) const
{
    // Take a total of 20, a page with questions 1, 2 and 3, and waiting entries that hold a wrong
    // answer to 1 and a right answer to 2. Both 1 and 2 are left out, but only 2 lowers the total,
    // giving 19. An entry whose question is not on this page does not lower it.
    if (advancing() && m_outbox) {
        // The service has not heard of these answers and removals yet: the questions would be
        // asked twice, and the right answers and removals among them counted twice.
        QSet<qint64> waiting;
        QSet<qint64> lowering;
        for (const OutboxEntry &entry : m_outbox->entries()) {
            if (!entry.holdsQuestion())
                continue;
            waiting.insert(entry.testId);
            if (entry.action == OutboxEntry::Action::remove || entry.correct)
                lowering.insert(entry.testId);
        }
        QSet<qint64> dropped;
        items.removeIf([&](const Test &test) {
            if (!waiting.contains(test.id))
                return false;
            dropped.insert(test.id);
            return true;
        });
        total -= (dropped & lowering).size();
        total = std::max<qint64>(total, 0);
    }
    if (_random())
        std::shuffle(items.begin(), items.end(), *QRandomGenerator::global());
    return items;
}

QCoro::Task<> TestScreenController::_fetch(int generation)
{
    QPointer<TestScreenController> self(this);
    // State, object and slug are copied before the first wait, since this object may be gone or
    // changed afterwards.
    const TestState state = source();
    const std::optional<QString> objectId = m_topic ? m_topic : m_law;
    const QString slug = m_slug;
    QString failure;
    std::optional<Tests> answer;
    try {
        if (practice::isAdvanceMode(state))
            co_await _settleOutbox();
        if (self && generation == self->m_generation)
            answer = co_await test_repository::getTests(slug, objectId, state, 1);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self || generation != self->m_generation)
        co_return; // the screen is gone, or another run started
    if (answer) {
        qint64 total = answer->total;
        const QList<Test> items = _prepare(answer->data, total);
        _stopTimer();
        m_questions.reset(items);
        m_hasList = true;
        m_remaining = int(total);
        m_hasMorePages = answer->hasMorePages;
        m_currentIndex = 0;
        m_animateMove = false;
        ++m_listKey;
        if (!items.isEmpty())
            _startTimer();
    }
    m_errorText = failure;
    m_loading = false;
    emit stateChanged();
    emit currentChanged();
}

void TestScreenController::_startTimer()
{
    m_countdown.restart();
}

void TestScreenController::_stopTimer()
{
    m_countdown.stop();
}

void TestScreenController::_onExpired()
{
    // Asked again at the end of this run; not reported to the service.
    if (advancing() && current())
        m_questions.append({*current()});
}

void TestScreenController::_moveTo(int index, bool animate)
{
    // An index outside the list changes nothing, so _moveTo(0, true) on an empty list neither
    // moves nor starts the countdown.
    if (index < 0 || index >= m_questions.size())
        return;
    m_animateMove = animate;
    m_currentIndex = index;
    emit currentChanged();
    _startTimer();
}

void TestScreenController::_sendAnswer(const Test &test, bool correct, TestState state)
{
    if (m_outbox && m_outbox->add({OutboxEntry::Action::answer, test.id, correct, state, test.groupId,
                                   test.isFavorite()}))
        return;
    // Nobody signed in to keep it for: sent once, as it is.
    startDetached(test_repository::updateTest(test, correct, state), "updateTest");
}

void TestScreenController::answer(int index, bool correct)
{
    // Only the settled card on screen, while its question is open, takes an answer.
    if (index != m_currentIndex || !questionOpen() || !current())
        return;
    // The copy keeps the group the question had when answered: that is the one handed to
    // _sendAnswer(), before the row is raised.
    const Test test = *current();
    _stopTimer();
    const TestState state = source();
    _sendAnswer(test, correct, state);
    // This device's own history keeps the answer as given, whenever the service hears of it.
    PracticeHistory &history = PracticeHistory::instance();
    // The time taken is the length minus what was left when the clock stopped: 60000 - 45000
    // records 15000 ms. The screen's slug stands in when the question's product has none.
    history.record({history.now(), test.id, test.product.slug.isEmpty() ? m_slug : test.product.slug,
                    test.product.title, correct, m_countdown.initial() - m_countdown.timeLeft()});
    if (correct) {
        // A question can be answered right more than once in a run, through a queued copy or when
        // the loop starts over. m_counted makes it lower the count once: 12 becomes 11 and stays
        // there.
        if (!m_counted.contains(test.id)) {
            m_counted.insert(test.id);
            m_remaining = std::max(0, m_remaining - 1);
        }
        Test raised = test;
        raised.groupId += 1;
        m_questions.replace(m_currentIndex, raised);
    } else if (!practice::isAdvanceMode(state)) {
        m_questions.append({test}); // asked again at the end of the loop
    }
    emit stateChanged();
    emit currentChanged();
}

void TestScreenController::next()
{
    if (!m_hasList || m_loading || !current())
        return;
    const int nextIndex = m_currentIndex + 1;
    // A next row with the same question counts as the end of the list: with [A, B, B] at the first
    // B, next() asks for more rather than stepping straight to the second.
    if (nextIndex < m_questions.size() && m_questions.at(nextIndex).id != current()->id) {
        _moveTo(nextIndex, true);
        return;
    }
    if (advancing())
        startDetached(_advanceLoadMore(m_generation), "_advanceLoadMore");
    else
        startDetached(_loadMore(m_generation), "_loadMore");
}

void TestScreenController::previous()
{
    if (advancing() || m_currentIndex <= 0 || !current())
        return;
    _moveTo(m_currentIndex - 1, true);
}

void TestScreenController::swiped(double velocity)
{
    if (velocity > 0)
        next();
    else if (velocity < 0)
        previous();
}

QCoro::Task<> TestScreenController::_loadMore(int generation)
{
    if (m_loadingMore)
        co_return;
    if (!m_hasMorePages) {
        _moveTo(0, true); // the loop starts over
        co_return;
    }
    QPointer<TestScreenController> self(this);
    m_loadingMore = true;
    emit stateChanged();
    const TestState state = source();
    const std::optional<QString> objectId = m_topic ? m_topic : m_law;
    const int nextPage = m_page + 1;
    QString failure;
    std::optional<Tests> answer;
    try {
        answer = co_await test_repository::getTests(m_slug, objectId, state, nextPage);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    // A stale run leaves m_loadingMore alone: _start() has already cleared it, and the flag may by
    // now belong to a request of the new run.
    if (!self || generation != self->m_generation)
        co_return;
    m_loadingMore = false;
    if (!answer) {
        toast::showToastFail(failure);
        emit stateChanged();
        co_return;
    }
    // An empty page marks the end although more pages were expected; from then on the loop starts
    // over without a request. The answer's own hasMorePages is not read in this method, so the
    // empty page is what ends the loading.
    if (answer->data.isEmpty()) {
        m_hasMorePages = false;
        emit stateChanged();
        _moveTo(0, true);
        co_return;
    }
    qint64 total = answer->total;
    const QList<Test> items = _prepare(answer->data, total);
    m_remaining = int(total);
    // Rows are appended before _moveTo(), which refuses an index outside the list.
    m_questions.append(items);
    m_page = nextPage;
    emit stateChanged();
    _moveTo(m_currentIndex + 1, true);
}

// Replaces the list rather than extending it. When the next page is empty, page 1 is asked for
// instead; if that is empty too, the list is reset to nothing and display() gives Display::Empty.
QCoro::Task<> TestScreenController::_advanceLoadMore(int generation)
{
    if (m_loadingMore)
        co_return;
    QPointer<TestScreenController> self(this);
    m_loadingMore = true;
    emit stateChanged();
    const TestState state = source();
    const QString slug = m_slug;
    const std::optional<QString> objectId = m_topic ? m_topic : m_law;
    const int nextPage = m_page + 1;
    QString failure;
    std::optional<Tests> chosen;
    bool backToFirst = false;
    try {
        co_await _settleOutbox();
        if (self && generation == self->m_generation) {
            chosen = co_await test_repository::getTests(slug, objectId, state, nextPage);
            if (chosen->data.isEmpty() && self && generation == self->m_generation) {
                Tests first = co_await test_repository::getTests(slug, objectId, state, 1);
                if (!first.data.isEmpty()) {
                    chosen = first;
                    backToFirst = true;
                }
            }
        }
    } catch (...) {
        // The next page may have arrived empty before the request for page 1 failed. Without the
        // reset that empty page would pass for an answer and the failure would go unmentioned.
        chosen.reset();
        failure = ::errorText(std::current_exception());
    }
    if (!self || generation != self->m_generation)
        co_return;
    m_loadingMore = false;
    if (!chosen) {
        toast::showToastFail(failure);
        emit stateChanged();
        co_return;
    }
    if (backToFirst)
        m_page = 1;
    qint64 total = chosen->total;
    const QList<Test> items = _prepare(chosen->data, total);
    // The old list goes: its countdown must not outlive it.
    _stopTimer();
    m_questions.reset(items);
    m_remaining = int(total);
    m_page += 1;
    ++m_listKey;
    m_currentIndex = 0;
    m_animateMove = false;
    m_hasMorePages = chosen->hasMorePages;
    if (!items.isEmpty())
        _startTimer();
    emit stateChanged();
    emit currentChanged();
}

void TestScreenController::showLeitner()
{
    const std::optional<Test> test = current();
    if (!test || !advancing())
        return;
    startDetached(_showLeitner(*test, m_generation), "showLeitner");
}

// The question is taken by value because the screen can move to another while the dialog is open.
// A dialog result without a value counts as a refusal.
QCoro::Task<> TestScreenController::_showLeitner(Test test, int generation)
{
    QPointer<TestScreenController> self(this);
    const QString title = kRemoveText;
    const QString positive = u"حذف"_s;
    const QString negative = u"لغو"_s;
    const std::optional<bool> confirmed = co_await dialog::showAppConfirmDialog(title, positive, negative);
    if (!self || generation != self->m_generation || !confirmed.value_or(false))
        co_return;
    _remove(test);
}

void TestScreenController::_remove(const Test &test)
{
    // The question may have left the screen while the dialog was open; then the countdown and
    // position of the one now shown are left alone.
    const bool onScreen = current() && current()->id == test.id;
    if (onScreen)
        _stopTimer();
    const TestState state = source();
    if (!m_outbox ||
        !m_outbox->add({OutboxEntry::Action::remove, test.id, false, state, test.groupId, test.isFavorite()}))
        startDetached(test_repository::removeTest(test, state), "removeTest");
    // Still due unless a right answer in this run has taken it off the count already.
    if (!m_counted.contains(test.id)) {
        m_counted.insert(test.id);
        m_remaining = std::max(0, m_remaining - 1);
    }
    // Copies queued after a time-out would ask it again.
    m_questions.removeAfter(m_currentIndex, test.id);
    emit stateChanged();
    // next() comes after removeAfter(), so it cannot step onto a queued copy of the removed
    // question.
    if (onScreen)
        next();
}

void TestScreenController::bookmarkChanged(bool favorite)
{
    const std::optional<Test> test = current();
    if (!test)
        return;
    // Every copy in the list is updated, so the question shows the same mark when it comes round
    // again.
    m_questions.updateAll(test->id, [favorite](Test &copy) { copy.favorite = favorite; });
    emit currentChanged();
}

void TestScreenController::toggleBookmark()
{
    const std::optional<Test> test = current();
    if (!test)
        return;
    bookmarkChanged(TestFavorite::instance().toggle(*test, TestFavorite::Button));
}

QString TestScreenController::reportLocation() const
{
    const std::optional<Test> test = current();
    if (!test)
        return {};
    const QString id = QString::number(test->id);
    QVariantMap query;
    query.insert(u"testId"_s, id);
    query.insert(u"s"_s, QString(u" وجود اشکال در تست شماره "_s + id));
    return Router::locationOf(u"create-ticket"_s, {}, query);
}

void TestScreenController::report()
{
    const QString location = reportLocation();
    if (!location.isEmpty())
        Router::instance().push(location);
}

QString TestScreenController::detailsLocation(const QString &type) const
{
    const std::optional<Test> test = current();
    if (!test)
        return {};
    QVariantMap params;
    params.insert(u"slug"_s, QString::number(test->id));
    QVariantMap query;
    query.insert(u"type"_s, type);
    return Router::locationOf(u"test-details"_s, params, query);
}

void TestScreenController::showTestDetails(const QString &type)
{
    const QString location = detailsLocation(type);
    if (!location.isEmpty())
        Router::instance().push(location);
}

// The typed text is tried before most key codes, so the characters of the active layout decide;
// the codes serve keys whose text matches nothing above.
TestScreenController::KeyCommand TestScreenController::keyCommand(int key, const QString &text) const
{
    // Persian and Arabic-Indic digits choose as the Latin ones do.
    const QString typed = common_helper::changeDigit(text);
    // Relies on Option1 to Option4 having consecutive values: a typed 3 gives Option1 + 2, which
    // is Option3.
    if (typed.size() == 1 && typed.at(0) >= u'1' && typed.at(0) <= u'4')
        return KeyCommand(int(KeyCommand::Option1) + typed.at(0).unicode() - u'1');
    if (typed == u"?"_s || typed == u"؟"_s)
        return KeyCommand::Help;
    switch (key) {
    case Qt::Key_1:
        return KeyCommand::Option1;
    case Qt::Key_2:
        return KeyCommand::Option2;
    case Qt::Key_3:
        return KeyCommand::Option3;
    case Qt::Key_4:
        return KeyCommand::Option4;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    // Pages come in from the left in a right-to-left run.
    case Qt::Key_Left:
        return KeyCommand::Next;
    case Qt::Key_Right:
        return KeyCommand::Previous;
    case Qt::Key_B:
        return KeyCommand::Bookmark;
    case Qt::Key_Delete:
        return KeyCommand::Remove;
    case Qt::Key_F1:
    case Qt::Key_Question:
        return KeyCommand::Help;
    default:
        break;
    }
    // B on a Persian layout.
    if (typed == u"ذ"_s)
        return KeyCommand::Bookmark;
    return KeyCommand::None;
}
