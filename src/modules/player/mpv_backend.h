#pragma once

#include "modules/player/audio_backend.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <memory>

class QTemporaryDir;

// A back-end player that is one mpv process, driven over its JSON IPC socket. The socket lives in
// a private folder; sources reach mpv only through "loadfile", never on its command line.
class MpvBackend : public AudioBackend
{
    Q_OBJECT

public:
    explicit MpvBackend(QObject *parent = nullptr);
    ~MpvBackend() override;

    // The mpv program found on PATH, or empty.
    static QString executable();

    void play(const QString &source, double volume) override;
    void pause() override;
    void resume() override;
    void seek(qint64 milliseconds) override;
    void setVolume(double volume) override;
    void setRate(double rate) override;
    void setReleaseMode(ReleaseMode mode) override;
    ReleaseMode releaseMode() const override { return m_mode; }
    void release() override;
    void dispose() override;

    qint64 processId() const { return m_process.processId(); }
    // The control socket, for a second client (tests read properties back through it).
    QString socketPath() const { return m_socketPath; }

private:
    void start();
    void tryConnect();
    void send(const QJsonArray &command);
    void readLines();
    void handle(const QJsonObject &message);
    void load();
    void onFinished();
    void stopProcess();

    QProcess m_process;
    QLocalSocket m_socket;
    QTimer m_connectTimer;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_socketPath;
    int m_connectTries = 0;
    QList<QByteArray> m_pending;
    QByteArray m_buffer;
    QString m_source;
    ReleaseMode m_mode = ReleaseMode::Stop;
    bool m_loaded = false;
    bool m_ended = false;
    bool m_closing = false;
    qint64 m_pendingSeek = -1;
};
