/*
 * Implements the catalogue records, from a category and a product up to the pages that hold lists
 * of them. JSON enters through the fromJson functions, and a product reads its nested category on
 * the way. toJson writes the same keys back, toString prints them, and the getters pass optional
 * fields on as QVariant. Products and Categories leave their paging to shared helpers, so they
 * differ mainly in type and printed name. Date-times have their own helpers here, which cut, check
 * and format them.
 */
#include "modules/shop/product.h"

#include "services/app_exception.h"
#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;
using record_util::toVariant;

namespace {

// ISO-8601 text; anything else under the key fails the read like a value of the wrong type.
std::optional<QDateTime> optDateTime(const QJsonObject &json, QLatin1StringView key)
{
    // No text means no date and no error; only text that was sent has to be a valid date-time.
    const std::optional<QString> iso = optString(json, key);
    if (!iso)
        return std::nullopt;
    // Qt rounds a longer fraction of a second to milliseconds, which can carry 23:59:59.9999 over
    // into the next day; the digits beyond milliseconds are cut instead.
    static const QRegularExpression longFraction(u"(:\\d{2}[.,]\\d{3})\\d+"_s);
    // The pattern needs at least four fraction digits after the seconds: 10:20:30.123456Z becomes
    // 10:20:30.123Z, while 10:20:30.12Z does not match and stays as it is. Only digits are
    // removed, so a zone suffix survives the cut.
    QString cut = *iso;
    cut.replace(longFraction, u"\\1"_s);
    // Text without a zone or offset is read as local time, so the moment it names depends on the
    // machine. Bad text gives an invalid QDateTime, not an exception, which is why the check below
    // is needed.
    const QDateTime dateTime = QDateTime::fromString(cut, Qt::ISODateWithMs);
    // The message quotes the text as it was sent, before the cut, so it can be found in the reply.
    if (!dateTime.isValid())
        throw TypeError(u"\""_s + key + u"\": expected an ISO-8601 date-time, got \""_s + *iso + u'"');
    return dateTime;
}

// The output has three fraction digits whatever was read, so 10:20:30Z is written as
// 10:20:30.000Z: the same moment, but not the same text. Compare dates as QDateTime, not as
// strings.
QJsonValue dateTimeJson(const std::optional<QDateTime> &dateTime)
{
    return dateTime ? QJsonValue(dateTime->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

// Prints the same form as dateTimeJson, with the word null for an unset date.
QString dateTimeText(const std::optional<QDateTime> &dateTime)
{
    return dateTime ? dateTime->toString(Qt::ISODateWithMs) : u"null"_s;
}

} // namespace

// CategoryItem

CategoryItem CategoryItem::fromJson(const QJsonObject &json)
{
    // id, title and slug are required, while parent and image may be left out and then stay unset.
    CategoryItem c;
    c.id = requireInt64(json, "id"_L1);
    c.parent = optInt64(json, "parent"_L1);
    c.title = requireString(json, "title"_L1);
    c.image = optString(json, "image"_L1);
    c.slug = requireString(json, "slug"_L1);
    return c;
}

QJsonObject CategoryItem::toJson() const
{
    return {{"id"_L1, id},
            {"parent"_L1, orNull(parent)},
            {"title"_L1, title},
            {"image"_L1, orNull(image)},
            {"slug"_L1, slug}};
}

QString CategoryItem::toString() const
{
    return recordText("CategoryItem"_L1, {{"id"_L1, text(id)},
                                          {"parent"_L1, text(parent)},
                                          {"title"_L1, title},
                                          {"image"_L1, text(image)},
                                          {"slug"_L1, slug}});
}

QVariant CategoryItem::parentValue() const
{
    return toVariant(parent);
}
QVariant CategoryItem::imageValue() const
{
    return toVariant(image);
}

size_t qHash(const CategoryItem &v, size_t seed)
{
    return record_util::hashAll(seed, v.id, v.parent, v.title, v.image, v.slug);
}

// Product

int Product::discountPercent() const
{
    // Without a regular price above 0 there is nothing to take a share of (and 0 would divide by
    // zero).
    if (regularPrice == price || regularPrice <= 0)
        return 0;
    // The share taken off the regular price, in whole percent. With a regular price of 80000 and a
    // price of 60000 it is 100 - 75 = 25. A price above the regular one gives a negative result:
    // 90000 against 80000 is 100 - 112.5 = -12.5, and std::round takes halves away from zero, so
    // -13. A very small discount can round to 0, so 0 does not prove that the prices are equal.
    // Working in double also keeps price * 100 from overflowing an integer.
    const double percent = std::round(100.0 - double(price) * 100.0 / double(regularPrice));
    // A price far above the regular one (or one below 0) gives a share beyond int; keep it within.
    return int(std::clamp(percent, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

Product Product::fromJson(const QJsonObject &json)
{
    // The record is filled in a local and returned at the end, so when a field throws, the caller
    // gets no half-read product.
    Product p;
    p.id = requireInt64(json, "id"_L1);
    p.slug = requireString(json, "slug"_L1);
    p.categoryId = optInt64(json, "categoryId"_L1);
    // The nested category and categoryId are read separately and not compared, so either can be
    // set without the other. A category that is present but fails its own read fails the whole
    // product.
    if (const auto category = optObject(json, "category"_L1))
        p.category = CategoryItem::fromJson(*category);
    p.type = wire_enum::requireEnum<ProductType>(json, "type"_L1);
    p.featured = requireBool(json, "featured"_L1);
    p.owned = requireBool(json, "owned"_L1);
    p.image = requireString(json, "image"_L1);
    p.title = requireString(json, "title"_L1);
    p.description = requireString(json, "description"_L1);
    p.regularPrice = requireInt64(json, "regularPrice"_L1);
    p.price = requireInt64(json, "price"_L1);
    p.tests = requireInt64(json, "tests"_L1);
    p.pdf = optString(json, "pdf"_L1);
    p.testCreatedAt = optDateTime(json, "testCreatedAt"_L1);
    p.totalScore = optInt64(json, "totalScore"_L1);
    p.time = optInt64(json, "time"_L1);
    p.medias = requireInt64(json, "medias"_L1);
    p.salePrice = requireInt64(json, "salePrice"_L1);
    p.favorites = requireInt64(json, "favorites"_L1);
    p.sku = optString(json, "sku"_L1);
    return p;
}

QJsonObject Product::toJson() const
{
    // The keys have to match those in fromJson, or a product written here could not be read back.
    // Unset optionals are written as null, so the set of keys does not depend on the data.
    return {{"id"_L1, id},
            {"slug"_L1, slug},
            {"categoryId"_L1, orNull(categoryId)},
            {"category"_L1, orNull(category)},
            {"type"_L1, wire_enum::wireText(type)},
            {"featured"_L1, featured},
            {"owned"_L1, owned},
            {"image"_L1, image},
            {"title"_L1, title},
            {"description"_L1, description},
            {"regularPrice"_L1, regularPrice},
            {"price"_L1, price},
            {"tests"_L1, tests},
            {"pdf"_L1, orNull(pdf)},
            {"testCreatedAt"_L1, dateTimeJson(testCreatedAt)},
            {"totalScore"_L1, orNull(totalScore)},
            {"time"_L1, orNull(time)},
            {"medias"_L1, medias},
            {"salePrice"_L1, salePrice},
            {"favorites"_L1, favorites},
            {"sku"_L1, orNull(sku)}};
}

QString Product::toString() const
{
    // Required strings are passed as they are; the other fields are turned into text first, the
    // enum and the date by helpers of their own.
    return recordText("Product"_L1, {{"id"_L1, text(id)},
                                     {"slug"_L1, slug},
                                     {"categoryId"_L1, text(categoryId)},
                                     {"category"_L1, text(category)},
                                     {"type"_L1, wire_enum::text(type)},
                                     {"featured"_L1, text(featured)},
                                     {"owned"_L1, text(owned)},
                                     {"image"_L1, image},
                                     {"title"_L1, title},
                                     {"description"_L1, description},
                                     {"regularPrice"_L1, text(regularPrice)},
                                     {"price"_L1, text(price)},
                                     {"tests"_L1, text(tests)},
                                     {"pdf"_L1, text(pdf)},
                                     {"testCreatedAt"_L1, dateTimeText(testCreatedAt)},
                                     {"totalScore"_L1, text(totalScore)},
                                     {"time"_L1, text(time)},
                                     {"medias"_L1, text(medias)},
                                     {"salePrice"_L1, text(salePrice)},
                                     {"favorites"_L1, text(favorites)},
                                     {"sku"_L1, text(sku)}});
}

QVariant Product::categoryIdValue() const
{
    return toVariant(categoryId);
}
QVariant Product::categoryValue() const
{
    return toVariant(category);
}
QVariant Product::pdfValue() const
{
    return toVariant(pdf);
}
QVariant Product::testCreatedAtValue() const
{
    return toVariant(testCreatedAt);
}
QVariant Product::totalScoreValue() const
{
    return toVariant(totalScore);
}
QVariant Product::timeValue() const
{
    return toVariant(time);
}
QVariant Product::skuValue() const
{
    return toVariant(sku);
}

size_t qHash(const Product &v, size_t seed)
{
    // Fields are listed by hand, so a new one must be added here too. Leaving it out only causes
    // more collisions, but hashing something that equality ignores would break lookups.
    return record_util::hashAll(seed, v.id, v.slug, v.categoryId, v.category, v.type, v.featured, v.owned,
                                v.image, v.title, v.description, v.regularPrice, v.price, v.tests, v.pdf,
                                v.testCreatedAt, v.totalScore, v.time, v.medias, v.salePrice, v.favorites,
                                v.sku);
}

// Products

Products Products::merge(const Products &next) const
{
    // The order of the arguments matters: this page's items come first, then those of next, whose
    // totals are kept. Both pages stay unchanged.
    return mergePages(*this, next);
}

Products Products::fromJson(const QJsonObject &json)
{
    // Products is named as the result type because the JSON argument alone cannot tell readPage
    // which page to build.
    return readPage<Products>(json);
}

QJsonObject Products::toJson() const
{
    return pageJson(*this);
}

QString Products::toString() const
{
    return recordText("Products"_L1, {{"data"_L1, listText(data)},
                                      {"hasMorePages"_L1, text(hasMorePages)},
                                      {"totalPages"_L1, text(totalPages)},
                                      {"total"_L1, text(total)}});
}

QVariantList Products::dataList() const
{
    return variantList(data);
}

size_t qHash(const Products &v, size_t seed)
{
    // The whole page goes to the helper, unlike Contents, which has a product besides and combines
    // its hash itself.
    return pageHash(v, seed);
}

// Categories

Categories Categories::merge(const Categories &next) const
{
    return mergePages(*this, next);
}

Categories Categories::fromJson(const QJsonObject &json)
{
    // A category page is laid out like a product page, so the same reader serves both.
    return readPage<Categories>(json);
}

QJsonObject Categories::toJson() const
{
    return pageJson(*this);
}

QString Categories::toString() const
{
    // The fields are printed in the same order as for Products; the leading name tells the two
    // apart.
    return recordText("Categories"_L1, {{"data"_L1, listText(data)},
                                        {"hasMorePages"_L1, text(hasMorePages)},
                                        {"totalPages"_L1, text(totalPages)},
                                        {"total"_L1, text(total)}});
}

QVariantList Categories::dataList() const
{
    return variantList(data);
}

size_t qHash(const Categories &v, size_t seed)
{
    return pageHash(v, seed);
}
