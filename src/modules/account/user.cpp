/*
 * Converts the account records to and from the service's JSON and gives them a printable text and
 * a hash. Reading a user demands its three names and treats the rest as optional; settings that
 * were not given stay empty and are not filled from the defaults, which enter only through the
 * initial user. The members are listed by hand in each conversion and hash, so a new one must be
 * added to all of them, whereas the defaulted equality picks it up by itself.
 */
#include "modules/account/user.h"

#include "services/json_read.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using record_util::text;

const Settings &Settings::defaults()
{
    // Built once, on the first call, and shared by reference afterwards; C++ makes the
    // initialisation of a local static thread-safe. The lambda leaves algorithm, plan and
    // planAlgorithm empty, so even the defaults do not have a value for each member.
    static const Settings settings = [] {
        Settings s;
        s.themeMode = u"light"_s;
        s.fontSize = 15;
        s.fontWeight = 3;
        s.lineHeight = 1.708;
        s.wordSpace = 0.05;
        s.letterSpacing = 0.0;
        s.testTimer = 60000;
        s.random = false;
        s.userMode = u"normal"_s;
        return s;
    }();
    return settings;
}

Settings Settings::fromJson(const QJsonObject &json)
{
    Settings s;
    s.themeMode = optString(json, "themeMode"_L1);
    s.fontSize = optInt(json, "fontSize"_L1);
    s.fontWeight = optInt(json, "fontWeight"_L1);
    s.lineHeight = optReal(json, "lineHeight"_L1);
    s.wordSpace = optReal(json, "wordSpace"_L1);
    s.letterSpacing = optReal(json, "letterSpacing"_L1);
    s.testTimer = optInt(json, "testTimer"_L1);
    // Parsed only when there is an object to parse; otherwise the member stays empty, which keeps
    // "no algorithm given" distinct from an Algorithm with default values.
    if (const auto algorithm = optObject(json, "algorithm"_L1))
        s.algorithm = Algorithm::fromJson(*algorithm);
    s.random = optBool(json, "random"_L1);
    s.plan = optBool(json, "plan"_L1);
    s.userMode = optString(json, "userMode"_L1);
    if (const auto algorithm = optObject(json, "planAlgorithm"_L1))
        s.planAlgorithm = Algorithm::fromJson(*algorithm);
    return s;
}

QJsonObject Settings::toJson() const
{
    // Empty members keep their key and go through orNull() instead of being left out, so the
    // object has the same twelve keys whatever is set. The keys must stay those that fromJson()
    // reads.
    return {{"themeMode"_L1, orNull(themeMode)},   {"fontSize"_L1, orNull(fontSize)},
            {"fontWeight"_L1, orNull(fontWeight)}, {"lineHeight"_L1, orNull(lineHeight)},
            {"wordSpace"_L1, orNull(wordSpace)},   {"letterSpacing"_L1, orNull(letterSpacing)},
            {"testTimer"_L1, orNull(testTimer)},   {"algorithm"_L1, orNull(algorithm)},
            {"random"_L1, orNull(random)},         {"plan"_L1, orNull(plan)},
            {"userMode"_L1, orNull(userMode)},     {"planAlgorithm"_L1, orNull(planAlgorithm)}};
}

QString Settings::toString() const
{
    // The first arg() call fills the nine lowest markers, %1 to %9, and the second fills %10 to
    // %12. Markers may have two digits, so "%10" is not taken for "%1" followed by a zero.
    return u"Settings(themeMode: %1, fontSize: %2, fontWeight: %3, lineHeight: %4, wordSpace: %5, "
           u"letterSpacing: %6, testTimer: %7, algorithm: %8, random: %9, plan: %10, userMode: %11, "
           u"planAlgorithm: %12)"_s
               .arg(text(themeMode), text(fontSize), text(fontWeight), text(lineHeight), text(wordSpace),
                    text(letterSpacing), text(testTimer), text(algorithm), text(random))
               .arg(text(plan), text(userMode), text(planAlgorithm));
}

size_t qHash(const Settings &v, size_t seed)
{
    // Covers the same members as the defaulted operator==.
    return record_util::hashAll(seed, v.themeMode, v.fontSize, v.fontWeight, v.lineHeight, v.wordSpace,
                                v.letterSpacing, v.testTimer, v.algorithm, v.random, v.plan, v.userMode,
                                v.planAlgorithm);
}

User User::initial()
{
    User user;
    user.settings = Settings::defaults();
    return user;
}

User User::fromJson(const QJsonObject &json)
{
    // A user without a settings object is still accepted and keeps settings empty, so code that
    // needs a value has to choose its own fallback.
    User u;
    u.name = requireString(json, "name"_L1);
    u.lastName = requireString(json, "lastName"_L1);
    u.username = requireString(json, "username"_L1);
    if (const auto settings = optObject(json, "settings"_L1))
        u.settings = Settings::fromJson(*settings);
    u.email = optString(json, "email"_L1);
    u.nationalCode = optString(json, "nationalCode"_L1);
    u.avatar = optString(json, "avatar"_L1);
    return u;
}

QJsonObject User::toJson() const
{
    return {{"name"_L1, name},
            {"lastName"_L1, lastName},
            {"username"_L1, username},
            {"settings"_L1, orNull(settings)},
            {"email"_L1, orNull(email)},
            {"nationalCode"_L1, orNull(nationalCode)},
            {"avatar"_L1, orNull(avatar)}};
}

QString User::toString() const
{
    // One arg() call replaces all markers in a single pass, so a name that itself contains "%2" is
    // printed as it is.
    return u"User(name: %1, lastName: %2, username: %3, settings: %4, email: %5, nationalCode: %6, "
           u"avatar: %7)"_s.arg(name, lastName, username, text(settings), text(email), text(nationalCode),
                                text(avatar));
}

QVariant User::emailValue() const
{
    return record_util::toVariant(email);
}
QVariant User::nationalCodeValue() const
{
    return record_util::toVariant(nationalCode);
}
QVariant User::avatarValue() const
{
    return record_util::toVariant(avatar);
}

size_t qHash(const User &v, size_t seed)
{
    return record_util::hashAll(seed, v.name, v.lastName, v.username, v.settings, v.email, v.nationalCode,
                                v.avatar);
}
