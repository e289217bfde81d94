/*
 * Turns JSON values into C++ types and throws a TypeError on a mismatch. The keyed readers pass
 * the looked-up value, a check and a converter to require() or optional(); optional() only deals
 * with absence and leaves the rest to require(), so both kinds fail with the same message.
 * Separately, memberKeysInOrder() walks the raw text with Scanner, because QJsonObject sorts its
 * keys and loses the order of the text.
 */
#include "services/json_read.h"

#include "services/app_exception.h"

#include <QCborValue>
#include <QJsonDocument>

#include <limits>

using namespace Qt::StringLiterals;

namespace json_read {

namespace {

// Words for the error message. Looking up a missing key gives Undefined, which becomes "nothing",
// so the message tells a missing key from an explicit null.
QLatin1StringView typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return "null"_L1;
    case QJsonValue::Bool:
        return "boolean"_L1;
    case QJsonValue::Double:
        return "number"_L1;
    case QJsonValue::String:
        return "text"_L1;
    case QJsonValue::Array:
        return "list"_L1;
    case QJsonValue::Object:
        return "object"_L1;
    case QJsonValue::Undefined:
        break;
    }
    return "nothing"_L1;
}

// A text under "id" where a whole number is due gives: "id": expected integer, got text.
[[noreturn]] void fail(QLatin1StringView key, QLatin1StringView expected, const QJsonValue &value)
{
    throw TypeError(u"\""_s + key + u"\": expected "_s + expected + u", got "_s + typeName(value));
}

// A missing key and an explicit null both count as no value.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// QJsonValue has a single type for all numbers, so the CBOR form is asked whether the number is
// held as an integer.
bool isInteger(const QJsonValue &value)
{
    // The parser keeps whole numbers as integers; 1.5 is not one.
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

bool isInt64(const QJsonValue &value)
{
    return isInteger(value) && value.toInteger() != std::numeric_limits<qint64>::min();
}

// An int reader never wraps: a number beyond 32 bits is a wrong type, not another number.
bool isInt32(const QJsonValue &value)
{
    // toInteger() gives 0 for a fraction or a text, and 0 would pass the range test below, so the
    // kind is checked first.
    if (!isInteger(value))
        return false;
    const qint64 number = value.toInteger();
    // 2147483647 passes and 2147483648 does not, which is what lets toInt narrow without loss.
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// The readers of one kind: `check` tells whether a present value has the right type, `take`
// converts it. Each key is looked up once.
template <typename T, typename Check, typename Take>
T require(const QJsonValue &value, QLatin1StringView key, QLatin1StringView expected, Check check, Take take)
{
    // The check has to come first: on a wrong type Qt's converters return a silent default such as
    // 0 or an empty text.
    if (!check(value))
        fail(key, expected, value);
    return take(value);
}

// Absence is accepted, a wrong type is not: for optInt, null gives nullopt, 5 gives 5, and the
// text "5" throws just as it does in requireInt.
template <typename T, typename Check, typename Take>
std::optional<T> optional(const QJsonValue &value, QLatin1StringView key, QLatin1StringView expected,
                          Check check, Take take)
{
    if (isAbsent(value))
        return std::nullopt;
    return require<T>(value, key, expected, check, take);
}

const auto isString = [](const QJsonValue &v) { return v.isString(); };
const auto toString = [](const QJsonValue &v) { return v.toString(); };
const auto toInt = [](const QJsonValue &v) { return int(v.toInteger()); };
const auto toInt64 = [](const QJsonValue &v) { return v.toInteger(); };
// Whole numbers are doubles to QJsonValue as well, so the real readers take 3 as readily as 3.5.
const auto isNumber = [](const QJsonValue &v) { return v.isDouble(); };
const auto toReal = [](const QJsonValue &v) { return v.toDouble(); };
const auto isBool = [](const QJsonValue &v) { return v.isBool(); };
const auto toBool = [](const QJsonValue &v) { return v.toBool(); };
const auto isObject = [](const QJsonValue &v) { return v.isObject(); };
const auto toObject = [](const QJsonValue &v) { return v.toObject(); };
const auto isArray = [](const QJsonValue &v) { return v.isArray(); };
const auto toArray = [](const QJsonValue &v) { return v.toArray(); };

} // namespace

QString requireString(const QJsonObject &object, QLatin1StringView key)
{
    return require<QString>(object.value(key), key, "text"_L1, isString, toString);
}

std::optional<QString> optString(const QJsonObject &object, QLatin1StringView key)
{
    return optional<QString>(object.value(key), key, "text"_L1, isString, toString);
}

int requireInt(const QJsonObject &object, QLatin1StringView key)
{
    return require<int>(object.value(key), key, "integer"_L1, isInt32, toInt);
}

std::optional<int> optInt(const QJsonObject &object, QLatin1StringView key)
{
    return optional<int>(object.value(key), key, "integer"_L1, isInt32, toInt);
}

qint64 requireInt64(const QJsonObject &object, QLatin1StringView key)
{
    return require<qint64>(object.value(key), key, "integer"_L1, isInt64, toInt64);
}

std::optional<qint64> optInt64(const QJsonObject &object, QLatin1StringView key)
{
    return optional<qint64>(object.value(key), key, "integer"_L1, isInt64, toInt64);
}

double requireReal(const QJsonObject &object, QLatin1StringView key)
{
    return require<double>(object.value(key), key, "number"_L1, isNumber, toReal);
}

std::optional<double> optReal(const QJsonObject &object, QLatin1StringView key)
{
    return optional<double>(object.value(key), key, "number"_L1, isNumber, toReal);
}

bool requireBool(const QJsonObject &object, QLatin1StringView key)
{
    return require<bool>(object.value(key), key, "boolean"_L1, isBool, toBool);
}

std::optional<bool> optBool(const QJsonObject &object, QLatin1StringView key)
{
    return optional<bool>(object.value(key), key, "boolean"_L1, isBool, toBool);
}

QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key)
{
    return require<QJsonObject>(object.value(key), key, "object"_L1, isObject, toObject);
}

