/*
 * Converts booklets and pages of booklets between JSON, text, hashes and QML lists. A single
 * booklet lists its four fields by hand, while a page hands its work to the shared page helpers,
 * which keeps paging alike across record types. Reading goes through fromJson(), and further pages
 * are joined with merge().
 */
#include "modules/booklet/booklet.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;

Booklet Booklet::fromJson(const QJsonObject &json)
{
    Booklet b;
    b.id = requireInt64(json, "id"_L1);
    b.title = requireString(json, "title"_L1);
    b.type = requireString(json, "type"_L1);
    b.link = requireString(json, "link"_L1);
    return b;
}

QJsonObject Booklet::toJson() const
{
    // Uses the keys fromJson() requires, so the result can be read back; isPdf is derived from
    // type and not written.
    return {{"id"_L1, id}, {"title"_L1, title}, {"type"_L1, type}, {"link"_L1, link}};
}

QString Booklet::toString() const
{
    return recordText("Booklet"_L1,
                      {{"id"_L1, text(id)}, {"title"_L1, title}, {"type"_L1, type}, {"link"_L1, link}});
}

size_t qHash(const Booklet &v, size_t seed)
{
    return record_util::hashAll(seed, v.id, v.title, v.type, v.link);
}

Booklets Booklets::merge(const Booklets &next) const
{
    // A page of 10 merged with a next page of 4 gives 14 items.
    return mergePages(*this, next);
}

Booklets Booklets::fromJson(const QJsonObject &json)
{
    return readPage<Booklets>(json);
}

QJsonObject Booklets::toJson() const
{
    return pageJson(*this);
}

QString Booklets::toString() const
{
    return recordText("Booklets"_L1, {{"data"_L1, listText(data)},
                                      {"hasMorePages"_L1, text(hasMorePages)},
                                      {"totalPages"_L1, text(totalPages)},
                                      {"total"_L1, text(total)}});
}

QVariantList Booklets::dataList() const
{
    return variantList(data);
}

size_t qHash(const Booklets &v, size_t seed)
{
    return pageHash(v, seed);
}
