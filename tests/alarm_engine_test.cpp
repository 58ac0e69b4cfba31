// The alarm check, snooze, stop and time-out, the ringing dialog and the sounds.
#include "support/AlarmFixture.h"
#include "support/Drawing.h"

#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "statusmenu/PictureCache.h"
#include "windows/LineBreakLabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// Adds nothing to AlarmFixture; it only groups the tests below.
class AlarmCheck : public AlarmFixture {};

TEST_F(AlarmCheck, LastMinuteIsOrangeAndTheAlarmSecondRings) {
    // Starting at 07:28:59.5 lets the first run reach the last moment before the minute at
    // 07:29:00 begins.
    startWith(QTime(7, 28, 59, 500), QTime(7, 30));
    pickEntry2();
    runUntil(QTime(7, 28, 59, 999));
    EXPECT_EQ(iconName(), QStringLiteral("wg"));
    // Checked ten milliseconds into each second of the last minute, the icon stays "wo" and
    // nothing plays, so the ring cannot come a second early.
    for (int second = 0; second < 60; ++second) {
        runUntil(QTime(7, 29, second, 10));
        ASSERT_EQ(iconName(), QStringLiteral("wo")) << second;
        ASSERT_FALSE(audio.isPlaying()) << second;
    }
    // At 07:29:59.999 the alarm second has not come yet; the ring comes with the first tick after
    // 07:30:00.
    runUntil(QTime(7, 29, 59, 999));
    EXPECT_FALSE(audio.isPlaying());
    runUntil(QTime(7, 30, 0, 10)); // ticks land just after the second
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(entryTitle(1), QStringLiteral("Elapsed at 07:30:00"));
    // With no sound given to startWith, the alarm plays this resource and loops it until it is
    // stopped.
    EXPECT_EQ(audio.started, QStringList{":/sounds/Rooster.wav"});
    EXPECT_TRUE(audio.looping);
}

// The sound output is told of the alarm second a few seconds ahead, so that
// it can open early, and is told to start on the second itself only when the
// alarm, asked just before it, still rings then; otherwise the preparation
// is cancelled and nothing sounds before a ring.
TEST(RingPreparation, SoundIsPreparedAheadAndStartedOnTheSecondOnlyWhileTheRingStillComes) {
    // Each change is made after the preparation has been told and just before the alarm second,
    // when the ring is decided.
    enum class JustBefore { Nothing, ClockSetBack, ClockSetBackAndForthAgain, SwitchedOff };
    for (JustBefore change : {JustBefore::Nothing, JustBefore::ClockSetBack, JustBefore::ClockSetBackAndForthAgain,
                              JustBefore::SwitchedOff}) {
        SCOPED_TRACE(int(change));
        AlarmScene scene;
        FakeAudio& audio = scene.audio;
        scene.startWith(QTime(7, 29, 50), QTime(7, 30));
        scene.pickEntry2();
        // At 07:29:56.5, three and a half seconds ahead, nothing is prepared yet. By 07:29:59.97
        // exactly one preparation exists.
        scene.runUntil(QTime(7, 29, 56, 500));
        EXPECT_TRUE(audio.prepared.empty());
        scene.runUntil(QTime(7, 29, 59, 970));
        ASSERT_EQ(audio.prepared.size(), 1u) << "the same preparation, told again at each tick";
        const FakeAudio::Preparation& ready = audio.prepared.back();
        EXPECT_EQ(ready.path, QStringLiteral(":/sounds/Rooster.wav"));
        EXPECT_TRUE(ready.loop);
        // Without a start time, the preparation so far only gets the output ready.
        EXPECT_FALSE(ready.startAtMs);
        EXPECT_FALSE(audio.isPlaying()) << "nothing sounds before the second";
        // The alarm instant in epoch milliseconds on today's date, which startAtMs must equal.
        const qint64 dueMs = QDateTime(scene.time.now().date(), QTime(7, 30)).toMSecsSinceEpoch();

        switch (change) {
        case JustBefore::Nothing:
            break;
        case JustBefore::ClockSetBack: // that second is not the alarm's any more
            // stepWall moves the wall clock one minute back, so the coming second is in 07:29
            // again and the alarm no longer falls on it.
            scene.time.stepWall(-60 * 1000);
            break;
        case JustBefore::ClockSetBackAndForthAgain:
            scene.time.stepWall(-60 * 1000);
            // Setting the clock back and then forward again restores the alarm second, so the ring
            // is still due.
            scene.time.stepWall(60 * 1000);
            break;
        case JustBefore::SwitchedOff: // at the last moment
            scene.pickEntry2();
            break;
        }
        // Twenty milliseconds later, at 07:29:59.99 and still before the second, the alarm is
        // asked whether it rings. The output then gets either the second to start at or a
        // cancellation.
        scene.time.advance(20);
        const bool due = change == JustBefore::Nothing || change == JustBefore::ClockSetBackAndForthAgain;
        EXPECT_EQ(ready.startAtMs, due ? std::optional<qint64>(dueMs) : std::nullopt)
            << "the output is told the second itself, not the time of asking";
        // held() is the preparation kept for the ring to take over; a cancelled one is dropped.
        EXPECT_EQ(audio.held() != nullptr, due);
        EXPECT_EQ(audio.cancellations, due ? 0 : 1);
        EXPECT_FALSE(audio.isPlaying());
        // After the set-back, the alarm second lies a minute ahead, so this case ends here.
        if (change == JustBefore::ClockSetBack)
            continue;
        scene.runUntil(QTime(7, 30, 0, 10));
        EXPECT_EQ(audio.isPlaying(), due);
        if (due) {
            EXPECT_EQ(audio.started, QStringList{":/sounds/Rooster.wav"});
            EXPECT_EQ(audio.held(), nullptr) << "the ringing tick took the prepared play over";
        }
    }
}

