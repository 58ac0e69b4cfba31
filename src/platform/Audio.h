#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Decoded sound data, immutable once loaded and shared with the output while
// it plays. Only the output that loaded it reads it: to its callers it is a
// handle for play().
class SoundClip {
public:
    virtual ~SoundClip() = default;
};

// A play the caller expects at a known moment, told a few seconds ahead.
struct PlayCue {
    std::shared_ptr<const SoundClip> clip; // null: the alert sound, once
    bool loop = false;
    qint64 dueMs = 0; // the moment: wall clock, ms since the epoch
    // Asked on the user-interface thread just before that moment: whether the
    // play is still coming. Without a yes nothing sounds before the play itself.
    std::function<bool()> stillDue;
};

// Where the output of the play in force stands, as far as it is known.
enum class OutputState {
    Opening,   // not known yet: the output is still being opened
    Playing,   // open, and its device plays
    Muted,     // open, but the device it plays on is muted
    Suspended, // open, but the device it plays on is suspended
    NoOutput,  // none could be opened (no server, no device, no answer), or it was lost
};

// The audio output. A ring must be audible even when the sound server starts
// after the program or restarts between rings, so an implementation connects
// afresh for every play and keeps retrying while a play is in force. No call
// waits for the sound server: opening goes on in the background, and its
// outcome comes through outputState() and the output-changed callback.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Decodes a WAV file (a Qt resource path such as ":/sounds/Alarm.wav" or a
    // file path). Throws IoError when the file cannot be read and
    // UnsupportedFormatError when it is not a sound this output can play.
    virtual std::shared_ptr<const SoundClip> load(const QString& path) = 0;

    // Starts `clip`, looping until stop() or once, replacing whatever plays,
    // and returns at once. The play stays in force while no device can be
    // had, and the output keeps trying to open one.
    virtual void play(std::shared_ptr<const SoundClip> clip, bool loop) = 0;

    // The alert sound, once, through the same output, as play().
    virtual void beep() = 0;

    // Gets ready for the play that `cue` expects a few seconds from now: an
    // output that takes time to open opens now, in silence, and starts the
    // sound on the moment itself when cue.stillDue() confirms it just before.
    // The play() or beep() of the same sound that follows takes that play
    // over; without one the sound stops again soon. Calling it again with the
    // same cue changes nothing; a play in force is left alone.
    virtual void prepare(PlayCue cue) = 0;

    // Drops the preparation that no play has taken over, if any: its stillDue
    // is never asked again and a sound it started on its moment stops. A play
    // in force is left alone. For a caller that goes away before its moment.
    virtual void cancelPreparation() = 0;

    // Ends the play in force, if any, and releases the device.
    virtual void stop() = 0;

    // A play is in force: started and neither stopped nor, for a single play, finished.
    virtual bool isPlaying() const = 0;

    // Where the output of the play in force stands: Opening until the first
    // open has an outcome, then the last outcome known (a retry in progress
    // does not count as one). Opening when no play is in force.
    virtual OutputState outputState() const = 0;

    // Called on the user-interface thread whenever outputState() changes while a play is in force.
    virtual void setOutputChanged(std::function<void(OutputState)> callback) = 0;
};

} // namespace platform
