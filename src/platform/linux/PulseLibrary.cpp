#include "platform/linux/PulseLibrary.h"

#include <dlfcn.h>

namespace platform::pulse {

namespace {

// The name the library has had since PulseAudio 0.9 (so.0), as the run-time
// package installs it (libpulse0); the unversioned name comes only with the
// development files.
constexpr const char* libraryName = "libpulse.so.0";

const PulseLibrary* load() {
    static PulseLibrary library;
    // Never closed: libpulse keeps threads and handlers that outlive any one connection.
    void* handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    bool complete = true;
#define TOCKWELL_PULSE_RESOLVE(name)                                                                                   \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));                                   \
    complete = complete && library.name != nullptr;
    TOCKWELL_PULSE_FUNCTIONS(TOCKWELL_PULSE_RESOLVE)
#undef TOCKWELL_PULSE_RESOLVE
    return complete ? &library : nullptr;
}

} // namespace

const PulseLibrary* PulseLibrary::get() {
    static const PulseLibrary* const loaded = load();
    return loaded;
}

} // namespace platform::pulse
