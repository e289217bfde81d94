#pragma once

#include "modules/player/audio_item.h"

#include <QObject>
#include <QString>

// State of a back-end player as it reports it.
enum class BackendState { Stopped, Playing, Paused, Completed, Disposed };

// One back-end player: plays one source at a time. The player state drives it through these calls
// and listens to its signals; tests stand in for it with a scripted peer.
class AudioBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AudioBackend() override;

    // Loads the source (an http(s) URL or an absolute file path) and starts playing it.
    virtual void play(const QString &source, double volume) = 0;
    virtual void pause() = 0;
    // Plays on; after the end of the recording this starts it again.
    virtual void resume() = 0;
    virtual void seek(qint64 milliseconds) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setReleaseMode(ReleaseMode mode) = 0;
    virtual ReleaseMode releaseMode() const = 0;
    // Stops playing and lets go of the source.
    virtual void release() = 0;
    // Ends the player for good; throws when that fails.
    virtual void dispose() = 0;

signals:
    void durationChanged(qint64 milliseconds);
    void positionChanged(qint64 milliseconds);
    // The recording played to its end (not stopped, not failed).
    void completed();
    void stateChanged(BackendState state);
    // The source could not be played, or the player went away on its own.
    void failed(const QString &reason);
    // The player is gone (exited or crashed); it plays nothing more.
    void lost(const QString &reason);
};
