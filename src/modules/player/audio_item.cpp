/*
 * Holds the values the player works with, a playlist entry and the user's playing options, with
 * their JSON, text and hash forms. The player_format functions turn times and rates into the text
 * shown and step through the speeds.
 */
#include "modules/player/audio_item.h"

#include "services/json_read.h"

#include <QHashFunctions>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

AudioItem AudioItem::fromJson(const QJsonObject &json)
{
    AudioItem item;
    item.url = json_read::requireString(json, "url"_L1);
    item.title = json_read::requireString(json, "title"_L1);
    item.id = json_read::requireInt(json, "id"_L1);
    item.originalUrl = json_read::requireString(json, "originalUrl"_L1);
    return item;
}

QJsonObject AudioItem::toJson() const
{
    return QJsonObject{{u"url"_s, url}, {u"title"_s, title}, {u"id"_s, id}, {u"originalUrl"_s, originalUrl}};
}

QString AudioItem::toString() const
{
    // All four values go into one arg() call, which replaces the markers in a single pass; with
    // chained calls, a "%20" in a url could be taken for a marker.
    return u"AudioItem(url: %1, title: %2, id: %3, originalUrl: %4)"_s.arg(url, title, QString::number(id),
                                                                           originalUrl);
}

size_t qHash(const AudioItem &value, size_t seed)
{
    // Covers all four fields, as the defaulted == does, although the playlist matches entries by
    // url alone.
    return qHashMulti(seed, value.url, value.title, value.id, value.originalUrl);
}

ReleaseMode PlayerOptions::releaseMode() const
{
    // The mode is a plain int that may come from JSON, so an unknown number such as 7 falls back
    // to Stop instead of being cast to a value the enum does not have.
    switch (mode) {
    case int(ReleaseMode::Release):
        return ReleaseMode::Release;
    case int(ReleaseMode::Loop):
        return ReleaseMode::Loop;
    default:
        return ReleaseMode::Stop;
    }
}

PlayerOptions PlayerOptions::fromJson(const QJsonObject &json)
{
    PlayerOptions options;
    options.volume = json_read::requireReal(json, "volume"_L1);
    options.rate = json_read::requireReal(json, "rate"_L1);
    options.mode = json_read::requireInt(json, "mode"_L1);
    return options;
}

QJsonObject PlayerOptions::toJson() const
{
    return QJsonObject{{u"volume"_s, volume}, {u"rate"_s, rate}, {u"mode"_s, mode}};
}

QString PlayerOptions::toString() const
{
    return u"PlayerOptions(volume: %1, rate: %2, mode: %3)"_s.arg(volume).arg(rate).arg(mode);
}

size_t qHash(const PlayerOptions &value, size_t seed)
{
    return qHashMulti(seed, value.volume, value.rate, value.mode);
}

namespace player_format {

QString timeText(std::optional<qint64> milliseconds)
{
    if (!milliseconds)
        return {};
    // Negative times count as zero. 187999 ms becomes 187 whole seconds and so "0:03:07"; the
    // hours are not wrapped at 24.
    const qint64 totalSeconds = std::max<qint64>(0, *milliseconds) / 1000;
    return u"%1:%2:%3"_s.arg(totalSeconds / 3600)
        .arg(totalSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
}

QString rateText(double rate)
{
    // One decimal at least (1.0x), two where the rate needs them (0.75x).
    QString text = QString::number(rate, 'f', 2);
    // At most one zero goes, which leaves at least one decimal: "1.00" becomes "1.0", "0.75"
    // stays.
    if (text.endsWith(u'0'))
        text.chop(1);
    return text + u'x';
}

double nextRate(double rate)
{
    static constexpr std::array<double, 5> cycle{1.0, 1.5, 2.0, 0.75, 0.5};
    for (size_t i = 0; i < cycle.size(); ++i) {
        // Compared with a tolerance, since a rate may not be bit-for-bit equal to the table's. The
        // modulo closes the cycle: 0.5 at index 4 leads to index 0, which is 1.0.
        if (std::abs(cycle[i] - rate) < 1e-9)
            return cycle[(i + 1) % cycle.size()];
    }
    return rate;
}

} // namespace player_format
