/*
 * Opens the SDL shared library at run time and fills one static table with each function the list
 * macro names; the table is handed out only when every one was found.
 */
#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace platform::sdl {

namespace {

const SdlLibrary* load(const char* file) {
    static SdlLibrary library;
    // Never closed: SDL keeps the state of its subsystems in the library.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    bool complete = true;
#define TOCKWELL_SDL_RESOLVE(name)                                                                                     \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));                                   \
    complete = complete && library.name != nullptr;
    TOCKWELL_SDL_FUNCTIONS(TOCKWELL_SDL_RESOLVE)
#undef TOCKWELL_SDL_RESOLVE
    return complete ? &library : nullptr;
}

} // namespace

const SdlLibrary* SdlLibrary::get(const char* file) {
    // Loaded once per process: the file of the first call is the only one tried, and every later
    // call gets that same result, null included.
    static const SdlLibrary* const loaded = load(file);
    return loaded;
}

} // namespace platform::sdl
