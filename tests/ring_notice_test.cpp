// The desktop notification that goes with a ring: what it says, that it goes
// whenever the ring ends, and that its buttons do what the dialog's buttons do.
#include "support/AlarmFixture.h"

#include "core/EntryGuard.h"

#include <functional>

namespace {

using Step = std::function<void(AlarmScene&)>;

// Stored alarm 07:30:00 with `snooze` minutes of snooze, switched on at
// 07:29:58 and ringing from 07:30:00.
void ring(AlarmScene& s, int snooze = 5) {
    s.startWith(QTime(7, 29, 58), QTime(7, 30), snooze);
    s.pickEntry2();
    s.runUntil(QTime(7, 30, 0, 500));
}

const Step dialogStop = [](AlarmScene& s) { s.pressStop(); };
const Step dialogSnooze = [](AlarmScene& s) { s.pressSnooze(); };
const Step noticeStop = [](AlarmScene& s) { s.ringNotice.click(QStringLiteral("stop")); };
const Step noticeSnooze = [](AlarmScene& s) { s.ringNotice.click(QStringLiteral("snooze")); };
Step until(QTime when) {
    return [when](AlarmScene& s) { s.runUntil(when); };
}
Step steps(std::vector<Step> all) {
    return [all](AlarmScene& s) {
        for (const Step& step : all)
            step(s);
    };
}

TEST(RingNotice, EachRingShowsTheAlarmTimeAndOffersSnoozeOnlyWithASnoozeLength) {
    struct Case {
        const char* name;
        int snooze;
        Step then;
        const char* summary;
        bool withSnooze;
        int shows;
    } const cases[] = {
        {"a ring with snooze", 5, nullptr, "Alarm 07:30", true, 1},
        {"a ring without snooze", 0, nullptr, "Alarm 07:30", false, 1},
        {"the snoozed ring names its second", 5,
         steps({until(QTime(7, 30, 12)), dialogSnooze, until(QTime(7, 35, 12, 500))}), "Alarm 07:35:12", true, 2},
    };
    for (const Case& c : cases) {
        AlarmScene s;
        ring(s, c.snooze);
        if (c.then)
            c.then(s);
        ASSERT_TRUE(s.ringNotice.shown) << c.name;
        EXPECT_EQ(s.ringNotice.shown->summary, QString::fromLatin1(c.summary)) << c.name;
        EXPECT_EQ(s.ringNotice.shown->body, QStringLiteral("Your alarm clock time has been reached.")) << c.name;
        EXPECT_EQ(s.ringNotice.shown->withSnooze, c.withSnooze) << c.name;
        EXPECT_EQ(s.ringNotice.shows, c.shows) << c.name;
    }
}

TEST(RingNotice, NothingIsShownBeforeTheRing) {
    AlarmScene s;
    s.startWith(QTime(7, 29, 58), QTime(7, 30));
    s.pickEntry2();
    s.runUntil(QTime(7, 29, 59, 900));
    EXPECT_EQ(s.ringNotice.shows, 0);
}

// The notification comes once the dialog is on the screen, and not at all
// for a ring that ended before then: its buttons would act on nothing.
TEST(RingNotice, WaitsForTheDialogOnTheScreen) {
    struct Case {
        const char* name;
        Step meanwhile;
        int shows;
    } const cases[] = {
        {"still ringing", nullptr, 1},
        {"stopped meanwhile", dialogStop, 0},
        {"snoozed meanwhile", dialogSnooze, 0},
    };
    for (const Case& c : cases) {
        AlarmScene s;
        s.desktop.holdShown = true;
        ring(s);
        ASSERT_EQ(s.desktop.heldShown.size(), 1u) << c.name;
        EXPECT_EQ(s.ringNotice.shows, 0) << c.name;
        if (c.meanwhile)
            c.meanwhile(s);
        s.desktop.heldShown[0]();
        EXPECT_EQ(s.ringNotice.shows, c.shows) << c.name;
        EXPECT_EQ(bool(s.ringNotice.shown), c.shows > 0) << c.name;
    }
}

// Every way a ring ends takes the notification away, once.
TEST(RingNotice, IsWithdrawnWheneverTheRingEnds) {
    const std::pair<const char*, Step> endings[] = {
        {"Stop in the dialog", dialogStop},
        {"Snooze in the dialog", dialogSnooze},
        {"Stop in the notification", noticeStop},
        {"Snooze in the notification", noticeSnooze},
        {"the time-out", [](AlarmScene& s) { s.time.advance(300000); }},
        {"quit", [](AlarmScene& s) { s.quit(); }},
        {"Stop after the alarm was switched on again while ringing",
         [](AlarmScene& s) {
             s.pickEntry2();
             s.pressStop();
         }},
    };
    for (const auto& [name, end] : endings) {
        AlarmScene s;
        ring(s);
        ASSERT_TRUE(s.ringNotice.shown) << name;
        end(s);
        EXPECT_FALSE(s.ringNotice.shown) << name;
        EXPECT_EQ(s.ringNotice.withdrawals, 1) << name;
        EXPECT_FALSE(s.ended()) << name;
    }
}

// A fatal error ends the program without its orderly quit; the notification
// must not stay behind with buttons that reach nobody.
TEST(RingNotice, IsWithdrawnByAFatalError) {
    AlarmScene s;
    ring(s);
    runEntry("Test.Fatal%void()", [&s] { s.app->errorMsg(QStringLiteral("Unable to write preferences!")); });
    EXPECT_TRUE(s.ended());
    EXPECT_FALSE(s.ringNotice.shown);
}

// The notification's Stop and Snooze leave everything as the dialog's buttons
// do: icon, status texts, timers, sound, dialog and the alarm time.
TEST(RingNotice, ItsButtonsDoWhatTheDialogsButtonsDo) {
    // One scene at a time: there is one application object and one dialog.
    const auto outcome = [](const Step& press) {
        AlarmScene s;
        ring(s);
        s.runUntil(QTime(7, 30, 12));
        press(s);
        return std::pair{s.seen(), s.app->timeText()};
    };
    const std::tuple<const char*, Step, Step> pairs[] = {
        {"Stop", dialogStop, noticeStop},
        {"Snooze", dialogSnooze, noticeSnooze},
    };
    for (const auto& [name, viaDialog, viaNotice] : pairs) {
        const auto byDialog = outcome(viaDialog);
        const auto byNotice = outcome(viaNotice);
        EXPECT_EQ(byNotice, byDialog) << name;
        EXPECT_FALSE(byNotice.first.dialogOpen) << name;
    }
}

// A ring that comes while the dialog of the last one is still open (the
// alarm was set again meanwhile) replaces the notification: one stands.
TEST(RingNotice, ARingIntoAnOpenDialogReplacesTheNotification) {
    AlarmScene s;
    ring(s);
    s.saveAndStart(QStringLiteral("07"), QStringLiteral("45"), QStringLiteral("Siren"), QStringLiteral("0"));
    s.runUntil(QTime(7, 45, 0, 500));
    ASSERT_TRUE(s.seen().dialogOpen);
    EXPECT_EQ(s.ringNotice.shows, 2);
    EXPECT_EQ(s.ringNotice.withdrawals, 0);
    ASSERT_TRUE(s.ringNotice.shown);
    EXPECT_EQ(s.ringNotice.shown->summary, QStringLiteral("Alarm 07:45"));
    EXPECT_FALSE(s.ringNotice.shown->withSnooze);
    s.pressStop();
    EXPECT_EQ(s.ringNotice.withdrawals, 1);
}

// A click that reaches the program after its ring ended (the server was slow)
// changes nothing: a stale Stop must not undo a snooze.
TEST(RingNotice, AClickAfterTheRingEndedChangesNothing) {
    const std::tuple<const char*, Step, const char*> cases[] = {
        {"Stop after Snooze", steps({dialogSnooze, noticeStop}), "Renewed for 07:35:00"},
        {"Snooze after Stop", steps({dialogStop, noticeSnooze}), "Set currently at 07:30:00"},
    };
    for (const auto& [name, clicks, entry1] : cases) {
        AlarmScene s;
        ring(s);
        clicks(s);
        EXPECT_EQ(s.seen().entry1, QString::fromLatin1(entry1)) << name;
        EXPECT_FALSE(s.seen().sounding) << name;
        EXPECT_FALSE(s.ended()) << name;
    }
}

// The application object ends while a ring goes on (the program quits): its
// dialog goes with it, and a late click on the notification reaches nothing.
TEST(RingNotice, ClicksAfterTheApplicationEndedReachNothing) {
    AlarmScene s;
    ring(s);
    ASSERT_NE(s.dialog(), nullptr);
    s.app.reset();
    EXPECT_EQ(s.dialog(), nullptr);
    s.desktop.activated = nullptr;
    for (const char* click : {"stop", "snooze", "open"})
        s.ringNotice.click(QString::fromLatin1(click));
    EXPECT_EQ(s.desktop.activated, nullptr);
    EXPECT_FALSE(s.ended());
}

// A click on the notification itself brings the dialog forward, with the
// activation token the server gave for that click.
TEST(RingNotice, AClickOnItBringsTheDialogForward) {
    AlarmScene s;
    ring(s);
    s.desktop.activated = nullptr;
    s.ringNotice.click(QStringLiteral("open"), QStringLiteral("token-of-the-click"));
    EXPECT_EQ(s.desktop.activated, s.dialog());
    EXPECT_EQ(s.desktop.token, QStringLiteral("token-of-the-click"));
    EXPECT_TRUE(s.seen().sounding);

    s.pressStop();
    s.desktop.activated = nullptr;
    s.ringNotice.click(QStringLiteral("open"));
    EXPECT_EQ(s.desktop.activated, nullptr);
}

} // namespace
