/*
 * Gives decoded clips their length and builds synthetic sine tones as mono clips at half of full
 * scale.
 */
#include "platform/sound/PcmClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sound {

PcmClip::PcmClip(int rate, int channels, std::vector<qint16> samples)
    : sampleRate(rate), channelCount(channels), pcm(std::move(samples)) {}

qint64 PcmClip::durationMs() const {
    // Interleaved samples hold one value per channel per frame, and integer division drops any
    // partial frame or millisecond.
    const qint64 frames = qint64(pcm.size()) / channelCount;
    return frames * 1000 / sampleRate;
}

std::shared_ptr<const PcmClip> toneClip(int hz, int ms, int rate) {
    // For 200 ms at 22050 Hz this is 4410 samples, with a 110-sample fade at each end.
    const int count = std::max(1, rate * ms / 1000);
    const int fade = std::min(count / 2, rate / 200); // 5 ms
    std::vector<qint16> samples(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        double gain = 0.5;
        if (fade > 0)
            gain *= std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        samples[std::size_t(i)] = qint16(std::lround(gain * 32767.0 * std::sin(phase)));
    }
    return std::make_shared<const PcmClip>(rate, 1, std::move(samples));
}

} // namespace platform::sound
