#pragma once

#include <QString>

namespace platform::sdl {

// What the sound server offers at the moment of asking.
struct ServerCheck {
    enum class Result {
        // A server with an output device: SDL may open it, and nothing else.
        Ready,
        // No server to be reached: SDL may try whatever else the system has.
        Absent,
        // A server that has no output device, or does not answer: nothing may
        // be opened now.
        Unusable,
    };
    Result result = Result::Absent;
    QString detail; // why not, for the log
};

// The sound server as the output sees it, and the seam where tests put a fake.
class SoundServer {
public:
    virtual ~SoundServer() = default;
    virtual ServerCheck check() = 0;
};

} // namespace platform::sdl
