/*
 * Lets tests run mpv without sound and observe it from outside. installSilentWrapper() changes
 * PATH for the whole test process, so it has to run before mpv is looked up or started.
 * readProperty() exchanges JSON lines over the control socket with blocking waits, and
 * processGone() relies on Linux's /proc.
 */
#include "mpv_probe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace mpv_probe {

QString installSilentWrapper(const QTemporaryDir &bin)
{
    // Looked up before PATH changes; afterwards the search would find the wrapper, which would
    // then exec itself.
    const QString real = QStandardPaths::findExecutable(u"mpv"_s);
    if (real.isEmpty())
        return {};
    QFile wrapper(bin.filePath(u"mpv"_s));
    if (!wrapper.open(QIODevice::WriteOnly))
        return {};
    // exec keeps the process id, so the app's child is mpv itself.
    wrapper.write("#!/bin/sh\nexec '" + real.toUtf8() + "' --ao=null \"$@\"\n");
    wrapper.close();
    wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
    return wrapper.fileName();
}

QJsonValue readProperty(const QString &socketPath, const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    const QJsonObject request{{u"command"_s, QJsonArray{u"get_property"_s, name}}, {u"request_id"_s, 77}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QByteArray buffer;
    // The timeout covers each wait, not the whole call. Lines with another request_id, such as
    // mpv's events, are skipped, and an incomplete line stays in the buffer.
    while (socket.waitForReadyRead(timeoutMs)) {
        buffer += socket.readAll();
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QJsonObject answer = QJsonDocument::fromJson(buffer.left(end)).object();
            buffer.remove(0, end + 1);
            if (answer.value(u"request_id"_s).toInt() == 77)
                return answer.value(u"data"_s);
        }
    }
    return {};
}

bool processGone(qint64 pid)
{
    // A pid of 0 or less gives false, so a process that never started does not count as gone.
    return pid > 0 && !QFile::exists(u"/proc/%1"_s.arg(pid));
}

} // namespace mpv_probe
