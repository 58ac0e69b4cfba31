// The program's real timer on a countdown and a wall clock of the test's own:
// the test sets the clock and runs the countdown out by hand, so no test
// waits for a real second.
#include "platform/qt/QtTimer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the countdown was last started with.
struct Countdown {
    bool active;
    bool singleShot;
    int interval;
    bool operator==(const Countdown&) const = default;
};

void PrintTo(const Countdown& c, std::ostream* out) {
    *out << (c.active ? "active " : "stopped ") << (c.singleShot ? "single shot " : "repeating ") << c.interval;
}

class RealTimer : public ::testing::Test {
protected:
    // A whole second of the wall clock, and some way into the next.
    static constexpr qint64 second = 1717400000000;

    RealTimer() {
        timer->setAction([this] { ++ticks; });
    }

    // The countdown runs out `afterMs` after the wall clock's last reading.
    void runOut(qint64 afterMs) {
        wall += afterMs;
        QMetaObject::invokeMethod(countdown, "timeout");
    }
    Countdown now() const { return {countdown->isActive(), countdown->isSingleShot(), countdown->interval()}; }

    qint64 wall = second + 437;
    QTimer* countdown = new QTimer; // the timer's from here on
    std::unique_ptr<platform::QtTimer> timer = std::make_unique<platform::QtTimer>(countdown, [this] { return wall; });
    int ticks = 0;
};

TEST_F(RealTimer, WholeSecondTicksMoveOntoTheSecondBoundaryAndStayThere) {
    timer->setPeriod(1000);
    timer->setRepeating(true);
    timer->setEnabled(true);
    // From 437 ms into the second to just after its end.
    EXPECT_EQ(now(), (Countdown{true, true, 565}));
    runOut(565);
    EXPECT_EQ(ticks, 1);
    // On the boundary: from here a plain repeating countdown keeps the phase.
    EXPECT_EQ(now(), (Countdown{true, false, 1000}));
    runOut(1000);
    runOut(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(now(), (Countdown{true, false, 1000}));

    // Switched off and on again later in a second: back onto the boundary.
    timer->setEnabled(false);
    EXPECT_FALSE(countdown->isActive());
    wall += 900;
    timer->setEnabled(true);
    EXPECT_EQ(now(), (Countdown{true, true, 1000 - 902 + 2}));
    wall += 50;
    timer->reset();
    EXPECT_EQ(now(), (Countdown{true, true, 1000 - 952 + 2}));
}

// A tick that lands well after the boundary (the wall clock was set or
// slewed, or the computer woke late) puts the countdown back on it; a few
// milliseconds late is the ordinary jitter and changes nothing.
TEST_F(RealTimer, ATickOffTheBoundaryIsPutBackOnIt) {
    struct Case {
        qint64 late;
        Countdown then;
    };
    const Case cases[] = {
        {0, {true, false, 1000}},
        {23, {true, false, 1000}},
        {24, {true, true, 1000 - 26 + 2}},
        {298, {true, true, 1000 - 300 + 2}},
        {996, {true, true, 1000 - 998 + 2}},
        {-10, {true, true, 1000 - 992 + 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        wall = second + 437;
        timer->setEnabled(false);
        timer->setPeriod(1000);
        timer->setRepeating(true);
        timer->setEnabled(true);
        runOut(565); // on the boundary, at 2 ms into the second
        ASSERT_EQ(now(), (Countdown{true, false, 1000}));
        const int before = ticks;
        runOut(1000 + c.late);
        EXPECT_EQ(ticks, before + 1); // the late tick runs all the same
        EXPECT_EQ(now(), c.then);
    }
}

TEST_F(RealTimer, OtherTimersCountTheirPeriodFromWhenTheyStart) {
    struct Case {
        qint64 period;
        bool repeating;
        Countdown started;
    };
    const Case cases[] = {
        {2000, true, {true, true, 2000 - 437 + 2}}, // whole seconds: onto the boundary too
        {1500, true, {true, false, 1500}},
        {1000, false, {true, true, 1000}},
        {300000, false, {true, true, 300000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        wall = second + 437;
        timer->setEnabled(false);
        timer->setPeriod(c.period);
        timer->setRepeating(c.repeating);
        timer->setEnabled(true);
        EXPECT_EQ(now(), c.started);
    }
}

TEST_F(RealTimer, ASingleShotStopsAfterItsTickAndMayBeReleasedInIt) {
    timer->setPeriod(300000);
    timer->setEnabled(true);
    runOut(300000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->enabled());
    EXPECT_FALSE(countdown->isActive());

    timer->setAction([this] {
        ++ticks;
        timer.reset();
    });
    timer->setEnabled(true);
    runOut(300000);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(timer, nullptr);
}

} // namespace
