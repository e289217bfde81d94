/*
 * Maps the configuration records to and from JSON and gives each a text and a hash.
 * AppConfig::fromJson reads its own plain values and leaves the pages, slides, algorithm and links
 * to the readers of those types. Values that may be absent are held in std::optional and written
 * back through orNull. The key strings are the contract with the service, so they stay as they are
 * when a member is renamed.
 */
#include "modules/config/config_records.h"

#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

#include <QJsonArray>
#include <QStringList>

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;

AppLinks AppLinks::fromJson(const QJsonObject &json)
{
    // Filled by position, so this order must match the member declarations. All six have the same
    // type, and the compiler would not notice two of them swapped.
    return {optString(json, "apk"_L1),
            optString(json, "cafebazaar"_L1),
            optString(json, "google_playstore"_L1),
            optString(json, "apple_store"_L1),
            optString(json, "sibapp"_L1),
            optString(json, "iapps"_L1)};
}

QJsonObject AppLinks::toJson() const
{
    return {{"apk"_L1, orNull(apk)},
            {"cafebazaar"_L1, orNull(cafebazaar)},
            {"google_playstore"_L1, orNull(googlePlaystore)},
            {"apple_store"_L1, orNull(appleStore)},
            {"sibapp"_L1, orNull(sibapp)},
            {"iapps"_L1, orNull(iapps)}};
}

QString AppLinks::toString() const
{
    return u"AppLinks(apk: %1, cafebazaar: %2, googlePlaystore: %3, appleStore: %4, sibapp: %5, iapps: %6)"_s
        .arg(text(apk), text(cafebazaar), text(googlePlaystore), text(appleStore), text(sibapp), text(iapps));
}

size_t qHash(const AppLinks &v, size_t seed)
{
    return record_util::hashAll(seed, v.apk, v.cafebazaar, v.googlePlaystore, v.appleStore, v.sibapp,
                                v.iapps);
}

IntroSlide IntroSlide::fromJson(const QJsonObject &json)
{
    return {requireString(json, "imagePath"_L1), requireString(json, "title"_L1),
            requireString(json, "subtitle"_L1)};
}

QJsonObject IntroSlide::toJson() const
{
    return {{"imagePath"_L1, imagePath}, {"title"_L1, title}, {"subtitle"_L1, subtitle}};
}

QString IntroSlide::toString() const
{
    return u"IntroSlide(imagePath: %1, title: %2, subtitle: %3)"_s.arg(imagePath, title, subtitle);
}

size_t qHash(const IntroSlide &v, size_t seed)
{
    return record_util::hashAll(seed, v.imagePath, v.title, v.subtitle);
}

// Slug and title are mandatory; only the description may be absent.
PageInfo PageInfo::fromJson(const QJsonObject &json)
{
    return {requireString(json, "slug"_L1), requireString(json, "title"_L1),
            optString(json, "description"_L1)};
}

QJsonObject PageInfo::toJson() const
{
    return {{"slug"_L1, slug}, {"title"_L1, title}, {"description"_L1, orNull(description)}};
}

QString PageInfo::toString() const
{
    return u"PageInfo(slug: %1, title: %2, description: %3)"_s.arg(slug, title, text(description));
}

size_t qHash(const PageInfo &v, size_t seed)
{
    return record_util::hashAll(seed, v.slug, v.title, v.description);
}

AppConfig AppConfig::fromJson(const QJsonObject &json)
{
    // Filled as a local, so a read that throws part way leaves no half-filled configuration with
    // the caller.
    AppConfig c;
    c.version = requireString(json, "version"_L1);
    c.buildNumber = requireInt(json, "buildNumber"_L1);
    c.obsoleteNumber = requireInt(json, "obsoleteNumber"_L1);
    c.status = requireBool(json, "status"_L1);
    c.pages = requireList<PageInfo>(json, "pages"_L1);
    c.intro = requireList<IntroSlide>(json, "intro"_L1);
    // Replaces the header's default as a whole: a gap absent from the JSON becomes empty and does
    // not fall back to 48, 96, 216 or 336.
    c.algorithm = Algorithm::fromJson(requireObject(json, "algorithm"_L1));
    c.budgeting = optString(json, "budgeting"_L1);
    c.apkUrl = optString(json, "apkUrl"_L1);
    // Without a links object the member stays empty, which compares unequal to a links object
    // whose six entries are all absent.
    if (const auto links = optObject(json, "links"_L1))
        c.links = AppLinks::fromJson(*links);
    return c;
}

QJsonObject AppConfig::toJson() const
{
    return {{"version"_L1, version},
            {"buildNumber"_L1, buildNumber},
            {"obsoleteNumber"_L1, obsoleteNumber},
            {"status"_L1, status},
            {"pages"_L1, toJsonArray(pages)},
            {"intro"_L1, toJsonArray(intro)},
            {"algorithm"_L1, algorithm.toJson()},
            {"budgeting"_L1, orNull(budgeting)},
            {"apkUrl"_L1, orNull(apkUrl)},
            {"links"_L1, orNull(links)}};
}

QString AppConfig::toString() const
{
    return u"AppConfig(version: %1, buildNumber: %2, obsoleteNumber: %3, status: %4, pages: %5, intro: %6, "
           u"algorithm: %7, budgeting: %8, apkUrl: %9, links: %10)"_s
               .arg(version, text(buildNumber), text(obsoleteNumber), text(status), listText(pages),
                    listText(intro), algorithm.toString(), text(budgeting), text(apkUrl))
               .arg(text(links));
}

size_t qHash(const AppConfig &v, size_t seed)
{
    // Each result seeds the next: the plain fields first, then pages, then intro. Together they
    // cover the ten members operator== compares.
    seed = record_util::hashAll(seed, v.version, v.buildNumber, v.obsoleteNumber, v.status, v.algorithm,
                                v.budgeting, v.apkUrl, v.links);
    return hashList(v.intro, hashList(v.pages, seed));
}
