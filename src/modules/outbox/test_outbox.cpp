#include "modules/outbox/test_outbox.h"

#include "modules/account/user_bloc.h"
#include "modules/favorite/content_favorites.h"
#include "modules/favorite/favorite_repository.h"
#include "modules/note/note_repository.h"
#include "modules/shop/shop_repository.h"
#include "modules/shop/wire_enum.h"
#include "modules/test/test_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/event_bus.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "services/user_digest.h"
#include "ui/toasts.h"

#include <QJsonDocument>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoxVersion = 1;

// An earlier user's box, opened again by name; null when the store cannot open it now.
Box *reopen(const QString &name)
{
    try {
        return LocalStore::instance().openBox(name, kBoxVersion);
    } catch (const std::exception &error) {
        qCWarning(lcTavirel) << "outbox: cannot open an earlier box:" << error.what();
        return nullptr;
    }
}

// Keys are zero-padded sequence numbers, so their text order is the order of the entries.
constexpr int kKeyWidth = 12;

const QString kActionKey = u"action"_s;
const QString kTestKey = u"test"_s;
const QString kCorrectKey = u"correct"_s;
const QString kStateKey = u"state"_s;
const QString kBoxBeforeKey = u"boxBefore"_s;
const QString kFavoriteBeforeKey = u"favoriteBefore"_s;
const QString kAmbiguousKey = u"ambiguous"_s;
const QString kLastBoxKey = u"lastBox"_s;
constexpr int kRewriteMs = 2000;

const QString kNoteKey = u"note"_s;

QString actionText(OutboxEntry::Action action)
{
    switch (action) {
    case OutboxEntry::Action::answer:
        return u"answer"_s;
    case OutboxEntry::Action::remove:
        return u"remove"_s;
    case OutboxEntry::Action::contentFavorite:
        return u"contentFavorite"_s;
    case OutboxEntry::Action::note:
        return u"note"_s;
    case OutboxEntry::Action::favorite:
        break;
    }
    return u"favorite"_s;
}

bool onQuestion(OutboxEntry::Action action)
{
    return action == OutboxEntry::Action::answer || action == OutboxEntry::Action::remove ||
           action == OutboxEntry::Action::favorite;
}

QString boxName(const QString &username)
{
    return userFileName(u"outbox-"_s, username);
}

QCoro::Task<> deliver(OutboxEntry entry)
{
    Test test;
    test.id = entry.testId;
    switch (entry.action) {
    case OutboxEntry::Action::answer:
        co_await test_repository::updateTest(test, entry.correct, entry.state);
        break;
    case OutboxEntry::Action::remove:
        co_await test_repository::removeTest(test, entry.state);
        break;
    case OutboxEntry::Action::favorite:
        co_await favorite_repository::toggleTestFavorite(test);
        break;
    case OutboxEntry::Action::contentFavorite: {
        Content content;
        content.id = entry.testId;
        content.favorite = entry.favoriteBefore;
        co_await favorite_repository::toggleFavorite(content);
        break;
    }
    case OutboxEntry::Action::note:
        co_await note_repository::sendContentNote(entry.testId, entry.note);
        break;
    }
}

