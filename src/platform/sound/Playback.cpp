#include "platform/sound/Playback.h"

#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Voice.h"

#include <QtDebug>

#include <algorithm>

namespace platform::sound {

Playback::Playback(TimerFactory& timers, const Clock& clock, std::unique_ptr<AudioDevice> output)
    : device(std::move(output)), clock(clock), pollTimer(timers.createTimer()), cueTimer(timers.createTimer()) {
    // Not a whole second, so the poll keeps its own phase rather than the wall clock's.
    pollTimer->setPeriod(pollMs);
    pollTimer->setRepeating(true);
    pollTimer->setAction([this] { poll(); });
    cueTimer->setRepeating(false);
    cueTimer->setAction([this] { cueTimeUp(); });
}

Playback::~Playback() {
    stop();
}

bool Playback::play(std::shared_ptr<const PcmClip> clip, bool loop) {
    pollsSinceAttempt = 0;
    pollsWithoutDevice = 0;
    if (cue && cue->clip == clip && cue->loop == loop) {
        // The prepared play, most likely started on its moment already: take it over.
        cueTimer->setEnabled(false);
        voice = std::move(cue->voice);
        cue.reset();
        deviceOpen = device->start();
        deviceHeld = deviceOpen;
        if (deviceOpen) {
            noteAttempt(true);
        } else {
            // The early open failed (no server then, or it went away since):
            // the ring opens afresh, as it would without a preparation, and
            // so finds a server that has come up meanwhile.
            voice->rewind();
            openDevice();
        }
    } else {
        stop();
        voice = std::make_unique<Voice>(std::move(clip), loop);
        openDevice();
    }
    reportedOpen = deviceOpen;
    pollTimer->setEnabled(true);
    return deviceOpen;
}

void Playback::prepare(std::shared_ptr<const PcmClip> clip, bool loop, qint64 dueMs, std::function<bool()> confirm) {
    if (voice || !clip)
        return;
    if (cue && cue->clip == clip && cue->loop == loop && cue->dueMs == dueMs) {
        cue->confirm = std::move(confirm);
        return;
    }
    dropCue();
    cue.emplace();
    cue->clip = clip;
    cue->loop = loop;
    cue->dueMs = dueMs;
    cue->confirm = std::move(confirm);
    cue->voice = std::make_unique<Voice>(std::move(clip), loop);
    device->openPaused(*cue->voice);
    deviceHeld = true;
    cueTimer->setPeriod(std::max<qint64>(0, dueMs - confirmLeadMs - clock.now().toMSecsSinceEpoch()));
    cueTimer->setEnabled(true);
}

void Playback::stop() {
    pollTimer->setEnabled(false);
    dropCue();
    closeDevice();
    voice.reset();
    reportedOpen = false;
}

bool Playback::outputOpen() const {
    return deviceOpen && device->running();
}

void Playback::cueTimeUp() {
    if (!cue)
        return;
    if (cue->started) {
        // Started on its moment, but no play() came for it.
        dropCue();
        return;
    }
    const std::function<bool()> confirm = cue->confirm;
    if (!confirm || !confirm() || !cue) {
        dropCue();
        return;
    }
    cue->started = true;
    device->startAt(cue->dueMs);
    cueTimer->setPeriod(std::max<qint64>(0, cue->dueMs + takeOverMs - clock.now().toMSecsSinceEpoch()));
    cueTimer->setEnabled(true);
}

void Playback::dropCue() {
    if (!cue)
        return;
    cueTimer->setEnabled(false);
    // The output goes before the voice it pulls.
    closeDevice();
    cue.reset();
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

void Playback::openDevice() {
    deviceOpen = device->open(*voice);
    deviceHeld = deviceOpen;
    if (deviceOpen)
        pollsWithoutDevice = 0;
    noteAttempt(deviceOpen);
}

void Playback::closeDevice() {
    if (deviceHeld)
        device->close();
    deviceHeld = false;
    deviceOpen = false;
}

void Playback::noteAttempt(bool opened) {
    if (opened) {
        if (lost)
            qInfo().noquote() << "Sound output is back, through" << device->name();
        lost = false;
    } else {
        if (!lost)
            qWarning().noquote() << "No sound output:" << device->failure();
        lost = true;
    }
}

} // namespace platform::sound
