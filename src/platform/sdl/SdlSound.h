#pragma once

#include "platform/Audio.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform::sdl {

// A decoded sound in the one sample format the output plays: signed 16-bit
// native-endian, interleaved, at the file's own rate and channel count (SDL
// converts to whatever the device wants when it opens).
class PcmClip final : public SoundClip {
public:
    PcmClip(int rate, int channels, std::vector<qint16> samples);

    qint64 durationMs() const override;

    int rate() const { return sampleRate; }
    int channels() const { return channelCount; }
    const std::vector<qint16>& samples() const { return pcm; }

private:
    const int sampleRate;
    const int channelCount;
    const std::vector<qint16> pcm;
};

// Decodes a WAV file's bytes (any encoding SDL reads) into a PcmClip. Throws
// UnsupportedFormatError naming `name` when the bytes are not such a sound or
// hold no samples.
std::shared_ptr<const PcmClip> decodeWav(const QByteArray& bytes, const QString& name);

// A sine tone, mono, faded in and out so it starts and ends without a click.
std::shared_ptr<const PcmClip> toneClip(int hz, int ms, int rate = 22050);

// One play of a clip as the device's audio thread pulls it. render() runs on
// that thread and touches only the immutable clip and the atomics here;
// rewind() is for the user-interface thread while no device pulls.
class Voice {
public:
    // Silence rendered after the end of a single play before it counts as
    // finished. The callback fills ahead of what is heard, and closing the
    // device drops what it filled: ending on the last sample handed over cut
    // the last 20 to 30 ms off the 0.2 s alert here. Half a second covers two
    // whole callback buffers.
    static constexpr int tailMs = 500;

    Voice(std::shared_ptr<const PcmClip> clip, bool loop);

    const PcmClip& clip() const { return *sound; }
    bool loops() const { return looping; }

    // Fills `count` samples: the clip, wrapped around without a gap when
    // looping, then silence.
    void render(qint16* out, std::size_t count) noexcept;

    // A single play has been rendered to its end and its tail of silence.
    bool finished() const { return done.load(std::memory_order_acquire); }

    // Back to the first sample, unfinished.
    void rewind();

private:
    const std::shared_ptr<const PcmClip> sound;
    const bool looping;
    const std::size_t tailSamples;
    std::atomic<std::size_t> position{0};
    std::atomic<std::size_t> silenceAfterEnd{0};
    std::atomic<bool> done{false};
};

} // namespace platform::sdl
