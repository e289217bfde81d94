#pragma once

#include "modules/account/user.h"

#include <QCoroTask>

// What the client remembers between runs: the sign-in token, the signed-in user with every
// preference, and how often the intro was shown. Getters are synchronous and fall back to
// fixed defaults while the store is not open; writers do nothing then.
namespace database_service {

inline constexpr QLatin1StringView kAppBox{"bApp10"};
inline constexpr QLatin1StringView kTokenKey{"uTgnm"};
inline constexpr QLatin1StringView kUserKey{"lcSettings2"};
inline constexpr QLatin1StringView kOpenCountKey{"appOpenCount"};

// The data directory: the platform's application data location for this program.
QString dataDirectory();

// Opens the store in dataDirectory(), registers the record adapters and opens the main box.
// Throws when the directory cannot be created or the box cannot be opened at all.
QCoro::Task<> checkDatabaseExists();
// Forgets the open box (the store stays initialised). Lets tests start over.
void closeDatabase();

QString getUserToken();
void setUserToken(const QString &token);
User getLocaleUser();
void putLocaleUser(const User &user);
Settings getUserSettings();
bool isDarkMode();
QString getAlgorithmType();
Algorithm getAlgorithm();
int getTestTimer();
bool getTestRandom();
int getAppOpenCount();
void addAppOpenCount();
QCoro::Task<> clearApp();
QCoro::Task<> removeUserData();

} // namespace database_service
