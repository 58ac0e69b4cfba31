#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::sound {

class Voice;

// An output for one play, and the seam where tests put a fake in place of the
// sound server. Its functions are called on the user-interface thread; the
// voice is pulled on a thread of the output's own.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens an output that pulls `voice` until close(), and starts it. False
    // when no output can be had now; then nothing is left open and failure()
    // says why.
    virtual bool open(Voice& voice) = 0;

    // Begins to open an output for `voice` without starting it and returns at
    // once, so that a start a few seconds later costs next to nothing. An
    // output that cannot open ahead opens at start().
    virtual void openPaused(Voice& voice) = 0;

    // Has the output opened by openPaused() start by itself so that its first
    // sample reaches the sound server at the wall-clock moment `dueMs` (ms
    // since the epoch), or as soon as it is open if that is later. Returns at once.
    virtual void startAt(qint64 dueMs) = 0;

    // Starts the output opened by openPaused() now, unless it has started
    // already, waiting for it to open if it has not yet. Returns as open()
    // does; on false nothing is left open.
    virtual bool start() = 0;

    // The open output is started and still plays. An output whose sound
    // server went away, or lost its device, reports this false.
    virtual bool running() const = 0;

    // Closes whatever is open or opening; the voice is not pulled any more once this returns.
    virtual void close() = 0;

    // Why the last open() or start() failed, for the log.
    virtual QString failure() const = 0;

    // What the open output goes through, for the log ("pulseaudio", "alsa").
    virtual QString name() const = 0;
};

} // namespace platform::sound