QString encoded(const OutboxEntry &entry)
{
    return QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<OutboxEntry> decoded(const Box *box, const QString &key)
{
    return OutboxEntry::fromJson(QJsonDocument::fromJson(box->get(key).toString().toUtf8()).object());
}

// What a failed send or read means for the entry.
enum class Failure { notSent, later, ambiguous, refused, signedOut };

struct Verdict
{
    Failure failure = Failure::ambiguous;
    int waitMs = 0;
    QString text;
};

// Sorts the failure of a send or a read.
Verdict classify(const std::exception_ptr &failure)
{
    Verdict verdict;
    try {
        std::rethrow_exception(failure);
    } catch (const UnauthorisedException &) {
        verdict.failure = Failure::signedOut;
    } catch (const FetchDataException &error) {
        verdict.text = error.toString();
        verdict.waitMs = error.retryAfterMs();
        const int status = error.statusCode();
        if (error.delivery() == Delivery::notSent)
            verdict.failure = Failure::notSent;
        else if (error.delivery() == Delivery::refused)
            verdict.failure = Failure::later;
        else if (status >= 400 && status < 500)
            verdict.failure = Failure::refused; // the service read it and said no
        else
            verdict.failure = Failure::ambiguous; // a lost or unusable answer, another 2xx, a 3xx, a 5xx
    } catch (const AppException &error) {
        verdict.failure = Failure::refused;
        verdict.text = error.toString();
    } catch (const std::exception &error) {
        // An answer that does not read as the endpoint's: perhaps not the service's at all.
        qCWarning(lcTavirel) << "outbox: unreadable answer:" << error.what();
        verdict.failure = Failure::ambiguous;
    }
    return verdict;
}

QCoro::Task<std::optional<Verdict>> attempt(OutboxEntry entry)
{
    std::exception_ptr failure;
    try {
        co_await deliver(entry);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? std::optional(classify(failure)) : std::nullopt;
}

struct ReadBack
{
    std::optional<Verdict> verdict;
    bool shown = false;
    qint64 box = 0; // the question's box, for questions
};

// Asks the service what it holds of the entry's question or content item: whether the entry's
// effect is there.
QCoro::Task<ReadBack> readBack(OutboxEntry entry)
{
    ReadBack result;
    std::exception_ptr failure;
    try {
        if (entry.action == OutboxEntry::Action::contentFavorite) {
            const Content content = co_await shop_repository::getContent(QString::number(entry.testId));
            result.shown = content.favorite.value_or(false) == !entry.favoriteBefore;
        } else {
            const TestDetails now = co_await test_repository::getTest(QString::number(entry.testId));
            result.shown = TestOutbox::effectShown(entry, now);
            result.box = now.groupId;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        result.verdict = classify(failure);
    co_return result;
}

// Sending these again changes nothing the first send did not: a removal leaves the question
// removed, a note sets the same text.
bool idempotent(OutboxEntry::Action action)
{
    return action == OutboxEntry::Action::remove || action == OutboxEntry::Action::note;
}

} // namespace

QJsonObject OutboxEntry::toJson() const
{
    QJsonObject json{{kActionKey, actionText(action)}, {kTestKey, testId}};
    if (action == Action::answer)
        json.insert(kCorrectKey, correct);
    if (holdsQuestion())
        json.insert(kStateKey, wire_enum::wireText(state));
    if (action == Action::note && note)
        json.insert(kNoteKey, *note);
    if (boxBefore > 0)
        json.insert(kBoxBeforeKey, boxBefore);
    json.insert(kFavoriteBeforeKey, favoriteBefore);
    if (lastBox > 0)
        json.insert(kLastBoxKey, lastBox);
    if (ambiguous)
        json.insert(kAmbiguousKey, true);
    return json;
}

// Whether the service shows what the entry asked for.
//
// A bookmark says so exactly: its flag is what the tap asked for, or it is not. A removal is not
// visible in the question, but removing is idempotent (a second removal leaves the question
// removed): it is simply sent again. An answer is judged by the box: a right answer in an advancing
// source (spaced repetition, plan) moves the question up from where it was, a wrong one sends it
// back to box 1.
//
// The service cannot tell when the box cannot show the answer: a wrong answer to a question already
// in box 1, a right answer in the last box (it stays there, finished), an answer in a browsing
// source (bookmarks, topic, legal text: boxes do not move), or an entry that does not know its box.
// These count as delivered, and are not sent again, because:
//  - An ambiguous failure is, far more often than not, a lost answer to a request the service got:
//    the request is small and was written in full, and a proxy's 502/504 or a cut reply comes
//    after the service acted.
//  - If it was lost after all, the question's schedule is the same either way: a wrong answer in
//    box 1 leaves it in box 1 and due, a right answer in the last box leaves it due until answered
//    again, a browsing answer moves nothing. The student meets the question again and the answer is
//    then recorded. A second copy of a recorded answer, by contrast, can never be taken back and
//    counts twice in every statistic.
bool TestOutbox::effectShown(const OutboxEntry &entry, const TestDetails &now)
{
    switch (entry.action) {
    case OutboxEntry::Action::favorite:
        return now.isFavorite() == !entry.favoriteBefore;
    case OutboxEntry::Action::remove:
    case OutboxEntry::Action::contentFavorite:
    case OutboxEntry::Action::note:
        return false;
    case OutboxEntry::Action::answer:
        break;
    }
    const bool advancing = entry.state == TestState::leitner || entry.state == TestState::plan;
    if (!advancing || entry.boxBefore <= 0)
        return true; // cannot tell
    // The box moved (up for a right answer, down for a wrong one; another device's answer in
    // between counts as moved too), or it could not move.
    if (now.groupId != entry.boxBefore)
        return true;
    if (entry.correct)
        return entry.lastBox > 0 && entry.boxBefore >= entry.lastBox;
    return entry.boxBefore <= 1;
}

std::optional<OutboxEntry> OutboxEntry::fromJson(const QJsonObject &json)
{
    OutboxEntry entry;
    const QString action = json.value(kActionKey).toString();
    if (action == actionText(Action::answer))
        entry.action = Action::answer;
    else if (action == actionText(Action::remove))
        entry.action = Action::remove;
    else if (action == actionText(Action::favorite))
        entry.action = Action::favorite;
    else if (action == actionText(Action::contentFavorite))
        entry.action = Action::contentFavorite;
    else if (action == actionText(Action::note))
        entry.action = Action::note;
    else
        return std::nullopt;
    entry.testId = json.value(kTestKey).toInteger();
    if (entry.testId <= 0)
        return std::nullopt;
    entry.correct = json.value(kCorrectKey).toBool();
    if (entry.action == Action::note && json.value(kNoteKey).isString())
        entry.note = json.value(kNoteKey).toString();
    if (entry.holdsQuestion()) {
        const auto state = wire_enum::fromWire<TestState>(json.value(kStateKey).toString());
        if (!state)
            return std::nullopt;
        entry.state = *state;
    }
    entry.boxBefore = std::max<qint64>(0, json.value(kBoxBeforeKey).toInteger());
    entry.favoriteBefore = json.value(kFavoriteBeforeKey).toBool();
    entry.lastBox = std::max(0, json.value(kLastBoxKey).toInt());
    entry.ambiguous = json.value(kAmbiguousKey).toBool();
    return entry;
}

TestOutbox::TestOutbox(QObject *parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { startDetached(pump(), "outbox"); });
    m_rewrite.setInterval(kRewriteMs);
    connect(&m_rewrite, &QTimer::timeout, this, &TestOutbox::writeBack);
    // Any answer from the service means it can be reached again: no need to wait out the pause.
    // The outbox's own requests do not count: a read that succeeds, or a 200 that is not the
    // endpoint's answer, would otherwise end the pause it is about to start, again and again.
    eventBus().subscribe<ServiceReachedEvent>(this, [this] {
        if (m_retry.isActive() && !m_waitAsked && !m_sending && !m_ownAnswer)
            sendNow();
    });
    // Signing in (again) starts sending that user's entries; signing out stops.
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this,
            [this](const UserState &state) { setUser(state.user.username); });
    setUser(UserBloc::instance().state().user.username);
}

TestOutbox &TestOutbox::instance()
{
    static TestOutbox *outbox = new TestOutbox(nullptr);
    return *outbox;
}

TestOutbox *TestOutbox::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership of the object and delete it, while C++ code
    // still uses the same instance.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void TestOutbox::setUser(const QString &username)
{
    const bool same = username == m_username;
    if (same && !m_held)
        return;
    m_username = username;
    m_held = false;
    if (!same) {
        writeBack(); // the last chance for the previous user's unwritten entries
        m_unwritten.clear();
        m_unremoved.clear();
        m_rewrite.stop();
        m_retry.stop();
        m_waitAsked = false;
        m_retryMs = kFirstRetryMs;
        m_box = username.isEmpty() ? nullptr : LocalStore::instance().openBox(boxName(username), kBoxVersion);
        const QStringList keys = orderedKeys();
        m_nextSequence = keys.isEmpty() ? 1 : keys.last().toLongLong() + 1;
        emit pendingChanged();
    }
    sendNow();
}

void TestOutbox::write(Box *box, const QString &key, const OutboxEntry &entry)
{
    const bool current = box == m_box;
    if (box->put(key, encoded(entry))) {
        if (current && m_unwritten.remove(key))
            emit pendingChanged();
        return;
    }
    if (!current)
        return;
    const bool first = m_unwritten.isEmpty();
    m_unwritten.insert(key);
    m_rewrite.start();
    emit pendingChanged();
    if (first)
        toast::showToastFail(
            u"پاسخ ذخیره نشد: فضای دیسک را بررسی کنید. تا وقتی برنامه باز است ارسال می شود"_s);
}

void TestOutbox::erase(Box *box, const QString &key)
{
    const bool current = box == m_box;
    if (current)
        m_unwritten.remove(key);
    if (!box->remove(key) && current) {
        // Still in the file: a restart would find it again.
        m_unremoved.insert(key);
        m_rewrite.start();
    }
}

void TestOutbox::writeBack()
{
    if (!m_box) {
        m_rewrite.stop();
        return;
    }
    const QSet<QString> unwritten = m_unwritten;
    for (const QString &key : unwritten) {
        if (!m_box->contains(key)) {
            m_unwritten.remove(key);
            continue;
        }
        if (m_box->put(key, m_box->get(key)))
            m_unwritten.remove(key);
    }
    const QSet<QString> unremoved = m_unremoved;
    for (const QString &key : unremoved)
        if (m_box->contains(key) || m_box->remove(key))
            m_unremoved.remove(key);
    if (m_unwritten.isEmpty() && m_unremoved.isEmpty())
        m_rewrite.stop();
    if (unwritten.size() != m_unwritten.size())
        emit pendingChanged();
}

bool TestOutbox::add(const OutboxEntry &entry)
{
    if (!m_box || entry.testId <= 0)
        return false;
    OutboxEntry kept = entry;
    kept.ambiguous = false;
    if (kept.action == OutboxEntry::Action::answer && kept.lastBox <= 0)
        kept.lastBox = UserBloc::instance().state().getAlgorithm().groups;
    const QString key = QString::number(m_nextSequence++).rightJustified(kKeyWidth, u'0');
    write(m_box, key, kept);
    emit pendingChanged();
    if (!m_retry.isActive())
        sendNow();
    return true;
}

QStringList TestOutbox::orderedKeys() const
{
    QStringList keys = m_box ? m_box->keys() : QStringList();
    std::sort(keys.begin(), keys.end());
    return keys;
}

int TestOutbox::pending() const
{
    // Counts keys without parsing them, so an unreadable entry is included here although entries()
    // skips it.
    return m_box ? int(m_box->keys().size()) : 0;
}

QString TestOutbox::pendingText() const
{
    const int count = pending();
    if (count <= 0)
        return {};
    const int notWritten = std::min(count, unwritten());
    if (notWritten == 0)
        return QString::number(count) + u" پاسخ در صف ارسال"_s;
    // Only what the file holds is claimed queued: the rest goes as long as the app stays open.
    return QString::number(count) + u" پاسخ در انتظار ارسال، "_s + QString::number(notWritten) +
           u" پاسخ ذخیره نشده"_s;
}

QList<OutboxEntry> TestOutbox::entries() const
{
    QList<OutboxEntry> list;
    for (const QString &key : orderedKeys()) {
        if (const auto entry = decoded(m_box, key))
            list.append(*entry);
    }
    return list;
}

QSet<qint64> TestOutbox::waitingTestIds() const
{
    QSet<qint64> ids;
    for (const OutboxEntry &entry : entries())
        if (entry.holdsQuestion())
            ids.insert(entry.testId);
    return ids;
}

void TestOutbox::markOwnAnswer()
{
    // The news of this answer is still queued; it is delivered before this reset.
    m_ownAnswer = true;
    QMetaObject::invokeMethod(
        this, [this] { m_ownAnswer = false; }, Qt::QueuedConnection);
}

void TestOutbox::sendNow()
{
    m_retry.stop();
    m_waitAsked = false;
    startDetached(pump(), "outbox");
}

QCoro::Task<> TestOutbox::pump()
{
    if (m_sending || m_held)
        co_return;
    m_sending = true;
    QPointer<TestOutbox> self(this);
    writeBack();
    while (m_box) {
        Box *box = m_box;
        const QString name = box->name();
        const QStringList keys = orderedKeys();
        if (keys.isEmpty())
            break;
        const QString &key = keys.first();
        std::optional<OutboxEntry> entry = decoded(box, key);
        Outcome outcome = Outcome::drop;
        std::optional<Verdict> verdict;
        bool resolved = false;
        // Whether the entry itself went out this round (not only the read that resolves it): only
        // then does a failure that left the service untouched say it does not have the entry.
        bool sendAttempted = false;
        if (entry) {
            if (entry->ambiguous && !idempotent(entry->action)) {
                // Perhaps the service has it already: ask before sending it again.
                const ReadBack read = co_await readBack(*entry);
                if (!self)
                    co_return;
                markOwnAnswer();
                verdict = read.verdict;
                if (!verdict && read.shown)
                    resolved = true;
                else if (verdict && verdict->failure == Failure::refused)
                    verdict.reset(); // the service will not show it: the send itself says what it makes of it
            }
            if (!verdict && !resolved && !entry->ambiguous && entry->action == OutboxEntry::Action::answer &&
                entry->boxBefore <= 0) {
                // Made without the question's box (by an earlier build, say): read it before the
                // first send, so that a lost answer can be told from a delivered one.
                const ReadBack read = co_await readBack(*entry);
                if (!self)
                    co_return;
                markOwnAnswer();
                if (read.verdict && read.verdict->failure != Failure::refused)
                    verdict = read.verdict;
                else if (read.box > 0 && m_box == box) {
                    entry->boxBefore = read.box;
                    write(box, key, *entry);
                }
            }
            if (!verdict && !resolved) {
                // Marked before it leaves: an end of the app while it is out leaves it to be
                // resolved at the next start, never sent blindly again.
                entry->ambiguous = true;
                if (m_box == box)
                    write(box, key, *entry);
                sendAttempted = true;
                verdict = co_await attempt(*entry);
                if (!self)
                    co_return;
                markOwnAnswer();
            }
            if (!verdict)
                outcome = Outcome::sent;
            else if (verdict->failure == Failure::signedOut)
                outcome = Outcome::hold;
            else if (verdict->failure == Failure::refused)
                outcome = Outcome::drop;
            else
                outcome = Outcome::retry;
        } else {
            qCWarning(lcTavirel) << "outbox: dropped an entry this build cannot read";
        }
        // The box is found again by its name: the user (or the whole store) may have changed while
        // the entry was out, and the pointer taken before may be gone.
        const bool stillCurrent = m_box && m_box->name() == name;
        box = stillCurrent ? m_box : reopen(name);
        if (outcome == Outcome::hold) {
            // A refused sign-in is refused before anything is done: nothing to resolve later.
            if (sendAttempted && box && box->contains(key)) {
                entry->ambiguous = false;
                write(box, key, *entry);
            }
            m_held = true; // until the same user signs in again
            break;
        }
        if (outcome == Outcome::retry) {
            // Certainly not received (or turned away unread): it goes again as it is.
            if (sendAttempted && box &&
                (verdict->failure == Failure::notSent || verdict->failure == Failure::later)) {
                entry->ambiguous = false;
                if (box->contains(key))
                    write(box, key, *entry);
            }
            if (stillCurrent) {
                m_waitAsked = verdict->waitMs > 0;
                m_retry.start(std::max(m_retryMs, verdict->waitMs));
                m_retryMs = std::min(m_retryMs * 2, kLastRetryMs);
            }
            break;
        }
        if (box)
            erase(box, key);
        if (stillCurrent) {
            m_retryMs = kFirstRetryMs;
            emit pendingChanged();
        }
        if (outcome == Outcome::sent && entry) {
            if (resolved && onQuestion(entry->action))
                eventBus().post<TestUpdatedEvent>();
            else if (resolved)
                eventBus().post<FavoriteUpdatedEvent>();
            emit sent(*entry);
        } else {
            if (verdict && !verdict->text.isEmpty())
                toast::showToastFail(verdict->text);
            if (entry)
                emit refused(*entry);
        }
    }
    m_sending = false;
}
