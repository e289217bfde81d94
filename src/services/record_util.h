#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <optional>

// Small pieces shared by the value records: hashing and text forms of optional fields, and
// conversion of optional fields to QVariant for QML (an absent value reaches QML as undefined).
namespace record_util {

// Visits a std::variant record with one lambda per alternative.
template <class... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Spelled out for clang 14, which does not deduce an aggregate's template arguments by itself.
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

template <typename T> size_t hashOne(const T &value, size_t seed)
{
    if constexpr (requires { value.has_value(); })
        return value ? qHash(*value, seed) : seed ^ 0x9e3779b9u;
    else
        return qHash(value, seed);
}

template <typename... T> size_t hashAll(size_t seed, const T &...values)
{
    ((seed = hashOne(values, seed) * 31u + 0x7f4a7c15u), ...);
    return seed;
}

template <typename T> QString text(const T &value)
{
    if constexpr (requires { value.has_value(); })
        return value ? text(*value) : QStringLiteral("null");
    else if constexpr (requires { value.toString(); })
        return value.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else
        return QVariant::fromValue(value).toString();
}

template <typename T> QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace record_util
