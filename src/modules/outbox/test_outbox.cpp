/*
 * Keeps a user's test actions in a box of their own until the service has taken them, and sends
 * them one at a time, oldest first. add() stores an entry and starts pump(), which delivers the
 * first key, removes it and goes on to the next. A communication failure leaves the entry in place
 * and starts a growing pause; a refused sign-in holds the queue until setUser() is called again.
 * m_sending keeps a second pump() from running beside the first.
 */
#include "modules/outbox/test_outbox.h"

#include "modules/account/user_bloc.h"
#include "modules/favorite/favorite_repository.h"
#include "modules/shop/wire_enum.h"
#include "modules/test/test_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/event_bus.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "ui/toasts.h"

#include <QCryptographicHash>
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

// These names are part of entries already stored: with another spelling, older entries would be
// rejected or misread by fromJson().
const QString kActionKey = u"action"_s;
const QString kTestKey = u"test"_s;
const QString kCorrectKey = u"correct"_s;
const QString kStateKey = u"state"_s;

// fromJson() compares against these same texts, so writing and reading cannot drift apart.
QString actionText(OutboxEntry::Action action)
{
    switch (action) {
    case OutboxEntry::Action::answer:
        return u"answer"_s;
    case OutboxEntry::Action::remove:
        return u"remove"_s;
    case OutboxEntry::Action::favorite:
        break;
    }
    return u"favorite"_s;
}

// The user's name is outside input: the file name only takes a digest of it.
QString boxName(const QString &username)
{
    const QByteArray digest = QCryptographicHash::hash(username.toUtf8(), QCryptographicHash::Sha256);
    // Twenty hex digits are the first ten bytes of the digest. The name depends on nothing but the
    // username, so the next sign-in finds the same box and its unsent entries.
    return u"outbox-"_s + QString::fromLatin1(digest.toHex().left(20));
}

// The entry is taken by value because the coroutine frame must own it across the suspension.
// Failures are not caught here: pump() sorts them by type.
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
    }
}

} // namespace

QJsonObject OutboxEntry::toJson() const
{
    QJsonObject json{{kActionKey, actionText(action)}, {kTestKey, testId}};
    // Only the fields an action uses are written: an answer has both, a removal only the state, a
    // favorite neither.
    if (action == Action::answer)
        json.insert(kCorrectKey, correct);
    if (action != Action::favorite)
        json.insert(kStateKey, wire_enum::wireText(state));
    return json;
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
    else
        return std::nullopt;
    // A missing or non-numeric id reads as 0, so the range check refuses it along with negative
    // ones.
    entry.testId = json.value(kTestKey).toInteger();
    if (entry.testId <= 0)
        return std::nullopt;
    entry.correct = json.value(kCorrectKey).toBool();
    // A favorite is accepted without a state; for the other two actions an unknown state makes the
    // whole entry unreadable.
    if (entry.action != Action::favorite) {
        const auto state = wire_enum::fromWire<TestState>(json.value(kStateKey).toString());
        if (!state)
            return std::nullopt;
        entry.state = *state;
    }
    return entry;
}

TestOutbox::TestOutbox(QObject *parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { startDetached(pump(), "outbox"); });
    // Any answer from the service means it can be reached again: no need to wait out the pause.
    eventBus().subscribe<ServiceReachedEvent>(this, [this] {
        if (m_retry.isActive())
            sendNow();
    });
    // Signing in (again) starts sending that user's entries; signing out stops.
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this,
            [this](const UserState &state) { setUser(state.user.username); });
    // The signal tells only of later changes, so a user who is already signed in is picked up
    // here.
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
    // State changes that keep the username end here, unless the queue is held: then the hold is
    // lifted and sending resumes with the same box and numbering.
    if (same && !m_held)
        return;
    m_username = username;
    m_held = false;
    if (!same) {
        m_retry.stop();
        m_retryMs = kFirstRetryMs;
        m_box = username.isEmpty() ? nullptr : LocalStore::instance().openBox(boxName(username), kBoxVersion);
        const QStringList keys = orderedKeys();
        // Numbering goes on after the highest stored key: with "000000000041" last, the next entry
        // gets 42. An empty box starts at 1.
        m_nextSequence = keys.isEmpty() ? 1 : keys.last().toLongLong() + 1;
        emit pendingChanged();
    }
    sendNow();
}

