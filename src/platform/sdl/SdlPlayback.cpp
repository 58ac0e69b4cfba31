#include "platform/sdl/SdlPlayback.h"

#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlSound.h"

namespace platform::sdl {

Playback::Playback(TimerFactory& timers, std::unique_ptr<AudioDevice> output)
    : device(std::move(output)), pollTimer(timers.createTimer()) {
    // Not a whole second, so the poll keeps its own phase rather than the wall clock's.
    pollTimer->setPeriod(pollMs);
    pollTimer->setRepeating(true);
    pollTimer->setAction([this] { poll(); });
}

Playback::~Playback() {
    stop();
}

bool Playback::play(std::shared_ptr<const PcmClip> clip, bool loop) {
    stop();
    voice = std::make_unique<Voice>(std::move(clip), loop);
    pollsSinceAttempt = 0;
    pollsWithoutDevice = 0;
    openDevice();
    reportedOpen = deviceOpen;
    pollTimer->setEnabled(true);
    return deviceOpen;
}

void Playback::stop() {
    pollTimer->setEnabled(false);
    closeDevice();
    voice.reset();
    reportedOpen = false;
}

bool Playback::outputOpen() const {
    return deviceOpen && device->running();
}

void Playback::poll() {
    if (!voice)
        return;
    if (deviceOpen && !device->running()) {
        closeDevice();
        pollsSinceAttempt = 0;
    } else if (deviceOpen && !voice->loops() && voice->finished()) {
        // The end of a single play is not an output change: the play is over.
        stop();
        return;
    }
    if (!deviceOpen) {
        if (!voice->loops() && ++pollsWithoutDevice >= singlePlayPatiencePolls) {
            stop();
            return;
        }
        if (++pollsSinceAttempt >= retryPolls) {
            pollsSinceAttempt = 0;
            voice->rewind();
            openDevice();
        }
    }
    if (deviceOpen != reportedOpen) {
        reportedOpen = deviceOpen;
        // Last, and from a copy: the callback may stop or replace the play, or itself.
        if (auto callback = outputChanged)
            callback(reportedOpen);
    }
}

bool Playback::openDevice() {
    deviceOpen = device->open(*voice);
    if (deviceOpen)
        pollsWithoutDevice = 0;
    return deviceOpen;
}

void Playback::closeDevice() {
    if (deviceOpen)
        device->close();
    deviceOpen = false;
}

} // namespace platform::sdl
