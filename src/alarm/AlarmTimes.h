#pragma once

#include "core/AlarmLimits.h"

#include <QtGlobal>

// A day of the clock's face; the alarm time recurs every day.
inline constexpr qint64 dayMs = 24 * 60 * 60 * 1000;

// The alarm timer ticks once a second while the alarm is on.
inline constexpr qint64 alarmTickMs = 1000;
// A ring nobody answers ends after five minutes.
inline constexpr qint64 ringTimeOutMs = 5 * 60 * 1000;
