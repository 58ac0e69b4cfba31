#pragma once

#include "platform/Timer.h"

class QTimer;

namespace platform {

// A Timer on a precise QTimer. A countdown of whole seconds that repeats is
// put on the wall clock's second boundary first and kept there: a plain
// repeating QTimer keeps whatever phase it started with (about 335 ms into
// each second here), so an alarm compared to the second would sound up to a
// second late.
class QtTimer : public Timer {
public:
    QtTimer();
    // Counts down on `countdown`, which it takes over, against the wall clock
    // `wallMs` reads (milliseconds since the epoch): a test's own, which it
    // sets and fires by hand.
    QtTimer(QTimer* countdown, std::function<qint64()> wallMs);
    ~QtTimer() override;

    void setPeriod(qint64 ms) override;
    qint64 period() const override { return periodMs; }
    void setRepeating(bool repeating) override { repeats = repeating; }
    bool repeating() const override { return repeats; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return on; }
    void reset() override;
    void setAction(std::function<void()> action) override { act = std::move(action); }

private:
    void arm();
    void fire();
    bool onSeconds() const;

    QTimer* timer; // deleted later, so a timer may be released from its own action
    std::function<qint64()> wallMs;
    qint64 periodMs = 0;
    bool repeats = false;
    bool on = false;
    bool aligned = false; // repeating on the second boundary
    std::function<void()> act;
};

class QtTimerFactory : public TimerFactory {
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<QtTimer>(); }
};

} // namespace platform
