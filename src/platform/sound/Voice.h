#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform::sound {

class PcmClip;

// One play of a clip as the output's audio thread pulls it. render() runs on
// that thread and touches only the immutable clip and the atomics here;
// rewind() is for the user-interface thread while no output pulls.
class Voice {
public:
    // Silence rendered after the end of a single play before it counts as
    // finished. The output fills ahead of what is heard, and closing it drops
    // what it filled: ending on the last sample handed over cut the last 20 to
    // 30 ms off the 0.2 s alert. Half a second is more than any output here
    // holds ahead.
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

} // namespace platform::sound
