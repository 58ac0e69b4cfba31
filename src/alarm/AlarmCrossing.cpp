#include "alarm/AlarmCrossing.h"

namespace {

qint64 offsetMs(qint64 instant) {
    return ClockReading::at(instant).offsetMs;
}

// Whether some clock reading with the alarm's time of day lies in (from, to],
// readings counted in local milliseconds since 1970-01-01 00:00 local.
bool occursIn(qint64 from, qint64 to, qint64 alarmMsOfDay) {
    if (to <= from)
        return false;
    const qint64 days =
        (to - alarmMsOfDay) >= 0 ? (to - alarmMsOfDay) / dayMs : -((alarmMsOfDay - to + dayMs - 1) / dayMs);
    const qint64 latest = days * dayMs + alarmMsOfDay; // the last reading at or before `to`
    return latest > from;
}

} // namespace

bool alarmTimeBetween(const ClockReading& from, const ClockReading& to, qint64 hour, qint64 minute, qint64 second) {
    const qint64 alarm = ((hour * 60 + minute) * 60 + second) * 1000;
    const qint64 toMs = to.utcMs;
    const qint64 fromMs = from.utcMs;
    if (fromMs >= toMs)
        return false;
    const qint64 fromOffset = from.offsetMs;
    const qint64 toOffset = to.offsetMs;
    if (fromOffset == toOffset)
        return occursIn(fromMs + fromOffset, toMs + toOffset, alarm);

    // The offset changed in between (daylight saving): find the first instant
    // with the new offset and look at the readings on either side of it.
    qint64 before = fromMs;
    qint64 after = toMs;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (offsetMs(middle) == fromOffset)
            before = middle;
        else
            after = middle;
    }
    const qint64 lastOld = before + fromOffset;
    const qint64 firstNew = after + toOffset;
    return occursIn(fromMs + fromOffset, lastOld, alarm) ||
           occursIn(lastOld, firstNew, alarm) || // readings skipped when the clock goes forward
           occursIn(firstNew - 1, toMs + toOffset, alarm);
}

bool alarmTimeCrossed(const ClockReading& previous, const ClockReading& now, qint64 hour, qint64 minute,
                      qint64 second) {
    const qint64 nowMs = now.utcMs;
    if (previous.utcMs >= nowMs)
        return false;
    // Only a tick long overdue looks back from a moment it has no reading of.
    const ClockReading start =
        previous.utcMs >= nowMs - latestRingMs ? previous : ClockReading::at(nowMs - latestRingMs);
    return alarmTimeBetween(start, now, hour, minute, second);
}
