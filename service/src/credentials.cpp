/*
 * Makes and checks the service's secrets: salted password hashes, random tokens and keys, and
 * numeric codes. Passwords go through slow PBKDF2, while tokens and codes get a single SHA-256
 * digest. Randomness comes from the system generator throughout.
 */
#include "credentials.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace service::credentials {

namespace {

constexpr int kIterations = 60000;
constexpr int kKeyLength = 32;

// The count must be a multiple of 4, because the buffer is filled in 32-bit words and any
// remainder would stay uninitialised.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}

// Comparison whose duration does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Only the lengths can end the comparison early; the loop below visits each byte and collects
    // differences in diff.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// The result holds scheme, iteration count, salt and key, separated by $. Since verifyPassword
// reads the count from there, kIterations can change without invalidating stored hashes; a new
// kKeyLength would make them all fail.
QString hashPassword(const QString &password)
{
    const QByteArray salt = randomBytes(16);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 has no $ in its alphabet, so a well-formed value splits into exactly four parts.
    if (parts.size() != 4 || parts.at(0) != u"pbkdf2-sha256"_s)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Refuses a stored value with a count too low to be worth deriving, and one that is not a
    // number.
    if (!ok || iterations < 1000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    return constantTimeEquals(derive(password, salt, iterations), expected);
}

QString newToken()
{
    // 32 bytes give 43 characters that fit in a URL unescaped.
    return QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenDigest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Built digit by digit as text, so leading zeros survive: 0042 is a possible four-digit code.
QString newNumericCode(int digits)
{
    QString code;
    for (int i = 0; i < digits; ++i)
        code.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return code;
}

QString codeDigest(const QString &code, qint64 userId)
{
    // Mixing in the user id gives the same code a different digest for each user; user 7 with code
    // 1234 hashes "7:1234".
    const QByteArray material = QByteArray::number(userId) + ':' + code.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex());
}

QString randomKey(int bytes)
{
    // Rounds down to the multiple of 4 that randomBytes needs, with a minimum of 4: 30 becomes 28,
    // and 3 becomes 4.
    return QString::fromLatin1(randomBytes(qMax(4, bytes - bytes % 4))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace service::credentials
