#pragma once

#include "modules/config/algorithm.h"

#include <QList>
#include <QString>

#include <optional>

// Where newer builds can be had, by store.
struct AppLinks
{
    Q_GADGET
public:
    std::optional<QString> apk;
    std::optional<QString> cafebazaar;
    std::optional<QString> googlePlaystore;
    std::optional<QString> appleStore;
    std::optional<QString> sibapp;
    std::optional<QString> iapps;

    bool operator==(const AppLinks &) const = default;
    static AppLinks fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const AppLinks &value, size_t seed = 0);

// One page of the intro: an image address or asset name, a title and a subtitle.
struct IntroSlide
{
    Q_GADGET
    Q_PROPERTY(QString imagePath MEMBER imagePath)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
public:
    QString imagePath;
    QString title;
    QString subtitle;

    bool operator==(const IntroSlide &) const = default;
    static IntroSlide fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const IntroSlide &value, size_t seed = 0);

// A static page the service offers.
struct PageInfo
{
    Q_GADGET
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
public:
    QString slug;
    QString title;
    std::optional<QString> description;

    bool operator==(const PageInfo &) const = default;
    static PageInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const PageInfo &value, size_t seed = 0);

// The server's configuration: supported builds, default learning method, pages, intro, links.
struct AppConfig
{
    QString version;
    int buildNumber = -1;
    int obsoleteNumber = -1;
    bool status = false;
    QList<PageInfo> pages;
    QList<IntroSlide> intro;
    Algorithm algorithm{5, 48, 96, 216, 336};
    std::optional<QString> budgeting;
    std::optional<QString> apkUrl;
    std::optional<AppLinks> links;

    // Before any load; also what is treated as "no configuration".
    static AppConfig initial() { return {}; }
    bool isMissing() const { return buildNumber < 1 && !status; }

    bool operator==(const AppConfig &) const = default;
    static AppConfig fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const AppConfig &value, size_t seed = 0);
