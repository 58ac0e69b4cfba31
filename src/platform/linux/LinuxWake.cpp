/*
 * Chooses how the computer is woken for an alarm: the program's own kernel alarm timer, the wake
 * helper on the system bus, or none. createWakeAlarm builds the matching WakeAlarm, and
 * runWakeTest tests the same choice once from the command line. Both first call wake::choose on a
 * fresh kernel probe and on whether the helper's service file exists. askKernel closes its probe
 * timer before the real one is opened here.
 */
#include "platform/NoWakeAlarm.h"
#include "platform/WakeTest.h"
#include "platform/dbus/HelperWakeAlarm.h"
#include "platform/linux/TimerfdWakeAlarm.h"
#include "platform/linux/WakeProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {
// The wake helper, where the package installed it: the system bus starts it
// on the first call.
bool helperInstalled() {
    return QFile::exists(QStringLiteral("/usr/share/dbus-1/system-services/org.tockwell.WakeHelper.service"));
}

// Non-blocking, so the read after poll in the test never waits. Close-on-exec keeps the timer out
// of programs started from here. Returns -1 with errno set on failure.
int openAlarmTimer() {
    return timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
}

// The helper keeps the wake while this connection lasts: the test holds it
// until the moment has passed on the wall clock, which runs on in suspend.
int wakeTestThroughHelper(QTextStream& out, QTextStream& err) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Whole seconds since the epoch, the form in which SetWake takes the moment.
    const qint64 due = QDateTime::currentSecsSinceEpoch() + wakeTestDelaySeconds;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.tockwell.WakeHelper"), QStringLiteral("/org/tockwell/WakeHelper"),
        QStringLiteral("org.tockwell.WakeHelper1"), QStringLiteral("SetWake"));
    call << QVariant::fromValue(qulonglong(due));
    // Blocks until the helper answers. Any reply other than a method return is reported with its
    // error text.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        err << QStringLiteral("The wake helper did not set the wake: %1\n").arg(reply.errorMessage());
        err.flush();
        return 1;
    }
    const QString at = QDateTime::fromSecsSinceEpoch(due).toString(QStringLiteral("HH:mm:ss"));
    out << QStringLiteral("The computer will wake at %1, in two minutes (through the wake helper). Suspend it now; "
                          "this waits for the wake.\n")
               .arg(at);
    out.flush();
    // The wall clock is checked once a second, so after a resume the loop ends at its next check.
    while (QDateTime::currentSecsSinceEpoch() < due)
        sleep(1);
    out << QStringLiteral("The wake time passed; it is %1.\n")
               .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    out.flush();
    return 0;
}
} // namespace

std::unique_ptr<WakeAlarm> createWakeAlarm() {
    const wake::Choice choice = wake::choose(wake::askKernel(), helperInstalled());
    if (choice.way == wake::Way::OwnTimer) {
        // The probe's timer worked, yet this second create can still fail. errno is then read from
        // this call before anything else can change it.
        const int fd = openAlarmTimer();
        if (fd >= 0)
            return std::make_unique<TimerfdWakeAlarm>(fd);
        return std::make_unique<NoWakeAlarm>(
            QStringLiteral("Waking the computer for the alarm is not available: the kernel refused a wake timer (%1).")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (choice.way == wake::Way::Helper)
        return std::make_unique<HelperWakeAlarm>(QDBusConnection::systemBus());
    return std::make_unique<NoWakeAlarm>(choice.unavailableBecause);
}

int runWakeTest(QTextStream& out, QTextStream& err) {
    const wake::Choice choice = wake::choose(wake::askKernel(), helperInstalled());
    if (choice.way == wake::Way::Helper)
        return wakeTestThroughHelper(out, err);
    // The helper case has returned already. Unavailable gets -1 and shares the failure path, with
    // a generic line where choose gave no reason.
    const int fd = choice.way == wake::Way::OwnTimer ? openAlarmTimer() : -1;
    if (fd < 0) {
        err << (choice.unavailableBecause.isEmpty() ? QStringLiteral("Waking the computer is not available.")
                                                    : choice.unavailableBecause)
            << '\n';
        err.flush();
        return 1;
    }
    // Rounded down to a whole second before the delay is added. For example, 1700000000123 ms
    // gives (1700000000 + delay) * 1000, so tv_sec alone holds the moment and tv_nsec stays zero.
    // it_interval also stays zero, so the timer fires once.
    const qint64 dueMs = (QDateTime::currentMSecsSinceEpoch() / 1000 + wakeTestDelaySeconds) * 1000;
    itimerspec when{};
    when.it_value.tv_sec = time_t(dueMs / 1000);
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        err << QStringLiteral("Cannot set the wake-up timer: %1\n").arg(QString::fromLocal8Bit(std::strerror(errno)));
        err.flush();
        close(fd);
        return 1;
    }
    const QString at = QDateTime::fromMSecsSinceEpoch(dueMs).toString(QStringLiteral("HH:mm:ss"));
    out << QStringLiteral("The computer will wake at %1, in two minutes. Suspend it now; this waits for the wake.\n")
               .arg(at);
    out.flush();
    // An endless wait, restarted after a signal. Any other poll error falls through to the
    // non-blocking read, which then fails and is reported as lost.
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t expirations = 0;
    // A fired timer yields its 8-byte expiry count. A short or failed read counts as not fired.
    const bool fired = read(fd, &expirations, sizeof expirations) == sizeof expirations;
    close(fd);
    if (!fired) {
        err << QStringLiteral("The wake-up timer was lost.\n");
        err.flush();
        return 1;
    }
    out << QStringLiteral("The wake-up timer went off at %1.\n")
               .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    out.flush();
    return 0;
}

} // namespace platform
