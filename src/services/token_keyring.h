#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The sign-in token in the desktop's keyring (the freedesktop Secret Service, through QtKeychain),
// one entry per service origin. Nothing here starts a keyring: available() asks whether one runs
// on the session bus now, and a step that gets no answer within timeout() counts as failed (a
// keyring waiting for its unlock prompt must not hold up the application).
namespace token_keyring {

inline constexpr int kDefaultTimeoutMs = 5000;
void setTimeout(int milliseconds);
int timeout();

// A Secret Service owns its name on the session bus (false without a bus).
QCoro::Task<bool> available();

struct ReadResult
{
    bool ok = false; // the keyring answered: `token` is its entry, empty when it holds none
    QString token;
};
QCoro::Task<ReadResult> read(QString origin);
// True when the keyring took it.
QCoro::Task<bool> write(QString origin, QString token);
// True when the keyring holds no entry for the origin any more.
QCoro::Task<bool> remove(QString origin);

} // namespace token_keyring
