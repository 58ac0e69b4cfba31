// The alarm when time jumps: daylight saving, the user setting the clock, and
// suspend. The rule everywhere: an arming rings once, when the clock reaches
// or passes the alarm time, if that was less than five minutes ago; never
// early, and never twice for one arming. An alarm time that went by longer
// ago while the computer slept is missed: told, not rung (missed_alarm_test).
#include "support/AlarmFixture.h"

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// Runs a case in a real time zone, which the C library reads from tzdata.
// A case may change the zone on the way; the one before the case comes back
// at its end.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        had = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous;
    bool had = false;
};

constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;

struct Jump {
    const char* name;
    const char* zone;
    QTime alarm;
    const char* armAt; // local time
    std::function<void(AlarmScene&)> then;
    QStringList rings; // UTC, to the second
};

QDateTime local(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Lets the clock run to a local time (or a UTC one, ending in Z).
std::function<void(AlarmScene&)> runTo(const char* when) {
    return [when](AlarmScene& s) { s.time.advanceTo(local(when)); };
}
// The user sets the clock: the wall clock jumps alone.
std::function<void(AlarmScene&)> jump(qint64 ms) {
    return [ms](AlarmScene& s) { s.time.stepWall(ms); };
}
// The computer sleeps: the wall clock jumps while the timers' monotonic clock stands still.
std::function<void(AlarmScene&)> asleep(qint64 ms) {
    return [ms](AlarmScene& s) { s.time.suspend(ms); };
}
// The time zone changes under the running program: a traveller's laptop, or
// the user picking another zone. The instant stays; the local clock moves.
// Nobody tells the program: the C library reads the new zone only when asked to.
std::function<void(AlarmScene&)> zoneTo(const char* zone) {
    return [zone](AlarmScene&) { setenv("TZ", zone, 1); };
}
std::function<void(AlarmScene&)> steps(std::vector<std::function<void(AlarmScene&)>> all) {
    return [all](AlarmScene& s) {
        for (const auto& step : all)
            step(s);
    };
}
const std::function<void(AlarmScene&)> stop = [](AlarmScene& s) { s.pressStop(); };
const std::function<void(AlarmScene&)> switchOn = [](AlarmScene& s) { s.pickEntry2(); };

const Jump jumps[] = {
    // Daylight saving, Europe/Berlin: 31 March 2024 02:00 CET becomes 03:00
    // CEST; 27 October 2024 03:00 CEST becomes 02:00 CET again.
    {"spring forward, alarm in the skipped hour rings as the clock jumps past it",
     "Europe/Berlin",
     QTime(2, 30),
     "2024-03-31T01:00:00",
     runTo("2024-03-31T05:00:00"),
     {"2024-03-31T01:00:00Z"}},
    {"spring forward, alarm just after the skipped hour",
     "Europe/Berlin",
     QTime(3, 0),
     "2024-03-31T01:00:00",
     runTo("2024-03-31T05:00:00"),
     {"2024-03-31T01:00:00Z"}},
    {"spring forward, alarm before the skipped hour",
     "Europe/Berlin",
     QTime(1, 59, 59),
     "2024-03-31T01:00:00",
     runTo("2024-03-31T05:00:00"),
     {"2024-03-31T00:59:59Z"}},
    {"fall back, alarm in the doubled hour rings at its first time only",
     "Europe/Berlin",
     QTime(2, 30),
     "2024-10-27T01:00:00",
     steps({runTo("2024-10-27T00:32:00Z"), stop, [](AlarmScene& s) { s.time.advance(3 * hour); }}),
     {"2024-10-27T00:30:00Z"}},
    {"fall back, switched on again between the two: rings at the second",
     "Europe/Berlin",
     QTime(2, 30),
     "2024-10-27T01:00:00",
     steps({runTo("2024-10-27T00:32:00Z"), stop, switchOn, [](AlarmScene& s) { s.time.advance(3 * hour); }}),
     {"2024-10-27T00:30:00Z", "2024-10-27T01:30:00Z"}},
    // Daylight saving, America/New_York: 10 March 2024 02:00 EST becomes 03:00
    // EDT; 3 November 2024 02:00 EDT becomes 01:00 EST.
    {"New York spring forward",
     "America/New_York",
     QTime(2, 30),
     "2024-03-10T00:00:00",
     runTo("2024-03-10T05:00:00"),
     {"2024-03-10T07:00:00Z"}},
    {"New York fall back, doubled hour",
     "America/New_York",
     QTime(1, 30),
     "2024-11-03T00:00:00",
     runTo("2024-11-03T05:00:00"),
     {"2024-11-03T05:30:00Z"}},
    {"New York fall back, hour after the doubled one",
     "America/New_York",
     QTime(2, 30),
     "2024-11-03T00:00:00",
     runTo("2024-11-03T05:00:00"),
     {"2024-11-03T07:30:00Z"}},
    // The user sets the clock.
    {"clock set forward past the alarm by 30 minutes: too late, rings the next day",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:20:00"), jump(30 * minute), runTo("2024-06-04T08:00:00")}),
     {"2024-06-04T05:30:00Z"}},
    {"clock set forward past the alarm by 2 minutes: rings at once",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:29:00"), jump(2 * minute), runTo("2024-06-03T08:00:00")}),
     {"2024-06-03T05:31:00Z"}},
    {"clock set back before the alarm: rings at the alarm time",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:20:00"), jump(-30 * minute), runTo("2024-06-03T08:00:00")}),
     {"2024-06-03T05:30:00Z"}},
    {"clock set back after the ring: the same arming does not ring again",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:35:00"), jump(-10 * minute), runTo("2024-06-03T08:00:00")}),
     {"2024-06-03T05:30:00Z"}},
    // The time zone changes: the alarm time is a time of the local clock, of
    // whatever zone it shows. Going east moves the clock forward, like the
    // daylight-saving change, and a time it skips rings at the change.
    {"time zone moved west before the alarm: rings at the alarm time of the new zone",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T06:00:00",
     steps({runTo("2024-06-03T06:10:00"), zoneTo("America/New_York"), runTo("2024-06-04T00:00:00Z")}),
     {"2024-06-03T11:30:00Z"}},
    {"time zone moved east past the alarm by an hour: rings at the change",
     "Europe/London",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:10:00"), zoneTo("Europe/Berlin"), runTo("2024-06-04T00:00:00Z")}),
     {"2024-06-03T06:10:00Z"}},
    {"time zone moved east before the alarm: rings at the alarm time of the new zone",
     "America/New_York",
     QTime(7, 30),
     "2024-06-03T00:00:00",
     steps({runTo("2024-06-03T00:10:00"), zoneTo("Europe/Berlin"), runTo("2024-06-04T00:00:00Z")}),
     {"2024-06-03T05:30:00Z"}},
    // Suspend: the clock jumps when the computer wakes up.
    {"3-minute suspend across the alarm: rings on waking",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-03T07:00:00",
     steps({runTo("2024-06-03T07:28:30"), asleep(3 * minute), runTo("2024-06-03T08:00:00")}),
     {"2024-06-03T05:31:30Z"}},
    {"8-hour suspend across the alarm: missed, and off like an alarm that rang",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-02T23:00:00",
     steps({runTo("2024-06-03T01:00:00"), asleep(8 * hour), runTo("2024-06-04T08:00:00")}),
     {}},
    {"clock set forward by hand 8 hours past the alarm: rings the next day",
     "Europe/Berlin",
     QTime(7, 30),
     "2024-06-02T23:00:00",
     steps({runTo("2024-06-03T01:00:00"), jump(8 * hour), runTo("2024-06-04T08:00:00")}),
     {"2024-06-04T05:30:00Z"}},
    {"asleep across the spring-forward night, alarm in the skipped hour: missed",
     "Europe/Berlin",
     QTime(2, 30),
     "2024-03-30T23:00:00",
     steps({runTo("2024-03-31T00:30:00"), asleep(4 * hour), runTo("2024-04-01T05:00:00")}),
     {}},
};

TEST(TimeJumps, AlarmRingsOnceWhenTheClockCrossesItAndNeverEarly) {
    for (const Jump& c : jumps) {
        SCOPED_TRACE(c.name);
        ScopedTimeZone zone(c.zone);
        AlarmScene s;
        s.time.advanceTo(local(c.armAt));
        s.writePrefs({"Tockwell Prefs", "Visits: 3",
                      QStringLiteral("Time: ") + c.alarm.toString(QStringLiteral("HH:mm")), "Sound: Siren", "Snooze: 5",
                      "/*"});
        s.start();
        s.app->pSecond = c.alarm.second();
        s.pickEntry2();
        c.then(s);
        QStringList rang;
        for (qint64 ms : s.audio.startedAtMs)
            rang << QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        EXPECT_EQ(rang, c.rings);
        EXPECT_FALSE(s.ended());
    }
}

} // namespace
