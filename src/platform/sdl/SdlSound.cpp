/*
 * Turns WAV bytes into clips of native-endian signed 16-bit samples, builds faded sine tones, and
 * renders a clip through Voice. Clips are immutable and shared; a Voice adds its play position and
 * the silence rendered past the clip's end, kept in atomics because render runs on SDL's audio
 * thread and rewind on the caller's.
 */
#include "platform/sdl/SdlSound.h"

#include "core/Errors.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace platform::sdl {

PcmClip::PcmClip(int rate, int channels, std::vector<qint16> samples)
    : sampleRate(rate), channelCount(channels), pcm(std::move(samples)) {}

// Counts whole frames, truncating: 44100 stereo samples at 22050 Hz are 22050 frames, so 1000 ms.
qint64 PcmClip::durationMs() const {
    const qint64 frames = qint64(pcm.size()) / channelCount;
    return frames * 1000 / sampleRate;
}

namespace {

// SDL hands out buffers that must go back through its own allocator.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

// Owns the conversion buffer from SDL_malloc, so a throw after it still frees it.
struct SdlBuffer {
    Uint8* data = nullptr;
    ~SdlBuffer() { SDL_free(data); }
};

UnsupportedFormatError notPlayable(const QString& name, const QString& why) {
    return UnsupportedFormatError(QStringLiteral("%1 is not a sound that can be played: %2").arg(name, why));
}

} // namespace

// Reads the bytes in place without a copy; each failure throws UnsupportedFormatError carrying
// SDL's reason.
std::shared_ptr<const PcmClip> decodeWav(const QByteArray& bytes, const QString& name) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    if (stream == nullptr)
        throw notPlayable(name, QString::fromUtf8(SDL_GetError()));

    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 length = 0;
    // With freesrc set to 1, SDL closes the stream itself.
    if (SDL_LoadWAV_RW(stream, 1, &spec, &wav.data, &length) == nullptr)
        throw notPlayable(name, QString::fromUtf8(SDL_GetError()));

    // Mono and stereo are kept as they are; more channels are mixed down to
    // stereo, which every device takes.
    const int channels = std::min<int>(spec.channels, 2);
    SDL_AudioCVT cvt{};
    // The rate is kept; needed is 0 when the data already has this format and channel count, and
    // the loaded buffer is then used as it is.
    const int needed =
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(channels), spec.freq);
    if (needed < 0)
        throw notPlayable(name, QString::fromUtf8(SDL_GetError()));

    const Uint8* converted = wav.data;
    std::size_t convertedBytes = length;
    SdlBuffer work;
    if (needed > 0) {
        cvt.len = int(length);
        // SDL converts in place and needs len_mult times the input; for instance 1000 bytes of
        // 8-bit mono become 2000, which len_cvt then reports.
        work.data = static_cast<Uint8*>(SDL_malloc(std::size_t(length) * std::size_t(cvt.len_mult)));
        if (work.data == nullptr)
            throw std::bad_alloc();
        std::memcpy(work.data, wav.data, length);
        cvt.buf = work.data;
        if (SDL_ConvertAudio(&cvt) != 0)
            throw notPlayable(name, QString::fromUtf8(SDL_GetError()));
        converted = work.data;
        convertedBytes = std::size_t(cvt.len_cvt);
    }

    std::size_t count = convertedBytes / sizeof(qint16);
    // Drops a partial frame: 7 stereo samples become 6, so a looping voice wraps on a frame.
    count -= count % std::size_t(channels);
    if (count == 0)
        throw notPlayable(name, QStringLiteral("it holds no samples"));
    std::vector<qint16> samples(count);
    std::memcpy(samples.data(), converted, count * sizeof(qint16));
    return std::make_shared<const PcmClip>(spec.freq, channels, std::move(samples));
}

std::shared_ptr<const PcmClip> toneClip(int hz, int ms, int rate) {
    // At rate 22050, toneClip(880, 200) gives 4410 samples and a fade of min(2205, 110) = 110
    // samples at each end.
    const int count = std::max(1, rate * ms / 1000);
    const int fade = std::min(count / 2, rate / 200); // 5 ms
    std::vector<qint16> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        double gain = 0.5;
        // Gain rises from 0 to 0.5 over the first fade samples and falls back over the last, so
        // the tone starts and ends without a click.
        if (fade > 0)
            gain *= std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        samples[std::size_t(i)] = qint16(std::lround(gain * 32767.0 * std::sin(phase)));
    }
    return std::make_shared<const PcmClip>(rate, 1, std::move(samples));
}

Voice::Voice(std::shared_ptr<const PcmClip> clip, bool loop)
    : sound(std::move(clip)), looping(loop),
      tailSamples(std::size_t(sound->rate()) * std::size_t(sound->channels()) * tailMs / 1000) {}

// Copies from the saved position until the buffer is full, wrapping when looping; a single play
// pads with zeros and raises done only once tailSamples of silence have gone out.
void Voice::render(qint16* out, std::size_t count) noexcept {
    const std::vector<qint16>& pcm = sound->samples();
    std::size_t at = position.load(std::memory_order_relaxed);
    while (count > 0) {
        if (at >= pcm.size()) {
            // The empty check keeps a looping empty clip from wrapping forever.
            if (looping && !pcm.empty()) {
                at = 0;
                continue;
            }
            std::fill_n(out, count, qint16(0));
            const std::size_t silence = silenceAfterEnd.load(std::memory_order_relaxed) + count;
            silenceAfterEnd.store(silence, std::memory_order_relaxed);
            if (silence >= tailSamples)
                done.store(true, std::memory_order_release);
            break;
        }
        const std::size_t n = std::min(count, pcm.size() - at);
        std::copy_n(pcm.data() + at, n, out);
        out += n;
        count -= n;
        at += n;
    }
    position.store(at, std::memory_order_relaxed);
}

void Voice::rewind() {
    position.store(0, std::memory_order_relaxed);
    silenceAfterEnd.store(0, std::memory_order_relaxed);
    done.store(false, std::memory_order_release);
}

} // namespace platform::sdl
