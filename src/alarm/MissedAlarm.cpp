#include "alarm/AlarmCrossing.h"
#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/RoutineTrace.h"

#include <utility>

namespace {

// How much further the wall clock may move than the time since boot before
// the difference counts as the clock being set: the network time service
// corrects a clock by seconds after a wake, a user by minutes or hours.
constexpr qint64 clockSetMs = 60 * 1000;

} // namespace

bool App::checkMissedAlarm(const ClockReading& previous, const ClockReading& now) {
    TW_ROUTINE_OF(App, checkMissedAlarm, "%Boolean(ClockReading, ClockReading)");
    const qint64 sinceBoot = plat.clock->sinceBootMs();
    const qint64 passed = sinceBoot - std::exchange(alarmCheckedSinceBootMs, sinceBoot);
    // Every tick but one after a long gap: nothing in between is too late to
    // ring, and the tick keeps to its one conversion to local time.
    if (now.utcMs - previous.utcMs <= latestRingMs)
        return false;
    // A clock set forward by hand skips the time in between: that time never
    // came, so nothing was missed, and the alarm stays on for the next time
    // the clock shows it (a time skipped less than five minutes ago rings).
    // Suspended or stopped, the time since boot moves on with the wall clock.
    if (now.utcMs - previous.utcMs > passed + clockSetMs)
        return false;
    // What went by in the last five minutes still rings, at this tick.
    const ClockReading tooLate = ClockReading::at(now.utcMs - latestRingMs);
    if (!alarmTimeBetween(previous, tooLate, pHour, pMinute, pSecond))
        return false;
    alarmMissed();
    return true;
}

void App::alarmMissed() {
    TW_ROUTINE_OF(App, alarmMissed, "%void()");
    // As after a ring: the alarm timer stops, and the entry switches it on again.
    if (timeralarm)
        timeralarm->stop();
    wakeUpdate();
    // A sound readied just before the alarm second is not wanted any more; a ring going on plays on.
    sounds().cancelPreparation();
    WindowDialog::releasePrepared();
    setMenuTitle(menuentry::startStop, menutitle::startAlarm());
    // The icon of a ring nobody answered; a ring still going on keeps its own.
    if (!ringing())
        setStatusImage(wo);
    // Until the next arm rewrites it.
    setMenuTitle(menuentry::statusLine, menutitle::missedAt() + timeText());
    if (si)
        si->setEnabled(true);
    if (plat.missedNotice != nullptr) {
        // A set alarm's second is always 0 and not worth showing; a snoozed one keeps it.
        const QString time = pSecond == 0 ? twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute) : timeText();
        plat.missedNotice->show(QStringLiteral("Missed alarm ") + time,
                                QStringLiteral("It could not ring: the computer was asleep or Tockwell was stopped "
                                               "at that time. The alarm clock is off now."));
    }
}
