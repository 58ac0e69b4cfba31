/*
 * Opens the settings and About windows through their single instances and keeps the application's
 * record of them. While the settings window is open, its status-menu entry is disabled and
 * wAlarmClock is true. Its content rectangle is stored in wat, wal, wah and waw when it opens and
 * each time it moves.
 */
#include "core/App.h"
#include "statusmenu/MenuRow.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

#include <QRect>

void App::openSettingsWindow() {
    WindowAlarmClock& window = WindowAlarmClock::instance(*this);
    plat.desktop->activateWindow(&window);
}

void App::openAboutWindow() {
    WindowAbout& window = WindowAbout::instance(*this);
    plat.desktop->activateWindow(&window);
}

// A window opened from the status menu disables its own entry while it is open.

void App::settingsWindowOpened(const QRect& content) {
    settingsWindowPlaced(content);
    App3WindowFill();
    if (SMchange)
        SMchange->setEnabled(false);
    wAlarmClock = true;
}

// Moves reported before settingsWindowOpened sets wAlarmClock, or after settingsWindowClosed
// clears it, leave the stored place as it was.
void App::settingsWindowMoved(const QRect& content) {
    // Only the open and placed window is recorded.
    if (wAlarmClock)
        settingsWindowPlaced(content);
}

void App::settingsWindowPlaced(const QRect& content) {
    wat = content.top();
    wal = content.left();
    wah = content.height();
    waw = content.width();
}

void App::settingsWindowClosed() {
    wAlarmClock = false;
    if (SMchange)
        SMchange->setEnabled(true);
}

void App::aboutWindowOpened() {
    if (SMheader)
        SMheader->setEnabled(false);
}

void App::aboutWindowClosed() {
    if (SMheader)
        SMheader->setEnabled(true);
}
