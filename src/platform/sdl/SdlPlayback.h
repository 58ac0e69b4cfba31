#pragma once

#include "platform/Timer.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform::sdl {

class AudioDevice;
class PcmClip;
class Voice;

// The play in force and the device it sounds through. While a play is in
// force a poll watches the device: a device that fails or stops (its sound
// server went away) is closed and a new one is tried every retry interval, and
// a single play that has finished is ended.
//
// After a device is lost the play begins again from the start of its clip on
// the next device. SDL keeps pulling sound from a lost device in silence, so
// "where it was" would be wherever the silent pulls had got to.
class Playback {
public:
    static constexpr qint64 pollMs = 250;
    // Opening a device costs a few milliseconds, or one or two when there is
    // no server, so trying every 1.5 s finds a returning server soon enough.
    static constexpr int retryPolls = 6;
    // A single play that has had no device this long is given up: the alert
    // sounding minutes later, when a server turns up, would be worse than none.
    static constexpr int singlePlayPatiencePolls = 40;

    Playback(TimerFactory& timers, std::unique_ptr<AudioDevice> device);
    ~Playback();

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    bool play(std::shared_ptr<const PcmClip> clip, bool loop);
    void stop();
    bool isPlaying() const { return voice != nullptr; }
    bool outputOpen() const;
    void setOutputChanged(std::function<void(bool open)> callback) { outputChanged = std::move(callback); }

private:
    void poll();
    bool openDevice();
    void closeDevice();

    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<Timer> pollTimer;
    std::unique_ptr<Voice> voice; // the play in force; pulled by the device while open
    bool deviceOpen = false;
    bool reportedOpen = false; // what the caller last learnt, from play() or the callback
    int pollsSinceAttempt = 0;
    int pollsWithoutDevice = 0;
    std::function<void(bool open)> outputChanged;
};

} // namespace platform::sdl
