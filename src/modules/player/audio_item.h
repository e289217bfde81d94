#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// One playlist entry. Entries are told apart by url alone.
struct AudioItem
{
    Q_GADGET
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString originalUrl MEMBER originalUrl)

public:
    QString url;
    QString title;
    int id = 0;
    QString originalUrl;

    static AudioItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const AudioItem &) const = default;
};
size_t qHash(const AudioItem &value, size_t seed = 0);

// How the end of a recording is handled: release it, play it again, or stop on it.
enum class ReleaseMode { Release = 0, Loop = 1, Stop = 2 };

// What the user set for playing; kept across items for the whole run.
struct PlayerOptions
{
    double volume = 0.5;
    double rate = 1.0;
    int mode = int(ReleaseMode::Stop);

    ReleaseMode releaseMode() const;
    static PlayerOptions fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PlayerOptions &) const = default;
};
size_t qHash(const PlayerOptions &value, size_t seed = 0);

namespace player_format {
// "0:03:07": hours, then minutes and seconds with two digits each; the fraction is dropped.
// Empty for no value.
QString timeText(std::optional<qint64> milliseconds);
// "1.0x", "1.5x", "0.75x".
QString rateText(double rate);
// The speed chip's cycle 1.0 → 1.5 → 2.0 → 0.75 → 0.5 → 1.0; a rate outside it stays as it is.
double nextRate(double rate);
} // namespace player_format
