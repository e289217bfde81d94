/*
 * Reads, writes, prints and hashes the cart records, and tells which products a cart already
 * covers. A cart is read from the top down: the totals and the list of lines are required, and
 * each line goes through the product reader before its two optional lists are added. An absent
 * list is kept apart from an empty one in JSON and in text. Coverage is worked out by id from the
 * lines alone, while the totals stay as they were read and are not recomputed from the lines.
 */
#include "modules/cart/cart.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;

namespace {

// An absent list is written as an explicit null, so the key is present in the output either way.
QJsonValue optListJson(const std::optional<QList<Product>> &list)
{
    return list ? QJsonValue(toJsonArray(*list)) : QJsonValue(QJsonValue::Null);
}

QString optListText(const std::optional<QList<Product>> &list)
{
    return list ? listText(*list) : u"null"_s;
}

// An absent list counts as holding nothing, so callers need not test for it first.
bool holds(const std::optional<QList<Product>> &list, qint64 id)
{
    return list && std::any_of(list->begin(), list->end(), [id](const Product &p) { return p.id == id; });
}

size_t hashOptList(const std::optional<QList<Product>> &list, size_t seed)
{
    return list ? hashList(*list, seed) : seed ^ 0x5bd1e995u;
}

} // namespace

// CartProduct

CartProduct CartProduct::fromJson(const QJsonObject &json)
{
    CartProduct line;
    // The key is removed from a copy because the two lists below are still read from the caller's
    // object. Dropping it before parsing keeps the sku unset whatever the service sends, so lines
    // cannot differ by it in operator==.
    QJsonObject product = json;
    product.remove("sku"_L1); // a cart line has none
    line.product = Product::fromJson(product);
    line.products = optList<Product>(json, "products"_L1);
    line.collections = optList<Product>(json, "collections"_L1);
    return line;
}

QJsonObject CartProduct::toJson() const
{
    QJsonObject json = product.toJson();
    json.remove("sku"_L1);
    json.insert("products"_L1, optListJson(products));
    json.insert("collections"_L1, optListJson(collections));
    return json;
}

QString CartProduct::toString() const
{
    QString productText = product.toString();
    // "Product(...)" without its sku, as "CartProduct(..., products: ..., collections: ...)".
    productText.chop(1);
    // The cut is made at the last match, so a title that itself contains ", sku: " survives. For
    // example, "Product(id: 5, sku: null" becomes "Product(id: 5", which the prefix below turns
    // into "CartProduct(id: 5". This relies on sku being the last field a product prints: anything
    // after it would be lost.
    productText = productText.left(productText.lastIndexOf(", sku: "_L1));
    return u"Cart"_s + productText + u", products: "_s + optListText(products) + u", collections: "_s +
           optListText(collections) + u')';
}

size_t qHash(const CartProduct &v, size_t seed)
{
    // Each hash seeds the next, over the same three fields that operator== compares; a field added
    // to the line belongs here too.
    return hashOptList(v.collections, hashOptList(v.products, qHash(v.product, seed)));
}

// Cart

const Cart &Cart::empty()
{
    static const Cart cart;
    return cart;
}

bool Cart::contains(qint64 productId) const
{
    return std::any_of(data.begin(), data.end(),
                       [productId](const CartProduct &line) { return line.id() == productId; });
}

bool Cart::isIndirectAdded(qint64 productId) const
{
    return std::any_of(data.begin(), data.end(), [productId](const CartProduct &line) {
        return holds(line.products, productId) || holds(line.collections, productId);
    });
}

QList<CartProduct> Cart::doubledLines() const
{
    QList<CartProduct> doubled;
    for (const CartProduct &line : data) {
        const bool heldByAnother = std::any_of(data.begin(), data.end(), [&line](const CartProduct &other) {
            return other.id() != line.id() &&
                   (holds(other.products, line.id()) || (holds(line.collections, other.id())));
        });
        if (heldByAnother)
            doubled << line;
    }
    return doubled;
}

Cart Cart::fromJson(const QJsonObject &json)
{
    Cart cart;
    // A missing or mistyped key throws out of this function, so the caller gets a complete cart or
    // none.
    cart.total = requireInt64(json, "total"_L1);
    cart.totalPrice = requireInt64(json, "totalPrice"_L1);
    cart.totalRegularPrice = requireInt64(json, "totalRegularPrice"_L1);
    cart.totalDiscount = requireInt64(json, "totalDiscount"_L1);
    cart.data = requireList<CartProduct>(json, "data"_L1);
    return cart;
}

QJsonObject Cart::toJson() const
{
    return {{"total"_L1, total},
            {"totalPrice"_L1, totalPrice},
            {"totalRegularPrice"_L1, totalRegularPrice},
            {"totalDiscount"_L1, totalDiscount},
            {"data"_L1, toJsonArray(data)}};
}

QString Cart::toString() const
{
    return recordText("Cart"_L1, {{"total"_L1, text(total)},
                                  {"totalPrice"_L1, text(totalPrice)},
                                  {"totalRegularPrice"_L1, text(totalRegularPrice)},
                                  {"totalDiscount"_L1, text(totalDiscount)},
                                  {"data"_L1, listText(data)}});
}

QVariantList Cart::dataList() const
{
    return variantList(data);
}

size_t qHash(const Cart &v, size_t seed)
{
    return hashList(v.data,
                    record_util::hashAll(seed, v.total, v.totalPrice, v.totalRegularPrice, v.totalDiscount));
}

// CartState and CartEvent

QString CartState::toString() const
{
    return u"CartState(cart: "_s + cart.toString() + u", loading: "_s + text(loading) + u", message: "_s +
           text(message) + u')';
}

QString CartEvent::toString() const
{
    using namespace cart_events;
    if (const auto *added = std::get_if<CartItemAdded>(&payload))
        return u"CartEvent.added(item: "_s + added->item.toString() + u')';
    if (const auto *removed = std::get_if<CartItemRemoved>(&payload))
        return u"CartEvent.removed(productId: "_s + QString::number(removed->productId) + u')';
    if (std::holds_alternative<CartItemClear>(payload))
        return u"CartEvent.clear()"_s;
    if (std::holds_alternative<CartItemsEmptied>(payload))
        return u"CartEvent.emptied()"_s;
    // Whatever was not matched above prints as started, so a new payload type needs its own branch
    // before this line.
    return u"CartEvent.started()"_s;
}
