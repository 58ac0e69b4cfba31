#include "platform/linux/TimerfdWakeAlarm.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

TimerfdWakeAlarm::TimerfdWakeAlarm(int timerFd)
    : fd(timerFd), expired(new QSocketNotifier(timerFd, QSocketNotifier::Read, this)) {
    // The timer's expiry count must be read, or the descriptor stays readable
    // and the notifier fires without end.
    connect(expired, &QSocketNotifier::activated, this, [this] { drain(); });
}

TimerfdWakeAlarm::~TimerfdWakeAlarm() {
    expired->setEnabled(false);
    // Closing the last reference takes the wake away.
    close(fd);
}

void TimerfdWakeAlarm::set(qint64 utcMs) {
    arm(utcMs);
}

void TimerfdWakeAlarm::clear() {
    // A zero expiry disarms.
    arm(0);
}

void TimerfdWakeAlarm::arm(qint64 utcMs) {
    itimerspec when{};
    when.it_value.tv_sec = time_t(utcMs / 1000);
    when.it_value.tv_nsec = long(utcMs % 1000) * 1000000L;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        // The alarm still rings if the computer is awake; a wake that cannot
        // be set is said, not made an error that ends the program.
        qWarning("Tockwell: cannot set the wake-up timer: %s", std::strerror(errno));
    }
}

void TimerfdWakeAlarm::drain() {
    std::uint64_t expirations = 0;
    // Non-blocking: after a clear or a new set there may be nothing to read.
    while (read(fd, &expirations, sizeof expirations) > 0) {
    }
}

} // namespace platform
