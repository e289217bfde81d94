/*
 * Declares the value records of the daily ranking, which compare by their fields and can be read
 * by QML as gadgets. Parsing starts at UserRanks::fromJson and fills the rows in ranks. Optional
 * fields reach QML through the QVariant getters, since a property cannot hand a std::optional to
 * script directly.
 */
#pragma once

#include "modules/config/algorithm.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// One listed student of today's ranking.
struct UserRank
{
    // Q_GADGET ends in private access, so the public: further down is needed to make the fields
    // and methods reachable.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int rank MEMBER rank)
    Q_PROPERTY(QVariant algorithm READ algorithmValue)
    Q_PROPERTY(bool plan MEMBER plan)
    Q_PROPERTY(QVariant todaySuccess READ todaySuccessValue)
    Q_PROPERTY(QString runtimeType MEMBER runtimeType)

public:
    QString name;
    int rank = 0;
    std::optional<Algorithm> algorithm; // none: the standard Leitner method
    bool plan = false;
    std::optional<int> todaySuccess;
    QString runtimeType = QStringLiteral("app");

    bool operator==(const UserRank &) const = default;
    static UserRank fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant algorithmValue() const;
    QVariant todaySuccessValue() const;
};
// Must not hash anything that operator== ignores, or equal rows could get different hashes.
size_t qHash(const UserRank &value, size_t seed = 0);

// Today's ranking: the listed rows and the signed-in student's own place.
struct UserRanks
{
    Q_GADGET
    Q_PROPERTY(QVariant userRank READ userRankValue)
    Q_PROPERTY(QVariant todaySuccess READ todaySuccessValue)
    Q_PROPERTY(QVariantList ranks READ ranksList)
    Q_PROPERTY(QString runtimeType MEMBER runtimeType)

public:
    std::optional<int> userRank; // none: the student has no rank today
    std::optional<int> todaySuccess;
    QList<UserRank> ranks;
    QString runtimeType = QStringLiteral("app");

    // Rows are compared in order, so the same students listed in another order make a different
    // ranking.
    bool operator==(const UserRanks &) const = default;
    static UserRanks fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant userRankValue() const;
    QVariant todaySuccessValue() const;
    QVariantList ranksList() const;
};
size_t qHash(const UserRanks &value, size_t seed = 0);
