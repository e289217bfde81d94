#pragma once

#include <QByteArray>
#include <QString>

namespace service::credentials {

// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

// A random bearer token (256 bits, base64url) and the digest under which it is stored.
QString newToken();
QString tokenDigest(const QString &token);

// A six-digit one-time code and its salted digest.
QString newNumericCode(int digits = 6);
QString codeDigest(const QString &code, qint64 userId);

// Random url-safe text for order payment keys and the like.
QString randomKey(int bytes = 16);

} // namespace service::credentials
