#include "alarm/AlarmCrossing.h"
#include "alarm/AlarmTimes.h"
#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/RoutineTrace.h"

#include <QMenu>
#include <QPointer>

#include <utility>

void App::App5TimerElapsed() {
    TW_ROUTINE_OF(App, App5TimerElapsed, "%void()");
    // The tick's one conversion to local time; what follows works from this reading.
    const ClockReading now = ClockReading::at(plat.clock->nowMs());
    const bool reached = alarmTimeCrossed(alarmCheckedUpTo, now, pHour, pMinute, pSecond);
    const ClockReading previous = std::exchange(alarmCheckedUpTo, now);

    if (!reached) {
        if (checkMissedAlarm(previous, now))
            return;
        prepareRing(now);
        App1Darkmode();
        if (sm)
            sm->update();
        // Orange in the last minute, green before it (also after the clock was set back).
        const platform::StatusImagePtr armed = armedIcon(now);
        if (!si->image() || si->image()->kind != armed->kind)
            setStatusImage(armed);
        si->setEnabled(true);
        return;
    }

    if (timeralarm)
        timeralarm->stop();
    wakeUpdate();
    // With the alarm timer stopped, picking the entry switches the alarm on.
    setMenuTitle(menuentry::startStop, menutitle::startAlarm());
    // Everything the user sees comes first: nothing that talks to the sound
    // server or writes to the terminal may hold it up.
    setStatusImage(wx);
    // Where the desktop keeps the dialog from the keyboard, the marked icon
    // still says that something waits for the user.
    si->setAttention(true);
    setMenuTitle(menuentry::statusLine, menutitle::elapsedAt() + timeText());
    WindowDialog& dialog = WindowDialog::showRing(*this, pSnooze);
    plat.desktop->activateWindow(&dialog);
    // The notification waits for the dialog to be on the screen: a desktop
    // shell that draws notifications itself (GNOME's) spends a tenth of a
    // second on an application's first one, and would map the dialog after it.
    plat.desktop->afterShown(&dialog, [this, shown = QPointer<WindowDialog>(&dialog)] {
        runEntry(entryname::ringDialogOnScreen, [this, &shown] {
            // Stopped or snoozed meanwhile: nothing rings any more.
            if (shown && shown->isVisible() && ringWindow.data() == shown.data())
                showRingNotice();
        });
    });

    timerext.reset();
    timerext = std::make_unique<Timer1>(*this);
    timerext->setPeriod(ringTimeOutMs);
    timerext->setRepeating(false);
    timerext->setEnabled(true);
    si->setEnabled(true);
    // The computer woken for the ring must not go back to sleep in the middle of it.
    if (plat.sleepBlock != nullptr)
        plat.sleepBlock->hold();

    // The output opens in the background and tells how that went.
    plat.audio->setOutputChanged([](platform::OutputState state) {
        if (WindowDialog* shown = WindowDialog::ifOpen())
            shown->setOutputState(state);
    });
    sounds().start(pSound);
    dialog.setOutputState(plat.audio->outputState());
}
