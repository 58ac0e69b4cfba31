/*
 * Renders a shared PCM clip into the output's buffers, looping it or following one play with
 * silence. It counts that silence across calls, so finished() turns true only once a full tail has
 * been rendered. rewind() resets both counters.
 */
#include "platform/sound/Voice.h"

#include "platform/sound/PcmClip.h"

#include <algorithm>

namespace platform::sound {

// tailSamples counts interleaved samples: a 48000 Hz stereo clip gives 48000 * 2 * 500 / 1000 =
// 48000.
Voice::Voice(std::shared_ptr<const PcmClip> clip, bool loop)
    : sound(std::move(clip)), looping(loop),
      tailSamples(std::size_t(sound->rate()) * std::size_t(sound->channels()) * tailMs / 1000) {}

void Voice::render(qint16* out, std::size_t count) noexcept {
    const std::vector<qint16>& pcm = sound->samples();
    std::size_t at = position.load(std::memory_order_relaxed);
    while (count > 0) {
        if (at >= pcm.size()) {
            // An empty looping clip falls through to silence, where it would otherwise wrap to 0
            // and spin for ever.
            if (looping && !pcm.empty()) {
                at = 0;
                continue;
            }
            std::fill_n(out, count, qint16(0));
            // The silence adds up over many pulls, since one call usually renders less than the
            // tail.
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

} // namespace platform::sound
