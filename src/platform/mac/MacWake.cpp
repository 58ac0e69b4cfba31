#include "platform/NoWakeAlarm.h"
#include "platform/WakeTest.h"

#include <QTextStream>

namespace platform {

namespace {
// The power manager's scheduled wake is planned for macOS; until then the
// missed-alarm notice tells of an alarm that went by in the computer's sleep.
const char* const macUnavailable = "Waking the computer for the alarm is not available on macOS yet.";
} // namespace

std::unique_ptr<WakeAlarm> createWakeAlarm() {
    return std::make_unique<NoWakeAlarm>(QString::fromLatin1(macUnavailable));
}

int runWakeTest(QTextStream&, QTextStream& err) {
    err << macUnavailable << '\n';
    err.flush();
    return 1;
}

} // namespace platform