// Started on its second, a prepared play that no ring takes over (the clock
// was set back just after it) is stopped again soon.
TEST(RingPreparation, PlayStartedOnItsSecondWithoutItsRingIsCancelledSoon) {
    AlarmScene scene;
    scene.startWith(QTime(7, 29, 50), QTime(7, 30));
    scene.pickEntry2();
    scene.runUntil(QTime(7, 29, 59, 990));
    // By 07:29:59.99 the held preparation already carries a start time for the second.
    ASSERT_NE(scene.audio.held(), nullptr);
    ASSERT_TRUE(scene.audio.held()->startAtMs);
    // The clock is set back after the start time was given, so a play begins that no ring will
    // claim.
    scene.time.stepWall(-60 * 1000);
    // The play is still held one millisecond before RingSound::takeOverMs. Twenty milliseconds
    // more passes that limit, and the play is cancelled exactly once.
    scene.time.advance(RingSound::takeOverMs - 1);
    EXPECT_NE(scene.audio.held(), nullptr);
    scene.time.advance(20);
    EXPECT_EQ(scene.audio.held(), nullptr);
    EXPECT_EQ(scene.audio.cancellations, 1);
    EXPECT_FALSE(scene.audio.isPlaying());
}

// The ringing dialog of a coming ring is made ahead of its second with its
// native window, hidden, so that the ring only has to show it; a ring that
// does not come after all takes it away again.
TEST(RingPreparation, DialogIsMadeHiddenAheadAndShownByItsRingOrReleased) {
    enum class JustBefore { Nothing, SwitchedOff, ClockSetBack, ApplicationEnds };
    for (JustBefore change :
         {JustBefore::Nothing, JustBefore::SwitchedOff, JustBefore::ClockSetBack, JustBefore::ApplicationEnds}) {
        SCOPED_TRACE(int(change));
        AlarmScene scene;
        scene.startWith(QTime(7, 29, 50), QTime(7, 30));
        scene.pickEntry2();
        // Not made 3.5 seconds ahead of the ring, but made by 0.5 seconds ahead.
        scene.runUntil(QTime(7, 29, 56, 500));
        EXPECT_EQ(WindowDialog::ifPrepared(), nullptr) << "not made while the ring is far";
        scene.runUntil(QTime(7, 29, 59, 500));
        const QPointer<WindowDialog> ready = WindowDialog::ifPrepared();
        ASSERT_NE(ready, nullptr);
        ASSERT_NE(ready->windowHandle(), nullptr);
        // The native window exists and the controls are polished, yet nothing is visible or
        // active, so preparing the dialog takes no focus away.
        EXPECT_NE(ready->windowHandle()->handle(), nullptr) << "its platform window exists";
        EXPECT_TRUE(ready->PushStop->testAttribute(Qt::WA_WState_Polished));
        EXPECT_FALSE(ready->isVisible());
        EXPECT_FALSE(ready->windowHandle()->isVisible());
        EXPECT_EQ(scene.dialog(), nullptr);
        EXPECT_FALSE(scene.app->ringing());
        EXPECT_EQ(QApplication::activeWindow(), nullptr);

        switch (change) {
        case JustBefore::Nothing:
            scene.runUntil(QTime(7, 30, 0, 10));
            // The ring shows this same object instead of building a new one, and the prepared slot
            // is left empty.
            EXPECT_EQ(scene.dialog(), ready.data()) << "the ring shows the prepared dialog";
            EXPECT_TRUE(ready->isVisible());
            EXPECT_TRUE(scene.app->ringing());
            EXPECT_EQ(WindowDialog::ifPrepared(), nullptr);
            continue;
        case JustBefore::SwitchedOff:
            scene.pickEntry2();
            break;
        case JustBefore::ClockSetBack:
            scene.time.stepWall(-60 * 1000);
            // One more second passes after the set-back, so that a tick can find the ring is no
            // longer coming.
            scene.time.advance(1000);
            break;
        case JustBefore::ApplicationEnds:
            // Destroying the application releases the hidden dialog through deferred deletion,
            // which sendPostedEvents carries out at once.
            scene.app.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(ready.isNull());
            EXPECT_EQ(WindowDialog::ifPrepared(), nullptr);
            continue;
        }
        // In the remaining cases the dialog is gone at once, and 1.5 seconds more bring no ring
        // either.
        EXPECT_TRUE(ready.isNull()) << "released with its native window";
        EXPECT_EQ(WindowDialog::ifPrepared(), nullptr);
        scene.time.advance(1500);
        EXPECT_EQ(scene.dialog(), nullptr);
    }
}

