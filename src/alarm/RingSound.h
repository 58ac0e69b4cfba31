#pragma once

#include "alarm/SoundCatalogue.h"
#include "platform/Audio.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class Timer;
class TimerFactory;
struct Platform;
} // namespace platform

// The ring's sound, and the one place that decides what sounds when: the
// sound for a name, started at once or prepared for a coming alarm second,
// and stopped. The audio output only plays what it is handed.
//
// A ring is prepared a few seconds ahead, so that the output is open when the
// second comes. This object holds that preparation, and only this one: just
// before the second it asks the alarm whether the ring still comes and, if
// so, has the output start on the second itself; the ringing tick's start()
// then takes the sounding play over. Whatever ends the preparation (the
// alarm's no, another sound, a stop, the missed alarm, the end of the
// application) cancels it by its handle.
class RingSound {
public:
    // The alarm is asked this long before the second: long enough for a
    // user-interface thread that is a little busy, far too short for a hand to
    // switch the alarm off in between.
    static constexpr qint64 confirmLeadMs = 20;
    // A play started on its second that no ring took over within this long
    // was not wanted after all, and is stopped.
    static constexpr qint64 takeOverMs = 5000;

    explicit RingSound(const platform::Platform& platform);
    ~RingSound();
    RingSound(const RingSound&) = delete;
    RingSound& operator=(const RingSound&) = delete;

    SoundCatalogue& catalogue() { return names; }

    // Starts the sound for `name`: a file sound loops until stop(), "Beep"
    // sounds once. A name outside the catalogue and a file that cannot be had
    // sound the alert instead, so a ring is never silent. The play prepared
    // for the same sound is taken over, already sounding if its second has
    // come. Returns at once; where the output stands comes later
    // (AudioOutput::outputState()).
    void start(const QString& name);

    // Prepares start(`name`) for the wall-clock moment `dueMs`; `stillDue` is
    // asked just before it, and without a yes nothing sounds before the ring
    // itself. The same preparation made again changes nothing but the
    // question; a play in force is left alone.
    void prepare(const QString& name, qint64 dueMs, std::function<bool()> stillDue);

    // Drops the preparation that no start() has taken over, if any: its
    // question is not asked any more, and a sound it started on its second stops.
    void cancelPreparation();

    // Stops whatever plays, whichever name started it, and any preparation.
    void stop();

private:
    struct Preparation {
        platform::PreparedPlay play;
        int index = -1; // the catalogue entry it plays, -1 for a name outside it
        qint64 dueMs = 0;
        std::function<bool()> stillDue;
        bool started = false; // told its second
    };

    void timeUp();
    void wakeAt(qint64 wallMs);

    platform::AudioOutput& audio;
    const platform::Clock& clock;
    platform::TimerFactory& timers;
    SoundCatalogue names;
    std::unique_ptr<platform::Timer> timer; // only while a preparation is held
    std::optional<Preparation> prepared;
};
