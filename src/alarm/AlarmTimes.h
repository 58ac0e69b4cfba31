#pragma once

#include <QtGlobal>

// The alarm time is an hour 0 to 23 and a minute 0 to 59; a snooze lasts 0 to 15 minutes.
inline constexpr qint64 maxHour = 23;
inline constexpr qint64 maxMinute = 59;
inline constexpr qint64 maxSnoozeMinutes = 15;

// A day of the clock's face; the alarm time recurs every day.
inline constexpr qint64 dayMs = 24 * 60 * 60 * 1000;

// The alarm timer ticks once a second while the alarm is on.
inline constexpr qint64 alarmTickMs = 1000;
// A ring nobody answers ends after five minutes.
inline constexpr qint64 ringTimeOutMs = 5 * 60 * 1000;
