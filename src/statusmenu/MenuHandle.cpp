/*
 * Carries out the command id a status-menu entry hands over. Settings and About open their
 * windows, quit ends the process, and start/stop switches the alarm timer, changing the icon, the
 * status line and the start/stop title together.
 */
#include "core/App.h"
#include "core/RoutineTrace.h"

void App::App4MenuHandle(qint64 id) {
    TW_ROUTINE_OF(App, App4MenuHandle, "%void(Int64)");
    if (id == menucommand::changeTime) {
        openSettingsWindow();
    } else if (id == menucommand::statusLine) {
        // The status line does nothing.
    } else if (id == menucommand::startStop) {
        // Decided by the alarm timer alone, never by the entry's title.
        if (!alarmTimerOn()) {
            armAlarmTimer();
            setStatusImage(wg);
            // Arm the timer before retitling the status line: that retitle refreshes the tooltip,
            // which reads the timer.
            setMenuTitle(menuentry::statusLine, menutitle::setForTime() + timeText());
            setMenuTitle(menuentry::startStop, menutitle::stopAlarm());
        } else {
            stopAlarmTimer();
            setStatusImage(wb);
            setMenuTitle(menuentry::statusLine, menutitle::setAtTime() + timeText());
            setMenuTitle(menuentry::startStop, menutitle::startAlarm());
        }
    } else if (id == menucommand::about) {
        openAboutWindow();
    } else if (id == menucommand::quit) {
        plat.process->quit();
    }
}