TEST_F(AlarmCheck, MinuteBeforeMidnightAlarmIsOrange) {
    // An alarm at 00:00 is due the next day: the last minute starts at 23:59, and the ring comes
    // after midnight.
    startWith(QTime(23, 59, 20), QTime(0, 0));
    pickEntry2();
    runUntil(QTime(23, 59, 29, 500));
    EXPECT_EQ(iconName(), QStringLiteral("wo"));
    runUntil(QTime(0, 0, 0, 500));
    EXPECT_EQ(entryTitle(1), QStringLiteral("Elapsed at 00:00:00"));
}

TEST_F(AlarmCheck, ElapsedTitleShowsTheAlarmTime) {
    startWith(QTime(7, 4, 50), QTime(7, 5));
    pickEntry2();
    runUntil(QTime(7, 5, 1));
    EXPECT_EQ(entryTitle(1), QStringLiteral("Elapsed at 07:05:00"));
}

// A tick that misses the alarm second still rings, as long as it comes less
// than five minutes after it; later, the alarm is missed: told, and off. An
// alarm time already past when the alarm is switched on does not ring.
TEST(AlarmCheckCases, LateTicksRingWithinFiveMinutes) {
    struct Case {
        const char* name;
        QTime armAt;
        qint64 busyFrom; // ms after 07:29:59.900, the program is busy for busyMs
        qint64 busyMs;
        bool rings;
        bool missed;
    };
    // The first three cases stall from 07:29:59.9. A stall of 1.1 s misses the second by one tick,
    // 299 s ends at 07:34:58.9, within five minutes, and 300.2 s ends at 07:35:00.1, past the
    // limit.
    const Case cases[] = {
        {"tick at 07:29:59.9 then 07:30:01.0", QTime(7, 29), 0, 1100, true, false},
        {"busy for 4 min 59 s across the alarm", QTime(7, 29), 0, 299000, true, false},
        {"busy for 5 min across the alarm", QTime(7, 29), 0, 300200, false, true},
        {"switched on after the alarm time", QTime(7, 30, 0, 500), 0, 0, false, false},
        {"switched on exactly at the alarm second", QTime(7, 30), 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmScene f;
        f.startWith(c.armAt, QTime(7, 30));
        f.pickEntry2();
        // Runs to just before the alarm second and then keeps the program busy, so no tick runs
        // until the stall ends.
        if (c.busyMs > 0) {
            f.runUntil(QTime(7, 29, 59, 900));
            f.time.stall(c.busyMs);
        }
        // 1.5 seconds more let at least one tick run after the stall or after switching on.
        f.time.advance(1500);
        EXPECT_EQ(f.audio.isPlaying(), c.rings);
        EXPECT_EQ(f.missedNotice.shown.size(), c.missed ? 1u : 0u);
        if (!c.rings && !c.missed) {
            // Still armed: the alarm rings a day later.
            EXPECT_TRUE(f.app->timeralarm->enabled());
            f.runUntil(QTime(7, 30, 0, 500));
            EXPECT_TRUE(f.audio.isPlaying());
        }
        // A missed alarm never starts a sound; every other case starts exactly one, late or a day
        // later.
        EXPECT_EQ(f.audio.started.size(), c.missed ? 0 : 1);
        // Whether it rang or was missed, the alarm is off afterwards.
        EXPECT_EQ(f.app->timeralarm->enabled(), false);
    }
}

TEST_F(AlarmCheck, RingingTickRunsOncePerAlarm) {
    startWith(QTime(7, 29, 50), QTime(7, 30));
    pickEntry2();
    // Four minutes of ticks after the second start the sound only once and leave the timer off.
    runUntil(QTime(7, 34));
    EXPECT_EQ(audio.started.size(), 1);
    EXPECT_FALSE(app->timeralarm->enabled());
}

class Snooze : public AlarmFixture {};

// Each case gives the alarm, the press time, the snooze minutes and the expected next ring. The
// second case wraps past midnight: 23:55:00.5 plus ten minutes is 00:05:00.5.
TEST(SnoozeCases, MovesTheAlarmToNowPlusTheSnoozeLengthToTheSecond) {
    struct Case {
        QTime alarm, pressedAt;
        int snooze;
        QTime next;
    };
    const Case cases[] = {
        {QTime(7, 30), QTime(7, 30, 12), 10, QTime(7, 40, 12)},
        {QTime(23, 55), QTime(23, 55, 0, 500), 10, QTime(0, 5, 0, 500)},
        {QTime(7, 50), QTime(7, 50, 40), 15, QTime(8, 5, 40)},
        {QTime(7, 58), QTime(7, 58, 30), 5, QTime(8, 3, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.toString().toStdString());
        AlarmScene f;
        // Starting five seconds before the alarm makes it ring within the first run.
        f.startWith(c.alarm.addSecs(-5), c.alarm, c.snooze);
        f.pickEntry2();
        f.runUntil(c.pressedAt);
        ASSERT_TRUE(f.audio.isPlaying());
        f.pressSnooze();
        EXPECT_EQ(f.entryTitle(1), QStringLiteral("Renewed for ") + c.next.toString(QStringLiteral("HH:mm:ss")));
        EXPECT_EQ(f.iconName(), QStringLiteral("wg"));
        EXPECT_FALSE(f.audio.isPlaying());
        // Rings on the tick just after that second.
        const QTime second(c.next.hour(), c.next.minute(), c.next.second());
        // Quiet ten milliseconds before that second and ringing 20 milliseconds after it. For
        // example, a press at 07:30:12 with ten minutes is quiet at 07:40:11.990 and rings by
        // 07:40:12.020.
        f.runUntil(second.addMSecs(-10));
        EXPECT_FALSE(f.audio.isPlaying());
        f.runUntil(second.addMSecs(20));
        EXPECT_TRUE(f.audio.isPlaying());
        EXPECT_EQ(f.audio.started.size(), 2);
    }
}

TEST_F(Snooze, ThenStopKeepsTheSnoozedTimeForTheMenuAndTheFile) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 12));
    pressSnooze();
    // Snoozed at 07:30:12 for five minutes, the alarm rings again at 07:35:12 and is stopped a
    // second later.
    runUntil(QTime(7, 35, 13));
    pressStop();
    // The menu keeps the snoozed time with its seconds, while the preferences file stores only the
    // hour and the minute.
    EXPECT_EQ(entryTitle(1), QStringLiteral("Set currently at 07:35:12"));
    EXPECT_EQ(entryTitle(2), QStringLiteral("Start alarm clock"));
    quit();
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Time: 07:35")));
}

