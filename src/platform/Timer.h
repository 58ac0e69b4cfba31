#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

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

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

} // namespace platform
