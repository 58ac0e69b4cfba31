#pragma once

#include <QDateTime>

namespace platform {

// The local wall clock. Tests replace it by the simulated time source, so
// nothing in the program may read the system clock any other way.
class Clock {
public:
    virtual ~Clock() = default;
    // Current local date and time.
    virtual QDateTime now() const = 0;
    // The current instant in milliseconds since the epoch, read without the
    // conversion to local time that now() makes.
    virtual qint64 nowMs() const = 0;
};

} // namespace platform
