// An alarm time that goes by while the program cannot run (the computer
// asleep, the process stopped) and is too long ago to ring: the user is told,
// and the alarm is switched off as after a ring.
#include "support/AlarmFixture.h"

#include <functional>

namespace {

constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;

class MissedAlarm : public AlarmFixture {};

// The alarm 07:30 armed from the menu at 07:00.
void armAtSeven(AlarmFixture& s, QTime alarm = QTime(7, 30)) {
    s.startWith(QTime(7, 0), alarm);
    s.pickEntry2();
}

const AlarmFixture::Seen missedSeen{"wo", "Missed at 07:30:00", "Start alarm clock!", false, false, false, false};
const AlarmFixture::Seen stillArmed{"wg", " Set for time 07:30:00", "• Stop alarm clock", true, false, false, false};
const AlarmFixture::Seen ringing{"wx", "Elapsed at 07:30:00", "Start alarm clock!", false, true, true, true};

TEST(MissedAlarmGap, IsToldWhenTheProgramCouldNotRunAcrossTheAlarmAndRingsWithinTheGrace) {
    struct Case {
        const char* name;
        std::function<void(AlarmScene&)> gap; // from 07:20 on
        AlarmFixture::Seen then;              // a second after the gap
        QStringList told;
    };
    const QStringList missed{QStringLiteral("Missed alarm 07:30")};
    const Case cases[] = {
        {"asleep 20 minutes across the alarm", [](AlarmScene& s) { s.time.suspend(20 * minute); }, missedSeen, missed},
        {"stopped 20 minutes across the alarm (SIGSTOP): one late tick",
         [](AlarmScene& s) { s.time.stall(20 * minute); }, missedSeen, missed},
        {"asleep 30 hours: across the alarm twice, told once", [](AlarmScene& s) { s.time.suspend(30 * hour); },
         missedSeen, missed},
        {"asleep 14 minutes, waking 4 minutes after the alarm: rings",
         [](AlarmScene& s) { s.time.suspend(14 * minute); },
         ringing,
         {}},
        {"stopped 14 minutes, going on 4 minutes after the alarm: rings",
         [](AlarmScene& s) { s.time.stall(14 * minute); },
         ringing,
         {}},
        {"asleep 8 minutes, waking before the alarm",
         [](AlarmScene& s) { s.time.suspend(8 * minute); },
         stillArmed,
         {}},
        // The time skipped never came: the alarm stays on for the next day,
        // as it always has (a time skipped less than five minutes ago rings).
        {"clock set forward by hand 20 minutes past the alarm",
         [](AlarmScene& s) { s.time.stepWall(20 * minute); },
         stillArmed,
         {}},
        {"clock set forward by hand while asleep (20 minutes asleep, 2 hours set)",
         [](AlarmScene& s) {
             s.time.suspend(20 * minute);
             s.time.stepWall(2 * hour);
         },
         stillArmed,
         {}},
        // The network time service corrects the clock a little after a wake.
        {"asleep 20 minutes, the clock then corrected by 20 seconds",
         [](AlarmScene& s) {
             s.time.suspend(20 * minute);
             s.time.stepWall(20 * second);
         },
         missedSeen, missed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmScene s;
        armAtSeven(s);
        s.runUntil(QTime(7, 20));
        c.gap(s);
        s.time.advance(second);
        EXPECT_EQ(s.seen(), c.then);
        QStringList told;
        for (const auto& notice : s.missedNotice.shown)
            told << notice.summary;
        EXPECT_EQ(told, c.told);
        // Nothing more happens in the next day: no ring of a missed alarm, no second notice.
        s.time.advance(24 * hour);
        EXPECT_EQ(s.missedNotice.shown.size(), std::size_t(c.told.size()));
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(s.audio.started.isEmpty());
        }
        EXPECT_FALSE(s.ended());
    }
}

TEST_F(MissedAlarm, NothingIsMissedWhileTheAlarmIsOff) {
    startWith(QTime(7, 0), QTime(7, 30));
    time.suspend(hour);
    time.advance(minute);
    pickEntry2();
    time.advance(minute);
    EXPECT_TRUE(missedNotice.shown.empty());
    EXPECT_EQ(entryTitle(1), QStringLiteral(" Set for time 07:30:00"));
}

TEST_F(MissedAlarm, TheNoticeNamesTheTimeAndWhy) {
    armAtSeven(*this);
    runUntil(QTime(7, 20));
    time.suspend(hour);
    time.advance(second);
    ASSERT_EQ(missedNotice.shown.size(), 1u);
    EXPECT_EQ(missedNotice.shown[0].summary, QStringLiteral("Missed alarm 07:30"));
    EXPECT_EQ(missedNotice.shown[0].body,
              QStringLiteral("It could not ring: the computer was asleep or Tockwell was stopped at that time. "
                             "The alarm clock is off now."));
    // The ring's own notification has nothing to do with it.
    EXPECT_EQ(ringNotice.shows, 0);
}

TEST_F(MissedAlarm, ASnoozedAlarmIsNamedToTheSecond) {
    armAtSeven(*this, QTime(7, 30, 12));
    runUntil(QTime(7, 20));
    time.suspend(hour);
    time.advance(second);
    ASSERT_EQ(missedNotice.shown.size(), 1u);
    EXPECT_EQ(missedNotice.shown[0].summary, QStringLiteral("Missed alarm 07:30:12"));
    EXPECT_EQ(entryTitle(1), QStringLiteral("Missed at 07:30:12"));
}

TEST_F(MissedAlarm, ASoundReadiedForTheAlarmSecondIsDropped) {
    armAtSeven(*this);
    runUntil(QTime(7, 29, 58));
    ASSERT_EQ(audio.prepared.size(), 1u);
    const int before = audio.cancellations;
    time.stall(10 * minute);
    EXPECT_EQ(missedNotice.shown.size(), 1u);
    EXPECT_EQ(audio.cancellations, before + 1);
}

TEST_F(MissedAlarm, TheStatusLineStaysUntilTheNextArmWhichRingsAsUsual) {
    armAtSeven(*this);
    runUntil(QTime(7, 20));
    time.suspend(hour);
    time.advance(10 * minute);
    EXPECT_EQ(seen(), missedSeen);
    pickEntry2();
    EXPECT_EQ(seen(), stillArmed);
    runUntil(QTime(7, 30, 0, 500));
    EXPECT_EQ(seen(), ringing);
    EXPECT_EQ(missedNotice.shown.size(), 1u);
}

TEST_F(MissedAlarm, AWakeChecksAtOnceWithoutWaitingForTheTick) {
    armAtSeven(*this);
    runUntil(QTime(7, 20));
    ASSERT_TRUE(sleepWatch.woken);
    time.suspend(hour);
    const qint64 ticks = time.firedCount();
    sleepWatch.wake();
    EXPECT_EQ(time.firedCount(), ticks);
    EXPECT_EQ(seen(), missedSeen);
    ASSERT_EQ(missedNotice.shown.size(), 1u);
    // The tick after it finds nothing more to tell.
    time.advance(second);
    EXPECT_EQ(missedNotice.shown.size(), 1u);
}

TEST_F(MissedAlarm, AWakeWithinTheGraceRingsAtOnceAndAWakeWithTheAlarmOffDoesNothing) {
    armAtSeven(*this);
    runUntil(QTime(7, 29));
    time.suspend(2 * minute);
    sleepWatch.wake();
    EXPECT_EQ(seen(), ringing);
    pressStop();
    const Seen stopped = seen();
    time.suspend(24 * hour);
    sleepWatch.wake();
    EXPECT_EQ(seen(), stopped);
    EXPECT_TRUE(missedNotice.shown.empty());
}

TEST_F(MissedAlarm, TheWakeIsListenedToFromStartUpUntilTheApplicationEnds) {
    EXPECT_FALSE(sleepWatch.woken);
    start();
    EXPECT_TRUE(sleepWatch.woken);
    app.reset();
    EXPECT_FALSE(sleepWatch.woken);
}

} // namespace
