#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/RoutineTrace.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

void App::App4MenuHandle(qint64 id) {
    TW_ROUTINE_OF(App, App4MenuHandle, "%void(Int64)");
    if (id == menucommand::changeTime) {
        WindowAlarmClock& window = WindowAlarmClock::instance(*this);
        plat.desktop->activateWindow(&window);
    } else if (id == menucommand::statusLine) {
        // The status line does nothing.
    } else if (id == menucommand::startStop) {
        // Decided by the alarm timer alone, never by the entry's title.
        if (!timeralarm || !timeralarm->enabled()) {
            if (!timeralarm)
                timeralarm = std::make_unique<Timer1>(*this);
            enableAlarmTimer(*timeralarm);
            setStatusImage(wg);
            setMenuTitle(menuentry::statusLine, menutitle::setForTime() + timeText());
            setMenuTitle(menuentry::startStop, menutitle::stopAlarm());
        } else {
            timeralarm->stop();
            setStatusImage(wb);
            setMenuTitle(menuentry::statusLine, menutitle::setAtTime() + timeText());
            setMenuTitle(menuentry::startStop, menutitle::startAlarm());
        }
    } else if (id == menucommand::about) {
        WindowAbout& window = WindowAbout::instance(*this);
        plat.desktop->activateWindow(&window);
    } else if (id == menucommand::quit) {
        plat.process->quit();
    }
}
