// The way to wake the computer, chosen from what the kernel answers.
#include "platform/linux/WakeProbe.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::wake::Way;

TEST(WakeProbe, TheKernelsAnswersChooseTheWay) {
    struct Case {
        int timerfdCreate;
        int clockGetres;
        bool helperInstalled;
        Way way;
        const char* saying; // part of the one line, where unavailable
    };
    const Case cases[] = {
        {0, 0, false, Way::OwnTimer, ""},
        {0, 0, true, Way::OwnTimer, ""},
        {EPERM, 0, true, Way::Helper, ""},
        {EPERM, 0, false, Way::Unavailable, "CAP_WAKE_ALARM"},
        // A timer is handed out where no clock can wake the computer: only
        // clock_getres tells, and then the helper cannot wake it either.
        {0, EINVAL, true, Way::Unavailable, "no RTC"},
        {EPERM, EINVAL, true, Way::Unavailable, "no RTC"},
        {EMFILE, 0, true, Way::Unavailable, "refused a wake timer"},
        {0, ENOSYS, true, Way::Unavailable, "no wake alarm clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timerfdCreate << " " << c.clockGetres << " " << c.helperInstalled);
        const platform::wake::Choice choice =
            platform::wake::choose({c.timerfdCreate, c.clockGetres}, c.helperInstalled);
        EXPECT_EQ(choice.way, c.way);
        if (c.way == Way::Unavailable) {
            EXPECT_TRUE(choice.unavailableBecause.startsWith(
                QStringLiteral("Waking the computer for the alarm is not available: ")));
            EXPECT_TRUE(choice.unavailableBecause.contains(QLatin1String(c.saying)))
                << choice.unavailableBecause.toStdString();
            EXPECT_FALSE(choice.unavailableBecause.contains(QLatin1Char('\n')));
        } else {
            EXPECT_TRUE(choice.unavailableBecause.isEmpty());
        }
    }
}

} // namespace
