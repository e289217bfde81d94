/*
 * Converts orders and the checkout answer between JSON, value and text form. Reading is strict:
 * the first required key that is missing or malformed throws, so no half-filled order reaches the
 * caller. CartCheckout builds on Order for each conversion, nesting it under "data". A new member
 * of Order has to be added to fromJson(), toJson(), toString() and qHash() by hand, since only the
 * comparison is generated.
 */
#include "modules/order/order.h"

#include "services/app_exception.h"
#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using record_lists::recordText;
using record_util::text;
using record_util::toVariant;

namespace {

QDateTime requireDateTime(const QJsonObject &json, QLatin1StringView key)
{
    const QString iso = requireString(json, key);
    // ISODateWithMs reads times with or without a fraction of a second. Text that does not parse
    // gives an invalid QDateTime instead of an error, hence the check that turns it into a
    // TypeError naming the key.
    QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dateTime.isValid())
        throw TypeError(u"\""_s + key + u"\": expected an ISO-8601 date-time, got \""_s + iso + u'"');
    return dateTime;
}

} // namespace

Order Order::fromJson(const QJsonObject &json)
{
    Order o;
    o.id = requireInt64(json, "id"_L1);
    o.status = wire_enum::requireEnum<OrderStatus>(json, "status"_L1);
    o.name = requireString(json, "name"_L1);
    o.phone = requireString(json, "phone"_L1);
    // These three may be absent from an order, so they are read as optionals and do not stop the
    // parse.
    o.email = optString(json, "email"_L1);
    o.transactionId = optString(json, "transactionId"_L1);
    o.referenceId = optString(json, "referenceId"_L1);
    o.fee = requireInt64(json, "fee"_L1);
    o.totalRegularPrice = requireInt64(json, "totalRegularPrice"_L1);
    o.total = requireInt64(json, "total"_L1);
    o.createdAt = requireDateTime(json, "createdAt"_L1);
    return o;
}

QJsonObject Order::toJson() const
{
    // Writes the same keys that fromJson() reads, with absent optionals passed through orNull(),
    // and the creation time in the format requireDateTime() parses, milliseconds included.
    return {{"id"_L1, id},
            {"status"_L1, wire_enum::wireText(status)},
            {"name"_L1, name},
            {"phone"_L1, phone},
            {"email"_L1, orNull(email)},
            {"transactionId"_L1, orNull(transactionId)},
            {"referenceId"_L1, orNull(referenceId)},
            {"fee"_L1, fee},
            {"totalRegularPrice"_L1, totalRegularPrice},
            {"total"_L1, total},
            {"createdAt"_L1, createdAt.toString(Qt::ISODateWithMs)}};
}

QString Order::toString() const
{
    return recordText("Order"_L1, {{"id"_L1, text(id)},
                                   {"status"_L1, wire_enum::text(status)},
                                   {"name"_L1, name},
                                   {"phone"_L1, phone},
                                   {"email"_L1, text(email)},
                                   {"transactionId"_L1, text(transactionId)},
                                   {"referenceId"_L1, text(referenceId)},
                                   {"fee"_L1, text(fee)},
                                   {"totalRegularPrice"_L1, text(totalRegularPrice)},
                                   {"total"_L1, text(total)},
                                   {"createdAt"_L1, createdAt.toString(Qt::ISODateWithMs)}});
}

QVariant Order::emailValue() const
{
    // QML has no view of std::optional, so the property hands out a QVariant instead.
    return toVariant(email);
}
QVariant Order::referenceIdValue() const
{
    return toVariant(referenceId);
}

size_t qHash(const Order &v, size_t seed)
{
    // Has to list only members that operator== compares, or two equal orders could hash
    // differently; at present it lists all eleven.
    return record_util::hashAll(seed, v.id, v.status, v.name, v.phone, v.email, v.transactionId,
                                v.referenceId, v.fee, v.totalRegularPrice, v.total, v.createdAt);
}

CartCheckout CartCheckout::fromJson(const QJsonObject &json)
{
    // The braces fill the members in declaration order, url and then data. A failure inside the
    // nested order passes up and fails the whole answer.
    return {requireString(json, "url"_L1), Order::fromJson(requireObject(json, "data"_L1))};
}

QJsonObject CartCheckout::toJson() const
{
    return {{"url"_L1, url}, {"data"_L1, data.toJson()}};
}

QString CartCheckout::toString() const
{
    // The address carries the payment key: the text form names only its host.
    return recordText("CartCheckout"_L1, {{"url"_L1, QUrl(url).host()}, {"data"_L1, data.toString()}});
}

size_t qHash(const CartCheckout &v, size_t seed)
{
    // The order goes in through its own qHash(), so a change there carries over to this one.
    return record_util::hashAll(seed, v.url, v.data);
}
