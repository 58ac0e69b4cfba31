#pragma once

#include "platform/WakeAlarm.h"

namespace platform {

// Where the computer cannot be woken: the alarm rings if the computer is
// awake, and the missed-alarm notice tells of one that went by in its sleep.
class NoWakeAlarm : public WakeAlarm {
public:
    explicit NoWakeAlarm(QString because) : because(std::move(because)) {}
    QString unavailableBecause() const override { return because; }
    void set(qint64) override {}
    void clear() override {}

private:
    QString because;
};

} // namespace platform
