#pragma once

#include <QString>

namespace platform::wake {

// The ways the computer can be woken for the alarm, best first.
enum class Way {
    OwnTimer,    // the program arms a kernel alarm timer itself
    Helper,      // the installed wake helper arms one for it
    Unavailable, // neither
};

// What the kernel answered when asked for an alarm timer: 0 for success,
// otherwise the errno value.
struct ProbeAnswers {
    int timerfdCreate = 0; // timerfd_create(CLOCK_REALTIME_ALARM)
    int clockGetres = 0;   // clock_getres(CLOCK_REALTIME_ALARM)
};

struct Choice {
    Way way = Way::Unavailable;
    // One line for the user where the way is Unavailable, else empty.
    QString unavailableBecause;
};

// The way to wake, from the kernel's answers and whether the helper is installed.
Choice choose(const ProbeAnswers& answers, bool helperInstalled);

// Asks this kernel; the timer made for asking is closed again.
ProbeAnswers askKernel();

} // namespace platform::wake
