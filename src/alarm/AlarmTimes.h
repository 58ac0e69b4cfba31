#pragma once

#include <QtGlobal>

// The alarm timer ticks once a second while the alarm is on.
inline constexpr qint64 alarmTickMs = 1000;
// A ring nobody answers ends after five minutes.
inline constexpr qint64 ringTimeOutMs = 5 * 60 * 1000;
