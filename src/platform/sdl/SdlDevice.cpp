#include "platform/sdl/SdlDevice.h"

#include "platform/sdl/SdlSound.h"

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

void setHints() {
    // SDL's audio part starts its event part, which would otherwise take
    // SIGINT and SIGTERM for itself wherever no handler is installed yet.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name the sound server's mixer shows for our stream.
    SDL_SetHint(SDL_HINT_APP_NAME, "Tockwell");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tockwell");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Alarm sound");
}

} // namespace

SdlDevice::SdlDevice() = default;

SdlDevice::~SdlDevice() {
    close();
}

bool SdlDevice::open(Voice& voice) {
    close();
    // Hints are set on every open, not once: SDL_Quit() elsewhere clears them.
    setHints();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report(QString::fromUtf8(SDL_GetError()));
        return false;
    }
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
        report(QString::fromUtf8(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    if (!lastFailure.isEmpty())
        qInfo().noquote() << "Sound output open again, through" << SDL_GetCurrentAudioDriver();
    lastFailure.clear();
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

void SdlDevice::report(const QString& failure) {
    // A ring keeps retrying while there is no sound server; one line per cause is enough.
    if (failure == lastFailure)
        return;
    lastFailure = failure;
    qWarning().noquote() << "No sound output:" << failure;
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
