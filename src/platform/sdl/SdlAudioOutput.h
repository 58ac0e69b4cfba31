#pragma once

#include "platform/Audio.h"
#include "platform/Timer.h"

#include <memory>

namespace platform {

// The audio output on SDL2. Qt's sound classes connect to the sound server
// once per process and stay silent for good when it was not up at the first
// use or restarted later, while reporting that they play. SDL's audio part,
// started afresh for every play and closed after it, does not have that fault.
class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(TimerFactory& timers);
    ~SdlAudioOutput() override;

    std::shared_ptr<const SoundClip> load(const QString& path) override;
    bool play(std::shared_ptr<const SoundClip> clip, bool loop) override;
    bool beep() override;
    void stop() override;
    bool isPlaying() const override;
    bool outputOpen() const override;
    void setOutputChanged(std::function<void(bool open)> callback) override;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace platform
