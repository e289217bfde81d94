#pragma once

#include "modules/account/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

// The account endpoints. Each is one request through the service client; failures (service
// errors, malformed answers) pass up unchanged.
//
// Mobile numbers are sent in their phone form (Latin digits, with a leading "0" added when
// missing); passwords, codes and other typed numbers in their digit form (Latin digits).
namespace auth_repository {

// Signs in. The access token is stored as soon as the answer arrives, before "user" is read.
QCoro::Task<User> login(QString username, QString password);

// Creates an account and signs in, storing the token like login(). ("register" is a C++
// keyword, hence the name.)
QCoro::Task<User> registerUser(QString name, QString lastName, QString username, QString password);

// Asks for a one-time code for the number; returns the service's message.
QCoro::Task<QString> recovery(QString username);

// Sets a new password with the one-time code; returns whether the service accepted it.
QCoro::Task<bool> recoveryConfirm(QString username, QString code, QString password);

// Signs out: empties the local store first, then tells the service with the old token. The
// request is not awaited and its outcome is ignored, so this never fails because of the service.
// False when the emptied store could not be kept on disk (the sign-out holds for this run).
QCoro::Task<bool> logout();

// Waits until the stored token is known (the keyring answers at start), then asks.
QCoro::Task<User> getUser();

// Saves the user (with its settings) on the service and returns the service's copy. Question
// lists are told to reload once the service has accepted it.
QCoro::Task<User> updateUser(User user);

// The packages the user owns, as the service describes them.
QCoro::Task<QList<QJsonObject>> getUserPackages();

// The forms numbers are sent in.
QString phoneForm(const QString &number);
QString digitForm(const QString &text);

} // namespace auth_repository
