#include "services/database_service.h"

#include "modules/account/user_adapters.h"
#include "modules/config/app_config.h"
#include "services/detached_task.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "services/token_keyring.h"

#include <QCoroSignal>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace database_service {

namespace {

// Tells whoever waits in tokenSettled() that the token is known.
class SettleGate : public QObject
{
    Q_OBJECT
public:
    bool settling = false;
    void open()
    {
        settling = false;
        emit settled();
    }
signals:
    void settled();
};

SettleGate &gate()
{
    static auto *gate = new SettleGate; // lives as long as the process
    return *gate;
}

Box *g_box = nullptr;
QString g_origin;
// The token of this run, wherever it is kept; the store and the keyring follow it.
QString g_token;
bool g_keyring = false;
// Grows with every change of the token, and with every opening of the store: work on the token
// that started before checks it and gives way.
quint64 g_generation = 0;
quint64 g_session = 0; // grows with every opening and closing of the store

// The value under `key` when it has the type the key holds; anything else is dropped, so that
// one damaged value never stops the application.
QVariant typedValue(QLatin1StringView key, std::initializer_list<QMetaType> types)
{
    if (!g_box || !g_box->contains(key))
        return {};
    QVariant value = g_box->get(key);
    for (const QMetaType type : types) {
        if (value.metaType() == type)
            return value;
    }
    qCCritical(lcTavirel) << "store: dropped the value under" << key << "of the wrong type"
                          << value.typeName();
    g_box->remove(key);
    return {};
}

QString storedText(QLatin1StringView key)
{
    return typedValue(key, {QMetaType::fromType<QString>()}).toString();
}

void finishSettling()
{
    if (gate().settling)
        gate().open();
}

// Keeps the token in the keyring; should it refuse, in the store after all.
QCoro::Task<> keepInKeyring(quint64 generation, QString origin, QString token)
{
    const bool kept = co_await token_keyring::write(origin, token);
    if (generation != g_generation || !g_box)
        co_return;
    if (kept) {
        if (g_box->contains(kTokenKey))
            g_box->remove(kTokenKey);
        co_return;
    }
    qCCritical(lcTavirel) << "store: the keyring refused the token; it is kept in the store";
    g_keyring = false;
    g_box->put(kTokenKey, token);
}

// Where the token is kept is known only once the keyring has answered (or was found absent).
QCoro::Task<> settleToken(quint64 session, QStringList staleOrigins)
{
    const quint64 generation = g_generation;
    const bool keyring = co_await token_keyring::available();
    if (session != g_session)
        co_return; // the store was closed meanwhile, which ended this settling
    if (keyring) {
        bool answered = true;
        for (const QString &origin : staleOrigins)
            co_await token_keyring::remove(origin);
        if (session != g_session)
            co_return;
        if (staleOrigins.isEmpty() && g_token.isEmpty()) {
            const token_keyring::ReadResult read = co_await token_keyring::read(g_origin);
            if (session != g_session)
                co_return;
            answered = read.ok;
            // A sign-in or sign-out meanwhile has the last word.
            if (read.ok && generation == g_generation)
                g_token = read.token;
        }
        if (g_box && answered) {
            g_keyring = true;
            // A token kept in the store (by an earlier build, or while there was no keyring)
            // moves to the keyring.
            const QString stored = storedText(kTokenKey);
            if (!stored.isEmpty() && stored == g_token)
                co_await keepInKeyring(g_generation, g_origin, stored);
            if (session != g_session)
                co_return;
        }
    }
    finishSettling();
}

} // namespace

QString dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setServiceOrigin(const QString &origin)
{
    g_origin = origin;
}

const QString &serviceOrigin()
{
    return g_origin;
}

