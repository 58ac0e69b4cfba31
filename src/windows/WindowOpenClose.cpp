#include "core/App.h"
#include "statusmenu/MenuRow.h"
#include "windows/WindowAlarmClock.h"

#include <QRect>

// A window opened from the status menu disables its own entry while it is open.

void App::settingsWindowOpened(const QRect& content) {
    // The window's own first placement knows only the main screen; its place
    // is settled here, wholly on the screen that holds the stored point, so
    // that it never opens out of reach with its menu entry disabled.
    QRect placed = content;
    if (WindowAlarmClock* window = WindowAlarmClock::ifOpen()) {
        placed.moveTopLeft(settingsWindowPlace(content.size()));
        if (placed != content)
            window->setGeometry(window->geometry().translated(placed.topLeft() - content.topLeft()));
    }
    settingsWindowPlaced(placed);
    App3WindowFill();
    if (SMchange)
        SMchange->setEnabled(false);
    wAlarmClock = true;
}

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
