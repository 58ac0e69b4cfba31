#pragma once

#include <QString>
#include <QtGlobal>

// The status menu's entries by their index in the menu.
namespace menuentry {
inline constexpr int changeTime = 0; // opens the settings window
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

// Every title the entries ever show, written here once. The status line's
// titles but the first-start one are followed by the alarm time.
namespace menutitle {
inline QString changeTime() {
    return QStringLiteral("Change alarm time...");
}

// The status line.
inline QString firstStart() {
    return QStringLiteral("   no time set yet...");
}
inline QString setCurrentlyAt() {
    return QStringLiteral("Set currently at ");
}
inline QString setForTime() {
    return QStringLiteral(" Set for time ");
}
inline QString setAtTime() {
    return QStringLiteral("Set at time ");
}
inline QString elapsedAt() {
    return QStringLiteral("Elapsed at ");
}
inline QString renewedFor() {
    return QStringLiteral("Renewed for ");
}
inline QString missedAt() {
    return QStringLiteral("Missed at ");
}

// The start/stop entry. It is a label only: the command behind it looks at
// the alarm timer, never at the title.
inline QString startAlarm() {
    return QStringLiteral("Start alarm clock!");
}
inline QString stopAlarm() {
    return QStringLiteral("• Stop alarm clock");
}
// After a ring was stopped: the same without the exclamation mark.
inline QString startAlarmAfterRing() {
    return QStringLiteral("Start alarm clock");
}

inline QString about() {
    return QStringLiteral("Tockwell ©");
}
inline QString quit() {
    return QStringLiteral("Quit Tockwell");
}
} // namespace menutitle
