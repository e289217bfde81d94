/*
 * Converts lessons of the plan, and pages of them, between JSON and the Plan and Plans records,
 * and gives both their text, hash and list forms. A page's functions hand over to the shared list
 * helpers, so the part particular to plans is the date: readDateTime refuses text it cannot parse
 * instead of passing on an invalid value.
 */
#include "modules/plan/plan.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

#include "services/app_exception.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;

namespace {

// The date and time exactly as written: a text without a zone stays a local wall-clock time, so
// its calendar day is the day the service meant.
QDateTime readDateTime(const QJsonObject &json, QLatin1StringView key)
{
    const QString value = requireString(json, key);
    QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value, Qt::ISODate);
    // TypeError comes only after both formats have refused the text: "2024-03-05T08:00:00" passes,
    // "tomorrow" throws.
    if (!parsed.isValid())
        throw TypeError(u"\""_s + key + u"\": expected an ISO-8601 date, got "_s + value);
    return parsed;
}

} // namespace

Plan Plan::fromJson(const QJsonObject &json)
{
    Plan plan;
    plan.dateTime = readDateTime(json, "dateTime"_L1);
    plan.product = Product::fromJson(requireObject(json, "product"_L1));
    return plan;
}

QJsonObject Plan::toJson() const
{
    // A local time is written without an offset, so a value read without a zone keeps its calendar
    // day on a round trip.
    return {{"dateTime"_L1, dateTime.toString(Qt::ISODateWithMs)}, {"product"_L1, product.toJson()}};
}

QString Plan::toString() const
{
    return recordText("Plan"_L1, {{"dateTime"_L1, dateTime.toString(Qt::ISODateWithMs)},
                                  {"product"_L1, product.toString()}});
}

size_t qHash(const Plan &v, size_t seed)
{
    // Must cover the fields that the defaulted == compares, so that equal plans hash alike.
    return record_util::hashAll(seed, v.dateTime, v.product);
}

Plans Plans::merge(const Plans &next) const
{
    return mergePages(*this, next);
}

Plans Plans::fromJson(const QJsonObject &json)
{
    return readPage<Plans>(json);
}

QJsonObject Plans::toJson() const
{
    return pageJson(*this);
}

QString Plans::toString() const
{
    return recordText("Plans"_L1, {{"data"_L1, listText(data)},
                                   {"hasMorePages"_L1, text(hasMorePages)},
                                   {"totalPages"_L1, text(totalPages)},
                                   {"total"_L1, text(total)}});
}

QVariantList Plans::dataList() const
{
    return variantList(data);
}

size_t qHash(const Plans &v, size_t seed)
{
    return pageHash(v, seed);
}
