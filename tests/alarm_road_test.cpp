// The road of one alarm, from setting it in the settings window to the
// snoozed ring, and a week of alarms set every day.
#include "support/AlarmFixture.h"

#include "alarm/Timer1.h"
#include "windows/LineBreakLabel.h"

#include <QPushButton>

namespace {

class RoadOfOneAlarm : public AlarmFixture {};

TEST_F(RoadOfOneAlarm, FromSaveAndStartToTheSnoozedRing) {
    startWith(QTime(7, 0), QTime(6, 0), 0, QStringLiteral("Beep"));
    saveAndStart("07", "30", "Rooster", "5");
    EXPECT_EQ(entryTitle(1), QStringLiteral("Set at time 07:30:00"));
    EXPECT_EQ(entryTitle(2), QStringLiteral("• Stop alarm clock"));
    EXPECT_EQ(iconName(), QStringLiteral("wg"));
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Time: 07:30")));
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Sound: Rooster")));

    runUntil(QTime(7, 29, 0, 500));
    EXPECT_EQ(iconName(), QStringLiteral("wo"));
    runUntil(QTime(7, 30, 0, 100));
    EXPECT_EQ(audio.playing, std::optional<QString>(QStringLiteral(":/sounds/Rooster.wav")));
    EXPECT_EQ(iconName(), QStringLiteral("wx"));
    EXPECT_EQ(entryTitle(1), QStringLiteral("Elapsed at 07:30:00"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->Label1->text().endsWith(
        QStringLiteral("\n\nAlternatively, you can snooze the alarm for 5 minutes...")));
    EXPECT_EQ(desktop.activated, dialog());

    runUntil(QTime(7, 30, 12));
    pressSnooze();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(app->pHour, 7);
    EXPECT_EQ(app->pMinute, 35);
    EXPECT_EQ(app->pSecond, 12);
    EXPECT_EQ(iconName(), QStringLiteral("wg"));
    EXPECT_EQ(entryTitle(1), QStringLiteral("Renewed for 07:35:12"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(app->timerext->enabled());

    runUntil(QTime(7, 35, 12, 100));
    EXPECT_TRUE(audio.isPlaying());
    pressStop();
    quit();
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Time: 07:35")));
    EXPECT_FALSE(ended());
}

// A week of ticks with the alarm set every evening for 06:45 and answered in
// different ways: each ring comes once, on its second, and between the rings
// nothing changes but what the user did. The alarm is set part-way through a
// second, as a user's click comes.
TEST_F(RoadOfOneAlarm, AWeekOfAlarmsRingsEachOnceOnItsSecond) {
    startWith(QTime(21, 0), QTime(6, 45), 5, QStringLiteral("Alarm"));
    const QTime setAt(21, 0, 0, 437);
    runUntil(setAt);
    enum Answer { StopAfter10s, SnoozeThenStop, NoAnswer, SnoozeTwiceThenStop };
    const Answer week[] = {StopAfter10s,        SnoozeThenStop, NoAnswer,      StopAfter10s,
                           SnoozeTwiceThenStop, NoAnswer,       SnoozeThenStop};
    QList<QDateTime> expected;
    for (Answer answer : week) {
        saveAndStart("06", "45", "Alarm", "5");
        const Seen armed = seen();
        runUntil(QTime(6, 43, 59));
        EXPECT_EQ(seen(), armed); // a night of ticks changed nothing
        const QDate day = time.now().date();
        runUntil(QTime(6, 45, 0, 500));
        expected << QDateTime(day, QTime(6, 45));
        switch (answer) {
        case StopAfter10s:
            runUntil(QTime(6, 45, 10));
            pressStop();
            break;
        case SnoozeThenStop:
            runUntil(QTime(6, 45, 20));
            pressSnooze();
            runUntil(QTime(6, 50, 20, 500));
            expected << QDateTime(day, QTime(6, 50, 20));
            pressStop();
            break;
        case NoAnswer:
            runUntil(QTime(6, 55));
            EXPECT_EQ(iconName(), QStringLiteral("wo"));
            break;
        case SnoozeTwiceThenStop:
            runUntil(QTime(6, 45, 1));
            pressSnooze();
            runUntil(QTime(6, 50, 1, 500));
            expected << QDateTime(day, QTime(6, 50, 1));
            runUntil(QTime(6, 50, 3));
            pressSnooze();
            runUntil(QTime(6, 55, 3, 500));
            expected << QDateTime(day, QTime(6, 55, 3));
            pressStop();
            break;
        }
        EXPECT_FALSE(audio.isPlaying());
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(app->timeralarm->enabled());
        runUntil(setAt);
    }
    QList<QDateTime> rang;
    for (qint64 ms : audio.startedAtMs)
        rang << QDateTime::fromMSecsSinceEpoch(ms - ms % 1000);
    EXPECT_EQ(rang, expected);
    // Each ring came within a few milliseconds of its second, not at the
    // phase the alarm was set at.
    for (qint64 ms : audio.startedAtMs)
        EXPECT_LT(ms % 1000, 10);
    EXPECT_TRUE(messageBox.shown.isEmpty());
    EXPECT_LE(time.timerCount(), 2);
    EXPECT_FALSE(ended());
}

} // namespace
