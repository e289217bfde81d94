/*
 * Runs the app's one audio player: it checks a source, gets a back end for it from the factory,
 * and turns back-end signals and user actions into one published state. Every source enters
 * through add; next, previous and a play without a player all end there, so the checks run again
 * each time. A change is normally made on a copy of m_state and handed to publish, which signals
 * only a difference. An old back end has its signals cut before it is let go, so it cannot write
 * into the state of the new one.
 */
#include "modules/player/player_provider.h"

#include "helpers/file_signature.h"
#include "modules/player/mpv_backend.h"
#include "services/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Finer than a pixel of any position bar.
constexpr qint64 kPositionSteps = 2000;

// Tells whether a position would look different from the one last signalled. With a duration of
// 200000 ms one step is 100 ms: from 1000 to 1099 gives 99 * 2000 = 198000 and stays quiet, from
// 1000 to 1100 reaches 200000 and is shown.
bool showsDifferently(qint64 shown, qint64 next, std::optional<qint64> duration)
{
    if (shown / 1000 != next / 1000)
        return true; // the time text changes
    return !duration || *duration <= 0 || std::abs(next - shown) * kPositionSteps >= *duration;
}

bool isHttp(const QString &url)
{
    return url.startsWith(u"http:"_s, Qt::CaseInsensitive) ||
           url.startsWith(u"https:"_s, Qt::CaseInsensitive);
}

const QString kCannotPlay = u"پخش فایل صوتی ممکن نشد"_s;
const QString kPlayerStopped = u"پخش کننده متوقف شد"_s;
} // namespace

PlayerProvider::PlayerProvider(BackendFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
    // Downloads are kept in the system's temporary folder and in the app's data folder.
    m_allowedFolders = {QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

PlayerProvider::~PlayerProvider()
{
    // The back end is also a child of this object, but QObject would delete it only after the
    // members here are gone. Deleting it now, with its signals cut, keeps handlers from running on
    // a half-destroyed provider.
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        delete m_player.data();
    }
}

PlayerProvider &PlayerProvider::instance()
{
    static PlayerProvider *provider = new PlayerProvider([]() -> AudioBackend * {
        if (MpvBackend::executable().isEmpty())
            return nullptr;
        return new MpvBackend;
    });
    return *provider;
}

PlayerProvider *PlayerProvider::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take the returned singleton as its own and delete it. The
    // static below is initialised once, so another engine calling create does not connect finish a
    // second time.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    // The app-wide player outlives the engine; its mpv ends with the app's ordinary exit.
    static const bool connected =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &instance(),
                         [] { instance().finish(); });
    Q_UNUSED(connected);
    return &instance();
}

bool PlayerProvider::isSourceAllowed(const QString &url) const
{
    if (isHttp(url)) {
        const QUrl parsed(url, QUrl::StrictMode);
        return parsed.isValid() && !parsed.host().isEmpty() &&
               (parsed.scheme() == u"http"_s || parsed.scheme() == u"https"_s);
    }
    if (!QDir::isAbsolutePath(url) || url.startsWith(u'-'))
        return false;
    const QFileInfo file(url);
    if (!file.isFile())
        return false;
    // Links and ".." are resolved first, so only files really inside the folders pass.
    const QString real = file.canonicalFilePath();
    for (const QString &folder : m_allowedFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps /tmp from matching /tmpfiles/a.mp3. A folder that does not exist
        // resolves to an empty root, which would become a bare slash and match every absolute
        // path, hence the empty test.
        if (!root.isEmpty() && real.startsWith(root + u'/'))
            return true;
    }
    return false;
}

double PlayerProvider::progress() const
{
    if (!m_state.duration || !m_state.position)
        return 0;
    const qint64 duration = *m_state.duration;
    const qint64 position = *m_state.position;
    if (position <= 0 || position >= duration)
        return 0;
    return double(position) / double(duration);
}

void PlayerProvider::publish(const PlayerState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    // Moves only here, while the position handler in add may store newer positions without a
    // signal. Later positions are compared with this one, so small steps add up until they are
    // shown.
    m_shownPosition = state.position;
    emit stateChanged();
}

void PlayerProvider::dropPlayer()
{
    if (!m_player)
        return;
    // m_player is cleared and the signals cut before release, so nothing release emits comes back
    // here. Deletion is deferred because this can run inside the old player's own completed
    // signal, by way of onCompleted, next and add.
    AudioBackend *old = m_player;
    m_player = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->release();
    old->deleteLater();
}

