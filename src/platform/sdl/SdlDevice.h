#pragma once

#include <QString>

namespace platform::sdl {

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
class SdlDevice final : public AudioDevice {
public:
    SdlDevice();
    ~SdlDevice() override;

    bool open(Voice& voice) override;
    bool running() const override;
    void close() override;

private:
    void report(const QString& failure);

    unsigned device = 0; // SDL_AudioDeviceID; 0 while closed
    QString lastFailure; // reported once until an open succeeds or the reason changes
};

} // namespace platform::sdl
