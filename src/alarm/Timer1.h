#pragma once

#include "platform/Timer.h"

#include <memory>

class App;

// The program's timer, used for both the alarm timer and the ring time-out.
// Every tick of either runs the same handler, which dispatches on the alarm timer.
class Timer1 {
public:
    explicit Timer1(App& app);
    ~Timer1();
    Timer1(const Timer1&) = delete;
    Timer1& operator=(const Timer1&) = delete;

    void setPeriod(qint64 ms) { timer->setPeriod(ms); }
    qint64 period() const { return timer->period(); }
    void setRepeating(bool repeating) { timer->setRepeating(repeating); }
    bool repeating() const { return timer->repeating(); }
    void setEnabled(bool enabled) { timer->setEnabled(enabled); }
    bool enabled() const { return timer->enabled(); }
    void reset() { timer->reset(); }
    // To stop a timer is to reset it, then disable it.
    void stop() {
        reset();
        setEnabled(false);
    }

    void Event_Action();

private:
    App& app;
    std::unique_ptr<platform::Timer> timer;
};
