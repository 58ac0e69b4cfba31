#pragma once

#include "platform/Timer.h"

#include <ctime>

namespace platform {

class QtClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 sinceBootMs() const override {
#ifdef CLOCK_BOOTTIME
        constexpr clockid_t id = CLOCK_BOOTTIME;
#else
        // Without a boot-time clock the monotonic one is the best there is.
        constexpr clockid_t id = CLOCK_MONOTONIC;
#endif
        timespec now{};
        if (clock_gettime(id, &now) != 0)
            return 0;
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
};

} // namespace platform
