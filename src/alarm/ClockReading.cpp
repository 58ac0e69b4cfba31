#include "alarm/ClockReading.h"

#include "alarm/AlarmTimes.h"

#include <ctime>

ClockReading ClockReading::at(qint64 utcMs) {
    // Straight from the C library, as this runs every second: tzset() looks
    // again at TZ and /etc/localtime, so that a change of time zone shows at
    // the next reading (localtime_r alone may keep the zone it first read).
    qint64 seconds = utcMs / 1000;
    if (utcMs % 1000 < 0)
        --seconds;
    const std::time_t instant = std::time_t(seconds);
    std::tm local{};
    tzset();
    if (localtime_r(&instant, &local) == nullptr)
        return {utcMs, 0};
    return {utcMs, qint64(local.tm_gmtoff) * 1000};
}

QTime ClockReading::localTimeOfDay(qint64 laterMs) const {
    qint64 ofDay = (localMs() + laterMs) % dayMs;
    if (ofDay < 0)
        ofDay += dayMs;
    return QTime::fromMSecsSinceStartOfDay(int(ofDay));
}
