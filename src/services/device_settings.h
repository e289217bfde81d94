#pragma once

#include <QDate>

// Preferences of this computer rather than of the student: they stay in a box of their own in the
// local store, are never sent to the service and survive signing out.
namespace device_settings {

struct DeviceSettings
{
    bool reminder = false;
    int reminderMinutes = 20 * 60; // minutes after midnight, local time
    bool background = false;
    QDate lastReminder; // the last day the reminder ran (sent or found nothing to say)

    bool operator==(const DeviceSettings &) const = default;
};

inline constexpr int kMinutesPerDay = 24 * 60;

// Defaults while the store is not open; a stored minute count out of range reads as the default.
DeviceSettings load();
// False when the store is not open or the file could not take the write.
bool save(const DeviceSettings &settings);

} // namespace device_settings
