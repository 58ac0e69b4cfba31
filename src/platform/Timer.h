#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace platform {

// Time as the program sees it: the wall clock and timers. Tests replace both
// by the simulated time source, so nothing in the program may read the system
// clock or start a timer any other way.

// The local wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Current local date and time.
    virtual QDateTime now() const = 0;
    // The current instant in milliseconds since the epoch, read without the
    // conversion to local time that now() makes.
    virtual qint64 nowMs() const = 0;
    // Milliseconds on a clock that nobody sets and that goes on while the
    // computer sleeps (Linux's CLOCK_BOOTTIME; the timers' monotonic clock
    // stands still then). Beside the wall clock it tells real time that
    // passed from a clock set by hand.
    virtual qint64 sinceBootMs() const = 0;
};

// A timer whose action runs on the user-interface thread.
//
// Repeating timers whose period is a whole number of seconds tick just after
// the wall-clock second boundary instead of at whatever phase they were
// enabled: an alarm compared to the second must not sound up to a second late.
// Destroying a timer stops it; destroying it from inside its own action is safe.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void setPeriod(qint64 ms) = 0;
    virtual qint64 period() const = 0;
    virtual void setRepeating(bool repeating) = 0;
    virtual bool repeating() const = 0;
    // Enabling starts the countdown; a single-shot timer disables itself when it fires.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // Restarts the countdown of an enabled timer; no effect on a disabled one.
    virtual void reset() = 0;
    virtual void setAction(std::function<void()> action) = 0;
};

// Milliseconds from wall-clock millisecond `msecOfSecond` until just after the
// second boundary that ends a period of `periodMs` (a whole number of seconds).
// Ticks land a little after the boundary, so that a timer that fires a little
// early still reads the new second.
constexpr qint64 delayToSecondBoundary(qint64 periodMs, qint64 msecOfSecond) {
    constexpr qint64 boundarySlackMs = 2;
    return periodMs - msecOfSecond + boundarySlackMs;
}

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

} // namespace platform
