#pragma once

#include <functional>

namespace platform {

// Tells when the computer wakes from sleep, where the system says so
// (logind on the system bus); elsewhere it never calls.
class SleepWatch {
public:
    virtual ~SleepWatch() = default;
    // What runs on the user-interface thread after each wake; kept until replaced.
    virtual void setWoken(std::function<void()> woken) = 0;
};

} // namespace platform
