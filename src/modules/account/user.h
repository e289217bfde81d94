/*
 * Defines the value types for an account and its preferences, which are copied and compared by
 * content and can be read from QML as gadgets. An empty optional means that no value was given,
 * which differs from a value equal to the default. A user holds its settings as one such optional.
 */
#pragma once

#include "modules/config/algorithm.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// Display and practice preferences that travel with the account.
struct Settings
{
    // Q_GADGET ends in a private section, so the "public:" after the properties is needed to keep
    // the members accessible.
    Q_GADGET
    Q_PROPERTY(bool isDarkMode READ isDarkMode)

public:
    std::optional<QString> themeMode;
    std::optional<int> fontSize;
    std::optional<int> fontWeight;
    std::optional<double> lineHeight;
    std::optional<double> wordSpace;
    std::optional<double> letterSpacing;
    std::optional<int> testTimer;
    std::optional<Algorithm> algorithm;
    std::optional<bool> random;
    std::optional<bool> plan;
    std::optional<QString> userMode;
    std::optional<Algorithm> planAlgorithm;

    // The settings of a user who has none of their own.
    static const Settings &defaults();

    // An empty optional never equals a value, so an unset theme counts as not dark.
    bool isDarkMode() const { return themeMode == QStringLiteral("dark"); }
    // Compares member by member: an empty fontSize differs from a fontSize of 15, even though 15
    // is the default.
    bool operator==(const Settings &) const = default;
    static Settings fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const Settings &value, size_t seed = 0);

// The signed-in student. The initial (empty) user stands for nobody signed in.
struct User
{
    // MEMBER properties can be read and written, while the READ ones are read-only. The optional
    // texts are exposed as QVariant because QML has no std::optional; settings has no property and
    // is reachable from C++ only.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString lastName MEMBER lastName)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QVariant email READ emailValue)
    Q_PROPERTY(QVariant nationalCode READ nationalCodeValue)
    Q_PROPERTY(QVariant avatar READ avatarValue)

public:
    QString name;
    QString lastName;
    QString username;
    std::optional<Settings> settings;
    std::optional<QString> email;
    std::optional<QString> nationalCode;
    std::optional<QString> avatar;

    static User initial();

    bool operator==(const User &) const = default;
    static User fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant emailValue() const;
    QVariant nationalCodeValue() const;
    QVariant avatarValue() const;
};
size_t qHash(const User &value, size_t seed = 0);
