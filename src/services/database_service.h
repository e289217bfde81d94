#pragma once

#include "modules/account/user.h"

#include <QCoroTask>

// What the client remembers between runs: the sign-in token, the signed-in user with every
// preference, and how often the intro was shown. Getters are synchronous and fall back to
// fixed defaults while the store is not open; writers do nothing then. A writer returns false
// when its change could not be kept on disk (it still holds for this run), so that whoever
// promised the user something can say so.
//
// The token lives in the desktop's keyring where a Secret Service runs, and in the owner-only
// store otherwise; either way it belongs to the service origin it was issued by. A start against
// another origin than the stored token's signs out.
namespace database_service {

inline constexpr QLatin1StringView kAppBox{"bApp10"};
inline constexpr QLatin1StringView kTokenKey{"uTgnm"};
inline constexpr QLatin1StringView kTokenOriginKey{"uTgnmOrigin"};
inline constexpr QLatin1StringView kUserKey{"lcSettings2"};
inline constexpr QLatin1StringView kOpenCountKey{"appOpenCount"};

// The data directory: the platform's application data location for this program.
QString dataDirectory();

// The origin of the service address ("https://host:443"), which tokens are bound to. Set before
// checkDatabaseExists().
void setServiceOrigin(const QString &origin);
const QString &serviceOrigin();

// Opens the store in dataDirectory(), registers the record adapters and opens the main box.
// Throws only when there is no data directory to name. Where the token is kept is settled after
// it returns, without holding up the first frame: see tokenSettled().
QCoro::Task<> checkDatabaseExists();
// Forgets the open box (the store stays initialised). Lets tests start over.
void closeDatabase();
// Ends when the token has been read from wherever it is kept (at once when it is settled).
QCoro::Task<> tokenSettled();
// True while the token is kept in the keyring (else in the store).
bool tokenInKeyring();
// False when the store could only be opened in memory (a full disk): nothing is kept this run.
bool isStoreWritable();

QString getUserToken();
bool setUserToken(const QString &token);
User getLocaleUser();
bool putLocaleUser(const User &user);
Settings getUserSettings();
bool isDarkMode();
QString getAlgorithmType();
Algorithm getAlgorithm();
int getTestTimer();
bool getTestRandom();
int getAppOpenCount();
bool addAppOpenCount();
// Removes every key of the main box and the token from the keyring; false when some of it
// could not be removed on disk.
QCoro::Task<bool> clearApp();
QCoro::Task<bool> removeUserData();

} // namespace database_service
