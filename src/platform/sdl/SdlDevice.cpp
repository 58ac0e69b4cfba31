#include "platform/sdl/SdlDevice.h"

#include "platform/OsSpecific.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SoundServer.h"

#include <QtDebug>

#include <SDL.h>

namespace platform::sdl {

namespace {

// Runs on SDL's audio thread: the voice is all it may touch.
void pull(void* voice, Uint8* stream, int bytes) {
    static_cast<Voice*>(voice)->render(reinterpret_cast<qint16*>(stream), std::size_t(bytes) / sizeof(qint16));
}

// About 0.1 s per callback buffer (2048 frames at 22050 Hz): latency does not
// matter for an alarm, a buffer that runs dry on a busy desktop does.
Uint16 bufferFrames(int rate) {
    Uint16 frames = 256;
    while (frames < 8192 && frames * 2 <= rate / 10)
        frames = Uint16(frames * 2);
    return frames;
}

void setHints(bool serverOnly) {
    // SDL's audio part starts its event part, which would otherwise take
    // SIGINT and SIGTERM for itself wherever no handler is installed yet.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With a sound server there, only it: a failed open does not go on to
    // ALSA. (SDL_AUDIODRIVER in the environment still wins.)
    if (serverOnly)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio");
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // The name the sound server's mixer shows for our stream.
    SDL_SetHint(SDL_HINT_APP_NAME, "Tockwell");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tockwell");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Alarm sound");
}

} // namespace

SdlDevice::SdlDevice(std::unique_ptr<SoundServer> soundServer) : server(std::move(soundServer)) {}

SdlDevice::SdlDevice() : SdlDevice(createSoundServer()) {}

SdlDevice::~SdlDevice() {
    close();
}

bool SdlDevice::open(Voice& voice) {
    close();
    const ServerCheck check = server->check();
    if (check.result == ServerCheck::Result::Unusable)
        return fail(check.detail);
    const auto why = [&check] {
        const QString sdl = QString::fromUtf8(SDL_GetError());
        return check.detail.isEmpty() ? sdl : check.detail + QStringLiteral("; ") + sdl;
    };
    // Hints are set on every open, not once: SDL_Quit() elsewhere clears them.
    setHints(check.result == ServerCheck::Result::Ready);
    if (check.result == ServerCheck::Result::Absent)
        silenceSoundLibraryComplaints();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(why());
    SDL_AudioSpec wanted{};
    wanted.freq = voice.clip().rate();
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(voice.clip().channels());
    wanted.samples = bufferFrames(wanted.freq);
    wanted.callback = pull;
    wanted.userdata = &voice;
    // No changes allowed: SDL converts from the clip's format to the
    // device's, so the voice always renders exactly what it holds.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        const QString failure = why();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(failure);
    }
    SDL_PauseAudioDevice(device, 0);
    if (lost)
        qInfo().noquote() << "Sound output is back, through" << SDL_GetCurrentAudioDriver();
    lost = false;
    return true;
}

bool SdlDevice::running() const {
    return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

void SdlDevice::close() {
    if (device == 0)
        return;
    // Returns only once the audio thread has ended, so the voice is free after it.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlDevice::fail(const QString& why) {
    if (!lost)
        qWarning().noquote() << "No sound output:" << why;
    lost = true;
    return false;
}

} // namespace platform::sdl

#if defined(__SANITIZE_ADDRESS__)
// SDL 2.26's PulseAudio backend keeps a few small libpulse operations of each
// device it opens (under 200 bytes a play; no descriptors or connections,
// checked over 150 plays). They are not ours to free. Defined here, in a file
// every program with sound links, so sanitizer builds of the program and of
// the tests alike leave them out of the leak report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\n";
}
#endif
