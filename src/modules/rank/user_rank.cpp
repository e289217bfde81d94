/*
 * Converts the ranking records between JSON and C++ and gives them text, hash and QML forms.
 * UserRanks::fromJson is the entry point: it reads the student's own values, then the rows, naming
 * UserRank as the row type. A number that was not sent stays an unset optional, so it is told
 * apart from a real 0.
 */
#include "modules/rank/user_rank.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;

namespace {

// Falls back to "app", the value both records start with, so a record read without the key equals
// one built in code with the same fields.
QString runtimeTypeOf(const QJsonObject &json)
{
    return optString(json, "runtimeType"_L1).value_or(u"app"_s);
}

} // namespace

UserRank UserRank::fromJson(const QJsonObject &json)
{
    UserRank r;
    r.name = requireString(json, "name"_L1);
    r.rank = requireInt(json, "rank"_L1);
    if (const auto algorithm = optObject(json, "algorithm"_L1))
        r.algorithm = Algorithm::fromJson(*algorithm);
    r.plan = requireBool(json, "plan"_L1);
    r.todaySuccess = optInt(json, "todaySuccess"_L1);
    r.runtimeType = runtimeTypeOf(json);
    return r;
}

QJsonObject UserRank::toJson() const
{
    // Both branches of the algorithm choice are wrapped in QJsonValue because ?: needs one common
    // type; an unset algorithm is written as null, not dropped.
    return {{"name"_L1, name},
            {"rank"_L1, rank},
            {"algorithm"_L1, algorithm ? QJsonValue(algorithm->toJson()) : QJsonValue(QJsonValue::Null)},
            {"plan"_L1, plan},
            {"todaySuccess"_L1, orNull(todaySuccess)},
            {"runtimeType"_L1, runtimeType}};
}

QString UserRank::toString() const
{
    // The multi-argument arg() fills all places in one pass, so a name that contains "%2" is
    // printed as it is; chained single calls would replace that part with the rank.
    return u"UserRank.app(name: %1, rank: %2, algorithm: %3, plan: %4, todaySuccess: %5)"_s.arg(
        name, text(rank), text(algorithm), text(plan), text(todaySuccess));
}

QVariant UserRank::algorithmValue() const
{
    return record_util::toVariant(algorithm);
}

QVariant UserRank::todaySuccessValue() const
{
    return record_util::toVariant(todaySuccess);
}

size_t qHash(const UserRank &v, size_t seed)
{
    return record_util::hashAll(seed, v.name, v.rank, v.algorithm, v.plan, v.todaySuccess, v.runtimeType);
}

UserRanks UserRanks::fromJson(const QJsonObject &json)
{
    UserRanks r;
    r.userRank = optInt(json, "userRank"_L1);
    r.todaySuccess = optInt(json, "todaySuccess"_L1);
    r.ranks = requireList<UserRank>(json, "ranks"_L1);
    r.runtimeType = runtimeTypeOf(json);
    return r;
}

QJsonObject UserRanks::toJson() const
{
    return {{"userRank"_L1, orNull(userRank)},
            {"todaySuccess"_L1, orNull(todaySuccess)},
            {"ranks"_L1, toJsonArray(ranks)},
            {"runtimeType"_L1, runtimeType}};
}

QString UserRanks::toString() const
{
    return u"UserRanks.app(userRank: %1, todaySuccess: %2, ranks: %3)"_s.arg(
        text(userRank), text(todaySuccess), listText(ranks));
}

QVariant UserRanks::userRankValue() const
{
    return record_util::toVariant(userRank);
}

QVariant UserRanks::todaySuccessValue() const
{
    return record_util::toVariant(todaySuccess);
}

QVariantList UserRanks::ranksList() const
{
    return variantList(ranks);
}

size_t qHash(const UserRanks &v, size_t seed)
{
    // The scalar fields are hashed first, and their result is the seed for the rows.
    return hashList(v.ranks, record_util::hashAll(seed, v.userRank, v.todaySuccess, v.runtimeType));
}
