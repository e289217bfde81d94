#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running application per user. The first start holds a lock file and listens on a local
// socket, both in a folder of its own below the user's runtime folder that only the user can
// enter (0700); a later start hands its message (the link it was given, or nothing) over that
// socket and ends. A lock or socket left by a crashed instance is replaced.
//
// The protocol: one line of UTF-8 of at most kMaxMessageBytes bytes, answered with "ok\n". A longer
// line is cut to kMaxMessageBytes + 1 bytes, so that the receiver can tell it was too long.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessageBytes = 2048;

    enum class Role {
        Primary,      // this process is the instance; later starts' messages arrive here
        HandedOver,   // another instance took the message; this process should end
        Alone,        // no private folder or socket could be had: run without hand-over
        Unresponsive, // another instance holds the lock but did not take the message in time
    };
    Q_ENUM(Role)

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the instance, or hands `message` to the running one within `timeoutMs`.
    Role start(const QString &message, int timeoutMs = 5000);

    // <runtime folder>/tavirel, created 0700 and made 0700 when it is not; empty when there is no
    // runtime folder, or the folder is a symbolic link or someone else's.
    static QString folder();
    // The socket's path inside folder(); empty with it.
    static QString socketPath();

signals:
    // A message handed over by a later start, already cut to kMaxMessageBytes + 1 bytes.
    void messageReceived(const QString &message);

private:
    bool listen(const QString &path);
    void serve(QLocalSocket *socket);
    static Role handOver(const QString &path, const QString &message, int timeoutMs);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
