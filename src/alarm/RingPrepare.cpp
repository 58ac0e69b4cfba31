#include "alarm/AlarmCrossing.h"
#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"

namespace {

// How far ahead of the alarm second the sound output is told: opening it
// takes some ten milliseconds, loading its libraries and reading the sound
// file a few tens more the first time, and a busy machine may take longer.
constexpr qint64 prepareAheadMs = 3000;

// Milliseconds from the time of day `now` to the next hh:mm:ss, by the clock's
// face (a change of the clock between the two is the confirmation's to catch).
qint64 msUntil(const QTime& now, qint64 hour, qint64 minute, qint64 second) {
    const qint64 alarm = ((hour * 60 + minute) * 60 + second) * 1000;
    const qint64 until = alarm - now.msecsSinceStartOfDay();
    return until > 0 ? until : until + dayMs;
}

// Just before the moment: the alarm is still on, for the same time, and the
// clock has not been set meanwhile, so the tick due right after it will ring.
bool ringStillDue(const App& app, qint64 dueMs) {
    if (!app.timeralarm || !app.timeralarm->enabled())
        return false;
    const qint64 nowMs = app.platform().clock->nowMs();
    if (nowMs < dueMs - 1000 || nowMs > dueMs + 1000)
        return false;
    return alarmTimeCrossed(app.alarmCheckedUpTo, ClockReading::at(dueMs), app.pHour, app.pMinute, app.pSecond);
}

} // namespace

void App::prepareRing(const ClockReading& now) {
    const qint64 untilMs = msUntil(now.localTimeOfDay(), pHour, pMinute, pSecond);
    if (untilMs > prepareAheadMs) {
        // The clock was set back or the alarm moved: the ring does not come now.
        WindowDialog::releasePrepared();
        return;
    }
    const qint64 dueMs = now.utcMs + untilMs;
    // Asked just before the second by the ring's sound, which ends with the application.
    sounds().prepare(pSound, dueMs, [this, dueMs] { return ringStillDue(*this, dueMs); });
    // The dialog's first show would otherwise cost its window's making at the second.
    WindowDialog::prepare(*this, pSnooze);
}
