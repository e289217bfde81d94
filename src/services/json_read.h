#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// Typed access to JSON answers. Every reader throws TypeError when a required key is missing or a
// value has the wrong JSON type, so a malformed answer fails the read of the whole record.
namespace json_read {

QString requireString(const QJsonObject &object, QLatin1StringView key);
std::optional<QString> optString(const QJsonObject &object, QLatin1StringView key);
int requireInt(const QJsonObject &object, QLatin1StringView key);
std::optional<int> optInt(const QJsonObject &object, QLatin1StringView key);
// Whole numbers in the 64-bit range (prices, totals, ids), never wrapped or cut. A fraction fails,
// and so does a number beyond the range (the parser keeps it as a double). Numbers are judged as
// parsed: a text with more digits than a double holds counts as the double it becomes, which is
// why −2^63 itself fails: the numbers just below it round to it.
qint64 requireInt64(const QJsonObject &object, QLatin1StringView key);
std::optional<qint64> optInt64(const QJsonObject &object, QLatin1StringView key);
double requireReal(const QJsonObject &object, QLatin1StringView key);
std::optional<double> optReal(const QJsonObject &object, QLatin1StringView key);
bool requireBool(const QJsonObject &object, QLatin1StringView key);
std::optional<bool> optBool(const QJsonObject &object, QLatin1StringView key);
QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonObject> optObject(const QJsonObject &object, QLatin1StringView key);
QJsonArray requireArray(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonArray> optArray(const QJsonObject &object, QLatin1StringView key);
QJsonObject asObject(const QJsonValue &value, QLatin1StringView what);

// Keys of the object under `member` of the top-level object in `json`, in the order they appear
// in the text. Empty when the text is not such an object.
QStringList memberKeysInOrder(QByteArrayView json, QLatin1StringView member);

template <typename T> QJsonValue orNull(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue::Null;
    if constexpr (requires { value->toJson(); })
        return value->toJson();
    else
        return QJsonValue(*value);
}

} // namespace json_read
