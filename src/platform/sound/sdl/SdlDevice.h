#pragma once

#include "platform/sound/AudioDevice.h"

namespace platform::sdl {

// An output through SDL2, loaded at the first open. Each open starts SDL's
// audio part and each close quits it again: SDL connects to the system's
// sound when its audio part starts, so a fresh start is what finds a device
// that came up since the last play.
//
// SDL cannot be told ahead when to start, so a paused open only notes the
// voice and start() opens.
class SdlDevice final : public sound::AudioDevice {
public:
    // `library`: SDL's file name on this system, or null where SDL is linked
    // into the program. `driver`: SDL's audio driver to use and no other, or
    // null for SDL's own choice.
    SdlDevice(const char* library, const char* driver);
    ~SdlDevice() override;

    void open(sound::Voice& voice) override;
    void openPaused(sound::Voice& voice) override;
    void startAt(qint64) override {}
    void start() override;
    OutputState state() override;
    void close() override;
    QString failure() const override { return why; }
    QString name() const override { return driverName; }

private:
    bool openNow(sound::Voice& voice);

    const char* const library;
    const char* const driver;
    sound::Voice* pending = nullptr; // the voice of a paused open
    unsigned device = 0;             // SDL_AudioDeviceID; 0 while closed
    bool tried = false;              // an open was made since the last close
    QString why;
    QString driverName;
};

} // namespace platform::sdl
