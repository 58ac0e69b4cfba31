#include "platform/sound/SoundOutput.h"

#include "core/Errors.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Playback.h"
#include "platform/sound/WavFile.h"

#include <QFile>

namespace platform {

namespace {
const QString alertResource = QStringLiteral(":/sounds/Alert.wav");
}

SoundOutput::SoundOutput(TimerFactory& timers, const Clock& clock, std::unique_ptr<sound::AudioDevice> device)
    : playback(std::make_unique<sound::Playback>(timers, clock, std::move(device))) {}

SoundOutput::~SoundOutput() = default;

std::shared_ptr<const SoundClip> SoundOutput::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    return sound::decodeWav(bytes, path);
}

std::shared_ptr<const sound::PcmClip> SoundOutput::pcm(const std::shared_ptr<const SoundClip>& clip) const {
    if (!clip)
        throw NilObjectError(QStringLiteral("No sound to play"));
    auto decoded = std::dynamic_pointer_cast<const sound::PcmClip>(clip);
    if (!decoded)
        throw UnsupportedFormatError(QStringLiteral("The sound was not loaded by this audio output"));
    return decoded;
}

std::shared_ptr<const sound::PcmClip> SoundOutput::alert() {
    if (!alertClip) {
        try {
            alertClip = std::static_pointer_cast<const sound::PcmClip>(load(alertResource));
        } catch (const TockwellError&) {
            // The alert must sound even from a build whose resources are broken.
            alertClip = sound::toneClip(880, 200);
        }
    }
    return alertClip;
}

void SoundOutput::play(std::shared_ptr<const SoundClip> clip, bool loop) {
    playback->play(pcm(clip), loop);
}

void SoundOutput::beep() {
    playback->play(alert(), false);
}

void SoundOutput::prepare(PlayCue cue) {
    if (cue.clip)
        playback->prepare(pcm(cue.clip), cue.loop, cue.dueMs, std::move(cue.stillDue));
    else
        playback->prepare(alert(), false, cue.dueMs, std::move(cue.stillDue));
}

void SoundOutput::cancelPreparation() {
    playback->cancelPreparation();
}

void SoundOutput::stop() {
    playback->stop();
}

bool SoundOutput::isPlaying() const {
    return playback->isPlaying();
}

OutputState SoundOutput::outputState() const {
    return playback->outputState();
}

void SoundOutput::setOutputChanged(std::function<void(OutputState)> callback) {
    playback->setOutputChanged(std::move(callback));
}

bool SoundOutput::prepared() const {
    return playback->prepared();
}

} // namespace platform
