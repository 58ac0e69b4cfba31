#include "platform/sound/Playback.h"

#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Voice.h"

#include <QtDebug>

#include <algorithm>

namespace platform::sound {

namespace {
bool sounding(OutputState state) {
    return state == OutputState::Playing || state == OutputState::Muted || state == OutputState::Suspended;
}
} // namespace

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

void Playback::play(std::shared_ptr<const PcmClip> clip, bool loop) {
    pollsSinceAttempt = 0;
    pollsWithoutDevice = 0;
    if (cue && cue->clip == clip && cue->loop == loop) {
        // The prepared play, most likely started on its moment already: take it over.
        cueTimer->setEnabled(false);
        voice = std::move(cue->voice);
        cue.reset();
        if (device->state() == OutputState::NoOutput) {
            // The early open failed (no server then, or it went away since):
            // the ring opens afresh, as it would without a preparation, and
            // so finds a server that has come up meanwhile.
            closeDevice();
            voice->rewind();
            openDevice();
        } else {
            device->start();
        }
    } else {
        stop();
        voice = std::make_unique<Voice>(std::move(clip), loop);
        openDevice();
    }
    // An outcome known already (no library, no card, a prepared output that
    // plays) is what the caller learns; the poll tells the rest.
    reported = device->state();
    note(reported);
    if (reported == OutputState::NoOutput)
        closeDevice();
    updatePollTimer();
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
    updatePollTimer();
}

void Playback::stop() {
    dropCue();
    closeDevice();
    voice.reset();
    reported = OutputState::Opening;
    updatePollTimer();
}

void Playback::updatePollTimer() {
    const bool wanted = voice != nullptr || cue.has_value();
    if (wanted != pollTimer->enabled())
        pollTimer->setEnabled(wanted);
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
    updatePollTimer();
}

// A prepared output that died before its moment (its server restarted, or
// never answered) would leave the ring to open afresh on the moment itself,
// a second or more late: it is opened again, paused, while there is time.
void Playback::watchCue() {
    if (cue->started || device->state() != OutputState::NoOutput)
        return;
    closeDevice();
    cue->voice->rewind();
    device->openPaused(*cue->voice);
    deviceHeld = true;
}

void Playback::poll() {
    if (!voice) {
        if (cue)
            watchCue();
        return;
    }
    OutputState state = deviceHeld ? device->state() : OutputState::NoOutput;
    if (deviceHeld && state == OutputState::NoOutput) {
        // An output that played and died says little ("Entity killed"): the
        // retry's outcome tells the log why there is no sound.
        if (!sounding(reported))
            note(state);
        closeDevice();
        pollsSinceAttempt = 0;
    } else if (sounding(state) && !voice->loops() && voice->finished()) {
        // The end of a single play is not an output change: the play is over.
        stop();
        return;
    }
    if (sounding(state)) {
        note(state);
        pollsWithoutDevice = 0;
    }
    if (!deviceHeld) {
        if (!voice->loops() && ++pollsWithoutDevice >= singlePlayPatiencePolls) {
            stop();
            return;
        }
        if (++pollsSinceAttempt >= retryPolls) {
            pollsSinceAttempt = 0;
            voice->rewind();
            openDevice();
            state = device->state();
            note(state);
            // Failed at once (no library, no card): tried again later.
            if (state == OutputState::NoOutput)
                closeDevice();
        }
    }
    // A retry still under way changes nothing the caller knows.
    if (state == OutputState::Opening)
        return;
    if (state != reported) {
        reported = state;
        // Last, and from a copy: the callback may stop or replace the play, or itself.
        if (auto callback = outputChanged)
            callback(reported);
    }
}

void Playback::openDevice() {
    device->open(*voice);
    deviceHeld = true;
}

void Playback::closeDevice() {
    if (deviceHeld)
        device->close();
    deviceHeld = false;
}

void Playback::note(OutputState state) {
    if (state == logged || state == OutputState::Opening)
        return;
    logged = state;
    switch (state) {
    case OutputState::Playing:
        qInfo().noquote() << "Sound output is back, through" << device->name();
        break;
    case OutputState::Muted:
        qWarning().noquote() << "Sound output is muted: the ring is not heard";
        break;
    case OutputState::Suspended:
        qWarning().noquote() << "Sound output is suspended: the ring is not heard";
        break;
    case OutputState::NoOutput:
        qWarning().noquote() << "No sound output:" << device->failure();
        break;
    case OutputState::Opening:
        break;
    }
}

} // namespace platform::sound
