#pragma once

#include "platform/WakeAlarm.h"

#include <QObject>

class QSocketNotifier;

namespace platform {

// The program's own kernel alarm timer (CLOCK_REALTIME_ALARM): the kernel
// hands the earliest of all such timers to the real-time clock as the
// computer suspends, so the computer wakes for it. Set on the wall clock,
// it follows a change of the clock or of the time zone.
class TimerfdWakeAlarm : public QObject, public WakeAlarm {
    Q_OBJECT
public:
    // Takes the timer, made by timerfd_create(CLOCK_REALTIME_ALARM).
    explicit TimerfdWakeAlarm(int timerFd);
    ~TimerfdWakeAlarm() override;

    QString unavailableBecause() const override { return {}; }
    void set(qint64 utcMs) override;
    void clear() override;

private:
    void arm(qint64 utcMs);
    void drain();

    int fd;
    QSocketNotifier* expired;
};

} // namespace platform
