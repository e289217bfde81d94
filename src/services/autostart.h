#pragma once

#include <QString>

// The application's XDG autostart entry ($XDG_CONFIG_HOME/autostart/<app id>.desktop): present,
// the desktop starts the program at login with --background, so it starts hidden in the tray.
namespace autostart {

// The option the entry starts the program with.
inline constexpr QLatin1StringView kBackgroundOption{"--background"};

QString entryPath();
// The entry for the program at `program` (an absolute path). Empty when the path cannot be
// written as an Exec key (control characters).
QString entryText(const QString &program);
bool isEnabled();
// Writes the entry for `program` atomically; false when it could not be written.
bool enable(const QString &program);
// Removes the entry; true when none is left.
bool disable();

} // namespace autostart
