#pragma once

#include "modules/shop/catalogue_enums.h"
#include "modules/shop/product.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// One item of a product's contents (a PDF or audio file, a legal text, a summary), also the
// explained answer and the legal texts of a question. Written and read like the records of
// product.h.
struct Content
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(catalogue::ContentType category MEMBER category)
    Q_PROPERTY(catalogue::FileType type MEMBER type)
    Q_PROPERTY(QVariant title READ titleValue)
    Q_PROPERTY(QVariant description READ descriptionValue)
    Q_PROPERTY(QVariant link READ linkValue)
    Q_PROPERTY(QVariant favorite READ favoriteValue)
    Q_PROPERTY(QVariant note READ noteValue)
    Q_PROPERTY(QString displayTitle READ displayTitle)
    Q_PROPERTY(bool isMedia READ isMedia)

public:
    qint64 id = 0;
    ContentType category = ContentType::media;
    FileType type = FileType::pdf;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> link;
    std::optional<bool> favorite;
    std::optional<QString> note;

    // The title; without one, "پاسخ" (answer) for an explained answer and empty for the rest.
    QString displayTitle() const;
    // A PDF or audio file that can be opened: it has a link (an empty one counts as none).
    bool isMedia() const;

    bool operator==(const Content &) const = default;
    static Content fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant titleValue() const;
    QVariant descriptionValue() const;
    QVariant linkValue() const;
    QVariant favoriteValue() const;
    QVariant noteValue() const;
};
size_t qHash(const Content &value, size_t seed = 0);

// One page of a product's contents, with the product they belong to when the service names it.
struct Contents
{
    Q_GADGET
    Q_PROPERTY(QVariant product READ productValue)
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    std::optional<Product> product;
    QList<Content> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's items followed by the next page's, with the next page's totals; the product
    // stays this page's.
    Contents merge(const Contents &next) const;

    bool operator==(const Contents &) const = default;
    static Contents fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant productValue() const;
    QVariantList dataList() const;
};
size_t qHash(const Contents &value, size_t seed = 0);
