/*
 * Declares a comparable, hashable value type whose count and optional gaps can be read from QML as
 * gadget properties.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// A learning method: how many repetition boxes and the hours between them.
struct Algorithm
{
    Q_GADGET
    Q_PROPERTY(int groups MEMBER groups)
    Q_PROPERTY(QVariant g1Tog2 READ g1Tog2Value)
    Q_PROPERTY(QVariant g2Tog3 READ g2Tog3Value)
    Q_PROPERTY(QVariant g3Tog4 READ g3Tog4Value)
    Q_PROPERTY(QVariant g4Tog5 READ g4Tog5Value)

public:
    // Declaration order matters: AppConfig fills this struct by position, so {5, 48, 96, 216, 336}
    // gives groups 5 and g1Tog2 48.
    int groups = 0;
    std::optional<int> g1Tog2;
    std::optional<int> g2Tog3;
    std::optional<int> g3Tog4;
    std::optional<int> g4Tog5;

    bool operator==(const Algorithm &) const = default;
    static Algorithm fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant g1Tog2Value() const;
    QVariant g2Tog3Value() const;
    QVariant g3Tog4Value() const;
    QVariant g4Tog5Value() const;
};
size_t qHash(const Algorithm &value, size_t seed = 0);
