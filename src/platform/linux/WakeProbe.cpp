/*
 * Turns the kernel's answers about its alarm clock into a way to wake the computer. askKernel
 * makes the two system calls and keeps only their errno values. choose makes no calls of its own,
 * so it decides from whatever answers it is given.
 */
#include "platform/linux/WakeProbe.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform::wake {

namespace {
QString unavailable(const QString& why) {
    return QStringLiteral("Waking the computer for the alarm is not available: %1.").arg(why);
}
QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

Choice choose(const ProbeAnswers& answers, bool helperInstalled) {
    // timerfd_create succeeds without a real-time clock to wake from; only
    // clock_getres tells that one is there. Without it no one can wake the
    // computer, the helper neither.
    if (answers.clockGetres == EINVAL)
        return {Way::Unavailable, unavailable(QStringLiteral("this computer has no clock that can wake it (no RTC)"))};
    // Any other clock_getres error also rules out every way.
    if (answers.clockGetres != 0)
        return {
            Way::Unavailable,
            unavailable(QStringLiteral("the kernel has no wake alarm clock (%1)").arg(errorText(answers.clockGetres)))};
    // Reached only once clock_getres succeeded, so OwnTimer needs both calls to succeed.
    if (answers.timerfdCreate == 0)
        return {Way::OwnTimer, {}};
    // Only a permission refusal sends the choice to the helper. Any other timerfd error leaves the
    // computer without a wake.
    if (answers.timerfdCreate == EPERM) {
        if (helperInstalled)
            return {Way::Helper, {}};
        return {Way::Unavailable,
                unavailable(QStringLiteral("Tockwell may not set wake-ups (it lacks CAP_WAKE_ALARM) and the wake "
                                           "helper is not installed"))};
    }
    return {Way::Unavailable,
            unavailable(QStringLiteral("the kernel refused a wake timer (%1)").arg(errorText(answers.timerfdCreate)))};
}

ProbeAnswers askKernel() {
    ProbeAnswers answers;
    // The timer exists only to see whether the kernel allows one. It is closed at once, and
    // clock_getres is asked either way.
    const int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        answers.timerfdCreate = errno;
    else
        close(fd);
    timespec resolution{};
    if (clock_getres(CLOCK_REALTIME_ALARM, &resolution) != 0)
        answers.clockGetres = errno;
    return answers;
}

} // namespace platform::wake
