/*
 * Reads the system time until frozen; advancing also freezes the clock.
 */
#include "clock.h"

namespace service {

QDateTime Clock::now() const
{
    return m_frozen.isValid() ? m_frozen : QDateTime::currentDateTimeUtc();
}

void Clock::advanceSecs(qint64 secs)
{
    m_frozen = now().addSecs(secs);
}

} // namespace service
