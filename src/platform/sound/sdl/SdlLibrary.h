#pragma once

#include <SDL.h>

namespace platform::sdl {

// The functions of SDL2 the sound output uses.
#define TOCKWELL_SDL_FUNCTIONS(F)                                                                                      \
    F(SDL_SetHint)                                                                                                     \
    F(SDL_SetHintWithPriority)                                                                                         \
    F(SDL_InitSubSystem)                                                                                               \
    F(SDL_QuitSubSystem)                                                                                               \
    F(SDL_OpenAudioDevice)                                                                                             \
    F(SDL_PauseAudioDevice)                                                                                            \
    F(SDL_GetAudioDeviceStatus)                                                                                        \
    F(SDL_CloseAudioDevice)                                                                                            \
    F(SDL_GetCurrentAudioDriver)                                                                                       \
    F(SDL_GetError)

// SDL2, loaded at its first use and not linked: it is the way to the sound
// card only where no sound server runs, and it brings the display and sound
// libraries of every system it supports along.
struct SdlLibrary {
#define TOCKWELL_SDL_POINTER(name) decltype(&::name) name = nullptr;
    TOCKWELL_SDL_FUNCTIONS(TOCKWELL_SDL_POINTER)
#undef TOCKWELL_SDL_POINTER

    // The library `file` (null: SDL linked into the program), loaded at the
    // first call and kept for the rest of the run (later calls get the same,
    // whatever they name); null when it is not installed or lacks a function.
    static const SdlLibrary* get(const char* file);
};

} // namespace platform::sdl
