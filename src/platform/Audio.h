#pragma once

#include <QString>
#include <QtGlobal>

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

// Names one prepared play. Each prepare() hands out a new one; a play that is
// dropped, replaced or taken over is named by none any more, so a stale
// handle does nothing. The default names none.
class PreparedPlay {
public:
    PreparedPlay() = default;
    explicit PreparedPlay(quint64 id) : id(id) {}
    explicit operator bool() const { return id != 0; }
    friend bool operator==(PreparedPlay, PreparedPlay) = default;

private:
    quint64 id = 0;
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
//
// The output plays what it is handed and decides nothing about alarms: a
// prepared play starts when its caller says so and ends when its caller
// cancels it, stops the output, or plays something else.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Decodes a WAV file (a Qt resource path such as ":/sounds/Alarm.wav" or a
    // file path). Throws IoError when the file cannot be read and
    // UnsupportedFormatError when it is not a sound this output can play.
    virtual std::shared_ptr<const SoundClip> load(const QString& path) = 0;

    // Starts `clip`, looping until stop() or once, replacing whatever plays or
    // is prepared, and returns at once. The play stays in force while no
    // device can be had, and the output keeps trying to open one.
    virtual void play(std::shared_ptr<const SoundClip> clip, bool loop) = 0;

    // The alert sound, once, through the same output, as play().
    virtual void beep() = 0;

    // Opens an output for `clip` (null: the alert sound, once) now, in
    // silence, so that a start a few seconds later costs next to nothing, and
    // returns the handle of that play. It replaces an earlier preparation. A
    // play in force is left alone, and then the handle names none.
    virtual PreparedPlay prepare(std::shared_ptr<const SoundClip> clip, bool loop) = 0;

    // Has the prepared play start by itself so that its first sample reaches
    // the sound server at the wall-clock moment `dueMs` (ms since the epoch),
    // or as soon as its output is open if that is later. Returns at once.
    virtual void startAt(PreparedPlay prepared, qint64 dueMs) = 0;

    // Makes the prepared play the play in force, starting it now unless it
    // has started already, as play() would. False, and nothing changes, when
    // the handle names no preparation any more: the caller plays afresh.
    virtual bool play(PreparedPlay prepared) = 0;

    // Drops the prepared play, started or not, if the handle still names it;
    // a play in force is left alone.
    virtual void cancel(PreparedPlay prepared) = 0;

    // Ends the play in force and any preparation, and releases the device.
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
