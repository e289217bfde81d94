/*
 * Stores users, settings and algorithms as numbered fields and rebuilds them from a hash of field
 * number to value. Each writer puts out a byte equal to the number of fields that follow, then the
 * fields; the matching reader fetches them by the same numbers through helpers that check the
 * stored type and throw TypeError on a mismatch. A number must therefore keep its meaning on both
 * sides: swapping two fields of different types raises an error, but swapping two of the same
 * type, such as fontSize and fontWeight, goes unnoticed.
 */
#include "modules/account/user_adapters.h"

#include "services/app_exception.h"

using namespace Qt::StringLiterals;

namespace {

// An empty optional becomes an invalid QVariant, the same state the opt readers below turn back
// into an empty optional.
template <typename T> QVariant stored(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Being [[noreturn]], it lets callers go on to use the value without another branch. An invalid
// variant is reported as "nothing", for example "stored field 2: expected text, got nothing".
[[noreturn]] void wrongType(int field, QLatin1StringView expected, const QVariant &value)
{
    throw TypeError(u"stored field %1: expected %2, got %3"_s.arg(field).arg(expected).arg(
        value.isValid() ? QLatin1StringView(value.typeName()) : "nothing"_L1));
}

std::optional<QString> optText(const QHash<int, QVariant> &fields, int n)
{
    // value() gives an invalid QVariant for a number that is not in the hash, so a missing field
    // and one stored without a value both read as empty.
    const QVariant v = fields.value(n);
    if (!v.isValid())
        return std::nullopt;
    // Checked before converting, because toString() would quietly turn a stored number into text.
    if (v.typeId() != QMetaType::QString)
        wrongType(n, "text"_L1, v);
    return v.toString();
}

QString requireText(const QHash<int, QVariant> &fields, int n)
{
    // A value of another type has already thrown in optText(); only absence is left to reject
    // here. An empty string is present and passes.
    const auto text = optText(fields, n);
    if (!text)
        wrongType(n, "text"_L1, {});
    return *text;
}

std::optional<int> optInteger(const QHash<int, QVariant> &fields, int n)
{
    const QVariant v = fields.value(n);
    if (!v.isValid())
        return std::nullopt;
    // Integers are expected as 64-bit values, although the members are int; a variant holding a
    // plain int is rejected.
    if (v.typeId() != QMetaType::LongLong)
        wrongType(n, "integer"_L1, v);
    return int(v.toLongLong());
}

std::optional<double> optReal(const QHash<int, QVariant> &fields, int n)
{
    const QVariant v = fields.value(n);
    if (!v.isValid())
        return std::nullopt;
    // A whole number held as an integer is accepted too: 2 reads as 2.0.
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong)
        wrongType(n, "real"_L1, v);
    return v.toDouble();
}

std::optional<bool> optBoolean(const QHash<int, QVariant> &fields, int n)
{
    const QVariant v = fields.value(n);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() != QMetaType::Bool)
        wrongType(n, "boolean"_L1, v);
    return v.toBool();
}

template <typename T> std::optional<T> optRecord(const QHash<int, QVariant> &fields, int n)
{
    const QVariant v = fields.value(n);
    if (!v.isValid())
        return std::nullopt;
    // The nested record must already be decoded to exactly T. Without this check value<T>() would
    // return a default-constructed T for an unrelated type and hide the error.
    if (v.metaType() != QMetaType::fromType<T>())
        wrongType(n, QLatin1StringView(QMetaType::fromType<T>().name()), v);
    return v.value<T>();
}

} // namespace

void UserAdapter::writeRecord(BinaryWriter &w, const User &u) const
{
    // Must equal the number of writeField() calls below, so change it together with them. Empty
    // optionals are passed to the writer as well, which keeps the count fixed.
    w.writeByte(7);
    w.writeField(0, u.name);
    w.writeField(1, u.lastName);
    w.writeField(2, u.username);
    w.writeField(3, stored(u.settings));
    w.writeField(4, stored(u.email));
    w.writeField(5, stored(u.nationalCode));
    w.writeField(6, stored(u.avatar));
}

User UserAdapter::readRecord(const QHash<int, QVariant> &f) const
{
    User u;
    u.name = requireText(f, 0);
    u.lastName = requireText(f, 1);
    u.username = requireText(f, 2);
    u.settings = optRecord<Settings>(f, 3);
    u.email = optText(f, 4);
    u.nationalCode = optText(f, 5);
    u.avatar = optText(f, 6);
    return u;
}

void SettingsAdapter::writeRecord(BinaryWriter &w, const Settings &s) const
{
    w.writeByte(12);
    w.writeField(0, stored(s.themeMode));
    w.writeField(1, stored(s.fontSize));
    w.writeField(2, stored(s.fontWeight));
    w.writeField(3, stored(s.lineHeight));
    w.writeField(4, stored(s.wordSpace));
    w.writeField(5, stored(s.letterSpacing));
    w.writeField(6, stored(s.testTimer));
    w.writeField(7, stored(s.algorithm));
    w.writeField(8, stored(s.random));
    w.writeField(9, stored(s.plan));
    w.writeField(10, stored(s.userMode));
    w.writeField(11, stored(s.planAlgorithm));
}

Settings SettingsAdapter::readRecord(const QHash<int, QVariant> &f) const
{
    Settings s;
    s.themeMode = optText(f, 0);
    s.fontSize = optInteger(f, 1);
    s.fontWeight = optInteger(f, 2);
    s.lineHeight = optReal(f, 3);
    s.wordSpace = optReal(f, 4);
    s.letterSpacing = optReal(f, 5);
    s.testTimer = optInteger(f, 6);
    // Relies on field 7 arriving as an Algorithm, not as its raw fields; the same holds for field
    // 11.
    s.algorithm = optRecord<Algorithm>(f, 7);
    s.random = optBoolean(f, 8);
    s.plan = optBoolean(f, 9);
    s.userMode = optText(f, 10);
    s.planAlgorithm = optRecord<Algorithm>(f, 11);
    return s;
}

void AlgorithmAdapter::writeRecord(BinaryWriter &w, const Algorithm &a) const
{
    w.writeByte(5);
    w.writeField(0, a.groups);
    w.writeField(1, stored(a.g1Tog2));
    w.writeField(2, stored(a.g2Tog3));
    w.writeField(3, stored(a.g3Tog4));
    w.writeField(4, stored(a.g4Tog5));
}

Algorithm AlgorithmAdapter::readRecord(const QHash<int, QVariant> &f) const
{
    Algorithm a;
    // groups is a plain int with no way to express absence, so a missing value is an error, while
    // the four fields after it may be empty.
    const auto groups = optInteger(f, 0);
    if (!groups)
        wrongType(0, "integer"_L1, {});
    a.groups = *groups;
    a.g1Tog2 = optInteger(f, 1);
    a.g2Tog3 = optInteger(f, 2);
    a.g3Tog4 = optInteger(f, 3);
    a.g4Tog5 = optInteger(f, 4);
    return a;
}
