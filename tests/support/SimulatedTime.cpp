/*
 * Implements the simulated clocks and the timers they hand out. Each FakeTimer points back at its
 * source and has a Record keyed by its address. Scheduling stamps that record with a monotonic due
 * time and an order number, while order -1 marks it unscheduled. advance() fires the earliest
 * enabled record, with ties going to the earlier scheduling, until the next due time lies past the
 * target.
 */
#include "support/SimulatedTime.h"

#include <limits>

class SimulatedTime::FakeTimer : public platform::Timer {
public:
    explicit FakeTimer(SimulatedTime& source) : source(&source) {}
    // Removes its record so advance() never visits a destroyed timer. source is null once the
    // SimulatedTime has ended first.
    ~FakeTimer() override {
        if (source)
            source->timers.erase(this);
    }

    // A negative period counts as 0, and an enabled timer restarts from now with the new period.
    void setPeriod(qint64 ms) override {
        periodMs = std::max<qint64>(0, ms);
        if (on)
            source->schedule(this);
    }
    qint64 period() const override { return periodMs; }
    void setRepeating(bool repeating) override { repeats = repeating; }
    bool repeating() const override { return repeats; }
    void setEnabled(bool enabled) override {
        if (enabled == on)
            return;
        on = enabled;
        if (on)
            source->schedule(this);
        else
            source->unschedule(this);
    }
    bool enabled() const override { return on; }
    void reset() override {
        if (on)
            source->schedule(this);
    }
    void setAction(std::function<void()> a) override { action = std::move(a); }

    SimulatedTime* source;
    qint64 periodMs = 0;
    bool repeats = false;
    bool on = false;
    bool scheduled = false;
    std::function<void()> action;
};

SimulatedTime::SimulatedTime(const QDateTime& start) : wall(start.toMSecsSinceEpoch()) {}

SimulatedTime::~SimulatedTime() {
    for (auto& [timer, record] : timers)
        timer->source = nullptr;
}

QDateTime SimulatedTime::now() const {
    return QDateTime::fromMSecsSinceEpoch(wall);
}

std::unique_ptr<platform::Timer> SimulatedTime::createTimer() {
    auto timer = std::make_unique<FakeTimer>(*this);
    timers[timer.get()] = Record{timer.get(), 0, -1};
    return timer;
}

qint64 SimulatedTime::delayFor(const FakeTimer& timer) const {
    // The same phase rule as the real timer: whole-second repeating timers
    // tick just after the wall clock's second boundary.
    if (timer.repeats && timer.periodMs > 0 && timer.periodMs % 1000 == 0) {
        // Keeps the millisecond within 0..999 even before the epoch: a wall clock at -250 gives
        // 750.
        const qint64 msecOfSecond = ((wall % 1000) + 1000) % 1000;
        return platform::delayToSecondBoundary(timer.periodMs, msecOfSecond);
    }
    return timer.periodMs;
}

void SimulatedTime::schedule(FakeTimer* timer) {
    Record& record = timers[timer];
    record.timer = timer;
    record.due = monotonic + delayFor(*timer);
    record.order = nextOrder++;
}

void SimulatedTime::unschedule(FakeTimer* timer) {
    timers[timer].order = -1;
}

int SimulatedTime::enabledTimerCount() const {
    int count = 0;
    for (const auto& [timer, record] : timers)
        count += timer->on ? 1 : 0;
    return count;
}

void SimulatedTime::advance(qint64 ms) {
    const qint64 target = monotonic + ms;
    for (;;) {
        FakeTimer* next = nullptr;
        qint64 due = std::numeric_limits<qint64>::max();
        qint64 order = 0;
        for (const auto& [timer, record] : timers) {
            if (!timer->on || record.order < 0)
                continue;
            // The first candidate is compared against the maximum due time, so its order does not
            // matter. Among equal due times, the lower order (the earlier scheduling) wins.
            if (record.due < due || (record.due == due && record.order < order)) {
                next = timer;
                due = record.due;
                order = record.order;
            }
        }
        if (next == nullptr || due > target)
            break;
        // A timer that fell due while the program was busy fires now, late.
        const qint64 at = std::max(due, monotonic);
        // The wall clock and the time since boot move with the monotonic clock, so offsets from
        // stepWall or suspend persist.
        wall += at - monotonic;
        boot += at - monotonic;
        monotonic = at;
        // A repeating timer is rescheduled from the time it actually fired, before its action
        // runs, so a late fire does not make up missed ticks.
        if (next->repeats)
            schedule(next);
        else {
            next->on = false;
            timers[next].order = -1;
        }
        ++fired;
        // From a copy: the action may destroy the timer.
        if (auto action = next->action)
            action();
    }
    // With ms 0 nothing moves here, which stall() relies on.
    wall += target - monotonic;
    boot += target - monotonic;
    monotonic = target;
}

void SimulatedTime::advanceTo(const QDateTime& when) {
    // Measured on the wall clock, so after a stepWall the monotonic clock moves by this same
    // difference.
    advance(when.toMSecsSinceEpoch() - wall);
}

void SimulatedTime::stepWall(qint64 ms) {
    wall += ms;
}

void SimulatedTime::suspend(qint64 ms) {
    wall += ms;
    boot += ms;
}

void SimulatedTime::stall(qint64 ms) {
    wall += ms;
    monotonic += ms;
    boot += ms;
    // The clocks jumped without firing anything. advance(0) then fires each overdue timer once, at
    // the current time.
    advance(0);
}