class RingEnd : public AlarmFixture {};

TEST_F(RingEnd, AfterStopEntry2ArmsTheSameTimeAgain) {
    startWith(QTime(7, 29, 55), QTime(7, 30));
    pickEntry2();
    runUntil(QTime(7, 30, 2));
    pressStop();
    // The stop leaves the stored time as it was, so switching on again arms 07:30:00.
    pickEntry2();
    EXPECT_EQ(entryTitle(2), QStringLiteral("• Stop alarm clock"));
    EXPECT_EQ(entryTitle(1), QStringLiteral(" Set for time 07:30:00"));
    EXPECT_TRUE(app->timeralarm->enabled());
}

TEST(RingEndCases, AnsweredRingNeverTimesOut) {
    // Both answers are given a minute into the ring. A ten-minute snooze puts the next ring at
    // 07:41, so nothing seen may change up to 07:38, including any five-minute time-out.
    for (bool snooze : {false, true}) {
        AlarmScene f;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), 10);
        f.pickEntry2();
        f.runUntil(QTime(7, 31));
        snooze ? f.pressSnooze() : f.pressStop();
        const auto before = f.seen();
        f.runUntil(QTime(7, 38));
        EXPECT_EQ(f.seen(), before) << snooze;
    }
}

// The tray marks the icon while the alarm rings: the one sign left where the
// desktop keeps the dialog from the keyboard. Every end of the ring clears it.
TEST(RingEndCases, IconAsksForAttentionExactlyWhileTheAlarmRings) {
    enum class End { Stop, Snooze, TimeOut };
    for (End end : {End::Stop, End::Snooze, End::TimeOut}) {
        SCOPED_TRACE(int(end));
        AlarmScene f;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), 5);
        f.pickEntry2();
        // Attention is off just before the second and on 20 milliseconds after it, once the sound
        // plays.
        f.runUntil(QTime(7, 29, 59, 900));
        EXPECT_FALSE(f.statusItem().attention);
        f.runUntil(QTime(7, 30, 0, 20));
        ASSERT_TRUE(f.audio.isPlaying());
        EXPECT_TRUE(f.statusItem().attention);
        switch (end) {
        case End::Stop:
            f.runUntil(QTime(7, 30, 5));
            f.pressStop();
            break;
        case End::Snooze:
            f.runUntil(QTime(7, 30, 5));
            f.pressSnooze();
            break;
        case End::TimeOut:
            // Left unanswered, the ring ends by itself by 07:35:01, five minutes after it began,
            // and the dialog goes with it.
            f.runUntil(QTime(7, 35, 1));
            ASSERT_FALSE(f.dialog());
            break;
        }
        EXPECT_FALSE(f.statusItem().attention);
        if (end == End::Snooze) {
            // Snoozed at 07:30:05 for five minutes, the alarm rings again at 07:35:05, so at
            // 07:35:06 attention is back.
            f.runUntil(QTime(7, 35, 6));
            EXPECT_TRUE(f.statusItem().attention) << "the snoozed alarm rings again";
        }
    }
}

