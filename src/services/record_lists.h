#pragma once

#include "services/json_read.h"
#include "services/record_util.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <optional>
#include <utility>

// Pieces shared by the catalogue and question records: lists of records in JSON, in text forms,
// in hashes and for QML, and the text form of a record.
namespace record_lists {

// Every item must be an object of the item record; the first one that is not fails the read.
template <typename T> QList<T> fromJsonArray(const QJsonArray &array, QLatin1StringView key)
{
    QList<T> items;
    items.reserve(array.size());
    for (const QJsonValue value : array)
        items.append(T::fromJson(json_read::asObject(value, key)));
    return items;
}

template <typename T> QList<T> requireList(const QJsonObject &json, QLatin1StringView key)
{
    return fromJsonArray<T>(json_read::requireArray(json, key), key);
}

// Absent or null gives none; an empty array an empty list.
template <typename T> std::optional<QList<T>> optList(const QJsonObject &json, QLatin1StringView key)
{
    if (const std::optional<QJsonArray> array = json_read::optArray(json, key))
        return fromJsonArray<T>(*array, key);
    return std::nullopt;
}

template <typename T> QJsonArray toJsonArray(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

template <typename T> QString listText(const QList<T> &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const T &item : items)
        parts << item.toString();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

template <typename T> size_t hashList(const QList<T> &items, size_t seed)
{
    for (const T &item : items)
        seed = qHash(item, seed) * 31u + 17u;
    return seed;
}

// For QML: a list of gadgets it can index and read.
template <typename T> QVariantList variantList(const QList<T> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const T &item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

// "Name(field: value, field: value)".
inline QString recordText(QLatin1StringView name,
                          std::initializer_list<std::pair<QLatin1StringView, QString>> fields)
{
    QString text = name + u'(';
    bool first = true;
    for (const auto &[field, value] : fields) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += field + QStringLiteral(": ") + value;
    }
    return text + u')';
}

// The paged-list envelope shared by every list answer. merge() of a page record: this page's items
// followed by the next page's, with the totals of the next page; the receiver stays as it is.
template <typename Page> Page mergePages(const Page &current, const Page &next)
{
    Page merged = next;
    merged.data = current.data + next.data;
    return merged;
}

// merge() of a list whose pages can shift while it is read (an item added at the front, or one
// that moved into the list, pushes the rest down by one): like mergePages, but an item of the next
// page whose id is already listed is left out, so no item shows twice.
template <typename Page> Page mergePagesUnique(const Page &current, const Page &next)
{
    Page merged = next;
    merged.data = current.data;
    QSet<qint64> ids;
    ids.reserve(current.data.size() + next.data.size());
    for (const auto &item : current.data)
        ids.insert(item.id);
    for (const auto &item : next.data) {
        if (!ids.contains(item.id)) {
            ids.insert(item.id);
            merged.data.append(item);
        }
    }
    return merged;
}

// The fields of a plain page record (data, hasMorePages, totalPages, total) in JSON and in hashes;
// a page with more fields reads and writes those itself.
template <typename Page> Page readPage(const QJsonObject &json)
{
    Page page;
    page.data = requireList<typename decltype(Page::data)::value_type>(json, QLatin1StringView("data"));
    page.hasMorePages = json_read::requireBool(json, QLatin1StringView("hasMorePages"));
    page.totalPages = json_read::requireInt64(json, QLatin1StringView("totalPages"));
    page.total = json_read::requireInt64(json, QLatin1StringView("total"));
    return page;
}

template <typename Page> QJsonObject pageJson(const Page &page)
{
    return {{QLatin1StringView("data"), toJsonArray(page.data)},
            {QLatin1StringView("hasMorePages"), page.hasMorePages},
            {QLatin1StringView("totalPages"), page.totalPages},
            {QLatin1StringView("total"), page.total}};
}

template <typename Page> size_t pageHash(const Page &page, size_t seed)
{
    return hashList(page.data, record_util::hashAll(seed, page.hasMorePages, page.totalPages, page.total));
}

} // namespace record_lists
