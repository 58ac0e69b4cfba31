#include "platform/sound/sdl/SdlDevice.h"

#include "platform/sound/PcmClip.h"
#include "platform/sound/Voice.h"
#include "platform/sound/sdl/SdlLibrary.h"

namespace platform::sdl {

namespace {

// Runs on SDL's audio thread: the voice is all it may touch.
void pull(void* voice, Uint8* stream, int bytes) {
    static_cast<sound::Voice*>(voice)->render(reinterpret_cast<qint16*>(stream), std::size_t(bytes) / sizeof(qint16));
}

// About 0.1 s per callback buffer (2048 frames at 22050 Hz): latency does not
// matter for an alarm, a buffer that runs dry on a busy desktop does.
Uint16 bufferFrames(int rate) {
    Uint16 frames = 256;
    while (frames < 8192 && frames * 2 <= rate / 10)
        frames = Uint16(frames * 2);
    return frames;
}

void setHints(const SdlLibrary& sdl, const char* driver) {
    // SDL's audio part starts its event part, which would otherwise take
    // SIGINT and SIGTERM for itself wherever no handler is installed yet.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Over SDL_AUDIODRIVER in the environment too.
    if (driver)
        sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    // The name the system's mixer shows for our stream.
    sdl.SDL_SetHint(SDL_HINT_APP_NAME, "Tockwell");
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tockwell");
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Alarm sound");
}

} // namespace

SdlDevice::SdlDevice(const char* library, const char* driver) : library(library), driver(driver) {}

SdlDevice::~SdlDevice() {
    close();
}

void SdlDevice::open(sound::Voice& voice) {
    close();
    tried = true;
    openNow(voice);
}

// SDL opens its device in a few milliseconds (one or two when there is none):
// it is opened here and now.
bool SdlDevice::openNow(sound::Voice& voice) {
    const SdlLibrary* sdl = SdlLibrary::get(library);
    if (sdl == nullptr) {
        why = QStringLiteral("SDL2 (%1) is not installed").arg(QString::fromUtf8(library ? library : "linked"));
        return false;
    }
    setHints(*sdl, driver);
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = QString::fromUtf8(sdl->SDL_GetError());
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
    device = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        why = QString::fromUtf8(sdl->SDL_GetError());
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl->SDL_PauseAudioDevice(device, 0);
    driverName = QString::fromUtf8(sdl->SDL_GetCurrentAudioDriver());
    why.clear();
    return true;
}

void SdlDevice::openPaused(sound::Voice& voice) {
    close();
    pending = &voice;
}

void SdlDevice::start() {
    if (device != 0 || tried)
        return;
    tried = true;
    if (pending == nullptr)
        why = QStringLiteral("nothing to start");
    else
        openNow(*pending);
}

OutputState SdlDevice::state() {
    if (device == 0)
        return tried ? OutputState::NoOutput : OutputState::Opening;
    const SdlLibrary* sdl = SdlLibrary::get(library);
    if (sdl && sdl->SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING)
        return OutputState::Playing;
    why = QStringLiteral("the sound device stopped");
    return OutputState::NoOutput;
}

void SdlDevice::close() {
    pending = nullptr;
    tried = false;
    if (device == 0)
        return;
    const SdlLibrary* sdl = SdlLibrary::get(library);
    // Returns only once the audio thread has ended, so the voice is free after it.
    sdl->SDL_CloseAudioDevice(device);
    device = 0;
    sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace platform::sdl
