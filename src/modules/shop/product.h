#pragma once

#include "modules/shop/catalogue_enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The catalogue records. All are values: toJson() writes every key, an absent optional value as
// null; QJsonObject keeps its keys sorted, so the order of the fields below is the order of the
// record, not of the written text. fromJson() throws TypeError on a missing required key, a value
// of the wrong JSON type or an unknown enumeration string, anywhere in the record. For QML an
// absent optional value is undefined, and lists are arrays of records.

// A topic category of the catalogue and of practice.
struct CategoryItem
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QVariant parent READ parentValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QVariant image READ imageValue)
    Q_PROPERTY(QString slug MEMBER slug)

public:
    qint64 id = 0;
    std::optional<qint64> parent;
    QString title;
    std::optional<QString> image;
    QString slug;

    bool operator==(const CategoryItem &) const = default;
    static CategoryItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant parentValue() const;
    QVariant imageValue() const;
};
size_t qHash(const CategoryItem &value, size_t seed = 0);

// Anything the shop sells: a pack of questions, of media items or both, or a collection of
// single lessons. Prices are in toman.
struct Product
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QVariant categoryId READ categoryIdValue)
    Q_PROPERTY(QVariant category READ categoryValue)
    Q_PROPERTY(catalogue::ProductType type MEMBER type)
    Q_PROPERTY(bool featured MEMBER featured)
    Q_PROPERTY(bool owned MEMBER owned)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(qint64 regularPrice MEMBER regularPrice)
    Q_PROPERTY(qint64 price MEMBER price)
    Q_PROPERTY(qint64 tests MEMBER tests)
    Q_PROPERTY(QVariant pdf READ pdfValue)
    Q_PROPERTY(QVariant testCreatedAt READ testCreatedAtValue)
    Q_PROPERTY(QVariant totalScore READ totalScoreValue)
    Q_PROPERTY(QVariant time READ timeValue)
    Q_PROPERTY(qint64 medias MEMBER medias)
    Q_PROPERTY(qint64 salePrice MEMBER salePrice)
    Q_PROPERTY(qint64 favorites MEMBER favorites)
    Q_PROPERTY(QVariant sku READ skuValue)
    Q_PROPERTY(int discountPercent READ discountPercent)

public:
    qint64 id = 0;
    QString slug;
    std::optional<qint64> categoryId;
    std::optional<CategoryItem> category;
    ProductType type = ProductType::product;
    bool featured = false;
    bool owned = false;
    QString image;
    QString title;
    QString description;
    qint64 regularPrice = 0;
    qint64 price = 0;
    qint64 tests = 0;
    std::optional<QString> pdf;
    std::optional<QDateTime> testCreatedAt;
    std::optional<qint64> totalScore;
    std::optional<qint64> time;
    qint64 medias = 0;
    qint64 salePrice = 0;
    qint64 favorites = 0;
    std::optional<QString> sku;

    // The discount off the regular price in whole percent, halves rounded away from zero:
    // 80 → 70 is 13, 100 → 110 is −10. 0 when the prices are equal, and when there is no regular
    // price to measure against (0 or below). Only values above 0 are shown.
    int discountPercent() const;

    bool operator==(const Product &) const = default;
    static Product fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant categoryIdValue() const;
    QVariant categoryValue() const;
    QVariant pdfValue() const;
    QVariant testCreatedAtValue() const;
    QVariant totalScoreValue() const;
    QVariant timeValue() const;
    QVariant skuValue() const;
};
size_t qHash(const Product &value, size_t seed = 0);

// One page of products.
struct Products
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<Product> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's items followed by the next page's, with the next page's totals.
    Products merge(const Products &next) const;

    bool operator==(const Products &) const = default;
    static Products fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
};
size_t qHash(const Products &value, size_t seed = 0);

// One page of categories.
struct Categories
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<CategoryItem> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's items followed by the next page's, with the next page's totals.
    Categories merge(const Categories &next) const;

    bool operator==(const Categories &) const = default;
    static Categories fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
};
size_t qHash(const Categories &value, size_t seed = 0);