class RingingDialog : public AlarmFixture {};

TEST(RingingDialogCases, SnoozeLengthDecidesTheButtonsAndTheSentence) {
    struct Case {
        int snooze;
        const char* tail; // what the message ends with
        bool snoozeShown;
        int stopLeft;
    };
    // With no snooze, the message ends after its first sentence, the snooze button is hidden and
    // Stop moves from 215 to 125, 90 pixels further left.
    const Case cases[] = {
        {0, "has been reached...!", false, 125},
        {1, "\n\nAlternatively, you can snooze the alarm for 1 minute...", true, 215},
        {15, "\n\nAlternatively, you can snooze the alarm for 15 minutes...", true, 215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snooze);
        AlarmScene f;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), c.snooze);
        f.pickEntry2();
        f.runUntil(QTime(7, 30, 1));
        WindowDialog* d = f.dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Label1->text().startsWith(QStringLiteral("\rYour alarm clock time\rhas been reached...!")));
        EXPECT_TRUE(d->Label1->text().endsWith(QString::fromUtf8(c.tail)));
        EXPECT_EQ(d->PushSnooze->isVisible(), c.snoozeShown);
        EXPECT_EQ(d->PushSnooze->isEnabled(), c.snoozeShown);
        EXPECT_EQ(d->PushStop->geometry(), QRect(c.stopLeft, 146, 100, 20));
        EXPECT_EQ(d->size(), QSize(350, 185));
        // Centred on a 1440 by 900 main screen: ((1440 - 350) / 2, (900 - 185) / 2) is (545, 357).
        EXPECT_EQ(d->pos(), QPoint((1440 - 350) / 2, (900 - 185) / 2));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("(Timer elapsed)"));
        EXPECT_EQ(f.desktop.activated, d);
        EXPECT_FALSE(d->LabelNoSound->isVisible());
        // The whole message fits the label's fixed size.
        const QString shown = d->Label1->QLabel::text();
        // Wrapped at the label's own width and with its alignment, the text must need no more
        // height than the label has, so no line is cut off at the bottom.
        const QRect needed = QFontMetrics(d->Label1->font())
                                 .boundingRect(QRect(0, 0, d->Label1->width(), 10000),
                                               int(d->Label1->alignment()) | Qt::TextWordWrap, shown);
        EXPECT_LE(needed.height(), d->Label1->height());
        EXPECT_TRUE(drawnWhole(d->Label1));
    }
}

