// Waking the computer for the alarm: the wake set a minute before each ring
// while the alarm is on and cleared when it is off or rings, and the sleep
// block held exactly while a ring goes on.
#include "support/AlarmFixture.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class Wake : public AlarmFixture {
public:
    // The instant of a local time today (by the simulated clock), or tomorrow.
    qint64 localMs(QTime at, int days = 0) const {
        return QDateTime(time.now().date().addDays(days), at).toMSecsSinceEpoch();
    }
};

TEST_F(Wake, SetAMinuteBeforeEachRingAndClearedWhileTheAlarmIsOff) {
    startWith(QTime(7, 0), QTime(7, 30), 5);
    EXPECT_FALSE(wakeAlarm.wakeAtMs) << "the alarm is off at the start";
    pickEntry2();
    EXPECT_EQ(wakeAlarm.wakeAtMs, localMs(QTime(7, 29)));

    runUntil(QTime(7, 30, 0, 10));
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(wakeAlarm.wakeAtMs) << "the ring came: nothing more to wake for";

    runUntil(QTime(7, 30, 12));
    pressSnooze();
    EXPECT_EQ(wakeAlarm.wakeAtMs, localMs(QTime(7, 34, 12)));

    runUntil(QTime(7, 35, 12, 10));
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(wakeAlarm.wakeAtMs);
    // Switched on again while it rings: tomorrow's alarm at the snoozed time.
    pickEntry2();
    EXPECT_EQ(wakeAlarm.wakeAtMs, localMs(QTime(7, 34, 12), 1));
    pressStop();
    EXPECT_EQ(wakeAlarm.wakeAtMs, localMs(QTime(7, 34, 12), 1)) << "the answer ends the ring, not the alarm";

    pickEntry2();
    EXPECT_FALSE(wakeAlarm.wakeAtMs) << "switched off";
    saveAndStart(QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("Rooster"), QStringLiteral("5"));
    EXPECT_EQ(wakeAlarm.wakeAtMs, localMs(QTime(6, 14), 1));
    quit();
    EXPECT_FALSE(wakeAlarm.wakeAtMs) << "no wake outlives the program";
}

TEST(WakeCases, ComesBeforeTheRingAlsoInTheLastMinuteAndAcrossAChangeOfSummerTime) {
    struct Case {
        const char* zone;
        const char* armAt; // local time
        QTime alarm;
        const char* wakeAt; // UTC
    };
    const Case cases[] = {
        {"UTC", "2024-03-06T07:00:00", QTime(7, 30), "2024-03-06T07:29:00Z"},
        // Too late to wake a minute early: the alarm second itself.
        {"UTC", "2024-03-06T07:29:30", QTime(7, 30), "2024-03-06T07:30:00Z"},
        {"UTC", "2024-03-06T08:00:00", QTime(7, 30), "2024-03-07T07:29:00Z"},
        {"UTC", "2024-03-06T23:59:30", QTime(0, 0, 10), "2024-03-07T00:00:10Z"},
        // The clock goes forward at 02:00 and back at 03:00 in the night:
        // 07:30 comes an hour sooner, or later, than by the evening's offset.
        {"Europe/Berlin", "2024-03-30T23:00:00", QTime(7, 30), "2024-03-31T05:29:00Z"},
        {"Europe/Berlin", "2024-10-26T23:00:00", QTime(7, 30), "2024-10-27T06:29:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.armAt);
        const std::string previous = std::getenv("TZ") ? std::getenv("TZ") : "";
        const bool had = std::getenv("TZ") != nullptr;
        setenv("TZ", c.zone, 1);
        tzset();
        {
            AlarmScene scene;
            scene.startWith(QTime(6, 0), c.alarm);
            scene.time.advanceTo(QDateTime::fromString(QString::fromLatin1(c.armAt), Qt::ISODate));
            scene.app->pSecond = c.alarm.second();
            scene.pickEntry2();
            ASSERT_TRUE(scene.wakeAlarm.wakeAtMs);
            EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(*scene.wakeAlarm.wakeAtMs, Qt::UTC).toString(Qt::ISODate),
                      QString::fromLatin1(c.wakeAt));
        }
        had ? setenv("TZ", previous.c_str(), 1) : unsetenv("TZ");
        tzset();
    }
}

// The computer may not go back to sleep in the middle of a ring, and is
// free again once it ends, however it ends.
TEST(SleepBlockCases, HeldExactlyWhileARingGoesOn) {
    enum class End { Stop, Snooze, TimeOut, Quit };
    for (End end : {End::Stop, End::Snooze, End::TimeOut, End::Quit}) {
        SCOPED_TRACE(int(end));
        AlarmScene scene;
        scene.startWith(QTime(7, 29, 50), QTime(7, 30));
        scene.pickEntry2();
        scene.runUntil(QTime(7, 29, 59, 990));
        EXPECT_FALSE(scene.sleepBlock.held);
        scene.runUntil(QTime(7, 30, 0, 10));
        EXPECT_TRUE(scene.sleepBlock.held);
        switch (end) {
        case End::Stop:
            scene.pressStop();
            break;
        case End::Snooze:
            scene.pressSnooze();
            break;
        case End::TimeOut:
            scene.runUntil(QTime(7, 34, 59));
            EXPECT_TRUE(scene.sleepBlock.held);
            scene.runUntil(QTime(7, 35, 1));
            break;
        case End::Quit:
            scene.quit();
            break;
        }
        EXPECT_FALSE(scene.sleepBlock.held);
    }
}

} // namespace
