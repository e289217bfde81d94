#pragma once

#include <QString>
#include <QStringList>

namespace service {

struct AppOptions
{
    quint16 port = 8787;
    QString dataDir;        // empty: the per-user application data directory
    bool reset = false;     // wipe the database and seed it again
    bool dev = false;       // enable the test-control endpoints under api/dev/
    int autoReplyMs = 4000; // delay of the automatic support answer in demo mode; 0 disables it
    bool quiet = false;     // no request log on stdout
};

// Parses the command line; on a usage error prints to stderr and returns false.
bool parseOptions(const QStringList &arguments, AppOptions &options);

} // namespace service
