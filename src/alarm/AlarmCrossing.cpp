#include "alarm/AlarmCrossing.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 dayMs = 24 * 60 * 60 * 1000;

qint64 offsetMs(qint64 instant) {
    return qint64(QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc()) * 1000;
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

bool alarmTimeCrossed(qint64 afterMs, qint64 nowMs, qint64 hour, qint64 minute, qint64 second) {
    const qint64 alarm = ((hour * 60 + minute) * 60 + second) * 1000;
    const qint64 from = std::max(afterMs, nowMs - latestRingMs);
    if (from >= nowMs)
        return false;

    const qint64 fromOffset = offsetMs(from);
    const qint64 nowOffset = offsetMs(nowMs);
    if (fromOffset == nowOffset)
        return occursIn(from + fromOffset, nowMs + nowOffset, alarm);

    // The offset changed in between (daylight saving): find the first instant
    // with the new offset and look at the readings on either side of it.
    qint64 before = from;
    qint64 after = nowMs;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (offsetMs(middle) == fromOffset)
            before = middle;
        else
            after = middle;
    }
    const qint64 lastOld = before + fromOffset;
    const qint64 firstNew = after + nowOffset;
    return occursIn(from + fromOffset, lastOld, alarm) ||
           occursIn(lastOld, firstNew, alarm) || // readings skipped when the clock goes forward
           occursIn(firstNew - 1, nowMs + nowOffset, alarm);
}