std::optional<QJsonObject> optObject(const QJsonObject &object, QLatin1StringView key)
{
    return optional<QJsonObject>(object.value(key), key, "object"_L1, isObject, toObject);
}

QJsonArray requireArray(const QJsonObject &object, QLatin1StringView key)
{
    return require<QJsonArray>(
        object.value(key), key, "list"_L1, [](const QJsonValue &v) { return v.isArray(); },
        [](const QJsonValue &v) { return v.toArray(); });
}

std::optional<QJsonArray> optArray(const QJsonObject &object, QLatin1StringView key)
{
    return optional<QJsonArray>(object.value(key), key, "list"_L1, isArray, toArray);
}

// Checks a value already in hand, with no lookup; `what` fills the place of the key in the error
// message.
QJsonObject asObject(const QJsonValue &value, QLatin1StringView what)
{
    return require<QJsonObject>(value, what, "object"_L1, isObject, toObject);
}

namespace {

// Just enough of a JSON scanner to walk over values and read keys without building a document.
class Scanner
{
public:
    // Only a view is kept, so the text must outlive the scanner.
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    // Moves past c only when it is the next character after white space. A failed call leaves that
    // character in place, so the caller can test for another one.
    bool take(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Looks at the next character without consuming it. At the end of the text it gives '\0',
    // which matches nothing the callers look for.
    char peek()
    {
        skipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    // Reads one quoted text and decodes it. skipString() finds the end, then the slice with both
    // its quotes is put in brackets, because the parser is given a whole list document: "a\tb"
    // becomes ["a\tb"], and its first element is the result. Without a complete quoted text the
    // result is nullopt.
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

    // Values nested deeper than the JSON parser itself accepts are not walked (the text would
    // not parse anyway); stopping there keeps the stack bounded for any input.
    bool skipValue(int depth = 0)
    {
        // The outermost value has depth 0 and each enclosing list or object adds one, so a value
        // at depth 1025 ends the walk.
        if (depth > kMaxDepth)
            return false;
        switch (peek()) {
        case '"':
            return skipString();
        case '{':
        case '[': {
            // peek() has already skipped the white space, so m_pos stands on the opening bracket.
            const char close = m_text[m_pos] == '{' ? '}' : ']';
            const bool isObject = close == '}';
            ++m_pos;
            // Empty {} and [] end here, because the loop below demands at least one element.
            if (take(close))
                return true;
            do {
                // An object element is a key and a colon before its value; a list element is the
                // value alone. In {"a":[1,2]} the key is skipped here and the list by the
                // recursive call.
                if (isObject && (!skipString() || !take(':')))
                    return false;
                if (!skipValue(depth + 1))
                    return false;
            } while (take(','));
            // The bracket must be of the kind that was opened, so [1} fails.
            return take(close);
        }
        default: {
            // Numbers, true, false and null are passed over up to the next comma, closing bracket
            // or white space, without checking their spelling. At least one character is needed,
            // so the empty element in [,] fails.
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !QByteArrayView(",}] \t\r\n").contains(m_text[m_pos]))
                ++m_pos;
            return m_pos > start;
        }
        }
    }

private:
    static constexpr int kMaxDepth = 1024; // QJsonDocument's own limit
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
            // A backslash takes the next character with it, so the quote in "a\"b" does not end
            // the text.
            if (m_text[m_pos] == '\\')
                ++m_pos;
            else if (m_text[m_pos] == '"') {
                ++m_pos;
                return true;
            }
        }
        // The text ran out before the closing quote.
        return false;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

} // namespace

// Walks the top-level members until one has the wanted name and an object as value. For
// {"x":[1],"m":{"b":1,"a":2}} and "m", the list under x is skipped whole and the result is b, a.
// The text after that object is not read.
QStringList memberKeysInOrder(QByteArrayView json, QLatin1StringView member)
{
    Scanner scanner(json);
    if (!scanner.take('{') || scanner.take('}'))
        return {};
    do {
        const std::optional<QString> key = scanner.string();
        if (!key || !scanner.take(':'))
            return {};
        // A member of this name with another kind of value is skipped like the rest, so a later
        // one of the same name can still match.
        if (*key == member && scanner.peek() == '{') {
            QStringList keys;
            scanner.take('{');
            if (scanner.take('}'))
                return keys;
            do {
                const std::optional<QString> inner = scanner.string();
                // When the inner object breaks off, the keys completed so far are returned; the
                // one being read is left out.
                if (!inner || !scanner.take(':') || !scanner.skipValue())
                    return keys;
                // A key is added only once its value has been passed, and a repeated key is listed
                // again.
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
