#pragma once

#include "modules/shop/product.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>

// One lesson of the smart plan on one day.
struct Plan
{
    Q_GADGET
    Q_PROPERTY(QDateTime dateTime MEMBER dateTime)
    Q_PROPERTY(Product product MEMBER product)

public:
    QDateTime dateTime;
    Product product;

    // The calendar day as the service wrote it, without any time-zone conversion.
    QDate day() const { return dateTime.date(); }

    bool operator==(const Plan &) const = default;
    static Plan fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const Plan &value, size_t seed = 0);

// One page of the plan.
struct Plans
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<Plan> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's items followed by the next page's, with the next page's totals.
    Plans merge(const Plans &next) const;

    bool operator==(const Plans &) const = default;
    static Plans fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
};
size_t qHash(const Plans &value, size_t seed = 0);
