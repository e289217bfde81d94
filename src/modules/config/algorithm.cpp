/*
 * Converts an Algorithm to and from JSON, and to text, QVariant and a hash. Reading demands the
 * group count but lets each of the four gaps be absent, and an absent gap stays an empty optional
 * through the other conversions.
 */
#include "modules/config/algorithm.h"

#include "services/json_read.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using record_util::text;

Algorithm Algorithm::fromJson(const QJsonObject &json)
{
    Algorithm a;
    a.groups = requireInt(json, "groups"_L1);
    a.g1Tog2 = optInt(json, "g1Tog2"_L1);
    a.g2Tog3 = optInt(json, "g2Tog3"_L1);
    a.g3Tog4 = optInt(json, "g3Tog4"_L1);
    a.g4Tog5 = optInt(json, "g4Tog5"_L1);
    return a;
}

QJsonObject Algorithm::toJson() const
{
    return {{"groups"_L1, groups},
            {"g1Tog2"_L1, orNull(g1Tog2)},
            {"g2Tog3"_L1, orNull(g2Tog3)},
            {"g3Tog4"_L1, orNull(g3Tog4)},
            {"g4Tog5"_L1, orNull(g4Tog5)}};
}

QString Algorithm::toString() const
{
    return u"Algorithm(groups: %1, g1Tog2: %2, g2Tog3: %3, g3Tog4: %4, g4Tog5: %5)"_s.arg(
        text(groups), text(g1Tog2), text(g2Tog3), text(g3Tog4), text(g4Tog5));
}

QVariant Algorithm::g1Tog2Value() const
{
    return record_util::toVariant(g1Tog2);
}
QVariant Algorithm::g2Tog3Value() const
{
    return record_util::toVariant(g2Tog3);
}
QVariant Algorithm::g3Tog4Value() const
{
    return record_util::toVariant(g3Tog4);
}
QVariant Algorithm::g4Tog5Value() const
{
    return record_util::toVariant(g4Tog5);
}

// Covers the same five fields that the defaulted operator== compares, so equal values hash alike.
// A field added to the struct belongs here too.
size_t qHash(const Algorithm &v, size_t seed)
{
    return record_util::hashAll(seed, v.groups, v.g1Tog2, v.g2Tog3, v.g3Tog4, v.g4Tog5);
}
