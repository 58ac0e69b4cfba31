#include "alarm/ClockReading.h"

#include <QDateTime>

namespace {
constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
constexpr qint64 epochJulianDay = 2440588; // 1970-01-01
} // namespace

ClockReading ClockReading::at(qint64 utcMs) {
    // The date and time of a local QDateTime are what it was made from; only
    // asking it for its offset or instant would convert again.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs);
    const qint64 localMs = (local.date().toJulianDay() - epochJulianDay) * dayMs + local.time().msecsSinceStartOfDay();
    return {utcMs, localMs - utcMs};
}

QTime ClockReading::localTimeOfDay(qint64 laterMs) const {
    qint64 ofDay = (localMs() + laterMs) % dayMs;
    if (ofDay < 0)
        ofDay += dayMs;
    return QTime::fromMSecsSinceStartOfDay(int(ofDay));
}
