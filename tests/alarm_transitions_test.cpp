// The alarm's states and every transition between them, as the user sees them.
#include "support/AlarmFixture.h"

#include "alarm/Timer1.h"

#include <cctype>
#include <functional>
#include <ostream>

namespace {

// Fixture whose helpers build each starting state by chaining onto the one before. Off loads the
// stored alarm, armed picks entry 2, ringing runs the clock to the alarm time, and rearmed picks
// entry 2 again while the alarm rings.
class AlarmTransitions : public AlarmFixture {
public:
    // The alarm is stored for 07:30:00 with 5 minutes of snooze; the clock starts at 07:28:58.
    void off() { startWith(QTime(7, 28, 58), QTime(7, 30)); }
    // Picking entry 2 from off arms the alarm: row 2 expects the alarm timer on and the icon "wg".
    void armed() {
        off();
        pickEntry2();
    }
    // Running to 07:30:00.500 passes the alarm second, so per row 5 the icon is "wx", the sound
    // plays, the dialog is open and the time-out runs.
    void ringing() {
        armed();
        runUntil(QTime(7, 30, 0, 500));
    }
    // Picking entry 2 while ringing turns the alarm timer back on, but row 10 shows the sound,
    // dialog and time-out all carry on.
    void rearmed() {
        ringing();
        pickEntry2();
    }
};

// One table row: a starting state given as a member-function pointer, an event, and the visible
// state expected afterwards, checked field by field against Seen.
struct Transition {
    const char* name;
    void (AlarmTransitions::*given)();
    std::function<void(AlarmTransitions&)> when;
    const char* icon;
    const char* entry1;
    const char* entry2;
    // These four flags are compared with the same-named fields of Seen, in this order.
    bool alarmTimerOn, sounding, dialogOpen, timeOutRunning;
};

// Lets googletest print a failing row by its name rather than as raw bytes.
void PrintTo(const Transition& row, std::ostream* os) {
    *os << row.name;
}

// Runs the single test body once for each entry in rows.
class AlarmStates : public AlarmTransitions, public ::testing::WithParamInterface<Transition> {};

// Events, as the user or the clock makes them.
using T = AlarmTransitions;
using E = std::function<void(AlarmTransitions&)>;
const E nothing = [](T&) {};
const E pick = [](T& t) { t.pickEntry2(); };
const E stop = [](T& t) { t.pressStop(); };
const E snooze = [](T& t) { t.pressSnooze(); };
const E appearanceChanges = [](T& t) { t.desktop.appearanceChanged(); };
// Saves 07:45 with the Siren sound and 5 minutes of snooze, so rows 3 and 11 expect entry 1 to
// read "Set at time 07:45:00".
const E saveAndStart = [](T& t) { t.saveAndStart("07", "45", "Siren", "5"); };
// Saved while the clock is in the minute before 07:31: armed for its last minute.
const E saveFor0731 = [](T& t) { t.saveAndStart("07", "31", "Siren", "5"); };
// Advances the test clock by ms. For example, after(300000) is five minutes, which is the ring
// time-out exercised in rows 9, 12 and 16.
E after(qint64 ms) {
    return [ms](T& t) { t.time.advance(ms); };
}
// Moves only the wall clock backward. In row 4, 300000 takes 07:29:00.100 back to 07:24:00.100,
// out of the last minute, and the following tick turns the icon from "wo" back to "wg".
E setBack(qint64 ms) {
    return [ms](T& t) { t.time.stepWall(-ms); };
}
E until(QTime when) {
    return [when](T& t) { t.runUntil(when); };
}
// Runs first and then second on the same fixture, and calls nest, so both(a, both(b, c)) runs
// three events in order.
E both(E first, E second) {
    return [first, second](T& t) {
        first(t);
        second(t);
    };
}

// Row names start with the number of the transition they test. Several rows share a number as
// variants of one transition.
const Transition rows[] = {
    {"1 start-up", &T::off, nothing, "wb", "Set currently at 07:30:00", "Start alarm clock!", false, false, false,
     false},
    {"2 Off, entry 2", &T::off, pick, "wg", " Set for time 07:30:00", "• Stop alarm clock", true, false, false, false},
    {"3 Off, Save & Start", &T::off, saveAndStart, "wg", "Set at time 07:45:00", "• Stop alarm clock", true, false,
     false, false},
    {"3 Armed, Save & Start", &T::armed, saveAndStart, "wg", "Set at time 07:45:00", "• Stop alarm clock", true, false,
     false, false},
    {"4 Armed, tick before the last minute", &T::armed, after(1000), "wg", " Set for time 07:30:00",
     "• Stop alarm clock", true, false, false, false},
    {"4 Armed, tick in the last minute", &T::armed, until(QTime(7, 29, 0, 100)), "wo", " Set for time 07:30:00",
     "• Stop alarm clock", true, false, false, false},
    {"4 Armed, the clock set back out of the last minute", &T::armed,
     both(until(QTime(7, 29, 0, 100)), both(setBack(300000), after(1000))), "wg", " Set for time 07:30:00",
     "• Stop alarm clock", true, false, false, false},
    {"5 Armed, alarm time", &T::armed, until(QTime(7, 30, 0, 100)), "wx", "Elapsed at 07:30:00", "Start alarm clock!",
     false, true, true, true},
    {"6 Armed, entry 2", &T::armed, pick, "wb", "Set at time 07:30:00", "Start alarm clock!", false, false, false,
     false},
    {"7 Ringing, Stop", &T::ringing, stop, "wb", "Set currently at 07:30:00", "Start alarm clock", false, false, false,
     false},
    {"8 Ringing, Snooze", &T::ringing, both(until(QTime(7, 30, 12)), snooze), "wg", "Renewed for 07:35:12",
     "• Stop alarm clock", true, false, false, false},
    {"9 Ringing, time-out", &T::ringing, after(300000), "wo", "Elapsed at 07:30:00", "Start alarm clock!", false, false,
     false, false},
    {"10 Ringing, entry 2", &T::ringing, pick, "wg", " Set for time 07:30:00", "• Stop alarm clock", true, true, true,
     true},
    {"11 Ringing, Save & Start", &T::ringing, saveAndStart, "wg", "Set at time 07:45:00", "• Stop alarm clock", true,
     true, true, true},
    {"12 Re-armed, tick", &T::rearmed, after(1000), "wg", " Set for time 07:30:00", "• Stop alarm clock", true, true,
     true, true},
    {"12 Re-armed, the time-out checks the alarm instead", &T::rearmed, after(300000), "wg", " Set for time 07:30:00",
     "• Stop alarm clock", true, true, true, false},
    {"13 Re-armed, the alarm time comes again", &T::ringing, both(saveFor0731, until(QTime(7, 31, 0, 100))), "wx",
     "Elapsed at 07:31:00", "Start alarm clock!", false, true, true, true},
    {"14 Re-armed, Stop", &T::rearmed, stop, "wg", "Set currently at 07:30:00", "• Stop alarm clock", true, false,
     false, false},
    {"14 Re-armed for the next minute, Stop", &T::ringing, both(saveFor0731, stop), "wo", "Set currently at 07:31:00",
     "• Stop alarm clock", true, false, false, false},
    {"15 Re-armed, Snooze", &T::rearmed, snooze, "wg", "Renewed for 07:35:00", "• Stop alarm clock", true, false, false,
     false},
    {"16 Re-armed, entry 2", &T::rearmed, pick, "wb", "Set at time 07:30:00", "Start alarm clock!", false, true, true,
     true},
    {"16 then the time-out still ends the ring", &T::rearmed, both(pick, after(300000)), "wo", "Set at time 07:30:00",
     "Start alarm clock!", false, false, false, false},
    {"17 Off, appearance change", &T::off, appearanceChanges, "wb", "Set currently at 07:30:00", "Start alarm clock!",
     false, false, false, false},
    {"17 Armed, appearance change", &T::armed, appearanceChanges, "wg", " Set for time 07:30:00", "• Stop alarm clock",
     true, false, false, false},
    {"17 Armed in the last minute, appearance change", &T::armed, both(until(QTime(7, 29, 0, 100)), appearanceChanges),
     "wo", " Set for time 07:30:00", "• Stop alarm clock", true, false, false, false},
    {"17 Ringing, appearance change", &T::ringing, appearanceChanges, "wx", "Elapsed at 07:30:00", "Start alarm clock!",
     false, true, true, true},
    {"17 Unanswered, appearance change", &T::ringing, both(after(300000), appearanceChanges), "wo",
     "Elapsed at 07:30:00", "Start alarm clock!", false, false, false, false},
};

// Builds the given state through the member pointer, applies the event, and then compares every
// field of Seen, also checking that the application has not ended.
TEST_P(AlarmStates, TransitionChangesWhatItShould) {
    const Transition& row = GetParam();
    (this->*row.given)();
    row.when(*this);
    const Seen s = seen();
    EXPECT_EQ(s.icon, QString::fromLatin1(row.icon));
    EXPECT_EQ(s.entry1, QString::fromUtf8(row.entry1));
    EXPECT_EQ(s.entry2, QString::fromUtf8(row.entry2));
    EXPECT_EQ(s.alarmTimerOn, row.alarmTimerOn);
    EXPECT_EQ(s.sounding, row.sounding);
    EXPECT_EQ(s.dialogOpen, row.dialogOpen);
    EXPECT_EQ(s.timeOutRunning, row.timeOutRunning);
    EXPECT_FALSE(ended());
}

// googletest test names may contain only letters, digits and underscores, so any other character
// becomes '_'. For example, "1 start-up" becomes "1_start_up". The cast to unsigned char is there
// because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Rows, AlarmStates, ::testing::ValuesIn(rows), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

} // namespace
