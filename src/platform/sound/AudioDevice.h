#pragma once

#include "platform/Audio.h"

#include <QString>
#include <QtGlobal>

namespace platform::sound {

class Voice;

// An output for one play, and the seam where tests put a fake in place of the
// sound server. Its functions are called on the user-interface thread and
// none of them waits for the sound server: a server that accepts a
// connection and never answers must not hold up the ring's dialog, nor
// freeze the program while it retries. The voice is pulled on a thread of the
// output's own.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Begins to open an output that pulls `voice` until close(), started as
    // soon as it is open, and returns at once; state() tells how it went.
    virtual void open(Voice& voice) = 0;

    // Begins to open an output for `voice` without starting it and returns at
    // once, so that a start a few seconds later costs next to nothing. An
    // output that cannot open ahead opens at start().
    virtual void openPaused(Voice& voice) = 0;

    // Has the output opened by openPaused() start by itself so that its first
    // sample reaches the sound server at the wall-clock moment `dueMs` (ms
    // since the epoch), or as soon as it is open if that is later. Returns at once.
    virtual void startAt(qint64 dueMs) = 0;

    // Has the output opened by openPaused() start now, or as soon as it is
    // open, unless it has started already. Returns at once.
    virtual void start() = 0;

    // Where the output opened last stands: Opening until it is known;
    // NoOutput when it could not be opened or was lost since (its sound
    // server went away, or its device did), and then failure() says why;
    // otherwise Playing, or Muted or Suspended when the device it plays on is.
    // Opening also while nothing is open.
    virtual OutputState state() = 0;

    // Closes whatever is open or opening; the voice is not pulled any more once this returns.
    virtual void close() = 0;

    // Why the last output failed, for the log.
    virtual QString failure() const = 0;

    // What the open output goes through, for the log ("pulseaudio", "alsa").
    virtual QString name() const = 0;
};

} // namespace platform::sound
