#pragma once

#include "modules/player/audio_backend.h"
#include "modules/player/audio_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Everything the mini player shows; published only when it differs from the last one.
struct PlayerState
{
    std::optional<AudioItem> current;
    bool hasPlayer = false;
    PlayerOptions options;
    std::optional<qint64> duration;
    std::optional<qint64> position;
    BackendState state = BackendState::Stopped;
    bool dragging = false;

    bool operator==(const PlayerState &) const = default;
};

// The one audio player state of the application: the playlist of this run, the loaded item and
// its back-end player, and the options the user set.
class PlayerProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY stateChanged)
    Q_PROPERTY(QString currentOriginalUrl READ currentOriginalUrl NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY stateChanged)
    Q_PROPERTY(bool hasPosition READ hasPosition NOTIFY stateChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY stateChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY stateChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY stateChanged)
    Q_PROPERTY(double volume READ volume NOTIFY stateChanged)
    Q_PROPERTY(double rate READ rate NOTIFY stateChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY stateChanged)
    Q_PROPERTY(int mode READ mode NOTIFY stateChanged)
    Q_PROPERTY(bool looping READ looping NOTIFY stateChanged)
    Q_PROPERTY(int playlistCount READ playlistCount NOTIFY stateChanged)

public:
    // Makes a back-end player, or returns null when there is no player program.
    using BackendFactory = std::function<AudioBackend *()>;

    explicit PlayerProvider(BackendFactory factory, QObject *parent = nullptr);
    ~PlayerProvider() override;

    static PlayerProvider &instance();
    static PlayerProvider *create(QQmlEngine *, QJSEngine *);

    // Local files are played only from these folders (the app's downloads); web sources only
    // over http(s) with a host.
    // Tests stand in a scripted back end for the real player program.
    void setBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }
    void setAllowedFolders(const QStringList &folders) { m_allowedFolders = folders; }
    bool isSourceAllowed(const QString &url) const;

    const PlayerState &state() const { return m_state; }
    const QList<AudioItem> &playlist() const { return m_playlist; }
    AudioBackend *player() const { return m_player; }

    bool loaded() const { return m_state.current.has_value(); }
    bool hasPlayer() const { return m_state.hasPlayer; }
    QString title() const { return m_state.current ? m_state.current->title : QString(); }
    QString currentUrl() const { return m_state.current ? m_state.current->url : QString(); }
    QString currentOriginalUrl() const { return m_state.current ? m_state.current->originalUrl : QString(); }
    bool playing() const { return m_state.state == BackendState::Playing; }
    bool hasDuration() const { return m_state.duration.has_value(); }
    bool hasPosition() const { return m_state.position.has_value(); }
    double durationMs() const { return double(m_state.duration.value_or(0)); }
    double positionMs() const { return double(m_state.position.value_or(0)); }
    double progress() const;
    QString durationText() const { return player_format::timeText(m_state.duration); }
    QString positionText() const { return player_format::timeText(m_state.position); }
    double volume() const { return m_state.options.volume; }
    double rate() const { return m_state.options.rate; }
    QString rateText() const { return player_format::rateText(m_state.options.rate); }
    int mode() const { return m_state.options.mode; }
    bool looping() const { return m_state.options.releaseMode() == ReleaseMode::Loop; }
    int playlistCount() const { return int(m_playlist.size()); }

    Q_INVOKABLE void add(const QString &url, int id, const QString &originalUrl, const QString &title);
    void addAudio(const AudioItem &item);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void setRate(double rate);
    Q_INVOKABLE void setReleaseMode(int mode);
    // The repeat toggle: loop becomes stop, anything else (or no player) becomes loop.
    Q_INVOKABLE void toggleRepeat();
    // The speed chip: the next rate of the cycle.
    Q_INVOKABLE void stepRate();
    // Seeks to a fraction (0..1) of the known duration.
    Q_INVOKABLE void seekToFraction(double fraction);
    // While the user holds the position slider, reported positions are not shown.
    Q_INVOKABLE void setDragging(bool dragging);

signals:
    void stateChanged();
    // A source was refused or could not be played, or the player went away; for a toast.
    void failure(const QString &message);
    // There is no player program to play with.
    void playerMissing();

private:
    void publish(const PlayerState &state);
    void dropPlayer();
    void onCompleted();
    void onLost(const QString &reason);

    BackendFactory m_factory;
    QStringList m_allowedFolders;
    QList<AudioItem> m_playlist;
    QPointer<AudioBackend> m_player;
    PlayerState m_state;
    // The position of the last signalled state: what the bar shows.
    std::optional<qint64> m_shownPosition;
};
