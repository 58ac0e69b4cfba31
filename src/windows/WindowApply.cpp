#include "core/App.h"
#include "core/RoutineTrace.h"
#include "windows/WindowAlarmClock.h"

void App::App4WindowHandle(const AlarmPicks& picks) {
    TW_ROUTINE_OF(App, App4WindowHandle, "%void()");
    // A fresh timer for the new time: the old one, and the time it was armed for, are gone.
    armNewAlarmTimer();
    setStatusImage(wg);
    setMenuTitle(menuentry::startStop, menutitle::stopAlarm());

    pHour = picks.hour;
    pMinute = picks.minute;
    pSecond = 0;
    pSound = picks.sound;
    setMenuTitle(menuentry::statusLine, menutitle::setAtTime() + timeText());
    pSnooze = picks.snooze;
    // The timer was armed before the new time was stored.
    wakeUpdate();

    PrefsWrite();
    if (WindowAlarmClock* window = WindowAlarmClock::ifOpen())
        window->close();
}
