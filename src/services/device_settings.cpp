/*
 * Reads and writes DeviceSettings as separate entries of one box, which load() and save() both
 * reach through box(); without a store directory that yields null instead of letting openBox()
 * throw.
 */
#include "services/device_settings.h"

#include "services/local_store.h"

using namespace Qt::StringLiterals;

namespace device_settings {
namespace {
const QString kBox = u"bDevice"_s;
const QString kReminder = u"reminder"_s;
const QString kReminderMinutes = u"reminderMinutes"_s;
const QString kBackground = u"background"_s;
const QString kLastReminder = u"lastReminder"_s;

Box *box()
{
    if (LocalStore::instance().directory().isEmpty())
        return nullptr;
    return LocalStore::instance().openBox(kBox);
}
} // namespace

DeviceSettings load()
{
    DeviceSettings settings;
    const Box *store = box();
    if (!store)
        return settings;
    settings.reminder = store->get(kReminder, false).toBool();
    bool ok = false;
    const int minutes = store->get(kReminderMinutes).toInt(&ok);
    // 1439 (23:59) is the last value taken; for 1440, a missing entry or text that is no number
    // the default of 1200 stays.
    if (ok && minutes >= 0 && minutes < kMinutesPerDay)
        settings.reminderMinutes = minutes;
    settings.background = store->get(kBackground, false).toBool();
    settings.lastReminder = QDate::fromString(store->get(kLastReminder).toString(), Qt::ISODate);
    return settings;
}

bool save(const DeviceSettings &settings)
{
    Box *store = box();
    if (!store)
        return false;
    bool ok = store->put(kReminder, settings.reminder);
    // put() stands left of && so that each entry is still written after an earlier one failed.
    ok = store->put(kReminderMinutes, settings.reminderMinutes) && ok;
    ok = store->put(kBackground, settings.background) && ok;
    ok = store->put(kLastReminder, settings.lastReminder.toString(Qt::ISODate)) && ok;
    return ok;
}

} // namespace device_settings
