#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/RoutineTrace.h"

void App::wokenFromSleep() {
    TW_ROUTINE_OF(App, wokenFromSleep, "%void()");
    // The next tick would come within a second; an alarm that went by while
    // the computer slept is told at once, and one within five minutes rings.
    if (timeralarm && timeralarm->enabled())
        App5TimerElapsed();
}

void App::connectRingNotice() {
    if (plat.ringNotice == nullptr)
        return;
    // The notification's buttons act only while a ring goes on: a click that
    // arrives after the ring ended changes nothing.
    plat.ringNotice->setHandlers({
        [this] {
            runEntry(entryname::ringNoticeStop, [this] {
                if (ringing())
                    App6TimerStop();
            });
        },
        [this] {
            runEntry(entryname::ringNoticeSnooze, [this] {
                if (ringing())
                    App6TimerSnooze();
            });
        },
        [this](const QString& token) {
            runEntry(entryname::ringNoticeOpen, [this, &token] {
                if (ringWindow) {
                    // As the ring itself does, now with the desktop's leave for that click.
                    plat.desktop->activateWindow(ringWindow, token);
                }
            });
        },
    });
}