// The dialog calls the application as it closes: the application's end closes
// it, so that no ring's window outlives the object it calls.
TEST_F(RingingDialog, GoesWithTheApplicationObject) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    QPointer<WindowDialog> shown = dialog();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(app->ringing());
    // Resetting the application closes the dialog at once. Its deletion is deferred, and
    // sendPostedEvents then carries it out.
    app.reset();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(RingingDialog, ReturnPressesStopAndEscapeDoesNothing) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    // Escape neither closes the dialog nor stops the sound. Return acts as Stop: the dialog goes,
    // the sound ends and the alarm is off.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(audio.isPlaying());
    QPointer<WindowDialog> shown = dialog();
    QTest::keyClick(dialog(), Qt::Key_Return);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(shown->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(entryTitle(2), QStringLiteral("Start alarm clock"));
}

TEST_F(RingingDialog, DrawsTheGreenClockScaledIntoItsCanvas) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 0);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    const QImage shot = dialog()->grab().toImage();
    // A device pixel ratio of 1 keeps the grabbed image in the same pixels as the canvas geometry.
    ASSERT_EQ(shot.devicePixelRatio(), 1.0);
    const QRect canvas = dialog()->CanvasIcon->geometry();
    // The whole picture scaled into the canvas, over the window's background.
    QImage expected(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(dialog()->palette().color(QPalette::Window));
    QPainter painter(&expected);
    painter.drawImage(
        0, 0, app->pictures().VuduvoWGreen().scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    // A mean difference below 3 allows for small rounding differences between the scaled picture
    // and the one drawn.
    EXPECT_LT(meanDifference(shot.copy(canvas), expected), 3.0);
    // Nothing of it outside the canvas.
    EXPECT_EQ(shot.pixelColor(canvas.left() - 3, canvas.center().y()), dialog()->palette().color(QPalette::Window));
    EXPECT_EQ(shot.pixelColor(canvas.center().x(), canvas.bottom() + 3), dialog()->palette().color(QPalette::Window));
}

TEST_F(RingingDialog, OpenDialogSaysTheSentenceOnceAndWholeAndANewOneStartsFresh) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    QPointer<WindowDialog> first = dialog();
    pickEntry2(); // re-armed while ringing: rings again a day later into the same dialog
    runUntil(QTime(7, 30, 1));
    ASSERT_EQ(dialog(), first);
    const QString sentence = QStringLiteral("Alternatively, you can snooze the alarm for ");
    // The snooze sentence appears once: the second ring into the open dialog replaces the message
    // instead of adding to it.
    EXPECT_EQ(dialog()->Label1->text(), QStringLiteral("\rYour alarm clock time\rhas been reached...!\n\n") + sentence +
                                            QStringLiteral("5 minutes..."));
    EXPECT_TRUE(drawnWhole(dialog()->Label1));
    pressStop();
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    // After Stop, the next ring builds a new dialog, whose message again holds one snooze
    // sentence.
    EXPECT_NE(dialog(), first);
    EXPECT_EQ(dialog()->Label1->text().count(sentence), 1);
}

