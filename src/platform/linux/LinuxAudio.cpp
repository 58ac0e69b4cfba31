// The way to the sound card on Linux: the sound server, else the card itself.
#include "platform/OsSpecific.h"
#include "platform/sound/pulse/PulseDevice.h"
#include "platform/sound/sdl/SdlDevice.h"

#include <dlfcn.h>

namespace platform {

namespace {

void ignoreAlsaComplaint(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own complaints about a device it cannot open to standard
// error: eight lines for each failed open, so some 1,600 for a ring of five
// minutes without any output. SDL loads ALSA by the same name when it tries
// it, so this is the library it will use; it stays loaded.
void silenceAlsaComplaints() {
    static bool silenced = false;
    if (silenced)
        return;
    silenced = true;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaComplaint);
}

// The PulseAudio server (or PipeWire's PulseAudio service) where one can be
// reached; where none can, the sound card through SDL's ALSA driver and no
// other: SDL 2.26's own PulseAudio driver crashes when the server loses its
// last output device while a device is open (a thread of SDL's copies the
// server's default sink name without looking, and there is none).
//
// The server is opened in the background; only once it is known to be
// absent is the card opened, which SDL does in a millisecond or two.
class LinuxAudioDevice final : public sound::AudioDevice {
public:
    void open(sound::Voice& voice) override {
        close();
        pulled = &voice;
        active = &server;
        server.open(voice);
    }

    void openPaused(sound::Voice& voice) override {
        close();
        pulled = &voice;
        paused = true;
        active = &server;
        server.openPaused(voice);
    }

    void startAt(qint64 dueMs) override { server.startAt(dueMs); }

    void start() override {
        paused = false;
        server.start();
    }

    OutputState state() override {
        if (active == nullptr)
            return OutputState::Opening;
        if (active == &server) {
            const OutputState state = server.state();
            // The card cannot be opened ahead: a paused open waits for its start.
            if (state != OutputState::NoOutput || !server.serverAbsent() || paused)
                return state;
            silenceAlsaComplaints();
            active = &card;
            card.open(*pulled);
        }
        return card.state();
    }

    void close() override {
        server.close();
        card.close();
        active = nullptr;
        pulled = nullptr;
        paused = false;
    }

    QString failure() const override {
        if (!server.serverAbsent())
            return server.failure();
        return server.failure() + QStringLiteral("; ") + card.failure();
    }

    QString name() const override { return active ? active->name() : QString(); }

private:
    pulse::PulseDevice server;
    sdl::SdlDevice card{"libSDL2-2.0.so.0", "alsa"};
    sound::AudioDevice* active = nullptr;
    sound::Voice* pulled = nullptr;
    bool paused = false; // opened ahead and not started yet
};

} // namespace

std::unique_ptr<sound::AudioDevice> createAudioDevice() {
    return std::make_unique<LinuxAudioDevice>();
}

} // namespace platform
