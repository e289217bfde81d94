#include "modules/account/auth_repository.h"

#include "helpers/common_helper.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/event_bus.h"
#include "services/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using common_helper::changeDigit;

namespace auth_repository {

QString phoneForm(const QString &number)
{
    // Digits are made Latin first, so that a number typed as "۰۹…" is recognised as already
    // beginning with its zero.
    const QString latin = changeDigit(number);
    return latin.startsWith(u'0') ? latin : u'0' + latin;
}

QString digitForm(const QString &text)
{
    return changeDigit(text);
}

namespace {

QJsonObject answerObject(const ApiResponse &response)
{
    return json_read::asObject(response.data, "answer"_L1);
}

// Stores the token of a sign-in answer, then reads its user: a malformed user must not lose a
// token the service has already issued.
User signedInUser(const ApiResponse &response)
{
    const QJsonObject answer = answerObject(response);
    database_service::setUserToken(json_read::requireString(answer, "accessToken"_L1));
    return User::fromJson(json_read::requireObject(answer, "user"_L1));
}

// The request bodies are built outside the coroutines: g++ 12 rejects braced initialisers with
// string literals in a co_await expression ("array used as initializer").
QJsonObject loginBody(const QString &username, const QString &password)
{
    return {{"username"_L1, phoneForm(username)}, {"password"_L1, digitForm(password)}};
}

QJsonObject registerBody(const QString &name, const QString &lastName, const QString &username,
                         const QString &password)
{
    return {{"name"_L1, digitForm(name)},
            {"lastName"_L1, digitForm(lastName)},
            {"username"_L1, phoneForm(username)},
            {"password"_L1, digitForm(password)}};
}

QJsonObject recoveryBody(const QString &username)
{
    return {{"username"_L1, digitForm(username)}};
}

QJsonObject recoveryConfirmBody(const QString &username, const QString &code, const QString &password)
{
    return {{"username"_L1, digitForm(username)},
            {"code"_L1, digitForm(code)},
            {"password"_L1, digitForm(password)}};
}

QJsonObject updateUserBody(const User &user)
{
    QJsonObject body = user.toJson();
    body.insert("username"_L1, digitForm(user.username));
    return body;
}

User dataUser(const ApiResponse &response)
{
    return User::fromJson(json_read::requireObject(answerObject(response), "data"_L1));
}

} // namespace

QCoro::Task<User> login(QString username, QString password)
{
    const ApiResponse response = co_await apiPost(u"auth/login"_s, loginBody(username, password));
    co_return signedInUser(response);
}

QCoro::Task<User> registerUser(QString name, QString lastName, QString username, QString password)
{
    const ApiResponse response =
        co_await apiPost(u"auth/register"_s, registerBody(name, lastName, username, password));
    co_return signedInUser(response);
}

QCoro::Task<QString> recovery(QString username)
{
    const ApiResponse response = co_await apiPost(u"auth/recovery"_s, recoveryBody(username));
    co_return json_read::requireString(answerObject(response), "message"_L1);
}

QCoro::Task<bool> recoveryConfirm(QString username, QString code, QString password)
{
    const ApiResponse response =
        co_await apiPost(u"auth/recovery/confirm"_s, recoveryConfirmBody(username, code, password));
    co_return json_read::requireBool(answerObject(response), "status"_L1);
}

QCoro::Task<bool> logout()
{
    const QString token = database_service::getUserToken();
    const bool kept = co_await database_service::removeUserData();
    // The store holds no token any more, so the request carries the old one explicitly. Nobody
    // waits for it: the local sign-out is already complete.
    startDetached(apiGet(u"auth/logout"_s, {}, token), "sign-out request");
    co_return kept;
}

QCoro::Task<User> getUser()
{
    co_await database_service::tokenSettled();
    // Without a token the service can only refuse; asking would cost a round trip for nothing.
    if (database_service::getUserToken().isEmpty())
        throw UnauthorisedException(QJsonObject{{"message"_L1, u"Unauthenticated."_s}});
    const ApiResponse response = co_await apiGet(u"auth/user"_s);
    co_return dataUser(response);
}

QCoro::Task<User> updateUser(User user)
{
    const ApiResponse response = co_await apiPost(u"auth/user"_s, updateUserBody(user));
    // The service has accepted the new settings: question lists reload with them.
    eventBus().post<TestUpdatedEvent>();
    co_return dataUser(response);
}

QCoro::Task<QList<QJsonObject>> getUserPackages()
{
    const ApiResponse response = co_await apiGet(u"auth/products"_s);
    const QJsonArray items = json_read::requireArray(answerObject(response), "data"_L1);
    QList<QJsonObject> packages;
    packages.reserve(items.size());
    for (const QJsonValue item : items)
        packages.append(json_read::asObject(item, "package"_L1));
    co_return packages;
}

} // namespace auth_repository