bool TestOutbox::add(const OutboxEntry &entry)
{
    if (!m_box || entry.testId <= 0)
        return false;
    // 42 becomes "000000000042". Without the padding "10" would sort before "9" and be sent first.
    const QString key = QString::number(m_nextSequence++).rightJustified(kKeyWidth, u'0');
    m_box->put(key, QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact)));
    emit pendingChanged();
    // While a pause is running the new entry just waits in the box, so adding entries does not cut
    // the pause short.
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
    return count > 0 ? QString::number(count) + u" پاسخ در صف ارسال"_s : QString();
}

QList<OutboxEntry> TestOutbox::entries() const
{
    QList<OutboxEntry> list;
    for (const QString &key : orderedKeys()) {
        const auto entry =
            OutboxEntry::fromJson(QJsonDocument::fromJson(m_box->get(key).toString().toUtf8()).object());
        if (entry)
            list.append(*entry);
    }
    return list;
}

QSet<qint64> TestOutbox::waitingTestIds() const
{
    QSet<qint64> ids;
    // Several entries for one test collapse into a single id. Favorites are left out, so a waiting
    // bookmark does not mark its test as waiting.
    for (const OutboxEntry &entry : entries())
        if (entry.action != OutboxEntry::Action::favorite)
            ids.insert(entry.testId);
    return ids;
}

void TestOutbox::sendNow()
{
    m_retry.stop();
    startDetached(pump(), "outbox");
}

QCoro::Task<> TestOutbox::pump()
{
    // A call made while an entry is out returns at once. Nothing is lost by that, because the
    // running loop reads the keys afresh each round and finds whatever was added meanwhile.
    if (m_sending || m_held)
        co_return;
    m_sending = true;
    QPointer<TestOutbox> self(this);
    while (m_box) {
        Box *box = m_box;
        const QString name = box->name();
        const QStringList keys = orderedKeys();
        if (keys.isEmpty())
            break;
        const QString &key = keys.first();
        const auto entry =
            OutboxEntry::fromJson(QJsonDocument::fromJson(box->get(key).toString().toUtf8()).object());
        // Drop is the starting value, so an unreadable entry or a failure that is neither held nor
        // retried is removed and cannot block those behind it.
        Outcome outcome = Outcome::drop;
        QString failure;
        if (entry) {
            try {
                co_await deliver(*entry);
                outcome = Outcome::sent;
            } catch (const UnauthorisedException &) {
                outcome = Outcome::hold;
            } catch (const FetchDataException &error) {
                // Only a failure to communicate keeps the entry for another try; other fetch
                // errors drop it and show their text in a toast.
                outcome = error.isCommunicationFailure() ? Outcome::retry : Outcome::drop;
                failure = error.toString();
            } catch (const AppException &error) {
                failure = error.toString();
            } catch (const std::exception &error) {
                qCWarning(lcTavirel) << "outbox: an entry failed:" << error.what();
            }
        } else {
            qCWarning(lcTavirel) << "outbox: dropped an entry this build cannot read";
        }
        // The outbox may have been destroyed during the await, so this check has to come before
        // any member is touched.
        if (!self)
            co_return;
        // The box is found again by its name: the user (or the whole store) may have changed while
        // the entry was out, and the pointer taken before may be gone.
        const bool stillCurrent = m_box && m_box->name() == name;
        box = stillCurrent ? m_box : reopen(name);
        if (outcome == Outcome::hold) {
            m_held = true; // until the same user signs in again
            break;
        }
        if (outcome == Outcome::retry) {
            if (stillCurrent) {
                // The pause is started with the current length and then doubled for the next
                // failure, up to kLastRetryMs; a finished entry sets it back to kFirstRetryMs.
                m_retry.start(m_retryMs);
                m_retryMs = std::min(m_retryMs * 2, kLastRetryMs);
            }
            break;
        }
        // The entry leaves the box only after its delivery has ended. This applies to an earlier
        // user's box too, or the entry would go out again at that user's next sign-in.
        if (box)
            box->remove(key);
        if (stillCurrent) {
            m_retryMs = kFirstRetryMs;
            emit pendingChanged();
        }
        if (outcome == Outcome::sent && entry)
            emit sent(*entry);
        else if (!failure.isEmpty())
            toast::showToastFail(failure);
    }
    // Reached from every break, so a held or paused queue can be pumped again later.
    m_sending = false;
}
