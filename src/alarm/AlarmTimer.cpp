#include "alarm/AlarmTimes.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"

void App::enableAlarmTimer(Timer1& timer) {
    timer.setPeriod(alarmTickMs);
    timer.setRepeating(true);
    timer.setEnabled(true);
    // An alarm time the clock has already passed does not ring now.
    alarmCheckedUpTo = ClockReading::at(plat.clock->nowMs());
    alarmCheckedSinceBootMs = plat.clock->sinceBootMs();
    wakeUpdate();
}

void App::armAlarmTimer() {
    if (!timeralarm)
        timeralarm = std::make_unique<Timer1>(*this);
    enableAlarmTimer(*timeralarm);
}

void App::armNewAlarmTimer() {
    // The old timer, and the time it was armed for, are gone before the new one starts.
    timeralarm.reset();
    timeralarm = std::make_unique<Timer1>(*this);
    enableAlarmTimer(*timeralarm);
}

void App::stopAlarmTimer() {
    if (timeralarm)
        timeralarm->stop();
    wakeUpdate();
    // Switched off: a dialog made for a coming ring is not wanted.
    WindowDialog::releasePrepared();
}
