#pragma once

#include "modules/shop/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Orders made from the cart and the checkout answer. Same rules as the catalogue records:
// fromJson() throws TypeError on a missing required key, a wrong JSON type or an unknown status.
namespace order_status {
Q_NAMESPACE
QML_NAMED_ELEMENT(OrderStatus)

// Where the payment of an order stands.
enum class OrderStatus { pending, success, fail, paying };
Q_ENUM_NS(OrderStatus)

inline size_t qHash(OrderStatus value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
} // namespace order_status

using order_status::OrderStatus;

template <> struct wire_enum::WireNames<OrderStatus>
{
    static inline const QLatin1StringView name{"OrderStatus"};
    static inline const std::array values{QLatin1StringView("pending"), QLatin1StringView("success"),
                                          QLatin1StringView("fail"), QLatin1StringView("paying")};
};

struct Order
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(order_status::OrderStatus status MEMBER status)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QVariant email READ emailValue)
    Q_PROPERTY(QVariant referenceId READ referenceIdValue)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 totalRegularPrice MEMBER totalRegularPrice)

public:
    qint64 id = 0;
    OrderStatus status = OrderStatus::pending;
    QString name;
    QString phone;
    std::optional<QString> email;
    std::optional<QString> transactionId;
    std::optional<QString> referenceId;
    qint64 fee = 0;
    qint64 totalRegularPrice = 0;
    qint64 total = 0;
    QDateTime createdAt;

    bool operator==(const Order &) const = default;
    static Order fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant emailValue() const;
    QVariant referenceIdValue() const;
};
size_t qHash(const Order &value, size_t seed = 0);

// The checkout answer: the payment page's address and the order made from the cart.
struct CartCheckout
{
    QString url;
    Order data;

    bool operator==(const CartCheckout &) const = default;
    static CartCheckout fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const CartCheckout &value, size_t seed = 0);
