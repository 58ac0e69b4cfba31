#pragma once

#include "platform/Audio.h"
#include "platform/Timer.h"

#include <memory>

namespace platform {

namespace sound {
class AudioDevice;
class PcmClip;
class Playback;
} // namespace sound

// The audio output on a sound device (see createAudioDevice()). Nothing of
// the sound system is loaded before the first play or preparation: decoding
// is our own, and the device loads its libraries when it first opens.
class SoundOutput : public AudioOutput {
public:
    SoundOutput(TimerFactory& timers, const Clock& clock, std::unique_ptr<sound::AudioDevice> device);
    ~SoundOutput() override;

    std::shared_ptr<const SoundClip> load(const QString& path) override;
    void play(std::shared_ptr<const SoundClip> clip, bool loop) override;
    void beep() override;
    void prepare(PlayCue cue) override;
    void cancelPreparation() override;
    void stop() override;
    bool isPlaying() const override;
    OutputState outputState() const override;
    void setOutputChanged(std::function<void(OutputState)> callback) override;

    // A play is prepared and has not been taken over or dropped, for tests.
    bool prepared() const;

private:
    std::shared_ptr<const sound::PcmClip> pcm(const std::shared_ptr<const SoundClip>& clip) const;
    std::shared_ptr<const sound::PcmClip> alert();

    std::unique_ptr<sound::Playback> playback;
    std::shared_ptr<const sound::PcmClip> alertClip; // read at the first use
};

} // namespace platform
