#include "platform/sound/pulse/PulseLibrary.h"

#include "platform/sound/LoadedLibrary.h"

namespace platform::pulse {

// The name the library has had since PulseAudio 0.9 (so.0), as the run-time
// package installs it (libpulse0); the unversioned name comes only with the
// development files.
const PulseLibrary* PulseLibrary::get() {
    static PulseLibrary library;
    static const PulseLibrary* const loaded = sound::loadLibrary("libpulse.so.0", library, [](auto resolve) {
#define TOCKWELL_PULSE_RESOLVE(name) resolve(library.name, #name);
        TOCKWELL_PULSE_FUNCTIONS(TOCKWELL_PULSE_RESOLVE)
#undef TOCKWELL_PULSE_RESOLVE
    });
    return loaded;
}

} // namespace platform::pulse
