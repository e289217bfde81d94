#pragma once

#include "modules/shop/wire_enum.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML reads the practice enumeration as Practice.TestState.leitner and so on (the scoped form, as
// for the catalogue's enumerations).
namespace practice {
Q_NAMESPACE
QML_NAMED_ELEMENT(Practice)

// Where a practice run takes its questions from: the questions due under the user's
// spaced-repetition method (the default), those the smart plan picks, the bookmarked questions of
// one package, one topic, or one legal text. Sent as the "state" query or body value.
enum class TestState { leitner, plan, favorite, topic, law };
Q_ENUM_NS(TestState)

inline size_t qHash(TestState value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}

} // namespace practice

using practice::TestState;

template <> struct wire_enum::WireNames<TestState>
{
    static inline const QLatin1StringView name{"TestState"};
    static inline const std::array values{QLatin1StringView("leitner"), QLatin1StringView("plan"),
                                          QLatin1StringView("favorite"), QLatin1StringView("topic"),
                                          QLatin1StringView("law")};
};