void PlayerProvider::add(const QString &url, int id, const QString &originalUrl, const QString &title)
{
    if (!isSourceAllowed(url)) {
        qCWarning(lcTavirel) << "player: refused a source that is neither http(s) nor a kept file";
        emit failure(kCannotPlay);
        return;
    }
    if (!isHttp(url)) {
        // A kept file is played only when its bytes are the recording its name says: a page or a
        // playlist saved under an audio name never reaches the player.
        if (const QString why = file_signature::problem(url, mimeTypeOfName(url)); !why.isEmpty()) {
            qCWarning(lcTavirel) << "player: refused a kept file:" << why;
            emit failure(kCannotPlay);
            return;
        }
    }
    // Done only after the checks, so a refused source leaves the current item playing.
    dropPlayer();

    AudioItem item{url, title, id, originalUrl};
    // Entries are matched by url alone: adding a known url again keeps its place and first title
    // in the playlist, though the current item takes the new title.
    const bool known = std::any_of(m_playlist.cbegin(), m_playlist.cend(),
                                   [&](const AudioItem &entry) { return entry.url == url; });
    if (!known)
        m_playlist.append(item);

    PlayerState next = m_state;
    next.current = item;
    next.duration.reset();
    next.position.reset();
    next.state = BackendState::Stopped;
    next.hasPlayer = false;

    AudioBackend *backend = m_factory ? m_factory() : nullptr;
    if (!backend) {
        // Nothing can play it; the item stays out of the bar.
        next.current.reset();
        publish(next);
        emit playerMissing();
        return;
    }
    m_player = backend;
    backend->setParent(this);
    connect(backend, &AudioBackend::durationChanged, this, [this](qint64 ms) {
        PlayerState s = m_state;
        s.duration = ms;
        publish(s);
    });
    connect(backend, &AudioBackend::positionChanged, this, [this](qint64 ms) {
        if (m_state.dragging)
            return;
        PlayerState s = m_state;
        s.position = std::max<qint64>(0, ms);
        // mpv reports many positions a second; the bar changes only with the shown second or a
        // step of the bar, so the ones in between are kept (for resuming) without a signal.
        if (m_state.position && m_shownPosition &&
            !showsDifferently(*m_shownPosition, *s.position, m_state.duration)) {
            m_state = s;
            return;
        }
        publish(s);
    });
    connect(backend, &AudioBackend::completed, this, &PlayerProvider::onCompleted);
    connect(backend, &AudioBackend::stateChanged, this, [this](BackendState value) {
        PlayerState s = m_state;
        s.state = value;
        publish(s);
    });
    connect(backend, &AudioBackend::failed, this, [this](const QString &reason) {
        qCWarning(lcTavirel) << "player: could not play:" << reason;
        PlayerState s = m_state;
        s.state = BackendState::Stopped;
        publish(s);
        emit failure(kCannotPlay);
    });
    connect(backend, &AudioBackend::lost, this, &PlayerProvider::onLost);

    next.hasPlayer = true;
    // Published before play, because the handlers above copy m_state: a signal raised inside play
    // must find the new item there, not the previous one.
    publish(next);
    backend->play(url, m_state.options.volume);
    backend->setRate(m_state.options.rate);
    backend->setReleaseMode(m_state.options.releaseMode());
    // Copied afresh from m_state, since next would wipe a duration or position reported during the
    // calls above.
    PlayerState playing = m_state;
    playing.state = BackendState::Playing;
    publish(playing);
}

void PlayerProvider::addAudio(const AudioItem &item)
{
    add(item.url, item.id, item.originalUrl, item.title);
}

void PlayerProvider::onCompleted()
{
    PlayerState s = m_state;
    s.state = BackendState::Stopped;
    s.position = 0;
    publish(s);
    // Loop mode stays on the item, and a playlist of one has nothing to move to. Otherwise next
    // also wraps from the last entry to the first.
    if (m_state.options.releaseMode() != ReleaseMode::Loop && m_playlist.size() > 1)
        next();
}

void PlayerProvider::onLost(const QString &reason)
{
    qCWarning(lcTavirel) << "player: the back end went away:" << reason;
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        // Deferred, since this call comes from a signal of that same object. release is not
        // called: the back end has already reported itself gone.
        m_player->deleteLater();
        m_player = nullptr;
    }
    // The item stays in the bar; play starts a new player for it.
    PlayerState s = m_state;
    s.hasPlayer = false;
    s.state = BackendState::Stopped;
    s.duration.reset();
    // With no position kept, the next play starts the item from its beginning.
    s.position.reset();
    s.dragging = false;
    publish(s);
    emit failure(kPlayerStopped);
}

