#include "platform/sound/SoundOutput.h"

#include "core/Errors.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Voice.h"
#include "platform/sound/WavFile.h"

#include <QFile>
#include <QtDebug>

namespace platform {

using sound::PcmClip;
using sound::Voice;

namespace {

const QString alertResource = QStringLiteral(":/sounds/Alert.wav");

bool sounding(OutputState state) {
    return state == OutputState::Playing || state == OutputState::Muted || state == OutputState::Suspended;
}

} // namespace

SoundOutput::SoundOutput(TimerFactory& timers, std::unique_ptr<sound::AudioDevice> output)
    : device(std::move(output)), pollTimer(timers.createTimer()) {
    // Not a whole second, so the poll keeps its own phase rather than the wall clock's.
    pollTimer->setPeriod(pollMs);
    pollTimer->setRepeating(true);
    pollTimer->setAction([this] { poll(); });
}

SoundOutput::~SoundOutput() {
    stop();
}

std::shared_ptr<const SoundClip> SoundOutput::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    return sound::decodeWav(bytes, path);
}

std::shared_ptr<const PcmClip> SoundOutput::pcm(const std::shared_ptr<const SoundClip>& clip) const {
    if (!clip)
        throw NilObjectError(QStringLiteral("No sound to play"));
    auto decoded = std::dynamic_pointer_cast<const PcmClip>(clip);
    if (!decoded)
        throw UnsupportedFormatError(QStringLiteral("The sound was not loaded by this audio output"));
    return decoded;
}

std::shared_ptr<const PcmClip> SoundOutput::alert() {
    if (!alertClip) {
        try {
            alertClip = std::static_pointer_cast<const PcmClip>(load(alertResource));
        } catch (const TockwellError&) {
            // The alert must sound even from a build whose resources are broken.
            alertClip = sound::toneClip(880, 200);
        }
    }
    return alertClip;
}

void SoundOutput::play(std::shared_ptr<const SoundClip> clip, bool loop) {
    playVoice(std::make_unique<Voice>(pcm(clip), loop));
}

void SoundOutput::beep() {
    playVoice(std::make_unique<Voice>(alert(), false));
}

void SoundOutput::playVoice(std::unique_ptr<Voice> next) {
    stop();
    voice = std::move(next);
    pollsSinceAttempt = 0;
    pollsWithoutDevice = 0;
    openDevice();
    afterStart();
}

PreparedPlay SoundOutput::prepare(std::shared_ptr<const SoundClip> clip, bool loop) {
    if (voice)
        return {};
    auto next = clip ? std::make_unique<Voice>(pcm(clip), loop) : std::make_unique<Voice>(alert(), false);
    dropCue();
    cue.emplace();
    cue->handle = PreparedPlay(++lastHandle);
    cue->voice = std::move(next);
    device->openPaused(*cue->voice);
    deviceHeld = true;
    updatePollTimer();
    return cue->handle;
}

void SoundOutput::startAt(PreparedPlay prepared, qint64 dueMs) {
    if (!holds(prepared) || cue->started)
        return;
    cue->started = true;
    device->startAt(dueMs);
}

bool SoundOutput::play(PreparedPlay prepared) {
    if (!holds(prepared))
        return false;
    pollsSinceAttempt = 0;
    pollsWithoutDevice = 0;
    voice = std::move(cue->voice);
    cue.reset();
    if (device->state() == OutputState::NoOutput) {
        // The early open failed (no server then, or it went away since): the
        // play opens afresh, as it would without a preparation, and so finds
        // a server that has come up meanwhile.
        closeDevice();
        voice->rewind();
        openDevice();
    } else {
        device->start();
    }
    afterStart();
    return true;
}

void SoundOutput::cancel(PreparedPlay prepared) {
    if (holds(prepared))
        dropCue();
}

void SoundOutput::stop() {
    dropCue();
    closeDevice();
    voice.reset();
    reported = OutputState::Opening;
    updatePollTimer();
}

// An outcome known already (no library, no card, a prepared output that
// plays) is what the caller learns; the poll tells the rest.
void SoundOutput::afterStart() {
    reported = device->state();
    note(reported);
    if (reported == OutputState::NoOutput)
        closeDevice();
    updatePollTimer();
}

void SoundOutput::updatePollTimer() {
    const bool wanted = voice != nullptr || cue.has_value();
    if (wanted != pollTimer->enabled())
        pollTimer->setEnabled(wanted);
}

void SoundOutput::dropCue() {
    if (!cue)
        return;
    // The output goes before the voice it pulls.
    closeDevice();
    cue.reset();
    updatePollTimer();
}

// A prepared output that died before its moment (its server restarted, or
// never answered) would leave the ring to open afresh on the moment itself,
// a second or more late: it is opened again, paused, while there is time.
void SoundOutput::watchCue() {
    if (cue->started || device->state() != OutputState::NoOutput)
        return;
    closeDevice();
    cue->voice->rewind();
    device->openPaused(*cue->voice);
    deviceHeld = true;
}

void SoundOutput::poll() {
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

void SoundOutput::openDevice() {
    device->open(*voice);
    deviceHeld = true;
}

void SoundOutput::closeDevice() {
    if (deviceHeld)
        device->close();
    deviceHeld = false;
}

void SoundOutput::note(OutputState state) {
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

} // namespace platform
