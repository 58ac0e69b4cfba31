/*
 * Loads SDL2 once per run, resolving each function the header lists, and gives every later call
 * that same result.
 */
#include "platform/sound/sdl/SdlLibrary.h"

#include "platform/sound/LoadedLibrary.h"

namespace platform::sdl {

const SdlLibrary* SdlLibrary::get(const char* file) {
    static SdlLibrary library;
    static const SdlLibrary* const loaded = sound::loadLibrary(file, library, [](auto resolve) {
// Each name is both the field it fills and the symbol looked up.
#define TOCKWELL_SDL_RESOLVE(name) resolve(library.name, #name);
        TOCKWELL_SDL_FUNCTIONS(TOCKWELL_SDL_RESOLVE)
#undef TOCKWELL_SDL_RESOLVE
    });
    return loaded;
}

} // namespace platform::sdl
