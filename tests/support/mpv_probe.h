#pragma once

#include <QJsonValue>
#include <QString>

class QTemporaryDir;

// Tests that drive the real mpv: a silent wrapper, a second control client, process checks.
namespace mpv_probe {

// Puts an "mpv" first on PATH that runs the real program with --ao=null, so tests make no sound.
// Returns the wrapper's path, or empty when mpv is not installed.
QString installSilentWrapper(const QTemporaryDir &bin);

// Asks mpv for a property through a second client of its control socket (null on failure).
QJsonValue readProperty(const QString &socketPath, const QString &name, int timeoutMs = 20000);

// True once no process with that id exists any more.
bool processGone(qint64 pid);

} // namespace mpv_probe
