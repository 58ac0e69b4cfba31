#pragma once

#include "platform/Audio.h"
#include "platform/Timer.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace sound {
class AudioDevice;
class PcmClip;
class Voice;
} // namespace sound

// The audio output on a sound device (see createAudioDevice()): the play in
// force, a play prepared ahead, and the output they sound through. Nothing of
// the sound system is loaded before the first play or preparation: decoding
// is our own, and the device loads its libraries when it first opens.
//
// While a play is in force a poll watches the output: its outcome is reported
// once it is known, one that fails or stops (its sound server went away, or
// never answered) is closed and a new one is tried every retry interval, and
// a single play that has finished is ended. Opening never waits on this
// thread: the device opens in the background and the poll reads where it
// stands.
//
// After an output is lost the play begins again from the start of its clip
// on the next one: a lost output may have gone on pulling sound in silence,
// so "where it was" would be wherever the silent pulls had got to.
//
// A prepared play opens paused at once and starts on the moment its caller
// gives (startAt), so the sound is on time even though opening an output takes
// far longer than the moment allows. Until it starts the poll watches the
// paused output too, and opens it again when it died (its server restarted),
// so the moment finds an output that works.
class SoundOutput : public AudioOutput {
public:
    static constexpr qint64 pollMs = 250;
    // Opening an output costs a few milliseconds, or one or two when there is
    // no server, so trying every 1.5 s finds a returning server soon enough.
    static constexpr int retryPolls = 6;
    // A single play that has had no output this long is given up: the alert
    // sounding minutes later, when a server turns up, would be worse than none.
    static constexpr int singlePlayPatiencePolls = 40;

    SoundOutput(TimerFactory& timers, std::unique_ptr<sound::AudioDevice> device);
    ~SoundOutput() override;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    std::shared_ptr<const SoundClip> load(const QString& path) override;
    void play(std::shared_ptr<const SoundClip> clip, bool loop) override;
    void beep() override;
    PreparedPlay prepare(std::shared_ptr<const SoundClip> clip, bool loop) override;
    void startAt(PreparedPlay prepared, qint64 dueMs) override;
    bool play(PreparedPlay prepared) override;
    void cancel(PreparedPlay prepared) override;
    void stop() override;
    bool isPlaying() const override { return voice != nullptr; }
    OutputState outputState() const override { return voice ? reported : OutputState::Opening; }
    void setOutputChanged(std::function<void(OutputState)> callback) override { outputChanged = std::move(callback); }

private:
    struct Cue {
        PreparedPlay handle;
        std::unique_ptr<sound::Voice> voice; // pulled by the paused output
        bool started = false;                // told its moment
    };

    std::shared_ptr<const sound::PcmClip> pcm(const std::shared_ptr<const SoundClip>& clip) const;
    std::shared_ptr<const sound::PcmClip> alert();
    void playVoice(std::unique_ptr<sound::Voice> next);
    void takeOver();
    bool holds(PreparedPlay prepared) const { return prepared && cue && cue->handle == prepared; }
    void dropCue();
    void poll();
    void watchCue();
    void openDevice();
    void closeDevice();
    void afterStart();
    void updatePollTimer();
    // Where the output stands, logged once per change: one line when it is
    // lost (or muted, or suspended), one when it is back, not one per retry.
    void note(OutputState state);

    std::unique_ptr<sound::AudioDevice> device;
    std::unique_ptr<Timer> pollTimer;
    std::shared_ptr<const sound::PcmClip> alertClip; // read at the first use
    std::unique_ptr<sound::Voice> voice;             // the play in force; pulled by the output while open
    std::optional<Cue> cue;                          // the prepared play, while no play is in force
    quint64 lastHandle = 0;
    bool deviceHeld = false;                     // the device has an output open or opening, to be closed
    OutputState reported = OutputState::Opening; // what the caller knows of the play in force
    OutputState logged = OutputState::Playing;   // what the log said last
    int pollsSinceAttempt = 0;
    int pollsWithoutDevice = 0;
    std::function<void(OutputState)> outputChanged;
};

} // namespace platform