QCoro::Task<> checkDatabaseExists()
{
    LocalStore &store = LocalStore::instance();
    store.init(dataDirectory());
    store.registerAdapter(std::make_unique<SettingsAdapter>());
    store.registerAdapter(std::make_unique<AlgorithmAdapter>());
    store.registerAdapter(std::make_unique<UserAdapter>());
    g_box = store.openBox(kAppBox);
    ++g_generation;
    ++g_session;
    g_keyring = false;
    g_token = storedText(kTokenKey);

    // A token belongs to the service that issued it: against another one, this start signs out.
    QStringList staleOrigins;
    const QString tokenOrigin = storedText(kTokenOriginKey);
    if (!tokenOrigin.isEmpty() && tokenOrigin != g_origin) {
        qCCritical(lcTavirel) << "store: the service address changed since the sign-in; signed out";
        g_box->clear();
        g_token.clear();
        staleOrigins = {tokenOrigin, g_origin};
    } else if (tokenOrigin.isEmpty() && !g_token.isEmpty()) {
        g_box->put(kTokenOriginKey, g_origin); // kept by a build that did not record it
    }

    finishSettling();
    gate().settling = true;
    startDetached(settleToken(g_session, staleOrigins), "settling the token");
    co_return;
}

void closeDatabase()
{
    g_box = nullptr;
    g_token.clear();
    g_keyring = false;
    ++g_generation;
    ++g_session;
    finishSettling();
    LocalStore::instance().reset();
}

QCoro::Task<> tokenSettled()
{
    while (gate().settling)
        co_await qCoro(&gate(), &SettleGate::settled);
}

bool tokenInKeyring()
{
    return g_keyring;
}

bool isStoreWritable()
{
    return g_box && LocalStore::instance().writable();
}

QString getUserToken()
{
    return g_box ? g_token : QString();
}

bool setUserToken(const QString &token)
{
    if (!g_box)
        return false;
    ++g_generation;
    g_token = token;
    bool kept = g_box->put(kTokenOriginKey, g_origin);
    if (g_keyring && !token.isEmpty()) {
        // Not awaited, as store writes are not; the token of this run is in memory already.
        startDetached(keepInKeyring(g_generation, g_origin, token), "token to the keyring");
        return kept;
    }
    return g_box->put(kTokenKey, token) && kept;
}

User getLocaleUser()
{
    const QVariant value = typedValue(kUserKey, {QMetaType::fromType<User>()});
    return value.isValid() ? value.value<User>() : User::initial();
}

bool putLocaleUser(const User &user)
{
    return g_box && g_box->put(kUserKey, QVariant::fromValue(user));
}

Settings getUserSettings()
{
    return getLocaleUser().settings.value_or(Settings::defaults());
}

bool isDarkMode()
{
    return getUserSettings().isDarkMode();
}

QString getAlgorithmType()
{
    // Only the presence of a stored algorithm decides; its contents are not looked at.
    return getUserSettings().algorithm ? u"custom"_s : u"leitner"_s;
}

Algorithm getAlgorithm()
{
    return getUserSettings().algorithm.value_or(app_config::app().algorithm);
}

int getTestTimer()
{
    return getUserSettings().testTimer.value_or(60000);
}

bool getTestRandom()
{
    return getUserSettings().random.value_or(false);
}

int getAppOpenCount()
{
    // Read back from the file as a 64-bit integer, kept in memory as written.
    const QVariant value =
        typedValue(kOpenCountKey, {QMetaType::fromType<qlonglong>(), QMetaType::fromType<int>()});
    return int(value.toLongLong());
}

bool addAppOpenCount()
{
    return g_box && g_box->put(kOpenCountKey, getAppOpenCount() + 1);
}

QCoro::Task<bool> clearApp()
{
    if (!g_box)
        co_return true;
    ++g_generation;
    g_token.clear();
    const QString origin = g_origin;
    bool cleared = g_box->clear();
    // The keyring's copy goes too, whichever place held the token last.
    if (g_keyring || co_await token_keyring::available())
        cleared = co_await token_keyring::remove(origin) && cleared;
    co_return cleared;
}

QCoro::Task<bool> removeUserData()
{
    co_return co_await clearApp();
}

} // namespace database_service

#include "database_service.moc"
