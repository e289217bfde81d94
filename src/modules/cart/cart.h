#pragma once

#include "modules/shop/product.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <variant>

// The cart records, read and written like the catalogue records (fromJson() throws TypeError on a
// missing required key or a wrong JSON type).

// One line of the cart: a product (without its sku), the single lessons of a collection line and
// the collections that hold this line's product.
struct CartProduct
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id)
    Q_PROPERTY(QString slug READ slug)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(QString image READ image)
    Q_PROPERTY(qint64 price READ price)
    Q_PROPERTY(qint64 regularPrice READ regularPrice)
    Q_PROPERTY(int discountPercent READ discountPercent)
    Q_PROPERTY(Product product MEMBER product)

public:
    Product product; // its sku is always absent
    std::optional<QList<Product>> products;
    std::optional<QList<Product>> collections;

    qint64 id() const { return product.id; }
    QString slug() const { return product.slug; }
    QString title() const { return product.title; }
    QString description() const { return product.description; }
    QString image() const { return product.image; }
    qint64 price() const { return product.price; }
    qint64 regularPrice() const { return product.regularPrice; }
    int discountPercent() const { return product.discountPercent(); }

    bool operator==(const CartProduct &) const = default;
    static CartProduct fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const CartProduct &value, size_t seed = 0);

struct Cart
{
    Q_GADGET
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 totalPrice MEMBER totalPrice)
    Q_PROPERTY(qint64 totalRegularPrice MEMBER totalRegularPrice)
    Q_PROPERTY(qint64 totalDiscount MEMBER totalDiscount)
    Q_PROPERTY(QVariantList data READ dataList)

public:
    qint64 total = 0; // items as the service counts them
    qint64 totalPrice = 0;
    qint64 totalRegularPrice = 0;
    qint64 totalDiscount = 0;
    QList<CartProduct> data;

    static const Cart &empty();

    // Whether a line of its own holds the product.
    bool contains(qint64 productId) const;
    // Whether the product is covered without a line of its own: a single lesson of a collection
    // line, or a collection of a line.
    bool isIndirectAdded(qint64 productId) const;
    // The lines another line covers as well: a lesson line beside a collection line that holds it.
    // Paying for such a cart would charge the lesson twice.
    QList<CartProduct> doubledLines() const;

    bool operator==(const Cart &) const = default;
    static Cart fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
};
size_t qHash(const Cart &value, size_t seed = 0);

struct CartState
{
    Cart cart;
    bool loading = false;
    std::optional<QString> message;

    // The controller's first state: the empty cart, loading.
    static CartState initial() { return {Cart(), true, std::nullopt}; }

    bool operator==(const CartState &) const = default;
    QString toString() const;
};

// The events of the cart controller.
namespace cart_events {
struct CartStarted
{
    bool operator==(const CartStarted &) const = default;
};
struct CartItemAdded
{
    Product item;
    bool operator==(const CartItemAdded &) const = default;
};
struct CartItemRemoved
{
    qint64 productId = 0;
    bool operator==(const CartItemRemoved &) const = default;
};
// Forgets the client's copy only (sign-out): nothing is sent to the service.
struct CartItemClear
{
    bool operator==(const CartItemClear &) const = default;
};
// The user emptied the cart: every line is removed on the service.
struct CartItemsEmptied
{
    bool operator==(const CartItemsEmptied &) const = default;
};
} // namespace cart_events

struct CartEvent
{
    using Payload =
        std::variant<cart_events::CartStarted, cart_events::CartItemAdded, cart_events::CartItemRemoved,
                     cart_events::CartItemClear, cart_events::CartItemsEmptied>;
    Payload payload;

    static CartEvent started() { return {cart_events::CartStarted{}}; }
    static CartEvent added(const Product &item) { return {cart_events::CartItemAdded{item}}; }
    static CartEvent removed(qint64 productId) { return {cart_events::CartItemRemoved{productId}}; }
    static CartEvent clear() { return {cart_events::CartItemClear{}}; }
    static CartEvent emptied() { return {cart_events::CartItemsEmptied{}}; }

    bool operator==(const CartEvent &) const = default;
    QString toString() const;
};
