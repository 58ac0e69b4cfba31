#pragma once

#include "alarm/AlarmTimes.h"

// The longest a ring may come late: the same five minutes that a ring lasts.
inline constexpr qint64 latestRingMs = ringTimeOutMs;

// Whether the local clock showed the alarm time (hour, minute, second), or
// jumped over it, after the instant `afterMs` and at or before `nowMs`
// (milliseconds since the epoch), less than `latestRingMs` before `nowMs`.
//
// A tick compares the whole span since the previous one, so a late tick, a
// tick skipped while busy or a short suspend still rings; a time the clock
// skips when it goes forward for daylight saving rings at the jump.
bool alarmTimeCrossed(qint64 afterMs, qint64 nowMs, qint64 hour, qint64 minute, qint64 second);
