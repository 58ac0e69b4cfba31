#pragma once

#include "platform/sound/AudioDevice.h"

#include <memory>

namespace platform::pulse {

struct PulseLibrary;

// An output on the PulseAudio server (or PipeWire's PulseAudio service),
// through libpulse's threaded main loop: a connection and a playback stream
// of its own for each open, so a server that came up or restarted since the
// last play is found. A server without any output device makes the stream
// fail, which is reported, never a crash; a stream or connection that fails
// later makes running() false.
//
// A paused open makes a corked stream that already holds the first 0.2 s of
// the sound. Starting it is one small message to the server, which then
// plays it at once: it re-renders what its output has mixed ahead. startAt()
// sends that message on the moment itself, timed on the main loop's own
// thread to the microsecond, so the sound does not wait for the
// user-interface thread.
//
// Nothing here waits for the server: a connection that has not become a
// playing stream within answerMs fails on the main loop's own clock, so a
// server that accepts and never answers costs the user-interface thread
// nothing. Once the stream is there, the sink it plays on is watched for
// being muted or suspended, which the state reports: the ring then says it
// is not heard. The sink itself is left as the user set it: an alarm clock
// that unmutes the desktop would leave it so after a crash.
class PulseDevice final : public sound::AudioDevice {
public:
    // A server that has not given a stream by then is taken as unusable.
    static constexpr int answerMs = 500;
    // What the server is given ahead of what is heard. Latency does not
    // matter for an alarm once it sounds; a buffer that runs dry on a busy
    // desktop does. It must stay below the voice's tail of silence.
    static constexpr int bufferMs = 200;

    PulseDevice();
    ~PulseDevice() override;

    void open(sound::Voice& voice) override;
    void openPaused(sound::Voice& voice) override;
    void startAt(qint64 dueMs) override;
    void start() override;
    OutputState state() override;
    void close() override;
    QString failure() const override { return why; }
    QString name() const override { return QStringLiteral("pulseaudio"); }

    // The last open failed because no server could be reached at all (or
    // libpulse is not installed): the sound card may be tried another way.
    bool serverAbsent() const { return absent; }

private:
    struct Session;
    void begin(sound::Voice& voice, bool startNow);

    std::unique_ptr<Session> session;
    QString why;
    bool absent = false;
    bool failedAtOnce = false; // no session could be begun: libpulse is missing
};

} // namespace platform::pulse
