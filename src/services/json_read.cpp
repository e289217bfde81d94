#include "services/json_read.h"

#include "services/app_exception.h"

#include <QJsonDocument>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace json_read {

namespace {

QLatin1StringView typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null"_L1;
    case QJsonValue::Bool: return "boolean"_L1;
    case QJsonValue::Double: return "number"_L1;
    case QJsonValue::String: return "text"_L1;
    case QJsonValue::Array: return "list"_L1;
    case QJsonValue::Object: return "object"_L1;
    case QJsonValue::Undefined: break;
    }
    return "nothing"_L1;
}

[[noreturn]] void fail(QLatin1StringView key, QLatin1StringView expected, const QJsonValue &value)
{
    throw TypeError(u"\""_s + key + u"\": expected "_s + expected + u", got "_s + typeName(value));
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

QString requireString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        fail(key, "text"_L1, value);
    return value.toString();
}

std::optional<QString> optString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return requireString(object, key);
}

int requireInt(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!isInteger(value))
        fail(key, "integer"_L1, value);
    return int(value.toInteger());
}

std::optional<int> optInt(const QJsonObject &object, QLatin1StringView key)
{
    if (isAbsent(object.value(key)))
        return std::nullopt;
    return requireInt(object, key);
}

double requireReal(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        fail(key, "number"_L1, value);
    return value.toDouble();
}

std::optional<double> optReal(const QJsonObject &object, QLatin1StringView key)
{
    if (isAbsent(object.value(key)))
        return std::nullopt;
    return requireReal(object, key);
}

bool requireBool(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        fail(key, "boolean"_L1, value);
    return value.toBool();
}

std::optional<bool> optBool(const QJsonObject &object, QLatin1StringView key)
{
    if (isAbsent(object.value(key)))
        return std::nullopt;
    return requireBool(object, key);
}

QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        fail(key, "object"_L1, value);
    return value.toObject();
}

std::optional<QJsonObject> optObject(const QJsonObject &object, QLatin1StringView key)
{
    if (isAbsent(object.value(key)))
        return std::nullopt;
    return requireObject(object, key);
}

QJsonArray requireArray(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        fail(key, "list"_L1, value);
    return value.toArray();
}

QJsonObject asObject(const QJsonValue &value, QLatin1StringView what)
{
    if (!value.isObject())
        fail(what, "object"_L1, value);
    return value.toObject();
}

namespace {

// Just enough of a JSON scanner to walk over values and read keys without building a document.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    bool atEnd() { skipSpace(); return m_pos >= m_text.size(); }
    bool take(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    char peek()
    {
        skipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    std::optional<QString> string()
    {
        skipSpace();
        const qsizetype start = m_pos;
        if (!skipString())
            return std::nullopt;
        // Let the real parser decode escapes.
        const QByteArray wrapped = '[' + m_text.sliced(start, m_pos - start).toByteArray() + ']';
        return QJsonDocument::fromJson(wrapped).array().at(0).toString();
    }

    bool skipValue()
    {
        switch (peek()) {
        case '"':
            return skipString();
        case '{':
        case '[': {
            const char close = m_text[m_pos] == '{' ? '}' : ']';
            const bool isObject = close == '}';
            ++m_pos;
            if (take(close))
                return true;
            do {
                if (isObject && (!skipString() || !take(':')))
                    return false;
                if (!skipValue())
                    return false;
            } while (take(','));
            return take(close);
        }
        default: {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !QByteArrayView(",}] \t\r\n").contains(m_text[m_pos]))
                ++m_pos;
            return m_pos > start;
        }
        }
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && QByteArrayView(" \t\r\n").contains(m_text[m_pos]))
            ++m_pos;
    }
    bool skipString()
    {
        if (peek() != '"')
            return false;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            if (m_text[m_pos] == '\\')
                ++m_pos;
            else if (m_text[m_pos] == '"') {
                ++m_pos;
                return true;
            }
        }
        return false;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

} // namespace

QStringList memberKeysInOrder(QByteArrayView json, QLatin1StringView member)
{
    Scanner scanner(json);
    if (!scanner.take('{') || scanner.take('}'))
        return {};
    do {
        const std::optional<QString> key = scanner.string();
        if (!key || !scanner.take(':'))
            return {};
        if (*key == member && scanner.peek() == '{') {
            QStringList keys;
            scanner.take('{');
            if (scanner.take('}'))
                return keys;
            do {
                const std::optional<QString> inner = scanner.string();
                if (!inner || !scanner.take(':') || !scanner.skipValue())
                    return keys;
                keys << *inner;
            } while (scanner.take(','));
            return keys;
        }
        if (!scanner.skipValue())
            return {};
    } while (scanner.take(','));
    return {};
}

} // namespace json_read
