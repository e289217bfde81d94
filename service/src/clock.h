#pragma once

#include <QDateTime>

namespace service {

// The service's notion of "now". Tests freeze it at a chosen instant so that due times and
// "today" are deterministic; otherwise it follows the system clock.
class Clock
{
public:
    QDateTime now() const;
    qint64 nowSecs() const { return now().toSecsSinceEpoch(); }
    QDate today() const { return now().toLocalTime().date(); }

    void freezeAt(const QDateTime &instant) { m_frozen = instant.toUTC(); }
    void advanceSecs(qint64 secs);
    void followSystem() { m_frozen = QDateTime(); }
    bool isFrozen() const { return m_frozen.isValid(); }

private:
    QDateTime m_frozen;
};

} // namespace service
