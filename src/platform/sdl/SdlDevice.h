#pragma once

#include <QString>

#include <memory>

namespace platform::sdl {

class SoundServer;
class Voice;

// An output device for one play, and the seam where tests put a fake in place
// of SDL.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens an output that pulls `voice` until close(), and starts it. False
    // when no output can be had now; then nothing is left open.
    virtual bool open(Voice& voice) = 0;

    // The open output still plays. An output whose sound server went away
    // reports this false, though SDL goes on calling the voice.
    virtual bool running() const = 0;

    // Closes the open output; the voice is not called any more once this returns.
    virtual void close() = 0;
};

// The default output through SDL2. Each open starts SDL's audio part and each
// close quits it again: SDL connects to the sound server when its audio part
// starts, so a fresh start is what finds a server that came up or restarted
// since the last play.
//
// The sound server is asked first. One that has no output device is not
// opened at all (SDL would crash on it); one that has is opened through SDL's
// PulseAudio driver alone. Only where no server can be reached does SDL try
// its other drivers (ALSA on a system without a sound server), with ALSA's
// own complaints kept off the terminal: a ring retries every 1.5 s, and each
// failed ALSA open printed eight lines.
class SdlDevice final : public AudioDevice {
public:
    explicit SdlDevice(std::unique_ptr<SoundServer> server);
    SdlDevice();
    ~SdlDevice() override;

    bool open(Voice& voice) override;
    bool running() const override;
    void close() override;

private:
    bool fail(const QString& why);

    std::unique_ptr<SoundServer> server;
    unsigned device = 0; // SDL_AudioDeviceID; 0 while closed
    // One line when the output is lost, one when it is back: not one per retry.
    bool lost = false;
};

} // namespace platform::sdl