void PlayerProvider::play()
{
    if (!m_player) {
        if (m_state.current)
            addAudio(*m_state.current);
        return;
    }
    // The seek goes out before resume, so playback goes on from the position the state holds.
    // onCompleted leaves 0 there, which sends no seek.
    if (m_state.position && *m_state.position > 0)
        m_player->seek(*m_state.position);
    m_player->resume();
    PlayerState s = m_state;
    s.state = BackendState::Playing;
    publish(s);
}

void PlayerProvider::pause()
{
    if (!m_player)
        return;
    m_player->pause();
    PlayerState s = m_state;
    s.state = BackendState::Paused;
    publish(s);
}

void PlayerProvider::next()
{
    if (m_playlist.isEmpty())
        return;
    qsizetype index = -1;
    if (m_state.current) {
        for (qsizetype i = 0; i < m_playlist.size(); ++i) {
            if (m_playlist[i].url == m_state.current->url) {
                index = i;
                break;
            }
        }
    }
    // Of three entries, index 2 gives 2 + 1 = 3, not below the size, so the first follows. An
    // index of -1 (no current item) leads there too.
    const AudioItem entry =
        (index >= 0 && index + 1 < m_playlist.size()) ? m_playlist[index + 1] : m_playlist.first();
    addAudio(entry);
}

void PlayerProvider::previous()
{
    if (m_playlist.isEmpty())
        return;
    qsizetype index = -1;
    if (m_state.current) {
        for (qsizetype i = 0; i < m_playlist.size(); ++i) {
            if (m_playlist[i].url == m_state.current->url) {
                index = i;
                break;
            }
        }
    }
    const AudioItem entry = index > 0 ? m_playlist[index - 1] : m_playlist.last();
    addAudio(entry);
}

void PlayerProvider::finish()
{
    // A second call stops here. The playlist and the options outlive finish, so next afterwards
    // starts at the first entry.
    if (!m_player && !m_state.current)
        return;
    if (m_player) {
        AudioBackend *old = m_player;
        m_player = nullptr;
        disconnect(old, nullptr, this, nullptr);
        try {
            old->dispose();
        } catch (const std::exception &error) {
            qCDebug(lcTavirel) << "error in player?.dispose()" << error.what();
        }
        old->deleteLater();
    }
    PlayerState s = m_state;
    s.current.reset();
    s.hasPlayer = false;
    s.duration.reset();
    s.position.reset();
    s.state = BackendState::Stopped;
    s.dragging = false;
    publish(s);
}

void PlayerProvider::setVolume(double volume)
{
    // clamp cannot repair a NaN, so it is refused first. Finite values are pulled into range: 1.7
    // becomes 1.0.
    if (!std::isfinite(volume))
        return;
    PlayerState s = m_state;
    s.options.volume = std::clamp(volume, 0.0, 1.0);
    if (m_player)
        m_player->setVolume(s.options.volume);
    publish(s);
}

void PlayerProvider::setRate(double rate)
{
    // mpv takes 0.01 to 100; anything else is not a speed.
    if (!std::isfinite(rate) || rate < 0.01 || rate > 100)
        return;
    PlayerState s = m_state;
    s.options.rate = rate;
    if (m_player)
        m_player->setRate(rate);
    publish(s);
}

void PlayerProvider::setReleaseMode(int mode)
{
    // The test takes Release and Stop as the lowest and highest values of ReleaseMode, so a mode
    // added outside them would be refused.
    if (mode < int(ReleaseMode::Release) || mode > int(ReleaseMode::Stop))
        return;
    PlayerState s = m_state;
    s.options.mode = mode;
    if (m_player)
        m_player->setReleaseMode(s.options.releaseMode());
    publish(s);
}

void PlayerProvider::toggleRepeat()
{
    const bool looping = m_player && m_player->releaseMode() == ReleaseMode::Loop;
    setReleaseMode(int(looping ? ReleaseMode::Stop : ReleaseMode::Loop));
}

void PlayerProvider::stepRate()
{
    setRate(player_format::nextRate(m_state.options.rate));
}

void PlayerProvider::seekToFraction(double fraction)
{
    if (!m_player || !m_state.duration || !std::isfinite(fraction))
        return;
    const qint64 target = std::llround(std::clamp(fraction, 0.0, 1.0) * double(*m_state.duration));
    m_player->seek(target);
    PlayerState s = m_state;
    // Set at once, without waiting for the back end's next report, which is ignored while the
    // slider is held.
    s.position = target;
    publish(s);
}

void PlayerProvider::setDragging(bool dragging)
{
    PlayerState s = m_state;
    s.dragging = dragging;
    publish(s);
}
