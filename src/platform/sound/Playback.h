#pragma once

#include "platform/Audio.h"
#include "platform/Timer.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform::sound {

class AudioDevice;
class PcmClip;
class Voice;

// The play in force and the output it sounds through. While a play is in
// force a poll watches the output: its outcome is reported once it is known,
// one that fails or stops (its sound server went away, or never answered) is
// closed and a new one is tried every retry interval, and a single play that
// has finished is ended. Opening never waits on this thread: the device
// opens in the background and the poll reads where it stands.
//
// After an output is lost the play begins again from the start of its clip
// on the next one: a lost output may have gone on pulling sound in silence,
// so "where it was" would be wherever the silent pulls had got to.
//
// A play can be prepared for a moment a few seconds ahead: the output opens
// paused at once, and is started on that moment by itself, when the caller
// confirms just before it that the play is still coming. The play() that
// follows takes the started play over. So the sound is on time even though
// opening an output takes far longer than the moment allows, and the caller's
// own timer may run a few milliseconds late. Until its moment the poll watches
// the paused output too, and opens it again when it died (its server
// restarted), so the moment finds an output that works.
class Playback {
public:
    static constexpr qint64 pollMs = 250;
    // Opening an output costs a few milliseconds, or one or two when there is
    // no server, so trying every 1.5 s finds a returning server soon enough.
    static constexpr int retryPolls = 6;
    // A single play that has had no output this long is given up: the alert
    // sounding minutes later, when a server turns up, would be worse than none.
    static constexpr int singlePlayPatiencePolls = 40;
    // A prepared play is confirmed this long before its moment: long enough
    // for a user-interface thread that is a little busy, far too short for a
    // hand to switch the alarm off in between.
    static constexpr qint64 confirmLeadMs = 20;
    // A prepared play that started on its moment but that no play() took
    // over within this long was not wanted after all, and is stopped.
    static constexpr qint64 takeOverMs = 5000;

    Playback(TimerFactory& timers, const Clock& clock, std::unique_ptr<AudioDevice> output);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    void play(std::shared_ptr<const PcmClip> clip, bool loop);
    // Prepares a play of `clip` for the wall-clock moment `dueMs`; `confirm`
    // is asked just before it. A play in force is left alone, and so is the
    // same preparation made again.
    void prepare(std::shared_ptr<const PcmClip> clip, bool loop, qint64 dueMs, std::function<bool()> confirm);
    // Drops the preparation, started or not, without asking `confirm`; a play in force is left alone.
    void cancelPreparation() { dropCue(); }
    void stop();
    bool isPlaying() const { return voice != nullptr; }
    OutputState outputState() const { return voice ? reported : OutputState::Opening; }
    bool prepared() const { return cue.has_value(); }
    void setOutputChanged(std::function<void(OutputState)> callback) { outputChanged = std::move(callback); }

private:
    struct Cue {
        std::shared_ptr<const PcmClip> clip;
        bool loop = false;
        qint64 dueMs = 0;
        std::function<bool()> confirm;
        std::unique_ptr<Voice> voice; // pulled by the paused output
        bool started = false;         // confirmed, and started on its moment
    };

    void poll();
    void watchCue();
    void cueTimeUp();
    void dropCue();
    void openDevice();
    void closeDevice();
    void updatePollTimer();
    // Where the output stands, logged once per change: one line when it is
    // lost (or muted, or suspended), one when it is back, not one per retry.
    void note(OutputState state);

    std::unique_ptr<AudioDevice> device;
    const Clock& clock;
    std::unique_ptr<Timer> pollTimer;
    std::unique_ptr<Timer> cueTimer;
    std::unique_ptr<Voice> voice;                // the play in force; pulled by the output while open
    std::optional<Cue> cue;                      // the prepared play, while no play is in force
    bool deviceHeld = false;                     // the device has an output open or opening, to be closed
    OutputState reported = OutputState::Opening; // what the caller knows of the play in force
    OutputState logged = OutputState::Playing;   // what the log said last
    int pollsSinceAttempt = 0;
    int pollsWithoutDevice = 0;
    std::function<void(OutputState)> outputChanged;
};

} // namespace platform::sound
