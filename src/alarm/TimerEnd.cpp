#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/RoutineTrace.h"

#include <QWidget>

namespace {
// The last steps of every end of a ring: the dialog and the notification go,
// the icon no longer asks for attention, and the time-out will not fire for
// this ring.
void closeRing(App& app) {
    if (app.ringWindow)
        app.ringWindow->close();
    app.withdrawRingNotice();
    if (app.si)
        app.si->setAttention(false);
    if (app.timerext)
        app.timerext->stop();
    if (app.platform().sleepBlock != nullptr)
        app.platform().sleepBlock->release();
}
} // namespace

void App::App6TimerStop() {
    TW_ROUTINE_OF(App, App6TimerStop, "%void()");
    sounds().stop();
    // An alarm switched on again while it rang stays armed, and says so.
    const bool armed = timeralarm && timeralarm->enabled();
    setStatusImage(armed ? armedIcon(ClockReading::at(plat.clock->nowMs())) : wb);
    setMenuTitle(menuentry::statusLine, menutitle::setCurrentlyAt() + timeText());
    setMenuTitle(menuentry::startStop, armed ? menutitle::stopAlarm() : menutitle::startAlarmAfterRing());
    closeRing(*this);
}

void App::App6TimerSnooze() {
    TW_ROUTINE_OF(App, App6TimerSnooze, "%void()");
    sounds().stop();
    // Now plus the snooze length, to the second, carried into the hour and the day.
    const QTime snoozed = plat.clock->now().addSecs(pSnooze * 60).time();
    pHour = snoozed.hour();
    pMinute = snoozed.minute();
    pSecond = snoozed.second();
    timeralarm = std::make_unique<Timer1>(*this);
    enableAlarmTimer(*timeralarm);
    setStatusImage(wg);
    setMenuTitle(menuentry::statusLine, menutitle::renewedFor() + timeText());
    setMenuTitle(menuentry::startStop, menutitle::stopAlarm());
    closeRing(*this);
}

void App::App7TimerExtension() {
    TW_ROUTINE_OF(App, App7TimerExtension, "%void()");
    sounds().stop();
    setStatusImage(wo);
    closeRing(*this);
}
