/*
 * Keeps the client's remembered state in one box, reached through the file-wide pointer g_box.
 * checkDatabaseExists() has to run first, because it sets that pointer, and closeDatabase() takes
 * it away again. The preference getters go through getUserSettings(), which reads the stored user
 * record on each call, so a change made with putLocaleUser() shows in the next getter.
 */
#include "services/database_service.h"

#include "modules/account/user_adapters.h"
#include "modules/config/app_config.h"
#include "services/app_exception.h"
#include "services/local_store.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace database_service {

namespace {
Box *g_box = nullptr;
}

QString dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QCoro::Task<> checkDatabaseExists()
{
    LocalStore &store = LocalStore::instance();
    store.init(dataDirectory());
    // Adapters go in before the box is opened: opening decodes every stored entry, and a record
    // without its adapter would make the whole box count as unreadable.
    store.registerAdapter(std::make_unique<SettingsAdapter>());
    store.registerAdapter(std::make_unique<AlgorithmAdapter>());
    store.registerAdapter(std::make_unique<UserAdapter>());
    g_box = store.openBox(kAppBox);
    co_return;
}

void closeDatabase()
{
    // The store owns the box and reset() destroys it, so the pointer is dropped first.
    g_box = nullptr;
    LocalStore::instance().reset();
}

QString getUserToken()
{
    return g_box ? g_box->get(kTokenKey, QString()).toString() : QString();
}

void setUserToken(const QString &token)
{
    if (g_box)
        g_box->put(kTokenKey, token);
}

User getLocaleUser()
{
    if (!g_box || !g_box->contains(kUserKey))
        return User::initial();
    const QVariant value = g_box->get(kUserKey);
    // value<User>() would turn a value of another type into a default user, so a mismatch throws
    // instead.
    if (value.metaType() != QMetaType::fromType<User>())
        throw TypeError(u"stored user: expected User, got "_s + QLatin1StringView(value.typeName()));
    return value.value<User>();
}

void putLocaleUser(const User &user)
{
    if (g_box)
        g_box->put(kUserKey, QVariant::fromValue(user));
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
    // A count put in this run is an int in memory, but after a restart it is decoded as a 64-bit
    // integer; toLongLong() reads both.
    return g_box ? int(g_box->get(kOpenCountKey, 0).toLongLong()) : 0;
}

void addAppOpenCount()
{
    if (g_box)
        g_box->put(kOpenCountKey, getAppOpenCount() + 1);
}

QCoro::Task<> clearApp()
{
    // Empties the whole box: token, user and open count alike.
    if (g_box)
        g_box->clear();
    co_return;
}

QCoro::Task<> removeUserData()
{
    co_await clearApp();
}

} // namespace database_service