TEST(RingingDialogCases, SecondRingIntoTheOpenDialogTellsTheNewSnoozeLength) {
    struct Case {
        const char* snooze; // saved while the first ring goes on
        const char* tail;   // what the message ends with at the second ring
        bool snoozeShown;
    };
    const Case cases[] = {
        {"1", "has been reached...!\n\nAlternatively, you can snooze the alarm for 1 minute...", true},
        {"15", "has been reached...!\n\nAlternatively, you can snooze the alarm for 15 minutes...", true},
        {"0", "\rYour alarm clock time\rhas been reached...!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snooze);
        AlarmScene f;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), 5);
        f.pickEntry2();
        f.runUntil(QTime(7, 30, 1));
        QPointer<WindowDialog> first = f.dialog();
        // Saving 07:31 with a new snooze while the first ring goes on arms a new timer. Its ring
        // reuses the open dialog with the new length, and a snooze of 0 drops the sentence and
        // hides the button.
        f.saveAndStart("07", "31", "Siren", QString::fromLatin1(c.snooze));
        f.runUntil(QTime(7, 31, 0, 100));
        ASSERT_EQ(f.dialog(), first);
        EXPECT_TRUE(f.dialog()->Label1->text().endsWith(QString::fromUtf8(c.tail)));
        EXPECT_EQ(f.dialog()->PushSnooze->isVisible(), c.snoozeShown);
        EXPECT_TRUE(drawnWhole(f.dialog()->Label1));
    }
}

class Sounds : public AlarmFixture {};

TEST(SoundsCases, NamesMatchWithoutRegardToLetterCase) {
    struct Case {
        const char* name;
        QStringList started;
    };
    // Matching ignores letter case but not spaces: "Siren " with a trailing space is unknown and
    // rings with the alert, as "Trumpet" does.
    const Case cases[] = {
        {"rooster", {":/sounds/Rooster.wav"}},
        {"EASY DOES IT", {":/sounds/EasyDoesIt.wav"}},
        {"Beep", {"beep"}},
        // Names the catalogue does not know ring with the alert, never in silence.
        {"", {"beep"}},
        {"Trumpet", {"beep"}},
        {"Siren ", {"beep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmScene f;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), 5, QString::fromUtf8(c.name));
        f.pickEntry2();
        f.runUntil(QTime(7, 30, 1));
        EXPECT_EQ(f.audio.started, c.started);
        EXPECT_EQ(f.app->pSound, QString::fromUtf8(c.name)) << "the stored name is kept as it is";
        EXPECT_NE(f.dialog(), nullptr);
        // Every case, the alert included, shows the ringing icon and the dialog, and Stop does not
        // end the program.
        EXPECT_EQ(f.iconName(), QStringLiteral("wx"));
        f.pressStop();
        EXPECT_FALSE(f.audio.isPlaying());
        EXPECT_FALSE(f.ended());
    }
}

TEST_F(Sounds, FileIsReadOnceAndItsSoundReused) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 1, QStringLiteral("Watch"));
    for (int ring = 0; ring < 3; ++ring) {
        pickEntry2();
        runUntil(QTime(7, 30, 1));
        pressStop();
    }
    // Three rings load the file once, and the catalogue hands back the same sound object on each
    // lookup.
    EXPECT_EQ(audio.loads, QStringList{":/sounds/Watch.wav"});
    EXPECT_EQ(audio.started.size(), 3);
    const int watch = SoundCatalogue::match(QStringLiteral("watch"));
    EXPECT_EQ(app->sounds().catalogue().sound(watch), app->sounds().catalogue().sound(watch));
}

