#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

// Wakes the computer from suspend at a moment, so that an alarm set before
// the lid was closed still rings. One wake at a time: a new moment replaces
// the old one. Where the system cannot wake itself, setting does nothing and
// `unavailableBecause` says why.
class WakeAlarm {
public:
    virtual ~WakeAlarm() = default;
    // Empty where waking works; otherwise one line for the user.
    virtual QString unavailableBecause() const = 0;
    // Wake at `utcMs` (milliseconds since the epoch), in place of any earlier moment.
    virtual void set(qint64 utcMs) = 0;
    // No wake any more.
    virtual void clear() = 0;
};

// This system's way to wake (one per OS, picked by CMake).
std::unique_ptr<WakeAlarm> createWakeAlarm();

} // namespace platform
