#pragma once

#include "platform/sdl/SoundServer.h"

namespace platform::sdl {

// The PulseAudio server (or PipeWire's PulseAudio service) that SDL would
// connect to, asked through libpulse before SDL is let near it: SDL 2.26's
// PulseAudio backend copies the server's default sink and source names
// without looking, and crashes (strlen on a null pointer, inside
// SDL_InitSubSystem) when the server has no sink. Asking costs one local
// connection, a millisecond or two.
class PulseServer final : public SoundServer {
public:
    // A server that has not answered by then is taken as unusable: SDL would
    // wait for it without end, on the user-interface thread.
    static constexpr int answerMs = 500;

    ServerCheck check() override;
};

} // namespace platform::sdl
