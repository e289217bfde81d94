#pragma once

#include "services/app_exception.h"
#include "services/json_read.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// Enumerations that travel as fixed strings. Each enumeration E numbers its values 0, 1, 2… and
// specialises WireNames<E> next to its declaration with its own name and the wire string of each
// value, in value order. The wire strings are the values' names, so the text form is
// "<enumeration>.<wire string>" (e.g. "ProductType.collection").
namespace wire_enum {

template <typename E> struct WireNames;

template <typename E> QString wireText(E value)
{
    return QString(WireNames<E>::values[static_cast<std::size_t>(value)]);
}

template <typename E> std::optional<E> fromWire(QStringView text)
{
    const auto &values = WireNames<E>::values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (text == values[i])
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E> QString text(E value)
{
    return QString(WireNames<E>::name) + u'.' + wireText(value);
}

// The enumeration under `key`: a missing, null or non-text value, or a text that is not one of
// the wire strings, fails with TypeError.
template <typename E> E requireEnum(const QJsonObject &json, QLatin1StringView key)
{
    const QString wire = json_read::requireString(json, key);
    if (const std::optional<E> value = fromWire<E>(wire))
        return *value;
    throw TypeError(QStringLiteral("\"") + key + QStringLiteral("\": not a ") + WireNames<E>::name +
                    QStringLiteral(": \"") + wire + u'"');
}

} // namespace wire_enum
