#pragma once

#include <QtGlobal>

// The status menu's entries by their index in the menu.
namespace menuentry {
inline constexpr int changeTime = 0; // "Change alarm time..."
inline constexpr int statusLine = 1; // what the alarm does and when; never enabled
inline constexpr int startStop = 2;  // switches the alarm on or off
inline constexpr int about = 4;      // opens the About window, below the separator at 3
} // namespace menuentry

// The command ids that picking an entry hands to the dispatcher: each of the
// five entries carries its own index, the tray's quit entry below them 9.
namespace menucommand {
inline constexpr qint64 changeTime = menuentry::changeTime;
inline constexpr qint64 statusLine = menuentry::statusLine;
inline constexpr qint64 startStop = menuentry::startStop;
inline constexpr qint64 about = menuentry::about;
inline constexpr qint64 quit = 9;
} // namespace menucommand
