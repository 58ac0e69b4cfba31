/*
 * Plays sounds through an SDL Playback, which owns the device and the poll timer, all held in
 * State so that SDL types stay out of the header. load decodes a WAV file into a PCM clip, and
 * play takes only clips of that kind. beep plays a stock alert, loaded from the resources at the
 * first beep and kept for every later one.
 */
#include "platform/sdl/SdlAudioOutput.h"

#include "core/Errors.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPlayback.h"
#include "platform/sdl/SdlSound.h"

#include <QFile>

namespace platform {

namespace {
const QString alertResource = QStringLiteral(":/sounds/Alert.wav");
}

struct SdlAudioOutput::State {
    explicit State(TimerFactory& timers) : playback(timers, std::make_unique<sdl::SdlDevice>()) {}

    sdl::Playback playback;
    std::shared_ptr<const sdl::PcmClip> alert; // read at the first beep
};

SdlAudioOutput::SdlAudioOutput(TimerFactory& timers) : state(std::make_unique<State>(timers)) {}

SdlAudioOutput::~SdlAudioOutput() = default;

// Reads the whole file first; an open or read error becomes an IoError naming the path, and bytes
// that do not decode throw from decodeWav.
std::shared_ptr<const SoundClip> SdlAudioOutput::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot read the sound file %1: %2").arg(path, file.errorString()));
    return sdl::decodeWav(bytes, path);
}

bool SdlAudioOutput::play(std::shared_ptr<const SoundClip> clip, bool loop) {
    if (!clip)
        throw NilObjectError(QStringLiteral("No sound to play"));
    // A clip of any other SoundClip type is refused, not played.
    auto pcm = std::dynamic_pointer_cast<const sdl::PcmClip>(clip);
    if (!pcm)
        throw UnsupportedFormatError(QStringLiteral("The sound was not loaded by this audio output"));
    return state->playback.play(std::move(pcm), loop);
}

bool SdlAudioOutput::beep() {
    if (!state->alert) {
        try {
            // The cast holds because load always returns a PcmClip; if loading throws, a generated
            // 880 Hz, 200 ms tone is kept in its place.
            state->alert = std::static_pointer_cast<const sdl::PcmClip>(load(alertResource));
        } catch (const TockwellError&) {
            // The alert must sound even from a build whose resources are broken.
            state->alert = sdl::toneClip(880, 200);
        }
    }
    return state->playback.play(state->alert, false);
}

void SdlAudioOutput::stop() {
    state->playback.stop();
}

bool SdlAudioOutput::isPlaying() const {
    return state->playback.isPlaying();
}

bool SdlAudioOutput::outputOpen() const {
    return state->playback.outputOpen();
}

void SdlAudioOutput::setOutputChanged(std::function<void(bool open)> callback) {
    state->playback.setOutputChanged(std::move(callback));
}

} // namespace platform
