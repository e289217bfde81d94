#pragma once

#include "modules/shop/content.h"
#include "modules/shop/product.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The practice question records ("tests"). Written and read like the catalogue records: toJson()
// writes every key (absent optional values as null; QJsonObject sorts the keys), fromJson()
// throws TypeError on a missing required key or a wrong JSON type anywhere in the record. For QML
// an absent optional value is undefined and lists are arrays of records. Question and option
// titles are HTML fragments.

// One answer option.
struct TestOption
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool correct MEMBER correct)

public:
    QString title;
    bool correct = false;

    bool operator==(const TestOption &) const = default;
    static TestOption fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const TestOption &value, size_t seed = 0);

// One topic with the user's progress in it (a fraction from 0 to 1).
struct TagItem
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 totalEnded MEMBER totalEnded)
    Q_PROPERTY(double progress MEMBER progress)

public:
    qint64 id = 0;
    QString title;
    qint64 total = 0;
    qint64 totalEnded = 0;
    double progress = 0;

    bool operator==(const TagItem &) const = default;
    static TagItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const TagItem &value, size_t seed = 0);

// One question as delivered for practice. groupId is the repetition box it is in (1 is the first).
struct Test
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 groupId MEMBER groupId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QVariantList options READ optionList)
    Q_PROPERTY(TagItem topic MEMBER topic)
    Q_PROPERTY(Product product MEMBER product)
    Q_PROPERTY(QVariant favorite READ favoriteValue)
    Q_PROPERTY(bool isFavorite READ isFavorite)
    Q_PROPERTY(QVariant note READ noteValue)
    Q_PROPERTY(QVariant score READ scoreValue)

public:
    qint64 id = 0;
    qint64 groupId = 0;
    QString title;
    QList<TestOption> options;
    TagItem topic;
    Product product;
    std::optional<bool> favorite;
    std::optional<QString> note;
    std::optional<qint64> score;

    // Absent counts as not bookmarked.
    bool isFavorite() const { return favorite.value_or(false); }

    bool operator==(const Test &) const = default;
    static Test fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList optionList() const;
    QVariant favoriteValue() const;
    QVariant noteValue() const;
    QVariant scoreValue() const;
};
size_t qHash(const Test &value, size_t seed = 0);

// A question with its explained answer, the legal texts it rests on and a summary.
struct TestDetails
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 groupId MEMBER groupId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(Content answer MEMBER answer)
    Q_PROPERTY(QVariantList options READ optionList)
    Q_PROPERTY(TagItem topic MEMBER topic)
    Q_PROPERTY(QVariant laws READ lawsValue)
    Q_PROPERTY(QVariant summary READ summaryValue)
    Q_PROPERTY(Product product MEMBER product)
    Q_PROPERTY(QVariant favorite READ favoriteValue)
    Q_PROPERTY(bool isFavorite READ isFavorite)
    Q_PROPERTY(QVariant note READ noteValue)

public:
    qint64 id = 0;
    qint64 groupId = 0;
    QString title;
    Content answer;
    QList<TestOption> options;
    TagItem topic;
    // Absent (or null) and empty both mean no legal texts; the difference is kept for writing.
    std::optional<QList<Content>> laws;
    std::optional<Content> summary;
    Product product;
    std::optional<bool> favorite;
    std::optional<QString> note;

    bool isFavorite() const { return favorite.value_or(false); }

    bool operator==(const TestDetails &) const = default;
    static TestDetails fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList optionList() const;
    // An array of Content, undefined when absent.
    QVariant lawsValue() const;
    QVariant summaryValue() const;
    QVariant favoriteValue() const;
    QVariant noteValue() const;
};
size_t qHash(const TestDetails &value, size_t seed = 0);

// One page of questions. In the Leitner and plan sources `total` is the number still due today.
struct Tests
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(QVariant product READ productValue)

public:
    QList<Test> data;
    qint64 total = 0;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    std::optional<Product> product;

    // This page's items followed by the next page's, with the next page's totals; the product
    // stays this page's.
    Tests merge(const Tests &next) const;

    bool operator==(const Tests &) const = default;
    static Tests fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
    QVariant productValue() const;
};
size_t qHash(const Tests &value, size_t seed = 0);

// One page of topics.
struct Tags
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)

public:
    QList<TagItem> data;
    qint64 total = 0;
    bool hasMorePages = false;
    qint64 totalPages = 0;

    // This page's items followed by the next page's, with the next page's totals.
    Tags merge(const Tags &next) const;

    bool operator==(const Tags &) const = default;
    static Tags fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariantList dataList() const;
};
size_t qHash(const Tags &value, size_t seed = 0);
