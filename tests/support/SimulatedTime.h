#pragma once

#include "platform/Timer.h"

#include <map>

// One simulated time source for the clock and every timer: a test advances
// time and the timers that fall due fire in order, so hours of ticks run in
// milliseconds. Like the real platform it keeps three clocks: the wall clock,
// which the user or a suspend may step, the monotonic clock timers count on,
// which stands still while the computer sleeps, and the time since boot,
// which goes on while it sleeps and which nobody sets.
class SimulatedTime : public platform::Clock, public platform::TimerFactory {
public:
    // Starts the wall clock at `start` (local time, as the process's time zone reads it).
    explicit SimulatedTime(const QDateTime& start);
    ~SimulatedTime() override;

    QDateTime now() const override;
    qint64 nowMs() const override { return wall; }
    qint64 sinceBootMs() const override { return boot; }
    std::unique_ptr<platform::Timer> createTimer() override;

    qint64 wallMs() const { return wall; }
    qint64 monotonicMs() const { return monotonic; }

    // Lets `ms` pass on both clocks, firing every timer that falls due.
    void advance(qint64 ms);
    // Lets time pass until the wall clock reads `when` (which must not be earlier).
    void advanceTo(const QDateTime& when);
    // Lets `ms` pass on both clocks while the program is busy: timers that
    // fall due meanwhile fire once, late, when it is free again.
    void stall(qint64 ms);
    // Steps the wall clock alone: the user setting the clock.
    void stepWall(qint64 ms);
    // The computer sleeps for `ms`: the wall clock and the time since boot
    // move on, the monotonic clock stands still, so no timer fires meanwhile.
    void suspend(qint64 ms);

    // Timers that exist, and those of them enabled.
    int timerCount() const { return int(timers.size()); }
    int enabledTimerCount() const;
    // How many timer actions have run.
    qint64 firedCount() const { return fired; }

private:
    class FakeTimer;
    struct Record {
        FakeTimer* timer;
        qint64 due = 0;
        qint64 order = 0;
    };
    void schedule(FakeTimer* timer);
    void unschedule(FakeTimer* timer);
    qint64 delayFor(const FakeTimer& timer) const;

    qint64 wall;
    qint64 monotonic = 0;
    qint64 boot = 0;
    qint64 nextOrder = 0;
    qint64 fired = 0;
    std::map<FakeTimer*, Record> timers; // enabled ones have a due time
};
