#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>

// One booklet: a PDF document or an audio recording with its link. Every key is required.
struct Booklet
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(bool isPdf READ isPdf)

public:
    qint64 id = 0;
    QString title;
    QString type; // "pdf"; anything else is a recording
    QString link;

    bool isPdf() const { return type == QStringLiteral("pdf"); }

    bool operator==(const Booklet &) const = default;
    static Booklet fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const Booklet &value, size_t seed = 0);

// One page of booklets.
struct Booklets
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<Booklet> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's items followed by the next page's, with the next page's totals.
    Booklets merge(const Booklets &next) const;

    bool operator==(const Booklets &) const = default;
    static Booklets fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
    QVariantList dataList() const;
};
size_t qHash(const Booklets &value, size_t seed = 0);
