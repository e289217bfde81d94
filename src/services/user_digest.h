#pragma once

#include <QCryptographicHash>
#include <QString>

// A user's name is outside input: files kept per user are named by a digest of it, never by it.
inline QString userFileName(const QString &prefix, const QString &username)
{
    const QByteArray digest = QCryptographicHash::hash(username.toUtf8(), QCryptographicHash::Sha256);
    return prefix + QString::fromLatin1(digest.toHex().left(20));
}
