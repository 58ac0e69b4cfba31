#include "alarm/AlarmTimes.h"
#include "alarm/Timer1.h"
#include "core/App.h"

#include <QDateTime>

namespace {

// The computer wakes this long before the alarm second: time for the
// desktop to come back, for the sound server to start, and for the sound to
// be prepared before the ring.
constexpr qint64 wakeAheadMs = 60 * 1000;

} // namespace

qint64 App::nextAlarmMs() const {
    const qint64 nowMs = plat.clock->nowMs();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QTime alarm{int(pHour), int(pMinute), int(pSecond)};
    // Through the local time zone, so that a change to or from summer time
    // during the night still wakes the computer before the ring, not an hour after.
    for (int days = 0; days <= 1; ++days) {
        const QDateTime at(now.date().addDays(days), alarm);
        if (at.isValid() && at.toMSecsSinceEpoch() > nowMs)
            return at.toMSecsSinceEpoch();
    }
    // A time the clock skips tonight: by the clock's face, as the alarm check counts.
    const ClockReading reading = ClockReading::at(nowMs);
    const qint64 untilMs =
        (alarm.msecsSinceStartOfDay() - reading.localTimeOfDay().msecsSinceStartOfDay() + dayMs) % dayMs;
    return nowMs + (untilMs > 0 ? untilMs : dayMs);
}

void App::wakeUpdate() {
    if (plat.wakeAlarm == nullptr)
        return;
    if (!timeralarm || !timeralarm->enabled()) {
        plat.wakeAlarm->clear();
        return;
    }
    const qint64 alarmMs = nextAlarmMs();
    const qint64 wakeMs = alarmMs - wakeAheadMs;
    // Within the last minute the alarm second itself is the wake.
    plat.wakeAlarm->set(wakeMs > plat.clock->nowMs() ? wakeMs : alarmMs);
}
