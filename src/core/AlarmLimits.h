#pragma once

#include <QtGlobal>

// The alarm time is an hour 0 to 23 and a minute 0 to 59; a snooze lasts 0 to
// 15 minutes. The application's record holds them, the preferences file
// stores them and the settings window offers them.
inline constexpr qint64 maxHour = 23;
inline constexpr qint64 maxMinute = 59;
inline constexpr qint64 maxSnoozeMinutes = 15;
