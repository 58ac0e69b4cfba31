#pragma once

#include "alarm/AlarmTimes.h"
#include "alarm/ClockReading.h"

// The longest a ring may come late: the same five minutes that a ring lasts.
inline constexpr qint64 latestRingMs = ringTimeOutMs;

// Whether the local clock showed the alarm time (hour, minute, second), or
// jumped over it, after the reading `previous` and at or before the reading
// `now`, less than `latestRingMs` before `now`. The readings' offsets are
// taken as they are: with the previous tick's reading as `previous`, a tick
// converts no time but its own unless the offset changed in between.
//
// A tick compares the whole span since the previous one, so a late tick, a
// tick skipped while busy or a short suspend still rings; a time the clock
// skips when it goes forward for daylight saving rings at the jump.
bool alarmTimeCrossed(const ClockReading& previous, const ClockReading& now, qint64 hour, qint64 minute, qint64 second);

// Whether the local clock showed the alarm time, or jumped over it, after the
// reading `from` and at or before the reading `to`, however far apart.
bool alarmTimeBetween(const ClockReading& from, const ClockReading& to, qint64 hour, qint64 minute, qint64 second);
