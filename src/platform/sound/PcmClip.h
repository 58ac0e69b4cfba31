#pragma once

#include "platform/Audio.h"

#include <memory>
#include <vector>

namespace platform::sound {

// A decoded sound in the one sample format the outputs play: signed 16-bit
// native-endian, interleaved, mono or stereo, at the file's own rate (the
// sound server or the device converts to whatever the hardware wants).
class PcmClip final : public SoundClip {
public:
    PcmClip(int rate, int channels, std::vector<qint16> samples);

    qint64 durationMs() const;

    int rate() const { return sampleRate; }
    int channels() const { return channelCount; }
    const std::vector<qint16>& samples() const { return pcm; }

private:
    const int sampleRate;
    const int channelCount;
    const std::vector<qint16> pcm;
};

// A sine tone, mono, faded in and out so it starts and ends without a click.
std::shared_ptr<const PcmClip> toneClip(int hz, int ms, int rate = 22050);

} // namespace platform::sound
