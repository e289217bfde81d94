/*
 * Converts the question and topic records between JSON, readable text, QML values and hashes.
 * Reading runs from the outside in: a page reads its list of items, a question reads its options,
 * topic and product, and an exception at any depth ends the whole read. Writing and printing walk
 * the same structure the other way. The records share no state; what ties the functions together
 * is that the keys read, the keys written and the members hashed have to stay in step with the
 * struct.
 */
#include "modules/test/test_records.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;
using record_util::toVariant;

namespace {

// The list is dereferenced only when it is there; an absent one prints as the word null.
QString optionalListText(const std::optional<QList<Content>> &items)
{
    return items ? listText(*items) : u"null"_s;
}

} // namespace

// TestOption

TestOption TestOption::fromJson(const QJsonObject &json)
{
    // The braces fill the members in declaration order and are evaluated left to right, so title
    // is read first and the order here must follow the struct.
    return {requireString(json, "title"_L1), requireBool(json, "correct"_L1)};
}

QJsonObject TestOption::toJson() const
{
    return {{"title"_L1, title}, {"correct"_L1, correct}};
}

QString TestOption::toString() const
{
    return recordText("TestOption"_L1, {{"title"_L1, title}, {"correct"_L1, text(correct)}});
}

// Equal options must hash alike, so only members that operator== compares may go in here. The same
// holds for the other qHash() overloads below.
size_t qHash(const TestOption &v, size_t seed)
{
    return record_util::hashAll(seed, v.title, v.correct);
}

// TagItem

TagItem TagItem::fromJson(const QJsonObject &json)
{
    // Filled member by member in a local, so a throw halfway leaves the caller with no partly read
    // topic.
    TagItem t;
    t.id = requireInt64(json, "id"_L1);
    t.title = requireString(json, "title"_L1);
    t.total = requireInt64(json, "total"_L1);
    t.totalEnded = requireInt64(json, "totalEnded"_L1);
    t.progress = requireReal(json, "progress"_L1);
    return t;
}

QJsonObject TagItem::toJson() const
{
    return {{"id"_L1, id},
            {"title"_L1, title},
            {"total"_L1, total},
            {"totalEnded"_L1, totalEnded},
            {"progress"_L1, progress}};
}

QString TagItem::toString() const
{
    return recordText("TagItem"_L1, {{"id"_L1, text(id)},
                                     {"title"_L1, title},
                                     {"total"_L1, text(total)},
                                     {"totalEnded"_L1, text(totalEnded)},
                                     {"progress"_L1, text(progress)}});
}

size_t qHash(const TagItem &v, size_t seed)
{
    return record_util::hashAll(seed, v.id, v.title, v.total, v.totalEnded, v.progress);
}

// Test

Test Test::fromJson(const QJsonObject &json)
{
    // The first six members after the local are required along with their nested records; the last
    // three are optionals that may stay empty. A new member also needs its line in toJson(),
    // toString() and qHash().
    Test t;
    t.id = requireInt64(json, "id"_L1);
    t.groupId = requireInt64(json, "groupId"_L1);
    t.title = requireString(json, "title"_L1);
    t.options = requireList<TestOption>(json, "options"_L1);
    t.topic = TagItem::fromJson(requireObject(json, "topic"_L1));
    t.product = Product::fromJson(requireObject(json, "product"_L1));
    t.favorite = optBool(json, "favorite"_L1);
    t.note = optString(json, "note"_L1);
    t.score = optInt64(json, "score"_L1);
    return t;
}

// The keys must be the ones fromJson() reads, or a written question cannot be read back.
QJsonObject Test::toJson() const
{
    return {{"id"_L1, id},
            {"groupId"_L1, groupId},
            {"title"_L1, title},
            {"options"_L1, toJsonArray(options)},
            {"topic"_L1, topic.toJson()},
            {"product"_L1, product.toJson()},
            {"favorite"_L1, orNull(favorite)},
            {"note"_L1, orNull(note)},
            {"score"_L1, orNull(score)}};
}

QString Test::toString() const
{
    return recordText("Test"_L1, {{"id"_L1, text(id)},
                                  {"groupId"_L1, text(groupId)},
                                  {"title"_L1, title},
                                  {"options"_L1, listText(options)},
                                  {"topic"_L1, topic.toString()},
                                  {"product"_L1, product.toString()},
                                  {"favorite"_L1, text(favorite)},
                                  {"note"_L1, text(note)},
                                  {"score"_L1, text(score)}});
}

// Converted on each read, as nothing is kept in the record; QML code that loops over the options
// does better to hold the array in a variable.
QVariantList Test::optionList() const
{
    return variantList(options);
}
// A QVariant, because a plain bool could not tell an absent bookmark from false. isFavorite() is
// the one to use where that difference does not matter.
QVariant Test::favoriteValue() const
{
    return toVariant(favorite);
}
QVariant Test::noteValue() const
{
    return toVariant(note);
}
QVariant Test::scoreValue() const
{
    return toVariant(score);
}

size_t qHash(const Test &v, size_t seed)
{
    // The hash of the single members becomes the seed for the options, so both parts count in the
    // result.
    seed =
        record_util::hashAll(seed, v.id, v.groupId, v.title, v.topic, v.product, v.favorite, v.note, v.score);
    return hashList(v.options, seed);
}

// TestDetails

