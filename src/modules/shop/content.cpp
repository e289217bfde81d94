/*
 * Implements a content item and a page of such items: reading from JSON, writing back, printing,
 * hashing, and the values QML asks for. A reply goes through Contents::fromJson, which reads the
 * optional product and then the items in data; merge joins a later page onto an earlier one. The
 * same key names appear in fromJson, toJson and toString, so a new field has to be added to all
 * three and to qHash by hand, while operator== picks it up by itself.
 */
#include "modules/shop/content.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;
using record_util::toVariant;

// Content

QString Content::displayTitle() const
{
    // Only a missing title leads to the fallback; a title that is set but empty is returned as it
    // is, even for an answer.
    if (title)
        return *title;
    return category == ContentType::answer ? u"پاسخ"_s : QString();
}

// The category plays no part: a law item of type pdf with a link counts as media, while an image
// with a link does not.
bool Content::isMedia() const
{
    // An empty link opens nothing, so it counts as none.
    return link && !link->isEmpty() && (type == FileType::pdf || type == FileType::sound);
}

Content Content::fromJson(const QJsonObject &json)
{
    Content c;
    c.id = requireInt64(json, "id"_L1);
    c.category = wire_enum::requireEnum<ContentType>(json, "category"_L1);
    c.type = wire_enum::requireEnum<FileType>(json, "type"_L1);
    c.title = optString(json, "title"_L1);
    c.description = optString(json, "description"_L1);
    c.link = optString(json, "link"_L1);
    c.favorite = optBool(json, "favorite"_L1);
    c.note = optString(json, "note"_L1);
    return c;
}

QJsonObject Content::toJson() const
{
    // Unset fields are written as null, so the object has the same eight keys whatever was filled
    // in.
    return {{"id"_L1, id},
            {"category"_L1, wire_enum::wireText(category)},
            {"type"_L1, wire_enum::wireText(type)},
            {"title"_L1, orNull(title)},
            {"description"_L1, orNull(description)},
            {"link"_L1, orNull(link)},
            {"favorite"_L1, orNull(favorite)},
            {"note"_L1, orNull(note)}};
}

QString Content::toString() const
{
    return recordText("Content"_L1, {{"id"_L1, text(id)},
                                     {"category"_L1, wire_enum::text(category)},
                                     {"type"_L1, wire_enum::text(type)},
                                     {"title"_L1, text(title)},
                                     {"description"_L1, text(description)},
                                     {"link"_L1, text(link)},
                                     {"favorite"_L1, text(favorite)},
                                     {"note"_L1, text(note)}});
}

QVariant Content::titleValue() const
{
    return toVariant(title);
}
QVariant Content::descriptionValue() const
{
    return toVariant(description);
}
QVariant Content::linkValue() const
{
    return toVariant(link);
}
QVariant Content::favoriteValue() const
{
    return toVariant(favorite);
}
QVariant Content::noteValue() const
{
    return toVariant(note);
}

size_t qHash(const Content &v, size_t seed)
{
    return record_util::hashAll(seed, v.id, v.category, v.type, v.title, v.description, v.link, v.favorite,
                                v.note);
}

// Contents

Contents Contents::merge(const Contents &next) const
{
    Contents merged = mergePages(*this, next);
    // mergePages also serves Products and Categories, so the product is set here. When this page
    // has none, the result has none either, even if next names one.
    merged.product = product;
    return merged;
}

Contents Contents::fromJson(const QJsonObject &json)
{
    Contents c;
    // Without a product object the field stays unset and the rest of the page is still read.
    if (const auto product = optObject(json, "product"_L1))
        c.product = Product::fromJson(*product);
    c.data = requireList<Content>(json, "data"_L1);
    c.hasMorePages = requireBool(json, "hasMorePages"_L1);
    c.totalPages = requireInt64(json, "totalPages"_L1);
    c.total = requireInt64(json, "total"_L1);
    return c;
}

QJsonObject Contents::toJson() const
{
    return {{"product"_L1, orNull(product)},
            {"data"_L1, toJsonArray(data)},
            {"hasMorePages"_L1, hasMorePages},
            {"totalPages"_L1, totalPages},
            {"total"_L1, total}};
}

QString Contents::toString() const
{
    return recordText("Contents"_L1, {{"product"_L1, text(product)},
                                      {"data"_L1, listText(data)},
                                      {"hasMorePages"_L1, text(hasMorePages)},
                                      {"totalPages"_L1, text(totalPages)},
                                      {"total"_L1, text(total)}});
}

QVariant Contents::productValue() const
{
    return toVariant(product);
}
QVariantList Contents::dataList() const
{
    return variantList(data);
}

size_t qHash(const Contents &v, size_t seed)
{
    // The product and the page counts are hashed into the seed from which the items are then
    // hashed.
    return hashList(v.data, record_util::hashAll(seed, v.product, v.hasMorePages, v.totalPages, v.total));
}