TEST_F(Sounds, MissingFileRingsWithTheAlertAndIsNotTriedAgain) {
    // A resource folder holding only the five copied pictures, so the sound file for "Watch"
    // cannot be found.
    QTemporaryDir resources;
    for (const char* picture : {"VuduvoWBlack", "VuduvoWRed", "VuduvoWOrange", "VuduvoWGreen", "VuduvoRBlack"}) {
        QDir().mkpath(resources.filePath(QStringLiteral("pictures")));
        QFile::copy(QStringLiteral(":/pictures/%1.pixels").arg(QLatin1String(picture)),
                    resources.filePath(QStringLiteral("pictures/%1.pixels").arg(QLatin1String(picture))));
    }
    environment.resources = resources.path();
    startWith(QTime(7, 29, 55), QTime(7, 30), 5, QStringLiteral("Watch"));
    for (int ring = 0; ring < 2; ++ring) {
        pickEntry2();
        runUntil(QTime(7, 30, 1));
        // Each ring plays the alert, shows the dialog and keeps timerext running. A single load
        // across two rings shows that the failed file is not tried again.
        EXPECT_EQ(audio.playing, std::optional<QString>(QStringLiteral("beep")));
        EXPECT_NE(dialog(), nullptr);
        EXPECT_TRUE(app->timerext->enabled());
        pressStop();
    }
    EXPECT_EQ(audio.loads.size(), 1);
    EXPECT_FALSE(ended());
}

TEST_F(Sounds, StopEndsWhatPlaysEvenAfterTheSoundWasChanged) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5, QStringLiteral("Siren"));
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    // Changed while the alarm rings: Stop must end the sound that is playing, whatever name is
    // stored now.
    app->pSound = QStringLiteral("Beep"); // a new sound saved while it rings
    pressStop();
    EXPECT_FALSE(audio.isPlaying());
}

// The dialog says why a ring is not heard, for as long as it is so, and
// nothing while the output is still opening.
TEST(SoundsCases, DialogSaysWhyTheRingIsNotHeardUntilItIs) {
    struct Case {
        platform::OutputState state;
        const char* note; // null: none shown
    };
    const Case cases[] = {
        {platform::OutputState::NoOutput, "No sound output is available."},
        {platform::OutputState::Muted, "The sound output is muted."},
        {platform::OutputState::Suspended, "The sound output is suspended."},
        {platform::OutputState::Opening, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        AlarmScene f;
        // The output state is set before the ring, so the dialog shows its note as it opens.
        f.audio.output = c.state;
        f.startWith(QTime(7, 29, 55), QTime(7, 30), 5);
        f.pickEntry2();
        f.runUntil(QTime(7, 30, 1));
        ASSERT_NE(f.dialog(), nullptr);
        QLabel* note = f.dialog()->LabelNoSound;
        EXPECT_EQ(note->isVisible(), c.note != nullptr);
        if (c.note) {
            EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        }
        EXPECT_EQ(f.iconName(), QStringLiteral("wx"));
        EXPECT_TRUE(f.app->timerext->enabled());
        // setOutput changes the state during the ring. The note hides while sound plays and comes
        // back with the muted text.
        f.audio.setOutput(platform::OutputState::Playing);
        EXPECT_FALSE(note->isVisible());
        f.audio.setOutput(platform::OutputState::Muted);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("The sound output is muted."));
        EXPECT_FALSE(f.ended());
    }
}

// Whatever the sound does (a server that never answers, a terminal that
// cannot be written to), the user sees the ring first: the sound is started
// only once the dialog, the icon and the status line show it.
TEST_F(Sounds, RingIsShownBeforeItsSoundIsStarted) {
    bool shownFirst = false;
    // onStart runs when the fake audio starts a sound, so it records what the user sees at that
    // moment.
    audio.onStart = [&] {
        shownFirst = dialog() != nullptr && dialog()->isVisible() && iconName() == QStringLiteral("wx") &&
                     entryTitle(1).startsWith(QStringLiteral("Elapsed at "));
    };
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    ASSERT_EQ(audio.started.size(), 1);
    EXPECT_TRUE(shownFirst);
}

} // namespace