TestDetails TestDetails::fromJson(const QJsonObject &json)
{
    TestDetails t;
    t.id = requireInt64(json, "id"_L1);
    t.groupId = requireInt64(json, "groupId"_L1);
    t.title = requireString(json, "title"_L1);
    t.answer = Content::fromJson(requireObject(json, "answer"_L1));
    t.options = requireList<TestOption>(json, "options"_L1);
    t.topic = TagItem::fromJson(requireObject(json, "topic"_L1));
    t.laws = optList<Content>(json, "laws"_L1);
    // Content::fromJson() runs only on an object that is there; otherwise summary keeps its empty
    // optional.
    if (const auto summary = optObject(json, "summary"_L1))
        t.summary = Content::fromJson(*summary);
    t.product = Product::fromJson(requireObject(json, "product"_L1));
    t.favorite = optBool(json, "favorite"_L1);
    t.note = optString(json, "note"_L1);
    return t;
}

QJsonObject TestDetails::toJson() const
{
    // For laws both branches of the conditional need one common type, hence the explicit
    // QJsonValue. An empty list is written as [] and an absent one as null, which keeps the two
    // apart when the record is read again.
    return {{"id"_L1, id},
            {"groupId"_L1, groupId},
            {"title"_L1, title},
            {"answer"_L1, answer.toJson()},
            {"options"_L1, toJsonArray(options)},
            {"topic"_L1, topic.toJson()},
            {"laws"_L1, laws ? QJsonValue(toJsonArray(*laws)) : QJsonValue(QJsonValue::Null)},
            {"summary"_L1, orNull(summary)},
            {"product"_L1, product.toJson()},
            {"favorite"_L1, orNull(favorite)},
            {"note"_L1, orNull(note)}};
}

QString TestDetails::toString() const
{
    return recordText("TestDetails"_L1, {{"id"_L1, text(id)},
                                         {"groupId"_L1, text(groupId)},
                                         {"title"_L1, title},
                                         {"answer"_L1, answer.toString()},
                                         {"options"_L1, listText(options)},
                                         {"topic"_L1, topic.toString()},
                                         {"laws"_L1, optionalListText(laws)},
                                         {"summary"_L1, text(summary)},
                                         {"product"_L1, product.toString()},
                                         {"favorite"_L1, text(favorite)},
                                         {"note"_L1, text(note)}});
}

QVariantList TestDetails::optionList() const
{
    return variantList(options);
}
// An empty list still gives an array of length 0, so QML has to check for undefined before it
// reads the length.
QVariant TestDetails::lawsValue() const
{
    return laws ? QVariant(variantList(*laws)) : QVariant();
}
QVariant TestDetails::summaryValue() const
{
    return toVariant(summary);
}
QVariant TestDetails::favoriteValue() const
{
    return toVariant(favorite);
}
QVariant TestDetails::noteValue() const
{
    return toVariant(note);
}

size_t qHash(const TestDetails &v, size_t seed)
{
    seed = record_util::hashAll(seed, v.id, v.groupId, v.title, v.answer, v.topic, v.summary, v.product,
                                v.favorite, v.note);
    seed = hashList(v.options, seed);
    // An absent list has no items to hash, so a fixed XOR marks it instead. operator== treats
    // absent and empty laws as different, and this gives the absent case its own step; a clash
    // would cost only an extra comparison.
    return v.laws ? hashList(*v.laws, seed) : seed ^ 0x9e3779b9u;
}

// Tests

Tests Tests::merge(const Tests &next) const
{
    // Call this on the earlier page with the later one as argument: 10 items merged with 4 give
    // 14, in that order. Neither page is changed, so the result has to be kept.
    Tests merged = mergePages(*this, next);
    // mergePages() also serves Tags, which has no product member, so this page's product is set
    // here by hand.
    merged.product = product;
    return merged;
}

Tests Tests::fromJson(const QJsonObject &json)
{
    Tests t;
    t.data = requireList<Test>(json, "data"_L1);
    t.total = requireInt64(json, "total"_L1);
    t.hasMorePages = requireBool(json, "hasMorePages"_L1);
    t.totalPages = requireInt64(json, "totalPages"_L1);
    // A page without a product is valid and leaves the optional empty.
    if (const auto product = optObject(json, "product"_L1))
        t.product = Product::fromJson(*product);
    return t;
}

QJsonObject Tests::toJson() const
{
    return {{"data"_L1, toJsonArray(data)},
            {"total"_L1, total},
            {"hasMorePages"_L1, hasMorePages},
            {"totalPages"_L1, totalPages},
            {"product"_L1, orNull(product)}};
}

QString Tests::toString() const
{
    return recordText("Tests"_L1, {{"data"_L1, listText(data)},
                                   {"total"_L1, text(total)},
                                   {"hasMorePages"_L1, text(hasMorePages)},
                                   {"totalPages"_L1, text(totalPages)},
                                   {"product"_L1, text(product)}});
}

QVariantList Tests::dataList() const
{
    return variantList(data);
}
QVariant Tests::productValue() const
{
    return toVariant(product);
}

size_t qHash(const Tests &v, size_t seed)
{
    // The inner call runs first: the totals and product are hashed, and their result seeds the
    // hash of the questions.
    return hashList(v.data, record_util::hashAll(seed, v.total, v.hasMorePages, v.totalPages, v.product));
}

// Tags

Tags Tags::merge(const Tags &next) const
{
    return mergePages(*this, next);
}

Tags Tags::fromJson(const QJsonObject &json)
{
    // The page helpers cover the whole record here, as Tags holds nothing beyond the page fields.
    // A member added to it would need handling of its own, as product has in Tests.
    return readPage<Tags>(json);
}

QJsonObject Tags::toJson() const
{
    return pageJson(*this);
}

QString Tags::toString() const
{
    return recordText("Tags"_L1, {{"data"_L1, listText(data)},
                                  {"total"_L1, text(total)},
                                  {"hasMorePages"_L1, text(hasMorePages)},
                                  {"totalPages"_L1, text(totalPages)}});
}

QVariantList Tags::dataList() const
{
    return variantList(data);
}

size_t qHash(const Tags &v, size_t seed)
{
    return pageHash(v, seed);
}
